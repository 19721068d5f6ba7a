#include "features/academic/data/models/regime_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

RegimeModel RegimeModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

RegimeModel RegimeModel::fromJson(const JsonObject& json) {
    RegimeModel m;
    m.uuid = JsonParse::uuid(json);
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        m.id = *id;
    else if (m.uuid)
        m.id = JsonParse::derivedId(*m.uuid);
    m.title = JsonParse::asText(json, "title").value_or(QString());
    m.description = JsonParse::asText(json, "description");
    m.status = JsonParse::asText(json, "status").value_or(QStringLiteral("active"));
    m.schoolsCount = JsonParse::asInt(JsonParse::field(json, "schools_count"));
    m.chiefsCount = JsonParse::asInt(JsonParse::field(json, "chiefs_count"));
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    return m;
}

JsonObject RegimeModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["description"] = JsonFields::text(description);
    o["status"] = JsonFields::text(status);
    o["schools_count"] = JsonFields::integer(schoolsCount);
    o["chiefs_count"] = JsonFields::integer(chiefsCount);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    return o;
}

QString RegimeModel::routeId() const { return uuid ? *uuid : QString::number(id); }
