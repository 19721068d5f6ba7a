/*
 * Reads, writes and compares registrations from tables of field descriptions, each pairing a JSON
 * key with its functions. fromJson runs through the read list, whose order matters because some
 * fields fall back on the class room read before them. toJson and the equality operator both use
 * the write list. The remaining methods answer display questions from the loaded fields and cope
 * with a missing class room or school year.
 */
#include "features/students/data/models/registration_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "features/students/data/models/student_json.h"

namespace {

using R = RegistrationModel;
namespace F = RecordFields;

// A relation may come as an object or as a bare id: {"id": 7} and 7 both end in the same modelId
// call. The readers below take 0 to mean that no id was found.
qint64 relationId(const Json& value) {
    if (const JsonObject* object = value.if_object()) return JsonParse::modelId(JsonParse::field(*object, "id"));
    return JsonParse::modelId(value);
}

// Looks for a textual reference instead of a number. An object gives its route id if that is not
// empty; a bare value counts only when it is a UUID after trimming, so "12" gives none and remains
// a plain number for relationId.
std::optional<QString> relationRef(const Json& value) {
    if (const JsonObject* object = value.if_object()) {
        const QString route = JsonParse::routeId(*object);
        if (!route.isEmpty()) return route;
        return std::nullopt;
    }
    const std::optional<QString> text = JsonParse::asText(value);
    if (!text) return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty() || !JsonParse::isUuid(t)) return std::nullopt;
    return t;
}

// The class room object sits under "class_room", or "class" when that key is absent.
const Json* classRoomValue(const JsonObject& json) {
    // Presence decides, not content: "class" is tried only when the "class_room" key is missing
    // altogether. The result points into `json` and is null when neither key exists.
    const Json* value = json.if_contains("class_room");
    if (!value) value = json.if_contains("class");
    return value;
}

// The school's "name" comes first. The degree school's "title" is tried only when there is no
// school object or it has no "name" key; the test is on the key, not on the value behind it.
std::optional<QString> schoolNameOf(const JsonObject& room) {
    const JsonObject* school = JsonParse::field(room, "school").if_object();
    const JsonObject* degreeSchool = JsonParse::field(room, "degree_school").if_object();
    if (school && school->contains("name")) return JsonParse::asText(JsonParse::field(*school, "name"));
    if (degreeSchool && degreeSchool->contains("title"))
        return JsonParse::asText(JsonParse::field(*degreeSchool, "title"));
    return std::nullopt;
}

// The three functions of a field are, in order, its reader, its writer and its equality test. The
// fields below follow the same pattern.
const F::Field<R> kId{"id", {}, F::None,
                      [](R& r, const JsonObject& json, const F::Field<R>&) {
                          r.id = JsonParse::modelId(JsonParse::field(json, "id"));
                      },
                      [](const R& r, JsonObject& out, const F::Field<R>&) { out["id"] = r.id; },
                      [](const R& a, const R& b) { return a.id == b.id; }};

// Written as the reference when there is one, else as the number.
const F::Field<R> kSchoolYearId{
    "school_year_id", {}, F::None,
    [](R& r, const JsonObject& json, const F::Field<R>&) {
        // The same value is read twice, once as a reference and once as a number, because the
        // server may identify the year either way.
        const Json& value = JsonParse::field(json, "school_year_id");
        r.schoolYearRef = relationRef(value);
        r.schoolYearId = relationId(value);
        // A year known only by its reference gets a number derived from it. That number is not
        // written out, since the writer prefers the reference whenever there is one.
        if (r.schoolYearId == 0 && r.schoolYearRef) r.schoolYearId = JsonParse::derivedId(*r.schoolYearRef);
    },
    [](const R& r, JsonObject& out, const F::Field<R>&) {
        out["school_year_id"] =
            r.schoolYearRef ? Json(JsonValue::fromQString(*r.schoolYearRef)) : Json(r.schoolYearId);
    },
    [](const R& a, const R& b) { return a.schoolYearId == b.schoolYearId && a.schoolYearRef == b.schoolYearRef; }};

const F::Field<R> kStudentId{"student_id", {}, F::None,
                             [](R& r, const JsonObject& json, const F::Field<R>&) {
                                 // Only the number is kept for the student; unlike the school
                                 // year, no reference is stored beside it.
                                 r.studentId = relationId(JsonParse::field(json, "student_id"));
                             },
                             [](const R& r, JsonObject& out, const F::Field<R>&) { out["student_id"] = r.studentId; },
                             [](const R& a, const R& b) { return a.studentId == b.studentId; }};

// Read after the class room (see kClassRoom): a missing id falls back on the class room's own.
const F::Field<R> kClassRoomId{"class_room_id", {}, F::None,
                               [](R& r, const JsonObject& json, const F::Field<R>&) {
                                   r.classRoomId = relationId(JsonParse::field(json, "class_room_id"));
                                   // With no usable "class_room_id" and a class room whose id is
                                   // 12, the result is 12. Were this field read before kClassRoom,
                                   // there would be no class room yet and the id would stay 0.
                                   if (r.classRoomId == 0 && r.classRoom) r.classRoomId = r.classRoom->id;
                               },
                               [](const R& r, JsonObject& out, const F::Field<R>&) {
                                   out["class_room_id"] = r.classRoomId;
                               },
                               [](const R& a, const R& b) { return a.classRoomId == b.classRoomId; }};

// Makes the field for an optional text member. The member is a template argument, so the lambdas
// capture nothing, and reader and writer take the key from the field itself, so the two cannot
// drift apart.
template <std::optional<QString> R::*M>
F::Field<R> looseText(std::string_view key) {
    return F::Field<R>{
        key,
        {},
        F::None,
        [](R& r, const JsonObject& json, const F::Field<R>& f) { r.*M = StudentJson::text(json, f.key); },
        [](const R& r, JsonObject& out, const F::Field<R>& f) { out[f.key] = JsonFields::text(r.*M); },
        [](const R& a, const R& b) { return a.*M == b.*M; }};
}

