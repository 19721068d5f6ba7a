// The ways to settle a sync conflict: drop the local change, change the matricule and send again,
// enrol the student who already exists on the server, or send the change again as it is (once
// the cause of the refusal is mended elsewhere). A refused write waits for one of them: it is
// not sent again by itself.
#pragma once

#include "core/local/sync_conflict_store.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class SyncConflictResolver {
public:
    SyncConflictResolver() = delete;

    // The class's label, or none (no id, or any failure).
    static QCoro::Task<std::optional<QString>> resolveClassRoomLabel(std::optional<QString> classRoomId);
    // Removes the local record, its queued row and the conflict, in one transaction.
    static QCoro::Task<> discard(SyncConflictRecord record);
    // Sends the creation again with another matricule (the conflict goes; a new refusal makes a
    // new one). Throws ApiException for an empty matricule or a conflict without queued row.
    static QCoro::Task<> updateMatriculeAndRetry(SyncConflictRecord record, QString matricule);
    // Sends the queued write again unchanged (the conflict goes; a new refusal makes a new one).
    // Throws ApiException for a conflict without queued row.
    static QCoro::Task<> retry(SyncConflictRecord record);
    // Enrols the server's student with that matricule in the queued class and year, in place of
    // the local creation. A failure of the server leaves everything as it was.
    static QCoro::Task<> enrollExistingStudent(SyncConflictRecord record);
};
