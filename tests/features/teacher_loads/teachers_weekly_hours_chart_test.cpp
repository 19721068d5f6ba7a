// The dashboard's weekly-load chart: bar lengths, segment weights and colours, the hover card of a
// segment, the wording per right, failures with "Réessayer", reloads, and the full view opened
// through the home shell; then the chart inside the dashboard for the users who get it.
#include "features/home/contents/home_test_support.h"

#include "features/home/presentation/pages/dashboard_page.h"
#include "features/home/presentation/pages/home_page.h"
#include "shell/home_shell_slots.h"
#include "shell/home_menu_navigator.h"
#include "features/teacher_loads/presentation/state/teachers_weekly_hours_cubit.h"
#include "features/teacher_loads/presentation/widgets/teachers_horizontal_bars.h"
#include "features/teacher_loads/presentation/widgets/teachers_weekly_hours_chart.h"
#include "features/teacher_loads/teacher_loads_feature.h"

#include "core/storage/token_storage.h"
#include "core/utils/api_context_ids.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <memory>

using HomeSample::envelope;
using namespace WeeklyHoursBars;

namespace {

const QString kPath = QStringLiteral("/academic-structure/teachers-weekly-hours");

// Counted and study hours get the same value, so tests built on this helper cannot tell which of
// the two a result came from.
TeacherWeeklyHoursAssignmentModel part(double counted, const char* course = "Cours") {
    TeacherWeeklyHoursAssignmentModel a;
    a.courseTitle = QString::fromUtf8(course);
    a.countedHours = counted;
    a.studyHours = counted;
    return a;
}

// The total is given separately and is not summed from the parts, so a test can build a teacher
// whose total and assignments disagree, such as 5 h with only a 0 h course.
TeacherWeeklyHoursModel teacherOf(double total, QList<TeacherWeeklyHoursAssignmentModel> parts = {}) {
    TeacherWeeklyHoursModel t;
    t.name = QStringLiteral("T%1").arg(total);
    t.totalWeeklyHours = total;
    t.assignments = std::move(parts);
    return t;
}

// Three teachers: Awa with two courses (one common-core, one a custom value), Ben with one, Céline with none.
const QByteArray kAnswer = envelope(R"({"teachers":[
    {"user_id":"u1","name":"Awa","total_weekly_hours":30,"assignments":[
        {"course_title":"Maths","class_room_title":"6e A","counted_hours":7.5,"is_override":true},
        {"course_title":"  ","class_room_label":"1ère Sciences B","counted_hours":22.5,
         "tronc_commun_id":"g1","tronc_commun_label":"TC 1ère"}]},
    {"user_id":"u2","name":"Ben","total_weekly_hours":15,"assignments":[{"course_title":"Physique","counted_hours":15}]},
    {"user_id":"u3","name":"Céline","total_weekly_hours":0}]})");

// Each test gets a selected section, a three-teacher answer and a role that sees all teachers. A
// test that needs another answer or role sets it before show(), because the chart starts loading
// from there; registering the same path again replaces the earlier answer.
class TeachersWeeklyHoursChartTest : public HomeContentTest {
protected:
    void SetUp() override {
        HomeContentTest::SetUp();
        selectDegreeSchool(HomeSample::kDegreeSchoolUuid);
        server.onJson(QStringLiteral("GET"), kPath, kAnswer);
        setRoles({"proviseur"});
    }
    // Both registries are singletons that outlive the fixture, so hooks set by one test would
    // otherwise act in the next.
    void TearDown() override {
        HomeShellSlots::instance().reset();
        HomeContentHooks::instance().reset();
        HomeContentTest::TearDown();
    }

    static void setRoles(const QStringList& roles) {
        QByteArray list;
        // The comma is added only once the list has content, so one role gives
        // {"name":"proviseur"} and two give a valid array. Names go in unescaped, so pass plain
        // text without quotes.
        for (const QString& r : roles) list += (list.isEmpty() ? "" : ",") + (R"({"name":")" + r.toUtf8() + R"("})");
        cacheUser(R"({"id":"7","uuid":")" + HomeSample::kTeacherUuid.toUtf8() + R"(","name":"Awa","roles":[)" + list +
                  "]}");
    }

