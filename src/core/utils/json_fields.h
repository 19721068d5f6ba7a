// Strict field readers for the records whose fields must have one JSON type when present, and the
// writers of optional values. A wrong type throws std::invalid_argument with a French message that
// names the field, so a caller's load fails with a text the user can read.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace JsonFields {

// The text under `key`; none when absent or null; throws for any other type.
std::optional<QString> strictText(const JsonObject& map, std::string_view key);
// The first of `keys` that is present and not null, read as strictText.
std::optional<QString> strictText(const JsonObject& map, std::initializer_list<std::string_view> keys);
// The object under `key`; nullptr when absent or null; throws for any other type.
const JsonObject* strictObject(const JsonObject& map, std::string_view key);
// The list under `key`; nullptr when absent or null; throws for any other type.
const JsonArray* strictList(const JsonObject& map, std::string_view key);
// The list `value` is, as above; its errors call it `name`.
const JsonArray* strictList(const Json& value, std::string_view name);
// A count: a number truncated; none when absent or null; throws for text and other types.
std::optional<qint64> strictCount(const JsonObject& map, std::string_view key);
// A decimal: a number, or a text holding a decimal number; none when absent or null; throws otherwise.
std::optional<double> strictDecimal(const JsonObject& map, std::string_view key);

// The trimmed text form of the value under `key`, none when it is absent, null or blank.
std::optional<QString> trimmedText(const JsonObject& map, std::string_view key);

// The French name of a value's type ("texte", "nombre", "objet", …).
const char* frenchTypeName(const Json& value);

// The French type error for `key` ("texte", "objet", … expected).
[[noreturn]] void throwTypeError(std::string_view key, const char* expected, const Json& got);

// Writers: none becomes JSON null.
Json text(const std::optional<QString>& value);
Json text(const QString& value);
Json integer(const std::optional<qint64>& value);
Json decimal(const std::optional<double>& value);
Json object(const std::optional<JsonObject>& value);
// What a record writes under a relation key ("level_id"): the reference as the server sent it
// when there is one, else the numeric id.
Json refOr(const std::optional<QString>& ref, qint64 id);

}  // namespace JsonFields
