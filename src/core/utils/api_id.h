// Ids and request bodies as the API expects them: ids as trimmed text (integers in decimal,
// UUIDs unchanged), relation keys of bodies normalised the same way.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <array>
#include <optional>
#include <string_view>

class ApiId {
public:
    ApiId() = delete;

    // The value's text, trimmed; the empty text for null.
    static QString normalize(const Json& value);
    static QString normalize(const QString& value) { return value.trimmed(); }
    static QString normalize(qint64 value) { return QString::number(value); }

    // The trimmed text when it passes the UUID test, else none.
    static std::optional<QString> normalizeUuidOnly(const Json& value);
    static std::optional<QString> normalizeUuidOnly(const std::optional<QString>& value);

    // A copy of `body` where each relation key present with a non-null value holds `normalize`
    // of it; other keys, null values and nested maps and lists are left as they are.
    static JsonObject normalizePayload(const JsonObject& body);

    static const std::array<std::string_view, 31>& relationKeys();
};
