// The timetable grid: filters, axes grown from the slots' own days and hours, placement, the two
// messages, cell labels (course titles, or shortened class labels for a course's grid), column
// widths, taps on stacked entries, and the small views around it; with the slot matching rules.
#include "features/timetable/presentation/widgets/schedule_table.h"
#include "features/timetable/domain/schedule_entity_match.h"
#include "features/timetable/presentation/widgets/schedule_action_menu_item.h"
#include "features/timetable/presentation/widgets/schedule_course_cell_label.h"
#include "features/timetable/presentation/widgets/schedule_table_title.h"

#include "support/test_support.h"

#include "core/widgets/pinned_columns.h"

#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {

// The parse result is dereferenced unchecked, so a literal given to these helpers must be valid
// JSON with an object at its top level.
JsonObject object(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }
ScheduleModel slot(const char* json) { return ScheduleModel::fromJson(object(json)); }
StudyDayModel day(const char* json) { return StudyDayModel::fromJson(object(json)); }
StudyHourModel hour(const char* json) { return StudyHourModel::fromJson(object(json)); }

// Mardi stands first although its order is 2, so finding Lundi first later proves a sort. Only
// Lundi has an abbreviation, which lets the header test see both forms.
QList<StudyDayModel> weekDays() {
    return {day(R"({"id":2,"title":"Mardi","order":2})"),
            day(R"({"id":1,"title":"Lundi","abbreviation":"Lun","order":1})")};
}
// The later hour stands first for the same reason: id 10 is at index 1 in this list, but at index
// 0 once the layout has sorted it.
QList<StudyHourModel> morning() {
    return {hour(R"({"id":20,"title":"2e heure","start_time":"08:50:00","end_time":"09:40:00"})"),
            hour(R"({"id":10,"title":"1re heure","abbreviation":"H1","start_time":"07:30:00","end_time":"08:20:00"})")};
}

