#include "features/schools/data/models/option_degree_school_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

// A relation sent as an id or as the related object: the object's "id" stands for it.
void readRelation(const JsonObject& json, std::string_view key, qint64& id, std::optional<QString>& ref) {
    const Json& raw = JsonParse::field(json, key);
    const Json& value = raw.is_object() ? JsonParse::field(raw.get_object(), "id") : raw;
    id = JsonParse::modelId(value);
    ref = JsonParse::asText(value);
}

Json refOrId(const std::optional<QString>& ref, qint64 id) { return ref ? JsonFields::text(ref) : Json(id); }

}  // namespace

OptionDegreeSchoolModel OptionDegreeSchoolModel::fromJson(const Json& json) {
    return fromJson(JsonParse::asObjectMap(json));
}

OptionDegreeSchoolModel OptionDegreeSchoolModel::fromJson(const JsonObject& json) {
    OptionDegreeSchoolModel m;
    m.uuid = JsonParse::uuid(json);
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        m.id = *id;
    else if (m.uuid)
        m.id = JsonParse::derivedId(*m.uuid);
    readRelation(json, "degree_school_id", m.degreeSchoolId, m.degreeSchoolRef);
    readRelation(json, "school_year_id", m.schoolYearId, m.schoolYearRef);
    readRelation(json, "option_id", m.optionId, m.optionRef);
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.deletedAt = JsonParse::asText(json, "deleted_at");
    if (const JsonObject* d = JsonFields::strictObject(json, "degree_school"))
        m.degreeSchool = DegreeSchoolModel::fromJson(*d);
    if (const JsonObject* y = JsonFields::strictObject(json, "school_year"))
        m.schoolYear = SchoolYearModel::fromJson(*y);
    if (const JsonObject* o = JsonFields::strictObject(json, "option")) m.option = OptionModel::fromJson(*o);
    return m;
}

JsonObject OptionDegreeSchoolModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["degree_school_id"] = refOrId(degreeSchoolRef, degreeSchoolId);
    o["school_year_id"] = refOrId(schoolYearRef, schoolYearId);
    o["option_id"] = refOrId(optionRef, optionId);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    o["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    o["school_year"] = schoolYear ? Json(schoolYear->toJson()) : Json();
    o["option"] = option ? Json(option->toJson()) : Json();
    return o;
}

QString OptionDegreeSchoolModel::routeId() const { return uuid ? *uuid : QString::number(id); }
