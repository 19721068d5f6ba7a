// Readers of the evaluation and score records: ids with their raw reference, numbers that must be
// JSON numbers, nested objects that must be objects.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace EvaluationJson {

// "id" as an integer, else the id derived from `uuid`, else 0.
qint64 recordId(const JsonObject& json, const std::optional<QString>& uuid);
// A number as a double; none when absent or null; throws std::invalid_argument otherwise.
std::optional<double> strictNumber(const JsonObject& json, std::string_view key);
// The object, or nullptr when absent or null; throws std::invalid_argument for another kind.
const JsonObject* strictObject(const JsonObject& json, std::string_view key);
std::optional<QString> text(const JsonObject& json, std::string_view key);
// The raw reference when present, else the integer.
Json refOrId(const std::optional<QString>& ref, qint64 id);
Json orNull(const std::optional<QString>& text);

}  // namespace EvaluationJson
