#include "features/academic/data/models/level_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

LevelModel LevelModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

LevelModel LevelModel::fromJson(const JsonObject& json) {
    LevelModel m;
    m.uuid = JsonParse::uuid(json);
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        m.id = *id;
    else if (m.uuid)
        m.id = JsonParse::derivedId(*m.uuid);
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    m.abbreviation = JsonParse::asText(json, "abbreviation");
    if (!m.abbreviation) m.abbreviation = JsonParse::asText(json, "abreviation");
    m.order = JsonParse::asInt(JsonParse::field(json, "order"));
    m.degreeId = JsonParse::modelId(JsonParse::field(json, "degree_id"));
    m.degreeRef = JsonParse::asText(json, "degree_id");
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.deletedAt = JsonParse::asText(json, "deleted_at");
    if (const JsonObject* d = JsonFields::strictObject(json, "degree")) m.degree = DegreeModel::fromJson(*d);
    if (auto list = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "courses"))) {
        QList<JsonObject> courses;
        for (const JsonObject* c : *list) courses.append(*c);
        m.courses = std::move(courses);
    }
    m.coursesCount = JsonParse::asInt(JsonParse::field(json, "courses_count"));
    if (const JsonArray* ids = JsonParse::asListOrNull(JsonParse::field(json, "option_ids"))) {
        for (const Json& v : *ids) {
            const QString text = JsonParse::asText(v).value_or(QString()).trimmed();
            if (!text.isEmpty()) m.optionIds.append(text);
        }
    }
    if (auto list = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "options"))) {
        QList<OptionModel> options;
        for (const JsonObject* o : *list) options.append(OptionModel::fromJson(*o));
        m.options = std::move(options);
    }
    return m;
}

JsonObject LevelModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["abbreviation"] = JsonFields::text(abbreviation);
    o["order"] = JsonFields::integer(order);
    o["degree_id"] = degreeRef ? JsonFields::text(degreeRef) : Json(degreeId);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    o["degree"] = degree ? Json(degree->toJson()) : Json();
    if (courses) {
        JsonArray list;
        for (const JsonObject& c : *courses) list.push_back(c);
        o["courses"] = std::move(list);
    } else {
        o["courses"] = nullptr;
    }
    o["courses_count"] = JsonFields::integer(coursesCount);
    JsonArray ids;
    for (const QString& id : optionIds) ids.push_back(Json(JsonValue::fromQString(id)));
    o["option_ids"] = std::move(ids);
    if (options) {
        JsonArray list;
        for (const OptionModel& op : *options) list.push_back(op.toJson());
        o["options"] = std::move(list);
    } else {
        o["options"] = nullptr;
    }
    return o;
}

QString LevelModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> LevelModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString LevelModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
