/*
 * Builds the maximum-points context from one JSON object, key by key, with the strict readers, so
 * a refused value fails the whole read. The maximum points alone are processed further: each of
 * their two lists is reduced to one record per target before it is stored.
 */
#include "features/courses/data/models/max_courses_context_model.h"

#include "features/academic/data/models/term_model.h"
#include "features/academic/domain/max_points_choice.h"

#include "core/utils/json_records.h"

#include <boost/json.hpp>

MaxCoursesContextModel MaxCoursesContextModel::fromJson(const JsonObject& json) {
    MaxCoursesContextModel m;
    m.schoolYear = JsonRecords::strictRecord<SchoolYearModel>(json, "school_year");
    m.courses = JsonRecords::strictList<CourseModel>(json, "courses");
    m.periods = JsonRecords::strictList<PeriodModel>(json, "periods");
    m.exams = JsonRecords::strictList<ExamModel>(json, "exams");
    // Every reader of the context takes one maximum per course and period (exam): the school's own.
    m.maxPeriods = MaxPointsChoice::onePerTarget(JsonRecords::strictList<MaxPeriodModel>(json, "max_periods"));
    // The strict read comes before the choice, so a malformed row throws even if the choice would
    // have dropped it.
    m.maxExams = MaxPointsChoice::onePerTarget(JsonRecords::strictList<MaxExamModel>(json, "max_exams"));
    m.studyDomains = JsonRecords::strictList<StudyDomainModel>(json, "study_domains");
    m.studyHoursConfig = JsonRecords::strictRecord<CourseStudyHoursConfigModel>(json, "study_hours_config");
    m.courseStudyHours = JsonRecords::strictList<CourseStudyHoursModel>(json, "course_study_hours");
    return m;
}
