// The real-time channel against the strict fake server run as a process of its own: signed
// authorisation by the back end, events to the badge, the server killed and started again, and
// refusals that suspend the channel.
#include "notifications_fixture.h"

#include "support/fake_pusher_server.h"
#include "support/stable_address.h"

#include "core/realtime/reverb_service.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

using namespace NotificationsTestData;

namespace {

// The server process and the signing back end share both values; the app's ReverbConfig is given
// the key alone.
const QString kKey = QStringLiteral("app-key");
const QString kSecret = QStringLiteral("s3cret-de-test");

// The fake server process: started, fed commands, killed. Each start takes a free port of its
// own; the client keeps one address (port()) across the kills and starts.
class PusherProcess {
public:
    // Also covers a test that ends early, so no server process outlives its owner.
    ~PusherProcess() { kill(); }
    // The port of the fixed front, not the one the process listens on, which changes with each
    // start.
    int port() const { return m_front.port(); }
    bool start() {
        // Lines of an earlier run must go: after a restart, an old "SUBSCRIBED private-user.7"
        // would satisfy waitForLine() at once, before the client has come back.
        m_lines.clear();
        m_process.setProgram(QStringLiteral(FAKE_PUSHER_PROCESS));
        // Port 0 lets the system choose a free one; the process tells which on its LISTENING line.
        m_process.setArguments({QStringLiteral("0"), kKey, kSecret});
        // start() may run again on the same QProcess, so the previous handler is dropped and a
        // single one reads the output.
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine()) m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start();
        if (!m_process.waitForStarted(5000) || !waitForLine(QStringLiteral("LISTENING"))) return false;
        // "LISTENING 41234" gives 41234, and the front then leads there. A line without a port
        // number after the word fails the start.
        for (const QString& line : std::as_const(m_lines))
            if (line.startsWith(QLatin1String("LISTENING "))) return m_front.forwardTo(line.section(u' ', 1).toInt());
        return false;
    }
    void kill() {
        // The front refuses first, even when the process is already down, so a client that tries
        // again meets a refused connection and not a half-dead server.
        m_front.refuse();
        // Makes a second call harmless: a test, TearDown and the destructor may each call kill().
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.kill();  // SIGKILL: no close frame, the client sees the connection die
        // QProcess will not start again while the old process is still running, so its end is
        // waited for.
        m_process.waitForFinished(5000);
    }
    void push(const QString& channel, const QString& event, const QString& data) {
        // The three-string arg() fills the places in one pass, so a "%1" inside the data would
        // stay as it is. The newline ends the command, so the data must hold none.
        m_process.write(QStringLiteral("push %1 %2 %3\n").arg(channel, event, data).toUtf8());
    }
    // Lines already received count, so it returns at once if the server spoke before the call.
    // More than count lines also satisfy it; use lines() to check an exact number.
    bool waitForLine(const QString& line, int count = 1, int timeoutMs = 10000) {
        return TestSupport::waitUntil([&] { return lines(line) >= count; }, timeoutMs);
    }
    // Matches by prefix: "SUBSCRIBED" counts the subscriptions to whatever channel, "SUBSCRIBED
    // private-user.7" those of that user.
    int lines(const QString& line) const {
        int n = 0;
        for (const QString& l : m_lines) n += l.startsWith(line);
        return n;
    }

private:
    // Keeps its port while the processes behind it come and go, which is what lets the client
    // reconnect without a new configuration.
    StableAddress m_front;
    QProcess m_process;
    QMetaObject::Connection m_connection;
    QStringList m_lines;
};

