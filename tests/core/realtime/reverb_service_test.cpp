// The real-time channel against a real WebSocket peer speaking the Pusher protocol: handshake,
// private-channel authorisation through the back end, event delivery, pings both ways,
// reconnection after the server closes, one subscription per channel, bad input, no socket in
// school-LAN mode.
#include "support/fake_api_server.h"
#include "support/fake_pusher_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/realtime/reverb_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// Runs the ReverbService singleton against two local servers: api answers the authorisation
// requests and realtime plays the WebSocket peer. As the service outlives each test, SetUp()
// points it at this test's servers and TearDown() resets it.
class ReverbServiceTest : public ::testing::Test {
public:  // the case table below reaches the fixture's servers
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(api.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        // Stored before any subscription, because the authorisation request carries this token as
        // its bearer.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-temps-reel")));
        api.onJson("POST", "/broadcasting/auth", R"({"auth":"app-key:signature"})");
        configure();
        // The sink captures the fixture, so TearDown() must remove it before the fixture is
        // destroyed.
        Log::setSink([this](Log::Level, const QString& line) { logs << line; });
    }
    void TearDown() override {
        Log::setSink({});
        // Done here while both servers are still alive; the fixture's members are destroyed only
        // after TearDown().
        ReverbService::instance().resetForTests();
    }
    // Must be called again each time realtime is replaced, since the new server has its own port.
    void configure() {
        ReverbConfig config;
        config.host = QStringLiteral("127.0.0.1");
        config.port = realtime->port();
        config.tls = false;
        config.appKey = QStringLiteral("app-key");
        // Delays are in milliseconds and kept short so that a reconnection happens within a test's
        // wait.
        config.reconnectBaseMs = 50;
        config.reconnectMaxMs = 200;
        config.connectWaitMs = 3000;
        ReverbService::instance().setConfigForTests(config);
    }
    bool logged(const QString& part) const {
        return std::any_of(logs.begin(), logs.end(), [&](const QString& l) { return l.contains(part); });
    }
    // Counts the frames over all connections, so a reconnection that subscribes again takes it
    // from 1 to 2.
    int subscribes() const { return int(realtime->frames("pusher:subscribe").size()); }

    FakeApiServer api;
    // Held by pointer so that a test can swap in a server with other settings or a clean record.
    std::unique_ptr<FakePusherServer> realtime = std::make_unique<FakePusherServer>();
    QStringList logs;
};

TEST_F(ReverbServiceTest, SuperAdminChannel_AuthorisedByBackEndAndEventsReachTheFeed) {
    ReverbService& reverb = ReverbService::instance();
    // The spy is attached before subscribing, so no event can slip by unrecorded.
    QSignalSpy feed(&reverb, &ReverbService::schoolRegistrationStatus);

    TestSupport::await(reverb.subscribeSuperAdminChannel());
    // The awaited call may end before the server has read the frame, so its arrival is waited for
    // separately.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return subscribes() == 1; }));

    // The authorisation request: socket id and channel, bearer token and the XHR headers.
    const auto auth = api.requests("POST", "/broadcasting/auth");
    ASSERT_EQ(auth.size(), 1);
    EXPECT_EQ(auth[0].header("Authorization"), QStringLiteral("Bearer jeton-temps-reel"));
    EXPECT_EQ(auth[0].header("X-Requested-With"), QStringLiteral("XMLHttpRequest"));
    // Compared as text, so the order of the keys and the lack of spaces count as well. The socket
    // id is the one the fake server gave in the handshake.
    EXPECT_EQ(QString::fromUtf8(auth[0].body), QStringLiteral(R"({"socket_id":"1001.42","channel_name":"private-super-admin"})"));
    const PusherFrame subscribe = realtime->frames("pusher:subscribe").first();
    EXPECT_EQ(JsonParse::asText(subscribe.data, "auth"), QStringLiteral("app-key:signature"));
    EXPECT_EQ(JsonParse::asText(subscribe.data, "channel"), QStringLiteral("private-super-admin"));
    EXPECT_TRUE(logged("Reverb connecté (socketId=1001.42)"));

    realtime->push("private-super-admin", "school.registration.status",
                   R"({"school_uuid":"s-1","registration_status":"approved"})");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return feed.count() == 1; }));
    const JsonObject payload = feed.first().first().value<JsonObject>();
    EXPECT_EQ(JsonParse::asText(payload, "registration_status"), QStringLiteral("approved"));

    // A second subscription (the page opened again) changes nothing: one event, once.
    TestSupport::await(reverb.subscribeSuperAdminChannel());
    realtime->push("private-super-admin", "school.registration.status", R"({"school_uuid":"s-2"})");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return feed.count() == 2; }));
    // Holds the condition for a while, to catch a copy that arrives late: if the channel were
    // subscribed twice, the event could come twice and take the count to 3.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return feed.count() == 2 && subscribes() == 1; }));
    EXPECT_EQ(realtime->connectionCount(), 1);
}