// The school's name comes from the class room as the server sends it; the offline store does
// not keep that nesting, so the flat "school_name" written below is read back when the class
// room gives none.
const F::Field<R> kSchoolName{
    "school_name",
    {},
    F::None,
    [](R& r, const JsonObject& json, const F::Field<R>&) {
        const Json* room = classRoomValue(json);
        // The object test comes first because get_object is meant only for a value that is an
        // object. A null or a bare id here simply leads to the flat name.
        if (room && room->is_object()) r.schoolName = schoolNameOf(room->get_object());
        if (!r.schoolName) r.schoolName = StudentJson::text(json, "school_name");
    },
    [](const R& r, JsonObject& out, const F::Field<R>&) { out["school_name"] = JsonFields::text(r.schoolName); },
    [](const R& a, const R& b) { return a.schoolName == b.schoolName; }};

const F::Field<R> kSchoolYear{"school_year", {}, F::None,
                              [](R& r, const JsonObject& json, const F::Field<R>&) {
                                  // Without an object the school year stays unset, and the writer
                                  // then puts an explicit null under the key instead of dropping
                                  // it.
                                  if (const JsonObject* year = StudentJson::strictObject(json, "school_year"))
                                      r.schoolYear = SchoolYearModel::fromJson(*year);
                              },
                              [](const R& r, JsonObject& out, const F::Field<R>&) {
                                  out["school_year"] = r.schoolYear ? Json(r.schoolYear->toJson()) : Json(nullptr);
                              },
                              [](const R& a, const R& b) { return a.schoolYear == b.schoolYear; }};

// "class_room", else "class"; a value that is not an object gives no class room. Compared by
// what it writes (the class room record has no equality of its own).
const F::Field<R> kClassRoom{"class_room", {}, F::None,
                             [](R& r, const JsonObject& json, const F::Field<R>&) {
                                 const Json* room = classRoomValue(json);
                                 if (room && room->is_object()) r.classRoom = ClassRoomModel::fromJson(room->get_object());
                             },
                             [](const R& r, JsonObject& out, const F::Field<R>&) {
                                 // Written under "class_room" whichever key it was read from, so a
                                 // record that arrived with "class" changes key when it is stored.
                                 out["class_room"] = r.classRoom ? Json(r.classRoom->toJson()) : Json(nullptr);
                             },
                             nullptr};

// Read order: the class room first (the class room id and the school name fall back on it);
// written in the store's key order.
const F::Field<R> kReadOrder[] = {
    kClassRoom, kClassRoomId, kSchoolName, kSchoolYearId, kId, kStudentId,
    looseText<&R::status>("status"), looseText<&R::deactivationMotif>("deactivation_motif"),
    looseText<&R::deactivationNote>("deactivation_note"), looseText<&R::deactivatedAt>("deactivated_at"),
    kSchoolYear,
};
// Holds the same fields as the read list in another order. A new field belongs in both: missing
// from the read list it would never be loaded, and missing from this one it would be neither
// written nor compared.
const F::Field<R> kWriteOrder[] = {
    kId, kSchoolYearId, kStudentId, kClassRoomId,
    looseText<&R::status>("status"), looseText<&R::deactivationMotif>("deactivation_motif"),
    looseText<&R::deactivationNote>("deactivation_note"), looseText<&R::deactivatedAt>("deactivated_at"),
    kSchoolName, kSchoolYear, kClassRoom,
};

}  // namespace

RegistrationModel RegistrationModel::fromJson(const JsonObject& json) {
    RegistrationModel r;
    // Starts from a default model, so a field whose reader finds nothing keeps its default.
    F::read<R>(r, json, kReadOrder);
    return r;
}

JsonObject RegistrationModel::toJson() const { return F::write<R>(*this, kWriteOrder); }

bool RegistrationModel::operator==(const RegistrationModel& other) const {
    return F::equal<R>(*this, other, kWriteOrder);
}

// A registration without a status counts as active. The comparison is exact: "Active" or an empty
// text is not active.
bool RegistrationModel::isActive() const { return !status || *status == QLatin1String("active"); }

std::optional<QString> RegistrationModel::classLabel() const {
    // None means there is no class room, which differs from a class room whose label has little to
    // show.
    if (!classRoom) return std::nullopt;
    return classRoom->displayClassLabel();
}

QString RegistrationModel::schoolYearTitle() const { return schoolYear ? schoolYear->title : QString(); }

std::optional<QString> RegistrationModel::classRoomUuid() const {
    if (!classRoom) return std::nullopt;
    return classRoom->apiUuid();
}

// Gives 0 without a class room, the same value that stands for a missing id elsewhere here;
// classOptionId does likewise.
qint64 RegistrationModel::classLevelId() const { return classRoom ? classRoom->levelId : 0; }

qint64 RegistrationModel::classOptionId() const { return classRoom ? classRoom->optionId : 0; }

// Gathers what a one-line summary needs. An absent school name, motif or note becomes empty text,
// but the class label and status stay optional, so the receiver can still tell a missing status
// from a given one.
RegistrationLineParts RegistrationModel::lineParts() const {
    RegistrationLineParts parts;
    parts.schoolName = schoolName.value_or(QString());
    parts.classLabel = classLabel();
    parts.schoolYearTitle = schoolYearTitle();
    parts.status = status;
    parts.deactivationMotif = deactivationMotif.value_or(QString());
    parts.deactivationNote = deactivationNote.value_or(QString());
    return parts;
}
