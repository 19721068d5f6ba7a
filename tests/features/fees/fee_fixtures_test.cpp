// Complete recorded answers of the fee routes (fee types, payments with their whole tranche
// chain), read through the real records.
#include "features/fees/data/models/fee_type_model.h"
#include "features/fees/data/models/payment_model.h"

#include "support/fake_api_server.h"

#include <boost/json.hpp>

#include <gtest/gtest.h>

namespace {

// UUIDs the recorded answers use for the degree school and, in the payment, for the school year.
// They must change together with the fixture files.
const QString kDegreeSchool = QStringLiteral("8d2e4f6a-1b3c-4d5e-8f7a-9b0c1d2e3f41");
const QString kYear = QStringLiteral("9e8d7c6b-5a4f-4e3d-9c2b-1a0f9e8d7c61");

}  // namespace

TEST(FeeFixtures, FeeTypes_EveryFieldLands) {
    const Json answer = FakeApiServer::fixtureJson("fees/fee_types.json");
    // Stops the test here if the list is empty, because the next step reads element 0.
    ASSERT_EQ(answer.at("data").as_array().size(), 1u);

    const FeeTypeModel t = FeeTypeModel::fromJson(answer.at("data").as_array()[0]);

    EXPECT_EQ(t.id, 8);
    EXPECT_EQ(t.uuid, "c3d4e5f6-a7b8-4c9d-8e0f-1a2b3c4d5e71");
    EXPECT_EQ(t.slug, "minerval");
    EXPECT_EQ(t.title, "Minerval");
    EXPECT_EQ(t.degreeSchoolRef, kDegreeSchool);
    // The school is sent as a UUID, so the number is derived from it. Only a non-zero value is
    // checked, while the reference above must keep the exact text.
    EXPECT_NE(t.degreeSchoolId, 0);
    EXPECT_EQ(t.schoolYearId, 7);
    // A relation sent as a number fills both forms: 7 as the id and "7" as the reference.
    EXPECT_EQ(t.schoolYearRef, "7");
    EXPECT_EQ(t.createdAt, "2025-08-25T08:00:00.000000Z");
    EXPECT_EQ(t.updatedAt, "2025-08-26T08:00:00.000000Z");
    EXPECT_EQ(t.deletedAt, std::nullopt);
    // The nested records are optional, so each is asserted before it is dereferenced. A failed
    // EXPECT would go on and read an absent record.
    ASSERT_TRUE(t.degreeSchool);
    EXPECT_EQ(t.degreeSchool->apiUuid(), kDegreeSchool);
    ASSERT_TRUE(t.schoolYear);
    EXPECT_EQ(t.schoolYear->title, "2025-2026");
}