TEST_F(ReverbServiceTest, Pings_AnsweredAndSentWhenTheLineIsQuiet) {
    realtime = std::make_unique<FakePusherServer>(1);  // the server asks for activity every second
    // Points the service at the new server before the first subscription.
    configure();
    TestSupport::await(ReverbService::instance().subscribeSuperAdminChannel());
    realtime->sendPing();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !realtime->frames("pusher:pong").isEmpty(); }));
    // Quiet line: the client pings, the server's pong keeps the connection.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !realtime->frames("pusher:ping").isEmpty(); }, 4000));
    EXPECT_TRUE(TestSupport::staysTrue([this] { return realtime->connectionCount() == 1; }, 300));
}

TEST_F(ReverbServiceTest, ServerCloses_ClientReconnectsAndSubscribesAgainOnce) {
    ReverbService& reverb = ReverbService::instance();
    QSignalSpy feed(&reverb, &ReverbService::schoolRegistrationStatus);
    TestSupport::await(reverb.subscribeSuperAdminChannel());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return subscribes() == 1; }));

    realtime->closeAll();
    // Nothing here subscribes again: the second connection and the second subscription must come
    // from the service itself.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return realtime->connectionCount() == 2 && subscribes() == 2; }));
    EXPECT_EQ(realtime->frames("pusher:subscribe").last().connection, 2);
    // A closed connection is a reason to reconnect, not an error that pauses the service.
    EXPECT_FALSE(reverb.isSuspended());

    realtime->push("private-super-admin", "school.registration.status", R"({"school_uuid":"s-3"})");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return feed.count() == 1; }));
    // The event pushed after the reconnection must arrive once, and no third subscription may
    // follow.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return feed.count() == 1 && subscribes() == 2; }));
}

TEST_F(ReverbServiceTest, BadEventData_DroppedAndLoggedWithoutStoppingTheChannel) {
    ReverbService& reverb = ReverbService::instance();
    QSignalSpy feed(&reverb, &ReverbService::schoolRegistrationStatus);
    TestSupport::await(reverb.subscribeSuperAdminChannel());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return subscribes() == 1; }));

    // Four pushes that must give no signal: an array instead of an object, broken JSON, an unknown
    // event and a channel that was not subscribed. The valid fifth one marks the end: frames on
    // one socket arrive in order, so once it is received the others have been handled, and a count
    // of 1 shows they were dropped.
    realtime->push("private-super-admin", "school.registration.status", "[1,2]");
    realtime->push("private-super-admin", "school.registration.status", "{pas du json");
    realtime->push("private-super-admin", "event.inconnu", R"({"x":1})");
    realtime->push("private-autre", "school.registration.status", R"({"x":1})");
    realtime->push("private-super-admin", "school.registration.status", R"({"school_uuid":"ok"})");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return feed.count() == 1; }));
    EXPECT_EQ(JsonParse::asText(feed.first().first().value<JsonObject>(), "school_uuid"), QStringLiteral("ok"));
    EXPECT_TRUE(logged("Reverb parse error"));
    EXPECT_FALSE(reverb.isSuspended());
}

