#include "auth_test_fixture.h"

#include "core/utils/json_parse.h"
#include "support/silent_port.h"

using namespace AuthTestData;

namespace {

JsonObject bodyOf(const RecordedRequest& request) {
    const auto parsed = JsonText::parse(request.body);
    return parsed && parsed->is_object() ? parsed->get_object() : JsonObject();
}

QStringList keysOf(const JsonObject& object) {
    QStringList keys;
    for (const auto& e : object) keys << JsonValue::toQString(e.key());
    return keys;
}

class AuthRemoteDataSourceTest : public AuthTest {
protected:
    void SetUp() override {
        AuthTest::SetUp();
        buildChain();
    }
};

struct SignInAnswerCase {
    const char* name;
    int status;
    QByteArray body;
    // Empty when the sign-in succeeds.
    QString failure;
};
void PrintTo(const SignInAnswerCase& c, std::ostream* os) { *os << c.name; }

class LoginAnswerTest : public AuthRemoteDataSourceTest, public ::testing::WithParamInterface<SignInAnswerCase> {};

}  // namespace

TEST_P(LoginAnswerTest, Login_Answer_StoresTheSessionOnlyWhenItIsComplete) {
    const SignInAnswerCase& c = GetParam();
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"), c.body, c.status);

    QString failure;
    std::optional<AuthDataModel> auth;
    try {
        auth = TestSupport::await(remote->login(QStringLiteral("awa@ecole.example"), kPassword));
    } catch (const ApiException& e) {
        failure = e.message();
    }

    EXPECT_EQ(failure, c.failure);
    if (c.failure.isEmpty()) {
        ASSERT_TRUE(auth);
        EXPECT_EQ(TokenStorage::cachedToken(), auth->token);
        ASSERT_TRUE(TokenStorage::getUserData());
        EXPECT_EQ(JsonParse::asText(*TokenStorage::getUserData(), "id"), auth->user.id);
    } else {
        EXPECT_FALSE(sessionStored());
    }
    // the credentials went out as the server expects them, and never to the console
    const auto request = server.last();
    ASSERT_TRUE(request);
    EXPECT_EQ(keysOf(bodyOf(*request)), QStringList({"email", "password", "device_name"}));
    EXPECT_EQ(JsonParse::asText(bodyOf(*request), "device_name"), AuthRemoteDataSource::kDeviceName);
    EXPECT_FALSE(passwordLogged());
    EXPECT_FALSE(tokenLogged());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginAnswerTest,
    ::testing::Values(
        SignInAnswerCase{"envelope", 200, loginAnswer(), {}},
        SignInAnswerCase{
            "envelope_success_text_one", 200, R"({"success":"1","data":{"user":{"id":3},"access_token":"t-1"}})", {}},
        SignInAnswerCase{"bare_with_token", 200, R"({"user":{"id":3},"token":"t-2","roles":["admin"]})", {}},
        SignInAnswerCase{"bare_without_token_key", 200, R"({"user":{"id":3},"name":"x"})",
                         "Structure de réponse API inconnue: (user, name)"},
        SignInAnswerCase{"envelope_without_user", 200, R"({"success":true,"data":{"access_token":"t-3"}})",
                         "Réponse de connexion invalide : aucun utilisateur reçu."},
        SignInAnswerCase{"envelope_with_empty_token", 200, R"({"success":true,"data":{"user":{"id":3},"token":""}})",
                         "Réponse de connexion invalide : aucun jeton de session reçu."},
        SignInAnswerCase{"user_of_wrong_shape", 200,
                         R"({"success":true,"data":{"user":{"id":3,"is_student":"no"},"token":"t-4"}})",
                         "Profil utilisateur illisible : « is_student » doit être vrai ou faux."},
        SignInAnswerCase{"envelope_refused", 200,
                         R"({"success":false,"message":"Compte désactivé","data":{"user":{"id":3}}})",
                         "Compte désactivé"},
        SignInAnswerCase{"data_without_markers", 200, R"({"success":true,"message":"Rien","data":{"name":"x"}})",
                         "Rien"},
        SignInAnswerCase{"not_an_object", 200, R"(["user"])", R"(Réponse API invalide: ["user"])"},
        SignInAnswerCase{"unauthorized", 401, R"({"message":"Identifiants incorrects."})", "Identifiants incorrects."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuthRemoteDataSourceTest, Login_Refused422_CarriesTheFieldErrors) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"),
                  R"({"message":"Données invalides","errors":{"email":["L'e-mail est invalide."]}})", 422);
    const ApiException e = failureOf(remote->login(QStringLiteral("x"), kPassword));
    EXPECT_EQ(e.statusCode(), 422);
    EXPECT_EQ(e.errors().value(QStringLiteral("email")), QStringLiteral("L'e-mail est invalide."));
    EXPECT_FALSE(sessionStored());
}

TEST_F(AuthRemoteDataSourceTest, Login_SessionStored_NextRequestCarriesTheToken) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"), loginAnswer());
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    TestSupport::await(remote->login(QStringLiteral("awa@ecole.example"), kPassword));

    TestSupport::await(remote->getRegistrationStatus());

    EXPECT_EQ(server.last()->header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
    EXPECT_EQ(loggedCount(QStringLiteral("Token sauvegardé avec succès")), 1);
}

// The user switches server while the sign-in is on its way: the answer's token belongs to the
// server that issued it, and the server switched to never receives it.
TEST_F(AuthRemoteDataSourceTest, Login_ServerSwitchedBeforeTheAnswer_TokenStaysWithTheIssuingServer) {
    server.on(QStringLiteral("POST"), QStringLiteral("/login"), [](const RecordedRequest&) {
        FakeResponse answer;
        answer.body = loginAnswer();
        answer.delayMs = 300;
        return answer;
    });
    FakeApiServer other;
    other.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), status("approved"));
    auto signingIn = remote->login(QStringLiteral("awa@ecole.example"), kPassword);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests().size() == 1; }));
    useCloud(other.baseUrl());

    TestSupport::await(std::move(signingIn));
    TestSupport::await(remote->getRegistrationStatus());

    EXPECT_EQ(TokenStorage::cachedTokenFor(server.baseUrl()), std::optional<QString>(kToken));
    EXPECT_EQ(TokenStorage::cachedTokenFor(other.baseUrl()), std::nullopt);
    ASSERT_TRUE(other.last().has_value());
    EXPECT_FALSE(other.last()->hasHeader(QStringLiteral("Authorization")));
}

