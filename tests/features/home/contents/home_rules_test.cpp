// The rules behind the figures of the home contents: the study days of today, the time of a
// slot, the overall average and the teacher's scope.
#include "home_test_support.h"

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/presentation/utils/teacher_course_scope.h"
#include "features/academic/data/models/dashboard_context_model.h"
#include "shell/agent_permissions.h"
#include "features/home/presentation/utils/home_schedule_rules.h"
#include "features/home/presentation/utils/student_home_grades.h"
#include "features/students/data/models/student_evaluations_response_model.h"
#include "features/students/data/models/student_grades_json.h"

#include <stdexcept>

using HomeSample::obj;

namespace {

// 2025-03-03 is a Monday.
QDateTime onDay(int dayOfWeek) { return QDateTime(QDate(2025, 3, 2).addDays(dayOfWeek), QTime(10, 0)); }

// Builds a study day holding only what a case passes. An abbreviation or order left out stays
// nullopt, so the rule under test can't match through it. The title is read as UTF-8.
StudyDayModel day(const char* title, std::optional<QString> abbreviation = std::nullopt,
                 std::optional<qint64> order = std::nullopt) {
    StudyDayModel d;
    d.title = QString::fromUtf8(title);
    d.abbreviation = std::move(abbreviation);
    d.order = order;
    return d;
}

}  // namespace

// A day matches through any one of three clues: its title, its abbreviation or its order number.
// Weekdays run from 1 for Monday to 7 for Sunday, as in QDate::dayOfWeek().
TEST(HomeScheduleRules, IsSameWeekday_TitlePrefixAbbreviationAndOrder) {
    struct Case {
        StudyDayModel day;
        int weekday;
        bool expected;
    };
    // Case and outer spaces are ignored, and a shortened title ("Lun.") or a longer one ("Samedi
    // matin") still matches. The abbreviation "m" fits both mardi (2) and mercredi (3), so such a
    // day counts on both, but not on jeudi (4). Order 5 means Friday; order 0 is not taken for
    // Sunday.
    const QList<Case> cases = {
        {day("Mardi"), 2, true},
        {day("  MARDI "), 2, true},
        {day("Mardi"), 3, false},
        {day("Lun."), 1, true},
        {day("Jour A", QStringLiteral("me")), 3, true},
        {day("Jour A", QStringLiteral("m")), 2, true},
        {day("Jour A", QStringLiteral("m")), 3, true},
        {day("Jour A", QStringLiteral("m")), 4, false},
        {day("Autre", std::nullopt, 5), 5, true},
        {day("Autre", std::nullopt, 5), 4, false},
        {day("Autre", std::nullopt, 0), 7, false},
        {day("Samedi matin"), 6, true},
        {day("Dim"), 7, true},
    };
    // onDay() turns 1 to 7 into 3 to 9 March 2025, so weekday 2 is Tuesday 4 March. The weekday
    // goes into the message because several cases share one title.
    for (const Case& c : cases)
        EXPECT_EQ(HomeScheduleRules::isSameWeekday(c.day, onDay(c.weekday)), c.expected)
            << c.day.title.toStdString() << " / " << c.weekday;
}

