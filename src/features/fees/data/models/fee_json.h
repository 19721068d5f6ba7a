// Readers shared by the fee and payment records: relations arrive as plain ids, UUIDs or nested
// objects, amounts as numbers or decimal text.
#pragma once

#include "core/utils/json.h"
#include "core/utils/json_fields.h"
#include "core/utils/record_identity.h"

#include <QString>

#include <optional>
#include <string_view>

namespace FeeJson {

// The identity of a fee type or a tranche: the uuid (JsonParse::uuid, else "id" as sent when it
// is a UUID) and the integer "id", else the id derived from that uuid.
RecordIdentity identity(const JsonObject& json);

// A relation given as an object counts by its "id"; the value is then read as a record id.
qint64 relationId(const Json& value);
// The relation as the server named it: the text of a plain value, or the route id (uuid, else
// id) of a nested object, so that writing it back names the same record; none when missing.
std::optional<QString> relationRef(const Json& value);
// A JSON number as it is, any other value through its text as a decimal number; none when it
// does not read ("12,5" does not).
std::optional<double> decimal(const Json& value);
std::optional<double> decimal(const QString& text);
// The value as text when it passes the UUID test, taken as it is (not trimmed).
std::optional<QString> uuidText(const Json& value);

}  // namespace FeeJson
