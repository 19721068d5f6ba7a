// Tolerant readers of the server's JSON: numbers arrive as numbers or as text, records carry a
// numeric "id", a "uuid" or both. A reader never fails on a bad value; it gives none or a default.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <string_view>

class JsonParse {
public:
    JsonParse() = delete;

    // The value under `key`, or a null value when the key is absent.
    static const Json& field(const JsonObject& map, std::string_view key);

    // Integers as they are, reals truncated toward zero, texts parsed as decimal integers.
    static std::optional<qint64> asInt(const Json& value);
    static qint64 asIntOr(const Json& value, qint64 fallback);
    // A JSON number (not a text) truncated toward zero to an int; none for anything else, and for a
    // number beyond the range of int (1e300, an infinity), which no cast may be handed.
    static std::optional<int> numberAsInt(const Json& value);
    // A real already read from JSON, truncated toward zero to an integer; none for NaN, the
    // infinities and anything beyond the range of qint64. The one cast from double to integer of
    // every reader and every display of a server number.
    static std::optional<qint64> truncate(double value);
    // Reals as they are, integers converted, texts parsed as decimal numbers ("12,5" is not one).
    static std::optional<double> asDouble(const Json& value);
    static double asDoubleOr(const Json& value, double fallback = 0.0);

    // The object itself (read in place, owned by `value`), or nullptr for anything else.
    static const JsonObject* asObjectMapOrNull(const Json& value);
    // As above; throws std::invalid_argument("Expected JSON object map, got <type>") for a non-object.
    static const JsonObject& asObjectMap(const Json& value);
    static const JsonArray* asListOrNull(const Json& value);
    // The objects of a list in order, other items skipped; none when `value` is not a list.
    static std::optional<QList<const JsonObject*>> asObjectMapListOrNull(const Json& value);

    // The value as text: a string as is, a number in decimal (whole reals with ".0"), a boolean as
    // "true"/"false", objects and lists as JSON text; none for null.
    static std::optional<QString> asText(const Json& value);
    static std::optional<QString> asText(const JsonObject& map, std::string_view key) {
        return asText(field(map, key));
    }

    // Not empty, and either holds "-" and is at least 36 long, or is exactly 32 hexadecimal digits.
    static bool isUuid(QStringView text);
    static bool isUuid(const QString& text) { return isUuid(QStringView(text)); }
    static bool isUuid(const std::optional<QString>& text) { return text && isUuid(QStringView(*text)); }

    // The map's "uuid", else its "id", trimmed, when it passes the UUID test.
    static std::optional<QString> uuid(const JsonObject& map);
    // `uuid` of the map, else its integer "id" in decimal, else the empty text.
    static QString routeId(const JsonObject& map);
    // A record's numeric id from any value; a UUID-like text gives its derived id; never fails.
    static qint64 modelId(const Json& value);
    // The numeric id derived from a UUID text: the same in every run and on every machine,
    // non-negative and exact in a double (53 bits); 0 for a blank text.
    static qint64 derivedId(QStringView text);

    // Name of the value's type in the argument error of asObjectMap.
    static const char* typeName(const Json& value);
};
