#include "features/students/data/models/student_period_course_model.h"

#include "features/students/data/models/student_grade_blocks.h"

StudentPeriodCourseModel StudentPeriodCourseModel::fromJson(const JsonObject& json) {
    return StudentGradeBlocks::readCourse(json, "max_period", &StudentPeriodCourseModel::maxPeriod);
}

JsonObject StudentPeriodCourseModel::toJson() const { return StudentGradeBlocks::writeCourse(*this, "max_period", maxPeriod); }

double StudentPeriodCourseModel::getTotalNormalizedScore() const {
    return StudentCourseEvaluationModel::normalizedTotal(evaluations, maxPeriod);
}
