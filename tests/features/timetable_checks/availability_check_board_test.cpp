// The weekly check's drafts without a widget: labels, teacher order, matching of server ids in any
// case, slots the screen cannot show kept for the save, suggestions previewed, described and applied.
#include "features/timetable_checks/domain/availability_check_board.h"

#include "core/utils/json.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

StudyDayModel day(qint64 id, const QString& uuid, const QString& title, std::optional<QString> abbreviation,
                  qint64 order) {
    StudyDayModel d;
    d.id = id;
    d.uuid = uuid;
    d.title = title;
    d.abbreviation = std::move(abbreviation);
    d.order = order;
    return d;
}

StudyHourModel hour(qint64 id, const QString& uuid, const QString& title, std::optional<QString> abbreviation,
                    const QString& start) {
    StudyHourModel h;
    h.id = id;
    h.uuid = uuid;
    h.title = title;
    h.abbreviation = std::move(abbreviation);
    h.startTime = start;
    return h;
}

TeacherWeeklyHoursModel teacher(const QString& id, const QString& name, std::optional<qint64> priority) {
    TeacherWeeklyHoursModel t;
    t.id = id;
    t.name = name;
    t.schedulePriority = priority;
    return t;
}

TeacherAvailabilityModel record(const QString& user, bool configured, QList<TeacherAvailabilitySlotModel> slotList) {
    return TeacherAvailabilityModel{user, configured, std::move(slotList)};
}

RecoveryChangeView change(const QString& action, const QString& teacherId, std::optional<QString> dayId,
                          std::optional<QString> periodId) {
    RecoveryChangeView c;
    c.action = action;
    c.teacherId = teacherId;
    c.dayId = std::move(dayId);
    c.periodId = std::move(periodId);
    return c;
}

class AvailabilityCheckBoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Given out of order: the board sorts days by order and hours by start time.
        board.setCalendar(
            {day(2, "D2", "Mardi", std::nullopt, 2), day(1, "D1", "Lundi", QStringLiteral("lun"), 1)},
            {hour(3, "H3", "Récréation", std::nullopt, "09:10:00"),
             hour(1, "H1", "Première", QStringLiteral("1"), "07:30:00"), hour(2, "H2", "", std::nullopt, "08:20:00")});
        board.setTeachers({teacher("t-a", "Alice", 2), teacher("t-b", "Bob", 1), teacher("t-c", "chloé", std::nullopt),
                           teacher("t-d", "David", 0)},
                          {record("T-A", true, {{"d1", "h1"}, {"D1", "H2"}, {"D9", "H1"}, {"D2", "H99"}}),
                           record("t-d", true, {}), record("t-c", false, {{"D1", "H1"}})});
    }
    int row(const QString& id) const { return board.findTeacher(id); }
    AvailabilityCheckBoard board;
};

TEST_F(AvailabilityCheckBoardTest, Labels_FollowTheRulesOfTheGrid) {
    EXPECT_EQ(board.dayLabel(0), "LUN");
    EXPECT_EQ(board.dayLabel(1), "MARDI");
    EXPECT_EQ(board.hourLabel(0), "1H");    // digits only
    EXPECT_EQ(board.hourLabel(1), "2H");    // nothing to show: its position
    EXPECT_EQ(board.hourLabel(2), "RÉCR");  // cut to four characters
    EXPECT_EQ(board.slotLabel(QStringLiteral(" d2 "), QStringLiteral("h1")), "MARDI 1H");
    EXPECT_EQ(board.slotLabel(QStringLiteral("D7"), QStringLiteral("H1")), "");

    AvailabilityCheckBoard blank;
    blank.setCalendar({day(1, "X", "Lundi", QStringLiteral("  "), 1)}, {});
    EXPECT_EQ(blank.dayLabel(0), "Jour");  // a blank abbreviation wins over the title
}

TEST_F(AvailabilityCheckBoardTest, Teachers_PrioritisedFirstThenZeroThenNone) {
    QStringList names;
    for (const AvailabilityTeacherDraft& d : board.drafts()) names << d.teacher.name;
    EXPECT_EQ(names, (QStringList{"Bob", "Alice", "David", "chloé"}));
}

TEST_F(AvailabilityCheckBoardTest, Drafts_FromRecordsMatchedWithoutRegardToCase) {
    // Alice's record is stored under "T-A" and her slots name ids in either case.
    const int alice = row("t-a");
    EXPECT_TRUE(board.isTicked(alice, 0, 0));
    EXPECT_TRUE(board.isTicked(alice, 0, 1));
    EXPECT_FALSE(board.isTicked(alice, 1, 0));
    EXPECT_TRUE(board.dayIsRest(alice, 1));
    // No record (Bob) or not configured (Chloé): available everywhere; configured and empty: nowhere.
    for (const QString& id : {QStringLiteral("t-b"), QStringLiteral("t-c")})
        for (int d = 0; d < 2; ++d)
            for (int h = 0; h < 3; ++h) EXPECT_TRUE(board.isTicked(row(id), d, h)) << id.toStdString();
    EXPECT_TRUE(board.dayIsRest(row("t-d"), 0));
    EXPECT_TRUE(board.dayIsRest(row("t-d"), 1));
    for (const AvailabilityTeacherDraft& d : board.drafts()) EXPECT_FALSE(d.isDirty());
}

