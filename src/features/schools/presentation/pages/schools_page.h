// The super administrator's overview of every school (menu "Écoles"): the pending registrations,
// four counters, a search and location filters over all schools (one unpaged load), a table on
// wide windows or cards on mobile ones. A school opens its detail in place of the list; leaving
// the detail (its back button, the app's back action, a purge) brings the list back and reloads it.
//
// Children: "schoolsLoading", "schoolsError" with "retryButton", "schoolsSearch", "schoolsTable",
// "schoolsCards", "schoolsCount", "schoolsEmpty", "schoolsNoMatch", "stat_<Écoles|Pays|Provinces|Villes>", all in
// "schoolsListScroll" (the list view, scrolled as one).
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/schools/presentation/utils/school_list_index.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

class CustomSearchBar;
class HomeStatsCard;
class NestedBackScope;
class PendingSchoolsSection;
class SchoolDetailContent;
class TailwindDataTable;

class SchoolsPage : public QWidget {
    Q_OBJECT
public:
    explicit SchoolsPage(QWidget* parent = nullptr);
    ~SchoolsPage() override;

    QCoro::Task<> loadSchools();
    // The pull of the list: the schools, then the pending registrations.
    QCoro::Task<> refreshAll();
    QCoro::Task<> openFiltersDialog();
    void openSchoolDetail(const SchoolModel& school);

    const SchoolListIndex& index() const { return m_index; }
    QList<int> visibleSchools() const { return m_index.visible(m_searchQuery, m_filter); }
    const SchoolLocationFilter& filter() const { return m_filter; }
    std::optional<QString> error() const { return m_error; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<SchoolModel>& selectedSchool() const { return m_selectedSchool; }
    PendingSchoolsSection* pendingSection() const { return m_pending; }
    SchoolDetailContent* detail() const { return m_detail; }

private:
    void refresh();
    void refreshList();
    void fillTable();
    void leaveDetail();

    SchoolListIndex m_index;
    std::optional<SchoolModel> m_selectedSchool;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    SchoolLocationFilter m_filter;
    QString m_searchQuery;
    int m_loadCounter = 0;

    QStackedWidget* m_body;
    QWidget* m_detailHost;
    SchoolDetailContent* m_detail = nullptr;
    QLabel* m_errorText;
    CustomSearchBar* m_search;
    PendingSchoolsSection* m_pending;
    QWidget* m_stats;
    QList<HomeStatsCard*> m_statCards;
    QWidget* m_empty;
    QWidget* m_noMatch;
    QLabel* m_count;
    QWidget* m_list;  // the table or the cards
    TailwindDataTable* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    NestedBackScope* m_backScope;
    bool m_statsAnimated = false;
    bool m_tableFilled = false;
};