// Joins three parts: the fixture's HTTP server as the signing back end, the pusher process as the
// WebSocket server, and the app's real-time services as the client between them. The fields steer
// the back end, and the handler reads them at each request, so a test may change them midway.
class RealtimeProcessTest : public NotificationsTest {
protected:
    void SetUp() override {
        NotificationsTest::SetUp();
        // A fatal failure in SetUp skips the test body but not TearDown, which therefore has to
        // cope with a server that never started.
        ASSERT_TRUE(pusher.start());
        // The back end signs like the real one: with the app's secret, for the bearer it knows.
        server.on(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth"), [this](const RecordedRequest& r) {
            if (r.header(QStringLiteral("Authorization")) != QStringLiteral("Bearer jeton-de-test"))
                return FakeApiServer::json(R"({"message":"Unauthenticated."})", 401);
            // Checked after the bearer: an unknown session gets 401, a known one that may not
            // listen gets 403.
            if (refuseAuth) return FakeApiServer::json(R"({"message":"Forbidden"})", 403);
            const auto body = JsonText::parse(r.body);
            const QString socketId = JsonParse::asText(body->as_object(), "socket_id").value_or(QString());
            const QString channel = JsonParse::asText(body->as_object(), "channel_name").value_or(QString());
            // Signs with signingSecret, not kSecret, so a test can have the back end answer
            // normally with a signature the server will refuse.
            const QString auth = FakePusherServer::sign(kKey, signingSecret, socketId, channel);
            return FakeApiServer::json(QStringLiteral(R"({"auth":"%1"})").arg(auth).toUtf8());
        });
        // 11 is a count no test sends in an event, so a badge showing 11 proves that it was read
        // over HTTP.
        servePages({page({}, 1, 1, 11)});
        ReverbConfig config;
        config.host = QStringLiteral("127.0.0.1");
        config.port = pusher.port();
        config.tls = false;
        config.appKey = kKey;
        // Short delays, so that several attempts fit in the time a test waits for the client to
        // come back.
        config.reconnectBaseMs = 50;
        config.reconnectMaxMs = 200;
        config.connectWaitMs = 5000;
        // Copied here, before the test body runs: changing the field later has no effect until a
        // new config is set, as RefusedAuthorisation does. The default of 300 s keeps a suspension
        // from ending during a test.
        config.suspensionMs = suspensionMs;
        ReverbService::instance().setConfigForTests(config);
        Log::setSink([this](Log::Level, const QString& line) { logs << line; });
    }
    void TearDown() override {
        // The sink refers to this fixture, so it goes first; what the services log while closing
        // is not recorded.
        Log::setSink({});
        // The client stops before its server is killed, or the kill would look like a lost
        // connection and set off new attempts.
        TestSupport::await(NotificationRealtimeService::instance().stop());
        ReverbService::instance().resetForTests();
        pusher.kill();
        NotificationsTest::TearDown();
    }
    int logged(const QString& part) const {
        return int(std::count_if(logs.begin(), logs.end(), [&](const QString& l) { return l.contains(part); }));
    }
    int unread() const { return NotificationsController::instance().unreadCount(); }

    PusherProcess pusher;
    // Differs from kSecret only in the wrong-signature test.
    QString signingSecret = kSecret;
    bool refuseAuth = false;
    int suspensionMs = 300'000;
    QStringList logs;
};

}  // namespace

TEST_F(RealtimeProcessTest, SignedChannel_EventsReachTheBadgeAndSurviveAServerKill) {
    // The blanks around the id must be trimmed, or the channel would not be private-user.7.
    TestSupport::await(NotificationRealtimeService::instance().start(QStringLiteral(" 7 ")));
    ASSERT_TRUE(pusher.waitForLine(QStringLiteral("SUBSCRIBED private-user.7")));
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth")), 1);

    QElapsedTimer sinceSent;
    sinceSent.start();
    // The event carries the count, so the badge takes 4 from it and no read goes out.
    pusher.push(QStringLiteral("private-user.7"), QStringLiteral("notification.created"),
                QStringLiteral(R"({"unread_count":4})"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return unread() == 4; }));
    // Printed for information; no limit is checked.
    std::printf("[mesure] badge mis à jour %lld ms après l'envoi de l'événement (processus, socket, analyse)\n",
                static_cast<long long>(sinceSent.elapsed()));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/notifications")), 0);

    // Without a count in the event the client has to ask: one read of page 1, which answers 11.
    pusher.push(QStringLiteral("private-user.7"), QStringLiteral("notification.created"), QStringLiteral("{}"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return unread() == 11; }));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/notifications")), 1);
    EXPECT_EQ(server.requests(QStringLiteral("GET"), QStringLiteral("/notifications"))
                  .first()
                  .query.value(QStringLiteral("page")),
              QStringLiteral("1"));

    // The server dies without a close frame and comes back at the same address: the client
    // reconnects by itself and the channel is authorised again, without a new sign-in.
    pusher.kill();
    ASSERT_TRUE(pusher.start());
    // More time than usual, as the client first has to notice the loss and get through its
    // reconnection delays.
    ASSERT_TRUE(pusher.waitForLine(QStringLiteral("SUBSCRIBED private-user.7"), 1, 15000));
    EXPECT_FALSE(ReverbService::instance().isSuspended());
    pusher.push(QStringLiteral("private-user.7"), QStringLiteral("notification.created"),
                QStringLiteral(R"({"unread_count":2})"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return unread() == 2; }));
    // A second authorisation is unavoidable: the signature covers the socket id, and the new
    // connection has another one.
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth")), 2);
}