TEST(ScheduleTableAbbreviation, Words_GiveOrdinalsFourLettersOrInitials) {
    // An ordinal wins over initials ("Deuxième année" gives 2ème, not DA). Initials stop at three
    // and count small words, so "Sciences commerciales et gestion" ends at the E of "et". A single
    // word keeps up to four letters.
    const std::pair<const char*, const char*> cases[] = {
        {"Première", "1ère"},       {"Sciences commerciales et gestion", "SCE"},
        {"Latin", "LATI"},          {"Bio", "BIO"},
        {"Deuxième année", "2ème"}, {"", ""}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ScheduleTable::getAbbreviation(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ScheduleTableLayout, DayColumnWidth_SharesWideScreens_ElseMinimumAndScroll) {
    // 180 is (1000 - 100) / 5, with 100 the hour column's width checked in the grid test. The same
    // share of 500 would be 80, below the floor of 112. No days also gives the floor, so the count
    // may be zero.
    EXPECT_EQ(ScheduleTable::dayColumnWidth(500, 5), 112);
    EXPECT_EQ(ScheduleTable::dayColumnWidth(1000, 5), 180);
    EXPECT_EQ(ScheduleTable::dayColumnWidth(-1, 0), 112);
}

TEST(ScheduleTableLayout, SlotsPlacedOnSortedAxes_NestedDayAdded_SameCellStackedInOrder) {
    ScheduleTableInput in;
    in.studyDays = weekDays();
    in.studyHours = morning();
    in.classRoomId = 5;
    // Slots 1 and 2 share a day and hour. Slot 3 brings day 6 only through its nested study_day.
    // Slot 4 would make a third entry in the shared cell if the filter on class 5 let class 9
    // through.
    in.schedules = {
        slot(R"({"id":1,"class_room_id":5,"study_day_id":1,"study_hour_id":10,"course":{"id":7,"title":"Maths"}})"),
        slot(R"({"id":2,"class_room_id":5,"study_day_id":1,"study_hour_id":10,"course_id":8})"),
        slot(R"({"id":3,"class_room_id":5,"study_day_id":6,"study_hour_id":20,"course":{"id":7,"title":"Maths"},
                "study_day":{"id":6,"title":"Samedi","order":6}})"),
        slot(R"({"id":4,"class_room_id":9,"study_day_id":1,"study_hour_id":10,"course":{"id":7,"title":"Maths"}})")};
    const ScheduleTable::Layout l = ScheduleTable::layout(in);
    ASSERT_TRUE(l.message.isEmpty());
    QStringList days;
    for (const auto& d : l.days) days << d.title;
    EXPECT_EQ(days, (QStringList{"Lundi", "Mardi", "Samedi"}));
    EXPECT_EQ(l.hours.first().id, 10);
    // This must be fatal, because the next lines index both entries.
    ASSERT_EQ(l.cell(0, 0).size(), 2);
    EXPECT_EQ(l.cell(0, 0)[0].id, 1);
    EXPECT_EQ(l.cell(0, 0)[1].id, 2);
    EXPECT_EQ(ScheduleTable::cellLabel(l.cell(0, 0)[1], in), QStringLiteral("—"));  // course 8 is not known
    // The row comes first, then the column: hour index 1 is 08:50 and day index 2 is the added
    // Samedi.
    EXPECT_EQ(l.cell(1, 2).size(), 1);
}

TEST(ScheduleTableLayout, Messages_NoAxes_OrSlotsThatFitNoCell) {
    ScheduleTableInput in;
    EXPECT_EQ(ScheduleTable::layout(in).message, QStringLiteral("Aucun jour ou heure d'étude disponible"));
    in.studyDays = weekDays();
    in.studyHours = morning();
    EXPECT_TRUE(ScheduleTable::layout(in).message.isEmpty());  // a grid of empty cells
    // Ids 44 and 55 are on neither axis, and the slot nests no day or hour from which an axis
    // could grow, so it cannot be placed.
    in.schedules = {slot(R"({"id":1,"class_room_id":5,"study_day_id":44,"study_hour_id":55})")};
    EXPECT_EQ(ScheduleTable::layout(in).message,
              QStringLiteral("Horaires trouvés mais aucun créneau (jour/heure) ne correspond aux jours et heures de "
                             "cette section."));
}

TEST(ScheduleTableLayout, CourseGridWithoutClassFilter_NamesClassesByAbbreviations) {
    ScheduleTableInput in;
    in.courseId = 7;
    // Gives class "A" a long name, so the two labels below show when this callback's text is used
    // and when it is not.
    in.formatClassRoom = [](const ClassRoomModel& c) {
        return c.title == QLatin1String("A") ? QStringLiteral("Septième Latin-Philo A") : c.title;
    };
    // With a level and an option, the label is built from them: "Première" shortens to 1ère, the
    // option's own abbreviation SC is taken, and the plain class title follows. The callback's
    // long name does not appear.
    const ScheduleModel withLevels = slot(R"({"course_id":7,"class_room":{"id":3,"title":"A",
        "level":{"id":1,"title":"Première"},"option":{"id":2,"title":"Sciences commerciales","abbreviation":"SC"}}})");
    EXPECT_EQ(ScheduleTable::cellLabel(withLevels, in), QStringLiteral("1ère SC A"));
    // Without level or option the callback's name is shortened word by word; "Latin-Philo" counts
    // as one word and gives LATI.
    const ScheduleModel bare = slot(R"({"course_id":7,"class_room":{"id":4,"title":"A"}})");
    EXPECT_EQ(ScheduleTable::cellLabel(bare, in), QStringLiteral("SEPT LATI A"));
}

