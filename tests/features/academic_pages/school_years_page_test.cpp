// The platform's school years: paged, sorted and searched by the server (the query in the log),
// the counts of the page for today, the form that refuses reversed dates, and a deletion that
// empties a later page going back one page.
#include "academic_pages_test_support.h"
#include "date_picker_steps.h"

#include "features/academic_pages/presentation/pages/school_years_page.h"
#include "features/academic_pages/presentation/widgets/create_school_year_form.h"

#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/home_stats_card.h"
#include "core/widgets/search_bar.h"

#include <QLineEdit>
#include <QMutex>
#include <QVBoxLayout>

using namespace AcademicPages;

namespace {

// Builds a year as the server would list it. The id, padded to twelve digits, becomes the last
// group of the uuid, so id 99 gives the uuid ending in 000000000099 that the reversed-dates test
// looks for in the PUT path.
JsonObject yearRow(qint64 id, const QString& title, const QDate& start, const QDate& end) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(QStringLiteral("5a000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    o["title"] = JsonValue::fromQString(title);
    o["start_date"] = JsonValue::fromQString(start.toString(Qt::ISODate));
    o["end_date"] = JsonValue::fromQString(end.toString(Qt::ISODate));
    return o;
}

// The fixture keeps the school years in rows and answers the page from them: GET filters and pages
// them, and DELETE removes one, so the next load shows the change. Both handlers lock mutex around
// rows, which lets them run outside the test's thread. SetUp fills rows before any route is
// registered and so needs no lock.
class SchoolYearsPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The dates are set relative to today because the page compares them with the current day.
        // Fixed dates would slide from upcoming to running to closed as time passes.
        const QDate today = QDate::currentDate();
        // 16 years: one running, two upcoming, the rest closed.
        rows << yearRow(1, QStringLiteral("En cours"), today.addDays(-30), today.addDays(200));
        rows << yearRow(2, QStringLiteral("Prochaine"), today.addDays(300), today.addDays(600));
        rows << yearRow(3, QStringLiteral("Suivante"), today.addDays(700), today.addDays(1000));
        // Thirteen closed years, each ending i years ago. Number 16 is the oldest and also the
        // last added, so it stands alone on page 2 when pages hold 15 rows.
        for (int i = 4; i <= 16; ++i)
            rows << yearRow(i, QStringLiteral("Ancienne %1").arg(i, 2, 10, QLatin1Char('0')),
                            today.addYears(-i).addDays(-300), today.addYears(-i));
        // The search is applied before paging, so the total given to the page counts the matches
        // alone. The label "1 année scolaire" relies on that.
        server.on("GET", "/school-years", [this](const RecordedRequest& r) {
            QMutexLocker lock(&mutex);
            QList<JsonObject> shown;
            const QString search = r.query.value(QStringLiteral("search"));
            for (const JsonObject& row : rows)
                if (search.isEmpty() || text(row, "title").contains(search)) shown << row;
            return FakeApiServer::json(paginated(shown, r));
        });
        // The creation is echoed but not added to rows, so a test cannot wait for a seventeenth
        // year. It waits for the form to close and the reload to end instead.
        server.on("POST", "/school-years",
                  [](const RecordedRequest& r) { return FakeApiServer::json(envelope(parse(r.body)), 201); });
        server.on("DELETE", "/school-years/*", [this](const RecordedRequest& r) {
            QMutexLocker lock(&mutex);
            // The last segment of the path is the uuid of the year to remove.
            const QString key = r.relativePath.section(u'/', -1);
            rows.removeIf([&](const JsonObject& row) { return text(row, "uuid") == key; });
            return FakeApiServer::json(R"({"success":true,"data":null})");
        });
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        page = new SchoolYearsPage(&host);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->years().isEmpty(); }));
    }
    QString stat(const char* name) const { return child<QLabel>(page, name)->text(); }
    // Taking the last element needs a non-empty list, which holds because SetUp has waited for a
    // first load.
    RecordedRequest lastLoad() const { return server.requests("GET", "/school-years").last(); }

    FakeApiServer server;
    QMutex mutex;
    QList<JsonObject> rows;
    QWidget host;
    SchoolYearsPage* page = nullptr;
};

