#include "features/timetable/data/models/schedule_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

Json orNull(const std::optional<QString>& text) { return text ? Json(JsonValue::fromQString(*text)) : Json(); }

// A present, non-null nested record must be an object.
const JsonObject* nestedObject(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return nullptr;
    const JsonObject* object = value.if_object();
    if (!object)
        throw std::invalid_argument(std::string("Créneau illisible : \"") + std::string(key) +
                                    "\" n'est pas un objet JSON");
    return object;
}

}  // namespace

qint64 scheduleLocalIdFromJson(const JsonObject& json) { return studyRecordLocalId(json, studyRecordUuid(json)); }

ScheduleModel ScheduleModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

ScheduleModel ScheduleModel::fromJson(const JsonObject& json) {
    ScheduleModel s;
    s.uuid = studyRecordUuid(json);
    s.id = studyRecordLocalId(json, s.uuid);
    s.studyDayId = JsonParse::modelId(JsonParse::field(json, "study_day_id"));
    s.studyDayRef = JsonParse::asText(json, "study_day_id");
    s.studyHourId = JsonParse::modelId(JsonParse::field(json, "study_hour_id"));
    s.studyHourRef = JsonParse::asText(json, "study_hour_id");
    s.courseId = JsonParse::modelId(JsonParse::field(json, "course_id"));
    s.courseRef = JsonParse::asText(json, "course_id");
    if (const Json& room = JsonParse::field(json, "class_room_id"); !room.is_null())
        s.classRoomId = JsonParse::modelId(room);
    s.classRoomRef = JsonParse::asText(json, "class_room_id");
    s.createdAt = JsonParse::asText(json, "created_at");
    s.updatedAt = JsonParse::asText(json, "updated_at");
    if (const JsonObject* day = nestedObject(json, "study_day")) s.studyDay = StudyDayModel::fromJson(*day);
    if (const JsonObject* hour = nestedObject(json, "study_hour")) s.studyHour = StudyHourModel::fromJson(*hour);
    if (const JsonObject* course = nestedObject(json, "course")) s.course = CourseModel::fromJson(*course);
    if (const JsonObject* room = nestedObject(json, "class_room")) s.classRoom = ClassRoomModel::fromJson(*room);
    return s;
}

JsonObject ScheduleModel::toJson() const {
    JsonObject out;
    out["id"] = id;
    out["uuid"] = orNull(uuid);
    out["study_day_id"] = studyDayRef ? orNull(studyDayRef) : Json(studyDayId);
    out["study_hour_id"] = studyHourRef ? orNull(studyHourRef) : Json(studyHourId);
    out["course_id"] = courseRef ? orNull(courseRef) : Json(courseId);
    out["class_room_id"] = classRoomRef ? orNull(classRoomRef) : (classRoomId ? Json(*classRoomId) : Json());
    out["created_at"] = orNull(createdAt);
    out["updated_at"] = orNull(updatedAt);
    out["study_day"] = studyDay ? Json(studyDay->toJson()) : Json();
    out["study_hour"] = studyHour ? Json(studyHour->toJson()) : Json();
    out["course"] = course ? Json(course->toJson()) : Json();
    out["class_room"] = classRoom ? Json(classRoom->toJson()) : Json();
    return out;
}

QString ScheduleModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> ScheduleModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString ScheduleModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
