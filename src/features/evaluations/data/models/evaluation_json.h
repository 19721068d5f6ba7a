// Readers of the evaluation and score records: ids with their raw reference, numbers that must be
// JSON numbers, nested objects that must be objects.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace EvaluationJson {

// The record's UUID (JsonParse::uuid) and its id as RecordIdentity::idFromJson gives it.
void recordIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid);
// A number (or a text that spells one, "14.50") as a double; none when absent or null; throws
// std::invalid_argument otherwise.
std::optional<double> strictNumber(const JsonObject& json, std::string_view key);
// strictNumber as a field kind of a record's table (the other key read when the first gives none).
struct NumberIo {
    static std::optional<double> read(const JsonObject& json, std::string_view key, std::string_view altKey,
                                      unsigned) {
        std::optional<double> value = strictNumber(json, key);
        if (!value && !altKey.empty()) value = strictNumber(json, altKey);
        return value;
    }
    static Json write(double value) { return Json(value); }
};
// A related record's numeric id alone (JsonParse::modelId), written as that number.
struct ModelIdIo {
    static std::optional<qint64> read(const JsonObject& json, std::string_view key, std::string_view, unsigned);
    static Json write(qint64 value) { return Json(value); }
};
// The object, or nullptr when absent or null; throws std::invalid_argument for another kind.
const JsonObject* strictObject(const JsonObject& json, std::string_view key);

}  // namespace EvaluationJson
