#include "features/auth/data/models/degree_school_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <algorithm>

namespace {

std::optional<QString> nonEmpty(std::optional<QString> text) {
    if (text && text->isEmpty()) return std::nullopt;
    return text;
}

// The text of the first of `keys` present with a non-null value.
std::optional<QString> firstPresentText(const JsonObject& json, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        const Json& value = JsonParse::field(json, key);
        if (!value.is_null()) return JsonParse::asText(value);
    }
    return std::nullopt;
}

std::optional<QString> uuidOnly(std::optional<QString> text) {
    return DegreeSchoolModel::isUuid(text) ? text : std::nullopt;
}

}  // namespace

bool DegreeSchoolModel::isUuid(const std::optional<QString>& text) { return JsonParse::isUuid(text); }

std::optional<QString> DegreeSchoolModel::scanUuid(const JsonObject& json) {
    for (const auto& entry : json) {
        std::string key(entry.key());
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
    const Json& id = JsonParse::field(json, "id");

    // 1. The degree school's own UUID, from the keys the server has used for it.
    m.uuid = JsonParse::uuid(json);
    if (!m.uuid) m.uuid = nonEmpty(firstPresentText(json, {"degree_school_uuid", "degreeSchoolUuid", "id_uuid"}));
    if (!m.uuid) m.uuid = uuidOnly(JsonParse::asText(json, "degree_school_id"));
    if (!m.uuid && !id.is_int64() && !id.is_uint64()) m.uuid = uuidOnly(JsonParse::asText(id));

    // 2. The reference relations use.
    m.degreeSchoolRef = uuidOnly(nonEmpty(firstPresentText(json, {"degree_school_id", "degreeSchoolId", "id_uuid"})));

    // 3. The numeric id; 4. a UUID found only by the scan does not feed the local id.
    if (auto n = JsonParse::asInt(id))
        m.id = *n;
    else if (m.uuid)
        m.id = JsonParse::derivedId(*m.uuid);
    if (!m.uuid) m.uuid = scanUuid(json);

    // 5.
    if (!m.degreeSchoolRef) m.degreeSchoolRef = uuidOnly(m.uuid);

    // 6. The degree's UUID.
    m.degreeRef = uuidOnly(JsonParse::asText(json, "degree_id"));
    if (!m.degreeRef) m.degreeRef = uuidOnly(JsonParse::asText(json, "degree_uuid"));
    const JsonObject* degree = JsonParse::field(json, "degree").if_object();
    if (!m.degreeRef && degree) {
        m.degreeRef = JsonParse::uuid(*degree);
        if (!m.degreeRef) m.degreeRef = uuidOnly(JsonParse::asText(*degree, "uuid"));
    }

    // 7.
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    m.degreeId = JsonParse::modelId(JsonParse::field(json, "degree_id"));
    m.schoolId = JsonParse::modelId(JsonParse::field(json, "school_id"));
    m.schoolRef = JsonParse::asText(json, "school_id");
    if (!m.schoolRef) m.schoolRef = JsonParse::asText(json, "school_uuid");
    m.userId = JsonParse::asIntOr(JsonParse::field(json, "user_id"), 0);
    m.userRef = JsonParse::asText(json, "user_id");
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    if (degree) m.degree = DegreeModel::fromJson(*degree);
    if (const JsonObject* s = JsonParse::field(json, "school").if_object()) m.school = SchoolModel::fromJson(*s);

    if (auto items = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "addresses"));
        items && !items->isEmpty()) {
        QList<AddressModel> list;
        for (const JsonObject* item : *items) list.append(AddressModel::fromJson(*item));
        m.addresses = std::move(list);
    } else if (const JsonObject* a = JsonParse::field(json, "address").if_object()) {
        m.addresses = QList<AddressModel>{AddressModel::fromJson(*a)};
    }
    m.logoUrl = JsonParse::asText(json, "logo_url");
    // "devise" is the older key; it counts only when "motto" is absent.
    const Json& motto = JsonParse::field(json, "motto");
    m.motto = JsonFields::trimmedText(json, motto.is_null() ? "devise" : "motto");
    return m;
}

JsonObject DegreeSchoolModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["degree_school_id"] = JsonFields::text(degreeSchoolRef);
    o["title"] = JsonFields::text(title);
    o["degree_id"] = degreeRef ? JsonFields::text(degreeRef) : Json(degreeId);
    o["school_id"] = schoolRef ? JsonFields::text(schoolRef) : Json(schoolId);
    o["user_id"] = userRef ? JsonFields::text(userRef) : Json(userId);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["degree"] = degree ? Json(degree->toJson()) : Json();
    o["school"] = school ? Json(school->toJson()) : Json();
    if (addresses) {
        JsonArray list;
        for (const AddressModel& a : *addresses) list.push_back(a.toJson());
        o["addresses"] = std::move(list);
    } else {
        o["addresses"] = nullptr;
    }
    o["logo_url"] = JsonFields::text(logoUrl);
    o["motto"] = JsonFields::text(motto);
    return o;
}

DegreeSchoolModel DegreeSchoolModel::copyWith(const Changes& c) const {
    DegreeSchoolModel m = *this;
    if (c.uuid) m.uuid = c.uuid;
    if (c.degreeSchoolRef) m.degreeSchoolRef = c.degreeSchoolRef;
    if (c.title) m.title = *c.title;
    if (c.degreeId) m.degreeId = *c.degreeId;
    if (c.degreeRef) m.degreeRef = c.degreeRef;
    if (c.schoolId) m.schoolId = *c.schoolId;
    if (c.schoolRef) m.schoolRef = c.schoolRef;
    if (c.updatedAt) m.updatedAt = c.updatedAt;
    if (c.degree) m.degree = c.degree;
    if (c.school) m.school = c.school;
    if (c.addresses) m.addresses = c.addresses;
    if (c.logoUrl) m.logoUrl = c.logoUrl;
    if (c.motto) m.motto = c.motto;
    return m;
}

std::optional<QString> DegreeSchoolModel::apiUuid() const {
    const std::optional<QString>& chosen = uuid ? uuid : degreeSchoolRef;
    return isUuid(chosen) ? chosen : std::nullopt;
}

QString DegreeSchoolModel::routeId() const {
    if (degreeSchoolRef) return *degreeSchoolRef;
    if (uuid) return *uuid;
    return QString::number(id);
}

QString DegreeSchoolModel::apiRouteId() const {
    if (auto u = apiUuid()) return *u;
    return routeId();
}
