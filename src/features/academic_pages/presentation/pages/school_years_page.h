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
#include "features/academic_pages/presentation/widgets/paged_catalogue_page.h"

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>

#include <optional>

class HomeStatsCard;
class CreateSchoolYearForm;

extern template class CatalogueRecordsPage<SchoolYearModel, CreateSchoolYearForm>;
extern template class PagedCataloguePage<SchoolYearModel, CreateSchoolYearForm>;

class SchoolYearsPage : public PagedCataloguePage<SchoolYearModel, CreateSchoolYearForm> {
    Q_OBJECT
public:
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
                                  bool showLoading = true) {
        return loadPage(page, perPage, showLoading);
    }
    void toggleAddForm() { toggleForm(); }
    QCoro::Task<> deleteSchoolYear(SchoolYearModel year);

    const QList<SchoolYearModel>& years() const { return m_records; }

protected:
    QCoro::Task<PaginatedResult<SchoolYearModel>> fetchPage(int page, int perPage,
                                                            std::optional<QString> search) override;
    // The server sorts: another order asks again for page 1.
    void sortLoaded() override {}
    void sortChanged() override { loadPage(1); }
    CreateSchoolYearForm* createForm() override;
    QCoro::Task<> deleteRecordOf(SchoolYearModel year) override { return deleteSchoolYear(std::move(year)); }
    void refreshList() override;

private:
    void placeStats();

    QWidget* m_stats;
    QGridLayout* m_statsGrid;
    HomeStatsCard* m_statCards[4];
    bool m_statsOnPhone = false;
};
