/*
 * Feeds small JSON texts to PaymentModel and StudentPaymentContextModel and checks the fields,
 * identity matches and errors that result. Placeholders in the texts become fixed UUIDs in `fill`,
 * `obj` parses the outcome, and `payment` chains both into the model's reader. The payment tests
 * go from reading to writing back, copying and matching, because a relation may arrive as a
 * number, a text, a UUID or an object and must still be recognised. Throughout, a missing value is
 * accepted, while a nested record of the wrong JSON kind raises std::invalid_argument.
 */
#include "features/fees/data/models/payment_model.h"
#include "features/fees/data/models/student_payment_context_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The three UUIDs differ, so a match cannot come from the wrong field. They hold lower-case
// letters, which is what makes `toUpper()` in the tests below yield a different text.
const QString kU = QStringLiteral("0b6f3c2e-1d4a-4c8e-9f2a-7b5e6d4c3a21");
const QString kS = QStringLiteral("7d6c5b4a-3e2f-4a1b-9c8d-7e6f5a4b3c2d");
const QString kY = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");

// The parse result is dereferenced unchecked, so the text must be valid JSON with an object at its
// root. Malformed answers are not tested through this helper.
JsonObject obj(const QString& text) { return JsonText::parse(text)->as_object(); }
// Replaces every occurrence of the placeholders, with case counted. Reading as UTF-8 matters for
// accented titles such as "1ère".
QString fill(const char* json) {
    return QString::fromUtf8(json).replace(QStringLiteral("$U"), kU).replace(QStringLiteral("$S"), kS).replace(
        QStringLiteral("$Y"), kY);
}
PaymentModel payment(const char* json) { return PaymentModel::fromJson(obj(fill(json))); }

// Sets the two fields that identify a student and leaves the rest at their defaults.
// `std::nullopt` and `QString()` are different inputs here: no UUID, and a UUID that is present
// but blank.
StudentModel student(qint64 id, std::optional<QString> uuid) {
    StudentModel s;
    s.id = id;
    s.uuid = std::move(uuid);
    return s;
}

SchoolYearModel year(qint64 id, std::optional<QString> uuid) {
    SchoolYearModel y;
    y.id = id;
    y.uuid = std::move(uuid);
    return y;
}

}  // namespace

// With no numeric id in the JSON, `id` stays 0 and both route ids fall back to the UUID. The
// student reference is kept twice: as text in `studentRef` and as a number computed from that text
// in `studentId`.
TEST(PaymentModel, UuidOnlyStudentByUuid_ReadsAndBelongs) {
    // Both amounts arrive as text, yet "1500.25" is read as a number while "x" becomes no value
    // instead of an error.
    const PaymentModel p = payment(R"({"uuid":"$U","amount":"1500.25","student_id":"$S","remaining_amount":"x"})");
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.uuid, kU);
    EXPECT_DOUBLE_EQ(p.amount, 1500.25);
    EXPECT_EQ(p.remainingAmount, std::nullopt);
    EXPECT_EQ(p.studentId, JsonParse::derivedId(kS));
    EXPECT_EQ(p.studentRef, kS);
    EXPECT_EQ(p.routeId(), kU);
    EXPECT_EQ(p.apiRouteId(), kU);

    EXPECT_TRUE(p.belongsToStudent(student(5, kS)));
    EXPECT_TRUE(p.belongsToStudent(student(99, kS)));  // own id differs, same UUID
    EXPECT_FALSE(p.belongsToStudent(student(5, std::nullopt)));
    // Case counts for students, whereas the school year and installment matches further down
    // ignore it. Sharing one comparison between them would break one side.
    EXPECT_FALSE(p.belongsToStudent(student(5, kS.toUpper())));  // text comparisons count case
}

