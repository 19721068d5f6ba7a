/*
 * Fills a period score through the shared reader, under the period key.
 */
#include "features/evaluations/data/models/period_evaluation_score_model.h"

PeriodEvaluationScoreModel PeriodEvaluationScoreModel::fromJson(const JsonObject& json) {
    PeriodEvaluationScoreModel out;
    read(out, json, kEvaluationKey);
    return out;
}
