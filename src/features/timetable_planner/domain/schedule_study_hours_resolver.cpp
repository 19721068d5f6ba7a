/*
 * Works out the weekly hours of each course from the maxima of the earliest period, unless a row
 * marked as an override gives them directly. Overrides are gathered first and looked up before any
 * calculation. Rows refer to courses by numeric id or by text, and the same matching rule serves
 * both the override rows and the maxima.
 */
#include "features/timetable_planner/domain/schedule_study_hours_resolver.h"

#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/courses/data/models/max_courses_context_model.h"
#include "features/timetable_rules/data/models/course_study_hours_model.h"

#include <QDate>

#include <algorithm>

namespace {

QString identityText(const CourseModel& course) {
    if (const auto api = course.apiUuid()) return *api;
    if (course.uuid) return *course.uuid;
    return QString::number(course.id);
}

// A reference (numeric id and text) names a course by its id first, then by one of its id texts.
bool referenceMatches(qint64 refId, const std::optional<QString>& refText, const CourseModel& course) {
    // Ids below 1 are not compared; a row carrying one can match by text only. A differing id does
    // not rule the course out either, as the text is still tried.
    if (refId >= 1 && refId == course.id) return true;
    if (!refText || refText->isEmpty()) return false;
    const QString uuidOrId = course.uuid ? *course.uuid : QString::number(course.id);
    return *refText == identityText(course) || *refText == uuidOrId || (course.uuid && *refText == *course.uuid);
}

// The start date of a period as a day; none when absent or unreadable.
std::optional<QDate> startDay(const PeriodModel& period) {
    if (!period.startDate) return std::nullopt;
    const QString text = period.startDate->trimmed();
    // The first ten characters are enough for an ISO date followed by a time: "2024-09-02T08:00"
    // reads as 2024-09-02. The day-first form is tried on the whole text.
    QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    if (!day.isValid()) day = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!day.isValid()) return std::nullopt;
    return day;
}

// The earliest period by start date: ids derived from UUIDs say nothing of the order, so the id
// only breaks ties (and decides alone among periods without a date, which come after dated ones).
std::optional<PeriodModel> firstPeriod(const MaxCoursesContextModel& context) {
    if (context.periods.isEmpty()) return std::nullopt;
    return *std::min_element(context.periods.begin(), context.periods.end(),
                             [](const PeriodModel& a, const PeriodModel& b) {
                                 const std::optional<QDate> da = startDay(a);
                                 const std::optional<QDate> db = startDay(b);
                                 if (da && db && *da != *db) return *da < *db;
                                 // Just one of the two has a date here, and the dated one goes
                                 // first. Equal dates and two missing dates fall through to the
                                 // id.
                                 if (da.has_value() != db.has_value()) return da.has_value();
                                 return a.id < b.id;
                             });
}

}  // namespace

double ScheduleStudyHoursResolver::referencePeriodMaxForCourse(const CourseModel& course,
                                                               const MaxCoursesContextModel& context) {
    const std::optional<PeriodModel> period = firstPeriod(context);
    if (!period) return 0.0;
    // The first row matching both course and period wins; 0 means no period or no such row.
    for (const MaxPeriodModel& row : context.maxPeriods)
        if (referenceMatches(row.courseId, row.courseRef, course) && row.referencesPeriod(*period))
            return double(row.max);
    return 0.0;
}

std::optional<CourseModel> ScheduleStudyHoursResolver::findCourse(const CourseStudyHoursModel& row,
                                                                  const QList<CourseModel>& courses) {
    for (const CourseModel& course : courses)
        if (referenceMatches(row.courseId, row.courseRef, course)) return course;
    return std::nullopt;
}

QHash<qint64, double> ScheduleStudyHoursResolver::weeklyHoursForCourses(const MaxCoursesContextModel& context,
                                                                        const QList<CourseModel>& courses) {
    // Hours granted per ten points of maximum, one when no configuration is present.
    const double rate = context.studyHoursConfig ? context.studyHoursConfig->hoursPerMaxTen : 1.0;
    QHash<qint64, double> overrides;
    for (const CourseStudyHoursModel& row : context.courseStudyHours) {
        if (!row.isOverride) continue;
        // When several override rows name the same course, the last one replaces the earlier ones.
        if (const auto course = findCourse(row, courses)) overrides.insert(course->id, row.studyHours);
    }
    QHash<qint64, double> out;
    for (const CourseModel& course : courses) {
        if (const auto it = overrides.constFind(course.id); it != overrides.constEnd()) {
            // An override is taken as it stands, even at 0, whereas calculated hours are stored
            // only when positive.
            out.insert(course.id, *it);
            continue;
        }
        const double max = referencePeriodMaxForCourse(course, context);
        if (max > 0 && rate > 0) {
            // A maximum of 20 at a rate of 1.5 gives 20 / 10 * 1.5 = 3 hours.
            const double hours = max / 10.0 * rate;
            if (hours > 0) out.insert(course.id, hours);
        }
    }
    // A course with neither an override nor a positive maximum and rate has no entry, so callers
    // must allow for a missing key.
    return out;
}
