/*
 * Runs the repository over a real client chain against a fake server, so a case can check the
 * answer together with what was requested, stored, logged and signalled to the push hook. A case
 * that needs a session seeds it first and builds the chain second, because building the client
 * without a token would wipe what was seeded. It then scripts the server's answers per route and
 * awaits one repository call. The outcome is read from the returned value, from `TokenStorage`,
 * and from the counters that the fixture's hooks raise.
 */
#include "auth_test_fixture.h"

#include "core/utils/json_parse.h"
#include "support/silent_port.h"

using namespace AuthTestData;

namespace {
class AuthRepositoryTest : public AuthTest {};
}  // namespace

TEST_F(AuthRepositoryTest, GetCurrentUser_NoToken_NothingAndNoRequest) {
    // `QString()` makes a filled optional holding an empty token, so `saveToken` does run. A
    // cached user is seeded beside it to show that the cache alone does not count as a session.
    seedSession(QString(), userJson());
    buildChain();

    EXPECT_FALSE(TestSupport::await(repository->getCurrentUser()).has_value());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AuthRepositoryTest, GetCurrentUser_ServerUnreachable_AnswersTheCachedUser) {
    seedSession(kToken, userJson());
    buildChain();
    // The address changes after the chain was built, so the case relies on the existing client
    // using the new one for its next request. Nothing listens on that port, which gives a network
    // error rather than an HTTP status.
    useCloud(QStringLiteral("http://127.0.0.2:%1/api/v1").arg(SilentPort::closedPort(QStringLiteral("127.0.0.2"))));

    const auto user = TestSupport::await(repository->getCurrentUser());

    ASSERT_TRUE(user);
    EXPECT_EQ(user->id, kUserUuid);
    // The exact log text is what tells this fallback from other ways of answering the cached user;
    // rewording the message breaks the case.
    EXPECT_EQ(loggedCount(QStringLiteral("Utilisation des données utilisateur en cache (erreur réseau)")), 1);
    EXPECT_EQ(TokenStorage::cachedToken(), kToken);
}

TEST_F(AuthRepositoryTest, GetCurrentUser_ProfileWithoutAssignments_MergesTheDedicatedListAndCachesIt) {
    // No cached user is seeded, so whatever is cached at the end was written by this call.
    seedSession(kToken, std::nullopt);
    buildChain();
    // `userJson()` carries no degree assignments, and that absence is what makes the repository
    // ask the dedicated list.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(userJson()));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/user-degree-assignments"),
                  envelope(R"([{"id":1,"degree_school":{"id":4}},{"id":2,"degree_school":{"id":5}}])"));

    const auto user = TestSupport::await(repository->getCurrentUser());

    ASSERT_TRUE(user && user->degreeAssignments);
    EXPECT_EQ(user->degreeAssignments->size(), 2);
    EXPECT_EQ(
        server.requests(QStringLiteral("GET"), QStringLiteral("/auth/me")).first().query.value(QStringLiteral("with")),
        AuthRepositoryImpl::kProfileRelations);
    // Read back from storage to show that the merged user is cached, with both assignments, and
    // not the bare profile as it arrived.
    const auto cached = UserModel::fromJson(*TokenStorage::getUserData());
    ASSERT_TRUE(cached.degreeAssignments);
    EXPECT_EQ(cached.degreeAssignments->size(), 2);
}

TEST_F(AuthRepositoryTest, GetCurrentUser_AssignmentsRequestFails_ProfileUserUnchanged) {
    seedSession(kToken, std::nullopt);
    buildChain();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(userJson()));
    // Only the second request fails. The profile's user must still be answered and cached, with
    // its assignments left unset rather than turned into an empty list.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/user-degree-assignments"), R"({"message":"Erreur"})", 500);

    const auto user = TestSupport::await(repository->getCurrentUser());

    ASSERT_TRUE(user);
    EXPECT_FALSE(user->degreeAssignments.has_value());
    EXPECT_TRUE(TokenStorage::getUserData().has_value());
}

TEST_F(AuthRepositoryTest, GetCurrentUser_CacheWithoutIdAfterFailedProfile_Nothing) {
    // The profile fails with 500, so the cache is the fallback, but an object without an id yields
    // no user. The token stays all the same: a server error does not end the session.
    seedSession(kToken, R"({"name":"sans identifiant"})");
    buildChain();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"Erreur serveur"})", 500);

    EXPECT_FALSE(TestSupport::await(repository->getCurrentUser()).has_value());
    EXPECT_EQ(TokenStorage::cachedToken(), kToken);
}

