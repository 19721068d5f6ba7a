#include "features/students/data/models/student_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "features/students/data/models/student_json.h"

namespace {

std::optional<BirthModel> parseBirth(const JsonObject& json) {
    if (const JsonObject* birth = JsonParse::field(json, "birth").if_object()) return BirthModel::fromJson(*birth);
    if (const JsonObject* person = JsonParse::field(json, "person").if_object()) {
        if (const JsonObject* birth = JsonParse::field(*person, "birth").if_object())
            return BirthModel::fromJson(*birth);
    }
    return std::nullopt;
}

std::optional<StudentIDModel> parseStudentId(const JsonObject& json) {
    for (std::string_view key : {"student_id", "studentId", "studentID"}) {
        if (const JsonObject* record = JsonParse::field(json, key).if_object())
            return StudentIDModel::fromJson(*record);
    }
    const QString number = StudentJson::text(json, "registration_number").value_or(QString()).trimmed();
    if (number.isEmpty()) return std::nullopt;
    return StudentIDModel{0, number};
}

std::optional<QList<RegistrationModel>> parseRegistrations(const Json& value) {
    const auto fromList = [](const JsonArray& list) {
        QList<RegistrationModel> out;
        for (const Json& item : list)
            if (const JsonObject* map = item.if_object()) out.append(RegistrationModel::fromJson(*map));
        return out;
    };
    if (const JsonArray* list = value.if_array()) return fromList(*list);
    if (const JsonObject* object = value.if_object()) {
        if (const JsonArray* data = JsonParse::field(*object, "data").if_array()) return fromList(*data);
        QList<RegistrationModel> out;
        for (const auto& entry : *object)
            if (const JsonObject* map = entry.value().if_object()) out.append(RegistrationModel::fromJson(*map));
        return out;
    }
    return std::nullopt;
}

std::optional<qint64> integer(const JsonObject& json, std::string_view key) {
    return JsonParse::asInt(JsonParse::field(json, key));
}

}  // namespace

StudentModel StudentModel::fromJson(const JsonObject& json) {
    StudentModel s;
    s.id = JsonParse::modelId(JsonParse::field(json, "id"));
    s.uuid = JsonParse::uuid(json);
    if (!s.uuid) {
        const std::optional<QString> raw = StudentJson::text(json, "id");
        if (raw && raw->contains(u'-') && raw->size() >= 36) s.uuid = *raw;
    }
    s.userId = integer(json, "user_id");
    if (const JsonObject* person = StudentJson::strictObject(json, "person")) s.person = PersonModel::fromJson(*person);
    s.birth = parseBirth(json);
    s.studentId = parseStudentId(json);
    if (const JsonObject* address = StudentJson::strictObject(json, "address"))
        s.address = StudentAddressModel::fromJson(*address);
    s.registrations = parseRegistrations(JsonParse::field(json, "registrations"));
    s.registrationsCount = integer(json, "registrations_count");
    s.paymentsCount = integer(json, "payments_count");
    s.nationality = StudentJson::text(json, "nationality");
    s.originProvince = StudentJson::text(json, "origin_province");
    s.originDistrict = StudentJson::text(json, "origin_district");
    s.originTerritory = StudentJson::text(json, "origin_territory");
    s.originSector = StudentJson::text(json, "origin_sector");
    s.originVillage = StudentJson::text(json, "origin_village");
    s.languagesSpoken = StudentJson::text(json, "languages_spoken");
    s.previousSchool = StudentJson::text(json, "previous_school");
    s.fatherName = StudentJson::text(json, "father_name");
    s.fatherProfession = StudentJson::text(json, "father_profession");
    s.motherName = StudentJson::text(json, "mother_name");
    s.motherProfession = StudentJson::text(json, "mother_profession");
    s.guardianName = StudentJson::text(json, "guardian_name");
    s.guardianProfession = StudentJson::text(json, "guardian_profession");
    s.contactPhone = StudentJson::text(json, "contact_phone");
    s.contactAddress = StudentJson::text(json, "contact_address");
    s.createdAt = StudentJson::text(json, "created_at");
    s.updatedAt = StudentJson::text(json, "updated_at");
    s.pendingSync = JsonParse::field(json, "_pending_sync").is_bool() && JsonParse::field(json, "_pending_sync").as_bool();
    return s;
}

