#include "features/evaluations/data/datasources/period_evaluation_scores_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "features/evaluations/data/datasources/evaluation_scores_remote.h"

namespace {
// One shared value: coroutines get it as a named argument, never as a temporary.
const EvaluationScoresRemote::Paths& paths() {
    static const EvaluationScoresRemote::Paths kPaths{
        &ApiEndpoints::periodEvaluationScores, &ApiEndpoints::periodEvaluationScoresBulk,
        [](QString id) { return ApiEndpoints::updatePeriodEvaluationScore(id); },
        QStringLiteral("period_evaluation_id")};
    return kPaths;
}
}  // namespace

QCoro::Task<QList<PeriodEvaluationScoreModel>> PeriodEvaluationScoresRemoteDataSource::getPeriodEvaluationScores(
    std::optional<QString> classRoomId, std::optional<QString> periodEvaluationId) const {
    co_return co_await EvaluationScoresRemote::list<PeriodEvaluationScoreModel>(m_api, paths(), classRoomId,
                                                                                periodEvaluationId);
}

QCoro::Task<PeriodEvaluationScoreModel> PeriodEvaluationScoresRemoteDataSource::createPeriodEvaluationScore(
    JsonObject row) const {
    co_return co_await EvaluationScoresRemote::create<PeriodEvaluationScoreModel>(m_api, paths(), std::move(row));
}

QCoro::Task<PeriodEvaluationScoreModel> PeriodEvaluationScoresRemoteDataSource::updatePeriodEvaluationScore(
    QString reference, JsonObject fields) const {
    co_return co_await EvaluationScoresRemote::update<PeriodEvaluationScoreModel>(m_api, paths(), reference,
                                                                                  std::move(fields));
}

QCoro::Task<> PeriodEvaluationScoresRemoteDataSource::deletePeriodEvaluationScore(QString reference) const {
    co_await EvaluationScoresRemote::remove(m_api, paths(), reference);
}

QCoro::Task<QList<PeriodEvaluationScoreModel>> PeriodEvaluationScoresRemoteDataSource::bulkCreatePeriodEvaluationScores(
    QList<JsonObject> rows) const {
    co_return co_await EvaluationScoresRemote::bulkCreate<PeriodEvaluationScoreModel>(m_api, paths(), std::move(rows));
}
