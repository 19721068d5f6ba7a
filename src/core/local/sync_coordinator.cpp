/*
 * Queues student creations made locally and replays the queue to the server, one row at a time and
 * oldest first. A flush is started by hand, by a new row, by a regained network, by a change of
 * mode or by the server coming back; m_busy lets one run at a time. An accepted row leaves the
 * queue in the same transaction that stores the confirmed record, while a failed row stays, with a
 * conflict when the server refused the record itself. The pending and conflict counts are
 * refreshed after these steps and announced through changed().
 */
#include "core/local/sync_coordinator.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_database.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/connectivity_policy.h"
#include "core/local/sync/student_sync_conflict.h"
#include "core/local/sync/sync_handlers.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync/sync_queue_entry.h"
#include "core/local/sync_conflict_store.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_endpoints.h"
#include "core/network/record_changes.h"
#include "core/network/server_reachability.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"
#include "platform/plugin_registry.h"

#include <algorithm>

namespace {

constexpr StaticText kRowColumns =
    u"SELECT id, entity_type, entity_uuid, op, body, created_at, attempts, last_error, scope_key FROM pending_sync";

std::optional<QString> optText(const SqlRowView& row, int column) {
    if (row.isNull(column)) return std::nullopt;
    return row.text(column);
}

// The indexes follow the column order of kRowColumns, so the two must be changed together.
PendingSyncRow readRow(const SqlRowView& row) {
    PendingSyncRow out;
    out.id = optText(row, 0);
    out.entityType = optText(row, 1);
    out.entityUuid = optText(row, 2);
    out.op = optText(row, 3);
    out.body = optText(row, 4);
    out.createdAt = row.integer(5);
    // NULL stays distinct from 0 here; it is read as 0 when the attempt is counted.
    if (!row.isNull(6)) out.attempts = row.integer(6);
    out.lastError = optText(row, 7);
    out.scopeKey = optText(row, 8);
    return out;
}

// "scope_key IN (?, ?) OR scope_key IS NULL" for the keys given; no condition without keys.
QString scopeCondition(const QStringList& keys) {
    // An empty list means the whole queue, not an empty result. The OR stands without brackets, so
    // a further AND appended to this text would bind to its last part alone; the callers append
    // nothing or an ORDER BY.
    if (keys.isEmpty()) return QString();
    QStringList marks;
    for (qsizetype i = 0; i < keys.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral(" WHERE scope_key IN (") + marks.join(QStringLiteral(", ")) +
           QStringLiteral(") OR scope_key IS NULL");
}

// One argument per "?" of scopeCondition: both must be given the same list.
SqlArgs keyArgs(const QStringList& keys) {
    SqlArgs args;
    for (const QString& k : keys) args << k;
    return args;
}

int intOf(const SqlValue& v) {
    const auto* n = std::get_if<qint64>(&v);
    return n ? int(*n) : 0;
}

}  // namespace

SyncCoordinator& SyncCoordinator::instance() {
    static SyncCoordinator coordinator;
    return coordinator;
}

QCoro::Task<> SyncCoordinator::init() { co_await refreshPendingCount(); }

// May be called again: each earlier subscription or connection is dropped before the new one is
// made, so one event does not start several flushes.
void SyncCoordinator::startConnectivityListener() {
    ConnectivityPlugin* plugin = Plugins::registry().connectivity;
    if (plugin && m_connectivitySubscription) plugin->unsubscribe(*m_connectivitySubscription);
    m_connectivitySubscription.reset();
    if (plugin) {
        m_connectivitySubscription = plugin->subscribe([this](QList<ConnectivityStatus> links) {
            // An empty list of links counts as no network, as does a list that holds nothing but
            // "none".
            const bool anyLink = std::any_of(links.cbegin(), links.cend(),
                                             [](ConnectivityStatus s) { return s != ConnectivityStatus::none; });
            onConnectivityChanged(anyLink);
        });
    }
    QObject::disconnect(m_modeConnection);
    m_modeConnection = connect(&SyncModeService::instance(), &SyncModeService::changed, this, [this] {
        startAutomaticFlush(SyncFlushResult::kModeFailed, QStringLiteral("[SyncCoordinator] flush(mode): "));
    });
    QObject::disconnect(m_serverConnection);
    m_serverConnection = connect(&ServerReachability::instance(), &ServerReachability::serverBack, this, [this] {
        startAutomaticFlush(SyncFlushResult::kAutoFailed, QStringLiteral("[SyncCoordinator] flush(serveur): "));
    });
    // The server connection exists only from here on, so rows counted earlier by init start the
    // wait now.
    syncServerWait();
}

void SyncCoordinator::syncServerWait() {
    // Waiting for the server makes sense only with rows to send and a listener for serverBack. It
    // must be called after each change of m_pendingCount: at 1 the wait is on, back at 0 it is
    // off.
    ServerReachability::instance().setWaiting(this, m_pendingCount > 0 && bool(m_serverConnection));
}

void SyncCoordinator::onConnectivityChanged(bool anyLink) {
    if (!anyLink) return;
    // The flush checks the mode itself; starting it here is the "network regained" trigger.
    startAutomaticFlush(SyncFlushResult::kAutoFailed, QStringLiteral("[SyncCoordinator] flush: "));
}

// The callers drop the returned task, so an exception leaving it would reach nobody. It is caught
// here, logged, and shown through m_lastResult and changed().
QCoro::Task<> SyncCoordinator::startAutomaticFlush(QString failureResult, QString logPrefix) {
    try {
        // Asked before flushPending, which asks again: when no sync is due, nothing changes and no
        // signal is sent.
        if (!co_await ConnectivityPolicy::shouldSyncNow()) co_return;
        co_await flushPending(true, false);
    } catch (const std::exception& e) {
        Log::error(logPrefix + QString::fromUtf8(e.what()));
        m_lastResult = SyncFlushResult{0, 0, false, failureResult};
        emit changed();
    }
}

// The active key comes first, then the others without blanks or duplicates: active "b" with all
// "a", "b", "" gives "b", "a". The list limits the pending count, and a flush that is not for all
// scopes.
void SyncCoordinator::setActiveScope(std::optional<QString> activeKey, QStringList allKeys) {
    QStringList keys;
    if (activeKey && !activeKey->isEmpty()) keys << *activeKey;
    for (const QString& k : allKeys)
        if (!k.isEmpty() && !keys.contains(k)) keys << k;
    // Must stand before the moves below, which empty both arguments. The order of the keys counts
    // in the comparison.
    if (activeKey == m_activeScopeKey && keys == m_scopeKeys) return;
    m_activeScopeKey = std::move(activeKey);
    m_scopeKeys = std::move(keys);
    // The coordinator is passed as a parameter, not captured: a parameter is copied into the
    // coroutine, while captures would die with this temporary lambda at the first suspension.
    [](SyncCoordinator* self) -> QCoro::Task<> {
        try {
            co_await self->refreshPendingCount();
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("[SyncCoordinator] comptage impossible: ") + QString::fromUtf8(e.what()));
        }
    }(this);
}