TEST(FeeFixtures, Payment_EveryFieldLandsDownTheTrancheChain) {
    const Json answer = FakeApiServer::fixtureJson("fees/payments_page1.json");
    // Payments come as a page inside the usual envelope, so the rows sit one "data" deeper than
    // the fee types do.
    const JsonArray& rows = answer.at("data").at("data").as_array();
    ASSERT_EQ(rows.size(), 1u);

    const PaymentModel p = PaymentModel::fromJson(rows[0]);

    EXPECT_EQ(p.id, 1001);
    EXPECT_EQ(p.uuid, "d5e6f7a8-b9c0-4d1e-8f2a-3b4c5d6e7f81");
    EXPECT_DOUBLE_EQ(p.amount, 75.5);  // sent as text
    // What is left of the class amount of 150.00 checked below once 75.5 is paid: 150.00 - 75.5 =
    // 74.5.
    EXPECT_EQ(p.remainingAmount, 74.5);
    EXPECT_EQ(p.studentId, 901);
    EXPECT_EQ(p.studentRef, "901");
    EXPECT_EQ(p.classInstallmentRef, "b8c9d0e1-f2a3-4b4c-9d5e-6f7a8b9c0d11");
    EXPECT_NE(p.classInstallmentId, 0);
    EXPECT_EQ(p.degreeSchoolId, 3);
    EXPECT_EQ(p.degreeSchoolRef, "3");
    EXPECT_EQ(p.schoolYearRef, kYear);
    EXPECT_EQ(p.createdAt, "2025-10-02T11:20:00.000000Z");
    EXPECT_EQ(p.updatedAt, "2025-10-02T11:20:00.000000Z");
    EXPECT_EQ(p.deletedAt, std::nullopt);
    ASSERT_TRUE(p.student);
    EXPECT_EQ(p.student->registrationNumber(), "MAT-2025-0042");
    ASSERT_TRUE(p.degreeSchool);
    ASSERT_TRUE(p.schoolYear);
    // The year's start is held as a date with a time, so only its day is compared.
    EXPECT_EQ(p.schoolYear->startDate.date(), QDate(2025, 9, 1));

    ASSERT_TRUE(p.classInstallment);
    // Refers into the payment's own nested record, so it is valid only while p lives.
    const ClassInstallmentModel& c = *p.classInstallment;
    EXPECT_EQ(c.id, 71);
    EXPECT_EQ(c.uuid, "b8c9d0e1-f2a3-4b4c-9d5e-6f7a8b9c0d11");
    EXPECT_EQ(c.classInstallmentUuid, c.uuid);
    // The class amount stays text with its two decimals, unlike the payment's amount, which is
    // read as a number.
    EXPECT_EQ(c.amount, "150.00");
    EXPECT_EQ(c.schoolYearId, 7);
    EXPECT_EQ(c.paymentInstallmentId, 31);
    EXPECT_EQ(c.degreeSchoolId, 3);
    EXPECT_EQ(c.optionId, 12);
    EXPECT_EQ(c.levelId, 6);
    EXPECT_EQ(c.createdAt, "2025-08-27T08:00:00.000000Z");
    EXPECT_EQ(c.updatedAt, "2025-08-28T08:00:00.000000Z");
    EXPECT_EQ(c.paymentsCount, 12);
    EXPECT_TRUE(c.schoolYear);
    EXPECT_TRUE(c.degreeSchool);
    ASSERT_TRUE(c.option);
    EXPECT_EQ(c.option->title, "Scientifique");
    ASSERT_TRUE(c.level);
    EXPECT_EQ(c.level->order, 6);

    ASSERT_TRUE(c.paymentInstallment);
    const PaymentInstallmentModel& t = *c.paymentInstallment;
    EXPECT_EQ(t.id, 31);
    EXPECT_EQ(t.uuid, "e7f8a9b0-c1d2-4e3f-9a4b-5c6d7e8f9a01");
    EXPECT_EQ(t.title, "1re tranche");
    EXPECT_EQ(t.startDate, "2025-09-01");
    EXPECT_EQ(t.endDate, "2025-10-15");
    EXPECT_EQ(t.currencyId, 2);
    EXPECT_EQ(t.currencyRef, "2");
    EXPECT_EQ(t.feeTypeId, 8);
    EXPECT_EQ(t.feeTypeRef, "8");
    EXPECT_EQ(t.degreeSchoolId, 3);
    EXPECT_EQ(t.degreeSchoolRef, "3");
    EXPECT_EQ(t.userId, 5);
    EXPECT_EQ(t.userRef, "5");
    EXPECT_EQ(t.createdAt, "2025-08-26T09:00:00.000000Z");
    EXPECT_EQ(t.updatedAt, "2025-08-26T09:30:00.000000Z");
    ASSERT_TRUE(t.currency);
    // The currency has no record type of its own here: it stays a JSON object, so its code is
    // compared as a JSON value.
    EXPECT_EQ(t.currency->at("code"), Json("USD"));
    ASSERT_TRUE(t.feeType);
    EXPECT_EQ(t.feeType->title, "Minerval");
    ASSERT_TRUE(t.degreeSchool);
    EXPECT_EQ(t.degreeSchool->title, QStringLiteral("Humanités"));
}
