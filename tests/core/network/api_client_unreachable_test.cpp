// Reads while our server cannot be reached: the one that gets no answer tells it, the next ones end
// at once without going out, and screens read them as a list that is not on this device; a refusal
// of the server is still its answer; the server is asked again by itself, and once it answers the
// reads go out again.
#include "network_test_fixture.h"

#include "core/network/server_reachability.h"
#include "core/network/user_facing_error.h"

#include <QElapsedTimer>

namespace {

class UnreachableTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        ServerReachability::instance().enableForTests(100);
        server.onJson(QStringLiteral("GET"), QStringLiteral("/classes"), R"({"success":true,"data":[]})");
        server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"Unauthenticated."})", 401);
        captureLog();
    }
    void TearDown() override {
        ServerReachability::instance().resetForTests();
        NetworkTest::TearDown();
    }
    int errorsLogged() const { return loggedCount(QStringLiteral("========== API ERROR ==========")); }

    FakeApiServer server;
};

}  // namespace

TEST_F(UnreachableTest, Get_ServerStopped_OfflineFailureThenTheNextReadsEndAtOnceWithoutGoingOut) {
    server.setDown(true);

    const ApiException first = failureOf(ApiClient().get(QStringLiteral("/classes")));
    EXPECT_TRUE(first.isOffline());
    EXPECT_EQ(UserFacingError::message(first), ApiException::kNotOnDeviceText);
    EXPECT_TRUE(ServerReachability::instance().isUnreachable(server.baseUrl()));
    const int sent = errorsLogged();  // each attempt that went out logs its failure

    QElapsedTimer clock;
    clock.start();
    const ApiException next = failureOf(ApiClient().get(QStringLiteral("/levels")));
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_TRUE(next.isOffline());
    EXPECT_EQ(UserFacingError::message(std::make_exception_ptr(next)), ApiException::kNotOnDeviceText);
    EXPECT_EQ(errorsLogged(), sent);
}

// A POST that only reads is offline as a GET is; a write keeps the transport's text and goes out
// (the server may be back before anyone noticed).
TEST_F(UnreachableTest, ReadOnlyPostAndDocument_ServerStopped_OfflineLikeAReadWhileAWriteGoesOut) {
    server.setDown(true);
    const ApiRequestOptions read{.readOnly = true};

    const ApiException bootstrap = failureOf(ApiClient().post(QStringLiteral("/payroll/bootstrap/7"), {}, {}, read));
    EXPECT_TRUE(bootstrap.isOffline());
    ASSERT_TRUE(ServerReachability::instance().isUnreachable());
    const ApiException document = failureOf(ApiClient().getBytes(QStringLiteral("/students/7/bulletin-pdf")));
    EXPECT_TRUE(document.isOffline());
    const int sent = errorsLogged();

    const ApiException write = failureOf(ApiClient().post(QStringLiteral("/levels"), Json(JsonObject{})));
    EXPECT_FALSE(write.isOffline());
    EXPECT_NE(UserFacingError::message(write), ApiException::kNotOnDeviceText);
    EXPECT_EQ(errorsLogged(), sent + 1);
}

TEST_F(UnreachableTest, Get_ServerRefuses_ItsAnswerStandsAndTheServerIsReachable) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/levels"), R"({"message":"Erreur interne"})", 500);

    const ApiException error = failureOf(ApiClient().get(QStringLiteral("/levels")));

    EXPECT_FALSE(error.isOffline());
    EXPECT_EQ(error.statusCode(), 500);
    EXPECT_EQ(UserFacingError::message(error), QStringLiteral("Erreur interne"));
    EXPECT_FALSE(ServerReachability::instance().isUnreachable());
}

TEST_F(UnreachableTest, ServerBack_NoticedByItself_ReadsGoOutAgain) {
    server.setDown(true);
    failureOf(ApiClient().get(QStringLiteral("/classes")));
    ASSERT_TRUE(ServerReachability::instance().isUnreachable());

    server.setDown(false);
    // Nobody asks anything: the probe finds it (any status is an answer).
    ASSERT_TRUE(TestSupport::waitUntil([] { return !ServerReachability::instance().isUnreachable(); }, 5'000));
    const ApiResponse answer = TestSupport::await(ApiClient().get(QStringLiteral("/classes")));
    EXPECT_EQ(answer.statusCode, 200);
    EXPECT_FALSE(answer.fromDevice);
}

TEST_F(UnreachableTest, AnotherServer_NotHeldForUnreachable) {
    server.setDown(true);
    failureOf(ApiClient().get(QStringLiteral("/classes")));
    FakeApiServer school;
    school.onJson(QStringLiteral("GET"), QStringLiteral("/classes"), R"({"success":true,"data":[]})");
    useCloud(school.baseUrl());

    const ApiResponse answer = TestSupport::await(ApiClient().get(QStringLiteral("/classes")));

    EXPECT_EQ(answer.statusCode, 200);
}