QCoro::Task<> SyncCoordinator::refreshPendingCount() {
    // Numbers the request, so that of several overlapping counts the latest one asked for wins. If
    // count 4 for an old scope ends after count 5 was asked, 4 no longer equals m_countRequest and
    // its numbers are dropped.
    const int request = ++m_countRequest;
    LocalDatabase* db = co_await AppSqlite::open();
    // The job works on this copy, so a change of scope during the count does not touch it.
    const QStringList keys = m_scopeKeys;
    struct Counts {
        int pending = 0;
        int conflicts = 0;
    };
    std::function<Counts(SqliteConnection&)> job = [keys](SqliteConnection& c) {
        Counts out;
        out.pending = intOf(
            c.scalar(QStringLiteral("SELECT COUNT(*) AS c FROM pending_sync") + scopeCondition(keys), keyArgs(keys)));
        // Conflicts are counted over all scopes, unlike the pending rows.
        out.conflicts = intOf(c.scalar(QStringLiteral("SELECT COUNT(*) AS c FROM sync_conflicts")));
        return out;
    };
    const Counts counts = co_await db->run<Counts>(std::move(job));
    if (request != m_countRequest) co_return;  // a newer count (another scope) is on its way
    m_pendingCount = counts.pending;
    m_conflictCount = counts.conflicts;
    syncServerWait();
    emit changed();
}

