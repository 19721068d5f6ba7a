/*
 * Fills an exam score through the shared reader, under the exam key.
 */
#include "features/evaluations/data/models/exam_evaluation_score_model.h"

ExamEvaluationScoreModel ExamEvaluationScoreModel::fromJson(const JsonObject& json) {
    ExamEvaluationScoreModel out;
    read(out, json, kEvaluationKey);
    return out;
}
