// The currency record as the server sends it, and the currencies client: what it asks, what it
// accepts (only "success": true) and the one plain ApiException every failure becomes.
#include "core/network/network_test_fixture.h"

#include "features/treasury/data/datasources/currencies_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

// Checks the currency record and its remote client below the level of the page. The model tests
// hand JSON text to fromJson and look at the fields or at the invalid_argument it throws; the
// client tests put canned answers on a fake server and look at the value or ApiException returned
// and at the last request logged. A later answer set for the same method and path takes over from
// the earlier one, which lets one test walk through several answers.
constexpr const char* kSection = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
// Has to match the uuid written out in the JSON of the identity test.
constexpr const char* kCurrencyUuid = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";

// The parse result is dereferenced unchecked, so the text given must be valid JSON. What fromJson
// throws passes through, which the EXPECT_THROW lines rely on.
CurrencyModel read(const char* json) { return CurrencyModel::fromJson(*JsonText::parse(QByteArray(json))); }

// One counts as true as a number, written 1 or 1.0, and as the text "1". The text "true", null and
// a missing key all read as false.
TEST(CurrencyModel, DefaultFlag_OnlyTrueOneOrTextOne) {
    const QList<std::pair<const char*, bool>> cases{
        {R"({"is_default":true})", true},    {R"({"is_default":1})", true},
        {R"({"is_default":1.0})", true},     {R"({"is_default":"1"})", true},
        {R"({"is_default":false})", false},  {R"({"is_default":0})", false},
        {R"({"is_default":null})", false},   {R"({})", false},
        {R"({"is_default":"true"})", false},
    };
    for (const auto& [json, expected] : cases) EXPECT_EQ(read(json).isDefault, expected) << json;
}

TEST(CurrencyModel, Identity_NumericTextOrUuid) {
    EXPECT_EQ(read(R"({"id":"7"})").id, 7);
    // A fraction is cut, not rounded: 7.9 gives 7.
    EXPECT_EQ(read(R"({"id":7.9})").id, 7);
    const CurrencyModel byUuid = read(R"({"id":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"})");
    EXPECT_EQ(byUuid.uuid, QString::fromLatin1(kCurrencyUuid));
    // A uuid found under "id" fills the uuid, and the number is then derived from it, so the
    // expected value is computed with the same function.
    EXPECT_EQ(byUuid.id, JsonParse::derivedId(QString::fromLatin1(kCurrencyUuid)));
    EXPECT_EQ(byUuid.apiRouteId(), QString::fromLatin1(kCurrencyUuid));
    // "abc" is no uuid and is dropped, so both routes fall back to the number 12.
    const CurrencyModel bad = read(R"({"id":12,"uuid":"abc"})");
    EXPECT_FALSE(bad.uuid);
    EXPECT_EQ(bad.routeId(), "12");
    EXPECT_EQ(bad.apiRouteId(), "12");
    const CurrencyModel none = read(R"({"code":"FC"})");
    // A record with neither id nor uuid is still read: its id is 0 and it has no uuid for the API.
    EXPECT_EQ(none.id, 0);
    EXPECT_EQ(none.routeId(), "0");
    EXPECT_FALSE(none.apiUuid());
}

TEST(CurrencyModel, CodeAsSent_MissingSymbolAbsent_NumberSymbolAsText) {
    const CurrencyModel lower = read(R"({"id":1,"code":"usd","title":"Dollar"})");
    EXPECT_EQ(lower.code, "usd");  // kept as the server wrote it
    EXPECT_FALSE(lower.symbol);
    EXPECT_EQ(read(R"({"symbol":5})").symbol, "5");
    // Comparing with an empty text fails on an unset optional, so this tells an empty symbol from
    // an absent one.
    EXPECT_EQ(read(R"({"symbol":""})").symbol, QString(""));
    EXPECT_EQ(read(R"({"code":null})").code, "");
    // A null code reads as an empty text, but a value of the wrong type is refused: a number as
    // code, a text as school object, a text as count.
    EXPECT_THROW(read(R"({"code":12})"), std::invalid_argument);
    EXPECT_THROW(read(R"({"degree_school":"x"})"), std::invalid_argument);
    EXPECT_THROW(read(R"({"payment_installments_count":"3"})"), std::invalid_argument);
}

