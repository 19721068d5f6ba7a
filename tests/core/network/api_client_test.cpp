/*
 * Drives ApiClient against in-process HTTP servers and checks both ends: the request as the server
 * recorded it, and the decoded answer or ApiException the caller gets. The token, the degree
 * school, the active base URL and the preferences live outside the client handles, so a test sets
 * them first, registers the answer, sends the request and then reads server.last() or the log.
 * Much of the attention goes to where the session headers may travel: to the server that issued
 * the token, and not to another host, through a redirect or after a switch of base URL. The
 * parameterised part covers how a successful body becomes JSON or stays text.
 */
#include "network_test_fixture.h"

#include "core/storage/token_storage.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"

#include <qcoro/qcorotimer.h>

#include <QFile>
#include <QUrlQuery>

namespace {
// A distinctive text, so that a search through the log lines cannot match it by chance.
const QString kToken = QStringLiteral("tok-4f9c1e-secret");

class ApiClientTest : public NetworkTest {
protected:
    // Requests with a relative path go to this fixture's server until a test calls useCloud again.
    void SetUp() override { useCloud(server.baseUrl()); }
    FakeApiServer server;
};
}  // namespace

TEST_F(ApiClientTest, Post_TokenAndDegreeSchoolSet_SendsSessionAndJsonHeaders) {
    // given a session token and a chosen degree school
    TestSupport::await(TokenStorage::saveToken(kToken));
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("7d3f0c2a-uuid"));
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/login"), R"({"success":true})");
    ApiClient api;

    // when the sign-in path is called
    const ApiResponse response =
        TestSupport::await(api.post(QStringLiteral("/auth/login"), Json(JsonObject{{"email", "a@b.c"}})));

    // then the request still carries the token, the scope and the JSON content types
    EXPECT_EQ(response.statusCode, 200);
    // last() can be empty when no request arrived, hence the assertion before it is dereferenced.
    const auto request = server.last();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
    EXPECT_EQ(request->header(QStringLiteral("X-Degree-School-Id")), QStringLiteral("7d3f0c2a-uuid"));
    EXPECT_EQ(request->header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
    EXPECT_EQ(request->header(QStringLiteral("Accept")), QStringLiteral("application/json"));
    // The comparison is byte for byte, so it also fixes the compact form, without spaces after the
    // colon.
    EXPECT_EQ(request->body, QByteArray(R"({"email":"a@b.c"})"));
}

TEST_F(ApiClientTest, Get_NoTokenNoDegreeSchool_SendsNeitherHeaderEvenWhenAskedTo) {
    // With the token deleted, any Authorization header that arrives can only have come from the
    // options below.
    TestSupport::await(TokenStorage::deleteToken());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/classes"), R"([])");
    ApiClient api;
    ApiRequestOptions options;
    // The client owns these two header names: a value handed in by the caller must be dropped, not
    // sent, when there is no token and no degree school to fill them. Otherwise an old session or
    // scope could outlive a sign-out.
    options.headers = {{"X-Degree-School-Id", "stale"}, {"Authorization", "Bearer stale"}};

    TestSupport::await(api.get(QStringLiteral("/classes"), {}, options));

    const auto request = server.last();
    ASSERT_TRUE(request);
    EXPECT_FALSE(request->hasHeader(QStringLiteral("Authorization")));
    EXPECT_FALSE(request->hasHeader(QStringLiteral("X-Degree-School-Id")));
}

TEST_F(ApiClientTest, Get_TokenOnlyInCredentialStore_ReadBeforeTheRequest) {
    // given a token stored by an earlier run and a cold TokenStorage
    TestSupport::await(SecretStore::instance().write(TokenStorage::kTokenKey, kToken));
    // The token was written straight to the credential store, not through saveToken, and the reset
    // clears what TokenStorage holds in memory. The assertion that follows matters: with a token
    // already loaded, the test would pass without the store being read.
    TokenStorage::resetForTests();
    ASSERT_FALSE(TokenStorage::isTokenLoaded());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"id":1})");

    TestSupport::await(ApiClient().get(QStringLiteral("/auth/me")));

    EXPECT_EQ(server.last()->header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
}

