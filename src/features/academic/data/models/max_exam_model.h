// The maximum points of a course in one exam of a school year.
#pragma once

#include "features/academic/data/models/max_points_model.h"
#include "features/academic/data/models/record_box.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct ExamModel;

struct MaxExamModel : MaxPointsModel<MaxExamModel> {
    qint64 examId = 0;  // 0 for a UUID reference
    std::optional<QString> examRef;
    RecordBox<ExamModel> exam;  // the nested exam, else one made of the flat exam_* keys
    std::optional<QList<JsonObject>> examEvaluations;
    std::optional<qint64> examEvaluationsCount;

    // Whether this record points at `exam`: by id, by reference, then by the nested exam's ids
    // and finally its abbreviation.
    bool referencesExam(const ExamModel& exam) const;
};
