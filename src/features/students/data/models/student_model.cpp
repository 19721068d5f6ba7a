/*
 * Turns a student map into a StudentModel and back, and answers small questions about either form.
 * Reading makes one pass over the map, wraps the values found in Fields, and lets the local
 * helpers choose between the shapes accepted for the birth, the matricule and the registrations.
 * Writing produces a single shape, with null for what is absent. A "person" or "address" of the
 * wrong kind throws, while a "birth" or "registrations" of the wrong kind counts as absent. The
 * static readers work on the raw map and follow the same choices as the full record for the name
 * and the matricule.
 */
#include "features/students/data/models/student_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "features/students/data/models/student_json.h"

#include <algorithm>
#include <array>

namespace {

// Every key the record reads, found in one pass over the student (see StudentJson::pick).
enum Key : size_t {
    // Each value is an index into both kKeys and Fields::found, from 0 here to 31 for
    // kPendingSync. A new key goes at the same position in both lists, before kKeyCount, and pick
    // accepts at most 64 of them.
    kId,
    kUuid,
    kUserId,
    kPerson,
    kBirth,
    kStudentIdSnake,
    kStudentIdCamel,
    kStudentIdUpper,
    kRegistrationNumber,
    kAddress,
    kRegistrations,
    kRegistrationsCount,
    kPaymentsCount,
    kNationality,
    kOriginProvince,
    kOriginDistrict,
    kOriginTerritory,
    kOriginSector,
    kOriginVillage,
    kLanguagesSpoken,
    kPreviousSchool,
    kFatherName,
    kFatherProfession,
    kMotherName,
    kMotherProfession,
    kGuardianName,
    kGuardianProfession,
    kContactPhone,
    kContactAddress,
    kCreatedAt,
    kUpdatedAt,
    kPendingSync,
    kKeyCount
};
// Same order as Key. One entry too many does not compile, but one left out does: the names after
// it move down a place and the last becomes an empty key, so fields would be read from the wrong
// names.
constexpr std::array<std::string_view, kKeyCount> kKeys = {"id",
                                                           "uuid",
                                                           "user_id",
                                                           "person",
                                                           "birth",
                                                           "student_id",
                                                           "studentId",
                                                           "studentID",
                                                           "registration_number",
                                                           "address",
                                                           "registrations",
                                                           "registrations_count",
                                                           "payments_count",
                                                           "nationality",
                                                           "origin_province",
                                                           "origin_district",
                                                           "origin_territory",
                                                           "origin_sector",
                                                           "origin_village",
                                                           "languages_spoken",
                                                           "previous_school",
                                                           "father_name",
                                                           "father_profession",
                                                           "mother_name",
                                                           "mother_profession",
                                                           "guardian_name",
                                                           "guardian_profession",
                                                           "contact_phone",
                                                           "contact_address",
                                                           "created_at",
                                                           "updated_at",
                                                           "_pending_sync"};

// Holds pointers into the map given to pick and owns nothing, so it must not outlive that map or
// be used after the map changes.
struct Fields {
    std::array<const Json*, kKeyCount> found;
    const Json& operator[](Key key) const {
        // One shared null stands in for every absent key, so callers can test the kind of a value
        // without checking a pointer first.
        static const Json null;
        return found[key] ? *found[key] : null;
    }
};

// The student's own "birth" wins over the one nested in "person". The nested one is tried whenever
// the first is not an object, null included.
std::optional<BirthModel> parseBirth(const Fields& f) {
    if (const JsonObject* birth = f[kBirth].if_object()) return BirthModel::fromJson(*birth);
    if (const JsonObject* person = f[kPerson].if_object()) {
        if (const JsonObject* birth = JsonParse::field(*person, "birth").if_object())
            return BirthModel::fromJson(*birth);
    }
    return std::nullopt;
}

// The first of the three spellings that holds an object decides, even if its number is empty; the
// top-level number is not consulted then. A "student_id" that is a plain number or text is passed
// over, not an error.
std::optional<StudentIDModel> parseStudentId(const Fields& f) {
    for (Key key : {kStudentIdSnake, kStudentIdCamel, kStudentIdUpper}) {
        if (const JsonObject* record = f[key].if_object()) return StudentIDModel::fromJson(*record);
    }
    // Without a record, the top-level number makes one with id 0: " 12 " gives {0, "12"}, and a
    // blank text gives none.
    const QString number = StudentJson::text(f[kRegistrationNumber]).value_or(QString()).trimmed();
    if (number.isEmpty()) return std::nullopt;
    return StudentIDModel{0, number};
}

// The temporary Fields lives until the call returns, and the result holds its own values, so
// nothing refers to it afterwards.
std::optional<StudentIDModel> parseStudentId(const JsonObject& json) {
    return parseStudentId(Fields{StudentJson::pick(json, kKeys)});
}

// Accepts a list, an object with a list under "data", or an object whose values are the
// registrations, such as {"0": {...}, "1": {...}}. Elements that are not objects are dropped. Any
// other kind gives none, which differs from the empty list that [] gives.
std::optional<QList<RegistrationModel>> parseRegistrations(const Json& value) {
    const auto fromList = [](const JsonArray& list) {
        QList<RegistrationModel> out;
        out.reserve(qsizetype(list.size()));
        for (const Json& item : list)
            if (const JsonObject* map = item.if_object()) out.append(RegistrationModel::fromJson(*map));
        return out;
    };
    if (const JsonArray* list = value.if_array()) return fromList(*list);
    if (const JsonObject* object = value.if_object()) {
        // Must come before the walk over the entries: there, "data" would be one more entry,
        // skipped for not being an object, and its registrations would be lost.
        if (const JsonArray* data = JsonParse::field(*object, "data").if_array()) return fromList(*data);
        QList<RegistrationModel> out;
        for (const auto& entry : *object)
            if (const JsonObject* map = entry.value().if_object()) out.append(RegistrationModel::fromJson(*map));
        return out;
    }
    return std::nullopt;
}

}  // namespace

