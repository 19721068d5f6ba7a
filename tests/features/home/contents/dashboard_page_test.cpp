// The dashboard against the fake back end: the counts of the working degree school, the layouts
// per role, the super admin's platform counts, failures with "Réessayer", pull to refresh and the
// page at three window widths.
#include "home_test_support.h"
#include "support/next_timeout.h"
#include "support/tap_check.h"

#include "core/widgets/home_stats_card.h"
#include "features/home/presentation/pages/dashboard_page.h"
#include "features/home/presentation/state/dashboard_stats_cubit.h"
#include "features/home/presentation/widgets/fixed_ratio_grid.h"
#include "features/home/presentation/widgets/home_stats_grid.h"
#include "features/home/presentation/widgets/super_admin_stats_grid.h"

#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/tablet_sidebar_provider.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <memory>

using HomeSample::envelope;
using HomeSample::refusal;

namespace {

// Leaves out total_courses on purpose, as the counts test expects 0 for it. The students' total
// has four digits so that digit grouping can be seen.
const QByteArray kTotals = envelope(R"({"total_students":1234,"total_teachers":56,"total_classes":18,
    "total_paid_fees":12500.5,"total_organized_options":4})");

// Fixture for the dashboard page: the totals route is ready before a test begins, and a test
// chooses a degree school first, then shows the page and waits for its cards. Widgets are found by
// object name, so renaming one in the page breaks these tests. Menu openings are recorded in a
// list instead of being carried out.
class DashboardPageTest : public HomeContentTest {
protected:
    void SetUp() override {
        HomeContentTest::SetUp();
        server.onJson(QStringLiteral("GET"), QStringLiteral("/academic-structure/dashboard-context"), kTotals);
    }

    // The page is shown at the given width before it is returned, so its loads may already have
    // started: routes, hooks and the degree school must be set before this call. The callback
    // writes to the fixture, which therefore has to outlive the page.
    std::unique_ptr<DashboardPage> showDashboard(bool superAdmin = false, int width = 1280) {
        auto page = std::make_unique<DashboardPage>(superAdmin, std::nullopt, [this](int i) { opened << i; });
        HomeSample::showAt(page.get(), width);
        return page;
    }
    // Gives null when there is no such child or it has another type, which lets tests check
    // absence with the same call.
    template <typename T = QWidget>
    static T* child(QWidget* page, const char* name) {
        return page->findChild<T*>(QString::fromLatin1(name));
    }
    static QString cardValue(QWidget* page, const char* name) {
        auto* card = child<HomeStatsCard>(page, name);
        // A missing card gives a text that no count can equal, so the comparison fails with a
        // readable message instead of a crash.
        return card ? card->value() : QStringLiteral("(absente)");
    }
    // Takes the presence of the grid that holds the cards as the sign that the counts have come.
    static bool waitForCards(QWidget* page) {
        return TestSupport::waitUntil([page] { return child(page, "statsGrid") != nullptr; });
    }

    // Menu numbers in the order the page asked to open them.
    QList<int> opened;
};

}  // namespace

TEST_F(DashboardPageTest, Counts_FromTheServer_InFrenchFormat) {
    // Given: a working degree school with a UUID.
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);

    // When
    const auto page = showDashboard();

    // Then: the totals, grouped by three, without total_courses (0).
    ASSERT_TRUE(waitForCards(page.get()));
    EXPECT_EQ(cardValue(page.get(), "statsCard_students"), QStringLiteral("1 234"));
    EXPECT_EQ(cardValue(page.get(), "statsCard_teachers"), QStringLiteral("56"));
    EXPECT_EQ(cardValue(page.get(), "statsCard_classes"), QStringLiteral("18"));
    EXPECT_EQ(cardValue(page.get(), "statsCard_courses"), QStringLiteral("0"));
    EXPECT_EQ(cardValue(page.get(), "statsCard_options"), QStringLiteral("4"));
    EXPECT_EQ(child<HomeStatsCard>(page.get(), "statsCard_courses")->label(), QStringLiteral("Cours / Matières"));
    // The latest request is the one read, in case the page asked more than once while it was being
    // set up.
    const RecordedRequest request =
        server.requests(QStringLiteral("GET"), QStringLiteral("/academic-structure/dashboard-context")).last();
    // Both filters carry UUIDs, not the numeric ids.
    EXPECT_EQ(request.query.value(QStringLiteral("degree_school_id")), HomeSample::kDegreeSchoolUuid);
    EXPECT_EQ(request.query.value(QStringLiteral("school_year_id")), HomeSample::kSchoolYearUuid);
    // The greeting, the year and the full staff layout.
    EXPECT_EQ(child<QLabel>(page.get(), "welcomeTitle")->text(), QStringLiteral("Bonjour! 👋"));
    EXPECT_NE(child(page.get(), "academicYearProgress"), nullptr);
}

