// The fee structure clients against the real HTTP fake: what each call sends, which "success"
// values it accepts, and how refusals and misshapen answers reach the caller.
#include "core/network/network_test_fixture.h"

#include "features/fees/data/datasources/class_installments_remote_datasource.h"
#include "features/fees/data/datasources/fee_types_remote_datasource.h"
#include "features/fees/data/datasources/payment_installments_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

// Two well-formed UUIDs that differ from each other, so a swap of section and year in a body or
// query shows up as a failed comparison. What they identify does not matter to the fake. kYear
// also stands in as a ready-made fee type uuid below.
constexpr const char* kSection = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
constexpr const char* kYear = "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d";

// Returns the keys in the order the object holds them, which for a parsed body is the order they
// were sent in. Comparing with a QStringList therefore checks the order as well as the set. The
// size is passed along because a key view need not end in a null character.
QStringList keysOf(const Json& value) {
    QStringList keys;
    for (const auto& entry : value.as_object()) keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    return keys;
}

// Only for requests that carry a JSON body: the parse result is dereferenced without a check, so a
// GET or a DELETE without a body does not belong here.
Json bodyOf(const RecordedRequest& request) { return *JsonText::parse(request.body); }

// GoogleTest builds a new fixture for each test, so the canned answers and the recorded requests
// start empty every time. The server member already exists when SetUp() runs, which is why its
// address can be handed over there and not in a base constructor.
class FeeStructureSourcesTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
};

// The section id goes in with a blank on each side and must come out bare in the body. The
// relations travel in the query, so they must not appear among the body's keys.
TEST_F(FeeStructureSourcesTest, CreateFeeType_PostsUuidTitleSchoolAndYear) {
    server.onJson("POST", "/fee-types", R"({"success":true,"data":{"id":4,"title":"Minerval"}})");
    const FeeTypeModel created = TestSupport::await(FeeTypesRemoteDataSource().createFeeType(
        QStringLiteral(" %1 ").arg(kSection), QString::fromLatin1(kYear), QStringLiteral("Minerval")));
    EXPECT_EQ(created.id, 4);
    const RecordedRequest request = *server.last();
    EXPECT_EQ(request.query.value("with"), "degreeSchool,schoolYear");
    const Json body = bodyOf(request);
    EXPECT_EQ(keysOf(body), QStringList({"uuid", "title", "degree_school_id", "school_year_id"}));
    // No uuid was passed, so the data source has to make one itself; its value can't be known
    // here, only its form.
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(body.at("uuid"))));
    EXPECT_EQ(JsonParse::asText(body.at("degree_school_id")), QString::fromLatin1(kSection));
    EXPECT_EQ(JsonParse::asText(body.at("school_year_id")), QString::fromLatin1(kYear));

    // A given UUID (the form's, kept for a retry) is the one sent.
    TestSupport::await(FeeTypesRemoteDataSource().createFeeType("1", "2", "Minerval", QString::fromLatin1(kYear)));
    // "1" and "2" show that plain numeric ids pass as well as UUIDs. kYear now serves as the fee
    // type's own uuid, and finding it unchanged proves that no new one was generated over it.
    EXPECT_EQ(JsonParse::asText(bodyOf(*server.last()).at("uuid")), QString::fromLatin1(kYear));
}

