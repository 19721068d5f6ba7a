/*
 * Converts a fee type between the server's JSON and typed fields. The school and the year are each
 * kept twice, as an integer id and as the text the server used, and toJson prefers the text. The
 * route methods pass id and uuid to RecordIdentity, as the tranche and payment models do.
 */
#include "features/fees/data/models/fee_type_model.h"

#include "features/fees/data/models/fee_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

FeeTypeModel FeeTypeModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

FeeTypeModel FeeTypeModel::fromJson(const JsonObject& json) {
    FeeTypeModel m;
    const RecordIdentity identity = FeeJson::identity(json);
    m.id = identity.id;
    m.uuid = identity.uuid;
    m.slug = JsonParse::asText(json, "slug");
    // A missing title becomes an empty text, while a title of another type throws and stops the
    // read.
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    m.degreeSchoolId = JsonParse::modelId(JsonParse::field(json, "degree_school_id"));
    // The reference keeps a UUID that the integer beside it cannot give back, so that toJson can
    // name the same school.
    m.degreeSchoolRef = FeeJson::relationRef(JsonParse::field(json, "degree_school_id"));
    m.schoolYearId = JsonParse::modelId(JsonParse::field(json, "school_year_id"));
    m.schoolYearRef = FeeJson::relationRef(JsonParse::field(json, "school_year_id"));
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.deletedAt = JsonParse::asText(json, "deleted_at");
    // These come last, but a throw here still discards the whole fee type, as the caller gets no
    // partial record.
    m.degreeSchool = JsonRecords::strictRecord<DegreeSchoolModel>(json, "degree_school");
    m.schoolYear = JsonRecords::strictRecord<SchoolYearModel>(json, "school_year");
    return m;
}

JsonObject FeeTypeModel::toJson() const {
    JsonObject o;
    // The integer id is written even when a uuid exists; the uuid goes under its own key.
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["slug"] = JsonFields::text(slug);
    o["title"] = JsonFields::text(title);
    o["degree_school_id"] = JsonFields::refOr(degreeSchoolRef, degreeSchoolId);
    o["school_year_id"] = JsonFields::refOr(schoolYearRef, schoolYearId);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    o["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    o["school_year"] = schoolYear ? Json(schoolYear->toJson()) : Json();
    return o;
}

// The identity is built anew on each call, so a change to `id` or `uuid` shows at once in the
// three methods below.
std::optional<QString> FeeTypeModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }
QString FeeTypeModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }
QString FeeTypeModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