TEST(PaymentModel, BelongsToStudent_NumericAndObjectShapes) {
    // The student carries a UUID as well, but a payment that names 42 is matched on the numeric
    // id.
    EXPECT_TRUE(payment(R"({"student_id":42})").belongsToStudent(student(42, kS)));
    EXPECT_FALSE(payment(R"({"student_id":42})").belongsToStudent(student(0, std::nullopt)));
    EXPECT_TRUE(payment(R"({"student_id":{"id":42}})").belongsToStudent(student(42, kS)));
    // No student named: never matches, not even a student whose uuid is blank.
    EXPECT_FALSE(payment(R"({"amount":1})").belongsToStudent(student(0, QString())));
    // An unnamed relation reads as 0, so comparing numbers alone would tie this payment to a
    // student whose id is also 0.
    EXPECT_FALSE(payment(R"({"amount":1})").belongsToStudent(student(0, std::nullopt)));
}

TEST(PaymentModel, Amounts_Tolerated) {
    struct Case {
        const char* json;
        double amount;
        std::optional<double> remaining;
    };
    // The two amounts fall back differently: an unreadable `amount` gives 0, an unreadable
    // `remaining_amount` gives no value. "12,5" is not cut down to 12 or taken as 12.5; the comma
    // makes the whole text unreadable, so the result is 0.
    const Case cases[] = {
        {R"({"amount":null})", 0, std::nullopt},
        {R"({})", 0, std::nullopt},
        {R"({"amount":"abc","remaining_amount":50})", 0, 50},
        {R"({"amount":250.5,"remaining_amount":"49.50"})", 250.5, 49.5},
        {R"({"amount":"12,5"})", 0, std::nullopt},
        {R"({"amount":true})", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const PaymentModel p = payment(c.json);
        EXPECT_DOUBLE_EQ(p.amount, c.amount) << c.json;
        EXPECT_EQ(p.remainingAmount, c.remaining) << c.json;
    }
}

TEST(PaymentModel, ToJson_KeysInOrder_UuidUnderId_RefsAsSent) {
    // Mixes the reference shapes on purpose: a UUID text, a number and an object, with the degree
    // school left out.
    const PaymentModel p = payment(
        R"({"id":3,"uuid":"$U","amount":100,"student_id":"$S","class_installment_id":11,"school_year_id":{"id":9},
            "created_at":"2025-03-01 10:00:00","class_installment":{"id":11,"amount":"300"}})");
    const JsonObject json = p.toJson();
    // Boost.JSON objects iterate in insertion order, so this list pins the order in which `toJson`
    // writes. Eight keys went in and fifteen must come out, since absent fields are written too.
    QStringList keys;
    for (const auto& entry : json) keys << JsonValue::toQString(entry.key());
    EXPECT_EQ(keys, (QStringList{"id", "uuid", "amount", "remaining_amount", "student_id", "class_installment_id",
                                 "degree_school_id", "school_year_id", "created_at", "updated_at", "deleted_at",
                                 "student", "class_installment", "degree_school", "school_year"}));
    // The numeric id 3 is not what lands under "id": when a UUID is known it takes that place.
    EXPECT_EQ(JsonParse::asText(json, "id"), kU);
    EXPECT_EQ(JsonParse::asText(json, "student_id"), kS);
    EXPECT_EQ(JsonParse::asText(json, "class_installment_id"), QStringLiteral("11"));
    // An unnamed relation is written as the integer 0, while an unknown remaining amount is
    // written as null.
    EXPECT_EQ(json.at("degree_school_id").as_int64(), 0);
    EXPECT_TRUE(json.at("remaining_amount").is_null());
    // A relation sent as an object is written back as the id it names, and reads back the same.
    EXPECT_EQ(JsonParse::asText(json, "school_year_id"), QStringLiteral("9"));
    // Reading the output again must accept the keys that had no value in the input, and must
    // compute the same `studentId` from the same UUID text.
    const PaymentModel back = PaymentModel::fromJson(json);
    EXPECT_EQ(back.schoolYearId, 9);
    EXPECT_EQ(back.studentId, p.studentId);
    ASSERT_TRUE(back.classInstallment);
    EXPECT_EQ(back.classInstallment->amount, QStringLiteral("300"));
}

