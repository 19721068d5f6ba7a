#include "features/timetable_rules/data/models/study_day_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

Json orNull(const std::optional<QString>& text) { return text ? Json(JsonValue::fromQString(*text)) : Json(); }
Json orNull(const std::optional<qint64>& value) { return value ? Json(*value) : Json(); }

}  // namespace

std::optional<QString> studyRecordUuid(const JsonObject& json) {
    if (auto uuid = JsonParse::uuid(json)) return uuid;
    const auto raw = JsonParse::asText(json, "id");
    if (raw && !raw->isEmpty() && JsonParse::isUuid(*raw)) return raw;
    return std::nullopt;
}

qint64 studyRecordLocalId(const JsonObject& json, const std::optional<QString>& uuid) {
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id"))) return *id;
    if (uuid) return JsonParse::derivedId(*uuid);
    return 0;
}

StudyDayModel StudyDayModel::fromJson(const Json& json) {
    const JsonObject* object = json.if_object();
    if (!object) throw std::invalid_argument("Jour d'étude illisible : objet JSON attendu");
    return fromJson(*object);
}

StudyDayModel StudyDayModel::fromJson(const JsonObject& json) {
    StudyDayModel day;
    day.uuid = studyRecordUuid(json);
    day.id = studyRecordLocalId(json, day.uuid);
    const Json& title = JsonParse::field(json, "title");
    if (!title.is_null() && !title.is_string())
        throw std::invalid_argument("Jour d'étude illisible : le titre n'est pas un texte");
    day.title = title.is_string() ? JsonValue::toQString(title.get_string()) : QString();
    day.abbreviation = JsonParse::asText(json, "abbreviation");
    day.order = JsonParse::asInt(JsonParse::field(json, "order"));
    day.createdAt = JsonParse::asText(json, "created_at");
    day.updatedAt = JsonParse::asText(json, "updated_at");
    day.schedulesCount = JsonParse::asInt(JsonParse::field(json, "schedules_count"));
    return day;
}

JsonObject StudyDayModel::toJson() const {
    JsonObject out;
    out["id"] = id;
    out["uuid"] = orNull(uuid);
    out["title"] = JsonValue::fromQString(title);
    out["abbreviation"] = orNull(abbreviation);
    out["order"] = orNull(order);
    out["created_at"] = orNull(createdAt);
    out["updated_at"] = orNull(updatedAt);
    out["schedules_count"] = orNull(schedulesCount);
    return out;
}

QString StudyDayModel::apiRouteId() const { return uuid ? *uuid : QString::number(id); }

bool StudyDayModel::compareByOrder(const StudyDayModel& a, const StudyDayModel& b) {
    const qint64 oa = a.order.value_or(0);
    const qint64 ob = b.order.value_or(0);
    if (oa != ob) return oa < ob;
    return a.title < b.title;
}
