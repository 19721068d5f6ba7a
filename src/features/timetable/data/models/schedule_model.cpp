/*
 * Reads and writes one timetable slot through a single field table, so the keys accepted and the
 * keys produced stay in step. The Json overload of fromJson obtains an object map and hands it to
 * the JsonObject overload, which fills a default slot; toJson walks the same table. The id methods
 * build a RecordIdentity from id and uuid at each call, so they follow later changes to either
 * field.
 */
#include "features/timetable/data/models/schedule_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

// A present, non-null nested record must be an object.
const JsonObject* nestedObject(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return nullptr;
    const JsonObject* object = value.if_object();
    // A wrong type, as in "course": 5, stops the read here instead of passing for a record that
    // was not sent.
    if (!object)
        throw std::invalid_argument(std::string("Créneau illisible : \"") + std::string(key) +
                                    "\" n'est pas un objet JSON");
    return object;
}

using S = ScheduleModel;
namespace F = RecordFields;
// One entry covers both directions: a key added here is read by fromJson and written by toJson.
constexpr F::Field<S> kFields[] = {
    F::identity<&S::id, &S::uuid, &studyRecordIds>(),
    F::relation<&S::studyDayId, &S::studyDayRef>("study_day_id"),
    F::relation<&S::studyHourId, &S::studyHourRef>("study_hour_id"),
    F::relation<&S::courseId, &S::courseRef>("course_id"),
    F::relation<&S::classRoomId, &S::classRoomRef>("class_room_id"),
    F::text<&S::createdAt>("created_at"),
    F::text<&S::updatedAt>("updated_at"),
    F::record<&S::studyDay, &nestedObject>("study_day"),
    F::record<&S::studyHour, &nestedObject>("study_hour"),
    F::record<&S::course, &nestedObject>("course"),
    F::record<&S::classRoom, &nestedObject>("class_room"),
};

}  // namespace

qint64 scheduleLocalIdFromJson(const JsonObject& json) {
    return RecordIdentity::idFromJson(json, studyRecordUuid(json));
}

ScheduleModel ScheduleModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

ScheduleModel ScheduleModel::fromJson(const JsonObject& json) {
    ScheduleModel s;
    F::read<S>(s, json, kFields);
    return s;
}

JsonObject ScheduleModel::toJson() const { return F::write<S>(*this, kFields); }

QString ScheduleModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> ScheduleModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString ScheduleModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
