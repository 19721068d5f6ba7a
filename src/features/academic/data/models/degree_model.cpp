#include "features/academic/data/models/degree_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include <algorithm>

DegreeModel DegreeModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

DegreeModel DegreeModel::fromJson(const JsonObject& json) {
    DegreeModel m;
    // JsonParse::uuid, then "degree_uuid", then the key scan; the id falls back on that UUID.
    const RecordIdentity identity = RecordIdentity::fromJson(json, "degree_uuid", "degree");
    m.id = identity.id;
    m.uuid = identity.uuid;
    m.title = JsonFields::strictText(json, {"title", "name"}).value_or(QString());
    m.code = JsonFields::strictText(json, {"code", "slug"}).value_or(QString());
    m.term = JsonFields::strictText(json, "term").value_or(QString());
    m.periodsCount = JsonParse::asIntOr(JsonParse::field(json, "periods_count"), 0);
    m.examsCount = JsonParse::asIntOr(JsonParse::field(json, "exams_count"), 0);
    m.maxStudentsPerClass = JsonParse::asInt(JsonParse::field(json, "max_students_per_class"));
    m.order = JsonParse::asInt(JsonParse::field(json, "order"));
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    return m;
}

JsonObject DegreeModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["code"] = JsonFields::text(code);
    o["term"] = JsonFields::text(term);
    o["periods_count"] = periodsCount;
    o["exams_count"] = examsCount;
    o["max_students_per_class"] = JsonFields::integer(maxStudentsPerClass);
    o["order"] = JsonFields::integer(order);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    return o;
}

std::optional<QString> DegreeModel::scanUuid(const JsonObject& json) {
    for (const auto& entry : json) {
        std::string key(entry.key());
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (key.find("uuid") == std::string::npos && key != "id" && key.find("degree") == std::string::npos) continue;
        const std::optional<QString> text = JsonParse::asText(entry.value());
        if (text && JsonParse::isUuid(*text)) return text;
    }
    return std::nullopt;
}

std::optional<QString> DegreeModel::apiUuid() const {
    if (JsonParse::isUuid(uuid)) return uuid;
    return std::nullopt;
}

QString DegreeModel::routeId() const { return uuid ? *uuid : QString::number(id); }

QString DegreeModel::apiRouteId() const {
    if (auto u = apiUuid()) return *u;
    return routeId();
}

int DegreeModel::compare(const DegreeModel& a, const DegreeModel& b) {
    const qint64 oa = a.order.value_or(0);
    const qint64 ob = b.order.value_or(0);
    if (oa != ob) return oa < ob ? -1 : 1;
    return QString::compare(a.title, b.title, Qt::CaseSensitive);
}

bool DegreeModel::compareByOrder(const DegreeModel& a, const DegreeModel& b) { return compare(a, b) < 0; }

qint64 DegreeModel::suggestedOrderFrom(const QList<DegreeModel>& degrees) {
    if (degrees.isEmpty()) return 1;
    qint64 highest = 0;
    bool first = true;
    for (const DegreeModel& d : degrees) {
        const qint64 o = d.order.value_or(0);
        if (first || o > highest) highest = o;
        first = false;
    }
    return highest < 1 ? qint64(degrees.size()) + 1 : highest + 1;
}