TEST(ScheduleEntityMatch, DaysAndHours_SecondPassFoldsCaseAndComparesTitlesAndTimes) {
    const QList<StudyDayModel> days{
        day(R"({"uuid":"aaaaaaaa-0000-4000-8000-000000000001","title":"Lundi","order":1})")};
    const ScheduleModel upper = slot(R"({"study_day_id":"AAAAAAAA-0000-4000-8000-000000000001"})");
    // The direct match is strict about case; dayIndexIn finds the same slot because it tries again
    // with looser rules.
    EXPECT_FALSE(ScheduleEntityMatch::matchesStudyDay(upper, days[0].id, days));
    EXPECT_EQ(ScheduleEntityMatch::dayIndexIn(upper, days), 0);
    // Id 99 is not in the list, so only the title can match, once blanks are trimmed and case is
    // folded.
    const ScheduleModel byTitle = slot(R"({"study_day_id":99,"study_day":{"id":99,"title":"  lundi "}})");
    EXPECT_EQ(ScheduleEntityMatch::dayIndexIn(byTitle, days), 0);

    const QList<StudyHourModel> hours = morning();
    // Neither the id nor the title fits. The times do once reduced to hours and minutes: the date
    // is dropped from the start, and the end has no seconds to begin with.
    const ScheduleModel byTimes = slot(R"({"study_hour_id":77,"study_hour":{"id":77,"title":"Autre",
        "start_time":"2024-09-02 07:30:00","end_time":"08:20"}})");
    EXPECT_EQ(ScheduleEntityMatch::hourIndexIn(byTimes, hours), 1);
    EXPECT_FALSE(ScheduleEntityMatch::matchesStudyHour(byTimes, 0, hours));
}

TEST(ScheduleEntityMatch, LocalIdsAndAvailability) {
    // Two absent values match a local id of 0, but a lone 0 in the third place does not. When a
    // text is given, its number is what meets the third argument.
    EXPECT_TRUE(ScheduleEntityMatch::matchesLocalId(0, std::nullopt, std::nullopt));
    EXPECT_FALSE(ScheduleEntityMatch::matchesLocalId(0, std::nullopt, 0));
    EXPECT_TRUE(ScheduleEntityMatch::matchesLocalId(0, QStringLiteral("abc"), 0));  // numeric form of "abc" is 0
    EXPECT_TRUE(ScheduleEntityMatch::matchesLocalId(0, QStringLiteral("12"), 12));
    const ScheduleModel s = slot(R"({"class_room_id":5})");
    // An empty list of classes means no restriction, not that nothing is available.
    EXPECT_TRUE(ScheduleEntityMatch::scheduleInAvailableClassRooms(s, {}));
    EXPECT_TRUE(ScheduleEntityMatch::scheduleInAvailableClassRooms(s, {5}));
    EXPECT_FALSE(ScheduleEntityMatch::scheduleInAvailableClassRooms(s, {6}));
    // The class nested in the slot is enough, even when the list to search is empty.
    const ScheduleModel nested = slot(R"({"class_room":{"id":40,"title":"Z"}})");
    EXPECT_EQ(ScheduleEntityMatch::classRoomForSchedule(nested, {})->title, QStringLiteral("Z"));
    EXPECT_EQ(ScheduleEntityMatch::apiRouteIdForStudyDay(0, weekDays()), std::nullopt);
}

TEST(ScheduleTableWidget, Grid_HeadersHourRangeAndTapOnSecondStackedEntry) {
    ScheduleTable table;
    std::optional<qint64> tapped;
    ScheduleTableInput in;
    in.studyDays = weekDays();
    in.studyHours = morning();
    in.classRoomId = 5;
    in.onScheduleTap = [&](const ScheduleModel& s) { tapped = s.id; };
    // Entry 1 gets only blanks, which must add no parentheses to its label; entry 2 gets a name.
    in.secondaryLabel = [](const ScheduleModel& s) {
        return s.id == 2 ? QStringLiteral("M. Kasa") : QStringLiteral("  ");
    };
    in.schedules = {
        slot(R"({"id":1,"class_room_id":5,"study_day_id":1,"study_hour_id":10,"course":{"id":7,"title":"Maths"}})"),
        slot(R"({"id":2,"class_room_id":5,"study_day_id":1,"study_hour_id":10,"course":{"id":8,"title":"Physique"}})")};
    table.setInput(in);
    table.resize(700, 500);
    table.show();
    // Cell positions and sizes are read below, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // Checks the model's consistency while the test reads it and aborts on a breach. Declared
    // after the table, it is destroyed before the model it watches.
    QAbstractItemModelTester tester(table.view()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* model = table.view()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("HEURE"));
    // Column 0 belongs to the hours, so day n sits at column n + 1. Headers are upper case, from
    // the abbreviation if there is one and otherwise from the title.
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("LUN"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("MARDI"));
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("H1\n07:30 - 08:20"));
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("Maths\nPhysique (M. Kasa)"));
    EXPECT_EQ(table.view()->columnWidth(0), 100);
    EXPECT_GE(table.view()->rowHeight(0), 72);

    const QRect cell = table.view()->visualRect(model->index(0, 1));
    // Both entries share one cell, so the height of the tap decides which is meant: 4 pixels above
    // the bottom edge falls on the second.
    QTest::mouseClick(table.view()->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), cell.bottom() - 4));
    EXPECT_EQ(tapped, 2);
}

