// Generated schools from 1 to 30 classes, checked by the independent timetable checker: the planner
// back end's generated solution read through the app's schedules client, and the proposal engine's
// loading, compaction and moves, which must never lose a lesson nor put two in one class cell.
// Also the checker itself on small faulty timetables, and the planner back end's save routes.
#include "core/network/network_test_fixture.h"

#include "support/fake_planner_backend.h"
#include "support/timetable_checker.h"

#include "features/courses/data/models/course_model.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/data/models/schedule_proposal_model.h"
#include "features/timetable/data/models/timetable_generation_model.h"
#include "features/timetable_planner/domain/schedule_proposal_engine.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/utils/json.h"

#include <boost/json.hpp>

#include <QHash>

namespace {

using Lesson = TimetableChecker::Lesson;
using School = FakePlannerSchool;

// Timetables from two sources, the planner back end and the proposal engine, are turned into plain
// lessons of four string ids and judged by a checker that shares no code path with either here.
// Seeded options produce the same school on each run, and the parameterised tests go through all
// the sizes. Client tests keep the back end's own ids, while engine tests go through LocalSchool,
// which writes school and lessons in numeric ids; a checker and its lessons must use the same
// form. Further tests feed the checker hand-made faults, and the last group exercises the back
// end's save, delete and analysis routes.
struct SchoolCase {
    const char* name;
    School::Options options;
};

// Arguments are positional and mostly plain integers, so a swapped pair would pass unnoticed. A
// teacher count of 0 does not mean a school without teachers: the save tests build one that way
// and use its first teacher. The weekly maximum of 4 is the same for all schools.
School::Options schoolOptions(int classes, int courses, int teachers, int hours, int breakAfter, bool availabilities,
                              quint32 seed) {
    School::Options o;
    o.classCount = classes;
    o.coursesPerClass = courses;
    o.teacherCount = teachers;
    o.hourCount = hours;
    o.breakAfter = breakAfter;
    o.maxHours = 4;
    o.availabilities = availabilities;
    o.seed = seed;
    return o;
}

// The names become the suffixes of the test names, so they must be unique and made of letters and
// digits. The fixed seeds keep a failure repeatable.
const SchoolCase kSchools[] = {
    {"OneClass", schoolOptions(1, 4, 0, 6, 0, false, 1)},
    {"TwoClassesSharedTeachers", schoolOptions(2, 6, 3, 6, 3, true, 2)},
    {"ThreeClassesBreak", schoolOptions(3, 7, 5, 6, 2, false, 3)},
    {"FiveClassesAvailabilities", schoolOptions(5, 8, 6, 7, 3, true, 5)},
    {"EightClasses", schoolOptions(8, 10, 10, 7, 0, false, 8)},
    {"TwelveClassesFullWeek", schoolOptions(12, 12, 16, 8, 4, true, 12)},
    {"TwentyClasses", schoolOptions(20, 12, 25, 8, 4, false, 20)},
    {"ThirtyClassesFortyTeachers", schoolOptions(30, 12, 40, 8, 4, true, 30)},
};

// Describes the school in the back end's own ids, for lessons that are read through the client
// without translation.
TimetableChecker::School checkerSchool(const School& school) {
    TimetableChecker::School out;
    // An assignment without a teacher is not passed on, so the checker expects no lessons for it
    // and would report any it found as unrequested.
    for (const School::Assignment& a : school.assignments)
        if (!a.teacherId.isEmpty())
            out.assignments << TimetableChecker::Assignment{a.classRoomId, a.courseId, a.teacherId, a.weeklyHours};
    out.availabilities = school.availabilities;
    for (const School::StudyHour& h : school.studyHours)
        if (h.isBreak) out.breakHourIds.insert(h.id);
    for (const School::TroncGroup& g : school.troncGroups) out.commonCoreGroups << g.items;
    return out;
}

QString joined(const QStringList& lines) { return lines.join(u'\n'); }

// The school in the engine's local ids, read with the app's own models from the back end's JSON.
struct LocalSchool {
    QList<CourseModel> courses;
    QList<StudyDayModel> days;
    QList<StudyHourModel> hours;
    QHash<QString, qint64> classIds;  // uuid → a small local id
    // Filled with assignments and breaks but not with availabilities or common-core groups. It
    // serves the checks on class cells and breaks, not a full check of the teachers' rules.
    TimetableChecker::School checker;

