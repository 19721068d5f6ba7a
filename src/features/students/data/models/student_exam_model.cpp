#include "features/students/data/models/student_exam_model.h"

#include "features/students/data/models/student_grade_blocks.h"

StudentExamModel StudentExamModel::fromJson(const JsonObject& json) {
    return StudentGradeBlocks::readBlock<StudentExamModel>(json);
}

JsonObject StudentExamModel::toJson() const { return StudentGradeBlocks::writeBlock(*this); }

QString StudentExamModel::shortLabel() const { return StudentGradeBlocks::shortLabel(*this); }
