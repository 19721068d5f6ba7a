/*
 * Answers what a student still owes on a tranche through a process-wide map from key to shared
 * entry. The first request for a key inserts an unfinished entry and runs compute; later ones
 * suspend on that entry until finish stores the answer and schedules their resumption. The map has
 * no lock, so its use belongs on one thread.
 */
#include "features/fees/presentation/utils/remaining_amount_cache.h"

#include "features/fees/data/datasources/payments_remote_datasource.h"
#include "features/fees/presentation/utils/payment_amounts.h"

#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <vector>

namespace {

struct Entry {
    bool done = false;
    std::optional<qint64> cents;
    // Set by finish. A default QDeadlineTimer counts as expired, so this means nothing until
    // `done` is true.
    QDeadlineTimer keepUntil;
    std::vector<std::coroutine_handle<>> waiters;
};

QHash<QString, std::shared_ptr<Entry>>& entries() {
    static QHash<QString, std::shared_ptr<Entry>> map;
    return map;
}

// Resumes when the entry's computation has finished.
struct Finished {
    // Shared ownership keeps the entry alive for its waiters even when clear() has emptied the
    // map.
    std::shared_ptr<Entry> entry;
    bool await_ready() const noexcept { return entry->done; }
    void await_suspend(std::coroutine_handle<> waiting) { entry->waiters.push_back(waiting); }
    std::optional<qint64> await_resume() const { return entry->cents; }
};

// Stores the answer before waking the waiters, because await_resume reads `cents` from the entry.
// The identity test before the removal matters after a clear(): the key may by then belong to a
// newer entry, which must stay.
void finish(const QString& key, const std::shared_ptr<Entry>& entry, std::optional<qint64> cents) {
    entry->done = true;
    entry->cents = cents;
    entry->keepUntil = QDeadlineTimer(std::chrono::duration_cast<std::chrono::milliseconds>(RemainingAmountCache::kKeepFor));
    // Unknown answers are not kept: the next request asks again.
    if (!cents && entries().value(key) == entry) entries().remove(key);
    std::vector<std::coroutine_handle<>> waiting;
    waiting.swap(entry->waiters);
    // Resumed from the event loop rather than here, so no waiter's code runs inside finish.
    for (std::coroutine_handle<> handle : waiting)
        QTimer::singleShot(0, QCoreApplication::instance(), [handle] { handle.resume(); });
}

// Turns what the request throws into none. The caller can then still reach finish, without which
// the waiters would stay suspended.
QCoro::Task<std::optional<qint64>> compute(QString studentApiId, ClassInstallmentModel installment) {
    try {
        const PaymentsRemoteDataSource remote;
        const std::optional<std::chrono::milliseconds> timeout =
            std::chrono::duration_cast<std::chrono::milliseconds>(RemainingAmountCache::kFetchTimeout);
        const QList<PaymentModel> payments = co_await remote.getPaymentsByStudent(studentApiId, timeout);
        const PaymentAmounts::TrancheBalance balance = PaymentAmounts::balance(installment, payments);
        co_return std::max<qint64>(0, balance.remainingCents);
    } catch (...) {
        Log::warning(QStringLiteral("[Paiements] Reste à payer inconnu: ") +
                     UserFacingError::message(std::current_exception()));
    }
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<std::optional<qint64>> RemainingAmountCache::remainingCents(qint64 studentId,
                                                                        std::optional<QString> studentApiId,
                                                                        ClassInstallmentModel installment) {
    if (!studentApiId || studentApiId->isEmpty()) co_return std::nullopt;
    // The separator keeps pairs apart: 1 with 27 and 12 with 7 would both read "127" without it.
    const QString key = QString::number(studentId) + QLatin1Char('_') + QString::number(installment.id);
    std::shared_ptr<Entry> entry = entries().value(key);
    // `done` comes first: an entry still being computed has an expired timer and would otherwise
    // be dropped, sending a second request.
    if (entry && entry->done && entry->keepUntil.hasExpired()) {
        entries().remove(key);
        entry.reset();
    }
    if (entry) {
        // Named: a braced temporary inside co_await is destroyed twice by GCC 12.
        Finished waiting{entry};
        const std::optional<qint64> shared = co_await waiting;
        co_return shared;
    }

    entry = std::make_shared<Entry>();
    // Inserted before the await, so that requests arriving during the fetch find the entry and
    // share it.
    entries().insert(key, entry);
    const std::optional<qint64> cents = co_await compute(*studentApiId, installment);
    finish(key, entry, cents);
    co_return cents;
}

// Computations under way still answer those waiting for them, but their entries have left the map,
// so later requests fetch anew.
void RemainingAmountCache::clear() { entries().clear(); }

QCoro::Task<std::optional<QString>> RemainingAmountCache::sendChange(std::function<QCoro::Task<>()> send) {
    try {
        co_await send();
        // Cleared after the change rather than before, which also drops answers fetched while it
        // was being sent. When `send` throws, this line is skipped and the kept answers stay.
        clear();
        co_return std::nullopt;
    } catch (...) {
        co_return UserFacingError::message(std::current_exception());
    }
}
