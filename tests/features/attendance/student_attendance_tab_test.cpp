// A student's attendance tab against the fake back end: the week's columns in their order, the
// record details, the server's counts, records without a date left out, and the school year of the
// first answer asked for in every later week.
#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "features/attendance/presentation/utils/attendance_clock.h"
#include "features/attendance/presentation/widgets/attendance_tab_parts.h"
#include "features/attendance/presentation/widgets/student_attendance_tab.h"
#include "features/attendance/presentation/widgets/student_attendance_week_grid.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Opens the tab on a fixed day with one recorded answer for any student, so that the weeks and
// requests do not depend on the real date.
class StudentAttendanceTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        // 10 January 2024 is a Wednesday, so the current week starts on Monday the 8th and the one
        // before on the 1st.
        AttendanceClock::setForTests([] { return QDate(2024, 1, 10); });
        // Set before any tab exists, because opening the tab is what sends the first request.
        server.routeFixture("GET", "/students/*/attendance-context", "attendance/student_week_context.json");
    }
    // The clock override is shared by the whole process and would otherwise carry over into the
    // next test.
    void TearDown() override { AttendanceClock::setForTests({}); }
    // Gives back a tab whose first load has ended, with success or failure. The check is an EXPECT
    // because ASSERT macros cannot be used in a function that returns a value.
    std::unique_ptr<StudentAttendanceTab> openTab() {
        auto tab = std::make_unique<StudentAttendanceTab>(QStringLiteral("e1"), QStringLiteral("Zola Ana"));
        tab->resize(1100, 700);
        // Shown, not just built: the visibility checks, the cell rectangles and the clicks all
        // need a laid out window.
        tab->show();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && !tab->isRefreshing(); }));
        return tab;
    }
    FakeApiServer server;
};

TEST_F(StudentAttendanceTabTest, Week_ColumnsInOrder_CountsFromTheServer) {
    auto tab = openTab();

    // Day 0 is the Monday.
    const auto monday = tab->grid()->days()[0].columns;
    ASSERT_EQ(monday.size(), 3);
    EXPECT_EQ(monday[0].label, QStringLiteral("Générale 08:00"));  // its time from the record
    EXPECT_EQ(monday[1].label, QStringLiteral("Générale 10:30"));
    // The general calls come first, then the courses: Maths at 09:00 stands after the general call
    // of 10:30.
    EXPECT_EQ(monday[2].label, QStringLiteral("Maths 09:00"));
    EXPECT_TRUE(monday[0].general);
    EXPECT_FALSE(monday[2].general);
    // A cell is found by its column's key and by kRowKey, the one row key used for this student.
    EXPECT_EQ(tab->grid()->cellText(monday[0].key, StudentAttendanceWeekGrid::kRowKey), "M");
    EXPECT_EQ(tab->grid()->cellText(monday[2].key, StudentAttendanceWeekGrid::kRowKey), "A");
    // Records without a date are in no day; the chips are the server's.
    int shown = 0;
    // The sum over all days equals Monday's three columns, so the undated records were not put
    // under some other day.
    for (const auto& day : tab->grid()->days()) shown += int(day.columns.size());
    EXPECT_EQ(shown, 3);
    // Twelve sessions against three columns shown: the chip cannot have been counted from the
    // grid.
    EXPECT_EQ(tab->summaryChips()->chipText(0), QStringLiteral("Séances : 12"));
    EXPECT_EQ(tab->summaryChips()->chipText(3), QStringLiteral("Malade : 1"));
    EXPECT_EQ(tab->findChild<QLabel*>("attendanceSubtitle")->text(),
              QStringLiteral("2023-2024 · 1ère Scientifique A"));
}

