// A record declared once: a table of fields (JSON key, member, reader kind) from which the
// record's fromJson, toJson (in table order) and equality come. The readers are the tolerant
// ones of JsonParse (or the strict ones of JsonFields with `Strict`); the templates here only
// move values in and out of members, so that a table stays cheap to compile.
#pragma once

#include "core/utils/json.h"
#include "core/utils/json_fields.h"

#include <QDate>
#include <QList>
#include <QString>

#include <concepts>
#include <exception>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace RecordFields {

enum Flag : unsigned {
    None = 0,
    Strict = 1u << 0,        // a present value of the wrong JSON type throws (JsonFields' French error)
    OmitWhenNull = 1u << 1,  // toJson leaves the key out instead of writing null
    Trimmed = 1u << 2,       // texts are trimmed; a blank text counts as absent
    NumericId = 1u << 3,     // relation: the id is the number as sent, 0 for a UUID (no derived id)
    ReadOnly = 1u << 4,      // read from the answer, never written back
    WriteOnly = 1u << 5,     // written by toJson, never read
    Lenient = 1u << 6,       // nested record: one that its own reader refuses is left absent
};

template <typename R>
struct Field {
    std::string_view key;
    std::string_view altKey;  // read when `key` gives nothing ("abreviation" for "abbreviation")
    unsigned flags = None;
    void (*read)(R&, const JsonObject&, const Field&) = nullptr;
    void (*write)(const R&, JsonObject&, const Field&) = nullptr;
    bool (*equal)(const R&, const R&) = nullptr;
};

// The non-template readers and writers behind every kind (record_fields.cpp).
namespace detail {
const Json& value(const JsonObject& json, std::string_view key, std::string_view altKey);
std::optional<QString> textOf(const Json& value, unsigned flags);
std::optional<QString> text(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags);
std::optional<qint64> integer(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags);
std::optional<double> decimal(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags);
std::optional<bool> boolean(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags);
std::optional<QDate> date(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags);
std::optional<QString> uuid(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags);
const JsonObject* object(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags);
const JsonArray* list(const JsonObject& json, std::string_view key, std::string_view altKey, unsigned flags);
// The record's own UUID (JsonParse::uuid) and its "id", else the id derived from that UUID.
void identity(const JsonObject& json, qint64& id, std::optional<QString>& uuid);
void relation(const JsonObject& json, std::string_view key, unsigned flags, qint64& id, std::optional<QString>& ref);
Json textJson(const QString& value);
Json dateJson(const QDate& value);
void put(JsonObject& out, std::string_view key, Json value, unsigned flags);
bool sameJson(const JsonObject& a, const JsonObject& b);
}  // namespace detail

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Type = T;
};

template <typename T>
struct Unoptional {
    using Type = T;
};
template <typename T>
struct Unoptional<std::optional<T>> {
    using Type = T;
};

template <typename C, typename T>
C classOfMember(T C::*);
template <auto M>
using ClassOf = decltype(classOfMember(M));
template <typename C, typename T>
T typeOfMember(T C::*);
template <auto M>
using TypeOf = decltype(typeOfMember(M));

template <auto M>
bool memberEqual(const ClassOf<M>& a, const ClassOf<M>& b) {
    return a.*M == b.*M;
}

// The member's own ==; a member without one (JSON kept as sent) is compared by what it writes.
template <auto M>
constexpr bool (*equalOf())(const ClassOf<M>&, const ClassOf<M>&) {
    if constexpr (std::equality_comparable<TypeOf<M>>)
        return &memberEqual<M>;
    else
        return nullptr;
}

// Assigns a read value: an optional member takes it as is; a plain member keeps its default
// when nothing was read.
template <typename Member, typename Value>
void assign(Member& member, std::optional<Value>&& v) {
    if constexpr (IsOptional<Member>::value)
        member = std::move(v);
    else if (v)
        member = Member(std::move(*v));
}

template <auto M, typename Read, typename Write>
constexpr Field<ClassOf<M>> scalar(std::string_view key, unsigned flags, std::string_view altKey) {
    using R = ClassOf<M>;
    return Field<R>{key,
                    altKey,
                    flags,
                    [](R& r, const JsonObject& json, const Field<R>& f) {
                        assign(r.*M, Read::read(json, f.key, f.altKey, f.flags));
                    },
                    [](const R& r, JsonObject& out, const Field<R>& f) {
                        const auto& v = r.*M;
                        if constexpr (IsOptional<TypeOf<M>>::value)
                            detail::put(out, f.key, v ? Write::write(*v) : Json(), f.flags);
                        else
                            detail::put(out, f.key, Write::write(v), f.flags);
                    },
                    equalOf<M>()};
}

