/*
 * Reads single values out of a JSON object and writes them back, behind the field templates of the
 * header. The readers for one key and its alternative run through `firstOf`, which decides when
 * the alternative is used, while the flags choose between tolerant and throwing reads. Absence is
 * an empty optional or a null pointer, and writing goes through `put`, which decides whether a
 * null appears in the output.
 */
#include "core/utils/record_fields.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace RecordFields::detail {

namespace {

// Without `Trimmed` the text passes unchanged, even when blank; with it "  " becomes none, which
// in `firstOf` opens the way to the alternative key.
std::optional<QString> trimmedIf(std::optional<QString> text, unsigned flags) {
    if (!text || !(flags & Trimmed)) return text;
    QString t = text->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// `read(key)`, else `read(altKey)` when there is one and `key` gave nothing.
template <typename Read>
auto firstOf(std::string_view key, std::string_view altKey, Read read) {
    auto v = read(key);
    // Only an empty optional or a null pointer counts as nothing: a false or 0 that was read is
    // kept and `altKey` is not looked at. An exception from a strict read of `key` also leaves
    // before `altKey` is tried.
    if (!v && !altKey.empty()) v = read(altKey);
    return v;
}

}  // namespace

// Here a null under `key` is enough to move on to `altKey`; a value of an unexpected type is
// returned as it is. The result is a reference, so `json` must outlive its use.
const Json& value(const JsonObject& json, std::string_view key, std::string_view altKey) {
    const Json& v = JsonParse::field(json, key);
    if (v.is_null() && !altKey.empty()) return JsonParse::field(json, altKey);
    return v;
}

std::optional<QString> textOf(const Json& value, unsigned flags) { return trimmedIf(JsonParse::asText(value), flags); }

std::optional<QString> text(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags) {
    return firstOf(key, altKey, [&](std::string_view k) {
        if (flags & Strict) return trimmedIf(JsonFields::strictText(json, k), flags);
        return textOf(JsonParse::field(json, k), flags);
    });
}

std::optional<qint64> integer(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags) {
    return firstOf(key, altKey, [&](std::string_view k) {
        if (flags & Strict) return JsonFields::strictCount(json, k);
        return JsonParse::asInt(JsonParse::field(json, k));
    });
}

std::optional<double> decimal(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags) {
    return firstOf(key, altKey, [&](std::string_view k) {
        if (flags & Strict) return JsonFields::strictDecimal(json, k);
        return JsonParse::asDouble(JsonParse::field(json, k));
    });
}

std::optional<bool> boolean(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags) {
    return firstOf(key, altKey, [&](std::string_view k) -> std::optional<bool> {
        const Json& v = JsonParse::field(json, k);
        // Tested before the type, so that a null stays absent under `Strict` instead of raising
        // the type error.
        if (v.is_null()) return std::nullopt;
        if (v.is_bool()) return v.get_bool();
        if (flags & Strict) JsonFields::throwTypeError(k, "booléen", v);
        return std::nullopt;
    });
}

std::optional<QDate> date(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags) {
    return firstOf(key, altKey, [&](std::string_view k) -> std::optional<QDate> {
        const std::optional<QString> t =
            (flags & Strict) ? JsonFields::strictText(json, k) : JsonParse::asText(JsonParse::field(json, k));
        // A blank text is an absent date, even under `Strict`.
        if (!t || t->trimmed().isEmpty()) return std::nullopt;
        // Cutting to ten characters drops a time part: "2024-03-05T10:00:00" reads as 5 March
        // 2024.
        const QDate d = QDate::fromString(t->trimmed().left(10), Qt::ISODate);
        if (d.isValid()) return d;
        if (flags & Strict) {
            // The key is converted with its length because a string_view need not end in a null
            // character.
            const QString message = QStringLiteral("Date invalide pour « %1 » : %2")
                                        .arg(QString::fromUtf8(k.data(), qsizetype(k.size())), *t);
            throw std::invalid_argument(message.toStdString());
        }
        return std::nullopt;
    });
}

std::optional<QString> uuid(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags) {
    return firstOf(key, altKey, [&](std::string_view k) -> std::optional<QString> {
        // The inner call gets no alternative key, as the outer `firstOf` handles it. That way a
        // text under `key` that is not a UUID also leads to `altKey`. Even under `Strict` such a
        // text is absent, not an error.
        const std::optional<QString> t = text(json, k, {}, flags | Trimmed);
        if (t && JsonParse::isUuid(*t)) return t;
        return std::nullopt;
    });
}

// Returns a pointer, not a copy, so it must not be used once `json` is changed or destroyed.
const JsonObject* object(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags) {
    return firstOf(key, altKey, [&](std::string_view k) -> const JsonObject* {
        if (flags & Strict) return JsonFields::strictObject(json, k);
        return JsonParse::field(json, k).if_object();
    });
}

const JsonArray* list(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags) {
    return firstOf(key, altKey, [&](std::string_view k) -> const JsonArray* {
        if (flags & Strict) return JsonFields::strictList(json, k);
        return JsonParse::field(json, k).if_array();
    });
}

void identity(const JsonObject& json, qint64& id, std::optional<QString>& uuid) {
    // The UUID has to be read first, because the next call takes it as the source of an id when
    // the record has none.
    uuid = JsonParse::uuid(json);
    id = RecordIdentity::idFromJson(json, uuid);
}

void relation(const JsonObject& json, std::string_view key, unsigned flags, qint64& id, std::optional<QString>& ref) {
    const Json& v = JsonParse::field(json, key);
    // Id and reference come from the same value. With `NumericId`, 42 gives id 42 and reference
    // "42", while a UUID gives id 0 and keeps its text as the reference.
    id = (flags & NumericId) ? JsonParse::asIntOr(v, 0) : JsonParse::modelId(v);
    ref = textOf(v, flags);
}

Json textJson(const QString& value) { return Json(JsonValue::fromQString(value)); }

Json dateJson(const QDate& value) {
    // An invalid date becomes null, so `put` can leave its key out under `OmitWhenNull`.
    if (!value.isValid()) return Json();
    return textJson(value.toString(Qt::ISODate));
}

void put(JsonObject& out, std::string_view key, Json value, unsigned flags) {
    // Only null is left out; an empty text, 0 or an empty list is still written. An entry already
    // stored under `key` is not removed.
    if (value.is_null() && (flags & OmitWhenNull)) return;
    out[key] = std::move(value);
}

// Boost.JSON compares objects by key and value, so the order of the keys does not matter.
bool sameJson(const JsonObject& a, const JsonObject& b) { return a == b; }

}  // namespace RecordFields::detail
