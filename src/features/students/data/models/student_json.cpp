/*
 * Implements the text and object readers so that the forms taking a map look the key up and hand
 * the value to the form taking a value, which holds the rule. An absent key thus follows the same
 * path as a null one.
 */
#include "features/students/data/models/student_json.h"

#include "core/utils/json_parse.h"

#include <stdexcept>
#include <string>

namespace StudentJson {

std::optional<QString> text(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(JsonParse::field(map, key));
}

std::optional<QString> text(const Json& value) { return JsonParse::asText(value); }

std::optional<QString> strictText(const JsonObject& map, std::string_view key) {
    return strictText(JsonParse::field(map, key), key);
}

const JsonObject* strictObject(const JsonObject& map, std::string_view key) {
    return strictObject(JsonParse::field(map, key), key);
}

// Null is tested before the kind, so it gives none rather than an error; 12 throws, while "12" is
// returned as text.
std::optional<QString> strictText(const Json& value, std::string_view key) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_string())
        throw std::invalid_argument("Expected text for \"" + std::string(key) + "\", got " +
                                    JsonParse::typeName(value));
    return JsonValue::toQString(value.get_string());
}

const JsonObject* strictObject(const Json& value, std::string_view) {
    if (value.is_null()) return nullptr;
    return &JsonParse::asObjectMap(value);
}

}  // namespace StudentJson
