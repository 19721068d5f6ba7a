#include "features/students/data/students_sync_handlers.h"

#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_handlers.h"
#include "core/utils/json_parse.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/data/students_conflict_services.h"

namespace {

// The student the server holds under `uuid`, read back by that uuid; none when it holds none or
// cannot be asked.
QCoro::Task<std::optional<StudentModel>> heldByServer(StudentsRemoteDataSource remote, QString uuid) {
    std::optional<StudentModel> held;
    try {
        const QString relations = StudentsRemoteDataSource::kListRelations;
        held = co_await remote.getStudentDetail(uuid, relations);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!held || held->uuid.value_or(QString()).compare(uuid, Qt::CaseInsensitive) != 0) co_return std::nullopt;
    co_return held;
}

QCoro::Task<SyncReplay> replayCreate(SyncQueueEntry entry) {
    const StudentsRemoteDataSource remote;
    std::optional<StudentModel> created;
    std::exception_ptr refusal;
    try {
        created = co_await remote.postStudentData(entry.body);
    } catch (...) {
        refusal = std::current_exception();
    }
    if (refusal) {
        // A flush cut off after the server stored the student sends it again, and the server
        // refuses the uuid it already holds. The uuid is made here for this one write, so a
        // student held under it is this write, accepted: not a conflict for a person to settle.
        std::optional<StudentModel> held;
        if (entry.entityUuid && !SyncHandlers::isRetryable(refusal)) {
            const QString uuid = *entry.entityUuid;
            held = co_await heldByServer(remote, uuid);
        }
        if (!held) std::rethrow_exception(refusal);
        created = std::move(held);
    }
    const StudentModel& student = *created;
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