// Unlike a bad amount, a nested record that is not an object is refused. One key at a time is
// wrong, so each relation has to do its own check.
TEST(PaymentModel, NestedOfWrongKind_Throws) {
    for (const char* key : {"student", "class_installment", "degree_school", "school_year"}) {
        const QString json = QStringLiteral(R"({"id":1,"%1":"x"})").arg(QLatin1String(key));
        EXPECT_THROW(PaymentModel::fromJson(obj(json)), std::invalid_argument) << key;
    }
}

TEST(PaymentModel, CopyWith_KeepsIdentifiersAndRawTexts) {
    // The UUID sits under "id" here, with no "uuid" key, so the copy must carry over whatever
    // identifiers were worked out from it.
    const PaymentModel p = payment(R"({"id":"$U","student_id":"$S","class_installment_id":"11","school_year_id":"$Y"})");
    DegreeSchoolModel school;
    school.id = 2;
    school.title = QStringLiteral("Humanités");
    // The arguments are positional: the first slot is left empty and the second replaces the
    // degree school. The payment had no student, so the copy must have none either.
    const PaymentModel copy = p.copyWith(std::nullopt, school);
    ASSERT_TRUE(copy.degreeSchool);
    EXPECT_EQ(copy.degreeSchool->title, QStringLiteral("Humanités"));
    EXPECT_EQ(copy.uuid, p.uuid);
    EXPECT_EQ(copy.id, p.id);
    EXPECT_EQ(copy.routeId(), p.routeId());
    EXPECT_EQ(copy.studentRef, kS);
    EXPECT_EQ(copy.classInstallmentRef, QStringLiteral("11"));
    EXPECT_EQ(copy.schoolYearRef, kY);
    EXPECT_FALSE(copy.student);
    // Compares the JSON values, which would differ if the copy kept the derived number but lost
    // the UUID text.
    EXPECT_EQ(copy.toJson().at("student_id"), p.toJson().at("student_id"));
}

