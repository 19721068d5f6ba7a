// The super admin's catalogue of options: the options of the selected section (those of every
// degree when none is selected), searched and sorted on screen, created and edited in an inline
// form above the list, deleted after confirmation. A section change closes the form (it would save
// the option into the other section) and reloads the list.
//
// Children: "optionForm" (CreateOptionForm) while open, "optionsSearch", "catalogueSortButton",
// "optionsLoading", "optionsError" with "optionsRetryButton", "optionsEmpty", "optionsCount",
// "optionsTable" (painted actions "edit"/"delete", "optionDeleting" while a row is deleted),
// "optionsCards" with one card per option ("optionMenu_<n>" or its "Deleting" spinner).
#pragma once

#include "features/academic/data/models/option_model.h"
#include "features/academic_pages/presentation/widgets/catalogue_records_page.h"

#include <qcoro/qcorotask.h>

#include <QList>

class CreateOptionForm;

extern template class CatalogueRecordsPage<OptionModel, CreateOptionForm>;

class AllOptionsPage : public CatalogueRecordsPage<OptionModel, CreateOptionForm> {
    Q_OBJECT
public:
    explicit AllOptionsPage(QWidget* parent = nullptr);
    ~AllOptionsPage() override;

    // The app bar's add button: opens the create form of the page on screen, or closes its form.
    static void showAddForm();

    QCoro::Task<> loadOptions(bool showLoading = true);
    QCoro::Task<> deleteOption(OptionModel option);

    // What the list shows now, in order.
    QList<OptionModel> filteredOptions() const;
    const QList<OptionModel>& options() const { return m_records; }

    // Sorts in place by "title" or "degree" (another key sorts by title).
    static void applySort(QList<OptionModel>& options, const QString& key, bool ascending);

protected:
    QCoro::Task<> reload(bool showLoading) override { return loadOptions(showLoading); }
    void sortLoaded() override { applySort(m_records, m_sortKey, m_ascending); }
    CreateOptionForm* createForm() override;
    QCoro::Task<> deleteRecordOf(OptionModel option) override { return deleteOption(std::move(option)); }
    void refreshList() override;
};
