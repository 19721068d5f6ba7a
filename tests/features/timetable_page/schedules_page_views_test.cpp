// The timetable page with the planning views of the checks feature plugged in, as a manager goes
// through them against the fake back end: a priority saved from over the weekly hours brings the
// same weekly-hours view back, read again once in place with its class, tab and search, and the weekly load chart's
// "Voir tout" ends on the weekly hours view of the page, whether the page was already open or is built by the menu
// change.
#include "timetable_page_test_support.h"

#include "features/teacher_loads/presentation/widgets/teachers_weekly_hours_chart.h"
#include "features/timetable_checks/presentation/pages/teacher_schedule_priority_view.h"
#include "features/timetable_checks/presentation/pages/teachers_weekly_hours_view.h"
#include "features/timetable_checks/timetable_checks_feature.h"
#include "features/timetable_page/timetable_page_feature.h"

#include "core/utils/preferences.h"

#include "shell/home_menu_navigator.h"
#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"
#include "shell/timetable_page_views.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

#include <memory>

using namespace TimetablePageTests;

namespace {

// A loaded shared CI machine may take seconds to build, show and fill a view.
constexpr int kLong = 20000;

const QString kWeeklyPath = QStringLiteral("/academic-structure/teachers-weekly-hours");

QByteArray weeklyLoads() {
    return ok(QStringLiteral(R"({"teachers":[
        {"user_id":"%1","name":"Ana Mbuyi","total_weekly_hours":6,"courses_count":1,"schedule_priority":1,
         "assignments":[{"course_id":"%3","course_title":"Maths","class_room_title":"6e A","level_id":"%4",
                         "option_id":"%5","study_hours":6,"counted_hours":6}]},
        {"user_id":"%2","name":"Ben Kasa","total_weekly_hours":4,"courses_count":1,
         "assignments":[{"course_id":"%6","course_title":"Français","class_room_title":"6e A","level_id":"%4",
                         "option_id":"%5","study_hours":4,"counted_hours":4}]}],
        "class_filters":[{"id":"k1","label":"6e A","assigned_hours":10,"hours":30}]})")
                  .arg(kTeacherAna, kTeacherBen, kMaths, kLevel, kOption, kFrench)
                  .toUtf8());
}

class SchedulesPageViewsJourney : public ProviseurPageTest {
protected:
    void SetUp() override {
        ProviseurPageTest::SetUp();
        routeSection(server);
        server.onJson("GET", kWeeklyPath, weeklyLoads());
        server.onJson("GET", "/schedules/proposal/teacher-priority",
                      ok(QStringLiteral(R"([{"user_id":"%1","name":"Ana Mbuyi","total_weekly_hours":6,
                                              "schedule_priority":1},
                                             {"user_id":"%2","name":"Ben Kasa","total_weekly_hours":4}])")
                             .arg(kTeacherAna, kTeacherBen)
                             .toUtf8()));
        server.onJson("PUT", "/schedules/proposal/teacher-priority",
                      ok(QStringLiteral(R"([{"user_id":"%1","schedule_priority":1},
                                             {"user_id":"%2","schedule_priority":2}])")
                             .arg(kTeacherAna, kTeacherBen)
                             .toUtf8()));
        server.onJson("GET", "/study-days/degree-school/*", ok(R"({"study_days":[]})"));
        server.onJson("GET", "/study-hours/degree-school/*", ok("[]"));
        server.onJson("GET", "/teacher-availabilities/degree-school/*", ok("[]"));
        TimetablePageFeature::registerAll();
        TimetableChecksFeature::registerAll();
    }
    bool opened(SchedulesPage* page) {
        return TestSupport::waitUntil(
            [&] { return page->filtersLoaded() && server.count("GET", "/schedules/tronc-commun") >= 1; });
    }
    // The weekly hours view on screen with its cards built from an answer.
    static TeachersWeeklyHoursView* weeklyView(SchedulesPage* page) {
        auto* view = qobject_cast<TeachersWeeklyHoursView*>(page->currentEmbeddedView());
        return view && view->isVisible() && view->builtCardCount() > 0 ? view : nullptr;
    }
    int weeklyGets() const { return server.count("GET", kWeeklyPath); }
};

}  // namespace

