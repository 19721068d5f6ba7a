/*
 * Builds a degree school from JSON whose keys vary, and writes it back under one fixed set of
 * keys. Both directions go through kFields, where plain members have a ready-made entry and values
 * drawn from several keys have a pair of hooks. The identity hook is the delicate one: it fills
 * uuid, degreeSchoolRef and id together, and its steps depend on their order. The route methods at
 * the end then choose among these three values, with different priorities.
 */
#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"

#include <boost/json.hpp>

#include <algorithm>

namespace {

// Turns an empty text into none, so that the "if (!m.uuid)" steps go on to the next key instead of
// stopping at "".
std::optional<QString> nonEmpty(std::optional<QString> text) {
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

// The text of the first of `keys` present with a non-null value.
std::optional<QString> firstPresentText(const JsonObject& json, std::initializer_list<std::string_view> keys) {
    // The first non-null value ends the search, even when its text is empty. With
    // {"degree_school_uuid": "", "id_uuid": "x"} the result is "" and "id_uuid" is not looked at.
    for (std::string_view key : keys) {
        const Json& value = JsonParse::field(json, key);
        if (!value.is_null()) return JsonParse::asText(value);
    }
    return std::nullopt;
}

// Drops a text that fails the UUID test, such as the "12" of a numeric "degree_school_id".
std::optional<QString> uuidOnly(std::optional<QString> text) {
    return DegreeSchoolModel::isUuid(text) ? text : std::nullopt;
}

using D = DegreeSchoolModel;
namespace F = RecordFields;

// The degree school's own UUID and id, and the reference relations use for it.
void readIdentity(D& m, const JsonObject& json, const F::Field<D>&) {
    // Kept as the raw value because both its JSON type and its text or number are needed below.
    const Json& id = JsonParse::field(json, "id");

    // 1. The degree school's own UUID, from the keys the server has used for it.
    m.uuid = JsonParse::uuid(json);
    // Taken without the UUID test: a text such as "abc" is kept as uuid and stops the later steps,
    // including the scan.
    if (!m.uuid) m.uuid = nonEmpty(firstPresentText(json, {"degree_school_uuid", "degreeSchoolUuid", "id_uuid"}));
    // This key may hold a number, so it counts only when its text is a UUID.
    if (!m.uuid) m.uuid = uuidOnly(JsonParse::asText(json, "degree_school_id"));
    // An integer "id" is left to step 3; another kind of value can still be the UUID itself.
    if (!m.uuid && !id.is_int64() && !id.is_uint64()) m.uuid = uuidOnly(JsonParse::asText(id));

    // 2. The reference relations use.
    m.degreeSchoolRef = uuidOnly(nonEmpty(firstPresentText(json, {"degree_school_id", "degreeSchoolId", "id_uuid"})));

    // 3. The numeric id; 4. a UUID found only by the scan does not feed the local id.
    if (auto n = JsonParse::asInt(id))
        m.id = *n;
    else if (m.uuid)
        m.id = JsonParse::derivedId(*m.uuid);
    // Must stay after the id is set. With no integer "id" and a UUID found only here, id stays 0.
    if (!m.uuid) m.uuid = D::scanUuid(json);

    // 5.
    if (!m.degreeSchoolRef) m.degreeSchoolRef = uuidOnly(m.uuid);
}

// The numeric id is written even when it was derived from the UUID, so a later read finds an
// integer "id" and takes it as it is.
void writeIdentity(const D& m, JsonObject& out, const F::Field<D>&) {
    out["id"] = m.id;
    out["uuid"] = JsonFields::text(m.uuid);
    out["degree_school_id"] = JsonFields::text(m.degreeSchoolRef);
}

// 6. The degree: its id as relations give it, its UUID from "degree_id", "degree_uuid", then the
// nested degree.
void readDegree(D& m, const JsonObject& json, const F::Field<D>&) {
    // degreeRef holds a tested UUID from here; a plain number in "degree_id" gives none and lets
    // the next key be tried.
    m.degreeRef = uuidOnly(JsonParse::asText(json, "degree_id"));
    if (!m.degreeRef) m.degreeRef = uuidOnly(JsonParse::asText(json, "degree_uuid"));
    const JsonObject* degree = JsonParse::field(json, "degree").if_object();
    // The nested degree is consulted only when neither flat key gave a UUID, so the flat keys win
    // if they disagree.
    if (!m.degreeRef && degree) {
        m.degreeRef = JsonParse::uuid(*degree);
        if (!m.degreeRef) m.degreeRef = uuidOnly(JsonParse::asText(*degree, "uuid"));
    }
    // Read from "degree_id" alone and whatever degreeRef became; the nested degree's id does not
    // feed it.
    m.degreeId = JsonParse::modelId(JsonParse::field(json, "degree_id"));
}

// Reference and number share one key, so both are handed over and one value is written.
void writeDegree(const D& m, JsonObject& out, const F::Field<D>&) {
    out["degree_id"] = JsonFields::refOr(m.degreeRef, m.degreeId);
}

// The school: its id as relations give it, its reference as sent ("school_id", else "school_uuid").
void readSchool(D& m, const JsonObject& json, const F::Field<D>&) {
    m.schoolId = JsonParse::modelId(JsonParse::field(json, "school_id"));
    // Unlike degreeRef, this text is not tested as a UUID: a "school_id" of 7 gives schoolRef "7"
    // next to the id.
    m.schoolRef = JsonParse::asText(json, "school_id");
    if (!m.schoolRef) m.schoolRef = JsonParse::asText(json, "school_uuid");
}

void writeSchool(const D& m, JsonObject& out, const F::Field<D>&) {
    out["school_id"] = JsonFields::refOr(m.schoolRef, m.schoolId);
}

// "addresses" when it holds any, else the single "address".
void readAddresses(D& m, const JsonObject& json, const F::Field<D>&) {
    // An empty "addresses" list falls through to "address". When that is no object either,
    // addresses stays none rather than becoming an empty list.
    if (auto items = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "addresses"));
        items && !items->isEmpty()) {
        QList<AddressModel> list;
        for (const JsonObject* item : *items) list.append(AddressModel::fromJson(*item));
        m.addresses = std::move(list);
    } else if (const JsonObject* a = JsonParse::field(json, "address").if_object()) {
        m.addresses = QList<AddressModel>{AddressModel::fromJson(*a)};
    }
}