// On a phone the week scrolls sideways under its hours: the hour column stays at the left.
TEST(ScheduleTableWidget, AtAPhonesWidth_TheHoursStayBesideTheDaysScrolledTo) {
    ScheduleTable table;
    ScheduleTableInput in;
    // Five days at the minimum of 112 plus 100 for the hours need 660 pixels, well over the 390
    // given, so the grid has to scroll.
    for (int d = 1; d <= 5; ++d)
        in.studyDays << day(QStringLiteral(R"({"id":%1,"title":"Jour %1","order":%1})").arg(d).toUtf8().constData());
    in.studyHours = morning();
    in.classRoomId = 5;
    table.setInput(in);
    table.resize(390, 400);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QTableView* grid = table.view();
    // The scroll range is only known once the view has been laid out, hence the wait before moving
    // to its end.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return grid->horizontalScrollBar()->maximum() > 0; }));
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    const PinnedColumns* pinned = PinnedColumns::of(grid);
    ASSERT_TRUE(pinned);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pinned->pinned()->isVisible(); }));
    EXPECT_EQ(pinned->pinned()->geometry().left(), grid->frameWidth());
    // The point lies 20 pixels from the left and 10 below the top of the first row. It must still
    // hit the hour cell although the days have moved.
    EXPECT_EQ(pinned->pinned()->indexAt(QPoint(20, pinned->pinned()->rowViewportPosition(0) + 10)).data().toString(),
              QStringLiteral("H1\n07:30 - 08:20"));
}

TEST(ScheduleSmallViews, CellLabelMenuItemAndTitle) {
    EXPECT_EQ(ScheduleCourseCellLabel::paren(QStringLiteral("   ")), std::nullopt);
    // A blank second line creates no label at all, so callers must expect a null pointer here.
    ScheduleCourseCellLabel blank(QStringLiteral("Maths"), QStringLiteral("  "));
    EXPECT_EQ(blank.subtitleLabel(), nullptr);
    ScheduleCourseCellLabel withTeacher(QStringLiteral("Maths"), QStringLiteral("M. Kasa"));
    ASSERT_NE(withTeacher.subtitleLabel(), nullptr);

    // A count of 0 still shows a badge; it is only paler, as the alpha check below requires.
    ScheduleActionMenuItem none(QStringLiteral("warning"), QStringLiteral("Cours sans enseignant"), 0);
    ASSERT_NE(none.badge(), nullptr);
    EXPECT_EQ(none.badge()->text(), QStringLiteral("0"));
    EXPECT_LT(ScheduleActionMenuItem::badgeColour(0, false).alphaF(), 0.6);
    // For the same count, the flag alone picks red or blue.
    EXPECT_EQ(ScheduleActionMenuItem::badgeColour(3, true), QColor(0xc6, 0x28, 0x28));
    EXPECT_EQ(ScheduleActionMenuItem::badgeColour(3, false), QColor(0x15, 0x65, 0xc0));

    EXPECT_EQ(ScheduleTableTitle::titleText({.teacherName = QStringLiteral("Awa")}), QStringLiteral("Horaires : Awa"));
    EXPECT_EQ(ScheduleTableTitle::titleText({.isClassView = true}), QStringLiteral("Horaires"));
}

}  // namespace