    // The chart inside a home-shell navigator that notes where it is asked to go.
    std::unique_ptr<HomeMenuNavigator> show(int width = 800) {
        // The chart belongs to this page, which ends up inside the returned navigator. The chart
        // member is a plain pointer, so keep the navigator alive for as long as the chart is used.
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        chart = new TeachersWeeklyHoursChart(page);
        column->addWidget(chart);
        column->addStretch(1);
        auto navigator = std::make_unique<HomeMenuNavigator>(
            [this](MenuId menu, HomeNavAction action) { navigations << std::pair(MenuIds::index(menu), action); },
            page);
        HomeSample::showAt(navigator.get(), width);
        return navigator;
    }
    bool waitForBars() {
        // bars() is null until bars are drawn. An answer without teachers never satisfies this
        // wait, so tests for that case wait for the empty text instead.
        return TestSupport::waitUntil([this] { return chart->bars() && !chart->bars()->rows().isEmpty(); });
    }
    template <typename T = QWidget>
    T* child(const char* name) const {
        return chart->findChild<T*>(QString::fromLatin1(name));
    }
    QString text(const char* name) const {
        auto* label = child<QLabel>(name);
        // A missing label gives a readable mismatch in the test output instead of a null
        // dereference.
        return label ? label->text() : QStringLiteral("(absent)");
    }
    int requests() const { return server.count(QStringLiteral("GET"), kPath); }

    TeachersWeeklyHoursChart* chart = nullptr;
    QList<std::pair<int, HomeNavAction>> navigations;
};

}  // namespace

TEST(WeeklyHoursBars, Ratios_WeightsAndPalettes) {
    // Bars against the largest total, never under 2 %; all-zero totals give 2 % bars.
    EXPECT_DOUBLE_EQ(barRatio(15, scaleOf({teacherOf(30), teacherOf(15)})), 0.5);
    EXPECT_DOUBLE_EQ(barRatio(0, 30), 0.02);
    // With nothing to compare, the scale is 1 and not 0, which keeps the later division defined.
    EXPECT_DOUBLE_EQ(scaleOf({teacherOf(0), teacherOf(0)}), 1);
    EXPECT_DOUBLE_EQ(barRatio(0, scaleOf({teacherOf(0), teacherOf(0)})), 0.02);

    // Weights: a tiny segment stays visible; the whole load is 1000; a load without total counts 1 h.
    const std::tuple<double, double, int> weights[] = {
        {0.01, 30, 1}, {0.05, 30, 2}, {30, 30, 1000}, {7.5, 30, 250}, {2, 0, 1000}, {0.0004, 0, 1}, {40, 30, 1000}};
    // The weight is the share of the total in thousandths, rounded and kept within 1 to 1000. 0.05
    // of 30 is 1.67 and becomes 2; 0.01 of 30 is 0.33 and is raised to 1; 40 of 30 would be 1333
    // and is cut to 1000.
    for (const auto& [counted, total, weight] : weights) EXPECT_EQ(segmentWeight(counted, total), weight) << counted;

    // Palettes by position: 8 row colours, 10 segment colours, both starting again.
    EXPECT_EQ(rowColour(0), QColor("#2A4F87"));
    EXPECT_EQ(rowColour(7), QColor("#FF3B30"));
    EXPECT_EQ(rowColour(8), QColor("#2A4F87"));
    EXPECT_EQ(segmentColour(8), QColor("#34C759"));
    EXPECT_EQ(segmentColour(9), QColor("#AF52DE"));
    EXPECT_EQ(segmentColour(10), QColor("#2A4F87"));

    EXPECT_EQ(formatHours(18.0), "18 h");
    EXPECT_EQ(formatHours(17.5), "17.5 h");
}