// A card moved to another parent once built is polished again under the app's style sheet: the
// cards are built in their grid.
TEST_F(DashboardPageTest, StatsCards_BuiltInTheirGrid_NotPolishedAgain) {
    // Installed on the application, this filter sees the events of widgets that do not exist yet.
    // It picks out the cards by their name prefix and returns false, so the events still reach
    // their targets.
    class StyleChanges : public QObject {
    public:
        int count = 0;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::StyleChange && watched->objectName().startsWith(QLatin1String("statsCard_")))
                ++count;
            return false;
        }
    };
    // The app's style sheet has to be active, because moving a widget has nothing to polish again
    // without one and the count would be zero for the wrong reason.
    TestSupport::AppThemeForTest theme;
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    StyleChanges changes;
    // Must come before the page is built, since the unwanted events would occur during
    // construction.
    qApp->installEventFilter(&changes);

    const auto page = showDashboard();

    ASSERT_TRUE(waitForCards(page.get()));
    // Waits for the options card too, so the count is not read from a half-built grid.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<HomeStatsCard>(page.get(), "statsCard_options"); }));
    qApp->removeEventFilter(&changes);
    EXPECT_EQ(changes.count, 0);
}

TEST_F(DashboardPageTest, CardTap_OpensTheMenuBehindTheCount) {
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    const auto page = showDashboard();
    ASSERT_TRUE(waitForCards(page.get()));
    // Card name and the menu number that its tap must open.
    const std::pair<const char*, int> cards[] = {{"statsCard_students", 9},
                                                 {"statsCard_teachers", 10},
                                                 {"statsCard_classes", 4},
                                                 {"statsCard_courses", 5},
                                                 {"statsCard_options", 3}};
    for (const auto& [name, menu] : cards) {
        // from anywhere on it, as the user clicks (its value, its label, its side)
        EXPECT_EQ(TapCheck::missedPoints(child(page.get(), name), [&] { return int(opened.size()); }), QStringList())
            << name;
        // Reads the last menu opened. With an empty list the index is -1 and the default -1 comes
        // back, which matches no menu, so the check fails without reading out of range.
        EXPECT_EQ(opened.value(opened.size() - 1, -1), menu) << name;
    }
}

TEST_F(DashboardPageTest, Failure_ShowsErrorThenRetryLoadsTheCounts) {
    // Given: the server refuses the first time.
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    // Replaces the good answer from SetUp before the page exists, so the very first load fails.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/academic-structure/dashboard-context"),
                  refusal("Base de données indisponible"), 500);
    const auto page = showDashboard();

    // Then: the error with its retry button.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page.get(), "statsGridError") != nullptr; }));
    EXPECT_EQ(child<QLabel>(page.get(), "statsGridErrorText")->text(),
              QStringLiteral("Erreur: Base de données indisponible"));

    // When: the server answers again and the user retries.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/academic-structure/dashboard-context"), kTotals);
    // The spinner may last less than one poll: note it whenever the counts' holder changes
    // (the grid, connected first, has rebuilt by then).
    auto* stats = Scope::of<DashboardStatsCubit>(page.get());
    ASSERT_NE(stats, nullptr);
    // Stays true once set, because the spinner may be gone again by the time the test looks.
    bool sawSpinner = false;
    QObject::connect(stats, &StateHolder::changed, page.get(),
                     [&] { sawSpinner = sawSpinner || child(page.get(), "statsGridLoading") != nullptr; });
    // The observer is connected before the click, so it cannot miss the first change that the
    // click causes.
    QTest::mouseClick(child<QPushButton>(page.get(), "statsGridRetry"), Qt::LeftButton);

    // Then: the spinner, then the counts.
    ASSERT_TRUE(waitForCards(page.get()));
    EXPECT_TRUE(sawSpinner);
    EXPECT_EQ(cardValue(page.get(), "statsCard_students"), QStringLiteral("1 234"));
}

