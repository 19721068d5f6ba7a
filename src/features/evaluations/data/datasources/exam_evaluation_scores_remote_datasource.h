// The REST client of exam evaluation scores: list, create, change, delete, and a whole sheet in
// one request (score by score where the server has no bulk route).
#pragma once

#include "features/evaluations/data/datasources/evaluation_scores_remote.h"
#include "features/evaluations/data/models/exam_evaluation_score_model.h"

class ExamEvaluationScoresRemoteDataSource
    : public EvaluationScoresRemoteDataSourceOf<ExamEvaluationScoresRemoteDataSource, ExamEvaluationScoreModel> {
public:
    using EvaluationScoresRemoteDataSourceOf::EvaluationScoresRemoteDataSourceOf;

    static const EvaluationScoresRemote::Paths& paths();

    QCoro::Task<QList<Score>> getExamEvaluationScores(std::optional<QString> classRoomId = std::nullopt,
                                                      std::optional<QString> examEvaluationId = std::nullopt) const {
        return list(std::move(classRoomId), std::move(examEvaluationId));
    }
    QCoro::Task<Score> createExamEvaluationScore(JsonObject row) const { return create(std::move(row)); }
    QCoro::Task<Score> updateExamEvaluationScore(QString reference, JsonObject fields) const {
        return update(std::move(reference), std::move(fields));
    }
    QCoro::Task<> deleteExamEvaluationScore(QString reference) const { return remove(std::move(reference)); }
    QCoro::Task<QList<Score>> bulkCreateExamEvaluationScores(QList<JsonObject> rows) const {
        return bulkCreate(std::move(rows));
    }
};