    // The courses must be read first: the assignments below are translated through their numeric
    // ids.
    explicit LocalSchool(const School& school) {
        for (const JsonObject& c : school.coursesJson()) courses << CourseModel::fromJson(Json(c));
        for (const JsonObject& d : school.studyDaysJson()) days << StudyDayModel::fromJson(Json(d));
        for (const JsonObject& h : school.studyHoursJson()) hours << StudyHourModel::fromJson(Json(h));
        // Numbering starts at 1, so the 0 that the hash returns for an unknown class can never be
        // mistaken for a real one.
        for (int i = 0; i < school.classRooms.size(); ++i) classIds.insert(school.classRooms[i].id, i + 1);
        // The checker reads the same school with the local ids written out.
        const auto courseId = [&](const QString& uuid) {
            // Pairs the two lists by position, which holds as long as the JSON lists the courses
            // in the school's own order. An unknown id gives an empty string.
            for (int i = 0; i < school.courses.size(); ++i)
                if (school.courses[i].id == uuid) return QString::number(courses[i].id);
            return QString();
        };
        // Class and course are rewritten as numbers because they are compared with engine
        // placements. The teacher keeps the original id, since placements carry no teacher to
        // compare it with.
        for (const School::Assignment& a : school.assignments)
            if (!a.teacherId.isEmpty())
                checker.assignments << TimetableChecker::Assignment{QString::number(classIds.value(a.classRoomId)),
                                                                    courseId(a.courseId), a.teacherId, a.weeklyHours};
        for (const StudyHourModel& h : hours)
            if (h.isBreak()) checker.breakHourIds.insert(QString::number(h.id));
    }

    // The targets for random drops. Breaks are left out here so that a refused break is not what
    // the moves end up testing.
    QList<qint64> teachingHourIds() const {
        QList<qint64> out;
        for (const StudyHourModel& h : hours)
            if (!h.isBreak()) out << h.id;
        return out;
    }

    // A placement does not say which class it belongs to, so the caller supplies the class, and
    // all the ids become strings as the checker expects.
    static QList<Lesson> lessons(qint64 classId, const QList<ScheduleProposalPlacement>& placements) {
        QList<Lesson> out;
        for (const ScheduleProposalPlacement& p : placements)
            out << Lesson{QString::number(classId), QString::number(p.courseId), QString::number(p.studyDayId),
                          QString::number(p.studyHourId)};
        return out;
    }
};

// A small generator of the test's own, so that the random moves are the same on every run.
struct Moves {
    quint64 state;
    // Multiplying by a large odd number sets neighbouring seeds far apart, and the added 1 gives
    // even seed 0 a non-zero start.
    explicit Moves(quint32 seed) : state(seed * 2654435761ull + 1) {}
    int below(int n) {
        // A linear congruential step; the unsigned product wraps at 64 bits by definition, so the
        // sequence is the same on all platforms.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short cycles, so they are dropped. The 31
        // bits left fit an int. An n of zero or less gives 0 and avoids a division by zero.
        return n <= 0 ? 0 : int((state >> 33) % quint64(n));
    }
};

// Gives each test its own server and points the client at it before the body runs.
class GeneratedSchoolsTest : public NetworkTest, public ::testing::WithParamInterface<SchoolCase> {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    void TearDown() override {
        // The server is stopped first, while the network set-up that the base class takes down is
        // still in place.
        server.stop();
        NetworkTest::TearDown();
    }