// Two loads overlap on one cubit. The first has no section and would end in an error; only the
// outcome of the second may reach the state, whichever ends first.
TEST_F(DashboardPageTest, StaleLoad_WithoutSection_DoesNotShowItsErrorOverTheRealLoad) {
    // given a load started before the section was chosen (its school year is slow to come), then
    // the real load, whose answer takes a while
    server.on(QStringLiteral("GET"), QStringLiteral("/academic-structure/dashboard-context"),
              [](const RecordedRequest&) {
                  FakeResponse answer = FakeApiServer::json(kTotals);
                  // Longer than the 200 ms pause below, so the early load ends about 400 ms before
                  // this answer comes and the state can be examined in between.
                  answer.delayMs = 600;
                  return answer;
              });
    DashboardStatsCubit cubit;
    // Tells the loads apart: the first call for the school year pauses, the next one returns at
    // once.
    int yearCalls = 0;
    bool slowYearDone = false;
    cubit.setCurrentSchoolYearSource([&]() -> QCoro::Task<std::optional<QString>> {
        if (++yearCalls == 1) {
            const auto pause = std::chrono::milliseconds(200);
            // After the pause the coroutine still reads its captures by reference, so the cubit
            // that holds this lambda and the variables above must live until it has resumed.
            co_await QCoro::sleepFor(pause);
            slowYearDone = true;
        }
        co_return std::optional<QString>(HomeSample::kSchoolYearUuid);
    });
    // Neither call is awaited: the second load has to start while the first is still waiting for
    // its year.
    cubit.loadStats(std::nullopt, std::nullopt);
    cubit.loadStats(HomeSample::kDegreeSchoolUuid, std::nullopt);

    // when the early load ends while the real one waits for its answer, the spinner stays
    ASSERT_TRUE(TestSupport::waitUntil([&] { return slowYearDone; }));
    // The flag is set just before the year is returned, so pending events are run to let the early
    // load finish with it. Otherwise the checks could look too soon.
    QCoreApplication::processEvents();
    // Still loading and without an error: the early load has changed nothing in the state.
    EXPECT_TRUE(cubit.state().loading);
    EXPECT_EQ(cubit.state().error, std::nullopt);

    // then the counts of the real load are shown
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cubit.state().stats.has_value(); }));
    // 1234 comes from kTotals, so the real load was not dropped along with the early one.
    EXPECT_EQ(cubit.state().stats->students, 1234);
    EXPECT_EQ(cubit.state().error, std::nullopt);
}

TEST_F(DashboardPageTest, Errors_InvalidSectionAndMalformedTotal) {
    // A degree school without UUID: no request, "Section scolaire invalide".
    selectDegreeSchool(QString(), 7);
    {
        // The block destroys this page before the next school is selected; otherwise it would
        // react to the change and add requests of its own.
        const auto page = showDashboard();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page.get(), "statsGridError") != nullptr; }));
        EXPECT_EQ(child<QLabel>(page.get(), "statsGridErrorText")->text(),
                  QStringLiteral("Erreur: Section scolaire invalide"));
        // The refusal comes from the app itself, before anything is sent.
        EXPECT_EQ(count("/academic-structure/dashboard-context"), 0);
    }
    // A total sent as text fails the load with the reader's French text.
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    // The envelope reports success and only the type of one total is wrong, so the failure must
    // come from reading the data.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/academic-structure/dashboard-context"),
                  envelope(R"({"total_students":"beaucoup"})"));
    const auto page = showDashboard();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page.get(), "statsGridError") != nullptr; }));
    // Only the field's name is required in the message, which leaves its wording free.
    EXPECT_TRUE(child<QLabel>(page.get(), "statsGridErrorText")->text().contains(QStringLiteral("total_students")));
}

