// One student's score on a period evaluation.
#pragma once

#include "features/evaluations/data/models/evaluation_score_record.h"

struct PeriodEvaluationScoreModel : EvaluationScoreRecord {
    // The evaluation as the server named it ("period_evaluation_id"): evaluationRef / evaluationId.
    const std::optional<QString>& periodEvaluationRef() const { return evaluationRef; }
    qint64 periodEvaluationId() const { return evaluationId; }

    static PeriodEvaluationScoreModel fromJson(const JsonObject& json);
    JsonObject toJson() const { return write(kEvaluationKey); }

    static constexpr std::string_view kEvaluationKey = "period_evaluation_id";
};
