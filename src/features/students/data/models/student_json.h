// Readers shared by the student records: the strict ones fail on a value of the wrong kind, as
// the records' reading rules ask; the others never fail.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>
#include <string_view>

namespace StudentJson {

// The text form of the value (numbers in decimal); none for absent or null.
std::optional<QString> text(const JsonObject& map, std::string_view key);
// A value that must be text when present: none for absent or null, else the text; throws
// std::invalid_argument for another kind.
std::optional<QString> strictText(const JsonObject& map, std::string_view key);
// The object under `key`, nullptr when absent or null; throws std::invalid_argument for a value
// of another kind.
const JsonObject* strictObject(const JsonObject& map, std::string_view key);

}  // namespace StudentJson