TEST_F(ApiClientTest, SetAndRemoveAuthToken_OneHandle_NextRequestOfAnotherHandleFollows) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/ping"), R"({})");
    ApiClient signIn;
    // A second handle made before the token is set shows that the session is shared and looked up
    // per request. If a handle copied the token when constructed, the first request below would go
    // out without it, and the last one would still carry it.
    const ApiClient other;

    signIn.setAuthToken(kToken);
    TestSupport::await(other.get(QStringLiteral("/ping")));
    EXPECT_EQ(server.last()->header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);

    signIn.removeAuthToken();
    TestSupport::await(other.get(QStringLiteral("/ping")));
    EXPECT_FALSE(server.last()->hasHeader(QStringLiteral("Authorization")));
}

TEST_F(ApiClientTest, Get_ActiveBaseUrlChangesBetweenRequests_SecondRequestGoesToNewServer) {
    // The cloud address is the one base URL tests can move freely (LAN mode refuses ephemeral
    // loopback ports), and the client reads ApiBaseUrlService::active() the same way for both.
    FakeApiServer other;
    server.onJson(QStringLiteral("GET"), QStringLiteral("/ping"), R"({"server":"a"})");
    other.onJson(QStringLiteral("GET"), QStringLiteral("/ping"), R"({"server":"b"})");
    // The same handle serves both requests, so an address remembered at construction would send
    // the second one to the first server and give counts of 2 and 0 instead of 1 and 1.
    const ApiClient api;

    const ApiResponse first = TestSupport::await(api.get(QStringLiteral("/ping")));
    useCloud(other.baseUrl());
    const ApiResponse second = TestSupport::await(api.get(QStringLiteral("/ping")));

    EXPECT_EQ(first.data.at("server").as_string(), "a");
    EXPECT_EQ(second.data.at("server").as_string(), "b");
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/ping")), 1);
    EXPECT_EQ(other.count(QStringLiteral("GET"), QStringLiteral("/ping")), 1);
}

TEST_F(ApiClientTest, Get_QueryWithReservedCharacters_ArrivesAsGiven) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/students"), R"({})");
    QUrlQuery extra;
    extra.addQueryItem(QStringLiteral("with"), QStringLiteral("classroom"));

    // The URL already has a query, and the map must be merged into it: sort=name stays beside the
    // new items. Unless they are percent-encoded, the & would split the search value in two and
    // the + signs could be read back as spaces. Numbers and booleans arrive as "2" and "true", and
    // an invalid QVariant leaves its key out instead of sending it empty.
    TestSupport::await(
        ApiClient().get(server.baseUrl() + QStringLiteral("/students?sort=name"),
                        {{"search", "C++ & co=1 é"}, {"page", 2}, {"paginate", true}, {"none", QVariant()}}));
    // Taken before the next request, since last() then moves on to that one.
    const auto plain = server.last();
    TestSupport::await(ApiClient().get(QStringLiteral("/students"), extra));

    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->query.value(QStringLiteral("search")), QStringLiteral("C++ & co=1 é"));
    EXPECT_EQ(plain->query.value(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(plain->query.value(QStringLiteral("paginate")), QStringLiteral("true"));
    EXPECT_EQ(plain->query.value(QStringLiteral("sort")), QStringLiteral("name"));
    EXPECT_FALSE(plain->query.contains(QStringLiteral("none")));
    EXPECT_EQ(server.last()->query.value(QStringLiteral("with")), QStringLiteral("classroom"));
}

TEST_F(ApiClientTest, PutAndDelete_WithBodies_SentAsJson) {
    server.onJson(QStringLiteral("PUT"), QStringLiteral("/classes/*"), R"({"success":true})");
    server.onJson(QStringLiteral("DELETE"), QStringLiteral("/classes/*"), R"({"success":true})");
    const ApiClient api;

    // The expected bytes keep the keys in the order given and write the double as 2.0, not as 2 or
    // in exponent form.
    TestSupport::await(api.put(QStringLiteral("/classes/12"), Json(JsonObject{{"name", "6e B"}, {"level", 2.0}})));
    TestSupport::await(api.del(QStringLiteral("/classes/12"), Json(JsonObject{{"force", true}})));

    // value(0) yields a default request when none was recorded, so a PUT that never arrived shows
    // up as a body mismatch and not as an out-of-range access.
    EXPECT_EQ(server.requests(QStringLiteral("PUT"), QStringLiteral("/classes/12")).value(0).body,
              QByteArray(R"({"name":"6e B","level":2.0})"));
    EXPECT_EQ(server.requests(QStringLiteral("DELETE"), QStringLiteral("/classes/12")).value(0).body,
              QByteArray(R"({"force":true})"));
}

TEST_F(ApiClientTest, Post_NoBody_SendsAnEmptyBody) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/logout"), R"({"success":true})");

    const ApiResponse response = TestSupport::await(ApiClient().post(QStringLiteral("/auth/logout")));

    EXPECT_TRUE(response.data.at("success").as_bool());
    // A POST without a body still announces its length as 0, and no "null" or "{}" is put in its
    // place.
    EXPECT_EQ(server.last()->header(QStringLiteral("Content-Length")), QStringLiteral("0"));
    EXPECT_TRUE(server.last()->body.isEmpty());
}