TEST(CurrencyModel, DegreeSchoolReference_WrittenBackAsSent) {
    const CurrencyModel byUuid = read(R"({"degree_school_id":"9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f"})");
    // A uuid has no number to give, so the numeric field stays 0 and the text is kept in
    // degreeSchoolRef; toJson writes that text back, not the 0.
    EXPECT_EQ(byUuid.degreeSchoolId, 0);
    EXPECT_EQ(byUuid.degreeSchoolRef, QString::fromLatin1(kSection));
    EXPECT_EQ(JsonText::toString(byUuid.toJson().at("degree_school_id")), QStringLiteral("\"%1\"").arg(kSection));
    const JsonObject twelve = read(R"({"degree_school_id":12})").toJson();
    // A numeric reference is written back as text. The inner quotes are there because toString
    // gives the JSON form of the value.
    EXPECT_EQ(JsonText::toString(twelve.at("degree_school_id")), "\"12\"");
    QStringList keys;
    for (const auto& entry : twelve) keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    // Boost.JSON objects keep the order of insertion, so this fixes the order of the keys as well
    // as their names.
    EXPECT_EQ(keys,
              QStringList({"id", "uuid", "code", "title", "symbol", "is_default", "degree_school_id", "created_at",
                           "updated_at", "deleted_at", "degree_school", "payment_installments_count"}));
}

// The client takes no server argument: it is built with the fixture, and useCloud in SetUp tells
// it where to send before the first request.
class CurrenciesRemoteDataSourceTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
    CurrenciesRemoteDataSource remote;
};

TEST_F(CurrenciesRemoteDataSourceTest, ByDegreeSchool_ListInServersOrder) {
    server.onJson("GET", QStringLiteral("/currencies/degree-school/%1").arg(kSection),
                  R"({"success":true,"data":[{"id":2,"code":"USD","title":"Dollar","symbol":"$"},
                                              {"id":1,"code":"fc","title":"Franc congolais"}]})");
    const QList<CurrencyModel> list =
        TestSupport::await(remote.getCurrenciesByDegreeSchool(QStringLiteral(" %1 ").arg(kSection)));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].code, "USD");
    EXPECT_EQ(list[0].symbol, "$");
    EXPECT_EQ(list[1].code, "fc");
    EXPECT_FALSE(list[1].symbol);
    EXPECT_TRUE(server.last()->query.isEmpty());
}

TEST_F(CurrenciesRemoteDataSourceTest, ByDegreeSchool_AcceptsOnlySuccessTrue) {
    // Capturing starts before the first call, so the count at the end covers each of the cases.
    captureLog();
    const QString path = QStringLiteral("/currencies/degree-school/12");
    // Body, HTTP status and expected message. The status is 200 throughout, so each refusal comes
    // from the body alone. The server's own message is used when it sends one, the general list
    // error otherwise; an empty expectation means the call must fail but its text is not compared.
    const QList<std::tuple<QByteArray, int, QString>> cases{
        {R"({"success":"true","data":[]})", 200, CurrenciesRemoteDataSource::kListError},
        {R"({"success":1,"data":[]})", 200, CurrenciesRemoteDataSource::kListError},
        {R"({"data":[]})", 200, CurrenciesRemoteDataSource::kListError},
        {R"({"success":false,"message":"Section inconnue"})", 200, QStringLiteral("Section inconnue")},
        {R"({"success":true,"data":{"id":1}})", 200, CurrenciesRemoteDataSource::kListError},
        {R"({"success":true,"data":[3]})", 200, QString()},  // an item that is not an object
    };
    for (const auto& [body, status, expected] : cases) {
        server.onJson("GET", path, body, status);
        const ApiException e = failureOf(remote.getCurrenciesByDegreeSchool(QStringLiteral("12")));
        if (!expected.isEmpty()) {
            EXPECT_EQ(e.message(), expected) << body.constData();
        }
        EXPECT_FALSE(e.statusCode()) << body.constData();
    }
    EXPECT_GE(loggedCount(QStringLiteral("Exception: ")), int(cases.size()));
}