    FakeApiServer server{QStringLiteral("127.0.0.2")};
    SchedulesRemoteDataSource remote;
};

TEST_P(GeneratedSchoolsTest, GeneratedSolution_ReadByTheClient_PassesTheChecker) {
    // Given a generated school served by the planner back end
    const School school = School::generate(GetParam().options);
    // Registers its routes on the server, so it has to exist before the client makes its first
    // call, and it must live through the last one.
    FakePlannerBackend backend(server, school);

    // When the client starts a generation, follows the job to its end and reads its solutions
    const std::optional<QList<ScheduleProposalClassPayload>> noDrafts;
    // Level and option narrow the request to the generated school; the empty optionals beside them
    // leave drafts, classes and year unspecified.
    const std::optional<QString> level = school.levelId, option = school.optionId, noYear;
    const std::optional<QStringList> allClasses;
    TimetableGenerationStatus status = TestSupport::await(
        remote.startTimetableGeneration(noDrafts, school.degreeSchoolId, level, option, allClasses, noYear, {}));
    // At most ten reads, so a job that never finishes ends in the failed assertion below, with its
    // status printed, and not in an endless loop.
    for (int reads = 0; status.isActive() && reads < 10; ++reads)
        status = TestSupport::await(remote.getTimetableGeneration(status.generationId));
    ASSERT_TRUE(status.isCompleted()) << status.status.toStdString();
    const QList<TimetableSolutionView> solutions =
        TestSupport::await(remote.getTimetableSolutions(status.generationId));

    // Then its one valid solution places every lesson and breaks no rule
    ASSERT_EQ(solutions.size(), 1);
    EXPECT_TRUE(solutions[0].valid);
    // The map's key is the class and its values leave the class out, so the two are joined again
    // here. The ids stay as the server sent them, which matches checkerSchool.
    QList<Lesson> lessons;
    for (auto it = solutions[0].placementsByClass.cbegin(); it != solutions[0].placementsByClass.cend(); ++it)
        for (const TimetableSolutionPlacement& p : it.value())
            lessons << Lesson{it.key(), p.courseId, p.studyDayId, p.studyHourId};
    // The total is compared apart from the rules, so a lost or surplus lesson shows up as a plain
    // number before the detailed violations are printed.
    EXPECT_EQ(lessons.size(), school.totalLessons());
    const QStringList violations = TimetableChecker(checkerSchool(school)).violations(lessons);
    EXPECT_TRUE(violations.isEmpty()) << joined(violations).toStdString();
}

TEST_P(GeneratedSchoolsTest, ServerAnalysis_OfTheSolution_FindsNoTeacherConflict) {
    // Given the generated timetable saved, when the client asks for the saved proposal
    const School school = School::generate(GetParam().options);
    FakePlannerBackend backend(server, school);
    // Must come before the proposal is requested, since the request is meant to read back what has
    // been saved.
    backend.saveConstructedTimetable();
    const ScheduleProposalView view =
        TestSupport::await(remote.proposeSchedules(school.degreeSchoolId, school.levelId, school.optionId));

    // Then every class comes back with all its lessons and the analysis lists no anomaly
    EXPECT_EQ(view.classes.size(), school.classRooms.size());
    int placed = 0;
    // Summed over the classes, since the number of classes alone would not reveal one that came
    // back with some of its lessons missing.
    for (const ScheduleProposalClassView& c : view.classes) placed += int(c.placements.size());
    EXPECT_EQ(placed, school.totalLessons());
    EXPECT_TRUE(view.anomalies.isEmpty());
}

TEST_P(GeneratedSchoolsTest, Engine_LoadCompactAndRandomMoves_KeepEveryLessonOnePerCell) {
    const School school = School::generate(GetParam().options);
    const LocalSchool local(school);
    const TimetableChecker checker(local.checker);
    const QList<qint64> teachingHours = local.teachingHourIds();
    const QList<School::Slot> saved = school.constructedSlots();
    // One generator runs on through all the classes. A change in the number of moves or in the
    // class order therefore changes the moves of the classes that follow.
    Moves dice(GetParam().options.seed);

    // The engine works on one class at a time, so nothing in this loop looks at teachers shared
    // between classes.
    for (const School::ClassRoom& room : school.classRooms) {
        const qint64 classId = local.classIds.value(room.id);
        QList<ScheduleModel> held;
        // The saved slots pass through their JSON form, so the engine receives models read the way
        // the app reads them.
        for (const School::Slot& s : saved)
            if (s.classRoomId == room.id) held << ScheduleModel::fromJson(Json(school.slotJson(s)));

        // Loading the saved slots keeps each of them
        const QList<ScheduleProposalPlacement> loaded =
            ScheduleProposalEngine::fromExistingSchedules(local.courses, held, local.days, local.hours);
        // Stops before compaction if loading has dropped a slot. Otherwise the reference list
        // below would itself be short and hide the loss.
        ASSERT_EQ(loaded.size(), held.size()) << room.title.toStdString();

        // Compaction keeps every lesson, one per cell, none in a break
        QList<ScheduleProposalPlacement> extras;
        const QList<ScheduleProposalPlacement> compacted =
            ScheduleProposalEngine::compactPlacementsPerDay(loaded, local.hours, &extras);
        // Taken once from the loaded slots and kept as the reference for compaction and for all
        // the moves, so a loss is noticed however many steps it took.
        const QList<Lesson> before = LocalSchool::lessons(classId, loaded);
        QStringList faults = TimetableChecker::lessonsPreserved(before, LocalSchool::lessons(classId, compacted));
        // Break hours are checked after compaction, because compaction picks the hours itself. The
        // later moves are given teaching hours as targets, so that check is not repeated for them.
        faults << checker.classCellClashes(LocalSchool::lessons(classId, compacted))
               << checker.breakHours(LocalSchool::lessons(classId, compacted));
        ASSERT_TRUE(faults.isEmpty()) << room.title.toStdString() << "\n" << joined(faults).toStdString();
        // The saved day had one lesson per teaching cell, so after compaction it must still fit,
        // with nothing left over.
        EXPECT_TRUE(extras.isEmpty());

        // Random drops onto teaching cells: a swap at most, never a lost or doubled lesson
        QList<ScheduleProposalPlacement> placements = compacted;
        for (int move = 0; move < 60 && !placements.isEmpty(); ++move) {
            // A copy and not a reference: the list it comes from is replaced below when the move
            // succeeds.
            const ScheduleProposalPlacement dragged = placements[dice.below(int(placements.size()))];
            const qint64 day = local.days[dice.below(int(local.days.size()))].id;
            const qint64 hour = teachingHours[dice.below(int(teachingHours.size()))];
            // No result means the move was refused, for example a drop on the lesson's own cell,
            // and the placements stay as they are. A refused move is still checked, at little
            // cost.
            if (const auto moved =
                    ScheduleProposalEngine::movePlacement(placements, dragged.courseId, dragged, day, hour))
                placements = *moved;
            const QList<Lesson> now = LocalSchool::lessons(classId, placements);
            faults = TimetableChecker::lessonsPreserved(before, now);
            faults << checker.classCellClashes(now);
            // Stops at the first bad move. The room and move number in the message, together with
            // the fixed seed, lead straight back to it.
            ASSERT_TRUE(faults.isEmpty()) << room.title.toStdString() << " move " << move << "\n"
                                          << joined(faults).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Schools, GeneratedSchoolsTest, ::testing::ValuesIn(kSchools),
                         [](const ::testing::TestParamInfo<SchoolCase>& info) { return std::string(info.param.name); });

// A day holding more lessons than it has teaching hours (extras, doubled cells, a lesson in the
// break): compaction still gives back every lesson.
TEST(GeneratedSchoolsEngine, CompactionOfAnOverfullDay_KeepsEveryLesson) {
    // Six courses, four teaching hours and a break after the second one, so a single day is
    // quickly overfull.
    School::Options options = schoolOptions(1, 6, 0, 4, 2, false, 7);
    const School school = School::generate(options);
    const LocalSchool local(school);
    const qint64 monday = local.days[0].id;
    QList<ScheduleProposalPlacement> placements;
    // The list of hours includes the break, which makes five in all. Lessons 0 to 4 fill them, one
    // of them the break, then lessons 5 and 6 wrap round to hours 0 and 1 and double those cells.
    // Lesson 6 also repeats the first course.
    for (int i = 0; i < 7; ++i)
        placements << ScheduleProposalPlacement{local.courses[i % 6].id, monday,
                                                local.hours[i % local.hours.size()].id};
    // One lesson on another day, to show that an overfull Monday does not cost the rest of the
    // week a lesson.
    placements << ScheduleProposalPlacement{local.courses[0].id, local.days[1].id, local.hours[0].id};

    QList<ScheduleProposalPlacement> extras;
    const QList<ScheduleProposalPlacement> compacted =
        ScheduleProposalEngine::compactPlacementsPerDay(placements, local.hours, &extras);

    // The full list is compared with the compacted one alone, without the extras. Lessons beyond
    // the day's capacity must therefore remain in the compacted list, and the extras merely tell
    // which ones they are.
    const QStringList faults =
        TimetableChecker::lessonsPreserved(LocalSchool::lessons(1, placements), LocalSchool::lessons(1, compacted));
    EXPECT_TRUE(faults.isEmpty()) << joined(faults).toStdString();
    EXPECT_EQ(extras.size(), 3);  // four teaching hours on Monday for seven lessons
}

// --- the checker on small faulty timetables ---------------------------------------------------

struct CheckerCase {
    const char* name;
    QList<Lesson> lessons;
    int expected;  // violation lines
    // A piece of the French message, read as UTF-8 because of its accents. It is not looked at
    // when no violation is expected.
    const char* fragment;
};

TimetableChecker smallChecker() {
    TimetableChecker::School s;
    // Teacher T gives maths in A and B (one lesson each), teacher U French in A (two lessons).
    s.assignments = {{"A", "maths", "T", 1}, {"B", "maths", "T", 1}, {"A", "french", "U", 2}};
    // Teacher U may teach in these three day and hour pairs and nowhere else. Teacher T has no
    // entry, which means no restriction: T's lesson at d1, h3 counts as valid.
    s.availabilities.insert("U", {"d1|h1", "d1|h2", "d2|h1"});
    s.breakHourIds = {"pause"};
    return TimetableChecker(s);
}

class CheckerFaultsTest : public ::testing::TestWithParam<CheckerCase> {};

TEST_P(CheckerFaultsTest, FaultyTimetable_GivesItsViolation) {
    const QStringList lines = smallChecker().violations(GetParam().lessons);
    // The count is exact, so a fault that sets off a second rule fails as well. This is why the
    // faulty timetables differ from the valid one in as little as possible.
    ASSERT_EQ(lines.size(), GetParam().expected) << joined(lines).toStdString();
    if (GetParam().expected > 0) {
        EXPECT_TRUE(lines.join(u' ').contains(QString::fromUtf8(GetParam().fragment))) << joined(lines).toStdString();
    }
}

// Maths in A is at h3 because h1 is taken twice over: teacher T is then in B, and class A then has
// French.
const QList<Lesson> kValid = {
    {"A", "maths", "d1", "h3"}, {"B", "maths", "d1", "h1"}, {"A", "french", "d1", "h1"}, {"A", "french", "d2", "h1"}};

// Where moving a lesson would break two rules, another lesson is moved away. With T in both
// classes at h1, French in A goes to h2 so that the class cell stays single; with two lessons in
// A's h1 cell, B's maths goes to h2 so that T is not in two places. The case with other capitals
// and spaces must count as the valid timetable.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckerFaultsTest,
    ::testing::Values(CheckerCase{"Valid", kValid, 0, ""},
                      CheckerCase{"IdsInOtherCaseAndSpaces",
                                  {{" a", "MATHS", "d1", "h3"},
                                   {"B ", "maths", "D1", "h1"},
                                   {"A", "french", "d1", "H1"},
                                   {"A", "French", "d2", "h1"}},
                                  0,
                                  ""},
                      CheckerCase{"TeacherInTwoClasses",
                                  {{"A", "maths", "d1", "h1"},
                                   {"B", "maths", "d1", "h1"},
                                   {"A", "french", "d1", "h2"},
                                   {"A", "french", "d2", "h1"}},
                                  1,
                                  "dans 2 classes"},
                      CheckerCase{"TwoLessonsInOneClassCell",
                                  {{"A", "maths", "d1", "h1"},
                                   {"B", "maths", "d1", "h2"},
                                   {"A", "french", "d1", "h1"},
                                   {"A", "french", "d2", "h1"}},
                                  1,
                                  "2 cours dans une même case"},
                      CheckerCase{"CourseShortOfItsHours",
                                  {{"A", "maths", "d1", "h3"}, {"B", "maths", "d1", "h1"}, {"A", "french", "d1", "h1"}},
                                  1,
                                  "1 leçon(s) placée(s) pour 2"},
                      CheckerCase{"LessonOfACourseNobodyAsked",
                                  {{"A", "maths", "d1", "h3"},
                                   {"B", "maths", "d1", "h1"},
                                   {"A", "french", "d1", "h1"},
                                   {"A", "french", "d2", "h1"},
                                   {"B", "art", "d3", "h1"}},
                                  1,
                                  "pour 0"},
                      CheckerCase{"OutsideAvailability",
                                  {{"A", "maths", "d1", "h3"},
                                   {"B", "maths", "d1", "h1"},
                                   {"A", "french", "d1", "h1"},
                                   {"A", "french", "d3", "h1"}},
                                  1,
                                  "indisponible"},
                      CheckerCase{"InABreak",
                                  {{"A", "maths", "d1", "pause"},
                                   {"B", "maths", "d1", "h1"},
                                   {"A", "french", "d1", "h1"},
                                   {"A", "french", "d2", "h1"}},
                                  1,
                                  "pendant une pause"}),
    [](const ::testing::TestParamInfo<CheckerCase>& info) { return std::string(info.param.name); });

TEST(TimetableCheckerTest, CommonCoreGroup_MayShareATeacherSlot) {
    TimetableChecker::School s;
    s.assignments = {{"A", "maths", "T", 1}, {"B", "maths", "T", 1}, {"C", "maths", "T", 1}};
    // A group is a list of class and course pairs taught together, so A and B may sit with teacher
    // T in the same slot.
    s.commonCoreGroups = {{{"A", "maths"}, {"B", "maths"}}};
    const TimetableChecker checker(s);
    EXPECT_TRUE(checker.teacherClashes({{"A", "maths", "d1", "h1"}, {"B", "maths", "d1", "h1"}}).isEmpty());
    // A class outside the group at the same slot is a clash again.
    EXPECT_EQ(
        checker.teacherClashes({{"A", "maths", "d1", "h1"}, {"B", "maths", "d1", "h1"}, {"C", "maths", "d1", "h1"}})
            .size(),
        1);
}

TEST(TimetableCheckerTest, LessonsPreserved_NamesTheLostAndTheAdded) {
    const QList<Lesson> before = {{"A", "maths", "d1", "h1"}, {"A", "maths", "d1", "h2"}};
    // The lessons are compared as counts, not as cells or positions in the list: one has moved to
    // another day and the order differs, yet nothing is lost.
    EXPECT_TRUE(
        TimetableChecker::lessonsPreserved(before, {{"A", "maths", "d2", "h1"}, {"A", "maths", "d1", "h1"}}).isEmpty());
    // One missing lesson gives two lines, the first with the count before and after. An added
    // lesson of another course gives two lines as well.
    const QStringList lost = TimetableChecker::lessonsPreserved(before, {{"A", "maths", "d1", "h1"}});
    ASSERT_EQ(lost.size(), 2);
    EXPECT_TRUE(lost[0].contains(QStringLiteral("2 leçon(s) avant, 1 après"))) << lost[0].toStdString();
    EXPECT_EQ(TimetableChecker::lessonsPreserved(before, before + QList<Lesson>{{"A", "art", "d1", "h3"}}).size(), 2);
}

TEST(TimetableCheckerTest, LessonsFromJson_ReadsClassListsAndSolutionMaps) {
    // Covers both shapes of a class list: placements wrapped in a data object, and schedules as a
    // bare array. The numeric class id must come out as the text "7", and the stray string is
    // passed over without failing the rest.
    const Json classes = *JsonText::parse(QByteArray(R"([
        {"class_room_id":"A","placements":{"data":[{"course_id":"m","study_day_id":"d1","study_hour_id":"h1"}]}},
        {"class_room_id":7,"schedules":[{"uuid":"x","course_id":"f","study_day_id":"d2","study_hour_id":"h2"}]},
        "skipped"])"));
    const QList<Lesson> read = TimetableChecker::lessonsFromJson(classes);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[1].classRoomId, QStringLiteral("7"));
    EXPECT_EQ(read[1].hourId, QStringLiteral("h2"));
    // In this shape the class id is the key of the map, not a field of the lessons.
    const QList<Lesson> map = TimetableChecker::lessonsFromJson(
        *JsonText::parse(QByteArray(R"({"B":[{"course_id":"m","study_day_id":"d1","study_hour_id":"h1"}]})")));
    ASSERT_EQ(map.size(), 1);
    EXPECT_EQ(map[0].classRoomId, QStringLiteral("B"));
}

// --- the planner back end's saves ------------------------------------------------------------

class FakePlannerSavesTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    void TearDown() override {
        server.stop();
        NetworkTest::TearDown();
    }
    FakeApiServer server{QStringLiteral("127.0.0.2")};
    SchedulesRemoteDataSource remote;
    // Built anew for each test from the same seed. It is const, so a test that needs other
    // assignments works on a copy.
    const School school = School::generate(schoolOptions(2, 4, 0, 4, 0, false, 11));
};