TEST_F(AvailabilityCheckBoardTest, Save_KeepsTheSlotsTheScreenCannotShow) {
    const int alice = row("t-a");
    board.toggleHour(alice, 0, 2);
    EXPECT_TRUE(board.drafts()[alice].isDirty());
    QStringList sent;
    for (const TeacherAvailabilitySlotModel& s : board.savedPayload(alice)) sent << s.studyDayId + '|' + s.studyHourId;
    // Ticked in day and hour order with the screen's ids, then the stored ones it has no cell for.
    EXPECT_EQ(sent, (QStringList{"D1|H1", "D1|H2", "D1|H3", "D9|H1", "D2|H99"}));
    // The check itself only sends the cells.
    EXPECT_EQ(board.tickedSlots(alice).size(), 3);
}

TEST_F(AvailabilityCheckBoardTest, ToggleDay_RestDayTicksAllOtherwiseUnticksAll) {
    const int alice = row("t-a");
    board.toggleDay(alice, 1);
    for (int h = 0; h < 3; ++h) EXPECT_TRUE(board.isTicked(alice, 1, h));
    board.toggleDay(alice, 0);
    for (int h = 0; h < 3; ++h) EXPECT_FALSE(board.isTicked(alice, 0, h));
    board.resetToSaved();
    EXPECT_FALSE(board.drafts()[alice].isDirty());
}

TEST_F(AvailabilityCheckBoardTest, Suggestion_PreviewDescriptionAndApplication) {
    RecoverySuggestionView s;
    s.rank = 1;
    s.changes = {change("CHANGE_PERIOD", "T-D", std::nullopt, QStringLiteral("h3")),
                 change("MOVE_AVAILABILITY", "t-a", QStringLiteral("D2"), QStringLiteral("H1")),
                 change("REMOVE_AVAILABILITY", "t-a", QStringLiteral("D1"), QStringLiteral("H1")),
                 change("ADD_AVAILABILITY", "nobody", QStringLiteral("D1"), QStringLiteral("H1")),
                 change("RELAX_SEVENTH_HOUR", "", std::nullopt, std::nullopt)};
    s.changes[1].fromDayId = QStringLiteral("D1");
    s.changes[1].fromPeriodId = QStringLiteral("H2");
    const int david = row("t-d");
    const int alice = row("t-a");
    EXPECT_TRUE(board.previews(s, david, 0, 2));
    EXPECT_TRUE(board.previews(s, david, 1, 2));
    EXPECT_FALSE(board.previews(s, david, 1, 1));
    EXPECT_TRUE(board.previews(s, alice, 1, 0));
    EXPECT_FALSE(board.previews(s, alice, 0, 0));  // a removal covers nothing
    EXPECT_EQ(board.description(s),
              QStringLiteral("Sort de la 7ᵉ heure : heure normale (plus en réserve)\nÀ cocher\n"
                             "• David : chaque jour RÉCR\n• Alice : MARDI 1H\n• nobody : LUN 1H"));

    board.toggleHour(row("t-b"), 0, 0);  // a hand edit, dropped by the application
    board.resetToSaved();
    const AvailabilityCheckBoard::Application applied = board.apply(s);
    EXPECT_EQ(applied.applied, 2);  // the removal and the unknown teacher are skipped
    EXPECT_TRUE(applied.relaxSeventhHour);
    EXPECT_TRUE(board.isTicked(david, 0, 2));  // every day, rest days included
    EXPECT_TRUE(board.isTicked(david, 1, 2));
    EXPECT_TRUE(board.isTicked(alice, 1, 0));
    EXPECT_TRUE(board.isTicked(alice, 0, 1));  // a move leaves its former slot
    EXPECT_FALSE(board.drafts()[row("t-b")].isDirty());
}

TEST_F(AvailabilityCheckBoardTest, Hydrate_FollowsTheServerInAnyCase) {
    board.toggleHour(row("t-b"), 0, 0);
    board.hydrate({record("T-B", true, {{"d2", "h2"}})});
    const int bob = row("t-b");
    EXPECT_FALSE(board.drafts()[bob].isDirty());
    EXPECT_TRUE(board.isTicked(bob, 1, 1));
    EXPECT_FALSE(board.isTicked(bob, 0, 0));
    // Teachers without a record now are available everywhere again.
    EXPECT_TRUE(board.isTicked(row("t-d"), 0, 0));
}

TEST_F(AvailabilityCheckBoardTest, PriorityIds_DraftsFirstThenStoredOrderEachOnce) {
    EXPECT_EQ(board.priorityIds({"t-x", "t-a", "t-y"}), (QStringList{"t-b", "t-a", "t-x", "t-y"}));
}

}  // namespace
