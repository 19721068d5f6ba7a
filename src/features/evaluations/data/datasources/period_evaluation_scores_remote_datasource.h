// The REST client of period evaluation scores: list, create, change, delete, and a whole sheet in
// one request (score by score where the server has no bulk route).
#pragma once

#include "features/evaluations/data/datasources/evaluation_scores_remote.h"
#include "features/evaluations/data/models/period_evaluation_score_model.h"

class PeriodEvaluationScoresRemoteDataSource
    : public EvaluationScoresRemoteDataSourceOf<PeriodEvaluationScoresRemoteDataSource, PeriodEvaluationScoreModel> {
public:
    using EvaluationScoresRemoteDataSourceOf::EvaluationScoresRemoteDataSourceOf;

    static const EvaluationScoresRemote::Paths& paths();

    QCoro::Task<QList<Score>> getPeriodEvaluationScores(
        std::optional<QString> classRoomId = std::nullopt,
        std::optional<QString> periodEvaluationId = std::nullopt) const {
        return list(std::move(classRoomId), std::move(periodEvaluationId));
    }
    QCoro::Task<Score> createPeriodEvaluationScore(JsonObject row) const { return create(std::move(row)); }
    QCoro::Task<Score> updatePeriodEvaluationScore(QString reference, JsonObject fields) const {
        return update(std::move(reference), std::move(fields));
    }
    QCoro::Task<> deletePeriodEvaluationScore(QString reference) const { return remove(std::move(reference)); }
    QCoro::Task<QList<Score>> bulkCreatePeriodEvaluationScores(QList<JsonObject> rows) const {
        return bulkCreate(std::move(rows));
    }
};