TEST_F(FakePlannerSavesTest, BulkSync_ReplacesTheListedClassOnly_AndTheProposalReadsItBack) {
    FakePlannerBackend backend(server, school);
    backend.saveConstructedTimetable();
    const QString first = school.classRooms[0].id, second = school.classRooms[1].id;
    // Counted before the sync, as the number that must not change: the second class is absent from
    // the request.
    const int secondBefore = int(backend.slotsOf(second).size());

    // The slot is written day, hour, course. The draft payload in the last test starts with the
    // course instead, and since all three are strings a mix-up would not be caught by the types.
    ScheduleClassRoomSyncPayload payload{first,
                                         {{school.studyDays[2].id, school.studyHours[1].id, school.courses[0].id}}};
    const QList<ScheduleClassRoomSyncPayload> classes{payload};
    const QList<ScheduleModel> saved = TestSupport::await(remote.syncSchedulesBulk(classes));

    // The answer lists the slots of the synced class, and the class has just this one left: its
    // former slots are replaced, not added to.
    ASSERT_EQ(saved.size(), 1);
    ASSERT_EQ(backend.slotsOf(first).size(), 1);
    EXPECT_EQ(backend.slotsOf(first)[0].studyDayId, school.studyDays[2].id);
    EXPECT_EQ(backend.slotsOf(second).size(), secondBefore);
    const ScheduleProposalView view =
        TestSupport::await(remote.proposeSchedules(school.degreeSchoolId, school.levelId, school.optionId));
    ASSERT_EQ(view.classes.size(), 2);
    EXPECT_EQ(view.classes[0].placements.size(), 1);
}

