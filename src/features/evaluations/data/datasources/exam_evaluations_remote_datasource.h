// The REST client of exam evaluations (the tests of a course in a class): list, create,
// change and delete one.
#pragma once

#include "features/evaluations/data/models/exam_evaluation_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

class ExamEvaluationsRemoteDataSource {
public:
    explicit ExamEvaluationsRemoteDataSource(ApiClient api = ApiClient()) : m_api(std::move(api)) {}

    // An empty list when the server does not confirm success; any failure is prefixed with
    // "Erreur lors de la récupération des évaluations d'examen: ".
    QCoro::Task<QList<ExamEvaluationModel>> getExamEvaluations(QString classRoomId, QString courseId,
                                                            QString schoolYearId) const;
    // Keeps a given "uuid", else makes one.
    QCoro::Task<ExamEvaluationModel> createExamEvaluation(JsonObject fields) const;
    QCoro::Task<ExamEvaluationModel> updateExamEvaluation(QString reference, JsonObject fields) const;
    // An answer that says "success": false fails with its message.
    QCoro::Task<> deleteExamEvaluation(QString reference) const;

private:
    ApiClient m_api;
};