// A slot belongs to today when its "study_day_id" leads to a matching day of the context, or when
// its own nested day matches. Day 9 is not in the context's list, yet "Sans heure" is kept through
// its nested "mardi". The Monday slot is dropped. The kept slots are listed out of time order, so
// the result shows the sorting.
TEST(HomeScheduleRules, StudentSchedulesForToday_ByIdOrNestedDay_OrderedByHour) {
    // Given: Tuesday is day 2 of the context; hour 20 starts at 10:00, hour 10 at 08:00.
    const StudentSchedulesContextModel context = StudentSchedulesContextModel::fromJson(Json(obj(R"({
        "study_days":[{"id":1,"title":"Lundi"},{"id":2,"title":"Mardi"}],
        "study_hours":[{"id":10,"title":"H1","start_time":"08:00","end_time":"09:00"},
                       {"id":20,"title":"H3","start_time":"10:00"}],
        "schedules":[
          {"study_day_id":2,"study_hour_id":20,"course":{"id":1,"title":"Chimie"}},
          {"study_day_id":1,"study_hour_id":10,"course":{"id":2,"title":"Lundi seulement"}},
          {"study_day_id":2,"study_hour_id":10,"course":{"id":3,"title":"Maths"}},
          {"study_day_id":9,"study_hour_id":99,"study_day":{"id":9,"title":"mardi"},"course":{"id":4,"title":"Sans heure"}}
        ]})")));

    // When
    const QList<ScheduleModel> today = HomeScheduleRules::studentSchedulesForToday(context, onDay(2));

    // Then: the hourless slot (unknown hour id) comes first, then 08:00, then 10:00.
    QStringList titles;
    // Reading s.course without a check is fine only because every slot in the payload above has a
    // course.
    for (const ScheduleModel& s : today) titles << s.course->title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Sans heure"), QStringLiteral("Maths"), QStringLiteral("Chimie")}));
}

// The teacher's list comes without a context, so there is no table in which to look up a bare
// "study_day_id". The first slot carries id 2 and is still left out; only a nested day can place a
// slot on today.
TEST(HomeScheduleRules, TeacherSchedulesForToday_OnlyNestedDaysCount) {
    const QList<ScheduleModel> schedules = {
        ScheduleModel::fromJson(obj(R"({"study_day_id":2,"course":{"title":"Sans jour imbriqué"}})")),
        ScheduleModel::fromJson(
            obj(R"({"study_day":{"title":"Mardi"},"study_hour":{"start_time":"10:00"},"course":{"title":"B"}})")),
        ScheduleModel::fromJson(
            obj(R"({"study_day":{"title":"Mardi"},"study_hour":{"start_time":"07:30"},"course":{"title":"A"}})")),
    };
    const QList<ScheduleModel> today = HomeScheduleRules::teacherSchedulesForToday(schedules, onDay(2));
    // Stops the test here when the count is wrong, since the next lines index both entries. B
    // (10:00) was given before A (07:30), so finding A first proves the sort by start time.
    ASSERT_EQ(today.size(), 2);
    EXPECT_EQ(today[0].course->title, QStringLiteral("A"));
    EXPECT_EQ(today[1].course->title, QStringLiteral("B"));
}

// The label comes from the slot's nested hour only.
TEST(HomeScheduleRules, ScheduleTime_StartEndOrTitle) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Seconds are cut, and "start_datetime" serves when there is no "start_time". A missing end
    // leaves the start alone, without a dash. The trimmed title is used when the hour has no
    // times. A slot with just an hour id gives an empty text, because nothing here resolves the
    // id.
    const Case cases[] = {
        {R"({"study_hour":{"title":"H1","start_time":"08:00:00","end_time":"09:30:00"}})", "08:00 – 09:30"},
        {R"({"study_hour":{"title":"H1","start_datetime":"2025-03-04T08:00:00","end_time":"09:30"}})", "08:00 – 09:30"},
        {R"({"study_hour":{"title":"H1","start_time":"08:00"}})", "08:00"},
        {R"({"study_hour":{"title":"  Récréation "}})", "Récréation"},
        {R"({"study_hour_id":4})", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HomeScheduleRules::scheduleTime(ScheduleModel::fromJson(obj(c.json))), QString::fromUtf8(c.expected))
            << c.json;
}

// The average is the sum of the scores over the sum of the maxima, not the mean of the courses'
// percentages. With 8/10 and 15/20 that is 23/30, or 76.7 %, where the mean of 80 % and 75 % would
// give 77.5 %.
TEST(StudentHomeGrades, OverallPercent_ScoresOverMaxima) {
    struct Case {
        const char* name;
        const char* json;
        std::optional<QString> expected;
    };
    // A course without any evaluation adds nothing to either sum: counting its 40 points would
    // turn 23/30 into 23/70. A proclaimed 10 of 20 replaces the evaluated 20 of 20. With
    // proclamations on, the unproclaimed period is skipped, leaving 10/40; with it the result
    // would be 30/60. The two entries with id 7 become one course of 20 with 10 points, so 50.0 %,
    // not 10/30.
    const Case cases[] = {
        {"two counted pairs: 8/10 and 15/20",
         R"({"terms":[{"periods":[{"id":1,"courses":[
             {"id":1,"title":"Maths","max_period":10,"evaluations":[{"max":10,"score":{"score_obtained":8}}]},
             {"id":2,"title":"Français","max_period":20,"evaluations":[{"max":20,"score":{"score_obtained":15}}]},
             {"id":3,"title":"Sans note","max_period":40,"evaluations":[]}]}]}]})",
         QStringLiteral("76.7 %")},
        {"scaled: 12.5 of 20 on a course of 20", R"({"terms":[{"periods":[{"id":1,"courses":[
             {"id":1,"title":"Maths","max_period":20,"evaluations":[{"max":10,"score":{"score_obtained":5}},
                                                                    {"max":10,"score":{"score_obtained":7.5}}]}]}]}]})",
         QStringLiteral("62.5 %")},
        {"a proclaimed score wins over the evaluations", R"({"terms":[{"periods":[{"id":1,"courses":[
             {"id":1,"title":"Maths","max_period":20,"proclaimed":"true","proclaimed_score":10,
              "evaluations":[{"max":20,"score":{"score_obtained":20}}]}]}]}]})",
         QStringLiteral("50.0 %")},
        {"proclamations on, nothing proclaimed", R"({"uses_proclamations":true,"terms":[{"periods":[{"id":1,
             "courses":[{"id":1,"title":"Maths","max_period":20,"evaluations":[{"max":20,"score":{"score_obtained":20}}]}]}]}]})",
         std::nullopt},
        {"proclamations on, only the proclaimed exam counts", R"({"uses_proclamations":1,"terms":[{
             "periods":[{"id":1,"is_proclaimed":false,"courses":[{"id":1,"title":"Maths","max_period":20,
                 "evaluations":[{"max":20,"score":{"score_obtained":20}}]}]}],
             "exams":[{"id":1,"is_proclaimed":"1","courses":[{"id":1,"title":"Maths","max_exam":40,
                 "evaluations":[{"max":40,"score":{"score_obtained":10}}]}]}]}]})",
         QStringLiteral("25.0 %")},
        {"duplicates of one course merge: larger maximum, both evaluations",
         R"({"terms":[{"periods":[{"id":1,"courses":[
             {"id":7,"title":"Maths","max_period":10,"evaluations":[{"max":10,"score":{"score_obtained":10}}]},
             {"id":7,"title":"Maths","max_period":20,"evaluations":[{"max":10,"score":{"score_obtained":0}}]}]}]}]})",
         QStringLiteral("50.0 %")},
        {"no terms", R"({})", std::nullopt},
    };
    // The expected value is optional so that "no average" (nullopt) stays distinct from an average
    // of zero.
    for (const Case& c : cases)
        EXPECT_EQ(StudentHomeGrades::overallPercent(StudentEvaluationsResponseModel::fromJson(obj(c.json))), c.expected)
            << c.name;
}

