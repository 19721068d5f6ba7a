// Field kinds the academic records need beyond the common ones of RecordFields: nested records
// held in a RecordBox, lists whose every item must be an object, and relations whose id is
// "nothing" rather than 0 when the value is not an integer. Included by the records' .cpp files
// only.
#pragma once

#include "features/academic/data/models/record_box.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <QList>

#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace AcademicFields {

namespace F = RecordFields;

// A nested record in a RecordBox: a present value must be an object (else a type error); null or
// absent leaves it empty; written with the record's toJson, or null.
template <auto M>
constexpr F::Field<F::ClassOf<M>> boxed(std::string_view key, unsigned flags = F::None) {
    using R = F::ClassOf<M>;
    using T = std::remove_cvref_t<decltype(*(std::declval<R>().*M))>;
    return F::Field<R>{key,
                       {},
                       flags,
                       [](R& r, const JsonObject& json, const F::Field<R>& f) {
                           if (const JsonObject* o = JsonFields::strictObject(json, f.key))
                               r.*M = RecordBox<T>::of(T::fromJson(*o));
                       },
                       [](const R& r, JsonObject& out, const F::Field<R>& f) {
                           const auto& v = r.*M;
                           F::detail::put(out, f.key, v ? Json(v->toJson()) : Json(), f.flags);
                       },
                       [](const R& a, const R& b) { return a.*M == b.*M; }};
}

// std::optional<QList<T>> (T a record or JsonObject): absent or null gives nothing; a present
// value must be a list whose every item is an object, else a type error.
template <auto M>
constexpr F::Field<F::ClassOf<M>> strictList(std::string_view key, unsigned flags = F::None) {
    using R = F::ClassOf<M>;
    using L = typename F::Unoptional<F::TypeOf<M>>::Type;
    using T = typename L::value_type;
    return F::Field<R>{key,
                       {},
                       flags,
                       [](R& r, const JsonObject& json, const F::Field<R>& f) {
                           const Json& value = JsonParse::field(json, f.key);
                           if (!value.is_null()) r.*M = JsonRecords::strictList<T>(value, f.key);
                       },
                       [](const R& r, JsonObject& out, const F::Field<R>& f) {
                           const auto& v = r.*M;
                           if (!v) return F::detail::put(out, f.key, Json(), f.flags);
                           JsonArray array;
                           array.reserve(std::size_t(v->size()));
                           for (const T& item : *v) {
                               if constexpr (std::is_same_v<T, JsonObject>)
                                   array.push_back(item);
                               else
                                   array.push_back(item.toJson());
                           }
                           F::detail::put(out, f.key, Json(std::move(array)), f.flags);
                       },
                       F::equalOf<M>()};
}

// A relation whose id is the integer sent (nothing for a UUID, a blank or an absent value) and
// whose reference is the value as text; written as the reference, else the id, else null.
template <auto Id, auto Ref>
constexpr F::Field<F::ClassOf<Id>> optionalRelation(std::string_view key, unsigned flags = F::None) {
    using R = F::ClassOf<Id>;
    return F::Field<R>{key,
                       {},
                       flags,
                       [](R& r, const JsonObject& json, const F::Field<R>& f) {
                           const Json& v = JsonParse::field(json, f.key);
                           r.*Id = JsonParse::asInt(v);
                           r.*Ref = JsonParse::asText(v);
                       },
                       [](const R& r, JsonObject& out, const F::Field<R>& f) {
                           Json value;
                           if (r.*Ref)
                               value = F::detail::textJson(*(r.*Ref));
                           else if (r.*Id)
                               value = Json(*(r.*Id));
                           F::detail::put(out, f.key, std::move(value), f.flags);
                       },
                       [](const R& a, const R& b) { return a.*Id == b.*Id && a.*Ref == b.*Ref; }};
}

}  // namespace AcademicFields

#include <QSet>

