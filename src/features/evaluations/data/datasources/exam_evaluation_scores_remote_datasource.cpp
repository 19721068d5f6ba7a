/*
 * Gives the shared score calls the exam routes and the exam filter key.
 */
#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"

#include "core/network/api_endpoints.h"

const EvaluationScoresRemote::Paths& ExamEvaluationScoresRemoteDataSource::paths() {
    // The routes are stored as callables, so each request asks ApiEndpoints for its URL; only the
    // table is built once.
    static const EvaluationScoresRemote::Paths kPaths{
        &ApiEndpoints::examEvaluationScores, &ApiEndpoints::examEvaluationScoresBulk,
        [](QString id) { return ApiEndpoints::updateExamEvaluationScore(id); }, QStringLiteral("exam_evaluation_id")};
    return kPaths;
}