TEST_F(DashboardPageTest, Roles_FinanceOnlyAndHrOnlyLayouts) {
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    // Answers for the dashboard strip alone and gives null for others, so a page that asked for
    // the wrong strip would show no shortcuts.
    HomeContentHooks::instance().quickShortcuts = [](HomeShortcutStrip strip, QWidget* parent) -> QWidget* {
        return strip == HomeShortcutStrip::dashboard ? new QLabel(QStringLiteral("Accès rapide"), parent) : nullptr;
    };
    // Counts constructions, since a chart that was built and then removed would leave no trace in
    // the widget tree.
    int chartsBuilt = 0;
    HomeContentHooks::instance().teachersWeeklyHoursChart = [&chartsBuilt](QWidget* parent) {
        ++chartsBuilt;
        return new QLabel(QStringLiteral("Charge horaire des enseignants"), parent);
    };

    // Finance-only: the greeting and the shortcuts only.
    HomeContentHooks::instance().loadRoleFlags = []() -> QCoro::Task<HomeRoleFlags> {
        // The first flag stands for HR-only and the second for finance-only, as the two layouts
        // checked in this test show.
        co_return HomeRoleFlags{false, true};
    };
    {
        const auto page = showDashboard();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page->roleFlags().has_value(); }));
        // Gives widgets built in a later event loop turn the chance to appear before their absence
        // is checked.
        QApplication::processEvents();
        EXPECT_NE(child(page.get(), "homeWelcomeSection"), nullptr);
        EXPECT_NE(child(page.get(), "dashboardShortcuts"), nullptr);
        EXPECT_EQ(child(page.get(), "academicYearProgress"), nullptr);
        EXPECT_EQ(child(page.get(), "homeStatsGrid"), nullptr);
        EXPECT_EQ(child(page.get(), "dashboardWeeklyHoursChart"), nullptr);
        // Rights known at once: the staff layout was never built, so its cards and chart asked nothing.
        EXPECT_EQ(chartsBuilt, 0);
        QApplication::processEvents();
        // Holds although a valid degree school is selected: without the stats grid nobody asks for
        // the totals.
        EXPECT_TRUE(server.requests(QStringLiteral("GET"), QStringLiteral("/academic-structure/dashboard-context")).isEmpty());
    }

    // HR-only: the HR panel with one full-width "Agents" card opening menu 10.
    HomeContentHooks::instance().loadRoleFlags = []() -> QCoro::Task<HomeRoleFlags> {
        co_return HomeRoleFlags{true, false};
    };
    const auto page = showDashboard();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page.get(), "rhHomePanel") != nullptr; }));
    ASSERT_TRUE(waitForCards(page.get()));
    EXPECT_EQ(child(page.get(), "academicYearProgress"), nullptr);
    EXPECT_EQ(child(page.get(), "statsCard_students"), nullptr);
    auto* agents = child<HomeStatsCard>(page.get(), "statsCard_teachers");
    ASSERT_NE(agents, nullptr);
    EXPECT_EQ(agents->label(), QStringLiteral("Agents"));
    EXPECT_EQ(agents->value(), QStringLiteral("56"));
    // One column is what makes the single card as wide as the grid, checked next.
    EXPECT_EQ(child<FixedRatioGrid>(page.get(), "statsGrid")->columns(), 1);
    EXPECT_EQ(agents->width(), child(page.get(), "statsGrid")->width());
    QTest::mouseClick(agents, Qt::LeftButton);
    // Compares the whole list, so a click that opened the menu twice would fail too.
    EXPECT_EQ(opened, QList<int>{10});
}

