/*
 * Converts one currency between the server's JSON and CurrencyModel. Reading takes the uuid before
 * the id, because the id is derived from the uuid when the JSON has no usable integer. Writing
 * puts out the same keys, absent values included, and the route names are worked out from id and
 * uuid at each call instead of being stored.
 */
#include "features/treasury/data/models/currency_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

// true, 1 and 1.0 and anything that reads "1"; the text "true" is not a default flag.
bool readDefaultFlag(const Json& value) {
    if (value.is_bool()) return value.get_bool();
    if (value.is_number()) return JsonParse::asDoubleOr(value, 0.0) == 1.0;
    return JsonParse::asText(value) == QStringLiteral("1");
}

}  // namespace

CurrencyModel CurrencyModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

CurrencyModel CurrencyModel::fromJson(const JsonObject& json) {
    CurrencyModel m;
    m.uuid = JsonParse::uuid(json);
    m.id = RecordIdentity::idFromJson(json, m.uuid);
    m.code = JsonFields::strictText(json, "code").value_or(QString());
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    m.symbol = JsonParse::asText(json, "symbol");
    m.isDefault = readDefaultFlag(JsonParse::field(json, "is_default"));
    // One key fills two fields: a UUID gives 0 here, so the text kept on the next line is what
    // still identifies the school.
    m.degreeSchoolId = JsonParse::asInt(JsonParse::field(json, "degree_school_id")).value_or(0);
    m.degreeSchoolRef = JsonParse::asText(json, "degree_school_id");
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.deletedAt = JsonParse::asText(json, "deleted_at");
    m.degreeSchool = JsonRecords::strictRecord<DegreeSchoolModel>(json, "degree_school");
    m.paymentInstallmentsCount = JsonFields::strictCount(json, "payment_installments_count");
    return m;
}

JsonObject CurrencyModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["code"] = JsonFields::text(code);
    o["title"] = JsonFields::text(title);
    o["symbol"] = JsonFields::text(symbol);
    o["is_default"] = isDefault;
    // Both forms are passed because degreeSchoolId alone would be 0 for a school referenced by
    // UUID.
    o["degree_school_id"] = JsonFields::refOr(degreeSchoolRef, degreeSchoolId);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    // Json() is null, so the key is present even when no school was read.
    o["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    o["payment_installments_count"] = JsonFields::integer(paymentInstallmentsCount);
    return o;
}

// The identity is rebuilt from the current fields, so a later change of id or uuid shows in the
// next call.
QString CurrencyModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }
std::optional<QString> CurrencyModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }
QString CurrencyModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