TEST_F(FakePlannerSavesTest, Switches_MissingBulkRoute_AndTheNthCreateFails) {
    FakePlannerBackend backend(server, school);
    // The client turns a 404 on this route into an exception of its own, which lets a caller tell
    // an absent route from a failed save.
    backend.failRoute(QStringLiteral("POST"), QStringLiteral("/schedules/bulk-sync"), 404);
    // The last argument picks the call that fails, here the second. The first create goes through,
    // and so does the one after as far as this switch is concerned.
    backend.failRoute(QStringLiteral("POST"), QStringLiteral("/schedules"), 500, 2);
    const QList<ScheduleClassRoomSyncPayload> none{{school.classRooms[0].id, {}}};
    EXPECT_THROW(TestSupport::await(remote.syncSchedulesBulk(none)), ScheduleBulkSyncNotAvailableException);

    const std::optional<QString> room = school.classRooms[0].id;
    TestSupport::await(
        remote.createSchedule(room, school.courses[0].id, school.studyDays[0].id, school.studyHours[0].id, false));
    // Uses another course and another hour, so that the failure can only come from the switch and
    // not from a taken slot.
    EXPECT_THROW(TestSupport::await(remote.createSchedule(room, school.courses[1].id, school.studyDays[0].id,
                                                          school.studyHours[1].id, false)),
                 ApiException);
    // The failed create has left nothing behind, yet the count of calls below includes it: two
    // requests, one saved slot.
    EXPECT_EQ(backend.savedSlots().size(), 1);
    EXPECT_EQ(backend.calls(QStringLiteral("POST"), QStringLiteral("/schedules")), 2);

    // A slot already taken in the class is refused; a delete removes the saved one.
    EXPECT_THROW(TestSupport::await(remote.createSchedule(room, school.courses[2].id, school.studyDays[0].id,
                                                          school.studyHours[0].id, false)),
                 ApiException);
    TestSupport::await(remote.deleteSchedule(backend.savedSlots()[0].id));
    EXPECT_TRUE(backend.savedSlots().isEmpty());
}