QCoro::Task<> SyncCoordinator::enqueue(QString entityUuid, JsonObject payload, std::optional<QString> scopeKey,
                                       std::optional<JsonObject> placeholder) {
    // Nothing is stored and nothing is thrown when the policy forbids queueing: the caller gets no
    // sign that the write was not kept.
    if (!ConnectivityPolicy::shouldEnqueuePending()) co_return;
    LocalDatabase* db = co_await AppSqlite::open();
    const QString id = UuidHelper::v4();
    // One timestamp for the placeholder and the queued row; it also gives the row its place in the
    // flush order.
    const qint64 now = LocalEntityStore::nowMs();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        // Both rows or neither: a placeholder alone would show a pending student that no flush
        // ever sends.
        c.transaction([&] {
            if (placeholder) {
                c.exec(QStringLiteral("INSERT OR REPLACE INTO local_entities (entity_type, uuid, json, sync_status, "
                                      "updated_at_local, updated_at_server, scope_key, matricule_key) VALUES (?, ?, ?, "
                                      "?, ?, NULL, ?, ") +
                           LocalEntityStore::kMatriculeKeyOfRow + QStringLiteral(")"),
                       {LocalEntityStore::kStudent, entityUuid, JsonText::serialize(*placeholder),
                        LocalEntityStore::kPending, now, sqlText(scopeKey)});
            }
            // The row starts with no attempts and no error; its id is separate from the student's
            // uuid, which goes into entity_uuid.
            c.exec(QStringLiteral("INSERT INTO pending_sync (id, entity_type, entity_uuid, op, body, created_at, "
                                  "attempts, last_error, scope_key) VALUES (?, ?, ?, ?, ?, ?, 0, NULL, ?)"),
                   {id, LocalEntityStore::kStudent, entityUuid, kStudentsCreate, JsonText::serialize(payload), now,
                    sqlText(scopeKey)});
        });
    };
    co_await db->run(std::move(job));
    // The lists of students show it from now on, as pending.
    RecordChanges::instance().noteQueued(ApiEndpoints::students(), RecordChange::Kind::created);
    // One row more: counted as the count query would count it, without reading the whole queue
    // again (a recount per write grows with the queue). A count already asked for answers before
    // this (the database runs its jobs in turn); one asked later sees the row itself.
    const bool counted = m_scopeKeys.isEmpty() || !scopeKey || m_scopeKeys.contains(*scopeKey);
    // The test mirrors scopeCondition: with the scopes "a" and "b", a row of "c" is left out,
    // while a row without scope is counted.
    if (counted) {
        ++m_pendingCount;
        syncServerWait();
        emit changed();
    }
    if (co_await ConnectivityPolicy::shouldSyncNow()) {
        // The caller does not wait for the server. A failure is only logged, since the write is
        // already in the queue and a later flush takes it up.
        [](SyncCoordinator* self) -> QCoro::Task<> {
            try {
                co_await self->flushPending(true, false);
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("[SyncCoordinator] flush: ") + QString::fromUtf8(e.what()));
            }
        }(this);
    }
}

