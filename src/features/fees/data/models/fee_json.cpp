/*
 * Turns the loose forms in which the server sends relations, amounts and identities into typed
 * values. The functions keep no state, and the models call them from their fromJson and amount
 * readers.
 */
#include "features/fees/data/models/fee_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

qint64 FeeJson::relationId(const Json& value) {
    if (const JsonObject* object = value.if_object()) return JsonParse::modelId(JsonParse::field(*object, "id"));
    return JsonParse::modelId(value);
}

std::optional<QString> FeeJson::relationRef(const Json& value) {
    if (const JsonObject* object = value.if_object()) {
        const QString route = JsonParse::routeId(*object);
        // An empty route becomes none, so that a writer falls back to the integer id instead of
        // sending an empty text.
        return route.isEmpty() ? std::nullopt : std::optional<QString>(route);
    }
    return JsonParse::asText(value);
}

std::optional<double> FeeJson::decimal(const Json& value) {
    // Null is answered first, so a missing amount stays distinct from zero.
    if (value.is_null()) return std::nullopt;
    if (auto d = JsonParse::asDouble(value)) return d;
    const std::optional<QString> text = JsonParse::asText(value);
    return text ? decimal(*text) : std::nullopt;
}

std::optional<double> FeeJson::decimal(const QString& text) {
    // Wrapping the text as a JSON string gives both overloads the same number rules.
    return JsonParse::asDouble(Json(JsonValue::fromQString(text)));
}

std::optional<QString> FeeJson::uuidText(const Json& value) {
    std::optional<QString> text = JsonParse::asText(value);
    if (!JsonParse::isUuid(text)) return std::nullopt;
    return text;
}

RecordIdentity FeeJson::identity(const JsonObject& json) {
    RecordIdentity out;
    const Json& rawId = JsonParse::field(json, "id");
    out.uuid = JsonParse::uuid(json);
    if (!out.uuid) out.uuid = uuidText(rawId);
    // An integer "id" wins over the uuid: {"id": 5} beside a uuid keeps 5, and the derived id
    // serves only when no integer reads.
    if (auto id = JsonParse::asInt(rawId))
        out.id = *id;
    else if (out.uuid && !out.uuid->isEmpty())
        out.id = JsonParse::derivedId(*out.uuid);
    return out;
}
