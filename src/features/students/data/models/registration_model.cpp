#include "features/students/data/models/registration_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"
#include "features/students/data/models/class_room_label.h"
#include "features/students/data/models/student_json.h"

namespace {

qint64 relationId(const Json& value) {
    if (const JsonObject* object = value.if_object()) return JsonParse::modelId(JsonParse::field(*object, "id"));
    return JsonParse::modelId(value);
}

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

}  // namespace

RegistrationModel RegistrationModel::fromJson(const JsonObject& json) {
    RegistrationModel r;
    const Json* classValue = json.if_contains("class_room");
    if (!classValue) classValue = json.if_contains("class");
    if (classValue && classValue->is_object()) r.classRoom = classValue->get_object();

    r.classRoomId = relationId(JsonParse::field(json, "class_room_id"));
    if (r.classRoomId == 0 && r.classRoom)
        r.classRoomId = RecordIdentity::fromJson(*r.classRoom, "class_room_uuid", "class_room").id;

    if (r.classRoom) {
        const JsonObject* school = JsonParse::field(*r.classRoom, "school").if_object();
        const JsonObject* degreeSchool = JsonParse::field(*r.classRoom, "degree_school").if_object();
        if (school && school->contains("name"))
            r.schoolName = JsonParse::asText(JsonParse::field(*school, "name"));
        else if (degreeSchool && degreeSchool->contains("title"))
            r.schoolName = JsonParse::asText(JsonParse::field(*degreeSchool, "title"));
    }

    const Json& schoolYearValue = JsonParse::field(json, "school_year_id");
    r.schoolYearRef = relationRef(schoolYearValue);
    r.schoolYearId = relationId(schoolYearValue);
    if (r.schoolYearId == 0 && r.schoolYearRef) r.schoolYearId = JsonParse::derivedId(*r.schoolYearRef);

    r.id = JsonParse::modelId(JsonParse::field(json, "id"));
    r.studentId = relationId(JsonParse::field(json, "student_id"));
    r.status = StudentJson::text(json, "status");
    r.deactivationMotif = StudentJson::text(json, "deactivation_motif");
    r.deactivationNote = StudentJson::text(json, "deactivation_note");
    r.deactivatedAt = StudentJson::text(json, "deactivated_at");
    if (const JsonObject* year = StudentJson::strictObject(json, "school_year")) r.schoolYear = *year;
    return r;
}

JsonObject RegistrationModel::toJson() const {
    JsonObject out;
    out["id"] = id;
    out["school_year_id"] = schoolYearRef ? Json(JsonValue::fromQString(*schoolYearRef)) : Json(schoolYearId);
    out["student_id"] = studentId;
    out["class_room_id"] = classRoomId;
    out["status"] = StudentJson::orNull(status);
    out["deactivation_motif"] = StudentJson::orNull(deactivationMotif);
    out["deactivation_note"] = StudentJson::orNull(deactivationNote);
    out["deactivated_at"] = StudentJson::orNull(deactivatedAt);
    out["school_name"] = StudentJson::orNull(schoolName);
    out["school_year"] = schoolYear ? Json(*schoolYear) : Json(nullptr);
    out["class_room"] = classRoom ? Json(*classRoom) : Json(nullptr);
    return out;
}

bool RegistrationModel::isActive() const { return !status || *status == QLatin1String("active"); }

std::optional<QString> RegistrationModel::classLabel() const {
    if (!classRoom) return std::nullopt;
    return ClassRoomLabel::displayClassLabel(*classRoom);
}

QString RegistrationModel::schoolYearTitle() const {
    if (!schoolYear) return QString();
    return JsonParse::asText(JsonParse::field(*schoolYear, "title")).value_or(QString());
}

std::optional<QString> RegistrationModel::classRoomUuid() const {
    if (!classRoom) return std::nullopt;
    return RecordIdentity::fromJson(*classRoom, "class_room_uuid", "class_room").apiUuid();
}

qint64 RegistrationModel::classLevelId() const {
    if (!classRoom) return 0;
    return RelationRef::fromJson(*classRoom, "level_id", "level").id;
}

qint64 RegistrationModel::classOptionId() const {
    if (!classRoom) return 0;
    return RelationRef::fromJson(*classRoom, "option_id", "option").id;
}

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
