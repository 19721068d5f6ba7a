// The REST client of period evaluation scores: list, create, change, delete, and a whole sheet in
// one request (score by score where the server has no bulk route).
#pragma once

#include "core/network/api_client.h"
#include "features/evaluations/data/models/period_evaluation_score_model.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class PeriodEvaluationScoresRemoteDataSource {
public:
    PeriodEvaluationScoresRemoteDataSource() = default;
    explicit PeriodEvaluationScoresRemoteDataSource(ApiClient api) : m_api(std::move(api)) {}

    // An empty list when the server does not confirm success; any failure becomes
    // "Erreur lors de la récupération des notes: …".
    QCoro::Task<QList<PeriodEvaluationScoreModel>> getPeriodEvaluationScores(
        std::optional<QString> classRoomId = std::nullopt,
        std::optional<QString> periodEvaluationId = std::nullopt) const;
    // Keeps the row's uuid, else makes one.
    QCoro::Task<PeriodEvaluationScoreModel> createPeriodEvaluationScore(JsonObject row) const;
    QCoro::Task<PeriodEvaluationScoreModel> updatePeriodEvaluationScore(QString reference, JsonObject fields) const;
    QCoro::Task<> deletePeriodEvaluationScore(QString reference) const;
    // The created scores, then the updated ones.
    QCoro::Task<QList<PeriodEvaluationScoreModel>> bulkCreatePeriodEvaluationScores(QList<JsonObject> rows) const;

private:
    ApiClient m_api;
};
