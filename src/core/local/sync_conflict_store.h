// Queued writes the server refused and that wait for a person (table sync_conflicts): at most
// one conflict per record, the latest.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

struct SyncConflictRecord {
    QString id;
    QString entityType;
    QString entityUuid;
    JsonObject localPayload;   // the queued payload
    JsonObject serverPayload;  // error, message, pending_sync_id, op, kind

    std::optional<QString> errorMessage() const;
    std::optional<QString> kind() const;
    std::optional<QString> pendingSyncId() const;
    bool isDuplicateMatricule() const;
};

class SyncConflictStore {
public:
    SyncConflictStore() = delete;

    // Replaces any earlier conflict of the same record.
    static QCoro::Task<> add(QString entityType, QString entityUuid, JsonObject localPayload, JsonObject description);
    // Newest first. A row whose payloads cannot be read is still listed (with empty payloads), so
    // it can be discarded.
    static QCoro::Task<QList<SyncConflictRecord>> listAll();
    static QCoro::Task<int> count();
    static QCoro::Task<> resolve(QString conflictId);
};
