/*
 * Instantiates the shared course template for exam courses.
 */
#include "features/students/data/models/student_exam_course_model.h"

#include "features/students/data/models/student_grade_blocks.h"

template struct StudentGradeCourseModel<StudentExamCourseModel>;
