/*
 * Reads fields out of JSON records and turns optional values back into JSON. The strict readers
 * fetch a value through JsonParse::field, which gives a null value for an absent key, so absent
 * and null take the same early return. A value of the wrong type goes to throwTypeError, which
 * builds the message and throws, so control does not come back to the reader. Objects and lists
 * are handed out as pointers into the caller's JSON, while texts and numbers are returned by
 * value.
 */
#include "core/utils/json_fields.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QByteArrayView>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace JsonFields {

const char* frenchTypeName(const Json& value) {
    switch (value.kind()) {
        case boost::json::kind::null:
            return "null";
        case boost::json::kind::bool_:
            return "booléen";
        case boost::json::kind::int64:
        case boost::json::kind::uint64:
        case boost::json::kind::double_:
            return "nombre";
        case boost::json::kind::string:
            return "texte";
        case boost::json::kind::array:
            return "liste";
        case boost::json::kind::object:
            return "objet";
    }
    return "inconnu";
}

namespace {

// A number the parser took in but no value holds: an infinity or NaN ("1e999"), an integer past
// 64 bits.
bool outOfRange(const Json& value) {
    // The bound sits just under 2^63 (about 9.223e18) and only chooses the wording of an error. A
    // finite 1e300 also counts as out of range here, yet strictDecimal accepts it, because this
    // test runs only once a reader has refused the value.
    if (value.is_double()) return !std::isfinite(value.get_double()) || std::fabs(value.get_double()) >= 9.2e18;
    return value.is_uint64() && value.get_uint64() > std::uint64_t(std::numeric_limits<std::int64_t>::max());
}

}  // namespace

// Both integers and reals are called "nombre", so the plain wording would say a number was
// expected and a number received; the first two branches avoid that. The prefix test covers
// "nombre", "nombre entier" and "nombre décimal" alike, so a new expected name for a number must
// keep that prefix.
void throwTypeError(std::string_view key, const char* expected, const Json& got) {
    const QString name = QString::fromUtf8(key.data(), qsizetype(key.size()));
    QString message;
    // A number where a number was expected is refused for its size or its decimals, not its type.
    if (got.is_number() && QByteArrayView(expected).startsWith("nombre") && outOfRange(got))
        message = QStringLiteral("Donnée invalide pour « %1 » : nombre hors limites.").arg(name);
    else if (got.is_double() && QByteArrayView(expected).startsWith("nombre"))
        message = QStringLiteral("Donnée invalide pour « %1 » : %2 attendu, nombre décimal reçu.")
                      .arg(name, QString::fromUtf8(expected));
    else
        message = QStringLiteral("Donnée invalide pour « %1 » : %2 attendu, %3 reçu.")
                      .arg(name, QString::fromUtf8(expected), QString::fromUtf8(frenchTypeName(got)));
    throw std::invalid_argument(message.toStdString());
}

std::optional<QString> strictText(const JsonObject& map, std::string_view key) {
    const Json& value = JsonParse::field(map, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) throwTypeError(key, "texte", value);
    return JsonValue::toQString(value.get_string());
}

std::optional<QString> strictText(const JsonObject& map, std::initializer_list<std::string_view> keys) {
    // The first non-null key decides: if it holds a wrong type the call throws, even when a later
    // key holds a valid text.
    for (std::string_view key : keys)
        if (!JsonParse::field(map, key).is_null()) return strictText(map, key);
    return std::nullopt;
}

const JsonObject* strictObject(const JsonObject& map, std::string_view key) {
    const Json& value = JsonParse::field(map, key);
    if (value.is_null()) return nullptr;
    if (!value.is_object()) throwTypeError(key, "objet", value);
    // The pointer refers into `map`, so it must not outlive it or a change to that field.
    return &value.get_object();
}

const JsonArray* strictList(const JsonObject& map, std::string_view key) {
    return strictList(JsonParse::field(map, key), key);
}

const JsonArray* strictList(const Json& value, std::string_view name) {
    if (value.is_null()) return nullptr;
    if (!value.is_array()) throwTypeError(name, "liste", value);
    return &value.get_array();
}

std::optional<qint64> strictCount(const JsonObject& map, std::string_view key) {
    const Json& value = JsonParse::field(map, key);
    if (value.is_null()) return std::nullopt;
    // This check comes before asInt because asInt would parse the text "12" as 12. Past it, 2.9
    // gives 2, and 1e19 gives none and reaches the last throw.
    if (!value.is_number()) throwTypeError(key, "nombre", value);
    if (auto n = JsonParse::asInt(value)) return n;
    throwTypeError(key, "nombre entier", value);
}

std::optional<double> strictDecimal(const JsonObject& map, std::string_view key) {
    const Json& value = JsonParse::field(map, key);
    if (value.is_null()) return std::nullopt;
    if (value.is_number() || value.is_string()) {
        // A text that is not a decimal number, such as "12,5", gives none here and falls through
        // to the throw.
        if (auto d = JsonParse::asDouble(value)) return d;
    }
    throwTypeError(key, "nombre décimal", value);
}

// Unlike the strict readers this one converts instead of throwing: the number 12 gives "12" and a
// text of spaces gives none.
std::optional<QString> trimmedText(const JsonObject& map, std::string_view key) {
    const std::optional<QString> raw = JsonParse::asText(map, key);
    if (!raw) return std::nullopt;
    QString t = raw->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

Json text(const std::optional<QString>& value) { return value ? Json(JsonValue::fromQString(*value)) : Json(); }
Json text(const QString& value) { return Json(JsonValue::fromQString(value)); }
Json integer(const std::optional<qint64>& value) { return value ? Json(*value) : Json(); }
Json decimal(const std::optional<double>& value) { return value ? Json(*value) : Json(); }
Json object(const std::optional<JsonObject>& value) { return value ? Json(*value) : Json(); }
// The test is for presence, not content: an empty `ref` is still written as an empty text, and
// `id` is used only when there is none.
Json refOr(const std::optional<QString>& ref, qint64 id) { return ref ? text(*ref) : Json(id); }

}  // namespace JsonFields
