// Evaluation scores, read local first: the server when the sync mode and the network allow it
// (every score received is kept), the kept scores otherwise or when the server fails. Saving
// always needs the server; nothing about scores is queued.
#pragma once

#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluation_scores_remote_datasource.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class EvaluationScoresLocalFirstDataSource {
public:
    EvaluationScoresLocalFirstDataSource() = default;
    EvaluationScoresLocalFirstDataSource(PeriodEvaluationScoresRemoteDataSource period,
                                         ExamEvaluationScoresRemoteDataSource exam)
        : m_period(std::move(period)), m_exam(std::move(exam)) {}

    static inline const QString kPeriodScore = QStringLiteral("period_evaluation_score");
    static inline const QString kExamScore = QStringLiteral("exam_evaluation_score");
    static inline const QString kConnectionRequired = QStringLiteral("Connexion requise pour enregistrer les cotes.");

    // Without an evaluation id the kept scores of every evaluation come back.
    QCoro::Task<QList<PeriodEvaluationScoreModel>> getPeriodEvaluationScores(
        std::optional<QString> classRoomId = std::nullopt,
        std::optional<QString> periodEvaluationId = std::nullopt) const;
    QCoro::Task<QList<ExamEvaluationScoreModel>> getExamEvaluationScores(
        std::optional<QString> classRoomId = std::nullopt,
        std::optional<QString> examEvaluationId = std::nullopt) const;
    // The server's scores of a class now, never the kept ones: what a save checks its marks
    // against just before sending. Offline it fails as saving does; what it reads is kept.
    QCoro::Task<QList<PeriodEvaluationScoreModel>> currentPeriodEvaluationScores(QString classRoomId) const;
    QCoro::Task<QList<ExamEvaluationScoreModel>> currentExamEvaluationScores(QString classRoomId) const;
    QCoro::Task<QList<PeriodEvaluationScoreModel>> bulkCreatePeriodEvaluationScores(QList<JsonObject> rows) const;
    QCoro::Task<QList<ExamEvaluationScoreModel>> bulkCreateExamEvaluationScores(QList<JsonObject> rows) const;

private:
    PeriodEvaluationScoresRemoteDataSource m_period;
    ExamEvaluationScoresRemoteDataSource m_exam;
};
