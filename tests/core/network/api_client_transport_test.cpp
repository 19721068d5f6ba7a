// Retries, time-outs and lost connections, against real sockets.
#include "network_test_fixture.h"

#include "support/silent_port.h"

#include <QElapsedTimer>

using namespace std::chrono_literals;

namespace {
// 127.0.0.1 is a private LAN host for the app (school Wi‑Fi wording); 127.0.0.2 is not.
const QString kPublicHost = QStringLiteral("127.0.0.2");
// Tests compare these texts whole with EXPECT_EQ, so straight or curly apostrophes and the
// non-breaking hyphen in Wi‑Fi count: replacing one with its look-alike makes the comparison fail.
const QString kSchoolWifi = QStringLiteral(
    "Impossible de joindre le serveur de l'école. Vérifiez que vous êtes sur le Wi‑Fi de l'établissement.");
const QString kTooSlow = QStringLiteral(
    "Le serveur met trop de temps à répondre. Réessayez. Ce n’est pas un problème de connexion internet.");
// A read our server did not answer at all: what it asked is not on this device.
const QString kNotOnDevice = ApiException::kNotOnDeviceText;

// The port is obtained for the same host that goes into the URL, so a connection attempt is
// refused at once instead of hanging until a time-out.
QString closedBaseUrl(const QString& host) {
    return QStringLiteral("http://%1:%2/api/v1").arg(host).arg(SilentPort::closedPort(host));
}

// The late:true marker lets a test that expects success prove that the body it received is the
// delayed one.
FakeResponse delayed(int ms) {
    FakeResponse r = FakeApiServer::json(R"({"late":true})");
    r.delayMs = ms;
    return r;
}

FakeResponse dropped() {
    FakeResponse r;
    r.dropConnection = true;
    return r;
}

class TransportTest : public NetworkTest {
protected:
    // Log capture starts before the test body, since most tests here count attempts and retries
    // from the lines the client logs.
    void SetUp() override { captureLog(); }
};
}  // namespace

TEST_F(TransportTest, Get_ConnectionRefusedThreeTimes_RetriesAfter600And1200ms) {
    // given a cloud address where nothing listens
    useCloud(closedBaseUrl(kPublicHost));
    QElapsedTimer clock;
    clock.start();

    // when
    const ApiException error = failureOf(ApiClient().get(QStringLiteral("/classes")));

    // then three attempts, 600 ms then 1200 ms apart, end in the offline failure
    const qint64 elapsed = clock.elapsed();
    // The pauses alone give 600 + 1200 = 1800 ms, and a refused connect adds almost nothing. The
    // upper bound leaves 1200 ms of slack, yet a third pause of 1200 ms or more would already
    // break it.
    EXPECT_GE(elapsed, 1800);
    EXPECT_LT(elapsed, 3000);
    EXPECT_EQ(error.message(), kNotOnDevice);
    EXPECT_TRUE(error.isOffline());
    // No HTTP response ever arrived, so there is no status to report; an empty optional keeps this
    // apart from a server that answered with an error.
    EXPECT_EQ(error.statusCode(), std::nullopt);
    // The error block is logged once per failed attempt, the "nouvel essai" line once per retry:
    // three attempts therefore leave three blocks and two retry lines.
    EXPECT_EQ(loggedCount(QStringLiteral("========== API ERROR ==========")), 3);
    EXPECT_EQ(loggedCount(QStringLiteral("[ApiClient] nouvel essai 2/3 pour /classes (connectionError)")), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("[ApiClient] nouvel essai 3/3 pour /classes (connectionError)")), 1);
}

