/*
 * Feeds short JSON texts to the fee type, tranche and class amount records, then checks the
 * fields, route ids and JSON that come out. Texts with UUID placeholders pass through withU(),
 * then obj() parses them for fromJson. Tables cover the ways an id or UUID may arrive, and other
 * tests cover relations, wrong kinds and what toJson writes. Class amounts follow their own rules
 * for ids and relations, so a change made for one record should not be carried over to another
 * unchecked. The tests share only two constant UUIDs and can run in any order.
 */
#include "features/fees/data/models/class_installment_model.h"
#include "features/fees/data/models/fee_type_model.h"
#include "features/fees/data/models/payment_installment_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Two different valid UUIDs, so that a value read from the wrong key shows up in the comparison.
const QString kU = QStringLiteral("0b6f3c2e-1d4a-4c8e-9f2a-7b5e6d4c3a21");
const QString kU2 = QStringLiteral("5a1e9d7c-3b2f-4e6a-8c1d-2f9e8a7b6c54");

// The text must be valid JSON with an object at the top; as_object() throws for another kind.
JsonObject obj(const QString& text) { return JsonText::parse(text)->as_object(); }
// "$U2" has to be replaced first. Otherwise "$U" would match its beginning and turn it into the
// first UUID followed by a stray 2, which is 37 characters long.
QString withU(const char* json) { return QString::fromUtf8(json).replace(QStringLiteral("$U2"), kU2).replace(QStringLiteral("$U"), kU); }

}  // namespace

TEST(FeeTypeModel, IdShapes_GiveIdUuidAndRoute) {
    struct Case {
        const char* json;
        qint64 id;
        std::optional<QString> uuid;
        QString apiRouteId;
    };
    // A number wins over a derived id, and a fraction is cut: 7.9 gives 7. Text that is neither a
    // number nor a UUID gives 0. A UUID sent under "id" moves to uuid, and the number is derived
    // from it. Blanks around a UUID are trimmed, and 32 hex digits without dashes also count, with
    // their case kept.
    const Case cases[] = {
        {R"({"id":12,"uuid":"  $U  "})", 12, kU, kU},
        {R"({"id":"7"})", 7, std::nullopt, QStringLiteral("7")},
        {R"({"id":7.9})", 7, std::nullopt, QStringLiteral("7")},
        {R"({"id":"abc"})", 0, std::nullopt, QStringLiteral("0")},
        {R"({"uuid":"$U"})", JsonParse::derivedId(kU), kU, kU},
        {R"({"id":"$U"})", JsonParse::derivedId(kU), kU, kU},
        {R"({"uuid":"0123456789abcdefABCDEF0123456789"})",
         JsonParse::derivedId(QStringLiteral("0123456789abcdefABCDEF0123456789")),
         QStringLiteral("0123456789abcdefABCDEF0123456789"), QStringLiteral("0123456789abcdefABCDEF0123456789")},
        // 35 characters with a dash: not a UUID.
        {R"({"id":3,"uuid":"0b6f3c2e-1d4a-4c8e-9f2a-7b5e6d4c3a2"})", 3, std::nullopt, QStringLiteral("3")},
    };
    for (const Case& c : cases) {
        const FeeTypeModel fee = FeeTypeModel::fromJson(obj(withU(c.json)));
        // The same texts go through the tranche record, which must settle its id and route the
        // same way.
        const PaymentInstallmentModel tranche = PaymentInstallmentModel::fromJson(obj(withU(c.json)));
        EXPECT_EQ(fee.id, c.id) << c.json;
        EXPECT_EQ(fee.uuid, c.uuid) << c.json;
        EXPECT_EQ(fee.apiRouteId(), c.apiRouteId) << c.json;
        EXPECT_EQ(tranche.id, c.id) << c.json;
        EXPECT_EQ(tranche.apiRouteId(), c.apiRouteId) << c.json;
    }
}

TEST(FeeTypeModel, UuidFailingTheTest_IsTheRouteButNotTheApiUuid) {
    FeeTypeModel fee;
    // Sets the fields directly, because fromJson would drop a uuid that fails the test. The
    // apiUuid is then absent, yet the route still prefers "abc" to the number 4.
    fee.id = 4;
    fee.uuid = QStringLiteral("abc");
    EXPECT_EQ(fee.apiUuid(), std::nullopt);
    EXPECT_EQ(fee.routeId(), QStringLiteral("abc"));
    EXPECT_EQ(fee.apiRouteId(), QStringLiteral("abc"));
}