// A row gives the raw bytes and declared type of a successful answer, and the value the caller
// should get from them. Its name becomes the test's suffix and follows the same rules as any
// GoogleTest parameter name.
struct DecodeCase {
    friend void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    QByteArray body;
    QString contentType;
    boost::json::kind kind;
    const char* expected;  // the decoded value as JSON text
};

// Deriving from ApiClientTest brings its server and SetUp along, so the parameterised tests start
// on the same base URL.
class ApiClientDecodeTest : public ApiClientTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(ApiClientDecodeTest, Get_SuccessfulBody_DecodedOrKeptAsText) {
    const DecodeCase& c = GetParam();
    server.on(QStringLiteral("GET"), QStringLiteral("/body"), [c](const RecordedRequest&) {
        FakeResponse r;
        r.body = c.body;
        r.contentType = c.contentType;
        return r;
    });

    const ApiResponse response = TestSupport::await(ApiClient().get(QStringLiteral("/body")));

    // The kind is checked apart from the text so that a wrong type is reported as such. Kept text
    // is compared in its JSON form, with quotes and escapes: the cut body {"success":tru is
    // expected as "{\"success\":tru".
    EXPECT_EQ(response.data.kind(), c.kind) << c.name;
    EXPECT_EQ(JsonText::toString(response.data), QString::fromUtf8(c.expected)) << c.name;
}

