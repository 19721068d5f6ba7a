#include "core/local/sync/sync_conflict_resolver.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_database.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/student_conflict_services.h"
#include "core/local/sync/student_sync_conflict.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

namespace {

std::optional<QString> degreeSchoolOf(const JsonObject& payload) {
    return JsonParse::asText(JsonParse::field(payload, "degree_school_id"));
}

StudentConflictServices& services() {
    StudentConflictServices* s = StudentConflictServices::instance();
    if (!s) throw ApiException(QStringLiteral("Résolution des conflits indisponible."));
    return *s;
}

QCoro::Task<> settled() {
    SyncCoordinator::instance().notifyListeners();
    co_await SyncCoordinator::instance().refreshPendingCount();
}

}  // namespace

QCoro::Task<std::optional<QString>> SyncConflictResolver::resolveClassRoomLabel(std::optional<QString> classRoomId) {
    if (!classRoomId || classRoomId->trimmed().isEmpty()) co_return std::nullopt;
    StudentConflictServices* s = StudentConflictServices::instance();
    if (!s) co_return std::nullopt;
    try {
        co_return co_await s->classRoomLabel(*classRoomId);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<> SyncConflictResolver::discard(SyncConflictRecord record) {
    LocalDatabase* db = co_await AppSqlite::open();
    const std::optional<QString> pendingId = record.pendingSyncId();
    std::function<void(SqliteConnection&)> job = [record, pendingId](SqliteConnection& c) {
        c.transaction([&] {
            c.exec(QStringLiteral("DELETE FROM local_entities WHERE entity_type = ? AND uuid = ?"),
                   {record.entityType, record.entityUuid});
            if (pendingId && !pendingId->isEmpty())
                c.exec(QStringLiteral("DELETE FROM pending_sync WHERE id = ?"), {*pendingId});
            c.exec(QStringLiteral("DELETE FROM sync_conflicts WHERE id = ?"), {record.id});
        });
    };
    co_await db->run(std::move(job));
    co_await settled();
}

namespace {

// Makes the queued row of `record` fresh again (with `payload` in place of its body when given),
// its local record pending again (the placeholder made from it when given), settles the conflict,
// then flushes: the write goes again, and a new refusal makes a new conflict.
QCoro::Task<> sendAgain(SyncConflictRecord record, std::optional<JsonObject> payload,
                        std::optional<JsonObject> placeholder) {
    const std::optional<QString> pendingId = record.pendingSyncId();
    if (!pendingId || pendingId->isEmpty()) throw ApiException(QStringLiteral("Opération en attente introuvable."));
    const std::optional<QString> scope = payload ? degreeSchoolOf(*payload) : std::nullopt;
    const qint64 now = LocalEntityStore::nowMs();
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<bool(SqliteConnection&)> job = [record, payload, placeholder, scope, pendingId,
                                                  now](SqliteConnection& c) {
        return c.transaction([&] {
            const int changed =
                payload ? c.exec(QStringLiteral("UPDATE pending_sync SET body = ?, last_error = NULL, attempts = 0 "
                                                "WHERE id = ?"),
                                 {JsonText::serialize(*payload), *pendingId})
                        : c.exec(QStringLiteral("UPDATE pending_sync SET last_error = NULL, attempts = 0 WHERE id = ?"),
                                 {*pendingId});
            if (changed == 0) return false;
            if (placeholder) {
                c.exec(QStringLiteral("INSERT OR REPLACE INTO local_entities (entity_type, uuid, json, sync_status, "
                                      "updated_at_local, updated_at_server, scope_key, matricule_key) VALUES (?, ?, ?, "
                                      "?, ?, NULL, ?, ") +
                           LocalEntityStore::kMatriculeKeyOfRow + QStringLiteral(")"),
                       {LocalEntityStore::kStudent, record.entityUuid, JsonText::serialize(*placeholder),
                        LocalEntityStore::kPending, now, sqlText(scope)});
            } else {
                c.exec(QStringLiteral("UPDATE local_entities SET sync_status = ? WHERE entity_type = ? AND uuid = ?"),
                       {LocalEntityStore::kPending, record.entityType, record.entityUuid});
            }
            c.exec(QStringLiteral("DELETE FROM sync_conflicts WHERE id = ?"), {record.id});
            return true;
        });
    };
    const bool queued = co_await db->run<bool>(std::move(job));
    // The queued row went meanwhile (sent by another flush or discarded): nothing to send again.
    if (!queued) throw ApiException(QStringLiteral("Opération en attente introuvable."));
    co_await settled();
    co_await SyncCoordinator::instance().flushPending(true, true);
}

}  // namespace

QCoro::Task<> SyncConflictResolver::updateMatriculeAndRetry(SyncConflictRecord record, QString matricule) {
    const QString trimmed = matricule.trimmed();
    if (trimmed.isEmpty()) throw ApiException(QStringLiteral("Le matricule ne peut pas être vide."));
    const std::optional<QString> pendingId = record.pendingSyncId();
    if (!pendingId || pendingId->isEmpty()) throw ApiException(QStringLiteral("Opération en attente introuvable."));
    JsonObject payload = record.localPayload;
    payload["registration_number"] = JsonValue::fromQString(trimmed);
    const std::optional<JsonObject> placeholder = services().placeholderJson(payload);
    const std::optional<JsonObject> body = payload;
    co_await sendAgain(record, body, placeholder);
}

QCoro::Task<> SyncConflictResolver::retry(SyncConflictRecord record) {
    const std::optional<JsonObject> unchanged;
    co_await sendAgain(record, unchanged, unchanged);
}

QCoro::Task<> SyncConflictResolver::enrollExistingStudent(SyncConflictRecord record) {
    const std::optional<QString> number = StudentSyncConflict::registrationNumber(record.localPayload);
    const std::optional<QString> classRoom = StudentSyncConflict::classRoomId(record.localPayload);
    const std::optional<QString> schoolYear = StudentSyncConflict::schoolYearId(record.localPayload);
    if (!number || !classRoom || !schoolYear)
        throw ApiException(QStringLiteral("Données d'inscription incomplètes dans la modification locale."));

    StudentConflictServices& s = services();
    const ConflictStudent existing = co_await s.findByRegistrationNumber(*number);
    const ConflictStudent enrolled = co_await s.registerExisting(*classRoom, *schoolYear, existing.reference);

    const QString key = JsonParse::uuid(enrolled.json).value_or(existing.reference);
    const std::optional<QString> scope = degreeSchoolOf(record.localPayload);
    const std::optional<QString> pendingId = record.pendingSyncId();
    const qint64 now = LocalEntityStore::nowMs();
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<void(SqliteConnection&)> job = [record, enrolled, key, scope, pendingId, now](SqliteConnection& c) {
        c.transaction([&] {
            c.exec(QStringLiteral("DELETE FROM local_entities WHERE entity_type = ? AND uuid = ?"),
                   {LocalEntityStore::kStudent, record.entityUuid});
            c.exec(QStringLiteral(
                       "INSERT OR REPLACE INTO local_entities (entity_type, uuid, json, sync_status, "
                       "updated_at_local, updated_at_server, scope_key, matricule_key) VALUES (?, ?, ?, ?, ?, ?, ?, ") +
                       LocalEntityStore::kMatriculeKeyOfRow + QStringLiteral(")"),
                   {LocalEntityStore::kStudent, key, JsonText::serialize(enrolled.json), LocalEntityStore::kSynced, now,
                    now, sqlText(scope)});
            if (pendingId && !pendingId->isEmpty())
                c.exec(QStringLiteral("DELETE FROM pending_sync WHERE id = ?"), {*pendingId});
            c.exec(QStringLiteral("DELETE FROM sync_conflicts WHERE id = ?"), {record.id});
        });
    };
    co_await db->run(std::move(job));
    co_await settled();
}