TEST_F(AuthRemoteDataSourceTest, LoginWithMatricule_Answer_SendsAFreshUuidAndReadsTheEnvelopeOnly) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login"), loginAnswer());
    const AuthDataModel auth = TestSupport::await(remote->loginWithMatricule(QStringLiteral("MAT-001")));
    EXPECT_EQ(auth.user.id, kUserUuid);
    TestSupport::await(remote->loginWithMatricule(QStringLiteral("MAT-001")));

    const auto requests = server.requests(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login"));
    ASSERT_EQ(requests.size(), 2);
    const JsonObject first = bodyOf(requests[0]);
    EXPECT_EQ(keysOf(first), QStringList({"matricule", "uuid", "device_name"}));
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(first, "uuid")));
    EXPECT_NE(JsonParse::asText(first, "uuid"), JsonParse::asText(bodyOf(requests[1]), "uuid"));

    // the bare shape is not accepted for a matricule
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/matricule/login"), R"({"user":{"id":1},"token":"t"})");
    TestSupport::await(TokenStorage::deleteToken());
    EXPECT_EQ(failureOf(remote->loginWithMatricule(QStringLiteral("MAT-001"))).message(), QString());
    EXPECT_FALSE(sessionStored());
}

TEST_F(AuthRemoteDataSourceTest, Register_OptionalValuesAbsent_BodyHasTheElevenFixedKeys) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/register"), loginAnswer());
    SignUpData data{QStringLiteral("Awa"),
                    QStringLiteral("awa@ecole.example"),
                    kPassword,
                    QStringLiteral("EP Lumière"),
                    std::nullopt,
                    std::nullopt,
                    QStringLiteral(" 42 "),
                    QStringLiteral("Gombe"),
                    QStringLiteral("Av. du Port"),
                    std::nullopt,
                    std::nullopt,
                    std::nullopt,
                    std::nullopt,
                    std::nullopt};

    TestSupport::await(remote->register_(data));

    const JsonObject body = bodyOf(*server.last());
    EXPECT_EQ(keysOf(body),
              QStringList({"user_uuid", "name", "email", "password", "password_confirmation", "school_uuid",
                           "school_address_uuid", "school_name", "city_id", "commune", "avenue"}));
    EXPECT_EQ(JsonParse::asText(body, "city_id"), QStringLiteral("42"));
    EXPECT_EQ(JsonParse::asText(body, "password_confirmation"), kPassword);
    EXPECT_FALSE(passwordLogged());
}

