// Everything the maximum-points grid needs for one level and option in one answer: the school
// year, the courses, the periods and exams (the columns), the maximum points already recorded,
// the study domains grouping the courses, and the weekly hours with the degree's scale. Read only
// (never written back); every list is present, empty when the answer has none.
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/timetable_rules/data/models/course_study_hours_config_model.h"
#include "features/timetable_rules/data/models/course_study_hours_model.h"

#include "core/utils/json.h"

#include <QList>

#include <optional>

struct MaxCoursesContextModel {
    std::optional<SchoolYearModel> schoolYear;
    QList<CourseModel> courses;
    QList<PeriodModel> periods;
    QList<ExamModel> exams;
    QList<MaxPeriodModel> maxPeriods;
    QList<MaxExamModel> maxExams;
    QList<StudyDomainModel> studyDomains;
    std::optional<CourseStudyHoursConfigModel> studyHoursConfig;
    QList<CourseStudyHoursModel> courseStudyHours;

    // Throws std::invalid_argument for a list key that holds no list, an item that is not an
    // object, a nested "school_year" or "study_hours_config" that is not an object, or any nested
    // record that fails its own reading.
    static MaxCoursesContextModel fromJson(const JsonObject& json);
};
