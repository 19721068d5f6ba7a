// The REST client of exam evaluations (the tests of a course in a class): list, create,
// change and delete one.
#pragma once

#include "features/evaluations/data/datasources/evaluations_remote.h"
#include "features/evaluations/data/models/exam_evaluation_model.h"

class ExamEvaluationsRemoteDataSource
    : public EvaluationsRemoteDataSourceOf<ExamEvaluationsRemoteDataSource, ExamEvaluationModel> {
public:
    using EvaluationsRemoteDataSourceOf::EvaluationsRemoteDataSourceOf;

    static const EvaluationsRemote::Spec& spec();

    // Any failure is prefixed with "Erreur lors de la récupération des évaluations d'examen: ".
    QCoro::Task<QList<Evaluation>> getExamEvaluations(QString classRoomId, QString courseId,
                                                      QString schoolYearId) const {
        return list(std::move(classRoomId), std::move(courseId), std::move(schoolYearId));
    }
    QCoro::Task<Evaluation> createExamEvaluation(JsonObject fields) const { return create(std::move(fields)); }
    QCoro::Task<Evaluation> updateExamEvaluation(QString reference, JsonObject fields) const {
        return update(std::move(reference), std::move(fields));
    }
    QCoro::Task<> deleteExamEvaluation(QString reference) const { return remove(std::move(reference)); }
};