// While the rights are unknown the page shows the full staff layout; once they arrive it must
// change to the matching one without being rebuilt by the test.
TEST_F(DashboardPageTest, PermissionsLoading_ShowFullStaffLayoutAndChart) {
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    HomeContentHooks::instance().teachersWeeklyHoursChart = [](QWidget* parent) {
        return new QLabel(QStringLiteral("Charge horaire des enseignants"), parent);
    };
    // Rights that arrive only when the test opens the gate.
    QTimer gate;
    gate.setSingleShot(true);
    QTimer* gatePtr = &gate;
    HomeContentHooks::instance().loadRoleFlags = [gatePtr]() -> QCoro::Task<HomeRoleFlags> {
        // A coroutine lambda keeps its captures in the lambda object and not in its own frame.
        // Copying the pointer into a local before the first suspension keeps it usable even if
        // that object is gone on resumption.
        QTimer* g = gatePtr;
        co_await TestSupport::NextTimeout(g);
        co_return HomeRoleFlags{true, false};
    };
    const auto page = showDashboard();
    // The result is not checked here, because the expectation on the chart below reports a
    // timeout.
    TestSupport::waitUntil([&] { return child(page.get(), "dashboardWeeklyHoursChart") != nullptr; });
    // Proves that the layout seen here was chosen without the rights.
    EXPECT_FALSE(page->roleFlags());
    EXPECT_NE(child(page.get(), "academicYearProgress"), nullptr);
    EXPECT_NE(child(page.get(), "homeStatsGrid"), nullptr);
    EXPECT_NE(child(page.get(), "dashboardWeeklyHoursChart"), nullptr);

    // When the rights say HR-only, the page changes to the HR panel.
    gate.start(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->roleFlags().has_value(); }));
    // Widgets removed with deleteLater() stay in the tree until this event is delivered. Without
    // the flush, findChild() could still return the old chart.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(child(page.get(), "rhHomePanel"), nullptr);
    EXPECT_EQ(child(page.get(), "dashboardWeeklyHoursChart"), nullptr);
}

TEST_F(DashboardPageTest, DegreeSchoolChange_ReloadsTheCounts) {
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    const auto page = showDashboard();
    ASSERT_TRUE(waitForCards(page.get()));
    // The starting number is measured instead of assumed, so the test does not depend on how many
    // requests the first load made.
    const int before = count("/academic-structure/dashboard-context");

    const QString other = QStringLiteral("44444444-4444-4444-8444-444444444444");
    selectDegreeSchool(other, 8);

    // More than before is enough; the last request then shows which school the reload was for.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return count("/academic-structure/dashboard-context") > before; }));
    EXPECT_EQ(server.requests(QStringLiteral("GET"), QStringLiteral("/academic-structure/dashboard-context"))
                  .last()
                  .query.value(QStringLiteral("degree_school_id")),
              other);
}

TEST_F(DashboardPageTest, PullToRefresh_RefreshesUserCountsAndChart) {
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"),
                  envelope(R"({"id":12,"uuid":")" + HomeSample::kTeacherUuid.toUtf8() + R"(","name":"Awa"})"));
    // The hook only records: how often the refresh reached the chart and for which section.
    int chartRefreshes = 0;
    std::optional<QString> chartSection;
    HomeContentHooks::instance().refreshTeachersWeeklyHours = [&](QPointer<QWidget>, std::optional<QString> ds,
                                                                  std::optional<QString>) -> QCoro::Task<> {
        ++chartRefreshes;
        chartSection = ds;
        co_return;
    };
    const auto page = showDashboard();
    ASSERT_TRUE(waitForCards(page.get()));
    const int before = count("/academic-structure/dashboard-context");

    // When: the user pulls the page down (the F5 key does the same).
    QSignalSpy finished(page->scrollArea(), &RefreshScrollArea::refreshFinished);
    QTest::keyClick(page->scrollArea(), Qt::Key_F5);
    // Read right after the key press with no event loop turn between, so the refresh has to begin
    // at once.
    EXPECT_TRUE(page->scrollArea()->isRefreshing());
    ASSERT_TRUE(finished.wait(5000));

    // Then
    EXPECT_EQ(count("/auth/me"), 1);
    // Exactly one more request: the user's refresh must not set off a second load of the counts.
    EXPECT_EQ(count("/academic-structure/dashboard-context"), before + 1);
    EXPECT_EQ(chartRefreshes, 1);
    EXPECT_EQ(chartSection, HomeSample::kDegreeSchoolUuid);
    EXPECT_FALSE(page->scrollArea()->isRefreshing());
}