// A payload of the wrong shape must throw instead of giving a partly read model, which would yield
// a wrong average without any sign of it.
TEST(StudentHomeGrades, Payload_MalformedListsFail_FlagsReadStrictly) {
    EXPECT_THROW(StudentEvaluationsResponseModel::fromJson(obj(R"({"terms":{}})")), std::invalid_argument);
    EXPECT_THROW(StudentEvaluationsResponseModel::fromJson(obj(R"({"terms":[1]})")), std::invalid_argument);
    // The bad evaluation sits four lists deep (terms, periods, courses, evaluations), so this also
    // shows that no level on the way up swallows the error.
    EXPECT_THROW(StudentEvaluationsResponseModel::fromJson(
                     obj(R"({"terms":[{"periods":[{"courses":[{"evaluations":[{"score":5}]}]}]}]})")),
                 std::invalid_argument);
    // Each text is parsed as JSON first: "true" is the boolean and "\"true\"" the string. The
    // parse result is dereferenced unchecked, so a text added here must be valid JSON.
    for (const char* flag : {"true", "1", "\"true\"", "\"1\""})
        EXPECT_TRUE(StudentGradesJson::flag(*JsonText::parse(QByteArray(flag)))) << flag;
    // The string form is case-sensitive, and other words are not accepted. Null reads as false and
    // does not throw.
    for (const char* flag : {"\"TRUE\"", "\"yes\"", "0", "null", "false"})
        EXPECT_FALSE(StudentGradesJson::flag(*JsonText::parse(QByteArray(flag)))) << flag;
}