TEST_F(SchoolYearsPageTest, PagedSortedSearchedByTheServer_StatsOfThePage) {
    const RecordedRequest first = lastLoad();
    EXPECT_EQ(first.query.value("page"), "1");
    EXPECT_EQ(first.query.value("per_page"), "15");
    EXPECT_EQ(first.query.value("sort_by"), "start_date");
    EXPECT_EQ(first.query.value("ascending"), "false");
    // The total is the server's count over all pages, while the other three count the rows on
    // screen: 1 + 2 + 12 = 15, one less than 16.
    EXPECT_EQ(stat("statTotal"), "16");
    EXPECT_EQ(stat("statCurrent"), "1");
    EXPECT_EQ(stat("statUpcoming"), "2");
    EXPECT_EQ(stat("statClosed"), "12");  // 13 closed years, 12 of them on page 1
    EXPECT_EQ(child<QLabel>(page, "schoolYearsCount")->text(), "16 années scolaires");

    auto* sort = child<CatalogueSortButton>(page, "catalogueSortButton");
    ASSERT_TRUE(sort);
    // The exact comparisons with this count leave no room for a stray load. Choosing the direction
    // already in force must add nothing, and the new sort key and the search must add one each.
    const int before = server.count("GET", "/school-years");
    trigger(sort->sortMenu(), QStringLiteral("sortDescending"));  // already in force: nothing sent
    trigger(sort->sortMenu(), QStringLiteral("sortKey_title"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/school-years") == before + 1 && !page->isLoading(); }));
    EXPECT_EQ(lastLoad().query.value("sort_by"), "title");
    EXPECT_EQ(lastLoad().query.value("page"), "1");

    typeText(child<CustomSearchBar>(page, "schoolYearsSearch")->field(), QStringLiteral("Proch"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/school-years") == before + 2 && !page->isLoading(); }));
    // Five letters were typed, and one request is allowed for them. Watching for longer than the
    // search pause gives a second, late search time to show itself.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", "/school-years") == before + 2; },
                                       SchoolYearsPage::kSearchPauseMs + 100));
    EXPECT_EQ(lastLoad().query.value("search"), "Proch");
    ASSERT_EQ(page->years().size(), 1);
    EXPECT_EQ(child<QLabel>(page, "schoolYearsCount")->text(), "1 année scolaire");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(SchoolYearsPageTest, Form_RefusesReversedDates_CreatesWithTrimmedTitle) {
    SchoolYearsPage::showAddForm();
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QPushButton>(page->form(), "schoolYearFormSave")->text(), "Créer");
    typeText(child<CustomTextField>(page->form(), "schoolYearTitleField")->lineEdit(), QStringLiteral(" 2030-2031 "));
    pickDay(child(page->form(), "schoolYearStartButton"), QDate(2030, 9, 1));
    pickDay(child(page->form(), "schoolYearEndButton"), QDate(2031, 7, 2));
    EXPECT_FALSE(child(page->form(), "schoolYearDatesError")->isVisible());
    click(child(page->form(), "schoolYearFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Année scolaire créée avec succès"));
    const Json body = parse(server.requests("POST", "/school-years").value(0).body);
    EXPECT_EQ(keysOf(body), QStringList({"uuid", "title", "start_date", "end_date"}));
    EXPECT_EQ(text(body.at("title")), "2030-2031");
    EXPECT_EQ(text(body.at("start_date")), "2030-09-01");
    EXPECT_EQ(text(body.at("end_date")), "2031-07-02");
    // The reload after the creation must be over before the next form opens, or its end could fall
    // in the middle of the checks on the edited year.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isFormShown() && !page->isLoading(); }));

    // A stored year whose end precedes its start: the card says so and nothing is sent.
    SchoolYearModel reversed = SchoolYearModel::fromJson(yearRow(99, "Inversée", QDate(2031, 9, 1), QDate(2031, 6, 1)));
    // The model is handed straight to startEdit, since this year is not among the served rows. The
    // form itself would refuse to save such dates.
    page->startEdit(reversed);
    ASSERT_TRUE(page->form());
    // The error has to appear from the stored dates alone; no day is picked in this form.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page->form(), "schoolYearDatesError")->isVisible(); }));
    click(child(page->form(), "schoolYearFormSave"));
    ASSERT_TRUE(waitForSnack(page, "La date de fin doit être après la date de début"));
    EXPECT_EQ(server.count("PUT", "/school-years/5a000000-0000-4000-8000-000000000099"), 0);
}

TEST_F(SchoolYearsPageTest, DeletingTheOnlyYearOfTheLastPage_ShowsThePageBefore) {
    // Sixteen years at 15 per page leave a single row on page 2.
    click(page->table()->findChild<QWidget*>(QStringLiteral("pagePill_2")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentPage() == 2 && !page->isLoading(); }));
    ASSERT_EQ(page->years().size(), 1);
    EXPECT_EQ(cell(page->table(), 0, 0), "16");
    clickAction(page->table(), 0, QStringLiteral("delete"));
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer l'année scolaire"), true, &question));
    EXPECT_EQ(question,
              "Êtes-vous sûr de vouloir supprimer l'année scolaire \"" + page->years().first().title + "\" ?");
    // With 15 years left there is no second page any more. Reading page 2 again would show an
    // empty table, so the page has to ask for page 1 and fill it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentPage() == 1 && page->years().size() == 15; }));
    EXPECT_EQ(lastLoad().query.value("page"), "1");
    EXPECT_EQ(stat("statTotal"), "15");
}

// pageStats takes the day as an argument, so this test can use fixed dates and needs neither page
// nor server.
TEST(SchoolYearStats, CountsOfThePage_TotalOfTheBlock) {
    const QDate today(2026, 3, 1);
    QList<SchoolYearModel> years;
    auto year = [](const QDate& s, const QDate& e) { return SchoolYearModel::fromJson(yearRow(1, "x", s, e)); };
    years << year(QDate(2025, 9, 1), QDate(2026, 3, 1));  // last day today: running
    // The start is one day after the reference day, the nearest a year can be while still
    // upcoming.
    years << year(QDate(2026, 3, 2), QDate(2026, 9, 1));  // upcoming
    years << year(QDate(2024, 9, 1), QDate(2025, 7, 1));  // closed
    PaginationMeta meta;
    // The total of 40 differs from the three rows on purpose, to show that it comes from the
    // paging block. Without that block the rows themselves are counted, which gives 3.
    meta.total = 40;
    EXPECT_EQ(SchoolYearsPage::pageStats(years, meta, today), (SchoolYearsPage::Stats{40, 1, 1, 1}));
    EXPECT_EQ(SchoolYearsPage::pageStats(years, std::nullopt, today).total, 3);
}

// The counters are the app's statistic cards: four across, two rows of two on a phone.
TEST_F(SchoolYearsPageTest, Counters_AreStatisticCards_TwoRowsOfTwoOnAPhone) {
    auto* total = child<HomeStatsCard>(page, "statTotalCard");
    auto* upcoming = child<HomeStatsCard>(page, "statUpcomingCard");
    ASSERT_TRUE(total && upcoming);
    EXPECT_EQ(total->label(), "Total");
    EXPECT_EQ(total->value(), "16");
    // The same height for both cards means they share one row on a wide page.
    EXPECT_EQ(upcoming->y(), total->y());
    host.resize(390, 900);
    // The cards are rearranged some time after the resize, so the new position is awaited. Lower
    // than the total and at the same x, the upcoming card opens the second row: two cards stand in
    // each.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return upcoming->y() > total->y(); }));
    EXPECT_EQ(upcoming->x(), total->x());
    EXPECT_EQ(stat("statTotal"), "16");
    EXPECT_EQ(LayoutCheck::problemsAtWidth(&host, 390), QStringList());
}

}  // namespace
