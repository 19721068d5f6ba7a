// The weighting tab's totals and calendar-ordered columns, and the schedule tab's grid with the
// holder named under each slot, its class choice and its states.
#include "features/course_workspace_tabs/workspace_tabs_test_support.h"

#include "features/course_workspace_tabs/presentation/widgets/course_schedule_tab.h"
#include "features/course_workspace_tabs/presentation/widgets/ponderation_tab.h"

#include "features/timetable/presentation/widgets/schedule_table.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>

using namespace WorkspaceTabs;

namespace {

// Builds a period with no title key at all, so the tab has to make up a heading: id 4 comes out as
// "Période 4".
PeriodModel untitledPeriod(qint64 id, const char* start) {
    JsonObject o;
    o["id"] = id;
    o["start_date"] = start;
    return PeriodModel::fromJson(o);
}

// Reads the display role, so a heading wrapped over two lines comes back with its line break
// inside, and column 0 is the course heading.
QStringList headers(QTableView* table) {
    QStringList out;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        out << table->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Goes by the column count and not the row count: a model without rows would give one empty string
// per column, not an empty list.
QStringList firstRow(QTableView* table) {
    QStringList out;
    for (int c = 0; c < table->model()->columnCount(); ++c) out << table->model()->index(0, c).data().toString();
    return out;
}

// Periods and exams share one date order: Examen A (20 August), P1 (1 September), P2 (3 November),
// Période 4 (February 2026), then Examen B, which has no date and goes last. P2's start carries a
// time of day and the others don't, so both forms have to sort together.
TEST(PonderationTab, Totals_OfAllRecords_ColumnsInCalendarOrder_MissingMaximumDashed) {
    PonderationTab tab;
    tab.setContext(context());
    tab.setDegreePeriodsAndExams(
        {period(1, "P1", "2025-09-01"), period(2, "P2", "2025-11-03 00:00:00"), untitledPeriod(4, "2026-02-01")},
        {exam(5, "Examen A", "2025-08-20"), exam(6, "Examen B", std::nullopt)});
    // 20 + 20 + 40 on periods (the last on a period the degree does not list), 60 on one exam.
    tab.setMaxPoints({maxPeriod(101, 1, 20), maxPeriod(102, 2, 20), maxPeriod(109, 9, 40)}, {maxExam(105, 5, 60)},
                     false, false);
    tab.show();
    // The total sums the records, not the columns: 20 + 20 + 40 = 80, although period 9 has no
    // column to show its 40.
    EXPECT_EQ(child<QLabel>(&tab, QStringLiteral("ponderationPeriodTotal"))->text(), QStringLiteral("80 pts"));
    EXPECT_EQ(child<QLabel>(&tab, QStringLiteral("ponderationExamTotal"))->text(), QStringLiteral("60 pts"));
    auto* table = child<QTableView>(&tab, QStringLiteral("ponderationTable"));
    ASSERT_TRUE(table);
    EXPECT_EQ(headers(table), (QStringList{"COURS", "Examen A", "P1", "P2", "Période 4", "Examen B"}));
    // A maximum reaches its column through the period or exam id, not the record's own: record 105
    // points at exam 5, so 60 lands under Examen A. Période 4 and Examen B have no record and show
    // a dash rather than 0.
    EXPECT_EQ(firstRow(table), (QStringList{"Mathématiques", "60", "20", "20", "-", "-"}));
    EXPECT_EQ(table->columnWidth(0), 130);
    EXPECT_EQ(table->columnWidth(1), 88);
}

// A long title ("Examen du trimestre 1" in a narrow column) reads on two lines at most, the rest cut
// with an ellipsis; the whole title stays in the heading's tooltip.
TEST(PonderationTab, LongHeading_TwoLinesAtMost_WholeTitleInTheTooltip) {
    PonderationTab tab;
    tab.setContext(context());
    tab.setDegreePeriodsAndExams({period(1, "P1", "2025-09-01")}, {exam(5, "Examen du trimestre 1 de la première année", "2025-12-10")});
    tab.setMaxPoints({maxPeriod(101, 1, 20)}, {maxExam(105, 5, 40)}, false, false);
    tab.show();
    auto* table = child<QTableView>(&tab, QStringLiteral("ponderationTable"));
    ASSERT_TRUE(table);
    // Column 0 is the course and P1 starts in September, so the December exam is column 2.
    const QString shown = headers(table).value(2);
    // One line break means exactly two lines; a title that merely got elided on a single line
    // would fail here.
    EXPECT_EQ(shown.count(u'\n'), 1) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(table->model()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("Examen du trimestre 1 de la première année"));
    EXPECT_EQ(headers(table).value(1), QStringLiteral("P1"));  // a short one stays whole, without tooltip
    EXPECT_TRUE(table->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
}

// Walks one tab through three states in turn; each step builds on what the previous calls left in
// it.
TEST(PonderationTab, NoMaximumRecord_NoSummaryAndDashes_NoColumnSaysSo_LoadingHidesAll) {
    PonderationTab tab;
    tab.setContext(context());
    tab.setDegreePeriodsAndExams({period(1, "P1", "2025-09-01")}, {});
    tab.show();
    // A child's isVisible() is false as long as its window is hidden, so the tab is shown first;
    // otherwise this check would pass whatever the tab did.
    EXPECT_FALSE(child<QWidget>(&tab, QStringLiteral("ponderationSummary"))->isVisible());
    EXPECT_EQ(firstRow(child<QTableView>(&tab, QStringLiteral("ponderationTable"))),
              (QStringList{"Mathématiques", "-"}));
    // With neither periods nor exams there is no column left beside the course, and the empty
    // message takes over.
    tab.setDegreePeriodsAndExams({}, {});
    EXPECT_TRUE(child<QWidget>(&tab, QStringLiteral("ponderationEmpty"))->isVisible());
    // The third argument is the loading flag. The lists are still empty here, so this also checks
    // that loading takes precedence over the empty message.
    tab.setMaxPoints({}, {}, true, false);
    EXPECT_TRUE(child<QWidget>(&tab, QStringLiteral("ponderationLoading"))->isVisible());
    EXPECT_FALSE(child<QWidget>(&tab, QStringLiteral("ponderationEmpty"))->isVisible());
}

// The text after the last space is cut to hour and minute: "2024-09-02 07:30:00" gives "07:30:00",
// then "07:30". Text that is no clock time, such as "8h", passes through unchanged, and empty
// stays empty.
TEST(CourseScheduleTab, FormatTime_KeepsHourAndMinuteOfTheLastWord) {
    const std::pair<const char*, const char*> cases[] = {
        {"2024-09-02 07:30:00", "07:30"}, {"08:15", "08:15"}, {"8h", "8h"}, {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CourseScheduleTab::formatTime(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

// GoogleTest builds a new fixture for each test, so holders, schedules and context set on the tab
// in one test don't reach the next.
class CourseScheduleTabTest : public ::testing::Test {
protected:
    // The tab is shown before the test body runs because the tests check isVisible() on its
    // children and click inside its grid.
    void SetUp() override {
        tab.setContext(context());
        tab.resize(900, 600);
        tab.show();
    }
    // Fills the grid with a single slot. The slot's day id 1 and hour id 10 must match the day and
    // hour lists passed beside it, and its class id 11 is the class that context() selects; change
    // one and the others have to follow.
    void showOneSlot() {
        tab.setSchedules({ScheduleModel::fromJson(object(R"({"id":1,"class_room_id":11,"course_id":7,
                              "study_day_id":1,"study_hour_id":10,
                              "class_room":{"id":11,"title":"A"},"study_day":{"id":1,"title":"Lundi","order":1},
                              "study_hour":{"id":10,"title":"Première heure","abbreviation":"H1",
                                            "start_time":"2024-09-02 07:30:00","end_time":"2024-09-02 08:20:00"}})"))},
                         {StudyDayModel::fromJson(object(R"({"id":1,"title":"Lundi","order":1})"))},
                         {StudyHourModel::fromJson(object(R"({"id":10,"title":"Première heure","abbreviation":"H1",
                              "start_time":"2024-09-02 07:30:00","end_time":"2024-09-02 08:20:00"})"))},
                         false, std::nullopt);
    }
    // Row 0, column 1 is the only slot's cell, since column 0 holds the hour labels. A missing
    // table gives an empty string, so the caller's comparison fails instead of crashing.
    QString cellText() {
        auto* table = child<ScheduleTable>(&tab, QStringLiteral("scheduleTable"));
        return table ? table->view()->model()->index(0, 1).data().toString() : QString();
    }
    CourseScheduleTab tab;
};

// Three holders compete for one slot. The first listed is active but teaches class B, the second
// has the right class but is inactive, and the third wins: an empty status counts as active, and
// its class id matches although it is in upper case with a trailing space.
TEST_F(CourseScheduleTabTest, Slot_ShowsCourseAndTheClassActiveHolder_HourWithTimes) {
    const CourseHolderModel otherClass = CourseHolderModel::fromJson(object(
        R"({"id":1,"status":"active","class_room_id":"a0000000-0000-4000-8000-00000000000b","teacher":{"name":"Prof B"}})"));
    const CourseHolderModel inactive = CourseHolderModel::fromJson(object(
        R"({"id":2,"status":"inactive","class_room_id":"a0000000-0000-4000-8000-00000000000a","teacher":{"name":"Ancien"}})"));
    const CourseHolderModel emptyStatus = CourseHolderModel::fromJson(object(
        R"({"id":3,"status":"","class_room_id":"A0000000-0000-4000-8000-00000000000A ","teacher":{"name":"Awa"}})"));
    // Holders are set before the schedule here and replaced after it below, so the cell has to
    // come out right in either order.
    tab.setHolders({otherClass, inactive, emptyStatus}, {});
    showOneSlot();
    auto* table = child<ScheduleTable>(&tab, QStringLiteral("scheduleTable"));
    ASSERT_TRUE(table && table->isVisible());
    EXPECT_EQ(cellText(), QStringLiteral("Mathématiques (Awa)"));
    // The hour label joins the abbreviation and both times, shortened as in the FormatTime test.
    EXPECT_EQ(table->view()->model()->index(0, 0).data().toString(), QStringLiteral("H1\n07:30 - 08:20"));

    // No holder of this class: the active holder of another class is named; an inactive one never.
    tab.setHolders({inactive, otherClass}, {});
    EXPECT_EQ(cellText(), QStringLiteral("Mathématiques (Prof B)"));
    tab.setHolders({inactive}, {});
    EXPECT_EQ(cellText(), QStringLiteral("Mathématiques"));

    // visualRect() answers in viewport coordinates, so the click goes to the viewport; sent to the
    // view itself, the same point could be off by the headers.
    const QRect cell = table->view()->visualRect(table->view()->model()->index(0, 1));
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, cell.center());
    // The message is made of the class title, the day title and the hour abbreviation.
    EXPECT_EQ(snackText(&tab), QStringLiteral("A - Lundi H1"));
}

TEST_F(CourseScheduleTabTest, ClassChoice_AskedOfTheWorkspace_LockedClassIsATitle) {
    QSignalSpy chosen(&tab, &CourseScheduleTab::classRoomChosen);
    auto* combo = child<QComboBox>(&tab, QStringLiteral("scheduleClassCombo"));
    ASSERT_TRUE(combo && combo->isVisible());
    EXPECT_EQ(combo->currentText(), QStringLiteral("A"));
    // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex(), so the
    // test sends the signal itself.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    // Exactly one request: a tab that reacted to the index change as well as to activated would
    // count two.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).value<ClassRoomModel>().title, QStringLiteral("B"));

    CourseWorkspaceContext locked = context();
    // Only the lock differs from the context given in SetUp, so the title that appears is due to
    // the flag; class A is still the selected one.
    locked.classRoomLocked = true;
    tab.setContext(locked);
    EXPECT_TRUE(child<QLabel>(&tab, QStringLiteral("scheduleClassTitle"))->isVisible());
    EXPECT_EQ(child<QLabel>(&tab, QStringLiteral("scheduleClassTitle"))->text(), QStringLiteral("A"));
}

TEST_F(CourseScheduleTabTest, States_ErrorWithRetry_NoClass_NoSchedule) {
    QSignalSpy retry(&tab, &CourseScheduleTab::reloadRequested);
    // The last argument is the error text; when it is set, the error and its retry button show
    // instead of the message for an empty schedule.
    tab.setSchedules({}, {}, {}, false, QStringLiteral("Erreur lors de la récupération de l'horaire du cours"));
    EXPECT_TRUE(child<QLabel>(&tab, QStringLiteral("scheduleError"))->isVisible());
    click(child<QPushButton>(&tab, QStringLiteral("scheduleRetry")));
    EXPECT_EQ(retry.count(), 1);
    // Passing no error clears the previous one, and the same empty lists now read as a course
    // without any schedule.
    tab.setSchedules({}, {}, {}, false, std::nullopt);
    EXPECT_TRUE(child<QLabel>(&tab, QStringLiteral("scheduleNone"))->isVisible());
    CourseWorkspaceContext none = context();
    // Classes remain to choose from but none is selected, so the tab asks for a choice. Once the
    // list is emptied too, it says there is no class.
    none.selectedClassRoom.reset();
    tab.setContext(none);
    EXPECT_TRUE(child<QLabel>(&tab, QStringLiteral("scheduleSelectClass"))->isVisible());
    none.classRooms.clear();
    tab.setContext(none);
    EXPECT_TRUE(child<QLabel>(&tab, QStringLiteral("scheduleNoClass"))->isVisible());
}

// The slot is added first so that the widths are checked with a filled grid and not with a
// message.
TEST_F(CourseScheduleTabTest, Layout_HoldsAt390_800_1280) {
    showOneSlot();
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&tab), QStringList());
}

// Both periods and the exam have long titles, which puts the wrapped headings under test at the
// narrowest width.
TEST(PonderationTabLayout, HoldsAt390_800_1280) {
    PonderationTab tab;
    tab.setContext(context());
    tab.setDegreePeriodsAndExams(
        {period(1, "Première période", "2025-09-01"), period(2, "Deuxième période", "2025-11-03")},
        {exam(5, "Examen du premier semestre", "2025-12-15")});
    tab.setMaxPoints({maxPeriod(101, 1, 20)}, {maxExam(105, 5, 40)}, false, false);
    tab.show();
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&tab), QStringList());
}

}  // namespace
