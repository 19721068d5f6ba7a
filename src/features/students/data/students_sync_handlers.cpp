#include "features/students/data/students_sync_handlers.h"

#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_handlers.h"
#include "core/utils/json_parse.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/data/students_conflict_services.h"

namespace {

QCoro::Task<SyncReplay> replayCreate(SyncQueueEntry entry) {
    const StudentsRemoteDataSource remote;
    const StudentModel student = co_await remote.postStudentData(entry.body);
    const QString key = entry.entityUuid.value_or(student.routeId());
    if (key.isEmpty()) co_return SyncReplay::accepted();
    std::optional<QString> scope = entry.scopeKey;
    if (!scope) scope = JsonParse::asText(JsonParse::field(entry.body, "degree_school_id"));
    co_return SyncReplay::accepted(SyncConfirmedRecord{LocalEntityStore::kStudent, key, student.toJson(), scope});
}

QCoro::Task<SyncReplay> replayUpdate(SyncQueueEntry entry) {
    JsonObject payload = entry.body;
    const std::optional<QString> id = SyncHandlers::takeId(payload);
    if (!id) co_return SyncReplay::notHandled();
    const StudentsRemoteDataSource remote;
    co_await remote.putStudentData(*id, payload);
    co_return SyncReplay::accepted();
}

}  // namespace

void StudentsSyncHandlers::registerAll() {
    SyncHandlers::registerHandler(QStringLiteral("students.create"), &replayCreate);
    SyncHandlers::registerHandler(QStringLiteral("students.update"), &replayUpdate);
    StudentConflictServices::install(std::make_unique<StudentsConflictServices>());
}