// The Read and Write of `scalar` from one of detail's readers and a writer of the value.
template <auto ReadFn, auto WriteFn>
struct Io {
    static auto read(const JsonObject& j, std::string_view k, std::string_view a, unsigned f) {
        return ReadFn(j, k, a, f);
    }
    static Json write(const auto& v) { return WriteFn(v); }
};

template <typename T>
Json valueJson(const T& v) {
    return Json(v);
}

// A kind of plain member, called as a function of the key: `RecordFields::text<&R::title>("title")`.
template <auto M, typename Kind>
struct Scalar {
    constexpr Field<ClassOf<M>> operator()(std::string_view key, unsigned flags = None,
                                           std::string_view altKey = {}) const {
        return scalar<M, Kind, Kind>(key, flags, altKey);
    }
};

// Text: any scalar as text (JsonParse::asText); with Strict only a JSON string.
template <auto M>
inline constexpr Scalar<M, Io<&detail::text, &detail::textJson>> text{};
// Integer: numbers truncated, decimal texts (JsonParse::asInt); with Strict only numbers.
template <auto M>
inline constexpr Scalar<M, Io<&detail::integer, &valueJson<qint64>>> integer{};
// Decimal: numbers and decimal texts (JsonParse::asDouble); with Strict other types throw.
template <auto M>
inline constexpr Scalar<M, Io<&detail::decimal, &valueJson<double>>> decimal{};
// Boolean: a JSON boolean only (1 or "true" switch nothing on); with Strict other types throw.
template <auto M>
inline constexpr Scalar<M, Io<&detail::boolean, &valueJson<bool>>> boolean{};
// Date: an ISO text whose first ten characters are yyyy-MM-dd; written as yyyy-MM-dd.
template <auto M>
inline constexpr Scalar<M, Io<&detail::date, &detail::dateJson>> date{};
// UUID: a trimmed text that passes JsonParse::isUuid; anything else is absent.
template <auto M>
inline constexpr Scalar<M, Io<&detail::uuid, &detail::textJson>> uuid{};

// The record's "id" and "uuid" (written in that order): the UUID of JsonParse::uuid, the numeric
// id as sent, else derived from the UUID. A record with its own rule passes it as `ReadIds`.
template <auto Id, auto Uuid, auto ReadIds = &detail::identity>
constexpr Field<ClassOf<Id>> identity(unsigned flags = None) {
    using R = ClassOf<Id>;
    static_assert(std::is_same_v<R, ClassOf<Uuid>>);
    return Field<R>{"id",
                    {},
                    flags,
                    [](R& r, const JsonObject& json, const Field<R>&) { ReadIds(json, r.*Id, r.*Uuid); },
                    [](const R& r, JsonObject& out, const Field<R>& f) {
                        detail::put(out, "id", Json(r.*Id), f.flags);
                        detail::put(out, "uuid", r.*Uuid ? detail::textJson(*(r.*Uuid)) : Json(), f.flags);
                    },
                    [](const R& a, const R& b) { return a.*Id == b.*Id && a.*Uuid == b.*Uuid; }};
}

// A relation ("degree_id"): the related record's id (JsonParse::modelId, or with NumericId the
// number as sent) and its reference as sent; written as the reference, else the id. An optional
// id stays none when the key is absent or null, and is then written as null.
template <auto Id, auto Ref>
constexpr Field<ClassOf<Id>> relation(std::string_view key, unsigned flags = None) {
    using R = ClassOf<Id>;
    static_assert(std::is_same_v<R, ClassOf<Ref>>);
    return Field<R>{key,
                    {},
                    flags,
                    [](R& r, const JsonObject& json, const Field<R>& f) {
                        if constexpr (IsOptional<TypeOf<Id>>::value) {
                            qint64 id = 0;
                            detail::relation(json, f.key, f.flags, id, r.*Ref);
                            if (!detail::value(json, f.key, {}).is_null()) r.*Id = id;
                        } else {
                            detail::relation(json, f.key, f.flags, r.*Id, r.*Ref);
                        }
                    },
                    [](const R& r, JsonObject& out, const Field<R>& f) {
                        if constexpr (IsOptional<TypeOf<Id>>::value)
                            detail::put(out, f.key,
                                        r.*Ref ? detail::textJson(*(r.*Ref)) : (r.*Id ? Json(*(r.*Id)) : Json()),
                                        f.flags);
                        else
                            detail::put(out, f.key, JsonFields::refOr(r.*Ref, r.*Id), f.flags);
                    },
                    [](const R& a, const R& b) { return a.*Id == b.*Id && a.*Ref == b.*Ref; }};
}