TEST_F(DashboardPageTest, PullToRefresh_FailingUserRefreshIsIgnored) {
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    // The user's request fails with 401, and the refresh has to go on to the counts all the same.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), refusal("Session expirée"), 401);
    const auto page = showDashboard();
    ASSERT_TRUE(waitForCards(page.get()));
    TestSupport::await(page->onRefresh());
    // One request from the first load and one from the refresh, so the failed user request did not
    // end it early.
    EXPECT_EQ(count("/academic-structure/dashboard-context"), 2);
    ASSERT_TRUE(waitForCards(page.get()));
}

TEST_F(DashboardPageTest, Columns_PerWindowWidthAndTabletSidebar) {
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    // Window width, state of the tablet sidebar (nullopt when there is none) and the number of
    // columns expected.
    struct Case {
        int width;
        std::optional<bool> sidebarExpanded;
        int columns;
    };
    // At 800 the sidebar decides: expanded it takes room and leaves 2 columns, while collapsed or
    // absent there are 3.
    const Case cases[] = {
        {390, std::nullopt, 2}, {800, std::nullopt, 3}, {800, true, 2}, {800, false, 3}, {1280, std::nullopt, 4}};
    for (const Case& c : cases) {
        // A plain pointer, because the owner differs by case: the page goes into the sidebar
        // provider when there is one, and is itself the root otherwise. It stays valid as long as
        // root does.
        QWidget* page = new DashboardPage(false, c.sidebarExpanded);
        std::unique_ptr<QWidget> root;
        if (c.sidebarExpanded)
            root = std::make_unique<TabletSidebarProvider>(*c.sidebarExpanded, page);
        else
            root.reset(page);
        HomeSample::showAt(root.get(), c.width);
        ASSERT_TRUE(waitForCards(page)) << c.width;
        EXPECT_EQ(child<FixedRatioGrid>(page, "statsGrid")->columns(), c.columns) << c.width;
    }
}

TEST_F(DashboardPageTest, Layout_SoundAtThreeWidths) {
    selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
    for (int width : {390, 800, 1280}) {
        const auto page = showDashboard(false, width);
        ASSERT_TRUE(waitForCards(page.get()));
        // The school year's title arrives separately from the counts, and the layout is only worth
        // checking when both are present.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            auto* year = page->findChild<QLabel*>(QStringLiteral("academicYearTitle"));
            return year != nullptr;
        }));
        // Shown again at the same width so that the layout is worked out with the loaded content.
        HomeSample::showAt(page.get(), width);
        // A page whose content needs more room would have grown beyond the window width.
        EXPECT_EQ(page->width(), width);
        EXPECT_EQ(HomeSample::layoutProblems(page.get()), QStringList()) << width;
    }
}

