#include "features/courses/data/models/max_courses_context_model.h"

#include "features/academic/data/models/term_model.h"

#include "core/utils/json_records.h"

#include <boost/json.hpp>

MaxCoursesContextModel MaxCoursesContextModel::fromJson(const JsonObject& json) {
    MaxCoursesContextModel m;
    m.schoolYear = JsonRecords::strictRecord<SchoolYearModel>(json, "school_year");
    m.courses = JsonRecords::strictList<CourseModel>(json, "courses");
    m.periods = JsonRecords::strictList<PeriodModel>(json, "periods");
    m.exams = JsonRecords::strictList<ExamModel>(json, "exams");
    m.maxPeriods = JsonRecords::strictList<MaxPeriodModel>(json, "max_periods");
    m.maxExams = JsonRecords::strictList<MaxExamModel>(json, "max_exams");
    m.studyDomains = JsonRecords::strictList<StudyDomainModel>(json, "study_domains");
    m.studyHoursConfig = JsonRecords::strictRecord<CourseStudyHoursConfigModel>(json, "study_hours_config");
    m.courseStudyHours = JsonRecords::strictList<CourseStudyHoursModel>(json, "course_study_hours");
    return m;
}
