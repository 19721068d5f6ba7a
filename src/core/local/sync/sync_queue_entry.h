// One row of the queue pending_sync: as stored, and as a flush replays it.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

// The columns as read, before any check.
struct PendingSyncRow {
    std::optional<QString> id;
    std::optional<QString> entityType;
    std::optional<QString> entityUuid;
    std::optional<QString> op;
    std::optional<QString> body;
    qint64 createdAt = 0;
    std::optional<qint64> attempts;
    std::optional<QString> lastError;
    std::optional<QString> scopeKey;
};

struct SyncQueueEntry {
    QString id;
    QString op;
    QString entityType;  // "" when NULL
    std::optional<QString> entityUuid;
    JsonObject body;
    int attempts = 0;
    std::optional<QString> scopeKey;

    // Throws std::invalid_argument (French) when id, op or body is missing or the body is not a
    // JSON object.
    static SyncQueueEntry fromRow(const PendingSyncRow& row);
};