TEST_F(CurrenciesRemoteDataSourceTest, HttpFailure_RethrownPlainWithTheClientsMessage) {
    server.onJson("GET", "/currencies/degree-school/12", R"({"message":"Non trouvé"})", 404);
    const ApiException e = failureOf(remote.getCurrenciesByDegreeSchool(QStringLiteral("12")));
    EXPECT_FALSE(e.message().isEmpty());
    // The 404 does not travel on with the exception: the caller gets a message, with no status and
    // no field errors.
    EXPECT_FALSE(e.statusCode());
    EXPECT_TRUE(e.errors().isEmpty());
}

TEST_F(CurrenciesRemoteDataSourceTest, CreateAndUpdate_BodiesAsTheServerExpects) {
    server.onJson("POST", "/currencies", R"({"success":true,"data":{"id":5,"code":"EUR","title":"Euro"}})");
    server.onJson("PUT", "/currencies/5", R"({"success":true,"data":{"id":5,"code":"EUR","title":"Euro"}})");
    TestSupport::await(remote.createCurrency("EUR", "Euro", QString::fromLatin1(kSection), true, QString()));
    const Json created = *JsonText::parse(server.last()->body);
    QStringList keys;
    for (const auto& entry : created.as_object())
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    EXPECT_EQ(keys, QStringList({"uuid", "code", "title", "degree_school_id", "is_default"}));  // empty symbol left out
    EXPECT_EQ(server.last()->query.value("with"), "degreeSchool");

    // An empty symbol is sent as "" to clear the stored one, while leaving the argument out, as in
    // the call after it, leaves the key out of the body.
    TestSupport::await(remote.updateCurrency("5", "EUR", "Euro", false, QString()));
    // The body is parsed and written again before the comparison, so spacing does not count but
    // the order of the keys does.
    EXPECT_EQ(JsonText::toString(*JsonText::parse(server.last()->body)),
              R"({"code":"EUR","title":"Euro","symbol":"","is_default":false})");
    TestSupport::await(remote.updateCurrency("5", "EUR", "Euro", false));
    EXPECT_EQ(JsonText::toString(*JsonText::parse(server.last()->body)),
              R"({"code":"EUR","title":"Euro","is_default":false})");
}

TEST_F(CurrenciesRemoteDataSourceTest, Paginated_PagingBlockRead_ClientErrorsUnchanged) {
    server.onJson(
        "GET", "/currencies",
        R"({"success":true,"data":{"current_page":1,"data":[{"id":1,"code":"FC"}],"last_page":3,"total":31}})");
    const PaginatedResult<CurrencyModel> page =
        TestSupport::await(remote.getCurrenciesPaginated(QStringLiteral("12"), 1, 10, QStringLiteral("f")));
    ASSERT_EQ(page.data.size(), 1);
    ASSERT_TRUE(page.meta);
    // Taken from last_page as sent: working it out from a total of 31 at 10 per page would give 4.
    EXPECT_EQ(page.meta->lastPage, 3);
    EXPECT_EQ(server.last()->query.value("paginate"), "true");
    EXPECT_EQ(server.last()->query.value("degree_school_id"), "12");
    server.onJson("GET", "/currencies", R"({"message":"Données invalides","errors":{"page":["Page invalide"]}})", 422);
    const ApiException e = failureOf(remote.getCurrenciesPaginated(std::nullopt, 1, 10));
    // Unlike the list by section, the paginated read lets the client's exception through with its
    // status.
    EXPECT_EQ(e.statusCode(), 422);
}

}  // namespace