// The list sits one level deeper than in an unpaged answer, at data.data, beside the paging
// numbers. They agree with each other: 15 rows fill page 1, so page 2 starts at row 16, and a
// total of 17 leaves the two rows listed.
TEST_F(FeeStructureSourcesTest, FeeTypesList_QueryAndPaging) {
    server.onJson("GET", "/fee-types",
                  R"({"success":true,"data":{"current_page":2,"from":16,"last_page":2,"per_page":15,"total":17,
                      "data":[{"id":1,"title":"Minerval"},{"id":2,"title":"Uniforme"}]}})");
    const PaginatedResult<FeeTypeModel> page = TestSupport::await(FeeTypesRemoteDataSource().getFeeTypesPaginated(
        QString::fromLatin1(kSection), 2, 15, QString::fromLatin1(kYear), QStringLiteral("min")));
    ASSERT_EQ(page.data.size(), 2);
    EXPECT_EQ(page.meta->from, 16);
    const QMap<QString, QString> query = server.last()->query;
    EXPECT_EQ(query.value("page"), "2");
    EXPECT_EQ(query.value("per_page"), "15");
    EXPECT_EQ(query.value("paginate"), "true");
    EXPECT_EQ(query.value("with"), "degreeSchool,schoolYear");
    EXPECT_EQ(query.value("search"), "min");
    EXPECT_EQ(query.value("school_year_id"), QString::fromLatin1(kYear));

    // Without a section, a year or a search the keys must be absent altogether. Checking
    // contains() rather than value() matters, since value() gives an empty string both for a
    // missing key and for one sent empty.
    TestSupport::await(FeeTypesRemoteDataSource().getFeeTypesPaginated(std::nullopt, 1, 10));
    EXPECT_FALSE(server.last()->query.contains("search"));
    EXPECT_FALSE(server.last()->query.contains("degree_school_id"));
    EXPECT_FALSE(server.last()->query.contains("school_year_id"));
}

// The blanks around 7 must be gone before the path is built, or the request would miss the route
// registered above. The update asks for "degree" where create and list ask for "degreeSchool", and
// its body holds the title alone: no uuid and no parent ids.
TEST_F(FeeStructureSourcesTest, UpdateFeeType_AsksItsOwnRelations) {
    server.onJson("PUT", "/fee-types/7", R"({"success":true,"data":{"id":7,"title":"Minerval 2"}})");
    TestSupport::await(FeeTypesRemoteDataSource().updateFeeType(QStringLiteral(" 7 "), QStringLiteral("Minerval 2")));
    EXPECT_EQ(server.last()->query.value("with"), "degree,schoolYear");
    EXPECT_EQ(JsonText::toString(bodyOf(*server.last())), R"({"title":"Minerval 2"})");
}

// Three refusals that arrive as ordinary answers without an error status. The server's message
// wins when there is one; otherwise the constant of the call that failed is used, so each call
// reports its own text.
TEST_F(FeeStructureSourcesTest, Refusals_CarryTheServersTextElseTheCallsOwn) {
    server.onJson("DELETE", "/payment-installments/3", R"({"success":false,"message":"Tranche déjà payée"})");
    EXPECT_EQ(failureOf(PaymentInstallmentsRemoteDataSource().deletePaymentInstallment("3")).message(), "Tranche déjà payée");
    // The text "true" is not the boolean true for this call, so the deletion counts as refused.
    // The class installment reads further down are more tolerant.
    server.onJson("DELETE", "/fee-types/3", R"({"success":"true"})");
    EXPECT_EQ(failureOf(FeeTypesRemoteDataSource().deleteFeeType("3")).message(), FeeTypesRemoteDataSource::kDeleteError);
    server.onJson("POST", "/payment-installments", R"({"success":true})");  // no "data"
    EXPECT_EQ(failureOf(PaymentInstallmentsRemoteDataSource().createPaymentInstallment("1", "2", {"T1", "2025-09-01", "2025-10-01", "3"}))
                  .message(),
              PaymentInstallmentsRemoteDataSource::kCreateError);
}

TEST_F(FeeStructureSourcesTest, HttpErrors_ReachTheCallerWithStatusAndFieldErrors) {
    server.onJson("PUT", "/payment-installments/3",
                  R"({"message":"Données invalides","errors":{"title":["Le titre est requis"]}})", 422);
    // The API gives a list of texts per field while errors() holds one text per field: ["Le titre
    // est requis"] must arrive as the bare sentence.
    const ApiException e =
        failureOf(PaymentInstallmentsRemoteDataSource().updatePaymentInstallment("3", {"", "2025-09-01", "2025-10-01", "1"}));
    EXPECT_EQ(e.statusCode(), 422);
    EXPECT_EQ(e.errors().value("title"), "Le titre est requis");
    server.onJson("GET", "/fee-types", R"({"message":"Introuvable"})", 404);
    EXPECT_EQ(failureOf(FeeTypesRemoteDataSource().getFeeTypesPaginated(std::nullopt, 1, 15)).statusCode(), 404);
}