TEST_F(SchedulesPageViewsJourney, PrioritySavedOverTheWeeklyHours_WeeklyHoursReadAgainOnce) {
    PageHost ui;
    SchedulesPage* page = ui.open();
    ASSERT_TRUE(opened(page));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "schedulesWeeklyHours") != nullptr; }, kLong));
    click(child(page, "schedulesWeeklyHours"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return weeklyView(page) != nullptr; }, kLong));
    ASSERT_EQ(weeklyGets(), 1);
    const RecordedRequest first = server.requests("GET", kWeeklyPath).first();
    EXPECT_EQ(first.query.value("degree_school_id"), kSection);

    // The user narrows the view: one class, its "Cours" tab, a search.
    QPointer<TeachersWeeklyHoursView> shown = weeklyView(page);
    click(child(shown, "chromeClasses"));
    click(child(shown, "classChip_k1"));
    auto* tabs = child<QTabBar>(shown, "weeklyHoursTabs");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return weeklyGets() == 2 && tabs->currentIndex() == 1; }, kLong));
    click(child(shown, "weeklyHoursSearchToggle"));
    QTest::keyClicks(child<QLineEdit>(shown, "weeklyHoursSearchField"), QStringLiteral("Ben"));

    // The priority opened from the page's bar covers the weekly hours; its save is said saved.
    click(child(page, "schedulesPriority"));
    QPointer<TeacherSchedulePriorityView> priority;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            priority = qobject_cast<TeacherSchedulePriorityView*>(page->currentEmbeddedView());
            return priority && priority->isVisible() && !priority->isLoading();
        },
        kLong));
    priority->addToPriority(kTeacherBen);
    click(child(priority, "prioritySave"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return snackText(priority) == QStringLiteral("Priorité des agents enregistrée."); }, kLong));
    ASSERT_EQ(server.count("PUT", "/schedules/proposal/teacher-priority"), 1);
    EXPECT_EQ(JsonText::toString(parse(server.requests("PUT", "/schedules/proposal/teacher-priority").first().body)),
              QStringLiteral(R"({"degree_school_id":"%1","teacher_ids":["%2","%3"]})")
                  .arg(kSection, kTeacherAna, kTeacherBen));

    // Back on the weekly hours: the same view, read again once in place for the same section and
    // class, with its tab and its search as the user left them.
    click(child(priority, "priorityBack"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return weeklyView(page) != nullptr && weeklyGets() >= 3; }, kLong))
        << "weekly hours asked " << weeklyGets() << " times";
    EXPECT_FALSE(TestSupport::waitUntil([&] { return weeklyGets() > 3; }, 1500));
    EXPECT_EQ(weeklyView(page), shown.data());
    EXPECT_EQ(server.requests("GET", kWeeklyPath).last().query.value("degree_school_id"), kSection);
    EXPECT_EQ(server.requests("GET", kWeeklyPath).last().query.value("class_room_ids"), "k1");
    EXPECT_EQ(shown->chosenClassIds(), QSet<QString>{QStringLiteral("k1")});
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>(shown, "weeklyHoursSearchField")->text(), QStringLiteral("Ben"));

    // Closing and opening the view again without a save asks nothing new of the priority's doing.
    click(child(page, "schedulesPriority"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return qobject_cast<TeacherSchedulePriorityView*>(page->currentEmbeddedView()) != nullptr; }));
    priority = qobject_cast<TeacherSchedulePriorityView*>(page->currentEmbeddedView());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return priority && !priority->isLoading(); }, kLong));
    click(child(priority, "priorityBack"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return weeklyView(page) != nullptr; }, kLong));
    EXPECT_FALSE(TestSupport::waitUntil([&] { return weeklyGets() > 3; }, 1000));
}

// "Voir tout" of the chart asks the shell for the timetable menu with the weekly hours request; the
// shell passes the request to the page's slot (HomePage::runMenuRequest) and shows the menu's page.
// The page is built by the menu change (first case) or was already on view (second case).
TEST_F(SchedulesPageViewsJourney, WeeklyLoadChartSeeAll_OpensTheWeeklyHoursViewOfThePage) {
    for (const bool pageAlreadyOpen : {false, true}) {
        SCOPED_TRACE(pageAlreadyOpen ? "page already open" : "page built by the menu change");
        server.clearRequests();
        PageHost ui;
        SchedulesPage* page = pageAlreadyOpen ? ui.open() : nullptr;
        if (page) {
            ASSERT_TRUE(opened(page));
        }
        QList<MenuId> menus;
        auto* dashboard = new QWidget;
        auto* column = new QVBoxLayout(dashboard);
        auto* chart = new TeachersWeeklyHoursChart(dashboard);
        column->addWidget(chart);
        auto navigator = std::make_unique<HomeMenuNavigator>(
            [&](MenuId menu, HomeNavAction action) {
                menus << menu;
                if (action == HomeNavAction::openTeacherWeeklyHours &&
                    HomeShellSlots::instance().requestOpenTeacherWeeklyHours)
                    HomeShellSlots::instance().requestOpenTeacherWeeklyHours();
                if (menu == MenuId::timetable && !page) page = ui.open();
            },
            dashboard);
        navigator->resize(800, 600);
        navigator->show();
        auto* seeAll = chart->findChild<QPushButton*>(QStringLiteral("weeklyHoursOpenAll"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return seeAll && seeAll->text() == "Voir tout"; }, kLong));
        QTest::mouseClick(seeAll, Qt::LeftButton);
        ASSERT_EQ(menus, QList<MenuId>{MenuId::timetable});
        ASSERT_TRUE(page);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return weeklyView(page) != nullptr; }, kLong));
        EXPECT_EQ(weeklyView(page)->objectName(), "teachersWeeklyHoursView");
        // The request is used once: a later start of the page does not open the view again.
        click(child(qobject_cast<TeachersWeeklyHoursView*>(page->currentEmbeddedView()), "weeklyHoursBack"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentEmbeddedView() == nullptr; }, kLong));
    }
}
