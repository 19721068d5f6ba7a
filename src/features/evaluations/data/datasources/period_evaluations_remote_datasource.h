// The REST client of period evaluations (the tests of a course in a class): list, create,
// change and delete one.
#pragma once

#include "features/evaluations/data/models/period_evaluation_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

class PeriodEvaluationsRemoteDataSource {
public:
    explicit PeriodEvaluationsRemoteDataSource(ApiClient api = ApiClient()) : m_api(std::move(api)) {}

    // An empty list when the server does not confirm success; any failure is prefixed with
    // "Erreur lors de la récupération des évaluations périodiques: ".
    QCoro::Task<QList<PeriodEvaluationModel>> getPeriodEvaluations(QString classRoomId, QString courseId,
                                                            QString schoolYearId) const;
    // Keeps a given "uuid", else makes one.
    QCoro::Task<PeriodEvaluationModel> createPeriodEvaluation(JsonObject fields) const;
    QCoro::Task<PeriodEvaluationModel> updatePeriodEvaluation(QString reference, JsonObject fields) const;
    // An answer that says "success": false fails with its message.
    QCoro::Task<> deletePeriodEvaluation(QString reference) const;

private:
    ApiClient m_api;
};