TEST_F(TransportTest, Post_PrivateHostRefuses_SchoolWifiText) {
    // The refusal is the same as for the cloud address; the private host alone selects the school
    // text.
    useCloud(closedBaseUrl(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(failureOf(ApiClient().post(QStringLiteral("/classes"), Json(JsonObject{}))).message(), kSchoolWifi);
}

TEST_F(TransportTest, PostPutDeleteAndNotifications_ConnectionRefused_TriedOnce) {
    useCloud(closedBaseUrl(kPublicHost));
    const ApiClient api;
    QElapsedTimer clock;
    clock.start();

    failureOf(api.post(QStringLiteral("/classes"), Json(JsonObject{})));
    failureOf(api.put(QStringLiteral("/classes/1"), Json(JsonObject{})));
    failureOf(api.del(QStringLiteral("/classes/1")));
    // This is a GET, a method that is otherwise retried after a refused connection, so here the
    // path is what turns the retry off.
    const ApiException notifications = failureOf(api.get(QStringLiteral("/notifications/unread-count")));

    // The first retry pause is 600 ms, so a single retry by any of the four calls would already
    // exceed this bound.
    EXPECT_LT(clock.elapsed(), TestSupport::scaledMs(600));
    EXPECT_EQ(loggedCount(QStringLiteral("nouvel essai")), 0);
    // the notification poll leaves one short line instead of the error block
    EXPECT_EQ(loggedCount(QStringLiteral("========== API ERROR ==========")), 3);
    // Three writes plus this poll make four failures: three full blocks and one short line.
    EXPECT_EQ(loggedCount(QStringLiteral("[Notifications] requête ignorée (connectionError)")), 1);
    EXPECT_EQ(notifications.message(), kNotOnDevice);
}

// A 500 is a complete answer, not a lost connection, so the retry logic must leave it alone. The
// count is taken on the server, which would see a second request even if the client logged
// nothing.
TEST_F(TransportTest, Get_ServerError_NotTriedAgain) {
    FakeApiServer server;
    useCloud(server.baseUrl());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/classes"), "", 500);

    EXPECT_EQ(failureOf(ApiClient().get(QStringLiteral("/classes"))).message(), QStringLiteral("Erreur serveur"));
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/classes")), 1);
}

TEST_F(TransportTest, Get_ConnectionDroppedEveryTime_ThreeAttemptsThenOffline) {
    FakeApiServer server(kPublicHost);
    useCloud(server.baseUrl());
    server.on(QStringLiteral("GET"), QStringLiteral("/classes"), [](const RecordedRequest&) { return dropped(); });

    const ApiException error = failureOf(ApiClient().get(QStringLiteral("/classes")));

    EXPECT_EQ(error.message(), kNotOnDevice);
    EXPECT_EQ(loggedCount(QStringLiteral("ERREUR : connectionError")), 3);
    // The text is matched without its number, so this one count covers both the 2/3 and the 3/3
    // lines.
    EXPECT_EQ(loggedCount(QStringLiteral("nouvel essai")), 2);
}

TEST_F(TransportTest, Get_ConnectionDroppedThenServerBack_RetryGetsTheAnswer) {
    // given a server that cuts every connection during its first 300 ms
    FakeApiServer server(kPublicHost);
    useCloud(server.baseUrl());
    QElapsedTimer clock;
    clock.start();
    server.on(QStringLiteral("GET"), QStringLiteral("/classes"), [&clock](const RecordedRequest&) {
        // The first attempt arrives near 0 ms and is cut. The 600 ms pause puts the second one
        // past the 300 ms mark, so it gets the JSON and no third attempt is needed.
        return clock.elapsed() < 300 ? dropped() : FakeApiServer::json(R"({"data":[]})");
    });

    const ApiResponse response = TestSupport::await(ApiClient().get(QStringLiteral("/classes")));

    EXPECT_TRUE(response.data.is_object());
    EXPECT_EQ(loggedCount(QStringLiteral("nouvel essai 2/3")), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("nouvel essai 3/3")), 0);
}

// Qt would send the body again by itself after a lost connection; the server may already have
// done the write, so it must arrive once, and the user is told its outcome is not known.
TEST_F(TransportTest, Post_ConnectionDropped_SentOnceOutcomeUnknown) {
    FakeApiServer server(kPublicHost);
    useCloud(server.baseUrl());
    server.on(QStringLiteral("POST"), QStringLiteral("/**"), [](const RecordedRequest&) { return dropped(); });

    const ApiException error = failureOf(ApiClient().post(QStringLiteral("/classes"), Json(JsonObject{})));

    EXPECT_EQ(error.message(), ApiException::kOutcomeUnknownText);
    EXPECT_TRUE(error.isOutcomeUnknown());
    EXPECT_EQ(loggedCount(QStringLiteral("ERREUR : connectionError")), 1);
    // Counted on the server and for every path: a resend made below ApiClient would show up here
    // as 2, while the client's log would still hold a single error.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(TransportTest, Get_ConnectionNeverEstablished_ConnectTimeoutThenRetries) {
    // given a port whose handshakes hang, and time-outs shrunk (connect 90 s -> 270 ms)
    SilentPort port(SilentPort::Mode::neverConnects, kPublicHost);
    useCloud(port.baseUrl());
    // The scale shrinks the time-outs but not the retry pauses, which is why the bounds below add
    // the full 1800 ms to 3 * 270: at least 2610 ms, less than 4110 ms.
    ApiClient::setTimeoutScaleForTests(0.003);
    QElapsedTimer clock;
    clock.start();

    const ApiException error = failureOf(ApiClient().get(QStringLiteral("/classes")));

    // then each of the three attempts waits out its connect time-out, with the pauses between
    const qint64 elapsed = clock.elapsed();
    EXPECT_GE(elapsed, 3 * 270 + 1800);
    EXPECT_LT(elapsed, 3 * 270 + 1800 + 1500);
    EXPECT_EQ(error.message(), kNotOnDevice);
    EXPECT_EQ(loggedCount(QStringLiteral("ERREUR : connectionTimeout")), 3);
    // The parentheses make this match the retry lines and not the error blocks, hence 2 where the
    // line above finds 3.
    EXPECT_EQ(loggedCount(QStringLiteral("(connectionTimeout)")), 2);
}

TEST_F(TransportTest, Get_NotificationsNeverConnect_EightSecondLimitAndNoRetry) {
    SilentPort port(SilentPort::Mode::neverConnects, kPublicHost);
    useCloud(port.baseUrl());
    ApiClient::setTimeoutScaleForTests(0.01);  // 8 s -> 80 ms
    QElapsedTimer clock;
    clock.start();

    failureOf(ApiClient().get(QStringLiteral("/notifications")));

    EXPECT_LT(clock.elapsed(), TestSupport::scaledMs(600));
    // Comparing the whole log rules out an error block, a retry line and a second notice in one
    // check.
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("[Notifications] requête ignorée (connectionTimeout)")});
}

