#include "core/network/network_test_fixture.h"

#include "features/academic/data/datasources/regimes_remote_datasource.h"

namespace {

class RegimesRemoteDataSourceTest : public NetworkTest {
protected:
    void SetUp() override { useCloud(server.baseUrl()); }
    QList<RegimeModel> read() { return TestSupport::await(RegimesRemoteDataSource(ApiClient()).getActiveRegimes()); }
    FakeApiServer server;
};

TEST_F(RegimesRemoteDataSourceTest, ActiveRegimes_InTheServersOrder_StatusDefaultsToActive) {
    server.onJson("GET", "/regimes/active",
                  R"({"success":true,"data":[{"id":2,"uuid":"2d7c1e0a-5b6f-4a3e-9c8d-7e6f5a4b3c2d","title":"Public"},
                                              {"id":1,"title":"Privé","status":"inactive"}]})");
    const QList<RegimeModel> regimes = read();
    ASSERT_EQ(regimes.size(), 2);
    EXPECT_EQ(regimes[0].title, "Public");
    EXPECT_EQ(regimes[0].routeId(), "2d7c1e0a-5b6f-4a3e-9c8d-7e6f5a4b3c2d");
    EXPECT_TRUE(regimes[0].isActive());
    EXPECT_EQ(regimes[1].status, "inactive");
    EXPECT_EQ(regimes[1].routeId(), "1");
    EXPECT_EQ(server.last()->relativePath, "/regimes/active");
}

TEST_F(RegimesRemoteDataSourceTest, RefusedOrMisshapenAnswers_FailWithTheirTexts) {
    const QList<std::tuple<QByteArray, int, QString>> cases{
        {R"({"success":true,"data":[]})", 200, QString()},  // an empty list is no error
        {R"({"success":true,"data":{"data":[]}})", 200,
         QStringLiteral("Erreur lors de la récupération des régimes actifs")},
        {R"({"success":"true","data":[]})", 200, QStringLiteral("Erreur lors de la récupération des régimes actifs")},
        {R"({"success":false,"message":"Accès refusé aux régimes"})", 200, QStringLiteral("Accès refusé aux régimes")},
        {R"({"success":false,"message":"Service indisponible"})", 503, QStringLiteral("Service indisponible")},
    };
    for (const auto& [body, status, expected] : cases) {
        server.onJson("GET", "/regimes/active", body, status);
        if (expected.isEmpty()) {
            EXPECT_TRUE(read().isEmpty()) << body.constData();
        } else {
            EXPECT_EQ(failureOf(RegimesRemoteDataSource(ApiClient()).getActiveRegimes()).message(), expected)
                << body.constData();
        }
    }
}

}  // namespace