TEST_F(AuthRepositoryTest, GetCurrentUser_Forbidden_KeepsTheCachedUserAndToken) {
    seedSession(kToken, userJson());
    buildChain();
    // 403 must not be handled like 401: the session is kept and the cached user answered, with no
    // push deactivation.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"Accès refusé"})", 403);

    const auto user = TestSupport::await(repository->getCurrentUser());

    ASSERT_TRUE(user);
    EXPECT_EQ(TokenStorage::cachedToken(), kToken);
    EXPECT_EQ(pushDeactivations, 0);
}

TEST_F(AuthRepositoryTest, GetCurrentUser_Unauthorized_EndsTheSessionAsASignOutDoes) {
    // given a token the server has revoked
    seedSession(kToken, userJson());
    // Seeded so that its removal can be observed; without it the check on the degree school below
    // would hold whatever the repository did.
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("ds-uuid"));
    buildChain();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"Unauthenticated."})", 401);

    // when the profile is asked for
    const auto user = TestSupport::await(repository->getCurrentUser());

    // then no user, and the stored session is gone with the push registration
    EXPECT_FALSE(user.has_value());
    EXPECT_FALSE(sessionStored());
    EXPECT_FALSE(TokenStorage::degreeSchoolUuid().has_value());
    EXPECT_EQ(pushDeactivations, 1);
}

TEST_F(AuthRepositoryTest, GetRegistrationStatus_SuccessFalseOrUnreadable_Nothing) {
    buildChain();
    // The same route is scripted three times and each new answer has to replace the one before.
    // First `success` is false under HTTP 200, then `can_access` is the text "oui" instead of a
    // boolean, and last comes a well-formed status.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), R"({"success":false,"data":{}})");
    EXPECT_FALSE(TestSupport::await(repository->getRegistrationStatus()));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), envelope(R"({"can_access":"oui"})"));
    EXPECT_FALSE(TestSupport::await(repository->getRegistrationStatus()));
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("pending"));
    const auto found = TestSupport::await(repository->getRegistrationStatus());
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isPending());
}

TEST_F(AuthRepositoryTest, SignUp_RefusedWithFieldErrors_FailureCarriesThemUnchanged) {
    buildChain();
    // The server sends a list of texts per field, while `fieldErrors` holds one text per field:
    // ["Numéro invalide"] is read back as "Numéro invalide".
    server.onJson(
        QStringLiteral("POST"), QStringLiteral("/register"),
        R"({"message":"Données invalides","errors":{"email":["Cette adresse est prise."],"phone":["Numéro invalide"]}})",
        422);

    const SignUpResult result = TestSupport::await(repository->signUpWithEmail(SignUpData{}));

    const auto* failure = std::get_if<AuthFailure>(&result);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("Données invalides"));
    EXPECT_EQ(failure->fieldErrors.value(QStringLiteral("phone")), QStringLiteral("Numéro invalide"));
}

TEST_F(AuthRepositoryTest, SignIn_Failure_GivesTheUserFacingText) {
    buildChain();
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"),
                  R"({"message":"The provided credentials are incorrect."})", 401);

    const SignInResult result = TestSupport::await(repository->signInWithEmail(QStringLiteral("a@b.c"), kPassword));

    ASSERT_TRUE(std::holds_alternative<AuthFailure>(result));
    // Unlike the sign-up refusal, whose message passes through as sent, the server's English text
    // is replaced here by a French one.
    EXPECT_EQ(std::get<AuthFailure>(result).message,
              QStringLiteral("Identifiants incorrects. Vérifiez vos informations de connexion."));
    EXPECT_FALSE(passwordLogged());
}

TEST_F(AuthRepositoryTest, GetCurrentUser_StudentOrSuperAdminWithoutAssignments_DedicatedListNotAsked) {
    // Neither has degree assignments by nature: the dedicated list would have none either.
    const QByteArray profiles[] = {
        userJson(R"("is_student":true,"student":{"id":7,"uuid":"5e5e5e5e-1111-4111-8111-111111111111"})"),
        R"({"id":1,"uuid":")" + kUserUuid.toUtf8() + R"(","name":"Plateforme","roles":[{"name":"super-admin"}]})",
    };
    for (const QByteArray& profile : profiles) {
        // `std::nullopt` writes no cached user, but does not remove one left by the previous round
        // either.
        seedSession(kToken, std::nullopt);
        buildChain();
        server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(profile));
        // The server outlives the rounds, so earlier requests are dropped and the count below
        // concerns this profile alone.
        server.clearRequests();

        ASSERT_TRUE(TestSupport::await(repository->getCurrentUser()));
        EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/user-degree-assignments")), 0)
            << profile.toStdString();
    }
}
