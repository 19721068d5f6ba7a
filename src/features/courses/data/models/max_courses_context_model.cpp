#include "features/courses/data/models/max_courses_context_model.h"

#include "features/academic/data/models/term_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

template <typename T>
QList<T> listOf(const JsonObject& json, std::string_view key) {
    QList<T> out;
    const JsonArray* items = JsonFields::strictList(json, key);
    if (!items) return out;
    out.reserve(qsizetype(items->size()));
    for (const Json& item : *items) {
        const JsonObject* o = item.if_object();
        if (!o) JsonFields::throwTypeError(key, "objet", item);
        out.append(T::fromJson(*o));
    }
    return out;
}

}  // namespace

MaxCoursesContextModel MaxCoursesContextModel::fromJson(const JsonObject& json) {
    MaxCoursesContextModel m;
    if (const JsonObject* o = JsonFields::strictObject(json, "school_year")) m.schoolYear = SchoolYearModel::fromJson(*o);
    m.courses = listOf<CourseModel>(json, "courses");
    m.periods = listOf<PeriodModel>(json, "periods");
    m.exams = listOf<ExamModel>(json, "exams");
    m.maxPeriods = listOf<MaxPeriodModel>(json, "max_periods");
    m.maxExams = listOf<MaxExamModel>(json, "max_exams");
    m.studyDomains = listOf<StudyDomainModel>(json, "study_domains");
    if (const JsonObject* o = JsonFields::strictObject(json, "study_hours_config"))
        m.studyHoursConfig = CourseStudyHoursConfigModel::fromJson(*o);
    m.courseStudyHours = listOf<CourseStudyHoursModel>(json, "course_study_hours");
    return m;
}