// No server at sign-in: the app goes on without it (no suspension), and once the server is up
// the client's own reconnection takes up the user's channel, without a new sign-in.
TEST_F(RealtimeProcessTest, ServerDownAtSignIn_ChannelTakenUpWhenTheServerComesUp) {
    // SetUp started the server, so it is taken down before the sign-in.
    pusher.kill();
    // The await must come back although nothing answers, since the sign-in may not hang on this
    // channel.
    TestSupport::await(NotificationRealtimeService::instance().start(QStringLiteral("7")));
    EXPECT_FALSE(ReverbService::instance().isConnected());
    // An unreachable server is not a refusal: a suspension here would hold back the attempts the
    // rest of the test relies on.
    EXPECT_FALSE(ReverbService::instance().isSuspended());

    ASSERT_TRUE(pusher.start());
    ASSERT_TRUE(pusher.waitForLine(QStringLiteral("SUBSCRIBED private-user.7"), 1, 15000));
    pusher.push(QStringLiteral("private-user.7"), QStringLiteral("notification.created"),
                QStringLiteral(R"({"unread_count":6})"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return unread() == 6; }));
    // One authorisation and one subscription: the resubscription of known channels and the
    // taking up of held ones do not both go out.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return pusher.lines(QStringLiteral("SUBSCRIBED")) == 1; }));
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth")), 1);
}

TEST_F(RealtimeProcessTest, WrongSignature_RefusedByTheServerAndTheChannelSuspended) {
    // The back end still answers with success; the refusal comes from the pusher process, which
    // checks against kSecret.
    signingSecret = QStringLiteral("autre-secret");
    TestSupport::await(NotificationRealtimeService::instance().start(QStringLiteral("7")));
    ASSERT_TRUE(pusher.waitForLine(QStringLiteral("REFUSED private-user.7")));
    // The server prints its line before the client has handled the refusal, so the state is waited
    // for.
    ASSERT_TRUE(TestSupport::waitUntil([] { return ReverbService::instance().isSuspended(); }));
    EXPECT_EQ(pusher.lines(QStringLiteral("SUBSCRIBED")), 0);
    // With the long suspension no new attempt falls within the test, so one refusal leaves one
    // line.
    EXPECT_EQ(logged(QStringLiteral("Reverb error: ")), 1);
}

TEST_F(RealtimeProcessTest, RefusedAuthorisation_SuspendsOnceThenTheHeldChannelIsAskedAgain) {
    refuseAuth = true;
    // Short enough for the test to see the pause end; it takes effect through the new config
    // below, set before start().
    suspensionMs = 400;
    ReverbConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = pusher.port();
    config.tls = false;
    config.appKey = kKey;
    config.reconnectBaseMs = 50;
    config.reconnectMaxMs = 200;
    config.suspensionMs = suspensionMs;
    ReverbService::instance().setConfigForTests(config);

    TestSupport::await(NotificationRealtimeService::instance().start(QStringLiteral("7")));
    ASSERT_TRUE(TestSupport::waitUntil([] { return ReverbService::instance().isSuspended(); }));
    EXPECT_EQ(logged(QStringLiteral("Reverb error: ")), 1);
    // Compared with itself afterwards, so the check holds however many requests came before the
    // pause.
    const int authAsked = server.count(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth"));
    // Nothing is opened while the pause lasts, whoever asks.
    TestSupport::await(ReverbService::instance().subscribeUserChannel(QStringLiteral("7")));
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth")), authAsked);

    // No further call asks for the channel: the subscription below comes from the service, which
    // kept it through the pause.
    refuseAuth = false;
    ASSERT_TRUE(pusher.waitForLine(QStringLiteral("SUBSCRIBED private-user.7"), 1, 10000));
    pusher.push(QStringLiteral("private-user.7"), QStringLiteral("notification.created"),
                QStringLiteral(R"({"unread_count":5})"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return unread() == 5; }));
}

