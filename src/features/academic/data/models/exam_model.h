// An exam of a term of a degree, with its maximum points per course.
#pragma once

#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/term_slot_model.h"

#include <QList>

struct ExamModel : TermSlotModel<ExamModel> {
    std::optional<QList<MaxExamModel>> maxExams;
    std::optional<qint64> maxExamsCount;
};