TEST_F(FeeStructureSourcesTest, TranchesList_NotAList_IsAnApiExceptionAfterAConsoleLine) {
    // Has to come before the request, since only lines logged after this point can be counted.
    captureLog();
    server.onJson("GET", "/payment-installments/fee-type/5", R"({"success":true,"data":{"id":1}})");
    const ApiException e = failureOf(PaymentInstallmentsRemoteDataSource().getPaymentInstallmentsByFeeType(" 5 "));
    EXPECT_FALSE(e.message().isEmpty());
    // Exactly one line: zero would mean a silent failure, two that the same exception is logged at
    // more than one level.
    EXPECT_EQ(loggedCount(QStringLiteral("Exception: ") + e.message()), 1);
    EXPECT_EQ(server.last()->query.value("with"), "feeType,degreeSchool,currency");
}

// The braces hold title, start, end and currency id. In the body the uuid comes first, then the
// tranche's own fields, then the two parent ids. Both " 4 " and " 3 " lose their blanks.
TEST_F(FeeStructureSourcesTest, TrancheCreate_BodyInOrderWithTrimmedIds) {
    server.onJson("POST", "/payment-installments", R"({"success":true,"data":{"id":9,"title":"T1"}})");
    TestSupport::await(PaymentInstallmentsRemoteDataSource().createPaymentInstallment(
        QStringLiteral(" 4 "), QString::fromLatin1(kSection), {"T1", "2025-09-01", "2025-10-01", " 3 "}));
    const Json body = bodyOf(*server.last());
    EXPECT_EQ(keysOf(body),
              QStringList({"uuid", "title", "start_date", "end_date", "currency_id", "fee_type_id", "degree_school_id"}));
    EXPECT_EQ(JsonParse::asText(body.at("currency_id")), "3");
    EXPECT_EQ(JsonParse::asText(body.at("fee_type_id")), "4");
}

TEST_F(FeeStructureSourcesTest, ClassInstallmentReads_LenientSuccess) {
    // Each first value is raw JSON pasted into the answer, so 1 arrives as a number and "\"1\"" as
    // text. Letter case is ignored ("TRUE" passes), but being non-zero is not enough: 2 is
    // refused.
    const QList<std::pair<QByteArray, bool>> cases{
        {"true", true}, {"1", true}, {"\"1\"", true}, {"\"TRUE\"", true},
        {"\"yes\"", false}, {"2", false}, {"false", false}, {"0", false},
    };
    for (const auto& [success, accepted] : cases) {
        // Registering the same route again must replace the previous answer; otherwise the fifth
        // case would still receive an accepted one.
        server.onJson("GET", "/class-installments/payment-installment/8",
                      R"({"success":)" + success + R"(,"data":[{"id":1,"amount":"100.00","level_id":2,"option_id":3}]})");
        if (accepted) {
            const QList<ClassInstallmentModel> rows =
                TestSupport::await(ClassInstallmentsRemoteDataSource().getClassInstallmentsByPaymentInstallment("8"));
            EXPECT_EQ(rows.size(), 1) << success.constData();
        } else {
            EXPECT_EQ(failureOf(ClassInstallmentsRemoteDataSource().getClassInstallmentsByPaymentInstallment("8")).message(),
                      ClassInstallmentsRemoteDataSource::kReadError)
                << success.constData();
        }
    }
    // A value that is no object has to give false instead of throwing.
    EXPECT_FALSE(ClassInstallmentsRemoteDataSource::isSuccessResponse(Json()));
}

