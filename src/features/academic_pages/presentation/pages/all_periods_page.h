// The super admin's periods: those of the selected section (every period when none is selected),
// narrowed to one term, searched and sorted on screen, each with its dates, term and status,
// created and edited in an inline form above the list, deleted after confirmation. A section
// change closes the form, reloads the terms with the periods and drops a term filter that the new
// section does not have.
//
// Children: "periodForm" (CreatePeriodForm) while open, "periodsSearch", "periodsAddButton",
// "periodsTermFilter", "catalogueSortButton", "periodsLoading", "periodsError" with
// "periodsRetryButton", "periodsEmpty", "periodsCount", "periodsTable" (painted "edit"/"delete",
// "periodDeleting"), "periodsCards" ("periodMenu_<n>").
#pragma once

#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/term_model.h"
#include "features/academic_pages/presentation/widgets/catalogue_page.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class CatalogueSortButton;
class CreatePeriodForm;
class CustomSearchBar;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SectionCubit;
class TailwindDataTable;

class AllPeriodsPage : public CataloguePage {
    Q_OBJECT
public:
    explicit AllPeriodsPage(QWidget* parent = nullptr);
    ~AllPeriodsPage() override;

    QCoro::Task<> loadTerms();
    QCoro::Task<> loadPeriods(bool showLoading = true);
    void toggleAddForm();
    void startEdit(const PeriodModel& period);
    QCoro::Task<> deletePeriod(PeriodModel period);
    // Narrows the list to a term (nullopt: every term).
    void chooseTerm(std::optional<TermModel> term);
    void setSort(const QString& key, bool ascending);

    QList<PeriodModel> filteredPeriods() const;
    QList<TermModel> filteredTerms() const;
    const QList<PeriodModel>& periods() const { return m_periods; }
    const QList<TermModel>& terms() const { return m_terms; }
    std::optional<TermModel> chosenTerm() const { return m_chosenTerm; }
    CreatePeriodForm* form() const { return m_form; }

    // The abbreviation, else the title, else "Période <id>".
    static QString periodName(const PeriodModel& period);
    static void applySort(QList<PeriodModel>& periods, const QString& key, bool ascending);
    // The period names its term by text id, nested route id or integer id, in any of the term's forms.
    static bool belongsTo(const PeriodModel& period, const TermModel& term);

protected:
    QCoro::Task<> reload(bool showLoading) override { return loadPeriods(showLoading); }
    // The form and the filter need the section's terms too.
    void startLoads() override;
    void refreshForm() override;
    void refreshList() override;
    void forgetEdited() override { m_edited.reset(); }
    void deletingChanged() override;

private:
    void refresh();
    void refreshFilter();
    // Every loaded period as a table row, in the loaded order.
    void fillTable(const std::function<void(qint64)>& edit, const std::function<void(qint64)>& remove);
    void rebuildDisplay();
    const PeriodModel* periodById(qint64 id) const;

    // What a row shows, worked out once per load or sort rather than on every keystroke.
    struct Display {
        QString name;
        QString range;
        QString term;
        QString status;
        QColor statusColour;
        QString titleLower;
        QString abbreviationLower;
    };

    QList<PeriodModel> m_periods;
    QList<Display> m_display;   // parallel to m_periods
    QList<int> m_shownIndexes;  // the rows the table holds now
    bool m_tableStale = true;
    QList<TermModel> m_terms;
    QString m_search;
    QString m_sortKey = QStringLiteral("start_date");
    bool m_ascending = true;
    std::optional<TermModel> m_chosenTerm;
    std::optional<PeriodModel> m_edited;
    int m_termsCounter = 0;
    bool m_fillingFilter = false;

    CreatePeriodForm* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    QPushButton* m_addButton;
    QComboBox* m_termFilter;
    CatalogueSortButton* m_sort;
};
