// The REST client of exam evaluation scores: list, create, change, delete, and a whole sheet in
// one request (score by score where the server has no bulk route).
#pragma once

#include "core/network/api_client.h"
#include "features/evaluations/data/models/exam_evaluation_score_model.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class ExamEvaluationScoresRemoteDataSource {
public:
    ExamEvaluationScoresRemoteDataSource() = default;
    explicit ExamEvaluationScoresRemoteDataSource(ApiClient api) : m_api(std::move(api)) {}

    // An empty list when the server does not confirm success; any failure becomes
    // "Erreur lors de la récupération des notes: …".
    QCoro::Task<QList<ExamEvaluationScoreModel>> getExamEvaluationScores(
        std::optional<QString> classRoomId = std::nullopt,
        std::optional<QString> examEvaluationId = std::nullopt) const;
    // Keeps the row's uuid, else makes one.
    QCoro::Task<ExamEvaluationScoreModel> createExamEvaluationScore(JsonObject row) const;
    QCoro::Task<ExamEvaluationScoreModel> updateExamEvaluationScore(QString reference, JsonObject fields) const;
    QCoro::Task<> deleteExamEvaluationScore(QString reference) const;
    // The created scores, then the updated ones.
    QCoro::Task<QList<ExamEvaluationScoreModel>> bulkCreateExamEvaluationScores(QList<JsonObject> rows) const;

private:
    ApiClient m_api;
};