TEST(WeeklyHoursBars, Layout_SegmentsSplitTheBarByWeight) {
    QList<TeacherWeeklyHoursAssignmentModel> eleven;
    // The parts run from 11 h down to 1 h and add up to the 66 h total used below. Eleven is one
    // more than the segment palette holds, so the last one must start the colours again.
    for (int i = 0; i < 11; ++i) eleven << part(11 - i);
    const QList<TeacherWeeklyHoursModel> teachers = {
        teacherOf(30, {part(10), part(0), part(20)}),  // sorted largest first, the 0 h one dropped
        teacherOf(15, {part(15)}),                     // one course: the row colour
        teacherOf(66, eleven),
        teacherOf(5, {part(0)}),  // nothing counted: a solid bar
    };
    const int width = 800;
    const QList<Row> rows = layoutRows(teachers, width);
    ASSERT_EQ(rows.size(), 4);
    // The area left for bars is the width minus the name column (110), the hours column (48) and
    // two gaps of 6: 800 gives 630. The 66 h teacher fills it, and 30 h takes about 286.
    const double area = width - 110 - 48 - 12;

    // First row: 30 of 66 h, split 2:1, the largest first, separate colours.
    EXPECT_NEAR(rows[0].barRect.width(), area * 30 / 66, 0.01);
    EXPECT_EQ(rows[0].barRect.left(), 116);
    ASSERT_EQ(rows[0].segments.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0].segments[0].assignment.countedHours, 20);
    // 20 of 30 h is 666.7 and rounds to 667; 10 of 30 h rounds to 333.
    EXPECT_EQ(rows[0].segments[0].weight, 667);
    EXPECT_EQ(rows[0].segments[1].weight, 333);
    EXPECT_NEAR(rows[0].segments[0].rect.width() / rows[0].barRect.width(), 667.0 / 1000, 0.001);
    EXPECT_EQ(rows[0].segments[0].colour, segmentColour(0));
    EXPECT_EQ(rows[0].segments[1].colour, segmentColour(1));
    EXPECT_TRUE(rows[0].segments[1].last);
    // The last segment has to end exactly at the bar's edge. Rounded weights need not add up to
    // 1000 (three equal parts give 999), so this guards against a gap or an overrun there.
    EXPECT_DOUBLE_EQ(rows[0].segments[1].rect.right(), rows[0].barRect.right());

    ASSERT_EQ(rows[1].segments.size(), 1);
    // A bar with one segment is coloured by the teacher's row, not by the segment's position, so
    // neighbouring one-course teachers stay distinct.
    EXPECT_EQ(rows[1].segments[0].colour, rowColour(1));
    EXPECT_EQ(rows[2].segments.size(), 11);
    EXPECT_EQ(rows[2].segments[10].colour, segmentColour(0));
    // The only assignment counts 0 h and is dropped, which leaves no segments; the bar is then
    // painted whole in the row's colour.
    EXPECT_TRUE(rows[3].segments.isEmpty());
    EXPECT_EQ(rows[3].colour, rowColour(3));
    EXPECT_DOUBLE_EQ(rows[3].hoursRect.right(), width);
    // Rows are 26 high with 8 between them, so the fourth starts at 102.
    EXPECT_EQ(rows[3].nameRect.top(), 3 * (26 + 8));

    // A narrow width keeps a bar area of 60.
    EXPECT_EQ(layoutRows(teachers, 100)[0].hoursRect.left(), 110 + 6 + 60 + 6);
}

