// The super admin's terms: those of the selected section (every term of every section when none
// is selected), searched and sorted on screen, each with its dates and status, created and edited
// in an inline form above the list, deleted after confirmation. A section change closes the form
// (it would save the term into the other section) and reloads the list.
//
// Children: "termForm" (CreateTermForm) while open, "termsSearch", "termsAddButton",
// "catalogueSortButton", "termsLoading", "termsError" with "termsRetryButton", "termsEmpty",
// "termsCount", "termsTable" (painted "edit"/"delete", "termDeleting" while deleted),
// "termsCards" ("termMenu_<n>").
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/term_model.h"
#include "features/academic_pages/presentation/widgets/catalogue_records_page.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class CreateTermForm;

extern template class CatalogueRecordsPage<TermModel, CreateTermForm>;

class AllTermsPage : public CatalogueRecordsPage<TermModel, CreateTermForm> {
    Q_OBJECT
public:
    explicit AllTermsPage(QWidget* parent = nullptr);
    ~AllTermsPage() override;

    QCoro::Task<> loadTerms(bool showLoading = true);
    void toggleAddForm();
    QCoro::Task<> deleteTerm(TermModel term);

    QList<TermModel> filteredTerms() const;
    const QList<TermModel>& terms() const { return m_records; }

    // Sorts in place by "start_date" (a missing first day first) or "title".
    static void applySort(QList<TermModel>& terms, const QString& key, bool ascending);
    // "dd/MM/yyyy - dd/MM/yyyy"; "—" when a day is absent, "—" for a day that cannot be read.
    static QString formatDateRange(const std::optional<QString>& start, const std::optional<QString>& end);

protected:
    QCoro::Task<> reload(bool showLoading) override { return loadTerms(showLoading); }
    void sortLoaded() override { applySort(m_records, m_sortKey, m_ascending); }
    CreateTermForm* createForm() override;
    void updateForm() override;
    QCoro::Task<> deleteRecordOf(TermModel term) override { return deleteTerm(std::move(term)); }
    void refreshForm() override;
    void refreshList() override;

private:
    QPushButton* m_addButton;
};
