/*
 * Reads ids, numbers and nested objects strictly for the record tables, so that a value of the
 * wrong kind throws instead of passing as a default.
 */
#include "features/evaluations/data/models/evaluation_json.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <stdexcept>
#include <string>

namespace EvaluationJson {

void recordIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid) {
    // The uuid comes first because the id is worked out from it as well as from the record.
    uuid = JsonParse::uuid(json);
    id = RecordIdentity::idFromJson(json, uuid);
}

std::optional<qint64> ModelIdIo::read(const JsonObject& json, std::string_view key, std::string_view, unsigned) {
    return JsonParse::modelId(JsonParse::field(json, key));
}

std::optional<double> strictNumber(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return std::nullopt;
    // Some servers send decimals as text ("14.50"): read them as the number they spell.
    if (value.is_string()) {
        // "14.50" returns 14.5 here; text that spells no number, such as "abc", falls through to
        // the throw below.
        if (auto number = JsonParse::asDouble(value)) return number;
    }
    if (!value.is_number())
        throw std::invalid_argument("Expected a number for \"" + std::string(key) + "\", got " +
                                    JsonParse::typeName(value));
    return value.to_number<double>();
}

const JsonObject* strictObject(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return nullptr;
    // Callers get a pointer, not a copy, so the JSON must outlive its use.
    return &JsonParse::asObjectMap(value);
}

}  // namespace EvaluationJson