TEST(WeeklyHoursBars, NameColumn_GrowsForLongNamesWhereThereIsRoom) {
    QFont font;
    font.setPixelSize(12);
    TeacherWeeklyHoursModel shortName = teacherOf(10);
    shortName.name = QStringLiteral("Awa");
    TeacherWeeklyHoursModel longName = teacherOf(20);
    longName.name = QStringLiteral("Kabongo Mwamba Jean-Pierre Emmanuel");
    const double longWidth = QFontMetricsF(font).horizontalAdvance(longName.name);
    // The checks below mean something only if the test machine's font makes this name wider than
    // the minimum column.
    ASSERT_GT(longWidth, 110);

    // short names keep 110; a long name gets its width on a wide chart, at most 30 % of it
    EXPECT_EQ(nameColumnWidth({shortName}, font, 1280), 110);
    // The widest name sets the column for all rows. Its width is rounded up, so the text is not
    // short of a fraction of a pixel.
    EXPECT_EQ(nameColumnWidth({shortName, longName}, font, 1280), std::ceil(longWidth));
    // 30 % of 500 is 150, which caps the long name.
    EXPECT_EQ(nameColumnWidth({longName}, font, 500), 150);
    // 30 % of 300 is only 90, so here the minimum of 110 wins over the cap.
    EXPECT_EQ(nameColumnWidth({longName}, font, 300), 110);

    // the bars start after the wider column
    const QList<Row> rows = layoutRows({longName}, 1280, nameColumnWidth({longName}, font, 1280));
    EXPECT_GE(rows[0].nameRect.width(), longWidth);
    EXPECT_EQ(rows[0].barRect.left(), rows[0].nameRect.width() + 6);
}

TEST(WeeklyHoursBars, HoverLines_CourseClassAndHours) {
    TeacherWeeklyHoursAssignmentModel a = part(7.5, "  ");
    a.classRoomLabel = QStringLiteral("1ère Sciences B");
    EXPECT_EQ(courseTitle(a), "Cours");
    // Only the last word of a class label is shown: "1ère Sciences B" gives "B".
    EXPECT_EQ(classLabel(a), "B");
    EXPECT_EQ(hoursLabel(a), "7.5 h");
    // With a common-core group set, its trimmed label takes the place of the class.
    a.troncCommunId = QStringLiteral("g1");
    a.troncCommunLabel = QStringLiteral(" TC 1ère ");
    EXPECT_EQ(classLabel(a), "TC 1ère");
    a.troncCommunLabel = QStringLiteral("  ");  // a blank group label falls back on the class
    EXPECT_EQ(classLabel(a), "B");
    // No class title was ever set, so without the label nothing is left to name the class and the
    // fixed text appears.
    a.classRoomLabel.reset();
    EXPECT_EQ(classLabel(a), "Classe non précisée");
}

TEST_F(TeachersWeeklyHoursChartTest, Loads_AndDrawsOneBarPerTeacherInTheServersOrder) {
    const auto window = show();
    ASSERT_TRUE(waitForBars());

    const RecordedRequest request = server.requests(QStringLiteral("GET"), kPath).last();
    EXPECT_EQ(request.query.value("degree_school_id"), HomeSample::kDegreeSchoolUuid);
    EXPECT_EQ(request.query.value("school_year_id"), HomeSample::kSchoolYearUuid);
    const QList<Row>& rows = chart->bars()->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(chart->bars()->teachers()[2].name, "Céline");
    // Ben's 15 h against Awa's 30 h gives half the length. Céline's 0 h still gets the 2 %
    // minimum, so her row keeps a visible bar.
    EXPECT_NEAR(rows[1].barRect.width() / rows[0].barRect.width(), 0.5, 0.001);
    EXPECT_NEAR(rows[2].barRect.width() / rows[0].barRect.width(), 0.02, 0.001);
    // Gaps lie only between rows: three rows and two gaps give 94, with none after the last.
    EXPECT_EQ(chart->bars()->height(), 3 * 26 + 2 * 8);
    EXPECT_EQ(text("weeklyHoursTitle"), "Charge horaire des enseignants");
    EXPECT_EQ(child<QPushButton>("weeklyHoursOpenAll")->text(), "Voir tout");
    EXPECT_EQ(text("weeklyHoursSubtitle"),
              "Chaque barre est répartie par cours. Survolez un segment pour le détail.");
}

