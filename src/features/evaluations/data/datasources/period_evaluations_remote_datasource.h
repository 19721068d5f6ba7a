// The REST client of period evaluations (the tests of a course in a class): list, create,
// change and delete one.
#pragma once

#include "features/evaluations/data/datasources/evaluations_remote.h"
#include "features/evaluations/data/models/period_evaluation_model.h"

class PeriodEvaluationsRemoteDataSource
    : public EvaluationsRemoteDataSourceOf<PeriodEvaluationsRemoteDataSource, PeriodEvaluationModel> {
public:
    using EvaluationsRemoteDataSourceOf::EvaluationsRemoteDataSourceOf;

    static const EvaluationsRemote::Spec& spec();

    // Any failure is prefixed with "Erreur lors de la récupération des évaluations périodiques: ".
    QCoro::Task<QList<Evaluation>> getPeriodEvaluations(QString classRoomId, QString courseId,
                                                        QString schoolYearId) const {
        return list(std::move(classRoomId), std::move(courseId), std::move(schoolYearId));
    }
    QCoro::Task<Evaluation> createPeriodEvaluation(JsonObject fields) const { return create(std::move(fields)); }
    QCoro::Task<Evaluation> updatePeriodEvaluation(QString reference, JsonObject fields) const {
        return update(std::move(reference), std::move(fields));
    }
    QCoro::Task<> deletePeriodEvaluation(QString reference) const { return remove(std::move(reference)); }
};
