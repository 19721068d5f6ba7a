#include "features/students/data/models/student_exam_course_model.h"

#include "features/students/data/models/student_grade_blocks.h"

StudentExamCourseModel StudentExamCourseModel::fromJson(const JsonObject& json) {
    return StudentGradeBlocks::readCourse(json, "max_exam", &StudentExamCourseModel::maxExam);
}

JsonObject StudentExamCourseModel::toJson() const { return StudentGradeBlocks::writeCourse(*this, "max_exam", maxExam); }

double StudentExamCourseModel::getTotalNormalizedScore() const {
    return StudentCourseEvaluationModel::normalizedTotal(evaluations, maxExam);
}
