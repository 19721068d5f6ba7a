#include "features/students/data/models/student_period_model.h"

#include "features/students/data/models/student_grade_blocks.h"

StudentPeriodModel StudentPeriodModel::fromJson(const JsonObject& json) {
    return StudentGradeBlocks::readBlock<StudentPeriodModel>(json);
}

JsonObject StudentPeriodModel::toJson() const { return StudentGradeBlocks::writeBlock(*this); }

QString StudentPeriodModel::shortLabel() const { return StudentGradeBlocks::shortLabel(*this); }
