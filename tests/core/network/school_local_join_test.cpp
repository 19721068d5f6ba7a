/*
 * Runs the joining of a school's LAN server over loopback sockets: a fake HTTP server plays a
 * school that answers, a closed port one that refuses, and a silent port one that never replies. A
 * join is judged by what it leaves in two process-wide places, the address service and the token
 * storage: success changes both, failure must leave them alone. For that, tests start in cloud
 * mode with a stored token. The probe can be redirected to another origin than the payload's
 * address, so the payload keeps a fixed address while the test's server listens elsewhere.
 */
#include "core/network/school_local_join.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "support/fake_api_server.h"
#include "support/silent_port.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

// What LAN mode accepts on loopback; the probe itself is sent to the test's server.
const QString kSchoolApi = QStringLiteral("http://127.0.0.1:8000/api/v1");

class SchoolLocalJoinTest : public ::testing::Test {
protected:
    // The address service is a singleton, so a LAN mode left by one test would reach the next
    // without this reset. The saved token lets a test tell a dropped session from a kept one.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(QStringLiteral("https://api.veltraschool.example/api/v1"),
                                                    QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("cloud-token")));
    }
    // Both settings are static and outlive the fixture. A scale of 0.02 left behind would give the
    // next test's probe 160 ms per request instead of 8 s.
    void TearDown() override {
        SchoolLocalJoin::setProbeOriginForTests(std::nullopt);
        SchoolLocalJoin::setTimeScaleForTests(1.0);
    }

    static std::optional<QString> token() { return TestSupport::await(TokenStorage::getToken()); }

    // The error a join ends with: its type name and message.
    static std::pair<std::string, QString> joinFailure(const SchoolLocalQrPayload& payload) {
        // An exception of another type passes through and fails the test, so "none" means that
        // apply() returned normally.
        try {
            TestSupport::await(SchoolLocalJoin::apply(payload));
        } catch (const SchoolLocalUnreachableException& e) {
            return {"unreachable", e.message()};
        } catch (const std::invalid_argument& e) {
            return {"invalid", QString::fromUtf8(e.what())};
        }
        return {"none", QString()};
    }
};

}  // namespace

TEST_F(SchoolLocalJoinTest, ProbeCandidates_ApiAddressWithSlash_RootThenApiThenRoot) {
    EXPECT_EQ(SchoolLocalJoin::probeCandidates(QStringLiteral(" http://10.0.0.5:8000/api/v1/ ")),
              QStringList({"http://10.0.0.5:8000/up", "http://10.0.0.5:8000/app",
                           "http://10.0.0.5:8000/api/v1/customer-support", "http://10.0.0.5:8000/api/v1/regimes/active",
                           "http://10.0.0.5:8000"}));
    // Without a path the root and the API address are the same, yet the list keeps its five
    // entries and their order.
    EXPECT_EQ(SchoolLocalJoin::probeCandidates(QStringLiteral("http://10.0.0.5")),
              QStringList({"http://10.0.0.5/up", "http://10.0.0.5/app", "http://10.0.0.5/customer-support",
                           "http://10.0.0.5/regimes/active", "http://10.0.0.5"}));
    // Trimming the blanks and then the slashes leaves nothing, and an empty address has no
    // candidates.
    EXPECT_TRUE(SchoolLocalJoin::probeCandidates(QStringLiteral("  //")).isEmpty());
}

TEST_F(SchoolLocalJoinTest, Probe_AnyHttpStatus_Reachable_WithoutSessionHeaders) {
    // A 404 or a 500 still proves that a server is there, which is all the probe asks.
    for (const int status : {404, 500}) {
        FakeApiServer server;
        server.on(QStringLiteral("GET"), QStringLiteral("//**"),
                  [status](const RecordedRequest&) { return FakeApiServer::json("{}", status); });

        EXPECT_TRUE(TestSupport::await(SchoolLocalJoin::probe(server.baseUrl()))) << status;

        ASSERT_FALSE(server.requests().isEmpty());
        const QStringList expected = SchoolLocalJoin::probeCandidates(server.baseUrl());
        for (const RecordedRequest& r : server.requests()) {
            // Which candidates get asked is left open; a request just has to be one of them.
            // Normalizing makes the two comparable: a request for the bare root is recorded with
            // the path "/", and its trailing slash must go to match the last candidate.
            EXPECT_TRUE(expected.contains(ApiBaseUrlService::normalize(server.origin() + r.path)))
                << r.path.toStdString();
            // SetUp stored a token, so the missing header shows that the probe leaves it out, not
            // that there was none to send.
            EXPECT_FALSE(r.hasHeader(QStringLiteral("Authorization")));
            EXPECT_FALSE(r.hasHeader(QStringLiteral("X-Degree-School-Id")));
        }
    }
}

