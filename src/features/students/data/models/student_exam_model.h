// An exam of a term in a student's grades, with its courses.
#pragma once

#include "features/students/data/models/student_exam_course_model.h"
#include "features/students/data/models/student_grade_block_model.h"

using StudentExamModel = StudentGradeBlockModel<StudentExamCourseModel>;
