// A period of a term in a student's grades, with its courses.
#pragma once

#include "features/students/data/models/student_grade_block_model.h"
#include "features/students/data/models/student_period_course_model.h"

using StudentPeriodModel = StudentGradeBlockModel<StudentPeriodCourseModel>;
