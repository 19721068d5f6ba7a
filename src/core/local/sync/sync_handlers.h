// The replay of each queued operation and the recording of a refused one as a sync conflict.
// Features register the operations they own at start-up ("students.create", score operations);
// the core knows none of them.
#pragma once

#include "core/local/sync/sync_queue_entry.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <functional>
#include <optional>

// The record as the server confirmed it: stored in the same transaction that removes the row.
struct SyncConfirmedRecord {
    QString entityType;
    QString key;
    JsonObject json;
    std::optional<QString> scopeKey;
};

struct SyncReplay {
    bool handled = false;  // false: the entry cannot be replayed (unknown operation, no id)
    std::optional<SyncConfirmedRecord> confirmed;

    static SyncReplay notHandled() { return {}; }
    static SyncReplay accepted(std::optional<SyncConfirmedRecord> record = std::nullopt) {
        return {true, std::move(record)};
    }
};

using SyncHandler = std::function<QCoro::Task<SyncReplay>(SyncQueueEntry)>;

class SyncHandlers {
public:
    SyncHandlers() = delete;

    static void registerHandler(const QString& op, SyncHandler handler);
    static bool hasHandler(const QString& op);

    // Sends one entry to the server. A failure of the server call is thrown unchanged.
    static QCoro::Task<SyncReplay> dispatch(SyncQueueEntry entry);

    // Records a refused write: the conflict (replacing an earlier one of the record) and the
    // record's sync status "conflict"; then tells the coordinator's listeners.
    static QCoro::Task<> handleConflict(QString entityType, QString entityUuid, QString errorText, JsonObject payload,
                                        QString op, QString pendingSyncId, std::optional<QString> scopeKey);

    // True when a failure says nothing about the record itself (no answer, time-out, expired
    // session, gateway or overload: 401, 408, 429, 502-504): the row is kept and tried again,
    // without a conflict.
    static bool isRetryable(const std::exception_ptr& error);
    // The failure's text form (an ApiException's message).
    static QString errorText(const std::exception_ptr& error);

    // The id of update and delete rows: "_id", else "uuid"; `take` removes it from the payload.
    static std::optional<QString> takeId(JsonObject& payload);
    static std::optional<QString> peekId(const JsonObject& payload);
};
