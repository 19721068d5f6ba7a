// A course's weekly hours from the maximum-points context of its level and option.
#include "features/timetable_planner/domain/schedule_study_hours_resolver.h"

#include "features/courses/data/models/course_model.h"
#include "features/courses/data/models/max_courses_context_model.h"

#include <gtest/gtest.h>

#include <boost/json.hpp>

namespace {

MaxCoursesContextModel context(const char* json) {
    return MaxCoursesContextModel::fromJson(boost::json::parse(json).as_object());
}
CourseModel course(qint64 id, const char* uuid = nullptr) {
    CourseModel c;
    c.id = id;
    if (uuid) c.uuid = QString::fromLatin1(uuid);
    c.title = QStringLiteral("C");
    return c;
}

TEST(ScheduleStudyHoursResolver, WeeklyHours_OverrideElseFirstPeriodMaxScaled) {
    const MaxCoursesContextModel ctx = context(R"({
        "periods":[{"id":2,"title":"P2"},{"id":1,"title":"P1"}],
        "max_periods":[{"id":1,"max":40,"course_id":1,"period_id":1},
                       {"id":2,"max":90,"course_id":2,"period_id":2},
                       {"id":3,"max":20,"course_id":"c3-uuid","period_id":1},
                       {"id":4,"max":50,"course_id":1,"period_id":1},
                       {"id":5,"max":30,"course_id":4,"period_id":1}],
        "study_hours_config":{"hours_per_max_ten":1.5},
        "course_study_hours":[{"course_id":4,"study_hours":0,"is_override":true},
                              {"course_id":1,"study_hours":9}]})");
    const QHash<qint64, double> hours =
        ScheduleStudyHoursResolver::weeklyHoursForCourses(ctx, {course(1), course(2), course(3, "c3-uuid"), course(4)});
    // Course 1 has two catalogue records for P1: the context keeps one, the later (50 / 10 x 1.5).
    EXPECT_DOUBLE_EQ(hours.value(1), 7.5);
    EXPECT_FALSE(hours.contains(2));        // a later period only
    EXPECT_DOUBLE_EQ(hours.value(3), 3.0);  // matched through its uuid
    ASSERT_TRUE(hours.contains(4));         // an override of 0 is an entry
    EXPECT_DOUBLE_EQ(hours.value(4), 0.0);
    EXPECT_DOUBLE_EQ(ScheduleStudyHoursResolver::referencePeriodMaxForCourse(course(2), ctx), 0.0);
}

TEST(ScheduleStudyHoursResolver, NoPeriodsOrZeroRate_OnlyOverrides) {
    const MaxCoursesContextModel noPeriods =
        context(R"({"max_periods":[{"id":1,"max":40,"course_id":1,"period_id":1}]})");
    EXPECT_TRUE(ScheduleStudyHoursResolver::weeklyHoursForCourses(noPeriods, {course(1)}).isEmpty());
    const MaxCoursesContextModel zeroRate = context(R"({"periods":[{"id":1,"title":"P1"}],
        "max_periods":[{"id":1,"max":40,"course_id":1,"period_id":1}],"study_hours_config":{"hours_per_max_ten":0}})");
    EXPECT_TRUE(ScheduleStudyHoursResolver::weeklyHoursForCourses(zeroRate, {course(1)}).isEmpty());
}

}  // namespace

namespace {

// Periods known only by UUID get ids derived from the UUID, which say nothing of their order: the
// reference period is the one that starts first, the id only breaking ties.
TEST(ScheduleStudyHoursResolver, ReferencePeriod_EarliestStartDateThenSmallestId) {
    const MaxCoursesContextModel ctx = context(R"({
        "periods":[{"id":"11111111-1111-4111-8111-111111111111","start_date":"2026-01-06"},
                   {"id":"99999999-9999-4999-8999-999999999999","start_date":"2025-09-01"}],
        "max_periods":[{"max":40,"course_id":1,"period_id":"11111111-1111-4111-8111-111111111111"},
                       {"max":20,"course_id":1,"period_id":"99999999-9999-4999-8999-999999999999"}]})");
    EXPECT_DOUBLE_EQ(ScheduleStudyHoursResolver::referencePeriodMaxForCourse(course(1), ctx), 20.0);

    const MaxCoursesContextModel ties = context(R"({
        "periods":[{"id":5,"start_date":"2025-09-01"},{"id":3,"start_date":"2025-09-01"},{"id":1}],
        "max_periods":[{"max":40,"course_id":1,"period_id":5},{"max":30,"course_id":1,"period_id":3},
                       {"max":10,"course_id":1,"period_id":1}]})");
    EXPECT_DOUBLE_EQ(ScheduleStudyHoursResolver::referencePeriodMaxForCourse(course(1), ties), 30.0);
}

}  // namespace
