// A course's weekly hours, from the maximum-points context of its level and option: the hours set
// by hand for the course when there are some, else its maximum in the first period divided by ten
// and multiplied by the degree's hours per ten points. No state; every call reads the context.
#pragma once

#include <QHash>
#include <QList>

#include <optional>

struct CourseModel;
struct CourseStudyHoursModel;
struct MaxCoursesContextModel;

class ScheduleStudyHoursResolver {
public:
    ScheduleStudyHoursResolver() = delete;

    // Course id to weekly hours; a course without hours has no entry.
    static QHash<qint64, double> weeklyHoursForCourses(const MaxCoursesContextModel& context,
                                                       const QList<CourseModel>& courses);
    // The course's maximum points in the period that starts first (the smallest id breaks ties), 0 when none.
    static double referencePeriodMaxForCourse(const CourseModel& course, const MaxCoursesContextModel& context);
    // The first course the row refers to.
    static std::optional<CourseModel> findCourse(const CourseStudyHoursModel& row, const QList<CourseModel>& courses);
};
