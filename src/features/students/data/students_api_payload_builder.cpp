/*
 * Builds the map sent to create a student, and from it the student map shown before the server has
 * answered. The uuid is made here rather than by the server, and the second map takes it from the
 * first, so both name the same student. Optional values are mostly left out when not given.
 */
#include "features/students/data/students_api_payload_builder.h"

#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/uuid_helper.h"
#include "features/students/data/datasources/students_remote_datasource.h"

namespace {

Json text(const QString& s) { return Json(JsonValue::fromQString(s)); }

}  // namespace

JsonObject StudentsApiPayloadBuilder::buildCreatePayload(const StudentCreateFields& f) {
    const QString personUuid = UuidHelper::v4();
    const QString registrationUuid = UuidHelper::v4();
    const QString studentIdUuid = UuidHelper::v4();
    const QString studentUuid = UuidHelper::v4();

    JsonObject out;
    out["uuid"] = text(studentUuid);
    out["person_uuid"] = text(personUuid);
    out["student_id_uuid"] = text(studentIdUuid);
    out["last_name"] = text(f.lastName);
    out["first_name"] = text(f.firstName);
    out["registration_number"] = text(f.registrationNumber);
    // The registration's uuid goes out only along with a school year.
    if (f.schoolYearId) out["registration_uuid"] = text(registrationUuid);
    if (f.middleName && !f.middleName->isEmpty()) out["middle_name"] = text(*f.middleName);
    if (const auto gender = StudentsRemoteDataSource::normalizeGender(f.gender)) out["gender"] = text(*gender);
    f.writeTo(out);
    StudentBackgroundFields::putTrimmed(out, "contact_phone", f.contactPhone);
    StudentBackgroundFields::putTrimmed(out, "contact_address", f.contactAddress);
    // What was given of the birth is sent, as an update sends it: a date typed without its place
    // (or the reverse) is not dropped.
    const QString place = f.birthPlace.value_or(QString()).trimmed();
    // An invalid date counts as not given, since it would format as an empty text. A valid 5 March
    // 2010 with a blank place sends a birth of {"date": "2010-03-05"} only.
    const bool hasDate = f.birthDate && f.birthDate->isValid();
    if (hasDate || !place.isEmpty()) {
        out["birth_uuid"] = text(UuidHelper::v4());
        JsonObject birth;
        if (hasDate) birth["date"] = text(f.birthDate->toString(QStringLiteral("yyyy-MM-dd")));
        if (!place.isEmpty()) birth["place"] = text(place);
        out["birth"] = std::move(birth);
    }
    if (f.schoolYearId) out["school_year_id"] = text(ApiId::normalize(*f.schoolYearId));
    out["class_room_id"] = text(ApiId::normalize(f.classRoomId));
    out["degree_school_id"] = text(ApiId::normalize(f.degreeSchoolId));
    return out;
}

// Without a readable uuid each call makes a new one and does not store it in the payload, so a
// caller needing a stable value must keep the result.
QString StudentsApiPayloadBuilder::uuidFromPayload(const JsonObject& payload) {
    if (const Json* value = payload.if_contains("uuid")) {
        if (auto t = JsonParse::asText(*value)) return *t;
    }
    return UuidHelper::v4();
}

// Follows the shape StudentModel::fromJson reads, with the names under "person" and the number
// under "student_id", whereas the payload has them at the top level.
JsonObject StudentsApiPayloadBuilder::buildOptimisticStudentJson(const JsonObject& payload) {
    const Json& uuid = JsonParse::field(payload, "uuid");
    JsonObject person;
    person["last_name"] = JsonParse::field(payload, "last_name");
    person["first_name"] = JsonParse::field(payload, "first_name");
    // Left out when null, so the person carries these keys only with a value.
    for (std::string_view key : {"middle_name", "gender"}) {
        const Json& value = JsonParse::field(payload, key);
        if (!value.is_null()) person[key] = value;
    }
    JsonObject studentId;
    studentId["registration_number"] = JsonParse::field(payload, "registration_number");

    JsonObject out;
    out["uuid"] = uuid;
    // No numeric id exists yet, so the uuid stands in for it.
    out["id"] = uuid;
    out["person"] = std::move(person);
    out["student_id"] = std::move(studentId);
    // With a class, the student gets a list of one registration; without one the key is left out,
    // which reads as unknown rather than empty.
    const Json& classRoom = JsonParse::field(payload, "class_room_id");
    if (!classRoom.is_null()) {
        JsonObject registration;
        registration["class_room_id"] = classRoom;
        registration["school_year_id"] = JsonParse::field(payload, "school_year_id");
        registration["status"] = "active";
        out["registrations"] = JsonArray{Json(std::move(registration))};
    }
    // Has to be a real boolean, the only kind fromJson accepts as pending.
    out["_pending_sync"] = true;
    return out;
}