TEST_F(TransportTest, Post_BodyNeverRead_SendTimeout) {
    // given a server that takes the connection but never reads: a large body stalls
    SilentPort port(SilentPort::Mode::neverAnswers, kPublicHost);
    useCloud(port.baseUrl());
    ApiClient::setTimeoutScaleForTests(0.01);  // send 90 s -> 900 ms
    // The body has to be far larger than the socket buffers. A small one would be swallowed by
    // them, the send would count as finished, and the receive limit would fire instead of the send
    // limit.
    const QString big(24 * 1024 * 1024, u'x');

    const ApiException error =
        failureOf(ApiClient().post(QStringLiteral("/imports"), Json(JsonValue::fromQString(big))));

    // The body never went out completely, so the text speaks of slowness and not of a write that
    // may have been done.
    EXPECT_EQ(error.message(), kTooSlow);
    EXPECT_EQ(loggedCount(QStringLiteral("ERREUR : sendTimeout")), 1);
}

TEST_F(TransportTest, Get_AnswerLate_ReceiveTimeoutNotRetried) {
    FakeApiServer server(kPublicHost);
    useCloud(server.baseUrl());
    // The answer comes at 3000 ms, well past the 900 ms limit, so the time-out is certain to fire
    // first.
    server.on(QStringLiteral("GET"), QStringLiteral("/classes"), [](const RecordedRequest&) { return delayed(3000); });
    ApiClient::setTimeoutScaleForTests(0.01);  // receive 90 s -> 900 ms
    QElapsedTimer clock;
    clock.start();

    const ApiException error = failureOf(ApiClient().get(QStringLiteral("/classes")));

    EXPECT_GE(clock.elapsed(), 900);
    // One retry would need about 900 + 600 + 900 = 2400 ms, so staying below 2000 ms also shows
    // that the time-out was final.
    EXPECT_LT(clock.elapsed(), TestSupport::scaledMs(2000));
    // The server was reached, so even a read keeps the "too slow" text here and does not turn into
    // the not-on-device one.
    EXPECT_EQ(error.message(), kTooSlow);
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/classes")), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("ERREUR : receiveTimeout")), 1);
}

TEST_F(TransportTest, Get_AnswerWithinLongerPathLimit_Succeeds) {
    // a timetable computation may take longer than the default limit: it has 180 s to answer
    FakeApiServer server(kPublicHost);
    useCloud(server.baseUrl());
    // The delay and the limits stretch together under the sanitizers: the answer stays between them.
    const int k = TestSupport::scaledMs(1);
    // At k = 1 the 600 ms delay lies between the 450 ms default and this path's 900 ms. If the
    // path rule were not applied, the request would time out and the await would not yield this
    // answer.
    server.on(QStringLiteral("GET"), QStringLiteral("/timetables/generations/*"),
              [k](const RecordedRequest&) { return delayed(600 * k); });
    ApiClient::setTimeoutScaleForTests(0.005 * k);  // default 450 ms, this path 900 ms

    const ApiResponse response = TestSupport::await(ApiClient().get(QStringLiteral("/timetables/generations/7")));

    EXPECT_TRUE(response.data.at("late").as_bool());
}

