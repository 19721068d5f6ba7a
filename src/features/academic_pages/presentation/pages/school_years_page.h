// The platform's school years, one server page at a time, searched (after a pause in the typing)
// and sorted by the server, with the counts of running, upcoming and closed years of the page, an
// inline form to create or edit a year and deletion after confirmation. Only the answer to the
// latest request is shown; deleting the last year of a later page goes back one page.
//
// Children: "schoolYearForm" while open, "schoolYearsSearch", "catalogueSortButton",
// "schoolYearsStats" ("statTotal", "statCurrent", "statUpcoming", "statClosed" values),
// "schoolYearsLoading", "schoolYearsError" with "schoolYearsRetryButton", "schoolYearsEmpty",
// "schoolYearsCount", "schoolYearsTable" (painted "edit"/"delete", "schoolYearDeleting"),
// "schoolYearsCards" ("schoolYearMenu_<n>") with "mobilePaging".
#pragma once

#include "features/academic/data/models/school_year_model.h"

#include "core/utils/pagination_meta.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class CatalogueSortButton;
class HomeStatsCard;
class QGridLayout;
class CreateSchoolYearForm;
class CustomSearchBar;
class MobilePagingBar;
class QLabel;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class TailwindDataTable;

class SchoolYearsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 300;

    explicit SchoolYearsPage(QWidget* parent = nullptr);
    ~SchoolYearsPage() override;

    // The app bar's add button: opens or closes the form of the page on screen.
    static void showAddForm();

    struct Stats {
        qint64 total = 0;
        int current = 0;
        int upcoming = 0;
        int closed = 0;
        bool operator==(const Stats&) const = default;
    };
    // The status counts of the loaded page; the total from the paging block when there is one.
    static Stats pageStats(const QList<SchoolYearModel>& years, const std::optional<PaginationMeta>& meta,
                           const QDate& today = QDate::currentDate());

    QCoro::Task<> loadSchoolYears(std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt,
                                  bool showLoading = true);
    void toggleAddForm();
    void startEdit(const SchoolYearModel& year);
    void cancelEdit();
    QCoro::Task<> deleteSchoolYear(SchoolYearModel year);

    const QList<SchoolYearModel>& years() const { return m_years; }
    bool isLoading() const { return m_loading; }
    bool isFormShown() const { return m_formShown; }
    int currentPage() const { return m_page; }
    CreateSchoolYearForm* form() const { return m_form; }
    TailwindDataTable* table() const { return m_table; }

private:
    void refresh();
    void refreshForm();
    void refreshList();
    void placeStats();

    QList<SchoolYearModel> m_years;
    std::optional<PaginationMeta> m_meta;
    int m_page = 1;
    int m_perPage = 15;
    QString m_search;
    QString m_sortKey = QStringLiteral("start_date");
    bool m_ascending = false;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_formShown = false;
    std::optional<SchoolYearModel> m_edited;
    QSet<qint64> m_deleting;
    int m_loadCounter = 0;
    bool m_mobile = false;

    QVBoxLayout* m_formHost;
    CreateSchoolYearForm* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    QTimer* m_searchPause;
    CatalogueSortButton* m_sort;
    QWidget* m_stats;
    QGridLayout* m_statsGrid;
    HomeStatsCard* m_statCards[4];
    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QLabel* m_count;
    QStackedWidget* m_listStack;
    TailwindDataTable* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    MobilePagingBar* m_paging;
};
