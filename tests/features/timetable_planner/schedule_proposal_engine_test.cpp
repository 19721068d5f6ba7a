// The planner's placement operations: slot keys, drag-and-drop moves and swaps, saved slots to
// placements, and per-day compaction that never loses a lesson.
#include "features/timetable_planner/domain/schedule_proposal_engine.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <iterator>

namespace {

using Placements = QList<ScheduleProposalPlacement>;

// Arguments go course, day, hour, the order of the braces; slot() further down takes day, hour,
// course.
ScheduleProposalPlacement pl(qint64 course, qint64 day, qint64 hour) { return {course, day, hour}; }

// An hour's id only names it: its place in the day comes from the start time. slotKind is set for
// breaks alone, so a plain hour keeps the model's default kind.
StudyHourModel hour(qint64 id, const char* start, bool isBreak = false) {
    StudyHourModel h;
    h.id = id;
    h.title = QStringLiteral("H%1").arg(id);
    h.startTime = QString::fromLatin1(start);
    if (isBreak) h.slotKind = QStringLiteral("break");
    return h;
}

StudyDayModel day(qint64 id) {
    StudyDayModel d;
    d.id = id;
    d.title = QStringLiteral("J%1").arg(id);
    return d;
}

// Without a uuid the course can be matched by its numeric id only; the tests on saved slots rely
// on that difference.
CourseModel course(qint64 id, const char* uuid = nullptr) {
    CourseModel c;
    c.id = id;
    c.title = QStringLiteral("C%1").arg(id);
    if (uuid) c.uuid = QString::fromLatin1(uuid);
    return c;
}

// Five teaching hours listed out of order, so that rank comes from start times.
QList<StudyHourModel> fiveHours() {
    // Once sorted by start time, hour N stands at rank N, so an expected hour id below also reads
    // as a rank. Taken in list order, the first hour would be 3.
    return {hour(3, "10:00"), hour(1, "08:00"), hour(5, "12:00"), hour(2, "09:00"), hour(4, "11:00")};
}

// (course, day) pairs with their counts: what no operation may change.
std::map<std::pair<qint64, qint64>, int> lessonsPerDay(const Placements& list) {
    // Counts rather than a set: a draft may hold the same course twice on a day, and losing one of
    // the two must show.
    std::map<std::pair<qint64, qint64>, int> counts;
    for (const auto& p : list) ++counts[{p.courseId, p.studyDayId}];
    return counts;
}
// Leaves the day out, because a drag may carry a lesson to another day.
std::map<qint64, int> lessons(const Placements& list) {
    std::map<qint64, int> counts;
    for (const auto& p : list) ++counts[p.courseId];
    return counts;
}

TEST(ScheduleProposalEngine, SlotKey_SeparatorKeepsIdsApart) {
    // Joined without the underscore, both pairs would give "123" and two different cells would
    // share one key.
    EXPECT_EQ(ScheduleProposalEngine::slotKey(1, 23), QStringLiteral("1_23"));
    EXPECT_EQ(ScheduleProposalEngine::slotKey(12, 3), QStringLiteral("12_3"));
    EXPECT_NE(ScheduleProposalEngine::slotKey(1, 23), ScheduleProposalEngine::slotKey(12, 3));
}

struct MoveCase {
    const char* name;
    Placements given;
    qint64 courseId;
    ScheduleProposalPlacement dragged;
    qint64 day, hour;
    // The list is compared element by element, so order counts too: a lesson moved to an empty
    // cell goes last, while one that takes an occupied cell stands before the lessons it
    // displaces.
    std::optional<Placements> expected;  // none: nothing changes
};

TEST(ScheduleProposalEngine, MovePlacement_Cases) {
    const MoveCase cases[] = {
        {"own cell: unchanged", {pl(7, 1, 1), pl(8, 1, 2)}, 7, pl(7, 1, 1), 1, 1, std::nullopt},
        {"empty target: moved, former cell empty", {pl(7, 1, 1), pl(8, 1, 2)}, 7, pl(7, 1, 1), 2, 3,
         Placements{pl(8, 1, 2), pl(7, 2, 3)}},
        {"taken target: the two courses swap", {pl(7, 1, 1), pl(8, 1, 2)}, 7, pl(7, 1, 1), 1, 2,
         Placements{pl(7, 1, 2), pl(8, 1, 1)}},
        {"two in the target: both go to the former cell", {pl(7, 1, 1), pl(8, 2, 2), pl(9, 2, 2)}, 7, pl(7, 1, 1), 2,
         2, Placements{pl(7, 2, 2), pl(8, 1, 1), pl(9, 1, 1)}},
        {"two in the source: only the dragged one leaves", {pl(7, 1, 1), pl(9, 1, 1), pl(8, 1, 3)}, 7, pl(7, 1, 1), 1,
         2, Placements{pl(9, 1, 1), pl(8, 1, 3), pl(7, 1, 2)}},
        {"chip of an older draft: unchanged", {pl(9, 1, 1), pl(8, 1, 1)}, 5, pl(5, 1, 1), 2, 2, std::nullopt},
        {"nothing in the dragged slot any more: unchanged", {pl(8, 1, 2)}, 7, pl(7, 1, 1), 2, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto moved = ScheduleProposalEngine::movePlacement(c.given, c.courseId, c.dragged, c.day, c.hour);
        // An empty optional equals only another empty one, so a refused move differs from a move
        // that returns the same list.
        EXPECT_EQ(moved, c.expected) << c.name;
        if (moved) {
            // Also guards the table itself: a row whose expected list had dropped a lesson would
            // fail here.
            EXPECT_EQ(moved->size(), c.given.size()) << c.name;
        }
    }
}

TEST(ScheduleProposalEngine, MovePlacement_DoesNotChangeItsInput) {
    const Placements given{pl(7, 1, 1), pl(8, 1, 2)};
    const Placements copy = given;
    // A swap rewrites two placements, so any write to the input would show. If no move took place,
    // the comparison below would prove nothing, hence the assertion.
    ASSERT_TRUE(ScheduleProposalEngine::movePlacement(given, 7, pl(7, 1, 1), 1, 2));
    EXPECT_EQ(given, copy);
}

struct CompactCase {
    const char* name;
    Placements given;
    Placements expected;
    // Lessons beyond the day's teaching hours. They are reported here and also remain in the
    // expected list, at their former hour.
    Placements extras;
};

TEST(ScheduleProposalEngine, CompactPlacementsPerDay_Cases) {
    // Ranks are dealt day by day. With days 5, 2, 5 at hours 3, 4, 5, day 5 comes first and its
    // lessons take hours 1 and 2, then day 2 restarts at hour 1. With six lessons on five hours,
    // courses 5 and 6 tie at hour 5: the smaller id takes the fifth rank and course 6 becomes the
    // extra.
    const CompactCase cases[] = {
        {"holes close, order by former hour", {pl(7, 1, 4), pl(8, 1, 2)}, {pl(8, 1, 1), pl(7, 1, 2)}, {}},
        {"a day starting at its third hour starts at the first", {pl(7, 1, 3)}, {pl(7, 1, 1)}, {}},
        {"unknown hour goes after the known ones", {pl(9, 1, 77), pl(7, 1, 3), pl(8, 1, 1)},
         {pl(8, 1, 1), pl(7, 1, 2), pl(9, 1, 3)}, {}},
        {"two at one hour spread, smaller course first", {pl(9, 1, 2), pl(4, 1, 2)}, {pl(4, 1, 1), pl(9, 1, 2)}, {}},
        {"days keep first-appearance order and never change",
         {pl(1, 5, 3), pl(2, 2, 4), pl(3, 5, 5)},
         {pl(1, 5, 1), pl(3, 5, 2), pl(2, 2, 1)},
         {}},
        {"six on five hours: the sixth keeps its own known hour",
         {pl(1, 1, 1), pl(2, 1, 2), pl(3, 1, 3), pl(4, 1, 4), pl(5, 1, 5), pl(6, 1, 5)},
         {pl(1, 1, 1), pl(2, 1, 2), pl(3, 1, 3), pl(4, 1, 4), pl(5, 1, 5), pl(6, 1, 5)},
         {pl(6, 1, 5)}},
        {"six on five hours: an unknown sixth keeps its unknown hour",
         {pl(6, 1, 99), pl(1, 1, 1), pl(2, 1, 2), pl(3, 1, 3), pl(4, 1, 4), pl(5, 1, 5)},
         {pl(1, 1, 1), pl(2, 1, 2), pl(3, 1, 3), pl(4, 1, 4), pl(5, 1, 5), pl(6, 1, 99)},
         {pl(6, 1, 99)}},
    };
    for (const auto& c : cases) {
        // A fresh list for each case, so that extras of an earlier row can't be mistaken for this
        // one's.
        Placements extras;
        const Placements out = ScheduleProposalEngine::compactPlacementsPerDay(c.given, fiveHours(), &extras);
        EXPECT_EQ(out, c.expected) << c.name;
        EXPECT_EQ(extras, c.extras) << c.name;
        EXPECT_EQ(out.size(), c.given.size()) << c.name;
    }
}

TEST(ScheduleProposalEngine, CompactPlacementsPerDay_EmptyInputsGiveThePlacements) {
    const Placements given{pl(7, 1, 4)};
    // Without hours there is no rank to give, so the lesson stays at hour 4 instead of being
    // dropped. The extras argument may be left out.
    EXPECT_EQ(ScheduleProposalEngine::compactPlacementsPerDay(given, {}), given);
    EXPECT_TRUE(ScheduleProposalEngine::compactPlacementsPerDay({}, fiveHours()).isEmpty());
}

TEST(ScheduleProposalEngine, CompactPlacementsPerDay_BreakHoursAreNeverFilled) {
    // The break lies between hours 2 and 3, and its start time still orders the lesson standing in
    // it: course 7 at 10:00 comes before course 8 at 10:15. Treated as an unknown hour, the break
    // would send course 7 last, to hour 3.
    const QList<StudyHourModel> hours{hour(1, "08:00"), hour(2, "09:00"), hour(10, "10:00", true), hour(3, "10:15")};
    // A lesson standing in the break moves out of it; the lesson after the break keeps its rank.
    const Placements out =
        ScheduleProposalEngine::compactPlacementsPerDay({pl(7, 1, 10), pl(8, 1, 3), pl(6, 1, 1)}, hours);
    EXPECT_EQ(out, (Placements{pl(6, 1, 1), pl(7, 1, 2), pl(8, 1, 3)}));
}

// A courseId of 0 stands for no numeric reference, which leaves the nested course or the raw text
// to identify the lesson.
ScheduleModel slot(qint64 dayId, qint64 hourId, qint64 courseId) {
    ScheduleModel s;
    s.studyDayId = dayId;
    s.studyHourId = hourId;
    s.courseId = courseId;
    return s;
}

TEST(ScheduleProposalEngine, FromExistingSchedules_NoDaysOrHoursGiveNothing) {
    const QList<ScheduleModel> savedSlots{slot(1, 1, 7)};
    // Course 7 is in the list and the slot is valid, so only the missing hours, then the missing
    // days, can explain the empty results.
    EXPECT_TRUE(ScheduleProposalEngine::fromExistingSchedules({course(7)}, savedSlots, {day(1)}, {}).isEmpty());
    EXPECT_TRUE(ScheduleProposalEngine::fromExistingSchedules({course(7)}, savedSlots, {}, fiveHours()).isEmpty());
}

TEST(ScheduleProposalEngine, FromExistingSchedules_ResolvesCoursesAndCompacts) {
    ScheduleModel byNestedUuid = slot(1, 4, 0);
    // The nested id 555 is not in the course list, but its uuid is that of course 8, so the lesson
    // must come out as 8 and not 555.
    byNestedUuid.course = course(555, "0b6f8c1e-2f7a-4c4e-9a43-5a1d2f9b7c01");
    ScheduleModel byRawRef = slot(2, 3, 0);
    byRawRef.courseRef = QStringLiteral("7c1d9e2a-1b3c-4d5e-8f90-a1b2c3d4e5f6");
    const QList<CourseModel> courses{course(7, "7c1d9e2a-1b3c-4d5e-8f90-a1b2c3d4e5f6"),
                                     course(8, "0b6f8c1e-2f7a-4c4e-9a43-5a1d2f9b7c01")};
    const QList<ScheduleModel> savedSlots{
        slot(1, 2, 7),   // numeric reference
        byNestedUuid,    // nested course known by its uuid
        byRawRef,        // raw text reference
        slot(1, 5, 12),  // a course the list lacks: its numeric reference stands
        slot(1, 3, 0),   // no course at all: left out
    };
    const Placements out =
        ScheduleProposalEngine::fromExistingSchedules(courses, savedSlots, {day(1), day(2)}, fiveHours());
    // Day 1 holds courses 7, 8 and 12 at hours 2, 4 and 5, which close up to 1, 2 and 3; on day 2,
    // course 7 goes from hour 3 to 1.
    EXPECT_EQ(out, (Placements{pl(7, 1, 1), pl(8, 1, 2), pl(12, 1, 3), pl(7, 2, 1)}));
}

TEST(ScheduleProposalEngine, LocalCourseIdForSchedule_FallsBackToNestedThenNumeric) {
    ScheduleModel nested = slot(1, 1, 0);
    nested.course = course(42);
    // Neither 42 nor 12 is in the list given, yet each id is returned as it stands. Only a slot
    // with no reference at all gives an empty optional, never the id 0.
    EXPECT_EQ(ScheduleProposalEngine::localCourseIdForSchedule(nested, {course(1)}), 42);
    EXPECT_EQ(ScheduleProposalEngine::localCourseIdForSchedule(slot(1, 1, 12), {}), 12);
    EXPECT_EQ(ScheduleProposalEngine::localCourseIdForSchedule(slot(1, 1, 0), {course(1)}), std::nullopt);
}

// Whatever the draft, moving and compacting keep every lesson of every class on its day.
TEST(ScheduleProposalEngine, RandomDrafts_MoveAndCompactionKeepEveryLesson) {
    // The fixed seed yields the same sequence of numbers at each run, so the round printed by a
    // failure can be found again.
    QRandomGenerator random(20261217);
    const QList<StudyHourModel> hours = fiveHours();
    for (int round = 0; round < 400; ++round) {
        Placements draft;
        // The upper bound is excluded: 0 to 13 lessons over three days, enough for one day to
        // overflow its five hours.
        const int count = random.bounded(0, 14);
        for (int i = 0; i < count; ++i) {
            // Hours 1..5 are known, 6 and 7 unknown; slots may repeat.
            draft.append(pl(random.bounded(1, 6), random.bounded(1, 4), random.bounded(1, 8)));
        }
        Placements extras;
        const Placements compacted = ScheduleProposalEngine::compactPlacementsPerDay(draft, hours, &extras);
        // Stops the test on a mismatch, since the indexing of dayOut below needs each day to have
        // kept its lessons.
        ASSERT_EQ(lessonsPerDay(compacted), lessonsPerDay(draft)) << round;
        // Each day fills its first hours, one lesson each; only what does not fit stays where it was.
        for (qint64 d = 1; d <= 3; ++d) {
            const auto onDay = [d](const auto& p) { return p.studyDayId == d; };
            const int n = int(std::count_if(draft.begin(), draft.end(), onDay));
            // Five is the number of hours in fiveHours(). Seven lessons on one day give 5 fitting
            // and 2 extras.
            const int fitting = std::min(n, 5);
            EXPECT_EQ(int(std::count_if(extras.begin(), extras.end(), onDay)), n - fitting) << round;
            Placements dayOut;
            std::copy_if(compacted.begin(), compacted.end(), std::back_inserter(dayOut), onDay);
            // Relies on the fitting lessons coming first in their day, in hour order, with the
            // extras after them.
            for (int i = 0; i < fitting; ++i) EXPECT_EQ(dayOut[i].studyHourId, i + 1) << round;
        }

        // An empty draft has no lesson to drag, and no valid index to draw below.
        if (draft.isEmpty()) continue;
        const auto& dragged = draft[random.bounded(0, int(draft.size()))];
        const auto moved = ScheduleProposalEngine::movePlacement(draft, dragged.courseId, dragged,
                                                                 random.bounded(1, 4), random.bounded(1, 8));
        // The drawn target may be the lesson's own cell, in which case there is no new list to
        // check.
        if (moved) {
            // Totals per course only: the drag, and the swap it may cause, can change days.
            ASSERT_EQ(lessons(*moved), lessons(draft)) << round;
        }
    }
}

}  // namespace