TEST_F(TransportTest, Post_ComputationLongerThanSendLimit_ReceiveLimitApplies) {
    // given a payroll calculation: 45 s to send its small body, then 120 s for the answer
    FakeApiServer server(kPublicHost);
    useCloud(server.baseUrl());
    const int k = TestSupport::scaledMs(1);
    server.on(QStringLiteral("POST"), QStringLiteral("/payroll/runs/calculate"),
              [k](const RecordedRequest&) { return delayed(800 * k); });
    // The answer takes 800 ms at k = 1, longer than the 450 ms send limit and shorter than the
    // 1200 ms receive limit. The call succeeds only if the send limit stops counting once the body
    // is out.
    ApiClient::setTimeoutScaleForTests(0.01 * k);  // send 450 ms, receive 1200 ms

    const ApiResponse response = TestSupport::await(
        ApiClient().post(QStringLiteral("/payroll/runs/calculate"), Json(JsonObject{{"month", "2025-01"}})));

    EXPECT_TRUE(response.data.at("late").as_bool());
}

// One row drives two requests: the path is appended to /slow and to /cut, giving a time-out and a
// lost connection for the same path.
struct PathMessageCase {
    // GoogleTest finds this friend through argument-dependent lookup and names a failing row by
    // its path instead of dumping the bytes of the struct.
    friend void PrintTo(const PathMessageCase& c, std::ostream* out) { *out << c.path; }
    // The rule must recognise this text inside a longer path: /slow/schedules/proposal still has
    // to give the message of /schedules/proposal.
    const char* path;
    const char* timeoutMessage;
    const char* connectionMessage;
};

// TransportTest already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PathMessageTest : public TransportTest, public ::testing::WithParamInterface<PathMessageCase> {};

TEST_P(PathMessageTest, Post_TimeoutOrCutConnection_MessageOfThePath) {
    const PathMessageCase& c = GetParam();
    FakeApiServer server(kPublicHost);
    useCloud(server.baseUrl());
    server.on(QStringLiteral("POST"), QStringLiteral("/slow/**"), [](const RecordedRequest&) { return delayed(2000); });
    server.on(QStringLiteral("POST"), QStringLiteral("/cut/**"), [](const RecordedRequest&) { return dropped(); });
    // A 180 s limit becomes 360 ms and a 90 s one 180 ms, against an answer delayed by 2000 ms.
    ApiClient::setTimeoutScaleForTests(0.002);  // every limit of this table well below the delay
    const ApiClient api;

    const ApiException timedOut =
        failureOf(api.post(QStringLiteral("/slow") + QString::fromUtf8(c.path), Json(JsonObject{})));
    const ApiException cut =
        failureOf(api.post(QStringLiteral("/cut") + QString::fromUtf8(c.path), Json(JsonObject{})));

    EXPECT_EQ(timedOut.message(), QString::fromUtf8(c.timeoutMessage));
    EXPECT_EQ(cut.message(), QString::fromUtf8(c.connectionMessage));
}

// The first five rows have wording of their own for each failure. The /classes row stands for the
// fallback and carries the same text twice, because a time-out and a cut leave the write equally
// unconfirmed.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathMessageTest,
    ::testing::Values(
        PathMessageCase{
            "/schedules/proposal",
            "Le moteur d’horaires calcule encore. Attendez la fin : Vérifier / Proposer peut prendre 1 à 5 minutes.",
            "Le calcul d’horaire a été trop long et le serveur a coupé. Réessayez Vérifier ou Proposer."},
        PathMessageCase{
            "/timetables/recovery-check",
            "Le moteur d’horaires calcule encore. Attendez la fin : Vérifier / Proposer peut prendre 1 à 5 minutes.",
            "Le calcul d’horaire a été trop long et le serveur a coupé. Réessayez Vérifier ou Proposer."},
        PathMessageCase{
            "/schedules/institution-pdf",
            "Le PDF de l’horaire est trop long à préparer. Réessayez, ou sélectionnez moins de classes / un format A4 "
            "ou A3.",
            "Le serveur a coupé pendant la création du PDF. Réessayez avec A4 ou A3, ou moins de classes à la fois."},
        PathMessageCase{"/teachers-weekly-hours/pdf", "Le PDF des attributions est trop long à préparer. Réessayez.",
                        "Le serveur a coupé pendant la création du PDF des attributions. Réessayez."},
        PathMessageCase{"/teacher-availabilities",
                        "L’enregistrement des disponibilités a pris trop de temps côté serveur. Réessayez : ce n’est "
                        "pas un problème de connexion internet.",
                        "Le serveur a coupé pendant l’enregistrement des disponibilités. Réessayez : ce n’est pas un "
                        "problème de connexion internet."},
        // Any other write that went out and got no answer may have been done.
        PathMessageCase{
            "/classes",
            "Le serveur n'a pas répondu : l'enregistrement n'est pas confirmé. Vérifiez avant de recommencer.",
            "Le serveur n'a pas répondu : l'enregistrement n'est pas confirmé. Vérifiez avant de recommencer."}));

