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
#include "features/academic_pages/presentation/widgets/catalogue_page.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class CatalogueSortButton;
class CreateOptionForm;
class CustomSearchBar;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class SectionCubit;
class TailwindDataTable;

class AllOptionsPage : public CataloguePage {
    Q_OBJECT
public:
    explicit AllOptionsPage(QWidget* parent = nullptr);
    ~AllOptionsPage() override;

    // The app bar's add button: opens the create form of the page on screen, or closes its form.
    static void showAddForm();

    QCoro::Task<> loadOptions(bool showLoading = true);
    void startEdit(const OptionModel& option);
    QCoro::Task<> deleteOption(OptionModel option);

    // What the list shows now, in order.
    QList<OptionModel> filteredOptions() const;
    const QList<OptionModel>& options() const { return m_options; }
    CreateOptionForm* form() const { return m_form; }

    // Sorts in place by "title" or "degree" (another key sorts by title).
    static void applySort(QList<OptionModel>& options, const QString& key, bool ascending);

protected:
    QCoro::Task<> reload(bool showLoading) override { return loadOptions(showLoading); }
    void refreshForm() override;
    void refreshList() override;
    void forgetEdited() override { m_edited.reset(); }

private:
    void refresh();

    QList<OptionModel> m_options;
    QString m_search;
    QString m_sortKey = QStringLiteral("title");
    bool m_ascending = true;
    std::optional<OptionModel> m_edited;

    CreateOptionForm* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    CatalogueSortButton* m_sort;
};
