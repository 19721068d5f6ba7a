/*
 * Sends events to an AuthBloc whose requests go to a fake HTTP server and compares the exact
 * sequence of states it publishes, each turned into a short line of text. A test first sets the
 * server's routes and the stored session, then calls start() to build the bloc and record its
 * changes, and only then adds the event. Answers arrive through the Qt event loop, so the tests
 * pump it until enough states or requests are seen, and a little longer to catch extra ones. Two
 * tables cover sign-in, sign-up, sign-out and session restore; the single tests cover timing,
 * repeated events and deletion during a request.
 */
#include "auth_test_fixture.h"

#include "support/silent_port.h"

#include "core/utils/json_parse.h"

#include <QSignalSpy>

#include <atomic>
#include <thread>

using namespace AuthTestData;

namespace {

// A state as a line, to compare whole sequences.
QString describe(const AuthState& state) {
    if (std::holds_alternative<AuthInitial>(state)) return QStringLiteral("Initial");
    if (std::holds_alternative<AuthLoading>(state)) return QStringLiteral("Loading");
    // A notice shows up only when there is one, so an expected plain "Unauthenticated" also
    // asserts that the user gets no message.
    if (const auto* s = std::get_if<AuthUnauthenticated>(&state))
        return s->notice.isEmpty() ? QStringLiteral("Unauthenticated") : QStringLiteral("Unauthenticated(%1)").arg(s->notice);
    if (const auto* s = std::get_if<AuthAuthenticated>(&state))
        return QStringLiteral("Authenticated(%1)").arg(s->user.id);
    if (const auto* s = std::get_if<AuthEmailVerificationRequired>(&state))
        return QStringLiteral("EmailVerification(%1)").arg(s->user.id);
    // A missing registration status prints as empty text, for example "Pending(80,)", so it cannot
    // be mistaken for a named status.
    if (const auto* s = std::get_if<AuthSchoolRegistrationPending>(&state))
        return QStringLiteral("Pending(%1,%2)").arg(s->user.id, s->status->registrationStatus.value_or(QString()));
    // What is left must be AuthError: std::get throws std::bad_variant_access for anything else,
    // so a new alternative of AuthState needs its own branch above.
    const auto& e = std::get<AuthError>(state);
    // Only the names of the refused fields are printed, not their messages. "Invalide" with errors
    // on email and phone gives "Error(Invalide|email,phone)"; without field errors the bar is left
    // out too.
    QStringList fields = e.fieldErrors.keys();
    // The two-argument arg() replaces both places in one pass, so a percent sign in a server
    // message is not taken for a placeholder.
    return QStringLiteral("Error(%1%2)").arg(e.message, fields.isEmpty() ? QString() : u'|' + fields.join(u','));
}

class AuthBlocTest : public AuthTest {
protected:
    // Call it after the session and routes are set and before the first event. The state the bloc
    // already holds is not recorded, only later changes are, which is why no expected list begins
    // with "Initial".
    void start() {
        bloc = buildBloc();
        // The lambda has no context object, so it runs directly inside the signal. Each state is
        // turned into text at the moment it is published, before a later one can replace it, and
        // without the event loop having to run.
        QObject::connect(bloc.get(), &StateHolder::changed, [this] { states << describe(bloc->state()); });
    }
    // Waits until `count` states were published, then lets the handler finish its tail.
    bool waitForStates(int count) {
        // At least `count` is enough here: a surplus state must not make the wait time out, and
        // the caller's comparison of the whole list reports it.
        const bool reached = TestSupport::waitUntil([&] { return states.size() >= count; });
        settle();
        return reached;
    }
    // Lets running handlers reach their end (their last requests answered) before the checks.
    void settle() {
        // Pumps events for 60 ms by the clock. One processEvents() call would return as soon as
        // the queue is empty, and a plain sleep would keep replies from being delivered to this
        // thread.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Being a member of the derived class, it is destroyed before the members of the base fixture.
    std::unique_ptr<AuthBloc> bloc;
    QStringList states;
};

const QString kUnverifiedEmail = QStringLiteral("nouveau@ecole.example");

// One row of the sign-in, sign-up and sign-out table. The rows are filled by position, so the
// order of the fields matters.
struct TransitionCase {
    const char* name;
    // Routes of the fake back end, method and path to status and body.
    QList<std::tuple<QString, QString, int, QByteArray>> routes;
    AuthEvent event;
    QStringList expected;
    // The defaults of this field and the next describe a successful sign-in. A row that ends
    // without a session must therefore write this one out as well, to reach sessionKept.
    bool offline = false;
    // Whether a session is expected in storage once the event has been handled.
    bool sessionKept = true;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failure would print the raw bytes of the row.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

using Route = std::tuple<QString, QString, int, QByteArray>;
// The status comes last here so that it can default to 200, but the tuple holds it before the
// body, which is the order in which the tests unpack it.
Route post(const char* path, QByteArray body, int status = 200) { return {"POST", path, status, std::move(body)}; }
Route get(const char* path, QByteArray body, int status = 200) { return {"GET", path, status, std::move(body)}; }

const QString kUser = AuthTestData::kUserUuid;
// Rows also pick entries by index: 0 is the profile, 1 the approved status. A row that needs
// another status takes entry 0 and adds its own, so the order must not change.
const QList<Route> kProfileApproved{get("/auth/me", envelope(userJson(R"("degree_assignments":[{"id":1}])"))),
                                    get("/register/status", status("approved"))};

SignUpData signUp() {
    // Values go in by position: a text field inserted in SignUpData would shift those after it.
    // The fake server answers by method and path, so the outcome of the rows does not depend on
    // these values.
    return SignUpData{QStringLiteral("Awa"),
                      QStringLiteral("awa@ecole.example"),
                      kPassword,
                      QStringLiteral("EP Lumière"),
                      std::nullopt,
                      std::nullopt,
                      QStringLiteral("1"),
                      QStringLiteral("Gombe"),
                      QStringLiteral("Av."),
                      std::nullopt,
                      std::nullopt,
                      std::nullopt,
                      std::nullopt,
                      std::nullopt};
}

// Adds the parameter to the shared fixture by a second base, so that table tests and plain TEST_F
// tests use the same helpers.
class AuthBlocTransitionTest : public AuthBlocTest, public ::testing::WithParamInterface<TransitionCase> {};

}  // namespace

TEST_P(AuthBlocTransitionTest, Event_ServerAnswers_PublishesTheExpectedStates) {
    const TransitionCase& c = GetParam();
    // Signing out needs a session to end. The other rows are not given one here, so for them
    // sessionKept tells whether the event itself stored a session.
    if (std::holds_alternative<SignOutEvent>(c.event)) seedSession(kToken, userJson());
    // onJson takes the body before the status, the reverse of the order in the tuple.
    for (const auto& [method, path, code, body] : c.routes) server.onJson(method, path, body, code);
    // An offline row sends the client to a closed port on another loopback address, so its
    // requests do not reach the fake server. This is done before start() builds the bloc.
    if (c.offline)
        useCloud(QStringLiteral("http://127.0.0.2:%1/api/v1").arg(SilentPort::closedPort(QStringLiteral("127.0.0.2"))));
    start();

    bloc->add(c.event);

    // EXPECT rather than ASSERT: after a timeout the checks below still run, and the message lists
    // the states that did arrive.
    EXPECT_TRUE(waitForStates(int(c.expected.size()))) << states.join(u' ').toStdString();
    EXPECT_EQ(states, c.expected);
    EXPECT_EQ(sessionStored(), c.sessionKept);
    // Checked for every row, as failed requests are just as able to put the password or the token
    // in the log as successful ones.
    EXPECT_FALSE(passwordLogged());
    EXPECT_FALSE(tokenLogged());
}

// Some rows fix what happens when only a part of the sign-in works. If the profile fails with 500,
// the user from the login answer is used, hence id 55 in matricule_success; a 500 on the
// registration status still lets the user in. A 401 on the profile, however, ends in an error with
// no session left, although the login succeeded. A blank email, even one made of spaces, leads to
// "Pending" instead of a verification that could not be done. The row name becomes part of the
// test name, so it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, AuthBlocTransitionTest,
    ::testing::Values(
        TransitionCase{"email_success",
                       {post("/login", loginAnswer()), kProfileApproved[0], kProfileApproved[1]},
                       SignInWithEmailEvent{QStringLiteral("awa@ecole.example"), kPassword},
                       {"Loading", "Authenticated(" + kUser + ")"}},
        TransitionCase{"matricule_success",
                       {post("/auth/matricule/login", loginAnswer(R"({"id":55,"name":"Élève"})")),
                        get("/auth/me", R"({"message":"panne"})", 500), get("/register/status", status("approved"))},
                       SignInWithMatriculeEvent{QStringLiteral("MAT-55")},
                       {"Loading", "Authenticated(55)"}},
        TransitionCase{"email_unauthorized",
                       {post("/login", R"({"message":"Email ou mot de passe incorrect."})", 401)},
                       SignInWithEmailEvent{QStringLiteral("awa@ecole.example"), kPassword},
                       {"Loading", "Error(Email ou mot de passe incorrect.)"},
                       false,
                       false},
        TransitionCase{"email_field_errors",
                       {post("/login", R"({"message":"Invalide","errors":{"email":["E-mail invalide"]}})", 422)},
                       SignInWithEmailEvent{QStringLiteral("x"), kPassword},
                       {"Loading", "Error(Invalide|email)"},
                       false,
                       false},
        TransitionCase{
            "sign_up_field_errors",
            {post("/register", R"({"message":"Invalide","errors":{"email":["E-mail pris"],"phone":["Numéro pris"]}})",
                  422)},
            SignUpWithEmailEvent{signUp()},
            {"Loading", "Error(Invalide|email,phone)"},
            false,
            false},
        TransitionCase{"email_network_failure",
                       {},
                       SignInWithEmailEvent{QStringLiteral("awa@ecole.example"), kPassword},
                       {"Loading",
                        "Error(Le serveur met trop de temps à répondre. Réessayez. Ce n’est pas un problème de "
                        "connexion internet.)"},
                       true,
                       false},
        TransitionCase{"answer_without_token",
                       {post("/login", R"({"success":true,"data":{"user":{"id":3}}})")},
                       SignInWithEmailEvent{QStringLiteral("awa@ecole.example"), kPassword},
                       {"Loading", "Error(Réponse de connexion invalide : aucun jeton de session reçu.)"},
                       false,
                       false},
        TransitionCase{
            "verification_needed",
            {post("/register", loginAnswer(R"({"id":70,"email":"nouveau@ecole.example"})")),
             get("/auth/me", envelope(R"({"id":70,"email":"nouveau@ecole.example","email_verified_at":null})")),
             get("/register/status", status("pending", R"("email_verified":false)"))},
            SignUpWithEmailEvent{signUp()},
            {"Loading", "EmailVerification(70)"}},
        TransitionCase{"registration_pending",
                       {post("/login", loginAnswer()), kProfileApproved[0], get("/register/status", status("pending"))},
                       SignInWithEmailEvent{QStringLiteral("awa@ecole.example"), kPassword},
                       {"Loading", "Pending(" + kUser + ",pending)"}},
        TransitionCase{"registration_refused_no_email",
                       {post("/login", loginAnswer(R"({"id":80,"email":""})")),
                        get("/auth/me", envelope(R"({"id":80,"email":"  "})")),
                        get("/register/status", status("rejected", R"("email_verified":false)"))},
                       SignInWithEmailEvent{QStringLiteral("awa@ecole.example"), kPassword},
                       {"Loading", "Pending(80,rejected)"}},
        TransitionCase{"status_failure_lets_in",
                       {post("/login", loginAnswer()), kProfileApproved[0], get("/register/status", "{}", 500)},
                       SignInWithEmailEvent{QStringLiteral("awa@ecole.example"), kPassword},
                       {"Loading", "Authenticated(" + kUser + ")"}},
        TransitionCase{"email_token_refused_at_once",
                       {post("/login", loginAnswer()), get("/auth/me", R"({"message":"Unauthenticated."})", 401)},
                       SignInWithEmailEvent{QStringLiteral("awa@ecole.example"), kPassword},
                       {"Loading", "Error(Session expirée. Veuillez vous reconnecter.)"},
                       false,
                       false},
        TransitionCase{"sign_out_online",
                       {post("/auth/logout", R"({"success":true})")},
                       SignOutEvent{},
                       {"Loading", "Unauthenticated"},
                       false,
                       false},
        TransitionCase{"sign_out_offline", {}, SignOutEvent{}, {"Loading", "Unauthenticated"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Signing out must take effect locally without waiting for the server, and the late end of the
// request must not touch a session begun meanwhile. The server's answer is held back so that both
// can be observed.
TEST_F(AuthBlocTest, SignOut_ServerSlowToAnswer_SignedOutAtOnceAndTheServerToldWithTheEndedToken) {
    seedSession(kToken, userJson(R"("fcm_token":"push-77")"));
    // Set by the test while the route handler is polling it, hence atomic.
    std::atomic<bool> release{false};
    // The handler gives up after 1000 waits of 10 ms, about ten seconds, so a test that never
    // releases it still ends.
    server.on(QStringLiteral("POST"), QStringLiteral("/auth/logout"), [&](const RecordedRequest&) {
        // a server that takes its time, until the test lets it answer
        for (int i = 0; i < 1000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return FakeApiServer::json(R"({"success":true})");
    });
    start();

    bloc->add(SignOutEvent{});

    // Both states arrive while the answer is still held back, which shows that "Unauthenticated"
    // does not depend on it.
    ASSERT_TRUE(waitForStates(2));
    EXPECT_EQ(states, QStringList({"Loading", "Unauthenticated"}));
    EXPECT_FALSE(sessionStored());
    // Someone signs in again before the server has answered: the late sign-out is not theirs.
    seedSession(QStringLiteral("tok-suivant"), userJson());
    // The new token is already stored at this point, so whatever the sign-out still does runs with
    // someone else's session in place.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/auth/logout")) == 1; }));
    release = true;
    // No request in flight means the answer has come back; settle() then lets the code that was
    // waiting for it run to its end before the checks.
    ASSERT_TRUE(TestSupport::waitUntil([] { return ApiClient::inFlightCount() == 0; }));
    settle();
    const auto logout = server.requests(QStringLiteral("POST"), QStringLiteral("/auth/logout")).first();
    // The request carries the token of the ended session, not "tok-suivant", and the push token of
    // the ended user.
    EXPECT_EQ(logout.header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
    EXPECT_EQ(JsonParse::asText(JsonText::parse(logout.body)->as_object(), "fcm_token"), QStringLiteral("push-77"));
    EXPECT_EQ(deactivatedFor, kToken);
    // The new session survives: the end of the old sign-out did not clear the storage a second
    // time.
    EXPECT_EQ(TokenStorage::cachedToken(), std::optional<QString>(QStringLiteral("tok-suivant")));
}

// Both answers have id 5 and differ only in the name, so the name tells which of the two users was
// kept.
TEST_F(AuthBlocTest, SignIn_ProfileAnswered_UsesTheServersUserOverTheLogins) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"), loginAnswer(R"({"id":5,"name":"Ancien nom"})"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(R"({"id":5,"name":"Nom du serveur"})"));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    start();

    bloc->add(SignInWithEmailEvent{QStringLiteral("a@b.c"), kPassword});

    ASSERT_TRUE(waitForStates(2));
    // ASSERT, because the next line dereferences the user.
    ASSERT_TRUE(bloc->currentUser());
    EXPECT_EQ(bloc->currentUser()->name, QStringLiteral("Nom du serveur"));
    // Two versions of the user were received, but the device is registered for push only once.
    EXPECT_EQ(pushRegistrations, 1);
}

// Each attempt adds "Loading" and an error, so the counts waited for are 2 and 4. Waiting for the
// first pair keeps the attempts from overlapping.
TEST_F(AuthBlocTest, SignIn_TwoFailuresWithTheSameText_TwoErrorStates) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"), R"({"message":"Refusé"})", 401);
    start();

    bloc->add(SignInWithEmailEvent{QStringLiteral("a@b.c"), kPassword});
    ASSERT_TRUE(waitForStates(2));
    bloc->add(SignInWithEmailEvent{QStringLiteral("a@b.c"), kPassword});
    ASSERT_TRUE(waitForStates(4));

    EXPECT_EQ(states, QStringList({"Loading", "Error(Refusé)", "Loading", "Error(Refusé)"}));
}

// A poll that finds nothing new must stay invisible: no state, not even "Loading", and no push
// registration. Only a changed status may publish.
TEST_F(AuthBlocTest, RefreshRegistrationStatus_UnchangedPending_PublishesAndRegistersNothingMore) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"), loginAnswer());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(userJson()));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("pending"));
    start();
    bloc->add(SignInWithEmailEvent{QStringLiteral("a@b.c"), kPassword});
    ASSERT_TRUE(waitForStates(2));
    ASSERT_EQ(pushRegistrations, 1);

    // the waiting page polls while nothing changed
    bloc->add(RefreshRegistrationStatusEvent{});
    // No new state is expected, so there is none to wait for; the request count is used instead.
    // It reaches 2 with one status request from the sign-in and one from this refresh.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("GET"), QStringLiteral("/register/status")) == 2; }));
    settle();
    EXPECT_EQ(states.size(), 2);
    EXPECT_EQ(pushRegistrations, 1);

    // then the school is approved
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    bloc->add(RefreshRegistrationStatusEvent{});
    // The third state follows "Loading" and "Pending" directly, so this refresh goes to
    // "Authenticated" without a "Loading" in between.
    ASSERT_TRUE(waitForStates(3));
    EXPECT_EQ(states.last(), "Authenticated(" + kUser + ")");
    EXPECT_EQ(pushRegistrations, 2);
}

// The status says the email is verified, but the user's own verification date is a single space. A
// blank date counts as none and outweighs the status, so the email is asked for.
TEST_F(AuthBlocTest, UserRefreshed_PendingSchoolVerifiedStatusButNoDate_AsksForTheEmail) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"),
                  status("pending", R"("email_verified":true)"));
    start();
    const auto json = JsonText::parse(QByteArray(R"({"id":3,"email":"a@b.c","email_verified_at":" "})"))->get_object();

    bloc->add(UserRefreshedEvent{UserModel::fromJson(json)});

    ASSERT_TRUE(waitForStates(1));
    // The whole list is compared, so this also shows that a refreshed user causes no "Loading".
    EXPECT_EQ(states, QStringList({"EmailVerification(3)"}));
}

// Session restore at start: the token and cached user an earlier run left, and the server's answer.
struct RestoreCase {
    const char* name;
    // No token at all and an empty token are different inputs with a row each; both must end
    // signed out.
    std::optional<QString> token;
    // Raw bytes rather than a user, so that rows can store a cache that is not a valid user.
    std::optional<QByteArray> cachedUser;
    QList<Route> routes;
    bool offline;
    QStringList expected;
    // Whether kToken itself is still stored afterwards. It is false as well for the rows that
    // never had it.
    bool tokenKept;
};
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

// Same build as the other table fixture, but with RestoreCase as its parameter.
class AuthBlocRestoreTest : public AuthBlocTest, public ::testing::WithParamInterface<RestoreCase> {};

// A cached user is published before the server is asked, so the number of states alone would end
// the wait too early and miss a second state. The wait therefore also requires signs that the
// check has run.
TEST_P(AuthBlocRestoreTest, CheckAuthStatus_SavedSession_RestoresAsTheServerAllows) {
    const RestoreCase& c = GetParam();
    seedSession(c.token, c.cachedUser);
    for (const auto& [method, path, code, body] : c.routes) server.onJson(method, path, body, code);
    if (c.offline)
        useCloud(QStringLiteral("http://127.0.0.2:%1/api/v1").arg(SilentPort::closedPort(QStringLiteral("127.0.0.2"))));
    start();

    bloc->add(CheckAuthStatusEvent{});

    // the check has made its requests (or given up on the network) and published its states
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            // Online, the server must have received at least as many requests as the row has
            // routes; with no routes this holds at once. Offline nothing reaches the server, so
            // the log line is the sign that the network was given up. Its text must match the
            // logged one, and both offline rows depend on it.
            const bool asked = c.offline
                                   ? loggedCount(QStringLiteral("Utilisation des données utilisateur en cache")) > 0
                                   : server.requests().size() >= c.routes.size();
            return asked && states.size() >= c.expected.size();
        },
        8000));
    settle();
    EXPECT_EQ(states, c.expected);
    // A missing token is compared as empty text, so it counts as not kept.
    EXPECT_EQ(TokenStorage::cachedToken().value_or(QString()) == kToken, c.tokenKept);
}

