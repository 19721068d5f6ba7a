#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "features/evaluations/data/datasources/evaluation_scores_remote.h"

namespace {
// One shared value: coroutines get it as a named argument, never as a temporary.
const EvaluationScoresRemote::Paths& paths() {
    static const EvaluationScoresRemote::Paths kPaths{
        &ApiEndpoints::examEvaluationScores, &ApiEndpoints::examEvaluationScoresBulk,
        [](QString id) { return ApiEndpoints::updateExamEvaluationScore(id); }, QStringLiteral("exam_evaluation_id")};
    return kPaths;
}
}  // namespace

QCoro::Task<QList<ExamEvaluationScoreModel>> ExamEvaluationScoresRemoteDataSource::getExamEvaluationScores(
    std::optional<QString> classRoomId, std::optional<QString> examEvaluationId) const {
    co_return co_await EvaluationScoresRemote::list<ExamEvaluationScoreModel>(m_api, paths(), classRoomId,
                                                                              examEvaluationId);
}

QCoro::Task<ExamEvaluationScoreModel> ExamEvaluationScoresRemoteDataSource::createExamEvaluationScore(
    JsonObject row) const {
    co_return co_await EvaluationScoresRemote::create<ExamEvaluationScoreModel>(m_api, paths(), std::move(row));
}

QCoro::Task<ExamEvaluationScoreModel> ExamEvaluationScoresRemoteDataSource::updateExamEvaluationScore(
    QString reference, JsonObject fields) const {
    co_return co_await EvaluationScoresRemote::update<ExamEvaluationScoreModel>(m_api, paths(), reference,
                                                                                std::move(fields));
}

QCoro::Task<> ExamEvaluationScoresRemoteDataSource::deleteExamEvaluationScore(QString reference) const {
    co_await EvaluationScoresRemote::remove(m_api, paths(), reference);
}

QCoro::Task<QList<ExamEvaluationScoreModel>> ExamEvaluationScoresRemoteDataSource::bulkCreateExamEvaluationScores(
    QList<JsonObject> rows) const {
    co_return co_await EvaluationScoresRemote::bulkCreate<ExamEvaluationScoreModel>(m_api, paths(), std::move(rows));
}
