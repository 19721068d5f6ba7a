// One student's score on an exam evaluation.
#pragma once

#include "features/evaluations/data/models/evaluation_score_record.h"

struct ExamEvaluationScoreModel : EvaluationScoreRecord {
    // The evaluation as the server named it ("exam_evaluation_id"): evaluationRef / evaluationId.
    const std::optional<QString>& examEvaluationRef() const { return evaluationRef; }
    qint64 examEvaluationId() const { return evaluationId; }

    static ExamEvaluationScoreModel fromJson(const JsonObject& json);
    JsonObject toJson() const { return write(kEvaluationKey); }

    static constexpr std::string_view kEvaluationKey = "exam_evaluation_id";
};