// A nested record (std::optional<T> with T::fromJson(const JsonObject&) and T::toJson()), or a
// JSON object kept as sent (std::optional<JsonObject>). Not an object: absent, or with Strict a throw.
// A record with its own rule (its own error text) passes it as `GetObject(json, key)`.
template <auto M, auto GetObject = nullptr>
constexpr Field<ClassOf<M>> record(std::string_view key, unsigned flags = None, std::string_view altKey = {}) {
    using R = ClassOf<M>;
    using T = typename IsOptional<TypeOf<M>>::Type;
    return Field<R>{key,
                    altKey,
                    flags,
                    [](R& r, const JsonObject& json, const Field<R>& f) {
                        const JsonObject* o = nullptr;
                        if constexpr (std::is_same_v<decltype(GetObject), std::nullptr_t>)
                            o = detail::object(json, f.key, f.altKey, f.flags);
                        else
                            o = GetObject(json, f.key);
                        if (o) {
                            if constexpr (std::is_same_v<T, JsonObject>) {
                                r.*M = *o;
                            } else if (f.flags & Lenient) {
                                try {
                                    r.*M = T::fromJson(*o);
                                } catch (const std::exception&) {
                                    r.*M = std::nullopt;
                                }
                            } else {
                                r.*M = T::fromJson(*o);
                            }
                        }
                    },
                    [](const R& r, JsonObject& out, const Field<R>& f) {
                        const auto& v = r.*M;
                        if constexpr (std::is_same_v<T, JsonObject>)
                            detail::put(out, f.key, v ? Json(*v) : Json(), f.flags);
                        else
                            detail::put(out, f.key, v ? Json(v->toJson()) : Json(), f.flags);
                    },
                    equalOf<M>()};
}

// A list (QList<T> or std::optional<QList<T>>) of records, of JSON objects kept as sent, or of
// texts. Items of the wrong type are skipped (blank texts too); a value that is not a list is
// absent, or with Strict a throw. A plain QList is written as a list even when empty.
template <auto M>
constexpr Field<ClassOf<M>> list(std::string_view key, unsigned flags = None, std::string_view altKey = {}) {
    using R = ClassOf<M>;
    using Member = TypeOf<M>;
    using L = typename Unoptional<Member>::Type;
    using T = typename L::value_type;
    return Field<R>{key,
                    altKey,
                    flags,
                    [](R& r, const JsonObject& json, const Field<R>& f) {
                        const JsonArray* items = detail::list(json, f.key, f.altKey, f.flags);
                        if (!items) return;
                        L out;
                        std::optional<JsonText::SharedTexts> texts;
                        if (items->size() >= JsonText::SharedTexts::kMinItems) texts.emplace();
                        for (const Json& item : *items) {
                            if constexpr (std::is_same_v<T, QString>) {
                                if (auto t = detail::textOf(item, f.flags | Trimmed)) out.append(*t);
                            } else if (const JsonObject* o = item.if_object()) {
                                if constexpr (std::is_same_v<T, JsonObject>)
                                    out.append(*o);
                                else
                                    out.append(T::fromJson(*o));
                            }
                        }
                        r.*M = std::move(out);
                    },
                    [](const R& r, JsonObject& out, const Field<R>& f) {
                        const L* items = nullptr;
                        if constexpr (IsOptional<Member>::value)
                            items = (r.*M) ? &*(r.*M) : nullptr;
                        else
                            items = &(r.*M);
                        if (!items) return detail::put(out, f.key, Json(), f.flags);
                        JsonArray array;
                        array.reserve(std::size_t(items->size()));
                        for (const T& item : *items) {
                            if constexpr (std::is_same_v<T, QString>)
                                array.push_back(detail::textJson(item));
                            else if constexpr (std::is_same_v<T, JsonObject>)
                                array.push_back(item);
                            else
                                array.push_back(item.toJson());
                        }
                        detail::put(out, f.key, Json(std::move(array)), f.flags);
                    },
                    equalOf<M>()};
}

// The record from `json`, field by field in table order.
template <typename R>
void read(R& record, const JsonObject& json, std::span<const Field<R>> fields) {
    for (const Field<R>& f : fields)
        if (f.read && !(f.flags & WriteOnly)) f.read(record, json, f);
}

// The record's JSON, keys in table order.
template <typename R>
JsonObject write(const R& record, std::span<const Field<R>> fields) {
    JsonObject out;
    out.reserve(fields.size() + 1);
    for (const Field<R>& f : fields)
        if (f.write && !(f.flags & ReadOnly)) f.write(record, out, f);
    return out;
}

// Equal in every field of the table.
template <typename R>
bool equal(const R& a, const R& b, std::span<const Field<R>> fields) {
    for (const Field<R>& f : fields) {
        if (f.equal) {
            if (!f.equal(a, b)) return false;
        } else if (f.write) {
            JsonObject x, y;
            f.write(a, x, f);
            f.write(b, y, f);
            if (!detail::sameJson(x, y)) return false;
        }
    }
    return true;
}

}  // namespace RecordFields
