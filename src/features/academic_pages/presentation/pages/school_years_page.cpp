/*
 * Shows school years one server page at a time: the server pages, searches and sorts, while this
 * code counts statuses and lays out rows. The constructor builds the search row and four counters,
 * then has the base class finish the frame. From then on fetchPage supplies a page in the current
 * sort, and refreshList redraws counters, table and cards from m_records and m_meta. Saving and
 * deleting go through callbacks handed to the form and to deleteRecord. The counters share one
 * fixed order across the constructor and refreshList, so they have to change together.
 */
#include "features/academic_pages/presentation/pages/school_years_page.h"

#include "features/academic/data/datasources/school_years_remote_datasource.h"
#include "features/academic/domain/date_range_status.h"
#include "features/academic/presentation/widgets/date_range_status_cell.h"
#include "features/academic_pages/presentation/widgets/create_school_year_form.h"
#include "features/academic_pages/presentation/widgets/paged_catalogue_page_impl.h"

#include "core/navigation/page_on_screen.h"
#include "core/network/api_endpoints.h"
#include "core/widgets/home_stats_card.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

// The header declares both instantiations extern, so other units that include it emit no code for
// them. These two lines provide the definitions to link against, which is why the template's impl
// header is included here.
template class CatalogueRecordsPage<SchoolYearModel, CreateSchoolYearForm>;
template class PagedCataloguePage<SchoolYearModel, CreateSchoolYearForm>;

using namespace CataloguePageParts;