TEST_F(RealtimeProcessTest, ServerSwitch_TheOtherServerNeverReceivesTheFirstServersToken) {
    FakeApiServer other;
    // A 401 is what a server gives a caller it does not know; the test looks at what the request
    // carried, not at its outcome.
    other.onJson(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth"), R"({"message":"Unauthenticated."})",
                 401);
    // Signed in on the first server; the app is then pointed at the other one.
    ASSERT_TRUE(ApiBaseUrlService::instance().overrideCloudBaseUrl(other.baseUrl()));
    TestSupport::await(ReverbService::instance().subscribeUserChannel(QStringLiteral("7")));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return other.count(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth")) == 1; }));
    // The request goes out, but without the bearer, which belongs to the first server's session.
    EXPECT_FALSE(other.requests().first().hasHeader(QStringLiteral("Authorization")));
    // The first server is not asked either, so the request followed the switch and was not sent to
    // both.
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth")), 0);
    other.stop();
}

// The fake server is checked by the reference JavaScript client too, not only by our own.
TEST_F(RealtimeProcessTest, ReferenceJavaScriptClient_ConnectsSubscribesAndReceives) {
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString script = QStringLiteral(VELTRA_TEST_SOURCE_DIR "/js/pusher_conformance.js");
    // Both are optional tools, so their absence skips the test instead of failing it.
    if (node.isEmpty() || !QFileInfo::exists(QStringLiteral(VELTRA_TEST_SOURCE_DIR "/js/node_modules/pusher-js")))
        GTEST_SKIP() << "node ou pusher-js absent (scripts/deps.sh)";
    QProcess client;
    QStringList lines;
    QObject::connect(&client, &QProcess::readyReadStandardOutput, [&] {
        while (client.canReadLine()) lines << QString::fromUtf8(client.readLine()).trimmed();
    });
    client.start(node, {script, QString::number(pusher.port()), kKey, kSecret});
    ASSERT_TRUE(client.waitForStarted(5000));
    // Compares the whole line, unlike waitForLine(), which accepts a prefix.
    const auto seen = [&](const QString& line) { return lines.contains(line); };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return seen(QStringLiteral("SUBSCRIBED private-user.7")); }, 15000))
        << lines.join(u'\n').toStdString() << client.readAllStandardError().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return seen(QStringLiteral("REFUSED private-user.8")); }));
    // The event on channel 7 shows that delivery works; without it, the silence on channel 8 would
    // prove nothing.
    pusher.push(QStringLiteral("private-user.7"), QStringLiteral("notification.created"),
                QStringLiteral(R"({"unread_count":3})"));
    pusher.push(QStringLiteral("private-user.8"), QStringLiteral("notification.created"),
                QStringLiteral(R"({"unread_count":9})"));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return seen(QStringLiteral(R"(EVENT private-user.7 notification.created {"unread_count":3})"));
    })) << lines.join(u'\n').toStdString();
    // Watched for a while, since an event for channel 8 could arrive after the one for channel 7.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return lines.filter(QStringLiteral("EVENT private-user.8")).isEmpty(); }));
    client.write("quit\n");
    // The script should be over before the local list its output handler fills goes out of scope.
    client.waitForFinished(5000);
}

TEST_F(RealtimeProcessTest, SchoolLanMode_NothingIsOpened) {
    // Set before start(), which is where the mode has to be taken into account.
    ApiBaseUrlService::instance().setLocal(QStringLiteral("http://192.168.1.20:8000/api/v1"), QStringLiteral("S1"),
                                           QStringLiteral("École A"));
    TestSupport::await(NotificationRealtimeService::instance().start(QStringLiteral("7")));
    EXPECT_FALSE(NotificationRealtimeService::instance().isListening());
    EXPECT_EQ(logged(QStringLiteral("mode local — pas de WebSocket cloud.")), 1);
    // The pusher process is up and reachable here, so the missing connection comes from the mode
    // and not from an absent server.
    EXPECT_FALSE(ReverbService::instance().isConnected());
}