// The rows separate a refused token from a server that cannot tell. A 401 removes the token and
// ends signed out with a notice, even after the cached user was shown. A 500 or no network keeps
// the token: offline a cached user stays signed in, while without a usable cache the state is a
// plain "Unauthenticated". A cached user is worth nothing without a token, as the first two rows
// show, and a cache without an id or one that is not an object counts as no user.
INSTANTIATE_TEST_SUITE_P(
    Table, AuthBlocRestoreTest,
    ::testing::Values(RestoreCase{"no_token", std::nullopt, userJson(), {}, false, {"Unauthenticated"}, false},
                      RestoreCase{"empty_token", QString(), userJson(), {}, false, {"Unauthenticated"}, false},
                      RestoreCase{"cached_user_confirmed",
                                  kToken,
                                  userJson(),
                                  kProfileApproved,
                                  false,
                                  {"Authenticated(" + kUser + ")"},
                                  true},
                      RestoreCase{
                          "cached_user_offline", kToken, userJson(), {}, true, {"Authenticated(" + kUser + ")"}, true},
                      RestoreCase{"no_cache_offline", kToken, std::nullopt, {}, true, {"Unauthenticated"}, true},
                      RestoreCase{"corrupt_cache_server_error",
                                  kToken,
                                  QByteArray(R"({"name":"sans id"})"),
                                  {get("/auth/me", "{}", 500)},
                                  false,
                                  {"Unauthenticated"},
                                  true},
                      RestoreCase{"cache_not_an_object_server_error",
                                  kToken,
                                  QByteArray("[1,2]"),
                                  {get("/auth/me", "{}", 500)},
                                  false,
                                  {"Unauthenticated"},
                                  true},
                      RestoreCase{"no_cache_server_confirms",
                                  kToken,
                                  std::nullopt,
                                  kProfileApproved,
                                  false,
                                  {"Authenticated(" + kUser + ")"},
                                  true},
                      RestoreCase{"cached_user_now_pending",
                                  kToken,
                                  userJson(),
                                  {kProfileApproved[0], get("/register/status", status("pending"))},
                                  false,
                                  {"Authenticated(" + kUser + ")", "Pending(" + kUser + ",pending)"},
                                  true},
                      RestoreCase{"cached_user_token_revoked",
                                  kToken,
                                  userJson(),
                                  {get("/auth/me", R"({"message":"Unauthenticated."})", 401)},
                                  false,
                                  {"Authenticated(" + kUser + ")",
                                   "Unauthenticated(Votre session a expiré. Veuillez vous reconnecter.)"},
                                  false},
                      RestoreCase{"no_cache_token_revoked",
                                  kToken,
                                  std::nullopt,
                                  {get("/auth/me", R"({"message":"Unauthenticated."})", 401)},
                                  false,
                                  {"Unauthenticated(Votre session a expiré. Veuillez vous reconnecter.)"},
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The table row with an empty token cannot show this: having no routes, it is content with any
// number of requests. Here the count must be zero.
TEST_F(AuthBlocTest, CheckAuthStatus_EmptyToken_NoRequest) {
    seedSession(QString(), std::nullopt);
    start();
    bloc->add(CheckAuthStatusEvent{});
    ASSERT_TRUE(waitForStates(1));
    EXPECT_TRUE(server.requests().isEmpty());
}

// The profile answer is delayed by 300 ms and the first check follows the event without pumping
// the event loop, so the state it finds can only come from the cache.
TEST_F(AuthBlocTest, CheckAuthStatus_CachedUser_PublishedBeforeAnyAnswer) {
    seedSession(kToken, userJson());
    server.on(QStringLiteral("GET"), QStringLiteral("/auth/me"), [](const RecordedRequest&) {
        FakeResponse slow = FakeApiServer::json(envelope(userJson()));
        slow.delayMs = 300;
        return slow;
    });
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    start();

    bloc->add(CheckAuthStatusEvent{});

    // published at once, synchronously with the event
    EXPECT_EQ(states, QStringList({"Authenticated(" + kUser + ")"}));
    // settle() lasts just 60 ms, less than the delay of the profile, so the status request is
    // awaited first.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("GET"), QStringLiteral("/register/status")) == 1; }));
    settle();
    EXPECT_EQ(states.size(), 1);  // the same user confirmed: an equal state is not published again
}

// Deleting the bloc during a request must stop its handler for good, with no state published when
// the answer comes.
TEST_F(AuthBlocTest, Handler_BlocDeletedWhileWaiting_NothingHappensAfterwards) {
    server.on(QStringLiteral("POST"), QStringLiteral("/login"), [](const RecordedRequest&) {
        FakeResponse slow = FakeApiServer::json(loginAnswer());
        // Long enough for the objects below to be gone before the login is answered.
        slow.delayMs = 150;
        return slow;
    });
    start();
    bloc->add(SignInWithEmailEvent{QStringLiteral("a@b.c"), kPassword});
    // "Loading" has been recorded by now, during add(). The bloc goes first, then the objects its
    // request was made through.
    bloc.reset();
    repository.reset();
    remote.reset();

    // the answer arrives after the holder and its chain are gone
    TestSupport::waitUntil([&] { return TokenStorage::cachedToken().has_value(); }, 2000);
    settle();
    // The list belongs to the fixture, so it can still be read after the bloc is gone; a handler
    // that had resumed would have added a second state.
    EXPECT_EQ(states, QStringList({"Loading"}));
}
