/*
 * Converts a tranche between the server's JSON and typed fields. Each of its four relations fills
 * an integer id and a reference text from one value, and toJson writes the reference when there is
 * one, else the integer. A nested fee type is read by its own model, while the currency stays a
 * raw JSON object.
 */
#include "features/fees/data/models/payment_installment_model.h"

#include "features/fees/data/models/fee_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

PaymentInstallmentModel PaymentInstallmentModel::fromJson(const Json& json) {
    return fromJson(JsonParse::asObjectMap(json));
}

PaymentInstallmentModel PaymentInstallmentModel::fromJson(const JsonObject& json) {
    PaymentInstallmentModel m;
    const RecordIdentity identity = FeeJson::identity(json);
    m.id = identity.id;
    m.uuid = identity.uuid;
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    // A missing date becomes an empty text, not a none, so code that shows or parses the period
    // must test for empty.
    m.startDate = JsonParse::asText(json, "start_date").value_or(QString());
    m.endDate = JsonParse::asText(json, "end_date").value_or(QString());
    // Both outputs come from one lookup, so the id and the reference cannot be read from different
    // keys. A new relation needs a call here and a refOr line in toJson.
    auto relation = [&json](std::string_view key, qint64& id, std::optional<QString>& ref) {
        const Json& value = JsonParse::field(json, key);
        id = JsonParse::modelId(value);
        ref = FeeJson::relationRef(value);
    };
    relation("currency_id", m.currencyId, m.currencyRef);
    relation("fee_type_id", m.feeTypeId, m.feeTypeRef);
    relation("degree_school_id", m.degreeSchoolId, m.degreeSchoolRef);
    relation("user_id", m.userId, m.userRef);
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    // The currency is read leniently: a value that gives no object leaves it none, where the two
    // strict records below would throw.
    if (const JsonObject* c = JsonParse::asObjectMapOrNull(JsonParse::field(json, "currency"))) m.currency = *c;
    m.feeType = JsonRecords::strictRecord<FeeTypeModel>(json, "fee_type");
    m.degreeSchool = JsonRecords::strictRecord<DegreeSchoolModel>(json, "degree_school");
    return m;
}

JsonObject PaymentInstallmentModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["start_date"] = JsonFields::text(startDate);
    o["end_date"] = JsonFields::text(endDate);
    // The server's own text goes back when it was read. Code that changes only `currencyId` on a
    // model with a `currencyRef` therefore does not change what is written; the same holds for the
    // other three pairs.
    o["currency_id"] = JsonFields::refOr(currencyRef, currencyId);
    o["fee_type_id"] = JsonFields::refOr(feeTypeRef, feeTypeId);
    o["degree_school_id"] = JsonFields::refOr(degreeSchoolRef, degreeSchoolId);
    o["user_id"] = JsonFields::refOr(userRef, userId);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["currency"] = JsonFields::object(currency);
    o["fee_type"] = feeType ? Json(feeType->toJson()) : Json();
    o["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    return o;
}

// The three methods share one rule set through RecordIdentity, built from the current id and uuid
// on each call.
std::optional<QString> PaymentInstallmentModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }
QString PaymentInstallmentModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }
QString PaymentInstallmentModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
