#include "features/students/data/students_sync_handlers.h"

#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_handlers.h"
#include "core/utils/json_parse.h"
#include "core/local/sync/student_sync_conflict.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_exception.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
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

// The student the server holds under this matricule; none when it holds none or cannot say.
QCoro::Task<std::optional<StudentModel>> holderOf(StudentsRemoteDataSource remote, QString number) {
    try {
        co_return co_await remote.getStudentByRegistrationNumber(number);
    } catch (const std::exception&) {
        co_return std::nullopt;  // the creation itself then gets the server's answer
    }
}

QCoro::Task<SyncReplay> replayCreate(SyncQueueEntry entry) {
    const StudentsRemoteDataSource remote;
    std::optional<StudentModel> created;
    // Offline, the matricule was checked against this device's students only: another device may
    // have given it meanwhile. It is checked with the server before the student is sent, as a
    // creation online is, so that two students never share one.
    if (const std::optional<QString> number = StudentSyncConflict::registrationNumber(entry.body)) {
        const QString asked = *number;
        std::optional<StudentModel> holder = co_await holderOf(remote, asked);
        const bool ours = holder && entry.entityUuid &&
                          holder->uuid.value_or(QString()).compare(*entry.entityUuid, Qt::CaseInsensitive) == 0;
        if (holder && !ours)
            throw ApiException(StudentsLocalFirstDataSource::matriculeTakenText(asked, holder->displayName()),
                               {{QStringLiteral("registration_number"), QStringLiteral("Ce matricule est déjà utilisé")}},
                               422);
        if (ours) created = std::move(holder);  // sent before, its answer lost: this write, accepted
    }
    std::exception_ptr refusal;
    if (!created) {
        try {
            // Sent after the look-up's await: the flush's background scope is over by now, and the
            // dialog the user has open meanwhile must not be held by this write.
            QCoro::Task<StudentModel> posting = [&remote, &entry] {
                const WriteInFlight::Background background;
                return remote.postStudentData(entry.body);
            }();
            created = co_await std::move(posting);
        } catch (...) {
            refusal = std::current_exception();
        }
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