TEST_F(TeachersWeeklyHoursChartTest, Hover_ShowsTheSegmentsCardAboveIt) {
    const auto window = show();
    ASSERT_TRUE(waitForBars());
    TeachersHorizontalBars* bars = chart->bars();
    // The mouse rests on a segment of the first bar: on a loaded machine the layout may still move the
    // bars after they are drawn, so each turn it goes to where the segment is now (a pixel apart, as a
    // move to the same spot is no move).
    const auto hoverOn = [&](int segment, const std::function<bool()>& shown) {
        int turn = 0;
        return TestSupport::waitUntil([&] {
            // The segment is looked up again on each turn and not kept from before the wait, since
            // a new layout replaces the rectangles.
            const QPoint at = bars->rows()[0].segments[segment].rect.center().toPoint() + QPoint(turn++ % 2, 0);
            QTest::mouseMove(bars, at);
            return shown();
        });
    };
    ASSERT_TRUE(hoverOn(0, [&] { return bars->hoverCard() != nullptr; }));
    // Segments are sorted by hours, so the second assignment in the answer comes first here. It is
    // copied because a later layout may replace the rows.
    const Segment first = bars->rows()[0].segments[0];  // the common-core group, 22.5 h
    QFrame* card = bars->hoverCard();
    // The course title in the answer is blank, hence the general word; the class line shows the
    // group's label and not the class "B".
    EXPECT_EQ(card->findChild<QLabel*>("hoverCourseTitle")->text(), "Cours");
    EXPECT_EQ(card->findChild<QLabel*>("hoverClassLabel")->text(), "Classe : TC 1ère");
    EXPECT_EQ(card->findChild<QLabel*>("hoverHours")->text(), "Heures : 22.5 h");
    EXPECT_EQ(card->findChild<QLabel*>("hoverOverride"), nullptr);
    EXPECT_EQ(card->width(), 260);
    const QPoint top = bars->mapTo(window.get(), first.rect.topLeft().toPoint());
    // QRect::bottom() is the last row of pixels inside the card, so 1 is added to get its lower
    // edge. That edge must sit 8 pixels above the segment, measured in the window's coordinates.
    EXPECT_EQ(card->geometry().bottom() + 1, top.y() - 8);

    // Another segment: a new card with the custom value line.
    ASSERT_TRUE(
        hoverOn(1, [&] { return bars->hoverCard() && bars->hoverCard()->findChild<QLabel*>("hoverOverride"); }));
    // The wait above looks for the custom-value line and not just for a card, because the first
    // segment's card could still be showing.
    EXPECT_EQ(bars->hoverCard()->findChild<QLabel*>("hoverCourseTitle")->text(), "Maths");
    EXPECT_EQ(bars->hoverCard()->findChild<QLabel*>("hoverClassLabel")->text(), "Classe : 6e A");
    EXPECT_EQ(bars->hoverCard()->findChild<QLabel*>("hoverOverride")->text(), "Valeur personnalisée");
    // The earlier card must be gone from the window, not merely hidden behind the new one.
    EXPECT_EQ(window->findChildren<QFrame*>("weeklyHoursHoverCard").size(), 1);

    // Off the segments: no card.
    QTest::mouseMove(bars, QPoint(5, 5));
    // The point (5, 5) lies in the name column, left of where the bars start.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bars->hoverCard() == nullptr; }));
    QApplication::processEvents();
    // A null hoverCard() only says that the bars no longer point to a card, so the window itself
    // is searched for a leftover frame.
    EXPECT_TRUE(window->findChildren<QFrame*>("weeklyHoursHoverCard").isEmpty());
}

TEST_F(TeachersWeeklyHoursChartTest, Click_OpensTheTeachersWeeklyHoursView) {
    const auto window = show();
    ASSERT_TRUE(waitForBars());
    // The click lands on the name column, which shows that the whole row area opens the view and
    // not just the coloured segments.
    QTest::mouseClick(chart->bars(), Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseClick(child<QPushButton>("weeklyHoursOpenAll"), Qt::LeftButton);
    // This is the count-and-value constructor: two equal entries, one for the click on the bars
    // and one for the button.
    const QList<std::pair<int, HomeNavAction>> expected(2, {7, HomeNavAction::openTeacherWeeklyHours});
    EXPECT_EQ(navigations, expected);
}

TEST_F(TeachersWeeklyHoursChartTest, Wording_ForUsersWhoSeeOnlyTheirOwnLoad) {
    // Role and answer are changed before show(), so the chart's first load already uses them.
    setRoles({"enseignant"});
    server.onJson(QStringLiteral("GET"), kPath, envelope(R"({"teachers":[]})"));
    const auto window = show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("weeklyHoursEmpty") != nullptr && requests() > 0; }));
    EXPECT_FALSE(chart->canViewAll());
    EXPECT_EQ(text("weeklyHoursTitle"), "Votre charge horaire");
    EXPECT_EQ(child<QPushButton>("weeklyHoursOpenAll")->text(), "Détail");
    EXPECT_EQ(text("weeklyHoursSubtitle"), "Répartition de vos heures par cours.");
    EXPECT_EQ(text("weeklyHoursEmpty"), "Aucun cours assigné pour le moment");
}