TEST_F(SchoolLocalJoinTest, Probe_BlankOrRefusedOrSilent_False) {
    EXPECT_FALSE(TestSupport::await(SchoolLocalJoin::probe(QStringLiteral("   "))));
    EXPECT_FALSE(TestSupport::await(
        SchoolLocalJoin::probe(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(SilentPort::closedPort()))));

    SchoolLocalJoin::setTimeScaleForTests(0.02);  // 160 ms per request, 240 ms in all
    SilentPort silent(SilentPort::Mode::neverConnects);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(TestSupport::await(SchoolLocalJoin::probe(silent.baseUrl())));
    // The bound is far above the scaled 240 ms but below the 8 s a single request may take
    // unscaled, so it also shows that the scale was applied.
    EXPECT_LT(timer.elapsed(), TestSupport::scaledMs(2000));
}

TEST_F(SchoolLocalJoinTest, Apply_ServerAnswers_LanModeOnAndPreviousTokenDropped) {
    FakeApiServer server;
    SchoolLocalJoin::setProbeOriginForTests(server.origin());
    // The API address carries a trailing slash here, while the active address is expected without
    // it.
    const SchoolLocalQrPayload payload{kSchoolApi + u'/', QStringLiteral("http://127.0.0.1:8000/app"),
                                       QStringLiteral("u-7"), QStringLiteral("Lycée du Lac")};

    const QString status = TestSupport::await(SchoolLocalJoin::apply(payload));

    EXPECT_EQ(status, QStringLiteral("Mode école activé"));
    auto& service = ApiBaseUrlService::instance();
    EXPECT_TRUE(service.isLocalMode());
    EXPECT_EQ(service.active(), kSchoolApi);
    EXPECT_EQ(service.localSchoolId(), QStringLiteral("u-7"));
    EXPECT_EQ(service.localSchoolName(), QStringLiteral("Lycée du Lac"));
    EXPECT_EQ(token(), std::nullopt);
    EXPECT_FALSE(server.requests().isEmpty());
}

TEST_F(SchoolLocalJoinTest, Apply_NoAnswer_FailsAndStaysOnCloudWithSession) {
    // A refused connection ends at once, so this join fails with the general message and not with
    // the one for a timeout.
    SchoolLocalJoin::setProbeOriginForTests(QStringLiteral("http://127.0.0.1:%1").arg(SilentPort::closedPort()));

    const auto [kind, message] = joinFailure(SchoolLocalQrPayload{kSchoolApi, {}, {}, QStringLiteral("Lycée")});

    EXPECT_EQ(kind, "unreachable");
    EXPECT_EQ(message, SchoolLocalJoin::kUnreachable);
    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
    EXPECT_EQ(ApiBaseUrlService::instance().active(), QStringLiteral("https://api.veltraschool.example/api/v1"));
    EXPECT_EQ(token(), QStringLiteral("cloud-token"));
}

TEST_F(SchoolLocalJoinTest, Apply_NoAnswerInTime_TimedOutMessage) {
    SchoolLocalJoin::setTimeScaleForTests(0.02);
    SilentPort silent(SilentPort::Mode::neverConnects);
    SchoolLocalJoin::setProbeOriginForTests(QStringLiteral("http://127.0.0.1:%1").arg(silent.port()));

    const auto [kind, message] = joinFailure(SchoolLocalQrPayload{kSchoolApi, {}, {}, {}});

    EXPECT_EQ(kind, "unreachable");
    EXPECT_EQ(message, QStringLiteral("Délai dépassé. Vérifiez le Wi‑Fi de l'établissement."));
    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
}

TEST_F(SchoolLocalJoinTest, Apply_PlainHttpOutsideSchoolNetwork_RefusedBeforeAnyRequest) {
    FakeApiServer server;
    SchoolLocalJoin::setProbeOriginForTests(server.origin());
    // A public IP address, a public host name, and loopback on a port other than the 8000 that is
    // accepted elsewhere in these tests.
    for (const char* url :
         {"http://8.8.8.8/api/v1", "http://ecole.example.com/api/v1", "http://127.0.0.1:9999/api/v1"}) {
        const auto [kind, message] = joinFailure(SchoolLocalQrPayload{QString::fromUtf8(url), {}, {}, {}});
        EXPECT_EQ(kind, "invalid") << url;
        EXPECT_EQ(message, QStringLiteral("URL école invalide")) << url;
    }
    // The probe origin points at this server, so a probe sent before the address check would show
    // up here.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(ApiBaseUrlService::instance().isLocalMode());
    EXPECT_EQ(token(), QStringLiteral("cloud-token"));
}
