// One course inside an exam of a student's grades, its maximum there under "max_exam".
#pragma once

#include "features/students/data/models/student_grade_course_model.h"

#include <string_view>

struct StudentExamCourseModel : StudentGradeCourseModel<StudentExamCourseModel> {
    double maxExam = 0;

    static constexpr std::string_view kMaxKey = "max_exam";
    static constexpr double StudentExamCourseModel::*kMax = &StudentExamCourseModel::maxExam;
    bool operator==(const StudentExamCourseModel&) const = default;
};
