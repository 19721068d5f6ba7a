#include "features/evaluations/data/evaluation_scores_sync_handlers.h"

#include "core/local/sync/sync_handlers.h"
#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluation_scores_remote_datasource.h"

namespace {

QCoro::Task<SyncReplay> periodCreate(SyncQueueEntry entry) {
    const PeriodEvaluationScoresRemoteDataSource remote;
    co_await remote.createPeriodEvaluationScore(entry.body);
    co_return SyncReplay::accepted();
}

QCoro::Task<SyncReplay> periodUpdate(SyncQueueEntry entry) {
    JsonObject payload = entry.body;
    const std::optional<QString> id = SyncHandlers::takeId(payload);
    if (!id) co_return SyncReplay::notHandled();
    const PeriodEvaluationScoresRemoteDataSource remote;
    co_await remote.updatePeriodEvaluationScore(*id, payload);
    co_return SyncReplay::accepted();
}

QCoro::Task<SyncReplay> periodDelete(SyncQueueEntry entry) {
    const std::optional<QString> id = SyncHandlers::peekId(entry.body);
    if (!id) co_return SyncReplay::notHandled();
    const PeriodEvaluationScoresRemoteDataSource remote;
    co_await remote.deletePeriodEvaluationScore(*id);
    co_return SyncReplay::accepted();
}

QCoro::Task<SyncReplay> examCreate(SyncQueueEntry entry) {
    const ExamEvaluationScoresRemoteDataSource remote;
    co_await remote.createExamEvaluationScore(entry.body);
    co_return SyncReplay::accepted();
}

QCoro::Task<SyncReplay> examUpdate(SyncQueueEntry entry) {
    JsonObject payload = entry.body;
    const std::optional<QString> id = SyncHandlers::takeId(payload);
    if (!id) co_return SyncReplay::notHandled();
    const ExamEvaluationScoresRemoteDataSource remote;
    co_await remote.updateExamEvaluationScore(*id, payload);
    co_return SyncReplay::accepted();
}

QCoro::Task<SyncReplay> examDelete(SyncQueueEntry entry) {
    const std::optional<QString> id = SyncHandlers::peekId(entry.body);
    if (!id) co_return SyncReplay::notHandled();
    const ExamEvaluationScoresRemoteDataSource remote;
    co_await remote.deleteExamEvaluationScore(*id);
    co_return SyncReplay::accepted();
}

}  // namespace

void EvaluationScoresSyncHandlers::registerAll() {
    SyncHandlers::registerHandler(QStringLiteral("period_evaluation_scores.create"), &periodCreate);
    SyncHandlers::registerHandler(QStringLiteral("period_evaluation_scores.update"), &periodUpdate);
    SyncHandlers::registerHandler(QStringLiteral("period_evaluation_scores.delete"), &periodDelete);
    SyncHandlers::registerHandler(QStringLiteral("exam_evaluation_scores.create"), &examCreate);
    SyncHandlers::registerHandler(QStringLiteral("exam_evaluation_scores.update"), &examUpdate);
    SyncHandlers::registerHandler(QStringLiteral("exam_evaluation_scores.delete"), &examDelete);
}
