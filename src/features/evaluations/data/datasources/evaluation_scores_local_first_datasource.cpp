#include "features/evaluations/data/datasources/evaluation_scores_local_first_datasource.h"

#include "core/local/local_entity_store.h"
#include "core/local/sync/connectivity_policy.h"
#include "core/network/api_exception.h"
#include "core/utils/log.h"

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace {

// Writes of received scores still running on the database thread. A read of the kept scores waits
// for them first: an answer shown before its write ended must still be found by the next read
// (the write may not even have reached the database thread's queue yet).
QList<QFuture<void>>& keepsInFlight() {
    static QList<QFuture<void>> keeps;
    return keeps;
}

QCoro::Task<> keepsLanded() {
    const QList<QFuture<void>> keeps = keepsInFlight();
    for (QFuture<void> keep : keeps) co_await keep;
}

// The scope of a kept score: its evaluation as the server named it, else the numeric id.
template <class Score>
QString scopeOf(const Score& score) {
    if (score.evaluationRef) return *score.evaluationRef;
    return QString::number(score.evaluationId);
}

// The scores are written out as records on the database thread: a class's scores of every course
// (a megabyte) would otherwise hold the screen that asked for them.
template <class Score>
QCoro::Task<> keep(QString entityType, QList<Score> scores) {
    if (scores.isEmpty()) co_return;
    std::function<QList<LocalEntityWrite>()> make = [scores = std::move(scores)] {
        QList<LocalEntityWrite> records;
        records.reserve(scores.size());
        for (const Score& s : scores) records.append({s.apiRouteId(), s.toJson(), scopeOf(s)});
        return records;
    };
    // Written after the answers received before it: two writes started side by side may reach the
    // database in either order, and an older answer must never overwrite a newer one.
    const QList<QFuture<void>> earlier = keepsInFlight();
    auto landed = std::make_shared<QPromise<void>>();
    landed->start();
    keepsInFlight().append(landed->future());
    for (const QFuture<void>& before : earlier) co_await before;
    // The server's answer is shown even when it cannot be kept; the failure is only logged.
    try {
        co_await LocalEntityStore::upsertAllMade(entityType, std::move(make));
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[EvaluationScoresLocalFirst] notes non conservées localement : ") +
                     QString::fromUtf8(e.what()));
    }
    landed->finish();
    keepsInFlight().removeIf([](const QFuture<void>& keep) { return keep.isFinished(); });
}

template <class Score>
QCoro::Task<QList<Score>> readKept(QString entityType, std::optional<QString> evaluationId) {
    co_await keepsLanded();
    const QList<JsonObject> rows = co_await LocalEntityStore::listByScope(entityType, evaluationId);
    QList<Score> out;
    int unreadable = 0;
    for (const JsonObject& json : rows) {
        try {
            out.append(Score::fromJson(json));
        } catch (const std::exception&) {
            ++unreadable;
        }
    }
    if (unreadable > 0)
        Log::warning(QStringLiteral("[EvaluationScoresLocalFirst] %1 note(s) conservée(s) illisible(s) ignorée(s)")
                         .arg(QString::number(unreadable)));
    co_return out;
}

template <class Score>
QCoro::Task<QList<Score>> readLocalFirst(QString entityType, std::optional<QString> evaluationId,
                                         std::function<QCoro::Task<QList<Score>>()> fetch) {
    if (!co_await ConnectivityPolicy::shouldUseRemote()) co_return co_await readKept<Score>(entityType, evaluationId);
    std::optional<QList<Score>> received;
    std::exception_ptr failure;
    try {
        received = co_await fetch();
    } catch (...) {
        failure = std::current_exception();
    }
    if (received) {
        // Kept without waiting: the answer goes to the screen at once, and a later read of the kept
        // scores waits for this write (keepsLanded).
        keep<Score>(entityType, *received);
        co_return std::move(*received);
    }
    QList<Score> kept;
    try {
        kept = co_await readKept<Score>(entityType, evaluationId);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[EvaluationScoresLocalFirst] notes locales indisponibles : ") +
                     QString::fromUtf8(e.what()));
    }
    if (!kept.isEmpty()) co_return kept;
    std::rethrow_exception(failure);
}

// One kind's scores through its remote data source, taken by value: this source may be gone
// before the answer.
template <class Remote>
QCoro::Task<QList<typename Remote::Score>> readScores(Remote remote, QString entityType,
                                                      std::optional<QString> classRoomId,
                                                      std::optional<QString> evaluationId) {
    using Score = typename Remote::Score;
    std::function<QCoro::Task<QList<Score>>()> fetch = [remote, classRoomId, evaluationId] {
        return remote.list(classRoomId, evaluationId);
    };
    co_return co_await readLocalFirst<Score>(entityType, evaluationId, std::move(fetch));
}

template <class Remote>
QCoro::Task<QList<typename Remote::Score>> readServerScores(Remote remote, QString entityType, QString classRoomId) {
    using Score = typename Remote::Score;
    if (!co_await ConnectivityPolicy::shouldUseRemote())
        throw ApiException(EvaluationScoresLocalFirstDataSource::kConnectionRequired);
    const std::optional<QString> classRoom = classRoomId;
    const std::optional<QString> everyEvaluation;
    QList<Score> received = co_await remote.list(classRoom, everyEvaluation);
    keep<Score>(entityType, received);
    co_return received;
}

template <class Remote>
QCoro::Task<QList<typename Remote::Score>> saveScores(Remote remote, QString entityType, QList<JsonObject> rows) {
    using Score = typename Remote::Score;
    if (!co_await ConnectivityPolicy::shouldUseRemote())
        throw ApiException(EvaluationScoresLocalFirstDataSource::kConnectionRequired);
    QList<Score> saved = co_await remote.bulkCreate(std::move(rows));
    co_await keep<Score>(entityType, saved);
    co_return saved;
}

}  // namespace

QCoro::Task<QList<PeriodEvaluationScoreModel>> EvaluationScoresLocalFirstDataSource::getPeriodEvaluationScores(
    std::optional<QString> classRoomId, std::optional<QString> periodEvaluationId) const {
    return readScores(m_period, kPeriodScore, std::move(classRoomId), std::move(periodEvaluationId));
}

QCoro::Task<QList<ExamEvaluationScoreModel>> EvaluationScoresLocalFirstDataSource::getExamEvaluationScores(
    std::optional<QString> classRoomId, std::optional<QString> examEvaluationId) const {
    return readScores(m_exam, kExamScore, std::move(classRoomId), std::move(examEvaluationId));
}

QCoro::Task<QList<PeriodEvaluationScoreModel>> EvaluationScoresLocalFirstDataSource::currentPeriodEvaluationScores(
    QString classRoomId) const {
    return readServerScores(m_period, kPeriodScore, std::move(classRoomId));
}

QCoro::Task<QList<ExamEvaluationScoreModel>> EvaluationScoresLocalFirstDataSource::currentExamEvaluationScores(
    QString classRoomId) const {
    return readServerScores(m_exam, kExamScore, std::move(classRoomId));
}

QCoro::Task<QList<PeriodEvaluationScoreModel>> EvaluationScoresLocalFirstDataSource::bulkCreatePeriodEvaluationScores(
    QList<JsonObject> rows) const {
    return saveScores(m_period, kPeriodScore, std::move(rows));
}

QCoro::Task<QList<ExamEvaluationScoreModel>> EvaluationScoresLocalFirstDataSource::bulkCreateExamEvaluationScores(
    QList<JsonObject> rows) const {
    return saveScores(m_exam, kExamScore, std::move(rows));
}
