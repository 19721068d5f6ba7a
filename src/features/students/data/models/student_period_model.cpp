/*
 * Instantiates the block template that StudentPeriodModel is an alias of.
 */
#include "features/students/data/models/student_period_model.h"

#include "features/students/data/models/student_grade_blocks.h"

template struct StudentGradeBlockModel<StudentPeriodCourseModel>;