namespace AcademicFields {

// Whether a maximum-points record (its numeric id and reference of the target, its nested
// target) points at `given`, a period or an exam: ids first, then references, then the nested
// record's ids, and last its abbreviation, letter case and surrounding blanks ignored.
template <typename Target>
bool references(qint64 refId, const std::optional<QString>& ref, const RecordBox<Target>& nested, const Target& given) {
    if (refId != 0 && refId == given.id) return true;
    QSet<QString> keys;
    if (given.uuid && !given.uuid->isEmpty()) keys.insert(*given.uuid);
    keys.insert(given.routeId());
    keys.insert(given.apiUuid().value_or(given.routeId()));
    if (given.id != 0) keys.insert(QString::number(given.id));
    if (ref && !ref->isEmpty() && keys.contains(*ref)) return true;
    if (!nested) return false;
    const Target& n = *nested;
    if (n.id != 0 && n.id == given.id) return true;
    if (n.uuid && !n.uuid->isEmpty() && keys.contains(*n.uuid)) return true;
    if (keys.contains(n.routeId())) return true;
    if (keys.contains(n.apiUuid().value_or(n.routeId()))) return true;
    const QString own = n.abbreviation.value_or(QString()).trimmed().toLower();
    if (own.isEmpty()) return false;
    return own == given.abbreviation.value_or(QString()).trimmed().toLower();
}

// The identity of a maximum-points record: the record's UUID, else the text under `ownKey`
// ("max_period_uuid") whatever its form, else "id" when it is a UUID; the numeric "id", else
// the id derived from that uuid.
inline void maxPointsIds(const JsonObject& json, std::string_view ownKey, qint64& id, std::optional<QString>& uuid) {
    uuid = JsonParse::uuid(json);
    if (!uuid) uuid = JsonParse::asText(json, ownKey);
    if (!uuid) {
        const std::optional<QString> raw = JsonParse::asText(json, "id");
        if (raw && !raw->isEmpty() && JsonParse::isUuid(*raw)) uuid = raw;
    }
    id = RecordIdentity::idFromJson(json, uuid);
}

// The target a maximum-points record names by flat keys ("period_id", "period_title",
// "period_abbreviation") when it carries no nested object; empty when all three are blank.
template <typename Target>
RecordBox<Target> stubOf(const JsonObject& json, std::string_view idKey, std::string_view titleKey,
                         std::string_view abbreviationKey) {
    const std::optional<QString> rawId = JsonParse::asText(json, idKey);
    const QString idText = rawId.value_or(QString()).trimmed();
    const std::optional<QString> title = JsonParse::asText(json, titleKey);
    const std::optional<QString> abbreviation = JsonParse::asText(json, abbreviationKey);
    if (idText.isEmpty() && title.value_or(QString()).isEmpty() && abbreviation.value_or(QString()).isEmpty())
        return {};
    Target t;
    t.id = JsonParse::modelId(JsonParse::field(json, idKey));
    if (JsonParse::isUuid(idText)) t.uuid = idText;
    t.title = title;
    t.abbreviation = abbreviation;
    return RecordBox<Target>::of(std::move(t));
}

// The target of a maximum-points record, under `key` ("period", "exam"): the nested object when
// present (else a type error), else the stub its flat "<key>_id", "<key>_title" and
// "<key>_abbreviation" name; always written, as the target's toJson or null.
template <auto M>
constexpr F::Field<F::ClassOf<M>> targetOrStub(std::string_view key) {
    using R = F::ClassOf<M>;
    using T = std::remove_cvref_t<decltype(*(std::declval<R>().*M))>;
    return F::Field<R>{key,
                       {},
                       F::None,
                       [](R& r, const JsonObject& json, const F::Field<R>& f) {
                           if (const JsonObject* o = JsonFields::strictObject(json, f.key)) {
                               r.*M = RecordBox<T>::of(T::fromJson(*o));
                           } else {
                               const std::string k(f.key);
                               r.*M = stubOf<T>(json, k + "_id", k + "_title", k + "_abbreviation");
                           }
                       },
                       [](const R& r, JsonObject& out, const F::Field<R>& f) {
                           const auto& v = r.*M;
                           out[f.key] = v ? Json(v->toJson()) : Json();
                       },
                       [](const R& a, const R& b) { return a.*M == b.*M; }};
}

}  // namespace AcademicFields

namespace AcademicFields {

template <typename R>
using Table = std::span<const F::Field<R>>;

// A record whose fields stand in several tables (a shared base's, the kind's own): read, written
// and compared table after table, so that the JSON keys keep the order the tables give.
template <class R, class... B>
void readTables(R& record, const JsonObject& json, Table<B>... tables) {
    (F::read<B>(record, json, tables), ...);
}

template <class R, class... B>
JsonObject writeTables(const R& record, Table<B>... tables) {
    JsonObject out;
    const auto append = [&out](JsonObject part) {
        for (auto& entry : part) out[entry.key()] = std::move(entry.value());
    };
    (append(F::write<B>(record, tables)), ...);
    return out;
}

template <class R, class... B>
bool equalTables(const R& a, const R& b, Table<B>... tables) {
    return (F::equal<B>(a, b, tables) && ...);
}

}  // namespace AcademicFields