TEST_F(AuthRemoteDataSourceTest, Register_AllValues_OptionalKeysFollowInOrder) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/register"), loginAnswer());
    SignUpData data{QStringLiteral("Awa"),
                    QStringLiteral("a@b.c"),
                    kPassword,
                    QStringLiteral("EP"),
                    QStringLiteral("ecole@b.c"),
                    QStringLiteral("+243810000000"),
                    QStringLiteral("c1"),
                    QStringLiteral("Gombe"),
                    QStringLiteral("Av."),
                    QStringLiteral("12"),
                    -4.3,
                    15.3,
                    280.0,
                    QStringLiteral("r-uuid")};

    TestSupport::await(remote->register_(data));

    const JsonObject body = bodyOf(*server.last());
    EXPECT_EQ(keysOf(body).mid(11),
              QStringList({"school_email", "phone", "number", "lat", "long", "altitude", "regime_uuid"}));
    EXPECT_DOUBLE_EQ(JsonParse::asDoubleOr(body.at("lat")), -4.3);
}

TEST_F(AuthRemoteDataSourceTest, Register_Refused422_FieldErrorsReachTheCaller) {
    server.onJson(
        QStringLiteral("POST"), QStringLiteral("/register"),
        R"({"message":"The email has already been taken.","errors":{"email":["The email has already been taken."],"school_name":["Nom requis"]}})",
        422);
    const ApiException e = failureOf(remote->register_(SignUpData{}));
    EXPECT_EQ(e.errors().size(), 2);
    EXPECT_EQ(e.errors().value(QStringLiteral("school_name")), QStringLiteral("Nom requis"));
    EXPECT_FALSE(sessionStored());
}

TEST_F(AuthRemoteDataSourceTest, Logout_PushTokenKept_DeactivatesThenPostsItAndEndsTheSession) {
    seedSession(kToken, userJson(R"("fcm_token":"push-77")"));
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/logout"), R"({"success":true})");

    TestSupport::await(remote->logout());

    EXPECT_EQ(pushDeactivations, 1);
    const auto request = server.last();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
    EXPECT_EQ(JsonParse::asText(bodyOf(*request), "fcm_token"), QStringLiteral("push-77"));
    EXPECT_FALSE(sessionStored());
}

TEST_F(AuthRemoteDataSourceTest, Logout_Answered401_NoFailureAndSessionDeleted) {
    seedSession(kToken, userJson());
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/logout"), R"({"message":"Unauthenticated."})", 401);

    TestSupport::await(remote->logout());

    EXPECT_TRUE(server.last()->body.isEmpty());
    EXPECT_FALSE(sessionStored());
}

TEST_F(AuthRemoteDataSourceTest, Logout_Offline_SessionDeletedAndFailureReported) {
    seedSession(kToken, userJson());
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("ds-uuid"));
    useCloud(QStringLiteral("http://127.0.0.2:%1/api/v1").arg(SilentPort::closedPort(QStringLiteral("127.0.0.2"))));

    const ApiException e = failureOf(remote->logout());

    EXPECT_FALSE(e.message().isEmpty());
    EXPECT_FALSE(sessionStored());
    EXPECT_FALSE(TokenStorage::degreeSchoolUuid().has_value());
    EXPECT_EQ(pushDeactivations, 1);
}

TEST_F(AuthRemoteDataSourceTest, GetCurrentUser_Answer_AsksRelationsAndCachesTheUser) {
    seedSession(kToken, std::nullopt);
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(userJson(R"("roles":["teacher"])")));

    const UserModel user = TestSupport::await(remote->getCurrentUser(QStringLiteral("roles,student")));

    EXPECT_EQ(server.last()->query.value(QStringLiteral("with")), QStringLiteral("roles,student"));
    EXPECT_EQ(user.roleNames(), QStringList({"teacher"}));
    ASSERT_TRUE(TokenStorage::getUserData());
    EXPECT_EQ(UserModel::fromJson(*TokenStorage::getUserData()).roleNames(), QStringList({"teacher"}));
}

TEST_F(AuthRemoteDataSourceTest, GetCurrentUser_EnvelopeFailureOrNoId_FailsAndKeepsTheToken) {
    seedSession(kToken, std::nullopt);
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"success":false,"data":null})");
    EXPECT_EQ(failureOf(remote->getCurrentUser()).message(),
              QStringLiteral("Impossible de récupérer les informations utilisateur"));

    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(R"({"name":"x"})"));
    EXPECT_EQ(failureOf(remote->getCurrentUser()).message(), UserModel::kMissingIdMessage);
    EXPECT_EQ(TokenStorage::cachedToken(), kToken);
}