// The content type does not settle the outcome: an array sent as text/html with blanks around it
// is decoded, and so is an object behind a UTF-8 byte order mark, whereas cut JSON sent as
// application/json stays a string. An empty body gives null, not an empty string. The JSON scalar
// "ok" and the plain text ok end up as the same string value, so a caller cannot tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ApiClientDecodeTest,
    ::testing::Values(
        DecodeCase{"json", R"({"success":true,"data":[1,2]})", "application/json", boost::json::kind::object,
                   R"({"success":true,"data":[1,2]})"},
        DecodeCase{"json_as_text", "  \n[{\"id\":1}]  ", "text/html", boost::json::kind::array, R"([{"id":1}])"},
        DecodeCase{"byte_order_mark", "\xEF\xBB\xBF{\"a\":1}", "text/plain", boost::json::kind::object, R"({"a":1})"},
        DecodeCase{"malformed_json", R"({"success":tru)", "application/json", boost::json::kind::string,
                   R"("{\"success\":tru")"},
        DecodeCase{"html_page", "<html><body>Maintenance</body></html>", "text/html", boost::json::kind::string,
                   R"("<html><body>Maintenance</body></html>")"},
        DecodeCase{"empty", "", "application/json", boost::json::kind::null, "null"},
        DecodeCase{"json_scalar", R"("ok")", "application/json", boost::json::kind::string, R"("ok")"},
        DecodeCase{"plain_text", "ok", "text/plain", boost::json::kind::string, R"("ok")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApiClientTest, Get_MalformedJsonAnswer_LogsOnceAndReturnsText) {
    // Capturing starts before the request so that the parsing message is among the lines counted
    // below.
    captureLog();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/broken"), R"([1, 2)");

    const ApiResponse response = TestSupport::await(ApiClient().get(QStringLiteral("/broken")));

    EXPECT_TRUE(response.data.is_string());
    // A body that cannot be parsed is no exception for the caller: the text comes back as data,
    // and this single log line is the trace of the problem.
    EXPECT_EQ(loggedCount(QStringLiteral("ApiClient: Erreur lors du parsing JSON dans onResponse: ")), 1);
}

TEST_F(ApiClientTest, Get_Unauthorized_LogsTheFailureWithoutTheToken) {
    // given a signed-in session whose token the server refuses
    TestSupport::await(TokenStorage::saveToken(kToken));
    captureLog();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/classes"), R"({"message":"Unauthenticated."})", 401);

    // when
    const ApiException error = failureOf(ApiClient().get(QStringLiteral("/classes")));

    // then the server's text is kept, the failure is logged, and no log line holds the token
    EXPECT_EQ(error.message(), QStringLiteral("Unauthenticated."));
    EXPECT_EQ(error.statusCode(), 401);
    // These counts are exact, so a failure reported twice, for instance by two layers that both
    // log it, breaks the test as surely as a missing line.
    EXPECT_EQ(loggedCount(QStringLiteral("========== API ERROR ==========")), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("STATUS : 401")), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("ApiClient: Erreur 401 pour GET /classes")), 1);
    EXPECT_EQ(loggedCount(QStringLiteral("ApiClient: Token présent mais accès refusé.")), 1);
    const QStringList headerLines = logLines().filter(QStringLiteral("ApiClient: Headers envoyés: "));
    ASSERT_EQ(headerLines.size(), 1);
    // The presence of Accept proves that the line really lists the headers; without it, the check
    // for a missing Authorization would also pass on an empty list.
    EXPECT_TRUE(headerLines[0].contains(QStringLiteral("Accept: application/json")));
    EXPECT_FALSE(headerLines[0].contains(QStringLiteral("Authorization")));
    // The header line is not the one place a token could slip into, so the whole captured log is
    // searched for its value.
    for (const QString& line : logLines()) EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
}

TEST_F(ApiClientTest, Get_ForbiddenWithoutSession_LogsTheSignedOutLine) {
    captureLog();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), "", 403);

    const ApiException error = failureOf(ApiClient().get(QStringLiteral("/auth/me")));

    EXPECT_EQ(error.message(), QStringLiteral("Vous n'avez pas la permission d'effectuer cette action."));
    // No token was saved in this test, so the refusal is logged as a signed-out session, where the
    // previous test with a token expects "Token présent mais accès refusé.".
    EXPECT_EQ(loggedCount(QStringLiteral("ApiClient: Token supprimé ou expiré, redirection vers connexion nécessaire")),
              1);
    EXPECT_EQ(loggedCount(QStringLiteral("(vide)")), 1);
}

TEST_F(ApiClientTest, Get_RedirectToAnotherOrigin_TokenAndScopeStayHome) {
    // given a signed-in session and a download that redirects to another server
    TestSupport::await(TokenStorage::saveToken(kToken));
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("scope-1"));
    // Another loopback address counts as another host, which gives a foreign origin without
    // leaving the machine.
    FakeApiServer storage(QStringLiteral("127.0.0.2"));
    storage.onJson(QStringLiteral("GET"), QStringLiteral("/files/report"), R"({"stored":true})");
    server.onJson(QStringLiteral("GET"), QStringLiteral("/files/local"), R"({"local":true})");
    server.on(QStringLiteral("GET"), QStringLiteral("/report"), [&storage](const RecordedRequest&) {
        FakeResponse r;
        r.status = 302;
        r.headers.insert(QStringLiteral("Location"), storage.baseUrl() + QStringLiteral("/files/report"));
        return r;
    });
    server.on(QStringLiteral("GET"), QStringLiteral("/moved"), [](const RecordedRequest&) {
        FakeResponse r;
        r.status = 301;
        // A Location that starts with a slash is resolved against the origin and not against the
        // API base URL, so the /api/v1 prefix has to be written out.
        r.headers.insert(QStringLiteral("Location"), QStringLiteral("/api/v1/files/local"));
        return r;
    });
    const ApiClient api;

    // when both are fetched
    const ApiResponse away = TestSupport::await(api.get(QStringLiteral("/report")));
    const ApiResponse home = TestSupport::await(api.get(QStringLiteral("/moved")));

    // then the other origin gets no session headers, our own origin keeps them
    EXPECT_TRUE(away.data.at("stored").as_bool());
    // Qt's network layer can follow a redirect with the original request's headers, so the second
    // hop is inspected on the server that received it.
    EXPECT_FALSE(storage.last()->hasHeader(QStringLiteral("Authorization")));
    EXPECT_FALSE(storage.last()->hasHeader(QStringLiteral("X-Degree-School-Id")));
    EXPECT_TRUE(home.data.at("local").as_bool());
    // The last request here is the one for /files/local, after the redirect, not the one for
    // /moved; the token therefore survived a hop within the same origin.
    EXPECT_EQ(server.last()->header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
}