TEST_F(TeachersWeeklyHoursChartTest, BeforeTheFirstAnswer_ShowsLoadingNotTheEmptyText) {
    // given a school year that takes a while to resolve and a section without teachers
    ApiContextIds::setCurrentSchoolYearLoader([]() -> QCoro::Task<std::optional<RecordIdentity>> {
        // The pause holds back the school year and so leaves time to see the chart before any
        // answer. The loader then yields no year, and the chart must still send its request.
        const auto pause = std::chrono::milliseconds(300);
        co_await QCoro::sleepFor(pause);
        co_return std::nullopt;
    });
    server.onJson(QStringLiteral("GET"), kPath, envelope(R"({"teachers":[]})"));

    // when the chart starts, its first look is the loading state
    const auto window = show();
    // Waiting for either widget lets a premature empty text end the wait, so the next two checks
    // catch it instead of missing it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("weeklyHoursLoading") || child("weeklyHoursEmpty"); }));
    EXPECT_NE(child("weeklyHoursLoading"), nullptr);
    EXPECT_EQ(child("weeklyHoursEmpty"), nullptr);

    // then the empty text comes with the answer
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("weeklyHoursEmpty") != nullptr; }));
    // The slow school year must not lead to a second request.
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(text("weeklyHoursEmpty"), "Aucun enseignant avec des cours assignés");
}

TEST_F(TeachersWeeklyHoursChartTest, Failure_ShowsErrorThenRetryDrawsBars_FailedReloadKeepsBars) {
    // The error shown is the message from the failed answer, so a 500 with a readable body still
    // tells the user what happened.
    server.onJson(QStringLiteral("GET"), kPath, R"({"success":false,"message":"Calcul indisponible"})", 500);
    const auto window = show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("weeklyHoursError") != nullptr; }));
    EXPECT_EQ(text("weeklyHoursErrorText"), "Calcul indisponible");

    server.onJson(QStringLiteral("GET"), kPath, kAnswer);
    QTest::mouseClick(child<QPushButton>("weeklyHoursRetry"), Qt::LeftButton);
    ASSERT_TRUE(waitForBars());

    // A failing reload (a section change) leaves the bars of the last answer.
    server.onJson(QStringLiteral("GET"), kPath, R"({"success":false,"message":"Calcul indisponible"})", 500);
    // The count is taken before the section changes, so the wait below can tell the new request
    // from the earlier ones.
    const int before = requests();
    selectDegreeSchool(QStringLiteral("44444444-4444-4444-8444-444444444444"), 8);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The chart shows nothing of this failure, so the test reads the error from the cubit's
        // state. Waiting for the request alone could check the bars before the failing answer had
        // been handled.
        auto* cubit = Scope::of<TeachersWeeklyHoursCubit>(chart);
        return requests() > before && cubit && cubit->state().errorMessage.has_value();
    }));
    EXPECT_EQ(server.requests(QStringLiteral("GET"), kPath).last().query.value("degree_school_id"),
              "44444444-4444-4444-8444-444444444444");
    // The error panel is for a chart that has nothing to show; once bars exist, a failed reload
    // leaves them in place.
    EXPECT_EQ(chart->bars()->rows().size(), 3);
    EXPECT_EQ(child("weeklyHoursError"), nullptr);
}