TEST_F(StudentAttendanceTabTest, TapOnACell_ShowsTheRecordDetails) {
    auto tab = openTab();
    const auto monday = tab->grid()->days()[0].columns;
    // The cells are painted by the grid and are not widgets of their own, so the click has to aim
    // at a rectangle the grid gives.
    const QRect rect = tab->grid()->cellRect(monday[2].key, StudentAttendanceWeekGrid::kRowKey);
    // An empty rectangle would send the click to a wrong place and the test would then fail later,
    // on the dialog, for no clear reason.
    ASSERT_FALSE(rect.isEmpty());

    QTest::mouseClick(tab->grid(), Qt::LeftButton, {}, rect.center());

    QDialog* dialog = nullptr;
    // The dialog is looked for among all the widgets of the application by its object name, and
    // polled for, so the test depends neither on its parent nor on it opening at once.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "attendanceRecordDialog")
                dialog = d;
        return dialog != nullptr;
    }));
    // The whole text is compared, so the order of the lines counts as well as their content.
    EXPECT_EQ(dialog->findChild<QLabel*>("attendanceRecordText")->text(),
              QStringLiteral("Statut : Absent · Autre\nCours : Maths\nDate de l'appel : 08/01\nHeure : 09:00\n"
                             "Prise par : Awa Diallo\nMotif : bus en panne"));
    // Closed through its own button, so that no open dialog is left for the tests that follow.
    QTest::mouseClick(dialog->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    // A present record never shows its stored reason.
    const auto* present = tab->grid()->itemOf(monday[1].key);
    ASSERT_TRUE(present);
    // The text is built without opening a dialog. For a general call a fixed line takes the place
    // of the course.
    EXPECT_EQ(StudentAttendanceTab::detailText(*present),
              QStringLiteral("Statut : Présent\nPrésence générale de classe\nDate de l'appel : 08/01\nHeure : 10:30"));
}

TEST_F(StudentAttendanceTabTest, LaterWeeks_AskForTheFirstAnswersSchoolYear) {
    auto tab = openTab();
    // Nothing is known of the school year before the first answer, so the first request must not
    // name one.
    EXPECT_FALSE(server.last()->query.contains("school_year_id"));

    QTest::mouseClick(tab->findChild<QPushButton*>("previousWeekButton"), Qt::LeftButton);
    // Waiting for exactly two requests also shows that a change of week sends a single one.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 2 && !tab->isRefreshing(); }));

    const auto query = server.last()->query;
    // This id can only come from the first answer, since the test never gives it to the tab.
    EXPECT_EQ(query.value("school_year_id"), "99999999-9999-4999-8999-999999999999");
    // Monday to Saturday of the week before the fixed day.
    EXPECT_EQ(query.value("from_date"), "2024-01-01");
    EXPECT_EQ(query.value("to_date"), "2024-01-06");
    EXPECT_EQ(server.last()->relativePath, "/students/e1/attendance-context");
    // The way back to the current week is on screen once another week is shown.
    EXPECT_TRUE(tab->findChild<QPushButton*>("currentWeekButton")->isVisible());
}

TEST_F(StudentAttendanceTabTest, FirstLoadFails_ErrorViewThenRetry) {
    // Registered after the fixture's route for the same path, and takes its place.
    server.onJson("GET", "/students/*/attendance-context", R"({"success":false,"message":"Élève introuvable"})", 404);
    auto tab = openTab();
    EXPECT_TRUE(tab->findChild<QLabel*>("attendanceErrorView")->isVisible());
    EXPECT_FALSE(tab->findChild<QLabel*>("attendanceErrorView")->text().isEmpty());

    // The good answer must be back before the click, as the retry sends its request straight away.
    server.routeFixture("GET", "/students/*/attendance-context", "attendance/student_week_context.json");
    QTest::mouseClick(tab->findChild<QPushButton*>("retryButton"), Qt::LeftButton);
    // The grid coming into view is the sign that the retry replaced the error.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->grid()->isVisible(); }));
}

}  // namespace

// The summary's four chips at a phone's width: they go on two lines, "Malade" whole.
TEST(AttendanceSummaryChipsLayout, OnAPhone_EveryChipWhole) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* chips = new AttendanceSummaryChips(&window);
    column->addWidget(chips);
    // The stretch takes the spare height, so the chips keep the height they ask for.
    column->addStretch(1);
    // The total first, then its parts: 96, 18 and 6 make 120. The last is the sick count, shown by
    // chip 3.
    chips->setCounts(120, 96, 18, 6);
    window.show();
    EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, 390), QStringList());
    auto* sick = chips->findChild<QLabel*>(QStringLiteral("summaryChip_3"));
    ASSERT_TRUE(sick);
    EXPECT_EQ(sick->text(), QStringLiteral("Malade : 6"));
    // At least as wide as its text asks for, so nothing is cut; the check below keeps its right
    // edge inside the 390 pixels.
    EXPECT_GE(sick->width(), sick->sizeHint().width());
    EXPECT_LE(sick->mapTo(&window, QPoint(sick->width(), 0)).x(), 390);
}