TEST_F(ApiClientTest, Get_RedirectToAnotherScheme_NotFollowedAndNothingRead) {
    // given a local file and a server that redirects there (and to other non-web schemes)
    captureLog();
    const QString secretPath = TestSupport::tempDir() + QStringLiteral("/secret.json");
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write(R"({"secret":"do-not-read"})");
    // Closing flushes the text to disk, so a client that did follow the file redirect would find
    // the marker and not an empty file.
    secret.close();
    const QStringList targets = {QUrl::fromLocalFile(secretPath).toString(), QStringLiteral("data:,{}"),
                                 QStringLiteral("ftp://127.0.0.1/x")};
    for (const QString& target : targets) {
        // The handler for /go is registered again in each round with that round's target, captured
        // by value.
        server.on(QStringLiteral("GET"), QStringLiteral("/go"), [target](const RecordedRequest&) {
            FakeResponse r;
            r.status = 302;
            r.headers.insert(QStringLiteral("Location"), target);
            return r;
        });

        // when it is fetched
        const ApiException error = failureOf(ApiClient().get(QStringLiteral("/go")));

        // then the redirect is the answer: no file read, nothing of it logged
        EXPECT_EQ(error.statusCode(), 302) << target.toStdString();
        EXPECT_EQ(loggedCount(QStringLiteral("do-not-read")), 0) << target.toStdString();
    }
}

TEST_F(ApiClientTest, Post_RedirectAnswer_NotFollowed) {
    server.on(QStringLiteral("POST"), QStringLiteral("/save"), [this](const RecordedRequest&) {
        FakeResponse r;
        r.status = 302;
        r.headers.insert(QStringLiteral("Location"), server.baseUrl() + QStringLiteral("/elsewhere"));
        return r;
    });

    const ApiException error = failureOf(ApiClient().post(QStringLiteral("/save"), Json(JsonObject{})));

    EXPECT_EQ(error.statusCode(), 302);
    // The count covers all paths, so it would reveal a follow-up to /elsewhere whether it was sent
    // as GET or as POST.
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ApiClientTest, Get_FullUrlOnAnotherHost_SendsNeitherTokenNorScope) {
    // given a session and a link to a file on another server
    TestSupport::await(TokenStorage::saveToken(kToken));
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("7d3f0c2a-uuid"));
    FakeApiServer other(QStringLiteral("127.0.0.3"));
    other.onJson(QStringLiteral("GET"), QStringLiteral("/files/a.pdf"), R"({"success":true})");
    ApiClient api;

    // when that link is fetched, and then one on our own server
    TestSupport::await(api.get(other.baseUrl() + QStringLiteral("/files/a.pdf")));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/files/b.pdf"), R"({"success":true})");
    TestSupport::await(api.get(server.baseUrl() + QStringLiteral("/files/b.pdf")));

    // then only our own server receives the session
    const auto foreign = other.last();
    ASSERT_TRUE(foreign);
    EXPECT_FALSE(foreign->hasHeader(QStringLiteral("Authorization")));
    EXPECT_FALSE(foreign->hasHeader(QStringLiteral("X-Degree-School-Id")));
    const auto own = server.last();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
}

namespace {
// A credential store that answers reads after a pause, as the OS one does.
class SlowSecretStore : public MemorySecretStore {
public:
    // The key is taken by value, so it lives in the coroutine frame and is still valid after the
    // pause.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        // The pause keeps a request suspended in its token look-up long enough for a test to
        // change the base URL and sign in elsewhere; the in-memory read then does the real work.
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        co_return co_await MemorySecretStore::read(key);
    }
};
}  // namespace

