/*
 * Maps a course's weekly hours to and from JSON through one field table, then trims the written
 * form so that only overrides carry their flag.
 */
#include "features/timetable_rules/data/models/course_study_hours_model.h"

#include "core/utils/record_fields.h"

#include <boost/json.hpp>

namespace {

using H = CourseStudyHoursModel;
namespace F = RecordFields;
constexpr F::Field<H> kFields[] = {
    F::relation<&H::courseId, &H::courseRef>("course_id"),
    F::decimal<&H::studyHours>("study_hours"),
    F::boolean<&H::isOverride>("is_override"),
};

}  // namespace

CourseStudyHoursModel CourseStudyHoursModel::fromJson(const JsonObject& json) {
    CourseStudyHoursModel m;
    F::read<H>(m, json, kFields);
    return m;
}

JsonObject CourseStudyHoursModel::toJson() const {
    JsonObject json = F::write<H>(*this, kFields);
    if (!isOverride) json.erase("is_override");  // hours derived from the scale carry no flag
    return json;
}

// An empty API id counts as absent: courseRef stays unset and the numeric courseId identifies the
// course. Marking the entry as an override is what keeps "is_override" in the body toJson builds.
CourseStudyHoursModel CourseStudyHoursModel::forCourse(qint64 courseId, const std::optional<QString>& apiCourseId,
                                                       double hours) {
    CourseStudyHoursModel m;
    m.courseId = courseId;
    if (apiCourseId && !apiCourseId->isEmpty()) m.courseRef = apiCourseId;
    m.studyHours = hours;
    m.isOverride = true;
    return m;
}
