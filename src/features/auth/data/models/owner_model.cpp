/*
 * Reads the owner embedded in a school, with missing texts becoming empty ones, and writes the
 * same three keys back.
 */
#include "features/auth/data/models/owner_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

OwnerModel OwnerModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

OwnerModel OwnerModel::fromJson(const JsonObject& json) {
    OwnerModel m;
    const Json& id = JsonParse::field(json, "id");
    // The "uuid" replaces "id" only when "id" is missing or null; it is not written back, so only
    // the resulting number survives.
    m.id = JsonParse::modelId(id.is_null() ? JsonParse::field(json, "uuid") : id);
    m.name = JsonParse::asText(json, "name").value_or(QString());
    m.email = JsonParse::asText(json, "email").value_or(QString());
    return m;
}

JsonObject OwnerModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["name"] = JsonFields::text(name);
    o["email"] = JsonFields::text(email);
    return o;
}