TEST(PaymentModel, MatchesSchoolYear_EveryShape) {
    struct Case {
        const char* name;
        const char* json;
        // `year` is the selected school year and `yearUuid` a UUID handed over beside it, for when
        // the year itself has none.
        std::optional<SchoolYearModel> year;
        std::optional<QString> yearUuid;
        bool matches;
    };
    // With no year selected, everything matches. A payment that names no year does not match year
    // 0, but one whose nested record really has id 0 does, so 0 alone cannot stand for "not
    // named". References are compared with surrounding spaces and case ignored.
    const Case cases[] = {
        {"no year selected", R"({"school_year_id":1})", std::nullopt, std::nullopt, true},
        {"ref is the year's uuid, other case", R"({"school_year_id":" $Y "})", year(9, kY.toUpper()), std::nullopt,
         true},
        {"ref is the given uuid", R"({"school_year_id":"$Y"})", year(9, std::nullopt), kY, true},
        {"ref is the id", R"({"school_year_id":"9"})", year(9, std::nullopt), std::nullopt, true},
        {"other id", R"({"school_year_id":8})", year(9, std::nullopt), std::nullopt, false},
        {"no year named does not match a year 0", R"({"amount":1})", year(0, std::nullopt), std::nullopt, false},
        {"nested year with id 0 matches a year 0", R"({"school_year":{"id":0,"title":"X"}})", year(0, std::nullopt),
         std::nullopt, true},
        {"nested uuid ignoring case", R"({"school_year":{"id":5,"uuid":"$Y"}})", year(9, kY.toUpper()), std::nullopt,
         true},
        {"derived id of the uuid", R"({"school_year_id":{"id":"$Y"}})", year(9, kY), std::nullopt, true},
        {"unrelated uuid", R"({"school_year_id":"$U"})", year(9, kY), std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ(payment(c.json).matchesSchoolYear(c.year, c.yearUuid), c.matches) << c.name;
}

TEST(PaymentModel, MatchesClassInstallmentIdentity_EveryShape) {
    struct Case {
        const char* name;
        const char* json;
        qint64 id;
        QString routeId;
        std::optional<QString> uuid;
        bool matches;
    };
    // Several rows disable the other keys to isolate one: " 11 " is tried with id 0 so that the
    // route text must match, and the nested UUID is tried with route "x" so that the UUID must.
    // With id 0, a blank route and no UUID, blanks must not match each other.
    const Case cases[] = {
        {"same integer id", R"({"class_installment_id":11})", 11, QStringLiteral("11"), std::nullopt, true},
        {"integer as text", R"({"class_installment_id":" 11 "})", 0, QStringLiteral("11"), std::nullopt, true},
        {"upper-case uuid against the lower-case route", R"({"class_installment_id":"$CAPS"})", 0, kU, kU, true},
        {"nested record with the id", R"({"class_installment":{"id":11}})", 11, QStringLiteral("11"), std::nullopt,
         true},
        {"nested record with the uuid", R"({"class_installment":{"uuid":"$U"}})", 0, QStringLiteral("x"), kU, true},
        {"derived id of the uuid", R"({"class_installment_id":{"id":"$U"}})", 0, kU, kU, true},
        {"nothing to compare", R"({"amount":5})", 0, QString(), std::nullopt, false},
        {"another installment", R"({"class_installment_id":12})", 11, QStringLiteral("11"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        // `$CAPS` is unknown to `fill`, which leaves it untouched, so the upper-case UUID is put
        // in afterwards.
        const QString json = fill(c.json).replace(QStringLiteral("$CAPS"), kU.toUpper());
        EXPECT_EQ(PaymentModel::fromJson(obj(json)).matchesClassInstallmentIdentity(c.id, c.routeId, c.uuid), c.matches)
            << c.name;
    }
    // The overload taking a whole installment must work for a record that has a UUID and no
    // numeric id.
    const ClassInstallmentModel byUuid = ClassInstallmentModel::fromJson(obj(fill(R"({"uuid":"$U","amount":"5"})")));
    EXPECT_TRUE(payment(R"({"class_installment_id":"$U"})").matchesClassInstallment(byUuid));
    EXPECT_FALSE(payment(R"({"class_installment_id":3})").matchesClassInstallment(byUuid));
}

TEST(StudentPaymentContextModel, Reads_ListsAndNestedRecords) {
    const StudentPaymentContextModel c = StudentPaymentContextModel::fromJson(obj(fill(
        R"({"class_room":{"id":4,"title":"A"},"level":{"id":2,"title":"1ère"},"option":{"id":3,"title":"Sc"},
            "degree_school":{"id":1,"title":"Humanités"},"school_year":{"id":9,"title":"2024-2025"},
            "payments":[{"uuid":"$U","amount":10}],"installments":[{"id":11,"amount":"20"}],
            "currencies":[{"id":1,"code":"CDF"}]})")));
    ASSERT_TRUE(c.classRoom);
    EXPECT_EQ(c.classRoom->title, QStringLiteral("A"));
    ASSERT_TRUE(c.level);
    ASSERT_TRUE(c.schoolYear);
    EXPECT_EQ(c.payments.size(), 1);
    EXPECT_EQ(c.installments.size(), 1);
    // `value(0)` returns a default entry when the list is empty, so a failed read shows up as a
    // failed check and not as a crash. Currencies stay JSON objects and are read by key.
    EXPECT_EQ(JsonParse::asText(c.currencies.value(0), "code"), QStringLiteral("CDF"));

    const StudentPaymentContextModel empty = StudentPaymentContextModel::fromJson(obj(QStringLiteral("{}")));
    EXPECT_TRUE(empty.payments.isEmpty());
    EXPECT_TRUE(empty.installments.isEmpty());
    EXPECT_FALSE(empty.classRoom);

    // Absent keys passed above, but a present key of the wrong kind throws. The last text has a
    // valid list whose payment holds a bad student, so the payment's own exception must come
    // through the context reader.
    for (const char* bad : {R"({"payments":{}})", R"({"installments":[1]})", R"({"currencies":"x"})",
                            R"({"class_room":"A"})", R"({"payments":[{"student":5}]})"})
        EXPECT_THROW(StudentPaymentContextModel::fromJson(obj(QString::fromUtf8(bad))), std::invalid_argument) << bad;
}