// Refusals to start come back as skip results, which are not kept in m_lastResult; an error of the
// run itself is thrown, after the busy flag is down. A manual flush is refused in online-only mode
// and without network, but it does not ask shouldSyncNow, so it also passes where an automatic one
// is held back.
QCoro::Task<SyncFlushResult> SyncCoordinator::flushPending(bool allScopes, bool manual) {
    if (m_busy) co_return SyncFlushResult::skip(SyncFlushResult::kAlreadyRunning);
    if (manual) {
        if (SyncModeService::instance().mode() == SyncMode::onlineOnly)
            co_return SyncFlushResult::skip(SyncFlushResult::kOnlineOnly);
        if (!co_await ConnectivityPolicy::hasNetwork()) co_return SyncFlushResult::skip(SyncFlushResult::kNoNetwork);
    } else if (!co_await ConnectivityPolicy::shouldSyncNow()) {
        co_return SyncFlushResult::skip(SyncFlushResult::kAutoUnavailable);
    }
    // Checked again: the awaits above let another flush start.
    if (m_busy) co_return SyncFlushResult::skip(SyncFlushResult::kAlreadyRunning);

    // No await lies between the last test and this line, so two flushes cannot both pass.
    m_busy = true;
    LocalDatabase* db = nullptr;
    std::exception_ptr openError;
    try {
        db = co_await AppSqlite::open();
    } catch (...) {
        openError = std::current_exception();
    }
    if (openError) {
        // Each way out after the flag is set must lower it again, or every later flush would be
        // skipped as already running.
        m_busy = false;
        co_return SyncFlushResult::skip(SyncFlushResult::kNoStorage);
    }
    emit changed();

    SyncFlushResult result;
    std::exception_ptr error;
    try {
        result = co_await runFlush(db, allScopes);
    } catch (...) {
        // Held until the end: the flag must be lowered and the rows counted again first, and a
        // co_await is not allowed inside a catch block.
        error = std::current_exception();
    }
    m_busy = false;
    try {
        // Rows may have left the queue even when the run failed, so the count is taken in both
        // cases.
        co_await refreshPendingCount();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[SyncCoordinator] comptage impossible: ") + QString::fromUtf8(e.what()));
        // The failed recount sent no signal, and listeners must still learn that the flush is
        // over.
        emit changed();
    }
    // m_lastResult keeps its previous value here; startAutomaticFlush replaces it with its own
    // failure result.
    if (error) std::rethrow_exception(error);
    m_lastResult = result;
    emit changed();
    // Sent last, when the counts and m_lastResult are already up to date.
    if (result.synced > 0) emit rowsSynced(result.synced);
    co_return result;
}

