/*
 * Hands the shared score client the period endpoints and the "period_evaluation_id" key, from a
 * table built on the first call and returned by reference.
 */
#include "features/evaluations/data/datasources/period_evaluation_scores_remote_datasource.h"

#include "core/network/api_endpoints.h"

const EvaluationScoresRemote::Paths& PeriodEvaluationScoresRemoteDataSource::paths() {
    static const EvaluationScoresRemote::Paths kPaths{
        &ApiEndpoints::periodEvaluationScores, &ApiEndpoints::periodEvaluationScoresBulk,
        [](QString id) { return ApiEndpoints::updatePeriodEvaluationScore(id); },
        QStringLiteral("period_evaluation_id")};
    return kPaths;
}