StudentModel StudentModel::fromJson(const JsonObject& json) {
    const Fields f{StudentJson::pick(json, kKeys)};
    StudentModel s;
    s.id = JsonParse::modelId(f[kId]);
    s.uuid = JsonParse::uuid(json);
    // "id" may carry the uuid, as it does in the map buildOptimisticStudentJson makes. It is taken
    // as one only with a hyphen and at least 36 characters, so 12 or "-5" stays a plain id.
    if (!s.uuid) {
        const std::optional<QString> raw = StudentJson::text(f[kId]);
        if (raw && raw->contains(u'-') && raw->size() >= 36) s.uuid = *raw;
    }
    s.userId = JsonParse::asInt(f[kUserId]);
    // The strict reader throws when "person" is, say, a text, instead of giving a student without
    // a person; null and absent both leave it unset.
    if (const JsonObject* person = StudentJson::strictObject(f[kPerson], "person"))
        s.person = PersonModel::fromJson(*person);
    s.birth = parseBirth(f);
    s.studentId = parseStudentId(f);
    if (const JsonObject* address = StudentJson::strictObject(f[kAddress], "address"))
        s.address = StudentAddressModel::fromJson(*address);
    s.registrations = parseRegistrations(f[kRegistrations]);
    s.registrationsCount = JsonParse::asInt(f[kRegistrationsCount]);
    s.paymentsCount = JsonParse::asInt(f[kPaymentsCount]);
    s.nationality = StudentJson::text(f[kNationality]);
    s.originProvince = StudentJson::text(f[kOriginProvince]);
    s.originDistrict = StudentJson::text(f[kOriginDistrict]);
    s.originTerritory = StudentJson::text(f[kOriginTerritory]);
    s.originSector = StudentJson::text(f[kOriginSector]);
    s.originVillage = StudentJson::text(f[kOriginVillage]);
    s.languagesSpoken = StudentJson::text(f[kLanguagesSpoken]);
    s.previousSchool = StudentJson::text(f[kPreviousSchool]);
    s.fatherName = StudentJson::text(f[kFatherName]);
    s.fatherProfession = StudentJson::text(f[kFatherProfession]);
    s.motherName = StudentJson::text(f[kMotherName]);
    s.motherProfession = StudentJson::text(f[kMotherProfession]);
    s.guardianName = StudentJson::text(f[kGuardianName]);
    s.guardianProfession = StudentJson::text(f[kGuardianProfession]);
    s.contactPhone = StudentJson::text(f[kContactPhone]);
    s.contactAddress = StudentJson::text(f[kContactAddress]);
    s.createdAt = StudentJson::text(f[kCreatedAt]);
    s.updatedAt = StudentJson::text(f[kUpdatedAt]);
    // The kind is tested first because as_bool throws on anything but a boolean; 1 or "true"
    // therefore reads as false.
    s.pendingSync = f[kPendingSync].is_bool() && f[kPendingSync].as_bool();
    return s;
}

