#include "features/timetable_rules/data/models/study_hour_model.h"

#include "features/timetable_rules/data/models/study_day_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/time_format.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

Json orNull(const std::optional<QString>& text) { return text ? Json(JsonValue::fromQString(*text)) : Json(); }

// The text of the first key present and not null.
std::optional<QString> firstText(const JsonObject& json, std::string_view first, std::string_view second) {
    if (json.contains(first) && !JsonParse::field(json, first).is_null()) return JsonParse::asText(json, first);
    return JsonParse::asText(json, second);
}

}  // namespace

StudyHourModel StudyHourModel::fromJson(const Json& json) {
    const JsonObject* object = json.if_object();
    if (!object) throw std::invalid_argument("Heure d'étude illisible : objet JSON attendu");
    return fromJson(*object);
}

StudyHourModel StudyHourModel::fromJson(const JsonObject& json) {
    StudyHourModel hour;
    hour.uuid = studyRecordUuid(json);
    hour.id = studyRecordLocalId(json, hour.uuid);
    hour.title = JsonParse::asText(json, "title").value_or(QString());
    hour.abbreviation = firstText(json, "abbreviation", "abreviation");
    hour.startTime = firstText(json, "start_datetime", "start_time");
    hour.endTime = firstText(json, "end_datetime", "end_time");
    hour.placementPriority = JsonParse::asInt(JsonParse::field(json, "placement_priority"));
    const Json& kind = JsonParse::field(json, "slot_kind");
    hour.slotKind =
        kind.is_string() && kind.get_string() == "break" ? QStringLiteral("break") : QStringLiteral("instruction");
    hour.degreeSchoolNumericId = JsonParse::modelId(JsonParse::field(json, "degree_school_id"));
    hour.degreeSchoolId = JsonParse::asText(json, "degree_school_id");
    hour.createdAt = JsonParse::asText(json, "created_at");
    hour.updatedAt = JsonParse::asText(json, "updated_at");
    if (const JsonObject* ds = JsonParse::asObjectMapOrNull(JsonParse::field(json, "degree_school")))
        hour.degreeSchool = *ds;
    return hour;
}

JsonObject StudyHourModel::toJson() const {
    JsonObject out;
    out["id"] = id;
    out["uuid"] = orNull(uuid);
    out["title"] = JsonValue::fromQString(title);
    out["abreviation"] = orNull(abbreviation);
    out["start_datetime"] = orNull(startTime);
    out["end_datetime"] = orNull(endTime);
    out["placement_priority"] = placementPriority ? Json(*placementPriority) : Json();
    out["slot_kind"] = JsonValue::fromQString(slotKind);
    out["degree_school_id"] =
        degreeSchoolId ? Json(JsonValue::fromQString(*degreeSchoolId)) : Json(degreeSchoolNumericId);
    out["created_at"] = orNull(createdAt);
    out["updated_at"] = orNull(updatedAt);
    out["degree_school"] = degreeSchool ? Json(*degreeSchool) : Json();
    return out;
}

QString StudyHourModel::apiRouteId() const { return uuid ? *uuid : QString::number(id); }

bool StudyHourModel::compareByStartTime(const StudyHourModel& a, const StudyHourModel& b) {
    return TimeFormat::compare(a.startTime.value_or(QString()), b.startTime.value_or(QString())) < 0;
}