JsonObject StudentModel::toJson() const {
    JsonObject out;
    out["id"] = JsonFields::refOr(uuid, id);
    out["uuid"] = JsonFields::text(uuid);
    out["user_id"] = JsonFields::integer(userId);
    out["person"] = person ? Json(person->toJson()) : Json(nullptr);
    out["birth"] = birth ? Json(birth->toJson()) : Json(nullptr);
    out["student_id"] = studentId ? Json(studentId->toJson()) : Json(nullptr);
    out["address"] = address ? Json(address->toJson()) : Json(nullptr);
    if (registrations) {
        JsonArray list;
        list.reserve(size_t(registrations->size()));
        for (const RegistrationModel& r : *registrations) list.emplace_back(r.toJson());
        out["registrations"] = std::move(list);
    } else {
        out["registrations"] = nullptr;
    }
    out["registrations_count"] = JsonFields::integer(registrationsCount);
    out["payments_count"] = JsonFields::integer(paymentsCount);
    out["nationality"] = JsonFields::text(nationality);
    out["origin_province"] = JsonFields::text(originProvince);
    out["origin_district"] = JsonFields::text(originDistrict);
    out["origin_territory"] = JsonFields::text(originTerritory);
    out["origin_sector"] = JsonFields::text(originSector);
    out["origin_village"] = JsonFields::text(originVillage);
    out["languages_spoken"] = JsonFields::text(languagesSpoken);
    out["previous_school"] = JsonFields::text(previousSchool);
    out["father_name"] = JsonFields::text(fatherName);
    out["father_profession"] = JsonFields::text(fatherProfession);
    out["mother_name"] = JsonFields::text(motherName);
    out["mother_profession"] = JsonFields::text(motherProfession);
    out["guardian_name"] = JsonFields::text(guardianName);
    out["guardian_profession"] = JsonFields::text(guardianProfession);
    out["contact_phone"] = JsonFields::text(contactPhone);
    out["contact_address"] = JsonFields::text(contactAddress);
    out["created_at"] = JsonFields::text(createdAt);
    out["updated_at"] = JsonFields::text(updatedAt);
    if (pendingSync) out["_pending_sync"] = true;
    return out;
}

QString StudentModel::displayName() const {
    if (person) return person->fullName;
    return QStringLiteral("Élève #") + QString::number(id);
}

QString StudentModel::routeId() const { return uuid ? *uuid : QString::number(id); }

std::optional<QString> StudentModel::registrationNumber() const {
    if (!studentId) return std::nullopt;
    return studentId->registrationNumber;
}

std::optional<QString> StudentModel::gender() const {
    if (!person) return std::nullopt;
    return person->gender;
}

QString StudentModel::displayNameOf(const JsonObject& json) {
    if (const JsonObject* person = StudentJson::strictObject(json, "person"))
        return PersonModel::fromJson(*person).fullName;
    return QStringLiteral("Élève #") + QString::number(JsonParse::modelId(JsonParse::field(json, "id")));
}

std::optional<QString> StudentModel::registrationNumberOf(const JsonObject& json) {
    const std::optional<StudentIDModel> record = parseStudentId(json);
    if (!record) return std::nullopt;
    return record->registrationNumber;
}

std::optional<QString> StudentModel::genderOf(const JsonObject& json) {
    const JsonObject* person = StudentJson::strictObject(json, "person");
    if (!person) return std::nullopt;
    return StudentJson::text(*person, "gender");
}