// Each key written here is one fromJson reads, so a field added to one needs its counterpart in
// the other.
JsonObject StudentModel::toJson() const {
    JsonObject out;
    out["id"] = JsonFields::refOr(uuid, id);
    out["uuid"] = JsonFields::text(uuid);
    out["user_id"] = JsonFields::integer(userId);
    out["person"] = person ? Json(person->toJson()) : Json(nullptr);
    out["birth"] = birth ? Json(birth->toJson()) : Json(nullptr);
    out["student_id"] = studentId ? Json(studentId->toJson()) : Json(nullptr);
    out["address"] = address ? Json(address->toJson()) : Json(nullptr);
    // An unknown list is written as null and an empty one as [], which parseRegistrations reads
    // back as none and as an empty list.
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
    // Written only when set; its absence reads back as false.
    if (pendingSync) out["_pending_sync"] = true;
    return out;
}

QString StudentModel::displayName() const {
    if (person) return person->fullName;
    return QStringLiteral("Élève #") + QString::number(id);
}

QString StudentModel::routeId() const { return uuid ? *uuid : QString::number(id); }

// A record with an empty number gives the empty text, not none, so callers that need a real number
// must test for both.
std::optional<QString> StudentModel::registrationNumber() const {
    if (!studentId) return std::nullopt;
    return studentId->registrationNumber;
}

// The pointer refers to an element of this model's own list: it is invalid once the model is gone
// or the list changes, and null when there are no registrations.
const RegistrationModel* StudentModel::currentRegistration(std::optional<qint64> schoolYearId) const {
    if (!registrations || registrations->isEmpty()) return nullptr;
    // With no year asked, every registration matches. Otherwise either the registration's own year
    // id or the id of its nested school year is enough.
    const auto ofYear = [&](const RegistrationModel& r) {
        return !schoolYearId || r.schoolYearId == *schoolYearId || (r.schoolYear && r.schoolYear->id == *schoolYearId);
    };
    // Decided before the loop, since the year filter applies only if something passes it. With an
    // inactive registration for year 3 and an active one for year 4, asking for 3 returns the
    // inactive one, while asking for 9 matches nothing and returns the active one.
    const bool anyOfYear = std::any_of(registrations->begin(), registrations->end(), ofYear);
    const RegistrationModel* first = nullptr;
    for (const RegistrationModel& r : *registrations) {
        if (anyOfYear && !ofYear(r)) continue;
        if (r.isActive()) return &r;
        // Remembers the earliest candidate, returned only if the loop ends without an active one.
        if (!first) first = &r;
    }
    return first;
}

std::optional<QString> StudentModel::gender() const {
    if (!person) return std::nullopt;
    return person->gender;
}

// Builds the person alone, so the full name comes from the same code as in displayName.
QString StudentModel::displayNameOf(const JsonObject& json) {
    if (const JsonObject* person = StudentJson::strictObject(json, "person"))
        return PersonModel::fromJson(*person).fullName;
    return QStringLiteral("Élève #") + QString::number(JsonParse::modelId(JsonParse::field(json, "id")));
}

// Goes through parseStudentId, so a filter on raw maps finds the same matricule as the full
// record, spellings and top-level number included.
std::optional<QString> StudentModel::registrationNumberOf(const JsonObject& json) {
    const std::optional<StudentIDModel> record = parseStudentId(json);
    if (!record) return std::nullopt;
    return record->registrationNumber;
}

// Reads "gender" directly without building the person, so a name of the wrong kind does not make
// this one throw.
std::optional<QString> StudentModel::genderOf(const JsonObject& json) {
    const JsonObject* person = StudentJson::strictObject(json, "person");
    if (!person) return std::nullopt;
    return StudentJson::text(*person, "gender");
}
