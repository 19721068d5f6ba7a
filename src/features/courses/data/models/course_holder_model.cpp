#include "features/courses/data/models/course_holder_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

void readRelation(const JsonObject& json, std::string_view key, qint64& id, std::optional<QString>& ref) {
    const Json& value = JsonParse::field(json, key);
    id = JsonParse::modelId(value);
    ref = JsonParse::asText(value);
}

Json relationJson(const std::optional<QString>& ref, qint64 id) { return ref ? JsonFields::text(ref) : Json(id); }

}  // namespace

std::optional<QString> CourseHolderModel::uuidFromRawId(const JsonObject& json) {
    auto raw = JsonParse::asText(json, "id");
    if (raw && !raw->isEmpty() && JsonParse::isUuid(*raw)) return raw;
    return std::nullopt;
}

qint64 CourseHolderModel::localIdFromJson(const JsonObject& json, const std::optional<QString>& uuid) {
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id"))) return *id;
    if (uuid && !uuid->isEmpty()) return JsonParse::derivedId(*uuid);
    return 0;
}

CourseHolderModel CourseHolderModel::fromJson(const JsonObject& json) {
    CourseHolderModel h;
    h.uuid = JsonParse::uuid(json);
    if (!h.uuid) h.uuid = uuidFromRawId(json);
    h.id = localIdFromJson(json, h.uuid);
    readRelation(json, "course_id", h.courseId, h.courseRef);
    readRelation(json, "school_year_id", h.schoolYearId, h.schoolYearRef);
    readRelation(json, "user_id", h.userId, h.userRef);
    readRelation(json, "degree_school_id", h.degreeSchoolId, h.degreeSchoolRef);
    const Json& classRoomValue = JsonParse::field(json, "class_room_id");
    if (!classRoomValue.is_null()) h.classRoomId = JsonParse::modelId(classRoomValue);
    h.classRoomRef = JsonParse::asText(classRoomValue);
    if (auto status = JsonFields::strictText(json, "status")) h.status = *status;
    h.createdAt = JsonParse::asText(json, "created_at");
    h.updatedAt = JsonParse::asText(json, "updated_at");
    h.deletedAt = JsonParse::asText(json, "deleted_at");
    if (const JsonObject* c = JsonFields::strictObject(json, "course")) h.course = CourseModel::fromJson(*c);
    if (const JsonObject* y = JsonFields::strictObject(json, "school_year")) h.schoolYear = SchoolYearModel::fromJson(*y);
    if (const JsonObject* t = JsonParse::asObjectMapOrNull(JsonParse::field(json, "teacher"))) h.teacher = *t;
    if (const JsonObject* d = JsonFields::strictObject(json, "degree_school"))
        h.degreeSchool = DegreeSchoolModel::fromJson(*d);
    if (const JsonObject* r = JsonFields::strictObject(json, "class_room")) h.classRoom = ClassRoomModel::fromJson(*r);
    return h;
}

JsonObject CourseHolderModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["course_id"] = relationJson(courseRef, courseId);
    o["school_year_id"] = relationJson(schoolYearRef, schoolYearId);
    o["user_id"] = relationJson(userRef, userId);
    o["degree_school_id"] = relationJson(degreeSchoolRef, degreeSchoolId);
    o["class_room_id"] = classRoomRef ? JsonFields::text(classRoomRef) : JsonFields::integer(classRoomId);
    o["status"] = JsonFields::text(status);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    o["course"] = course ? Json(course->toJson()) : Json();
    o["school_year"] = schoolYear ? Json(schoolYear->toJson()) : Json();
    o["teacher"] = JsonFields::object(teacher);
    o["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    o["class_room"] = classRoom ? Json(classRoom->toJson()) : Json();
    return o;
}

std::optional<QString> CourseHolderModel::userApiId() const {
    if (userRef && !userRef->isEmpty()) return userRef;
    if (userId > 0) return QString::number(userId);
    return std::nullopt;
}