TEST_F(FakePlannerSavesTest, Analysis_OfDraftsWithOneTeacherInTwoClasses_ListsTheConflict) {
    // Both classes get the same teacher for their first course.
    School shared = school;
    // Relies on the first assignment belonging to the first class and its first course. The loop
    // below finds the same course in the second class by its ids.
    shared.assignments[0].teacherId = shared.teachers[0].id;
    for (School::Assignment& a : shared.assignments)
        if (a.classRoomId == shared.classRooms[1].id && a.courseId == shared.courses[0].id)
            a.teacherId = shared.teachers[0].id;
    FakePlannerBackend backend(server, shared);
    // One slot given to both classes. Apart, each draft is fine; the conflict appears when they
    // are analysed together.
    const ScheduleProposalPlacementPayload same{shared.courses[0].id, shared.studyDays[0].id, shared.studyHours[0].id};
    const QList<ScheduleProposalClassPayload> drafts{{shared.classRooms[0].id, {same}},
                                                     {shared.classRooms[1].id, {same}}};

    const std::optional<QString> noClass;
    const ScheduleProposalView view = TestSupport::await(remote.analyzeScheduleProposal(
        noClass, {}, drafts, {}, shared.degreeSchoolId, shared.levelId, shared.optionId, {}, {}));

    // One anomaly for the clash, naming both classes, and not one per class.
    ASSERT_EQ(view.anomalies.size(), 1);
    EXPECT_EQ(view.anomalies[0].type, QStringLiteral("teacher_conflict"));
    EXPECT_TRUE(view.anomalies[0].isError());
    EXPECT_EQ(view.anomalies[0].classRoomIds.size(), 2);
    ASSERT_EQ(view.classes.size(), 2);
    // The course id is taken from the returned placement because the result is keyed by the app's
    // numeric ids, while the school holds the back end's text ids.
    EXPECT_EQ(view.classes[0].result.assignedSlotsByCourse.value(view.classes[0].placements[0].courseId), 1);
}

}  // namespace
