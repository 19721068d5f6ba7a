/*
 * Keeps refused writes in the table sync_conflicts and reads them back for the person who settles
 * them. Each operation opens the database, then runs its SQL as a job on it. The store never
 * touches pending_sync: the queued row stays there, and SyncCoordinator holds it back as long as a
 * conflict with the same type and uuid exists.
 */
#include "core/local/sync_conflict_store.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_database.h"
#include "core/local/local_entity_store.h"
#include "core/local/stored_json.h"
#include "core/local/sync/student_sync_conflict.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/uuid_helper.h"

namespace {

std::optional<QString> textOf(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(JsonParse::field(map, key));
}

}  // namespace

std::optional<QString> SyncConflictRecord::errorMessage() const { return textOf(serverPayload, "message"); }

std::optional<QString> SyncConflictRecord::kind() const { return textOf(serverPayload, "kind"); }

std::optional<QString> SyncConflictRecord::pendingSyncId() const { return textOf(serverPayload, "pending_sync_id"); }

// The recorded kind decides first. Without that kind, a student conflict is judged by the text of
// its error message; for other entity types the message is not looked at.
bool SyncConflictRecord::isDuplicateMatricule() const {
    if (kind() == QLatin1String("duplicate_matricule")) return true;
    if (entityType == LocalEntityStore::kStudent)
        return StudentSyncConflict::isDuplicateMatriculeError(errorMessage().value_or(QString()));
    return false;
}

QCoro::Task<> SyncConflictStore::add(QString entityType, QString entityUuid, JsonObject localPayload,
                                     JsonObject description) {
    LocalDatabase* db = co_await AppSqlite::open();
    const QString id = UuidHelper::v4();
    const qint64 now = LocalEntityStore::nowMs();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        // Delete and insert go together: if the insert failed alone, the earlier conflict would be
        // lost and the queued row would no longer be held.
        c.transaction([&] {
            c.exec(QStringLiteral("DELETE FROM sync_conflicts WHERE entity_type = ? AND entity_uuid = ?"),
                   {entityType, entityUuid});
            c.exec(
                QStringLiteral("INSERT INTO sync_conflicts (id, entity_type, entity_uuid, local_json, "
                               "server_json, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
                {id, entityType, entityUuid, JsonText::serialize(localPayload), JsonText::serialize(description), now});
        });
    };
    co_await db->run(std::move(job));
}

QCoro::Task<QList<SyncConflictRecord>> SyncConflictStore::listAll() {
    LocalDatabase* db = co_await AppSqlite::open();
    struct Listing {
        QList<SyncConflictRecord> records;
        int unreadable = 0;
    };
    std::function<Listing(SqliteConnection&)> job = [](SqliteConnection& c) {
        Listing out;
        // rowid settles the order of conflicts created in the same millisecond: the one inserted
        // last comes first.
        c.forEach(QStringLiteral("SELECT id, entity_type, entity_uuid, local_json, server_json FROM sync_conflicts "
                                 "ORDER BY created_at DESC, rowid DESC"),
                  {}, [&](const SqlRowView& row) {
                      SyncConflictRecord record;
                      record.id = row.text(0);
                      record.entityType = row.text(1);
                      record.entityUuid = row.text(2);
                      std::optional<JsonObject> local = StoredJson::object(row.utf8(3));
                      std::optional<JsonObject> server = StoredJson::object(row.utf8(4));
                      // Counted once per row, even when both payloads are unreadable.
                      if (!local || !server) ++out.unreadable;
                      if (local) record.localPayload = std::move(*local);
                      if (server) record.serverPayload = std::move(*server);
                      out.records.append(std::move(record));
                      return true;
                  });
        return out;
    };
    Listing listing = co_await db->run<Listing>(std::move(job));
    // One warning for the whole listing, with the count, not one per row.
    if (listing.unreadable > 0)
        Log::warning(QStringLiteral("[SyncConflictStore] %1 conflit(s) au contenu illisible")
                         .arg(QString::number(listing.unreadable)));
    // The move is needed: a member of a local variable is not moved implicitly, so the list would
    // be copied.
    co_return std::move(listing.records);
}

QCoro::Task<int> SyncConflictStore::count() {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<int(SqliteConnection&)> job = [](SqliteConnection& c) {
        const SqlValue v = c.scalar(QStringLiteral("SELECT COUNT(*) AS c FROM sync_conflicts"));
        // A result that is not an integer counts as 0.
        const auto* n = std::get_if<qint64>(&v);
        return n ? int(*n) : 0;
    };
    co_return co_await db->run<int>(std::move(job));
}

// Deletes the conflict alone. A queued row of that record is then no longer held and goes out at
// the next flush, so a write that is to be dropped must also be removed from the queue.
QCoro::Task<> SyncConflictStore::resolve(QString conflictId) {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        c.exec(QStringLiteral("DELETE FROM sync_conflicts WHERE id = ?"), {conflictId});
    };
    co_await db->run(std::move(job));
}
