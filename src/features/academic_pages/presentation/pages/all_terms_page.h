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

#include "features/academic/data/models/term_model.h"
#include "features/academic_pages/presentation/widgets/catalogue_page.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class CatalogueSortButton;
class CreateTermForm;
class CustomSearchBar;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SectionCubit;
class TailwindDataTable;

class AllTermsPage : public CataloguePage {
    Q_OBJECT
public:
    explicit AllTermsPage(QWidget* parent = nullptr);
    ~AllTermsPage() override;

    QCoro::Task<> loadTerms(bool showLoading = true);
    void toggleAddForm();
    void startEdit(const TermModel& term);
    QCoro::Task<> deleteTerm(TermModel term);

    QList<TermModel> filteredTerms() const;
    const QList<TermModel>& terms() const { return m_terms; }
    CreateTermForm* form() const { return m_form; }

    // Sorts in place by "start_date" (a missing first day first) or "title".
    static void applySort(QList<TermModel>& terms, const QString& key, bool ascending);
    // "dd/MM/yyyy - dd/MM/yyyy"; "—" when a day is absent, "—" for a day that cannot be read.
    static QString formatDateRange(const std::optional<QString>& start, const std::optional<QString>& end);

protected:
    QCoro::Task<> reload(bool showLoading) override { return loadTerms(showLoading); }
    void refreshForm() override;
    void refreshList() override;
    void forgetEdited() override { m_edited.reset(); }

private:
    void refresh();

    QList<TermModel> m_terms;
    QString m_search;
    QString m_sortKey = QStringLiteral("start_date");
    bool m_ascending = true;
    std::optional<TermModel> m_edited;

    CreateTermForm* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    QPushButton* m_addButton;
    CatalogueSortButton* m_sort;
};
