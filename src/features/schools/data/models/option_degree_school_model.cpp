/*
 * Converts an organised option between the server's JSON and the model. For each of its three
 * relations it keeps a numeric id and the text form of the reference, plus the nested record when
 * the server sent one. toJson() uses the same keys as fromJson(), so a written record can be read
 * back by the same code.
 */
#include "features/schools/data/models/option_degree_school_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

// A relation sent as an id or as the related object: the object's "id" stands for it.
void readRelation(const JsonObject& json, std::string_view key, qint64& id, std::optional<QString>& ref) {
    const Json& raw = JsonParse::field(json, key);
    // Both forms end up the same: 7 and {"id": 7, "name": "…"} each pass the value 7 to the two
    // conversions below.
    const Json& value = raw.is_object() ? JsonParse::field(raw.get_object(), "id") : raw;
    id = JsonParse::modelId(value);
    ref = JsonParse::asText(value);
}

}  // namespace

OptionDegreeSchoolModel OptionDegreeSchoolModel::fromJson(const Json& json) {
    return fromJson(JsonParse::asObjectMap(json));
}

OptionDegreeSchoolModel OptionDegreeSchoolModel::fromJson(const JsonObject& json) {
    OptionDegreeSchoolModel m;
    m.uuid = JsonParse::uuid(json);
    // The uuid must be read first, because the id is worked out from the JSON together with it.
    m.id = RecordIdentity::idFromJson(json, m.uuid);
    readRelation(json, "degree_school_id", m.degreeSchoolId, m.degreeSchoolRef);
    readRelation(json, "school_year_id", m.schoolYearId, m.schoolYearRef);
    readRelation(json, "option_id", m.optionId, m.optionRef);
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.deletedAt = JsonParse::asText(json, "deleted_at");
    m.degreeSchool = JsonRecords::strictRecord<DegreeSchoolModel>(json, "degree_school");
    m.schoolYear = JsonRecords::strictRecord<SchoolYearModel>(json, "school_year");
    m.option = JsonRecords::strictRecord<OptionModel>(json, "option");
    return m;
}

JsonObject OptionDegreeSchoolModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    // Both the received reference and the numeric id are handed over, so a reference that came as
    // text is not reduced to its number.
    o["degree_school_id"] = JsonFields::refOr(degreeSchoolRef, degreeSchoolId);
    o["school_year_id"] = JsonFields::refOr(schoolYearRef, schoolYearId);
    o["option_id"] = JsonFields::refOr(optionRef, optionId);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    o["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    o["school_year"] = schoolYear ? Json(schoolYear->toJson()) : Json();
    o["option"] = option ? Json(option->toJson()) : Json();
    return o;
}

// The uuid is preferred; a record with id 42 and no uuid gives "42".
QString OptionDegreeSchoolModel::routeId() const { return uuid ? *uuid : QString::number(id); }