TEST_F(ApiClientTest, Token_BaseUrlSwitchedAway_SentOnlyToTheServerThatIssuedIt) {
    // given a token issued by this server, and a second server
    TestSupport::await(TokenStorage::saveToken(kToken));
    FakeApiServer other(QStringLiteral("127.0.0.2"));
    other.onJson(QStringLiteral("GET"), QStringLiteral("/me"), R"({"success":true})");
    server.onJson(QStringLiteral("GET"), QStringLiteral("/me"), R"({"success":true})");

    // when the app talks to the other server, then comes back
    useCloud(other.baseUrl());
    // The token is withheld here, not deleted: the request made after the switch back has to carry
    // it again without a new sign-in.
    TestSupport::await(ApiClient().get(QStringLiteral("/me")));
    useCloud(server.baseUrl());
    TestSupport::await(ApiClient().get(QStringLiteral("/me")));

    // then the other server never saw it, and its own server gets it again
    ASSERT_TRUE(other.last());
    EXPECT_FALSE(other.last()->hasHeader(QStringLiteral("Authorization")));
    EXPECT_EQ(server.last()->header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
}

TEST_F(ApiClientTest, Token_SwitchWhileARequestWaitsForTheStore_NewServersTokenNotSentToTheOld) {
    // given a cold session store that answers after a pause
    SecretStore::setInstance(std::make_unique<SlowSecretStore>());
    // Without this reset a token state already in memory could answer at once, and the request
    // would never wait on the slow store.
    TokenStorage::resetForTests();
    FakeApiServer other(QStringLiteral("127.0.0.2"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/me"), R"({"success":true})");

    // when a request to this server waits for the token, and meanwhile the app switches to the
    // other server and signs in there
    const ApiClient api;
    // A QCoro task starts running at once and goes on to its first suspension, so this request is
    // under way, aimed at the first server, before the next line changes the base URL. Awaiting it
    // here would remove the overlap the test is about.
    auto pending = api.get(QStringLiteral("/me"));
    useCloud(other.baseUrl());
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("tok-other-server")));
    TestSupport::await(std::move(pending));

    // then the request to this server went without the other server's token
    ASSERT_TRUE(server.last());
    // When the look-up resumes, the session in memory belongs to the other server. The client must
    // match the token with the server this request was aimed at, not with the one active by then.
    EXPECT_FALSE(server.last()->hasHeader(QStringLiteral("Authorization")));
}

TEST_F(ApiClientTest, Token_StoredBeforeStartUpResetToCloud_NotSentToTheCloud) {
    struct Case {
        const char* name;
        // Says whether the earlier run was in school-server mode, the one clue left to a token's
        // origin when no server was recorded with it.
        bool storedOnASchoolServer;
        bool sent;
    };
    const Case cases[] = {{"start-up dropped the school server", true, false}, {"cloud all along", false, true}};
    server.onJson(QStringLiteral("GET"), QStringLiteral("/me"), R"({"success":true})");
    for (const auto& c : cases) {
        // given a token kept by an earlier run (no server recorded with it) and, in the first
        // case, the stored school-server mode with an address the app now refuses
        auto& prefs = Preferences::instance();
        // Removing the recorded server imitates a token kept without one. The origin then has to
        // be worked out from the stored mode: true means a school server, so the token is
        // withheld; false means the cloud, so it is sent.
        prefs.remove(TokenStorage::kTokenServerKey);
        prefs.setBool(ApiBaseUrlService::kModeKey, c.storedOnASchoolServer);
        if (c.storedOnASchoolServer)
            prefs.setString(ApiBaseUrlService::kLocalUrlKey, QStringLiteral("http://8.8.8.8:3000/api/v1"));
        TestSupport::await(SecretStore::instance().write(TokenStorage::kTokenKey, kToken));
        // Memory is cleared after the store and preferences are filled, so the token is read
        // afresh as at a real start.
        TokenStorage::resetForTests();
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));

        // when the app starts on the cloud and sends a request
        ApiBaseUrlService::instance().init();
        TestSupport::await(ApiClient().get(QStringLiteral("/me")));

        // then the school server's token stays off the cloud
        EXPECT_EQ(server.last()->hasHeader(QStringLiteral("Authorization")), c.sent) << c.name;
    }
}