TEST_F(FeeStructureSourcesTest, ClassInstallmentsByTranche_QueryOnlyWithRelations) {
    server.onJson("GET", "/class-installments/payment-installment/8", R"({"success":true,"data":[]})");
    TestSupport::await(ClassInstallmentsRemoteDataSource().getClassInstallmentsByPaymentInstallment(" 8 "));
    // Unlike the other calls, this one adds no relations of its own accord: with none asked for,
    // the whole query stays empty.
    EXPECT_TRUE(server.last()->query.isEmpty());
    TestSupport::await(ClassInstallmentsRemoteDataSource().getClassInstallmentsByPaymentInstallment("8", QStringLiteral("level")));
    EXPECT_EQ(server.last()->query.value("with"), "level");
}

TEST_F(FeeStructureSourcesTest, ClassInstallmentsPaged_PlainListHasNoPagingBlock) {
    // The row also has a key ending in "uuid" whose value "x" is no UUID; it must be passed over
    // in favour of the well-formed one under my_uuid.
    server.onJson("GET", "/class-installments", R"({"success":1,"data":[{"id":1,"class_installment_uuid":"x","my_uuid":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"}]})");
    ClassInstallmentsPage page = TestSupport::await(ClassInstallmentsRemoteDataSource().getClassInstallments("1", "2", "3", 1, "4"));
    EXPECT_FALSE(page.pagination);
    ASSERT_EQ(page.data.size(), 1);
    EXPECT_EQ(page.data[0].apiUuid(), "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");  // found by the key scan
    // No page size was passed, so 100 is the call's own default.
    EXPECT_EQ(server.last()->query.value("per_page"), "100");
    EXPECT_EQ(server.last()->query.value("level_id"), "2");
    // Here the list is wrapped in paging numbers, so the block must be filled even though the list
    // is empty.
    server.onJson("GET", "/class-installments", R"({"success":true,"data":{"current_page":1,"last_page":4,"data":[]}})");
    page = TestSupport::await(ClassInstallmentsRemoteDataSource().getClassInstallments("1", "2", "3", 1, "4"));
    ASSERT_TRUE(page.pagination);
    EXPECT_EQ(page.pagination->lastPage, 4);
}

TEST_F(FeeStructureSourcesTest, SaveAmounts_IdsAsTextAndAFreshUuidPerEntry) {
    server.onJson("POST", "/class-installments", R"({"success":true,"data":[]})");
    JsonObject first;
    first["option_id"] = 5;
    first["level_id"] = 3;
    first["amount"] = 1500.0;
    // A copy that differs only in its level, so the two uuids checked below can't owe their
    // difference to the input.
    JsonObject second = first;
    second["level_id"] = " 4 ";
    TestSupport::await(ClassInstallmentsRemoteDataSource().createOrUpdateClassInstallments(
        QString::fromLatin1(kSection), {first, second}, QStringLiteral(" 8 "), QString::fromLatin1(kYear)));
    const Json body = bodyOf(*server.last());
    EXPECT_EQ(keysOf(body), QStringList({"school_year_id", "payment_installment_id", "degree_school_id", "installments"}));
    EXPECT_EQ(JsonParse::asText(body.at("payment_installment_id")), "8");
    const JsonArray& items = body.at("installments").as_array();
    ASSERT_EQ(items.size(), 2u);
    // toString() gives JSON with its quotes, so this tells the text "3" from the number 3 that was
    // put in. The amount, by contrast, must stay a number.
    EXPECT_EQ(JsonText::toString(items[0].at("level_id")), "\"3\"");
    EXPECT_EQ(JsonText::toString(items[1].at("level_id")), "\"4\"");
    EXPECT_EQ(JsonText::toString(items[0].at("amount")), "1500.0");
    const auto uuid0 = JsonParse::asText(items[0].at("uuid"));
    EXPECT_TRUE(JsonParse::isUuid(uuid0));
    EXPECT_NE(uuid0, JsonParse::asText(items[1].at("uuid")));
    // Saving wants exactly true.
    server.onJson("POST", "/class-installments", R"({"success":1,"data":[]})");
    // The number 1, which the reads accept, must be refused here.
    EXPECT_EQ(failureOf(ClassInstallmentsRemoteDataSource().createOrUpdateClassInstallments("1", {first}, "8", "2")).message(),
              ClassInstallmentsRemoteDataSource::kSaveError);
}

}  // namespace
