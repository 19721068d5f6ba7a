// One course inside a period of a student's grades, its maximum there under "max_period".
#pragma once

#include "features/students/data/models/student_grade_course_model.h"

#include <string_view>

struct StudentPeriodCourseModel : StudentGradeCourseModel<StudentPeriodCourseModel> {
    double maxPeriod = 0;

    static constexpr std::string_view kMaxKey = "max_period";
    static constexpr double StudentPeriodCourseModel::*kMax = &StudentPeriodCourseModel::maxPeriod;
    bool operator==(const StudentPeriodCourseModel&) const = default;
};
