/*
 * Turns a raw row of the queue into an entry that can be replayed, refusing it before anything is
 * sent. SyncCoordinator catches the exception and keeps its text as the row's last_error.
 */
#include "core/local/sync/sync_queue_entry.h"

#include "core/local/stored_json.h"

#include <stdexcept>

SyncQueueEntry SyncQueueEntry::fromRow(const PendingSyncRow& row) {
    if (!row.id || !row.op || !row.body)
        throw std::invalid_argument("Opération en attente incomplète (identifiant, opération ou contenu manquant).");
    std::optional<JsonObject> body = StoredJson::object(*row.body);
    if (!body) throw std::invalid_argument("Contenu illisible de l'opération en attente.");
    SyncQueueEntry entry;
    entry.id = *row.id;
    entry.op = *row.op;
    // An empty type later means that a refusal of this entry records no conflict.
    entry.entityType = row.entityType.value_or(QString());
    entry.entityUuid = row.entityUuid;
    entry.body = std::move(*body);
    entry.attempts = int(row.attempts.value_or(0));
    entry.scopeKey = row.scopeKey;
    return entry;
}
