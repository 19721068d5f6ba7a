/*
 * Instantiates the shared block template for exams, with their courses.
 */
#include "features/students/data/models/student_exam_model.h"

#include "features/students/data/models/student_grade_blocks.h"

template struct StudentGradeBlockModel<StudentExamCourseModel>;