TEST_F(AuthRemoteDataSourceTest, GetMyDegreeAssignments_CachedUserOrNot_UserIdOnlyWhenKnown) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/user-degree-assignments"),
                  envelope(R"([{"id":1,"degree_school":{"id":4}},{"id":2}])"));

    EXPECT_EQ(TestSupport::await(remote->getMyDegreeAssignments()).size(), 2);
    EXPECT_EQ(server.last()->query.keys(), QStringList({"with"}));

    seedSession(std::nullopt, userJson());
    TestSupport::await(remote->getMyDegreeAssignments());
    EXPECT_EQ(server.last()->query.value(QStringLiteral("user_id")), kUserUuid);

    server.onJson(QStringLiteral("GET"), QStringLiteral("/user-degree-assignments"), envelope(R"([{"id":1},7])"));
    EXPECT_TRUE(TestSupport::await(remote->getMyDegreeAssignments()).isEmpty());
}

TEST_F(AuthRemoteDataSourceTest, GetRegistrationStatus_EnvelopeFailure_FrenchText) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), R"({"success":false})");
    EXPECT_EQ(failureOf(remote->getRegistrationStatus()).message(),
              QStringLiteral("Impossible de récupérer le statut d'inscription"));
}

TEST_F(AuthRemoteDataSourceTest, ConfirmRegistrationEmail_Answers_UserNothingOrRefusal) {
    seedSession(std::nullopt, userJson());
    const QString before = *Preferences::instance().getString(TokenStorage::kUserKey);

    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/email/confirm-verification"),
                  R"({"success":true,"data":{}})");
    EXPECT_FALSE(TestSupport::await(remote->confirmRegistrationEmail(QStringLiteral("123456"))).has_value());
    EXPECT_EQ(JsonParse::asText(bodyOf(*server.last()), "otp_code"), QStringLiteral("123456"));
    EXPECT_EQ(*Preferences::instance().getString(TokenStorage::kUserKey), before);

    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/email/confirm-verification"),
                  envelope(R"({"user":{"id":99,"email_verified_at":"2024-05-01"}})"));
    const auto user = TestSupport::await(remote->confirmRegistrationEmail(QStringLiteral("123456")));
    ASSERT_TRUE(user);
    EXPECT_EQ(JsonParse::asText(*TokenStorage::getUserData(), "id"), QStringLiteral("99"));

    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/email/confirm-verification"), R"({"success":false})");
    EXPECT_EQ(failureOf(remote->confirmRegistrationEmail(QStringLiteral("1"))).message(),
              QStringLiteral("Code invalide"));
}

TEST_F(AuthRemoteDataSourceTest, SendRegistrationEmailCode_Refused_ServerMessageOrDefault) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/email/send-verification-code"), R"({"success":true})");
    TestSupport::await(remote->sendRegistrationEmailCode());
    EXPECT_TRUE(server.last()->body.isEmpty());

    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/email/send-verification-code"), R"({"success":false})");
    EXPECT_EQ(failureOf(remote->sendRegistrationEmailCode()).message(), QStringLiteral("Impossible d'envoyer le code"));
}

TEST_F(AuthRemoteDataSourceTest, GetCities_ListOrNot_CitiesOrFrenchFailure) {
    server.onJson(QStringLiteral("GET"), QStringLiteral("/cities"),
                  envelope(R"([{"id":1,"title":"Goma"},5,{"id":2,"title":"Bukavu"}])"));
    const QList<CityModel> cities = TestSupport::await(remote->getCities());
    ASSERT_EQ(cities.size(), 2);
    EXPECT_EQ(cities[1].title, QStringLiteral("Bukavu"));

    server.onJson(QStringLiteral("GET"), QStringLiteral("/cities"), envelope(R"({"id":1})"));
    EXPECT_EQ(failureOf(remote->getCities()).message(), QStringLiteral("Impossible de récupérer la liste des villes"));

    server.onJson(QStringLiteral("GET"), QStringLiteral("/cities"),
                  envelope(R"([{"id":1,"province":{"cities_count":"x"}}])"));
    EXPECT_EQ(failureOf(remote->getCities()).message(),
              QStringLiteral("Province illisible : « cities_count » n'est pas un nombre."));
}
