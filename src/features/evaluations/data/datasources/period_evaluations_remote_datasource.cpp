/*
 * Gives the shared evaluation client its routes and French failure texts, from one table built on
 * the first call and returned by reference.
 */
#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"

#include "core/network/api_endpoints.h"

const EvaluationsRemote::Spec& PeriodEvaluationsRemoteDataSource::spec() {
    // The list text ends in ": " because the message of the failure follows it.
    static const EvaluationsRemote::Spec kSpec{
        &ApiEndpoints::periodEvaluations,
        [](QString id) { return ApiEndpoints::updatePeriodEvaluation(id); },
        QStringLiteral("Erreur lors de la récupération des évaluations périodiques: "),
        QStringLiteral("Erreur lors de la création de l'évaluation"),
        QStringLiteral("Erreur lors de la mise à jour de l'évaluation"),
        QStringLiteral("Erreur lors de la suppression de l'évaluation: ")};
    return kSpec;
}