// The scope collects the user's identifiers as trimmed texts and compares them with those of a
// course holder or a class.
TEST(TeacherCourseScope, HomeKeys_PreferredId_AndMatching) {
    AgentPermissions teacherOnly;
    teacherOnly.isTeacherOnly = true;
    // The uuid holds only spaces, so it is dropped. The number 42 becomes the text "42", which is
    // then the sole key and the preferred id.
    const TeacherCourseScope scope = TeacherCourseScope::from(teacherOnly, obj(R"({"uuid":"  ","id":42})"));
    EXPECT_EQ(scope.userKeys, QStringList{QStringLiteral("42")});
    EXPECT_EQ(scope.preferredUserId, QStringLiteral("42"));

    // Spaces around the holder's id don't matter, and the next line finds the same id as a number
    // inside a nested teacher.
    EXPECT_TRUE(scope.matchesHolder(CourseHolderModel::fromJson(obj(R"({"user_id":" 42 "})"))));
    EXPECT_TRUE(scope.matchesHolder(CourseHolderModel::fromJson(obj(R"({"teacher":{"id":42}})"))));
    EXPECT_FALSE(scope.matchesHolder(CourseHolderModel::fromJson(obj(R"({"user_id":0})"))));
    // One matching identifier is enough: the teacher's uuid "x" is unknown to the scope, but the
    // id "42" matches.
    EXPECT_TRUE(scope.matchesClassRoomTitular(ClassRoomModel::fromJson(obj(R"({"teacher":{"uuid":"x","id":"42"}})"))));
    EXPECT_FALSE(scope.matchesClassRoomTitular(ClassRoomModel::fromJson(obj(R"({"user_id":7})"))));

    // Not restricted, or without any identifier: nothing matches.
    AgentPermissions manager = teacherOnly;
    // The copy still has isTeacherOnly set, so the right to manage classes alone is what lifts the
    // restriction.
    manager.canManageClasses = true;
    const TeacherCourseScope open = TeacherCourseScope::from(manager, obj(R"({"id":42})"));
    EXPECT_FALSE(open.matchesHolder(CourseHolderModel::fromJson(obj(R"({"user_id":42})"))));
    const TeacherCourseScope anonymous = TeacherCourseScope::from(teacherOnly, obj(R"({"name":"X"})"));
    // A name is no identifier. Without a key the scope is not restricted at all, even for a
    // teacher-only user, so callers can't take a false match result to mean "someone else's
    // course".
    EXPECT_FALSE(anonymous.restricted);
    EXPECT_FALSE(anonymous.preferredUserId);
}

// The key prefers the uuid, then the numeric id as text; courses and classes follow the same rule.
TEST(HomeScheduleRules, RecordKey_UuidElseNumericId) {
    // A "uuid" that is not one is not kept: the class goes by its number. No identity: no key.
    EXPECT_EQ(HomeScheduleRules::recordKey(
                  CourseModel::fromJson(obj(R"({"id":4,"uuid":"c0000001-0000-4000-8000-000000000001"})"))),
              QStringLiteral("c0000001-0000-4000-8000-000000000001"));
    EXPECT_EQ(HomeScheduleRules::recordKey(CourseModel::fromJson(obj(R"({"id":4,"title":"Maths"})"))),
              QStringLiteral("4"));
    // QString compares a null and an empty text as equal, so this checks that the key is empty,
    // not which of the two it is.
    EXPECT_EQ(HomeScheduleRules::recordKey(CourseModel::fromJson(obj(R"({"title":"Sans identité"})"))), QString());
    EXPECT_EQ(HomeScheduleRules::recordKey(ClassRoomModel::fromJson(obj(R"({"id":3,"uuid":"r1"})"))),
              QStringLiteral("3"));
    EXPECT_EQ(HomeScheduleRules::recordKey(ClassRoomModel::fromJson(obj(R"({"title":"6e A"})"))), QString());
    // A slot names its course by the nested course's key, else by "course_id" as sent.
    EXPECT_EQ(HomeScheduleRules::courseKey(ScheduleModel::fromJson(obj(R"({"course_id":9,"course":{"id":4}})"))),
              QStringLiteral("4"));
    // With no nested course, the number 9 becomes the key. In the check before it the two ids
    // differ (4 and 9), which shows that the nested one wins.
    EXPECT_EQ(HomeScheduleRules::courseKey(ScheduleModel::fromJson(obj(R"({"course_id":9})"))), QStringLiteral("9"));
}

// Counts are cut to whole numbers, not rounded: 1234.9 gives 1234. A null total and an absent one
// both read as 0, while the paid fees keep their decimals.
TEST(HomeRecords, DashboardContext_TotalsAndTypeErrors) {
    const DashboardContextModel m = DashboardContextModel::fromJson(
        obj(R"({"total_students":1234.9,"total_teachers":12,"total_classes":null,"total_paid_fees":10.5,
                "total_organized_options":3})"));
    EXPECT_EQ(m.totalStudents, 1234);
    EXPECT_EQ(m.totalTeachers, 12);
    EXPECT_EQ(m.totalClasses, 0);
    EXPECT_EQ(m.totalCourses, 0);
    EXPECT_EQ(m.totalPaidFees, 10.5);
    EXPECT_EQ(m.totalOrganizedOptions, 3);
    // A number sent as text is refused, not converted.
    EXPECT_THROW(DashboardContextModel::fromJson(obj(R"({"total_students":"12"})")), std::invalid_argument);
}