TEST_F(DashboardPageTest, SuperAdmin_PlatformCounts) {
    // The schools come as a page with its list under data, the degrees and levels as bare lists;
    // both shapes have to be counted.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/schools"), envelope(R"({"data":[{},{}],"last_page":1})"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/degrees"), envelope("[{},{},{}]"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/levels"), envelope("[{},{},{},{},{},{}]"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/class-rooms"),
                  envelope(R"({"data":[)" + QByteArray("{},").repeated(1099) + R"({}]})"));
    const auto page = showDashboard(true, 1280);
    auto* grid = child<SuperAdminStatsGrid>(page.get(), "superAdminStatsGrid");
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !grid->isLoading(); }));
    EXPECT_EQ(cardValue(page.get(), "superAdminCard_schools"), QStringLiteral("2"));
    EXPECT_EQ(cardValue(page.get(), "superAdminCard_sections"), QStringLiteral("3"));
    EXPECT_EQ(cardValue(page.get(), "superAdminCard_levels"), QStringLiteral("6"));
    EXPECT_EQ(cardValue(page.get(), "superAdminCard_classes"), QStringLiteral("1 100"));
    EXPECT_EQ(child(page.get(), "homeStatsGrid"), nullptr);
    // The platform view belongs to no degree school, so the totals of one are never asked.
    EXPECT_EQ(count("/academic-structure/dashboard-context"), 0);
    EXPECT_TRUE(HomeSample::layoutProblems(page.get()).isEmpty())
        << HomeSample::layoutProblems(page.get()).join(u'\n').toStdString();

    // A failing counter fails the load; the earlier counts stay for later.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/schools"), envelope(R"({"rows":[]})"));
    // Set up before the reload so that its signal cannot be missed; it is used again for the retry
    // below.
    QSignalSpy loaded(grid, &SuperAdminStatsGrid::loaded);
    // Static call that takes no grid: it reaches the one on screen, the same that current() gives.
    SuperAdminStatsGrid::reload();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(grid->error(), QStringLiteral("Format de réponse inattendu pour les écoles"));
    EXPECT_EQ(child<QLabel>(page.get(), "superAdminStatsErrorText")->text(),
              QStringLiteral("Erreur: Format de réponse inattendu pour les écoles"));
    // Still the 2 from the first load, although the page now shows the error.
    EXPECT_EQ(grid->counts().schools, 2);

    // "Réessayer" asks again.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/schools"), envelope("[{}]"));
    QTest::mouseClick(child<QPushButton>(page.get(), "superAdminStatsRetry"), Qt::LeftButton);
    // wait() needs a new signal, so the one from the failed load does not satisfy it.
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(cardValue(page.get(), "superAdminCard_schools"), QStringLiteral("1"));
}

TEST_F(DashboardPageTest, SuperAdminReload_WithoutGridDoesNothing) {
    {
        // The grid's own first load ends before it goes, so none of its requests comes late.
        const auto page = showDashboard(true, 390);
        auto* grid = SuperAdminStatsGrid::current();
        ASSERT_NE(grid, nullptr);
        QSignalSpy loaded(grid, &SuperAdminStatsGrid::loaded);
        // The load may already be over when the spy is attached, and waiting for a signal already
        // sent would only time out. The state is therefore checked first.
        ASSERT_TRUE(!grid->isLoading() || loaded.wait(5000));
    }
    // Carries out deletions still pending from the closed page, so no grid is left before the null
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    server.clearRequests();
    EXPECT_EQ(SuperAdminStatsGrid::current(), nullptr);
    SuperAdminStatsGrid::reload();
    // Watches for a while, because a request sent by mistake could reach the server a little later
    // than the call.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return count("/schools") == 0; }));
}

TEST(DashboardStatsState, CopyWith_KeepsCountsClearsError) {
    // The five counts are all different, so swapped or lost fields would show in the comparison
    // below.
    const DashboardStatsState s{DashboardStats{1, 2, 3, 4, 5}, false, QStringLiteral("x")};
    // Only the loading flag is passed. The counts are kept so they can stay available during a
    // reload, while an error that is not passed again is dropped.
    const DashboardStatsState loading = s.copyWith(true);
    EXPECT_TRUE(loading.loading);
    EXPECT_EQ(loading.stats, s.stats);
    EXPECT_FALSE(loading.error);
}