TEST_F(TeachersWeeklyHoursChartTest, InvalidSection_ShowsTheHoldersMessage) {
    selectDegreeSchool(QString(), 9);
    const auto window = show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child("weeklyHoursError") != nullptr; }));
    EXPECT_EQ(text("weeklyHoursErrorText"), "Section scolaire invalide");
    // An empty section id is refused before anything is sent, so the message cannot come from the
    // server.
    EXPECT_EQ(requests(), 0);
}

TEST_F(TeachersWeeklyHoursChartTest, Layout_SoundAtThreeWidths) {
    for (int width : {390, 800, 1280}) {
        const auto window = show(width);
        ASSERT_TRUE(waitForBars()) << width;
        // The window is shown again once the bars exist, so the layout check measures the loaded
        // content and not the loading state.
        HomeSample::showAt(window.get(), width);
        EXPECT_EQ(HomeSample::layoutProblems(window.get()), QStringList()) << width;
        const Row& last = chart->bars()->rows()[0];
        EXPECT_LE(last.hoursRect.right(), chart->bars()->width()) << width;
    }
}

TEST_F(TeachersWeeklyHoursChartTest, Dashboard_ShowsTheChartForStaffOnly_RefreshReloadsIt) {
    // The chart reaches the dashboard through the home hooks, so they must be registered before
    // the page is built.
    TeacherLoadsFeature::registerHomeHooks();
    // The full staff dashboard: the chart under the counts.
    {
        DashboardPage page(false, std::nullopt);
        // The home page's shared holder, found by the chart and by the pull to refresh.
        Scope::provide<TeachersWeeklyHoursCubit>(&page, new TeachersWeeklyHoursCubit(&page));
        HomeSample::showAt(&page, 1280);
        // The role flags arrive asynchronously, and the chart is looked up only after they are
        // known.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page.roleFlags().has_value(); }));
        auto* shown = page.findChild<TeachersWeeklyHoursChart*>("dashboardWeeklyHoursChart");
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return shown->bars() != nullptr; }));
        EXPECT_EQ(Scope::of<TeachersWeeklyHoursCubit>(shown)->state().teachers.size(), 3);
        const int before = requests();
        TestSupport::await(page.onRefresh());
        // Exactly one more request shows that the refresh and the chart work on the same cubit;
        // two separate holders could each load.
        EXPECT_EQ(requests(), before + 1);
    }
    // Finance-only, HR-only and the super admin: no chart.
    const std::tuple<bool, HomeRoleFlags> others[] = {
        {false, HomeRoleFlags{false, true}}, {false, HomeRoleFlags{true, false}}, {true, HomeRoleFlags{}}};
    for (const auto& [superAdmin, flags] : others) {
        const HomeRoleFlags given = flags;
        // The role loader is replaced before the page is constructed, so the page picks up this
        // turn's flags. The lambda holds its own copy and stays in the registry until the next
        // turn or TearDown replaces it.
        HomeContentHooks::instance().loadRoleFlags = [given]() -> QCoro::Task<HomeRoleFlags> { co_return given; };
        DashboardPage page(superAdmin, std::nullopt);
        HomeSample::showAt(&page, 1280);
        if (!superAdmin) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return page.roleFlags().has_value(); }));
        }
        // Widgets released with deleteLater() remain children until this event is delivered.
        // Sending it now keeps findChild from reporting a chart that has already been dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(page.findChild<TeachersWeeklyHoursChart*>(), nullptr) << superAdmin;
    }
}

TEST_F(TeachersWeeklyHoursChartTest, HomePage_ProvidesOneSharedHolder) {
    // The features register first, because the home page takes up its shared holder while it is
    // being built.
    TeacherLoadsFeature::registerAll();
    HomePage home;
    auto* cubit = Scope::of<TeachersWeeklyHoursCubit>(&home);
    ASSERT_NE(cubit, nullptr);
    auto* below = new QWidget(&home);
    // The same pointer must come back from a widget below the page, so the widgets there share one
    // state and one load.
    EXPECT_EQ(Scope::of<TeachersWeeklyHoursCubit>(below), cubit);
}
