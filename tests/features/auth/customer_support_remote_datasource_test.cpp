/*
 * Checks how the customer support settings are fetched from a fake server and converted between
 * JSON and their model. The fixture makes the fake server the cloud, and each fetch uses a fresh
 * data source over a new client. Conversions are also tested directly on the model, without any
 * request.
 */
#include "core/network/network_test_fixture.h"

#include "core/utils/json.h"
#include "features/auth/data/datasources/customer_support_remote_datasource.h"

namespace {

class CustomerSupportRemoteDataSourceTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
};

TEST_F(CustomerSupportRemoteDataSourceTest, Settings_AreReadAsTexts) {
    // `whatsapp` comes as a JSON number and must be read as its digits, while the null `email`
    // must stay unset.
    server.onJson("GET", "/customer-support",
                  R"({"success":true,"data":{"whatsapp":243812345678,"phone":"+243 99 000","email":null,
                                             "ai_available":1,"ai_message":"Bonjour","updated_at":"2025-01-02"}})");
    const CustomerSupportSettingModel settings =
        TestSupport::await(CustomerSupportRemoteDataSource(ApiClient()).getSettings());
    EXPECT_EQ(settings.whatsapp, "243812345678");
    EXPECT_EQ(settings.phone, "+243 99 000");
    EXPECT_FALSE(settings.email);
    EXPECT_FALSE(settings.aiAvailable);  // only the JSON boolean true counts
    EXPECT_EQ(settings.aiMessage, "Bonjour");
}

TEST(CustomerSupportSettingModel, AssistantFlag_OnlyTheBooleanTrue_AndWrittenBackWithoutTheDate) {
    for (const auto& [value, expected] : QList<std::pair<const char*, bool>>{
             {"true", true}, {"false", false}, {"1", false}, {"\"1\"", false}, {"null", false}}) {
        // The value is spliced in as raw JSON, so "\"1\"" gives {"ai_available":"1"}, a text, and
        // "1" gives a number.
        const Json json = *JsonText::parse(QByteArray(R"({"ai_available":)") + value + "}");
        EXPECT_EQ(CustomerSupportSettingModel::fromJson(json.as_object()).aiAvailable, expected) << value;
    }
    // The spaces in " 0812 " must survive the round trip. Keys that were absent are written as
    // null, and `updated_at` is not written back.
    const Json json =
        *JsonText::parse(QByteArray(R"({"whatsapp":" 0812 ","ai_available":true,"updated_at":"2025-01-02"})"));
    EXPECT_EQ(JsonText::serialize(CustomerSupportSettingModel::fromJson(json.as_object()).toJson()),
              R"({"whatsapp":" 0812 ","phone":null,"email":null,"ai_available":true,"ai_message":null})");
}

TEST_F(CustomerSupportRemoteDataSourceTest, RefusedOrEmptyAnswers_FailWithTheirTexts) {
    // With no `data`, or an array where an object is expected, the local fallback text is used.
    // When the server gives a message, that message wins, under HTTP 200 as well as 401.
    const QList<std::tuple<QByteArray, int, QString>> cases{
        {R"({"success":true})", 200, QStringLiteral("Impossible de charger le service client")},
        {R"({"success":true,"data":[]})", 200, QStringLiteral("Impossible de charger le service client")},
        {R"({"success":false,"message":"Service fermé"})", 200, QStringLiteral("Service fermé")},
        {R"({"message":"Non authentifié."})", 401, QStringLiteral("Non authentifié.")},
    };
    for (const auto& [body, status, expected] : cases) {
        server.onJson("GET", "/customer-support", body, status);
        EXPECT_EQ(failureOf(CustomerSupportRemoteDataSource(ApiClient()).getSettings()).message(), expected)
            << body.constData();
    }
}

}  // namespace