namespace {

// The resolver takes text, so both ends are passed in ISO form; an invalid date becomes an empty
// string. The day is a parameter so that one pass over a list judges every year against the same
// day.
DateRangeStatus statusOf(const SchoolYearModel& year, const QDate& today) {
    return resolveDateRangeStatus(year.startDate.toString(Qt::ISODate), year.endDate.toString(Qt::ISODate), today);
}

// An unknown status leaves the switch and gets the dash. With no default branch, a compiler can
// still warn when a status is added and not handled here.
QString mobileLabel(DateRangeStatus status) {
    switch (status) {
        case DateRangeStatus::upcoming:
            return QStringLiteral("À suivre");
        case DateRangeStatus::current:
            return QStringLiteral("En cours");
        case DateRangeStatus::closed:
            return QStringLiteral("Clôturée");
        case DateRangeStatus::unknown:
            break;
    }
    return QStringLiteral("—");
}

// Drops the time of day: 1 September 2024 at 08:00 reads "01/09/2024". An invalid date gives an
// empty text.
QString day(const QDateTime& value) { return value.date().toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

SchoolYearsPage::SchoolYearsPage(QWidget* parent)
    : PagedCataloguePage(QStringLiteral("schoolYearsPage"), QStringLiteral("start_date"), false, parent) {
    // showAddForm is static and finds its page through this registration.
    pageOnScreen<SchoolYearsPage>() = this;
    m_followsSection = false;
    m_capsColumn = false;
    m_followsReplyPaging = true;
    m_errorPrefix = QStringLiteral("Erreur: ");

    auto* searchRow = new QHBoxLayout;
    // The search bar and the sort button are made by these base class helpers, so each helper has
    // to run before its widget is added to the row.
    createServerSearch(QStringLiteral("Rechercher une année scolaire..."), QStringLiteral("schoolYearsSearch"));
    searchRow->addWidget(m_searchBar, 1);
    // The first text of each pair is the key that fetchPage sends to the server as the sort field;
    // the second is the wording on screen.
    createSort({{QStringLiteral("title"), QStringLiteral("Titre")},
                {QStringLiteral("start_date"), QStringLiteral("Date de début")},
                {QStringLiteral("end_date"), QStringLiteral("Date de fin")}});
    searchRow->addWidget(m_sort);
    m_columnLayout->addLayout(searchRow);

    m_stats = new QWidget(m_column);
    m_stats->setObjectName(QStringLiteral("schoolYearsStats"));
    m_statsGrid = new QGridLayout(m_stats);
    m_statsGrid->setContentsMargins(0, 0, 0, 0);
    struct Counter {
        QString label, name, icon, colour;
    };
    // The order matters: refreshList writes total, current, upcoming and closed to cards 0 to 3 by
    // index.
    const Counter counters[] = {
        {QStringLiteral("Total"), QStringLiteral("statTotal"), QStringLiteral("event_note"), QStringLiteral("#2196F3")},
        {QStringLiteral("En cours"), QStringLiteral("statCurrent"), QStringLiteral("play_circle_outline"),
         QStringLiteral("#4CAF50")},
        {QStringLiteral("À suivre"), QStringLiteral("statUpcoming"), QStringLiteral("schedule"),
         QStringLiteral("#FF9800")},
        {QStringLiteral("Clôturées"), QStringLiteral("statClosed"), QStringLiteral("check_circle_outline"),
         QStringLiteral("#9C27B0")},
    };
    for (int i = 0; i < 4; ++i) {
        // The card draws the figure in a label of ours, so each counter keeps its own name.
        QLabel* value = plainLabel(counters[i].name, nullptr);
        // A neutral figure until refreshList writes the first real count.
        value->setText(QStringLiteral("0"));
        value->setStyleSheet(QStringLiteral("QLabel { font-size: 18px; font-weight: 700; background: transparent; }"));
        m_statCards[i] = new HomeStatsCard(counters[i].label, QStringLiteral("0"), value, counters[i].icon,
                                           QColor(counters[i].colour), {}, m_stats);
        m_statCards[i]->setObjectName(counters[i].name + QStringLiteral("Card"));
    }
    m_columnLayout->addWidget(m_stats);

    finishPagedFrame(QStringLiteral("schoolYears"), QStringLiteral("calendar_today"), {ApiEndpoints::schoolYears()});
    // placeStats uses all four cards, and m_statCards has no initial value, so it can only run
    // after the loop above.
    placeStats();
    refresh();
}

SchoolYearsPage::~SchoolYearsPage() = default;

// Does nothing when no school years page is on screen.
void SchoolYearsPage::showAddForm() {
    if (SchoolYearsPage* page = pageOnScreen<SchoolYearsPage>()) page->toggleAddForm();
}

// Total and status counts have different scopes. With a paging total of 23 and ten loaded years,
// one current, two upcoming and seven closed, the result is 23, 1, 2 and 7. Without paging data
// the total is the size of the list. A year of unknown status counts in the total alone.
SchoolYearsPage::Stats SchoolYearsPage::pageStats(const QList<SchoolYearModel>& years,
                                                  const std::optional<PaginationMeta>& meta, const QDate& today) {
    Stats stats;
    stats.total = meta ? meta->total : years.size();
    for (const SchoolYearModel& year : years) {
        switch (statusOf(year, today)) {
            case DateRangeStatus::current:
                ++stats.current;
                break;
            case DateRangeStatus::upcoming:
                ++stats.upcoming;
                break;
            case DateRangeStatus::closed:
                ++stats.closed;
                break;
            case DateRangeStatus::unknown:
                break;
        }
    }
    return stats;
}

QCoro::Task<PaginatedResult<SchoolYearModel>> SchoolYearsPage::fetchPage(int page, int perPage,
                                                                         std::optional<QString> search) {
    // The order is copied before the request is awaited, so one request keeps one key and
    // direction even if the user sorts again meanwhile.
    const QString sortBy = m_sortKey;
    const bool ascending = m_ascending;
    const SchoolYearsRemoteDataSource remote;
    co_return co_await remote.getSchoolYearsPaginated(page, perPage, search, sortBy, ascending);
}

// This is no coroutine itself: it prepares the texts and returns the task of deleteRecord. The
// integer id identifies the record on the page, while the request uses the route id, captured by
// value because year is gone once this function returns.
QCoro::Task<> SchoolYearsPage::deleteSchoolYear(SchoolYearModel year) {
    Deletion deletion{
        .id = year.id,
        .dialogTitle = QStringLiteral("Supprimer l'année scolaire"),
        .question =
            QStringLiteral("Êtes-vous sûr de vouloir supprimer l'année scolaire \"") + year.title + QStringLiteral("\" ?"),
        .success = QStringLiteral("Année scolaire \"") + year.title + QStringLiteral("\" supprimée avec succès")};
    const QString id = year.routeId();
    return deleteRecord(std::move(deletion), [id]() -> QCoro::Task<> {
        const SchoolYearsRemoteDataSource remote;
        co_await remote.deleteSchoolYear(id);
    });
}

CreateSchoolYearForm* SchoolYearsPage::createForm() {
    return new CreateSchoolYearForm(
        m_edited,
        [this] {
            // The form closes before the reload starts. The reload's task is not awaited; it runs
            // on by itself.
            cancelEdit();
            loadSchoolYears();
        },
        [this] { cancelEdit(); }, m_column);
}

// Card 2 lands in row 1, column 0 on a phone and in row 0, column 2 on a wide window. Each card is
// taken out of the grid first, so that it never holds two cells.
void SchoolYearsPage::placeStats() {
    // Four across on wide windows, two rows of two on a phone.
    m_statsOnPhone = m_mobile;
    const int perRow = m_mobile ? 2 : 4;
    for (int i = 0; i < 4; ++i) {
        m_statsGrid->removeWidget(m_statCards[i]);
        m_statsGrid->addWidget(m_statCards[i], i / perRow, i % perRow);
    }
    // Columns 2 and 3 go back to no stretch on a phone; otherwise they would keep their share of
    // the width while empty.
    for (int c = 0; c < 4; ++c) m_statsGrid->setColumnStretch(c, c < perRow ? 1 : 0);
}

void SchoolYearsPage::refreshList() {
    if (m_statsOnPhone != m_mobile) placeStats();
    const Stats stats = pageStats(m_records, m_meta);
    // The counters stay visible on an empty page as long as the server reports at least one year.
    m_stats->setVisible(!m_records.isEmpty() || (m_meta && m_meta->total >= 1));
    m_statCards[0]->setValue(QString::number(stats.total));
    m_statCards[1]->setValue(QString::number(stats.current));
    m_statCards[2]->setValue(QString::number(stats.upcoming));
    m_statCards[3]->setValue(QString::number(stats.closed));
    const qint64 count = totalCount();
    // French keeps the singular for zero and one: "0 année scolaire", "2 années scolaires".
    const QString s = count >= 2 ? QStringLiteral("s") : QString();
    if (!showPageState(m_search.isEmpty() ? QStringLiteral("Aucune année scolaire")
                                          : QStringLiteral("Aucune année scolaire trouvée"),
                       QString::number(count) + QStringLiteral(" année") + s + QStringLiteral(" scolaire") + s))
        return;
    // Read once and captured by value, so all rows and cards of this pass are judged on the same
    // day and the callbacks don't depend on this call's locals.
    const QDate today = QDate::currentDate();
    showPage(
        {{.label = QStringLiteral("N°"), .text = [](const Numbered& r) { return QString::number(r.position); }},
         {.label = QStringLiteral("NOM"), .text = [](const Numbered& r) { return r.record.title; }},
         {.label = QStringLiteral("DATE DÉBUT"), .text = [](const Numbered& r) { return day(r.record.startDate); }},
         {.label = QStringLiteral("DATE FIN"), .text = [](const Numbered& r) { return day(r.record.endDate); }},
         {.label = QStringLiteral("STATUT"),
          .badge = [today](const Numbered& r) -> std::optional<TailwindCellBadge> {
              const DateRangeStatus status = statusOf(r.record, today);
              return TailwindCellBadge{DateRangeStatusCell::label(status), DateRangeStatusCell::colour(status)};
          }}},
        {QStringLiteral("ACTIONS"), QStringLiteral("schoolYearDeleting"), QStringLiteral("schoolYearMenu_%1")},
        [today](const SchoolYearModel& year) -> QList<MobileListCardField> {
            // Cards take their status wording from mobileLabel, the table badge from
            // DateRangeStatusCell; a change of wording concerns both.
            return {{QStringLiteral("Début"), day(year.startDate)},
                    {QStringLiteral("Fin"), day(year.endDate)},
                    {QStringLiteral("Statut"), mobileLabel(statusOf(year, today))}};
        });
}
