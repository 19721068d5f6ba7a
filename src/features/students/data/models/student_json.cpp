#include "features/students/data/models/student_json.h"

#include "core/utils/json_parse.h"

#include <stdexcept>
#include <string>

namespace StudentJson {

std::optional<QString> text(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(JsonParse::field(map, key));
}

std::optional<QString> strictText(const JsonObject& map, std::string_view key) {
    const Json& value = JsonParse::field(map, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string())
        throw std::invalid_argument("Expected text for \"" + std::string(key) + "\", got " +
                                    JsonParse::typeName(value));
    return JsonValue::toQString(value.get_string());
}

const JsonObject* strictObject(const JsonObject& map, std::string_view key) {
    const Json& value = JsonParse::field(map, key);
    if (value.is_null()) return nullptr;
    return &JsonParse::asObjectMap(value);
}

}  // namespace StudentJson
