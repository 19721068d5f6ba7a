/*
 * Fetches or registers a student through the remote data source and flattens the returned model
 * into a ConflictStudent with one shared converter. Nothing is caught around the student requests,
 * so a failure reaches the awaiting caller as an exception, whereas the class label look-up turns
 * a std::exception into an empty optional. The placeholder is built from the creation payload
 * alone, without a request.
 */
#include "features/students/data/students_conflict_services.h"

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/student_registration_labels.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/data/models/class_room_label.h"
#include "features/students/data/students_api_payload_builder.h"

namespace {

ConflictStudent toConflictStudent(const StudentModel& s) {
    ConflictStudent out;
    // The uuid is preferred as the reference; without one the numeric id stands in as text, so a
    // student with id 42 and no uuid is referred to as "42".
    out.reference = s.uuid ? *s.uuid : QString::number(s.id);
    out.displayName = s.displayName();
    out.registrationNumber = s.registrationNumber();
    // The birth record and its date are optional separately, so both are tested before the date is
    // read.
    if (s.birth && s.birth->date) out.birthDate = s.birth->dateText();
    if (s.registrations)
        for (const RegistrationModel& r : *s.registrations)
            out.registrationLines << StudentRegistrationLabels::registrationLine(r.lineParts());
    out.json = s.toJson();
    return out;
}

}  // namespace

QCoro::Task<ConflictStudent> StudentsConflictServices::findByRegistrationNumber(QString registrationNumber) {
    const StudentsRemoteDataSource remote;
    const StudentModel student = co_await remote.getStudentByRegistrationNumber(registrationNumber);
    co_return toConflictStudent(student);
}

QCoro::Task<ConflictStudent> StudentsConflictServices::registerExisting(QString classRoomId, QString schoolYearId,
                                                                        QString studentReference) {
    const StudentsRemoteDataSource remote;
    const StudentModel student = co_await remote.registerExistingStudent(classRoomId, schoolYearId, studentReference);
    co_return toConflictStudent(student);
}

JsonObject StudentsConflictServices::placeholderJson(const JsonObject& createPayload) {
    return StudentsApiPayloadBuilder::buildOptimisticStudentJson(createPayload);
}

QCoro::Task<std::optional<QString>> StudentsConflictServices::classRoomLabel(QString classRoomId) {
    try {
        const ApiClient api;
        const ApiQuery query{{QStringLiteral("with"), QStringLiteral("level,option")}};
        const ApiResponse response =
            co_await api.get(ApiEndpoints::classRoomDetail(ApiId::normalize(classRoomId)), query);
        const JsonObject* body = response.data.if_object();
        const Json& success = body ? JsonParse::field(*body, "success") : Json();
        const JsonObject* data = body ? JsonParse::field(*body, "data").if_object() : nullptr;
        // The answer counts only when "success" is a real boolean set to true and "data" is an
        // object; get_bool() is reached only after is_bool(), and a 1 or a "true" text gives no
        // label.
        if (!success.is_bool() || !success.get_bool() || !data) co_return std::nullopt;
        co_return ClassRoomLabel::displayClassLabel(*data);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}