TEST_F(ReverbServiceTest, RefusedAuthorisationOrMalformedFrame_SuspendsAndDisconnects) {
    struct Case {
        const char* name;
        std::function<void(ReverbServiceTest&)> provoke;
    };
    // The two failures strike at different moments: the refusal must be set up before subscribing,
    // while the malformed frame needs a connection that is already open.
    const QList<Case> cases = {
        {"auth refused", [](ReverbServiceTest& t) {
             t.api.onJson("POST", "/broadcasting/auth", R"({"message":"Forbidden"})", 403);
         }},
        {"malformed frame", [](ReverbServiceTest& t) {
             t.realtime->sendRaw(QStringLiteral("}{ pas un cadre"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the suspension left by the previous case, which would otherwise keep this one
        // from connecting.
        ReverbService::instance().resetForTests();
        // Puts back the accepted answer, which the first case replaces with a 403.
        api.onJson("POST", "/broadcasting/auth", R"({"auth":"app-key:signature"})");
        realtime = std::make_unique<FakePusherServer>();
        configure();
        // Otherwise the error line of the previous case would satisfy the check below.
        logs.clear();
        // The case is recognised by its name, so a change to that name in the table must be made
        // here too.
        const bool refuseAuth = QString::fromUtf8(c.name) == QLatin1String("auth refused");
        if (refuseAuth) c.provoke(*this);
        TestSupport::await(ReverbService::instance().subscribeSuperAdminChannel());
        if (!refuseAuth) {
            ASSERT_TRUE(TestSupport::waitUntil([this] { return subscribes() == 1; }));
            c.provoke(*this);
        }
        ASSERT_TRUE(TestSupport::waitUntil([] { return ReverbService::instance().isSuspended(); }));
        // Suspension must also close the socket, not merely stop new subscriptions.
        EXPECT_TRUE(TestSupport::waitUntil([this] { return realtime->openConnections() == 0; }));
        // The error line passes the throttle; the suspension line right after it does not.
        EXPECT_TRUE(logged("Reverb error: "));
        EXPECT_FALSE(logged("— pause 5 min"));
        // While suspended, subscribing opens nothing.
        const int connections = realtime->connectionCount();
        TestSupport::await(ReverbService::instance().subscribeUserChannel(QStringLiteral("7")));
        EXPECT_EQ(realtime->connectionCount(), connections);
    }
}

TEST_F(ReverbServiceTest, SchoolLanMode_OpensNoSocketAndAsksNoAuthorisation) {
    ApiBaseUrlService::instance().setLocal(QStringLiteral("http://192.168.1.20:8000/api/v1"), QStringLiteral("S1"),
                                           QStringLiteral("École A"));
    TestSupport::await(ReverbService::instance().subscribeSuperAdminChannel());
    TestSupport::await(ReverbService::instance().subscribeUserChannel(QStringLiteral("7")));
    // An absence can only be shown over time, so the count must stay at 0 for a while rather than
    // be read once.
    EXPECT_TRUE(TestSupport::staysTrue([this] { return realtime->connectionCount() == 0; }));
    EXPECT_EQ(api.count("POST", "/broadcasting/auth"), 0);
}

TEST_F(ReverbServiceTest, SilentServer_WaitEndsWithoutSuspension) {
    realtime->setSilent(true);
    // Filled in by hand instead of through configure(), whose connection wait of 3000 ms would
    // make this test ten times slower than 300 ms.
    ReverbConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = realtime->port();
    config.tls = false;
    config.appKey = QStringLiteral("app-key");
    config.connectWaitMs = 300;
    ReverbService::instance().setConfigForTests(config);
    TestSupport::await(ReverbService::instance().subscribeSuperAdminChannel());
    // Running out of time is not treated like a refusal: the service is left unsuspended, though
    // the channel is not subscribed.
    EXPECT_FALSE(ReverbService::instance().isSuspended());
    EXPECT_FALSE(ReverbService::instance().isSubscribed(QStringLiteral("private-super-admin")));
    EXPECT_TRUE(logged("Reverb non connecté — mode dégradé (polling)."));
}

}  // namespace