// Lists the ids first, then handles each row in turn. Rows queued during the run are not in the
// list and wait for the next flush. A failed row does not stop those after it, but an exception
// from a database job ends the run.
QCoro::Task<SyncFlushResult> SyncCoordinator::runFlush(LocalDatabase* db, bool allScopes) {
    const QStringList keys = allScopes ? QStringList() : m_scopeKeys;
    // A write the server refused waits for the person to settle its conflict (change it, send it
    // again or drop it): sent again unchanged it would only be refused again, at every flush.
    struct Queue {
        QStringList ids;
        int held = 0;
    };
    std::function<Queue(SqliteConnection&)> job = [keys](SqliteConnection& c) {
        Queue out;
        // The oldest row goes first, and rowid keeps the insertion order of rows with the same
        // created_at.
        c.forEach(QStringLiteral("SELECT id, EXISTS (SELECT 1 FROM sync_conflicts s WHERE s.entity_type = "
                                 "pending_sync.entity_type AND s.entity_uuid = pending_sync.entity_uuid) FROM "
                                 "pending_sync") +
                      scopeCondition(keys) + QStringLiteral(" ORDER BY created_at ASC, rowid ASC"),
                  keyArgs(keys), [&](const SqlRowView& row) {
                      if (row.integer(1) != 0)
                          ++out.held;
                      else
                          out.ids << row.text(0);
                      return true;
                  });
        return out;
    };
    const Queue queue = co_await db->run<Queue>(std::move(job));
    const QStringList& ids = queue.ids;
    // Held rows are reported only when nothing else can be sent; with 2 held and 1 to send, the
    // result speaks of the one sent.
    if (ids.isEmpty() && queue.held > 0) co_return SyncFlushResult{0, 0, false, SyncFlushResult::heldMessage(queue.held)};
    if (ids.isEmpty()) co_return SyncFlushResult{0, 0, false, SyncFlushResult::kNothingQueued};

    int synced = 0;
    int failed = 0;
    std::optional<QString> lastMessage;
    for (const QString& rowId : ids) {
        // Read again at its turn: a conflict action may have changed or removed it meanwhile.
        std::function<std::optional<PendingSyncRow>(SqliteConnection&)> readJob = [rowId](SqliteConnection& c) {
            std::optional<PendingSyncRow> out;
            c.forEach(kRowColumns + QStringLiteral(" WHERE id = ?"), {rowId}, [&](const SqlRowView& r) {
                out = readRow(r);
                return false;
            });
            return out;
        };
        const std::optional<PendingSyncRow> row = co_await db->run<std::optional<PendingSyncRow>>(std::move(readJob));
        // A row removed meanwhile counts neither as synced nor as failed.
        if (!row) continue;

        SyncQueueEntry entry;
        std::optional<QString> unreadable;
        try {
            entry = SyncQueueEntry::fromRow(*row);
        } catch (const std::exception& e) {
            unreadable = QString::fromUtf8(e.what());
        }
        if (unreadable) {
            // Kept as it is (nothing is dropped); the other rows still go.
            Log::error(QStringLiteral("[SyncCoordinator] ligne illisible ") + rowId + QStringLiteral(": ") +
                       *unreadable);
            // A NULL counter is taken as 0, so the first failure stores 1.
            const qint64 attempts = row->attempts.value_or(0) + 1;
            const QString text = *unreadable;
            std::function<void(SqliteConnection&)> failJob = [rowId, attempts, text](SqliteConnection& c) {
                c.exec(QStringLiteral("UPDATE pending_sync SET attempts = ?, last_error = ? WHERE id = ?"),
                       {attempts, text, rowId});
            };
            co_await db->run(std::move(failJob));
            ++failed;
            lastMessage = text;
            continue;
        }

        SyncReplay replay;
        std::exception_ptr failure;
        try {
            // A background write: the dialog the user has open meanwhile is not held by it.
            QCoro::Task<SyncReplay> replaying = [&entry] {
                // The guard lives while dispatch is called and runs up to its first suspension. It
                // is gone before the answer is awaited, so it does not mark writes the user makes
                // in the meantime.
                const WriteInFlight::Background background;
                return SyncHandlers::dispatch(entry);
            }();
            replay = co_await std::move(replaying);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Two texts are kept apart: this one is for the user and goes into last_error, while
            // errorText goes into the log and the conflict.
            const QString text = UserFacingError::message(failure);
            Log::error(
                QStringLiteral("[SyncCoordinator] échec sync %1: %2").arg(entry.op, SyncHandlers::errorText(failure)));
            // A conflict is found by type and uuid, so an entry without them gets none and is sent
            // again at the next flush. A 503 also leaves the row free to be retried, while a
            // refusal of the record itself holds it until the conflict is settled.
            const bool conflict =
                !SyncHandlers::isRetryable(failure) && entry.entityUuid && !entry.entityType.isEmpty();
            std::optional<QString> conflictError;
            if (conflict) conflictError = SyncHandlers::errorText(failure);
            co_await recordFailure(db, entry, text, conflictError);
            ++failed;
            lastMessage = text;
            continue;
        }
        // The row stays as it is, without a higher attempt count or a last_error; the reason
        // appears in the result message alone.
        if (!replay.handled) {
            ++failed;
            lastMessage = QStringLiteral("Opération non prise en charge: ") + entry.op;
            continue;
        }

        // At this point the server has accepted the write, but the row is still in the queue.
        if (m_stepHook) co_await m_stepHook(FlushStep::serverAccepted, rowId);
        const std::optional<SyncConfirmedRecord> confirmed = replay.confirmed;
        const std::optional<QString> entityUuid = entry.entityUuid;
        const QString entityType = entry.entityType;
        const qint64 now = LocalEntityStore::nowMs();
        std::function<void(SqliteConnection&)> commitJob = [rowId, confirmed, entityUuid, entityType,
                                                            now](SqliteConnection& c) {
            // The confirmed record, the end of the conflict and the removal of the row form one
            // step. Otherwise a failure in between could drop the queued write without storing
            // what the server confirmed.
            c.transaction([&] {
                if (confirmed) {
                    // Replaces a placeholder stored under the same type and key, and turns its
                    // status from pending to synced. Without a confirmed record, the local one is
                    // left as it is.
                    c.exec(
                        QStringLiteral("INSERT OR REPLACE INTO local_entities (entity_type, uuid, json, sync_status, "
                                       "updated_at_local, updated_at_server, scope_key, matricule_key) VALUES (?, ?, "
                                       "?, ?, ?, ?, ?, ") +
                            LocalEntityStore::kMatriculeKeyOfRow + QStringLiteral(")"),
                        {confirmed->entityType, confirmed->key, JsonText::serialize(confirmed->json),
                         LocalEntityStore::kSynced, now, now, sqlText(confirmed->scopeKey)});
                }
                // An earlier refusal of this record is settled by the server's acceptance.
                if (entityUuid && !entityType.isEmpty())
                    c.exec(QStringLiteral("DELETE FROM sync_conflicts WHERE entity_type = ? AND entity_uuid = ?"),
                           {entityType, *entityUuid});
                c.exec(QStringLiteral("DELETE FROM pending_sync WHERE id = ?"), {rowId});
            });
        };
        co_await db->run(std::move(commitJob));
        // Counted after the commit, so a row whose local storage failed is not reported as synced.
        ++synced;
        if (m_stepHook) co_await m_stepHook(FlushStep::rowDone, rowId);
    }

    std::optional<QString> message;
    if (failed > 0) {
        // Of several failures the last one gives the text: with 3 rows sent and 2 refused, the
        // result is 3, 2 and the message of the second refusal.
        message = lastMessage;
        if (message && StudentSyncConflict::isDuplicateMatriculeError(*message))
            *message += SyncFlushResult::kOpenResolve;
    }
    co_return SyncFlushResult{synced, failed, false, message};
}