// A record read from a single "address" is written as a one-item "addresses" list; the singular
// key is not written.
void writeAddresses(const D& m, JsonObject& out, const F::Field<D>&) {
    if (!m.addresses) {
        out["addresses"] = nullptr;
        return;
    }
    JsonArray list;
    for (const AddressModel& a : *m.addresses) list.push_back(a.toJson());
    out["addresses"] = std::move(list);
}

// "devise" is the older key; it counts only when "motto" is absent.
void readMotto(D& m, const JsonObject& json, const F::Field<D>&) {
    // A null "motto" counts as absent, but an empty text does not: {"motto": "", "devise": "x"}
    // reads "motto".
    const Json& motto = JsonParse::field(json, "motto");
    m.motto = JsonFields::trimmedText(json, motto.is_null() ? "devise" : "motto");
}

void writeMotto(const D& m, JsonObject& out, const F::Field<D>&) { out["motto"] = JsonFields::text(m.motto); }

// A hooked entry may cover more keys than the one it is listed under: the "id" entry also reads
// and writes "uuid" and "degree_school_id". A new key for the identity therefore belongs in its
// hooks, not in an entry of its own.
constexpr F::Field<D> kFields[] = {
    {"id", {}, F::None, &readIdentity, &writeIdentity, nullptr},
    F::text<&D::title>("title", F::Strict),
    {"degree_id", {}, F::None, &readDegree, &writeDegree, nullptr},
    {"school_id", {}, F::None, &readSchool, &writeSchool, nullptr},
    F::relation<&D::userId, &D::userRef>("user_id", F::NumericId),
    F::text<&D::createdAt>("created_at"),
    F::text<&D::updatedAt>("updated_at"),
    F::record<&D::degree>("degree"),
    F::record<&D::school>("school"),
    {"addresses", {}, F::None, &readAddresses, &writeAddresses, nullptr},
    F::text<&D::logoUrl>("logo_url"),
    {"motto", {}, F::None, &readMotto, &writeMotto, nullptr},
};

}  // namespace

bool DegreeSchoolModel::isUuid(const std::optional<QString>& text) { return JsonParse::isUuid(text); }

// A key that matches but whose text is no UUID does not stop the scan: {"id": 5, "My_UUID": u}
// passes over "id" and returns u when u is a UUID.
std::optional<QString> DegreeSchoolModel::scanUuid(const JsonObject& json) {
    for (const auto& entry : json) {
        std::string key(entry.key());
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII bytes.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (key.find("uuid") == std::string::npos && key != "id" && key.find("degree_school") == std::string::npos)
            continue;
        const std::optional<QString> text = JsonParse::asText(entry.value());
        if (isUuid(text)) return text;
    }
    return std::nullopt;
}

DegreeSchoolModel DegreeSchoolModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

DegreeSchoolModel DegreeSchoolModel::fromJson(const JsonObject& json) {
    DegreeSchoolModel m;
    F::read<D>(m, json, kFields);
    return m;
}

JsonObject DegreeSchoolModel::toJson() const { return F::write<D>(*this, kFields); }

// A change can replace a value but not clear it, since none means "keep". Nothing is recomputed: a
// new uuid leaves id alone, and a new degree leaves degreeId and degreeRef alone.
DegreeSchoolModel DegreeSchoolModel::copyWith(const Changes& c) const {
    DegreeSchoolModel m = *this;
    if (c.uuid) m.uuid = c.uuid;
    if (c.degreeSchoolRef) m.degreeSchoolRef = c.degreeSchoolRef;
    if (c.title) m.title = *c.title;
    if (c.degree) m.degree = c.degree;
    return m;
}

std::optional<QString> DegreeSchoolModel::apiUuid() const {
    const std::optional<QString>& chosen = uuid ? uuid : degreeSchoolRef;
    return isUuid(chosen) ? chosen : std::nullopt;
}

// Prefers the reference to the uuid, the reverse of apiUuid, and uses the number only when both
// are none.
QString DegreeSchoolModel::routeId() const {
    if (degreeSchoolRef) return *degreeSchoolRef;
    if (uuid) return *uuid;
    return QString::number(id);
}

// Falls back to routeId when apiUuid gives none. With uuid "abc" and a valid reference r, apiUuid
// is none and the result is r; with uuid "abc" alone it is "abc".
QString DegreeSchoolModel::apiRouteId() const {
    if (auto u = apiUuid()) return *u;
    return routeId();
}
