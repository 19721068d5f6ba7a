/*
 * Gives the shared evaluation calls the exam routes and French failure texts.
 */
#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"

#include "core/network/api_endpoints.h"

const EvaluationsRemote::Spec& ExamEvaluationsRemoteDataSource::spec() {
    // Values follow the field order of Spec. The list and delete texts end in ": " because the
    // cause is appended; the other two stand alone.
    static const EvaluationsRemote::Spec kSpec{
        &ApiEndpoints::examEvaluations,
        [](QString id) { return ApiEndpoints::updateExamEvaluation(id); },
        QStringLiteral("Erreur lors de la récupération des évaluations d'examen: "),
        QStringLiteral("Erreur lors de la création de l'examen"),
        QStringLiteral("Erreur lors de la mise à jour de l'examen"),
        QStringLiteral("Erreur lors de la suppression de l'examen: ")};
    return kSpec;
}
