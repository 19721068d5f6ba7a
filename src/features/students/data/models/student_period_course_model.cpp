/*
 * Instantiates the course template for StudentPeriodCourseModel, using the definitions in
 * student_grade_blocks.h.
 */
#include "features/students/data/models/student_period_course_model.h"

#include "features/students/data/models/student_grade_blocks.h"

template struct StudentGradeCourseModel<StudentPeriodCourseModel>;
