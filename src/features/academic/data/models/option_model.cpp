#include "features/academic/data/models/option_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

OptionModel OptionModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

OptionModel OptionModel::fromJson(const JsonObject& json) {
    OptionModel m;
    m.uuid = JsonParse::uuid(json);
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        m.id = *id;
    else if (m.uuid)
        m.id = JsonParse::derivedId(*m.uuid);
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    m.abbreviation = JsonParse::asText(json, "abbreviation");
    if (!m.abbreviation) m.abbreviation = JsonParse::asText(json, "abreviation");
    m.degreeId = JsonParse::asIntOr(JsonParse::field(json, "degree_id"), 0);
    m.degreeIdText = JsonParse::asText(json, "degree_id");
    m.sectionId = JsonParse::asInt(JsonParse::field(json, "section_id"));
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.deletedAt = JsonParse::asText(json, "deleted_at");
    if (const JsonObject* d = JsonFields::strictObject(json, "degree")) m.degree = DegreeModel::fromJson(*d);
    if (const JsonObject* s = JsonFields::strictObject(json, "section")) m.section = *s;
    return m;
}

JsonObject OptionModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["abbreviation"] = JsonFields::text(abbreviation);
    o["degree_id"] = degreeIdText ? JsonFields::text(degreeIdText) : Json(degreeId);
    o["section_id"] = JsonFields::integer(sectionId);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    o["degree"] = degree ? Json(degree->toJson()) : Json();
    o["section"] = JsonFields::object(section);
    return o;
}

QString OptionModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> OptionModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString OptionModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