QCoro::Task<> SyncCoordinator::recordFailure(LocalDatabase* db, SyncQueueEntry entry, QString userText,
                                             std::optional<QString> conflictError) {
    // The count comes from the entry as read at its turn: a stored 2 becomes 3.
    const qint64 attempts = entry.attempts + 1;
    const QString rowId = entry.id;
    std::function<void(SqliteConnection&)> job = [rowId, attempts, userText](SqliteConnection& c) {
        c.exec(QStringLiteral("UPDATE pending_sync SET attempts = ?, last_error = ? WHERE id = ?"),
               {attempts, userText, rowId});
    };
    // Written before the conflict, so the attempt and its error are kept even if recording the
    // conflict fails.
    co_await db->run(std::move(job));
    if (!conflictError) co_return;
    // entityUuid is read without a test: a caller may pass conflictError only for an entry that
    // has a uuid, as runFlush does.
    co_await SyncHandlers::handleConflict(entry.entityType, *entry.entityUuid, *conflictError, entry.body, entry.op,
                                          rowId, entry.scopeKey);
}

// Gives the row a fresh start with the corrected payload, at its old place in the order. A
// conflict of the record is not removed here: until it is resolved, runFlush goes on holding the
// row.
QCoro::Task<> SyncCoordinator::updatePendingBody(QString rowId, JsonObject payload) {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        c.exec(QStringLiteral("UPDATE pending_sync SET body = ?, last_error = NULL, attempts = 0 WHERE id = ?"),
               {JsonText::serialize(payload), rowId});
    };
    co_await db->run(std::move(job));
    // The number of rows is unchanged, but the recount also refreshes the conflicts and sends
    // changed().
    co_await refreshPendingCount();
}

// Drops the queued write without sending it. A conflict or a local placeholder of the record stays
// and must be dealt with separately; an unknown id deletes nothing.
QCoro::Task<> SyncCoordinator::removePendingById(QString rowId) {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        c.exec(QStringLiteral("DELETE FROM pending_sync WHERE id = ?"), {rowId});
    };
    co_await db->run(std::move(job));
    co_await refreshPendingCount();
}

void SyncCoordinator::resetForTests() {
    // The plugins of the previous test are gone: forget the subscription without calling them.
    m_connectivitySubscription.reset();
    QObject::disconnect(m_modeConnection);
    QObject::disconnect(m_serverConnection);
    m_serverConnection = {};
    // The wait is registered under this object, so it is ended explicitly, not left for the next
    // count.
    ServerReachability::instance().setWaiting(this, false);
    m_busy = false;
    m_pendingCount = 0;
    m_conflictCount = 0;
    // Makes a count still under way outdated, so it cannot write its numbers over the reset state.
    ++m_countRequest;
    m_activeScopeKey.reset();
    m_scopeKeys.clear();
    m_lastResult.reset();
    m_stepHook = {};
}