TEST_F(TransportTest, Post_LanModeAvailabilitiesTimeout_SchoolWifiText) {
    // In LAN mode even the "not your internet" texts become the school Wi‑Fi text.
    FakeApiServer server(kPublicHost);
    ApiBaseUrlService::instance().init();
    ApiBaseUrlService::instance().setLocal(QStringLiteral("http://192.168.1.20:8000/api/v1"), QStringLiteral("1"), {});
    server.on(QStringLiteral("POST"), QStringLiteral("/**"), [](const RecordedRequest&) { return delayed(2000); });
    ApiClient::setTimeoutScaleForTests(0.002);

    const ApiException error =
        failureOf(ApiClient().post(server.baseUrl() + QStringLiteral("/teacher-availabilities"), Json(JsonObject{})));

    EXPECT_EQ(error.message(), kSchoolWifi);
}

struct TimeoutRuleCase {
    friend void PrintTo(const TimeoutRuleCase& c, std::ostream* out) { *out << c.url; }
    const char* url;
    bool localMode;
    // The order is connect, send, receive: {8s, 90s, 8s} allows 8 s to connect, 90 s to send and 8
    // s for the answer.
    ApiTimeouts expected;
};

// timeoutsFor is a static call that takes the mode as an argument, so these cases need no server,
// base URL or network fixture.
class TimeoutRuleTest : public ::testing::TestWithParam<TimeoutRuleCase> {};

TEST_P(TimeoutRuleTest, TimeoutsFor_Path_FirstMatchingRule) {
    const TimeoutRuleCase& c = GetParam();
    const QString url = QString::fromUtf8(c.url);
    // The unusual 600 s shows whether the caller's values survive: /classes in cloud mode keeps
    // them, while a matching path rule or local mode replaces them.
    const ApiTimeouts requested{90s, 90s, 600s};  // postBytes' own receive limit
    // Both URL arguments receive the same text, so this table does not show which of the two a
    // rule reads.
    EXPECT_EQ(ApiClient::timeoutsFor(url, url, requested, c.localMode), c.expected) << c.url;
}

// Local mode shortens /classes from 600 s to 30 s for the answer, but payroll keeps 45/45/120 in
// both modes: a path rule comes before the mode. In the last row the notifications rule gives
// 8/90/8, where the availabilities rule would have given 90/60/90, so reordering the rules changes
// results.
INSTANTIATE_TEST_SUITE_P(Rules, TimeoutRuleTest,
                         ::testing::Values(TimeoutRuleCase{"/classes", false, {90s, 90s, 600s}},
                                           TimeoutRuleCase{"/classes", true, {25s, 30s, 30s}},
                                           TimeoutRuleCase{"/payroll/runs/calculate", false, {45s, 45s, 120s}},
                                           TimeoutRuleCase{"/payroll/runs/calculate", true, {45s, 45s, 120s}},
                                           TimeoutRuleCase{"/schedules/proposal", true, {90s, 45s, 180s}},
                                           TimeoutRuleCase{"/timetables/recovery-check", false, {90s, 45s, 180s}},
                                           TimeoutRuleCase{"/timetables/generations/4", false, {90s, 45s, 180s}},
                                           TimeoutRuleCase{"/notifications/12/read", false, {8s, 90s, 8s}},
                                           TimeoutRuleCase{"/notifications", true, {8s, 90s, 8s}},
                                           TimeoutRuleCase{"/teacher-availabilities", true, {90s, 60s, 90s}},
                                           // the first rule wins when a URL names two
                                           TimeoutRuleCase{
                                               "/notifications/teacher-availabilities", false, {8s, 90s, 8s}}));
