// The queue of writes that could not reach the server (table pending_sync): adds rows, keeps the
// counts the sync banner shows, knows the active degree-school scope, and replays the queue one
// row at a time, oldest first, one flush at a time.
//
// A queued write is never lost: a row is deleted only in the transaction that stores what the
// server accepted; a refusal that needs a person records a sync conflict and keeps the row; a
// failure without an answer keeps the row for the next flush.
#pragma once

#include "core/local/sync/sync_flush_result.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class LocalDatabase;
struct SyncQueueEntry;

class SyncCoordinator : public QObject {
    Q_OBJECT
public:
    static SyncCoordinator& instance();

    static inline const QString kStudentsCreate = QStringLiteral("students.create");

    // Counts the queue and the conflicts.
    QCoro::Task<> init();
    // Flushes (all scopes) when a link comes back, when the server answers again after it could
    // not be reached, and whenever the sync mode is notified.
    void startConnectivityListener();
    // The selected degree school's key and every key it may have been stored under.
    void setActiveScope(std::optional<QString> activeKey, QStringList allKeys);
    QCoro::Task<> refreshPendingCount();

    // Queues the creation of a student (nothing in mode "online only"), with its local
    // placeholder (status "pending") in the same transaction when given; then, when the network
    // may be used, starts a flush of every scope without waiting for it.
    QCoro::Task<> enqueue(QString entityUuid, JsonObject payload, std::optional<QString> scopeKey,
                          std::optional<JsonObject> placeholder = std::nullopt);
    QCoro::Task<SyncFlushResult> flushPending(bool allScopes = false, bool manual = false);

    // Replaces a queued payload and makes the row fresh again (0 attempts, no error).
    QCoro::Task<> updatePendingBody(QString rowId, JsonObject payload);
    QCoro::Task<> removePendingById(QString rowId);

    int pendingCount() const { return m_pendingCount; }
    int conflictCount() const { return m_conflictCount; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> activeScopeKey() const { return m_activeScopeKey; }
    QStringList scopeKeys() const { return m_scopeKeys; }
    // The outcome of the last flush that ran (not of one that was skipped).
    std::optional<SyncFlushResult> lastFlushResult() const { return m_lastResult; }

    void notifyListeners() { emit changed(); }

    // Tests: forget the counts, scope and listeners; pause a flush at a step of a row.
    enum class FlushStep { serverAccepted, rowDone };
    using StepHook = std::function<QCoro::Task<>(FlushStep, QString rowId)>;
    void setStepHookForTests(StepHook hook) { m_stepHook = std::move(hook); }
    void resetForTests();

signals:
    // Counts refreshed, a flush started or ended, a conflict recorded or resolved.
    void changed();
    // A flush had `count` queued writes accepted by the server (lists may show them as they are now).
    void rowsSynced(int count);

private:
    SyncCoordinator() = default;

    QCoro::Task<SyncFlushResult> runFlush(LocalDatabase* db, bool allScopes);
    // Counts a failed replay on its row; with `conflictError`, also records the sync conflict.
    QCoro::Task<> recordFailure(LocalDatabase* db, SyncQueueEntry entry, QString userText,
                                std::optional<QString> conflictError);
    QCoro::Task<> startAutomaticFlush(QString failureResult, QString logPrefix);
    void onConnectivityChanged(bool anyLink);
    // Waits for the server's return while writes are queued.
    void syncServerWait();

    bool m_busy = false;
    int m_pendingCount = 0;
    int m_conflictCount = 0;
    int m_countRequest = 0;
    std::optional<QString> m_activeScopeKey;
    QStringList m_scopeKeys;
    std::optional<SyncFlushResult> m_lastResult;
    std::optional<int> m_connectivitySubscription;
    QMetaObject::Connection m_modeConnection;
    QMetaObject::Connection m_serverConnection;
    StepHook m_stepHook;
};