TEST(FeeTypeModel, Relations_KeptAsIdAndAsSent_ToJsonWritesWhatWasSent) {
    const FeeTypeModel fee = FeeTypeModel::fromJson(obj(withU(
        R"({"id":3,"uuid":"$U","slug":"minerval","title":"Minerval","degree_school_id":"$U2","school_year_id":9,
            "created_at":"2025-01-01","degree_school":{"id":2,"uuid":"$U2","title":"Humanités"},
            "school_year":{"id":9,"title":"2024-2025","start_date":"2024-09-01","end_date":"2025-07-02"}})")));
    // The id comes from the UUID sent in degree_school_id, not from the nested school, whose own
    // id is 2.
    EXPECT_EQ(fee.degreeSchoolId, JsonParse::derivedId(kU2));
    EXPECT_EQ(fee.degreeSchoolRef, kU2);
    EXPECT_EQ(fee.schoolYearId, 9);
    EXPECT_EQ(fee.schoolYearRef, QStringLiteral("9"));
    ASSERT_TRUE(fee.degreeSchool);
    EXPECT_EQ(fee.degreeSchool->title, QStringLiteral("Humanités"));
    ASSERT_TRUE(fee.schoolYear);
    EXPECT_EQ(fee.schoolYear->title, QStringLiteral("2024-2025"));

    const JsonObject json = fee.toJson();
    // Pins the order of the keys as well as their names. Fields that were not sent, such as
    // updated_at, are still written.
    QStringList keys;
    for (const auto& entry : json) keys << JsonValue::toQString(entry.key());
    EXPECT_EQ(keys, (QStringList{"id", "uuid", "slug", "title", "degree_school_id", "school_year_id", "created_at",
                                 "updated_at", "deleted_at", "degree_school", "school_year"}));
    // The fee type writes its number as "id" even when it has a UUID; the class amount writes its
    // UUID there instead.
    EXPECT_EQ(json.at("id").as_int64(), 3);
    // The UUID goes back out as it was sent, so the derived number stays local to the app.
    EXPECT_EQ(JsonParse::asText(json, "degree_school_id"), kU2);
    EXPECT_EQ(JsonParse::asText(json, "school_year_id"), QStringLiteral("9"));
    EXPECT_TRUE(json.at("deleted_at").is_null());
    // What toJson writes reads back as the same record.
    const FeeTypeModel back = FeeTypeModel::fromJson(json);
    EXPECT_EQ(back.id, fee.id);
    EXPECT_EQ(back.uuid, fee.uuid);
    EXPECT_EQ(back.degreeSchoolId, fee.degreeSchoolId);
    EXPECT_EQ(back.schoolYearRef, fee.schoolYearRef);
    EXPECT_EQ(back.degreeSchool->title, fee.degreeSchool->title);
}

TEST(FeeTypeModel, RelationAsObject_GivesZeroIdButKeepsTheNamedRecord) {
    const FeeTypeModel fee = FeeTypeModel::fromJson(obj(R"({"id":1,"degree_school_id":{"id":5}})"));
    // The two records differ on a relation sent as an object. The fee type keeps "5" only as the
    // reference and leaves the id at 0, while the class amount takes 5 as the id.
    EXPECT_EQ(fee.degreeSchoolId, 0);
    EXPECT_EQ(fee.degreeSchoolRef, QStringLiteral("5"));
    const ClassInstallmentModel amount = ClassInstallmentModel::fromJson(obj(R"({"id":1,"degree_school_id":{"id":5}})"));
    EXPECT_EQ(amount.degreeSchoolId, 5);
}

TEST(FeeRecords, WrongKinds_Throw) {
    // One text per kind of mistake: a number where text belongs, then text and an array where a
    // nested object belongs.
    const char* bad[] = {
        R"({"title":5})",
        R"({"degree_school":"x"})",
        R"({"school_year":[1]})",
    };
    // The failing text is added to the message, as the loop would not otherwise show which case
    // broke.
    for (const char* json : bad) EXPECT_THROW(FeeTypeModel::fromJson(obj(json)), std::invalid_argument) << json;
    EXPECT_THROW(PaymentInstallmentModel::fromJson(obj(R"({"fee_type":"x"})")), std::invalid_argument);
    // Puts text in place of each nested record in turn, so every one of these keys must reject it.
    for (const char* key : {"school_year", "payment_installment", "degree_school", "option", "level"}) {
        const QString json = QStringLiteral(R"({"id":1,"%1":"x"})").arg(QLatin1String(key));
        EXPECT_THROW(ClassInstallmentModel::fromJson(obj(json)), std::invalid_argument) << key;
    }
    // Null is absence, not a wrong kind.
    EXPECT_NO_THROW(FeeTypeModel::fromJson(obj(R"({"title":null,"degree_school":null})")));
}

TEST(PaymentInstallmentModel, Fields_CurrencyKeptAsMap_NestedFeeType) {
    const PaymentInstallmentModel tranche = PaymentInstallmentModel::fromJson(obj(withU(
        R"({"id":4,"title":"Tranche 1","start_date":"2024-09-01","end_date":"2024-10-31","currency_id":"$U2",
            "fee_type_id":3,"degree_school_id":2,"user_id":"8","currency":{"uuid":"$U2","code":"CDF","symbol":"FC"},
            "fee_type":{"id":3,"title":"Minerval"}})")));
    EXPECT_EQ(tranche.title, QStringLiteral("Tranche 1"));
    EXPECT_EQ(tranche.endDate, QStringLiteral("2024-10-31"));
    // As with the fee type's relations, a currency sent by UUID gets a derived number and keeps
    // the UUID as its reference.
    EXPECT_EQ(tranche.currencyId, JsonParse::derivedId(kU2));
    EXPECT_EQ(tranche.currencyRef, kU2);
    // Sent as the text "8" and read as the number 8.
    EXPECT_EQ(tranche.userId, 8);
    ASSERT_TRUE(tranche.currency);
    EXPECT_EQ(JsonParse::asText(*tranche.currency, "symbol"), QStringLiteral("FC"));
    ASSERT_TRUE(tranche.feeType);
    EXPECT_EQ(tranche.feeType->title, QStringLiteral("Minerval"));

    const JsonObject json = tranche.toJson();
    EXPECT_EQ(JsonParse::asText(json, "currency_id"), kU2);
    EXPECT_EQ(JsonParse::asText(json, "user_id"), QStringLiteral("8"));
    const PaymentInstallmentModel back = PaymentInstallmentModel::fromJson(json);
    EXPECT_EQ(back.currencyId, tranche.currencyId);
    EXPECT_EQ(back.userId, 8);
    // Compares the whole map, so keys no field reads, such as "symbol", must survive the round
    // trip too.
    EXPECT_EQ(back.currency, tranche.currency);
    EXPECT_EQ(back.feeType->title, QStringLiteral("Minerval"));

    // A "currency" that is not an object is dropped, not an error; missing dates are empty.
    const PaymentInstallmentModel bare = PaymentInstallmentModel::fromJson(obj(R"({"currency":"FC"})"));
    // This is more lenient than "fee_type", where text in place of the object throws.
    EXPECT_FALSE(bare.currency);
    EXPECT_EQ(bare.startDate, QString());
}

TEST(ClassInstallmentModel, UuidSearch_FirstHitWins) {
    struct Case {
        const char* json;
        qint64 id;
        std::optional<QString> uuid;
        std::optional<QString> classInstallmentUuid;
        QString routeId;
    };
    // A lone "uuid" leaves the id at 0 here, where a fee type would derive one, but a UUID under
    // "id" still gives a derived number. In the scanned cases the key's name decides: the same
    // UUID is picked up from "class_installment_ref" and ignored under "other".
    const Case cases[] = {
        {R"({"id":12,"uuid":" $U "})", 12, kU, kU, kU},
        // Only "uuid": no derived id.
        {R"({"uuid":"$U"})", 0, kU, kU, kU},
        {R"({"id":"$U"})", JsonParse::derivedId(kU), kU, kU, kU},
        {R"({"class_installment_id":"$U"})", 0, kU, kU, kU},
        // Kept without the UUID test, so not an API uuid.
        {R"({"id":7,"class_installment_uuid":"ci-7"})", 7, QStringLiteral("ci-7"), std::nullopt, QStringLiteral("7")},
        {R"({"id":7,"class_installment_uuid":"ci-7","class_installment_id":"$U2"})", 7, QStringLiteral("ci-7"), kU2,
         kU2},
        // Found by the key scan.
        {R"({"id":7,"installment_key_uuid":"$U2"})", 7, kU2, kU2, kU2},
        {R"({"id":7,"class_installment_ref":"$U2"})", 7, kU2, kU2, kU2},
        {R"({"id":7,"other":"$U2"})", 7, std::nullopt, std::nullopt, QStringLiteral("7")},
    };
    for (const Case& c : cases) {
        const ClassInstallmentModel m = ClassInstallmentModel::fromJson(obj(withU(c.json)));
        EXPECT_EQ(m.id, c.id) << c.json;
        EXPECT_EQ(m.uuid, c.uuid) << c.json;
        EXPECT_EQ(m.classInstallmentUuid, c.classInstallmentUuid) << c.json;
        // The route uses only a value that passes the UUID test, and otherwise the number. "ci-7"
        // therefore gives "7", whereas a fee type would put such a uuid in its route.
        EXPECT_EQ(m.routeId(), c.routeId) << c.json;
    }
}

TEST(ClassInstallmentModel, AmountRelationsAndToJson) {
    // Sends ids in mixed forms on purpose: "9" as text, {"id":4} as an object and 2.0 as a
    // fraction must come out as 9, 4 and 2.
    const ClassInstallmentModel m = ClassInstallmentModel::fromJson(obj(withU(
        R"({"id":12,"uuid":" $U ","amount":"150000.50","school_year_id":"9","payment_installment_id":{"id":4},
            "option_id":3,"level_id":2.0,"payments_count":"5",
            "payment_installment":{"id":4,"title":"Tranche 1"},"level":{"id":2,"title":"1ère"},
            "option":{"id":3,"title":"Scientifique"}})")));
    // The amount is kept exactly as sent, with its last zero; the number is worked out from it on
    // demand.
    EXPECT_EQ(m.amount, QStringLiteral("150000.50"));
    EXPECT_DOUBLE_EQ(m.amountAsDouble(), 150000.5);
    EXPECT_EQ(m.schoolYearId, 9);
    EXPECT_EQ(m.paymentInstallmentId, 4);
    EXPECT_EQ(m.levelId, 2);
    EXPECT_EQ(m.paymentsCount, 5);
    ASSERT_TRUE(m.paymentInstallment);
    EXPECT_EQ(m.paymentInstallment->title, QStringLiteral("Tranche 1"));

    const JsonObject json = m.toJson();
    QStringList keys;
    for (const auto& entry : json) keys << JsonValue::toQString(entry.key());
    // The order is fixed here too. There is no key for classInstallmentUuid, and payments_count
    // comes last.
    EXPECT_EQ(keys, (QStringList{"id", "uuid", "amount", "school_year_id", "payment_installment_id", "degree_school_id",
                                 "option_id", "level_id", "created_at", "updated_at", "school_year",
                                 "payment_installment", "degree_school", "option", "level", "payments_count"}));
    // The UUID takes the place of the number under "id", so the 12 that was read is not written
    // anywhere.
    EXPECT_EQ(JsonParse::asText(json, "id"), kU);
    EXPECT_EQ(JsonParse::asText(json, "uuid"), kU);
    // A relation that came as an object is written back as its plain number.
    EXPECT_EQ(json.at("payment_installment_id").as_int64(), 4);

    const ClassInstallmentModel missing = ClassInstallmentModel::fromJson(obj(R"({"id":1})"));
    // A missing amount reads as zero with two decimals, while a missing count stays absent, which
    // keeps "not sent" apart from 0.
    EXPECT_EQ(missing.amount, QStringLiteral("0.00"));
    EXPECT_EQ(missing.amountAsDouble(), 0);
    EXPECT_EQ(missing.paymentsCount, std::nullopt);
    // With no UUID to write, "id" falls back to the number.
    EXPECT_EQ(missing.toJson().at("id").as_int64(), 1);
    // A decimal comma is not understood: "12,5" counts as 0, not as 12 or 12.5. An amount sent as
    // a JSON number is accepted.
    EXPECT_EQ(ClassInstallmentModel::fromJson(obj(R"({"amount":"12,5"})")).amountAsDouble(), 0);
    EXPECT_DOUBLE_EQ(ClassInstallmentModel::fromJson(obj(R"({"amount":2500})")).amountAsDouble(), 2500);
}

TEST(ClassInstallmentModel, CopyWith_ReplacesOnlyTheUuid) {
    const ClassInstallmentModel m = ClassInstallmentModel::fromJson(obj(R"({"id":7,"amount":"10","level_id":2})"));
    // Without an argument the copy keeps the uuid as it is, absent here, so the route stays the
    // number.
    const ClassInstallmentModel same = m.copyWith();
    EXPECT_EQ(same.uuid, std::nullopt);
    EXPECT_EQ(same.routeId(), QStringLiteral("7"));
    // Giving a UUID to a record that had none moves its route from "7" to that UUID, while the
    // level and amount are carried over.
    const ClassInstallmentModel late = m.copyWith(kU);
    EXPECT_EQ(late.uuid, kU);
    EXPECT_EQ(late.routeId(), kU);
    EXPECT_EQ(late.levelId, 2);
    EXPECT_EQ(late.amount, QStringLiteral("10"));
}
