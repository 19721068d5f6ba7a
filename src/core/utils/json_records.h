// Records nested in an answer: one record under a key, or a list of them. Answers differ in what
// a wrong shape means, so there are two rules, and every reader of nested records names one:
// - lenient (the view shows what it can): a value that is not an object is no record, a value
//   that is not a list is an empty list, and the items that are not objects are left out;
// - strict (the answer's shape is relied on): absent or null is no record and an empty list, but
//   a value of the wrong type, or an item that is not an object (unless the reader says to leave
//   such items out), throws JsonFields' French type error, so that the load fails with a text the
//   user can read.
#pragma once

#include "core/utils/json.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <QList>

#include <optional>
#include <string_view>
#include <type_traits>

namespace JsonRecords {

// What a list keeps of an object item: the record T::fromJson builds, the object itself as sent
// (T = JsonObject), or the object read in place (T = const JsonObject*, valid while the value lives).
template <typename T>
T recordOf(const JsonObject& item) {
    if constexpr (std::is_same_v<T, JsonObject>)
        return item;
    else if constexpr (std::is_same_v<T, const JsonObject*>)
        return &item;
    else
        return T::fromJson(item);
}

// Lenient: the records of the object items of `value`.
template <typename T>
QList<T> lenientList(const Json& value) {
    QList<T> out;
    if (const auto items = JsonParse::asObjectMapListOrNull(value)) {
        out.reserve(items->size());  // records may be large: no regrowth
        std::optional<JsonText::SharedTexts> texts;
        if (size_t(items->size()) >= JsonText::SharedTexts::kMinItems) texts.emplace();
        for (const JsonObject* item : *items) out.append(recordOf<T>(*item));
    }
    return out;
}

template <typename T>
QList<T> lenientList(const JsonObject& json, std::string_view key) {
    return lenientList<T>(JsonParse::field(json, key));
}

// What a strict list does with an item that is not an object: refuses the answer, or (where
// the list is read as far as it goes, as a deliberation's cells) leaves the item out.
enum class OtherItems { Refuse, Skip };

// Strict: the records of the items of a list already in hand, which its errors call `name` (the
// key it came under).
template <typename T>
QList<T> strictList(const JsonArray& items, std::string_view name, OtherItems otherItems = OtherItems::Refuse) {
    QList<T> out;
    out.reserve(qsizetype(items.size()));
    std::optional<JsonText::SharedTexts> texts;
    if (items.size() >= JsonText::SharedTexts::kMinItems) texts.emplace();
    for (const Json& item : items) {
        const JsonObject* o = item.if_object();
        if (o)
            out.append(recordOf<T>(*o));
        else if (otherItems == OtherItems::Refuse)
            JsonFields::throwTypeError(name, "objet", item);
    }
    return out;
}

// Strict: the records of the list `value`, named as above.
template <typename T>
QList<T> strictList(const Json& value, std::string_view name, OtherItems otherItems = OtherItems::Refuse) {
    if (const JsonArray* items = JsonFields::strictList(value, name)) return strictList<T>(*items, name, otherItems);
    return {};
}

// Strict: the records of the list under `key`.
template <typename T>
QList<T> strictList(const JsonObject& json, std::string_view key, OtherItems otherItems = OtherItems::Refuse) {
    return strictList<T>(JsonParse::field(json, key), key, otherItems);
}

// Lenient: the record under `key`.
template <typename T>
std::optional<T> lenientRecord(const JsonObject& json, std::string_view key) {
    if (const JsonObject* o = JsonParse::asObjectMapOrNull(JsonParse::field(json, key))) return T::fromJson(*o);
    return std::nullopt;
}

// Strict: the record under `key`.
template <typename T>
std::optional<T> strictRecord(const JsonObject& json, std::string_view key) {
    if (const JsonObject* o = JsonFields::strictObject(json, key)) return T::fromJson(*o);
    return std::nullopt;
}

// The value itself, or the innermost "data" of the objects that wrap it ({"data": {"data": [...]}}),
// for the answers whose lists may come paged or bare.
inline const Json& unwrapData(const Json& value) {
    const Json* current = &value;
    while (const JsonObject* object = current->if_object()) {
        const Json& data = JsonParse::field(*object, "data");
        if (data.is_null()) break;
        current = &data;
    }
    return *current;
}

// Lenient: the records of the list under `key`, bare or wrapped in "data" objects (unwrapData).
template <typename T>
QList<T> lenientDataList(const JsonObject& json, std::string_view key) {
    return lenientList<T>(unwrapData(JsonParse::field(json, key)));
}

// The value itself when it is a list, else the "data" list of the one page object it is (its
// paging block not read); null for anything else, which each reader refuses or reads as empty.
inline const Json& listOrPage(const Json& value) {
    if (value.is_array()) return value;
    if (const JsonObject* page = value.if_object())
        if (const Json& rows = JsonParse::field(*page, "data"); rows.is_array()) return rows;
    static const Json none;
    return none;
}

}  // namespace JsonRecords
