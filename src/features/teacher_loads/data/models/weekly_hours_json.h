// The tolerant readers of the weekly-loads answer: a number as a JSON number or numeric text
// (other text counts as absent), a text as the value's text form, a flag only when exactly
// true. Null counts as absent; lists are read with JsonRecords::lenientList.
#pragma once

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <QString>

#include <optional>
#include <string_view>

namespace WeeklyHoursJson {

inline std::optional<QString> text(const JsonObject& json, std::string_view key) {
    return JsonParse::asText(JsonParse::field(json, key));
}
inline std::optional<double> number(const JsonObject& json, std::string_view key) {
    return JsonParse::asDouble(JsonParse::field(json, key));
}
inline std::optional<qint64> integer(const JsonObject& json, std::string_view key) {
    return JsonParse::asInt(JsonParse::field(json, key));
}
inline bool flag(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    return value.is_bool() && value.get_bool();
}
inline const JsonObject* object(const JsonObject& json, std::string_view key) {
    return JsonParse::asObjectMapOrNull(JsonParse::field(json, key));
}

}  // namespace WeeklyHoursJson
