/*
 * Reads and writes what one class profile owes for one tranche. Answers name this record in
 * several ways, so fromJson tries a fixed list of keys for its UUID and reads relations through
 * FeeJson as plain integers. The two stored UUID texts then feed apiUuid, and apiUuid feeds
 * routeId, which PaymentModel uses to match payments to installments.
 */
#include "features/fees/data/models/class_installment_model.h"

#include "features/fees/data/models/fee_json.h"
#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

ClassInstallmentModel ClassInstallmentModel::fromJson(const Json& json) {
    return fromJson(JsonParse::asObjectMap(json));
}

ClassInstallmentModel ClassInstallmentModel::fromJson(const JsonObject& json) {
    ClassInstallmentModel m;
    const Json& rawId = JsonParse::field(json, "id");
    const Json& rawClassInstallmentId = JsonParse::field(json, "class_installment_id");
    m.id = JsonParse::modelId(rawId);

    // The first source that yields a value wins, and each later step runs only while `uuid` is
    // still none. The scan comes last because it accepts whatever key contains "uuid", so the keys
    // that name this record must be tried before it.
    m.uuid = JsonParse::uuid(json);
    if (!m.uuid) {
        // Taken as sent, without the UUID test; a blank text names nothing.
        const auto own = JsonParse::asText(json, "class_installment_uuid");
        if (own && !own->isEmpty()) m.uuid = own;
    }
    if (!m.uuid) m.uuid = FeeJson::uuidText(rawId);
    if (!m.uuid) m.uuid = FeeJson::uuidText(rawClassInstallmentId);
    if (!m.uuid) m.uuid = scanUuid(json);
    // This field looks at "class_installment_id" alone. `uuid` may hold a text that is no UUID,
    // taken from "class_installment_uuid", so it is tested before it is copied here.
    m.classInstallmentUuid = FeeJson::uuidText(rawClassInstallmentId);
    if (!m.classInstallmentUuid && JsonParse::isUuid(m.uuid)) m.classInstallmentUuid = m.uuid;

    m.amount = JsonParse::asText(json, "amount").value_or(QStringLiteral("0.00"));
    // A relation may be a plain value or an object: 7 and {"id": 7} are read alike.
    m.schoolYearId = FeeJson::relationId(JsonParse::field(json, "school_year_id"));
    m.paymentInstallmentId = FeeJson::relationId(JsonParse::field(json, "payment_installment_id"));
    m.degreeSchoolId = FeeJson::relationId(JsonParse::field(json, "degree_school_id"));
    m.optionId = FeeJson::relationId(JsonParse::field(json, "option_id"));
    m.levelId = FeeJson::relationId(JsonParse::field(json, "level_id"));
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    // A nested record that does not read throws out of fromJson, and the whole installment is lost
    // with it.
    m.schoolYear = JsonRecords::strictRecord<SchoolYearModel>(json, "school_year");
    m.paymentInstallment = JsonRecords::strictRecord<PaymentInstallmentModel>(json, "payment_installment");
    m.degreeSchool = JsonRecords::strictRecord<DegreeSchoolModel>(json, "degree_school");
    m.option = JsonRecords::strictRecord<OptionModel>(json, "option");
    m.level = JsonRecords::strictRecord<LevelModel>(json, "level");
    m.paymentsCount = JsonParse::asInt(JsonParse::field(json, "payments_count"));
    return m;
}

JsonObject ClassInstallmentModel::toJson() const {
    JsonObject o;
    // The uuid takes the place of the integer when there is one, so a UUID written here reads back
    // as its derived id.
    o["id"] = JsonFields::refOr(uuid, id);
    o["uuid"] = JsonFields::text(uuid);
    o["amount"] = JsonFields::text(amount);
    o["school_year_id"] = schoolYearId;
    o["payment_installment_id"] = paymentInstallmentId;
    o["degree_school_id"] = degreeSchoolId;
    o["option_id"] = optionId;
    o["level_id"] = levelId;
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    // A nested record that is none is written as null, so the key is present in every output.
    o["school_year"] = schoolYear ? Json(schoolYear->toJson()) : Json();
    o["payment_installment"] = paymentInstallment ? Json(paymentInstallment->toJson()) : Json();
    o["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    o["option"] = option ? Json(option->toJson()) : Json();
    o["level"] = level ? Json(level->toJson()) : Json();
    o["payments_count"] = JsonFields::integer(paymentsCount);
    return o;
}

std::optional<QString> ClassInstallmentModel::scanUuid(const JsonObject& json) {
    for (const auto& entry : json) {
        const QString key = JsonValue::toQString(entry.key()).toLower();
        // A matching key does not end the search: "class_installment_id": 12 passes this test,
        // fails the UUID test below, and the loop goes on to the next entry.
        if (!key.contains(QLatin1String("uuid")) && !key.contains(QLatin1String("class_installment"))) continue;
        const std::optional<QString> text = JsonParse::asText(entry.value());
        if (text && !text->isEmpty() && JsonParse::isUuid(*text)) return text;
    }
    return std::nullopt;
}

std::optional<QString> ClassInstallmentModel::apiUuid() const {
    if (JsonParse::isUuid(uuid)) return uuid;
    if (JsonParse::isUuid(classInstallmentUuid)) return classInstallmentUuid;
    return std::nullopt;
}

// A `uuid` that fails the UUID test is passed over here: with uuid "abc", no classInstallmentUuid
// and id 12, the route is "12".
QString ClassInstallmentModel::routeId() const { return apiUuid().value_or(QString::number(id)); }

double ClassInstallmentModel::amountAsDouble() const { return FeeJson::decimal(amount).value_or(0.0); }

// None keeps the present uuid, so this cannot clear it. `classInstallmentUuid` stays as it was,
// and apiUuid still falls back to it when the new text is no UUID.
ClassInstallmentModel ClassInstallmentModel::copyWith(const std::optional<QString>& newUuid) const {
    ClassInstallmentModel copy = *this;
    if (newUuid) copy.uuid = newUuid;
    return copy;
}
