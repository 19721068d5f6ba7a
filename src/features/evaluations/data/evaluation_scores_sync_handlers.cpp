/*
 * Replays queued score writes through the REST data sources. Registration ties three operation
 * names per kind of score to the static coroutines of one template. A handler sends the entry's
 * body and then reports accepted, or reports not handled, without a request, when an update or
 * delete has no id. Nothing is caught here, so a request that throws never counts as accepted.
 */
#include "features/evaluations/data/evaluation_scores_sync_handlers.h"

#include "core/local/sync/sync_handlers.h"
#include "features/evaluations/data/datasources/exam_evaluation_scores_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluation_scores_remote_datasource.h"

namespace {

// The replay of one kind of score: its data source and the operation prefix it was queued under.
template <class Remote>
struct ScoreReplay {
    // The entry is taken by value so that it lives in the coroutine across the co_await.
    static QCoro::Task<SyncReplay> create(SyncQueueEntry entry) {
        const Remote remote;
        co_await remote.create(entry.body);
        co_return SyncReplay::accepted();
    }

    static QCoro::Task<SyncReplay> update(SyncQueueEntry entry) {
        JsonObject payload = entry.body;
        // Must run before the request, since the fields sent are the payload as takeId leaves it.
        const std::optional<QString> id = SyncHandlers::takeId(payload);
        if (!id) co_return SyncReplay::notHandled();
        const Remote remote;
        co_await remote.update(*id, payload);
        co_return SyncReplay::accepted();
    }

    static QCoro::Task<SyncReplay> remove(SyncQueueEntry entry) {
        const std::optional<QString> id = SyncHandlers::peekId(entry.body);
        if (!id) co_return SyncReplay::notHandled();
        const Remote remote;
        co_await remote.remove(*id);
        co_return SyncReplay::accepted();
    }

    static void registerAll(const QString& prefix) {
        SyncHandlers::registerHandler(prefix + QStringLiteral(".create"), &create);
        SyncHandlers::registerHandler(prefix + QStringLiteral(".update"), &update);
        SyncHandlers::registerHandler(prefix + QStringLiteral(".delete"), &remove);
    }
};

}  // namespace

void EvaluationScoresSyncHandlers::registerAll() {
    ScoreReplay<PeriodEvaluationScoresRemoteDataSource>::registerAll(QStringLiteral("period_evaluation_scores"));
    ScoreReplay<ExamEvaluationScoresRemoteDataSource>::registerAll(QStringLiteral("exam_evaluation_scores"));
}
