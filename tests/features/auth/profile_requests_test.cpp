// The signed-in user's profile update: body, method fallback, and the user read again.
#include "auth_test_fixture.h"

#include "core/utils/json_parse.h"

using namespace AuthTestData;

namespace {

// Both verbs are stubbed and counted on this one path, so the counts by method tell a plain update
// from one sent again as POST.
const QString kPath = QStringLiteral("/user-degree-assignments/update-with-person/") + kUserUuid;

// The smallest request used here: two names and an id. The id is padded with spaces on purpose.
// The stubs answer on the bare uuid, so an update reaches them only if the id is trimmed before it
// goes into the path.
UpdateProfileRequest names() {
    UpdateProfileRequest r;
    r.userId = QStringLiteral("  ") + kUserUuid + QStringLiteral(" ");
    r.lastName = QStringLiteral("Mbuyi");
    r.firstName = QStringLiteral("Awa");
    return r;
}

// One row of the body test. `body` is compared byte for byte, so key order counts, and so does the
// absence of fields that were not given.
struct BodyCase {
    // Becomes the suffix of the generated test name, so it must be unique in the suite and hold
    // only ASCII letters and digits.
    const char* name;
    // May be empty, which leaves the request as names() built it. The test checks this first, as
    // calling an empty std::function throws.
    std::function<void(UpdateProfileRequest&)> fill;
    QByteArray body;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BodyCase. Failures then show the row's name instead of raw bytes.
void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }

class ProfileRequestTest : public AuthTest {
protected:
    void SetUp() override {
        AuthTest::SetUp();
        buildChain();
        // The last name differs from the "Mbuyi" that names() sends. A result of "Mbuyi-Kanku" can
        // therefore come only from the read after the save, not from an echo of the request.
        server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"),
                      envelope(userJson(R"("person":{"first_name":"Awa","last_name":"Mbuyi-Kanku"})")));
    }
};

class ProfileBodyTest : public ProfileRequestTest, public ::testing::WithParamInterface<BodyCase> {};

}  // namespace

TEST_P(ProfileBodyTest, UpdateCurrentUserProfile_GivenValues_SendsThemInOrderThenReadsTheUserAgain) {
    const BodyCase& c = GetParam();
    server.onJson(QStringLiteral("PUT"), kPath, R"({"success":true})");
    UpdateProfileRequest request = names();
    if (c.fill) c.fill(request);

    const UserModel user = TestSupport::await(remote->updateCurrentUserProfile(request));

    // Must stop the test on failure, because the next line takes the first recorded request.
    ASSERT_EQ(server.count(QStringLiteral("PUT"), kPath), 1);
    EXPECT_EQ(server.requests(QStringLiteral("PUT"), kPath).first().body, c.body);
    EXPECT_EQ(server.count(QStringLiteral("POST"), kPath), 0);
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")), 1);
    ASSERT_TRUE(user.person);
    EXPECT_EQ(JsonParse::asText(*user.person, "last_name"), QStringLiteral("Mbuyi-Kanku"));
    // The cached user is the one read back.
    const std::optional<JsonObject> cached = TokenStorage::getUserData();
    ASSERT_TRUE(cached);
    const auto* person = JsonParse::asObjectMapOrNull(JsonParse::field(*cached, "person"));
    ASSERT_TRUE(person);
    EXPECT_EQ(JsonParse::asText(*person, "last_name"), QStringLiteral("Mbuyi-Kanku"));
}

// The rows fix how an empty value differs from one never given. An empty email is sent as "",
// while an email left alone has no key. An empty date is dropped and creates no "birth" object,
// but an empty place is sent and does create one. One address field is enough for an "address"
// object that holds that key alone.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ProfileBodyTest,
    ::testing::Values(
        BodyCase{"namesOnly", nullptr, R"({"person":{"last_name":"Mbuyi","first_name":"Awa"}})"},
        BodyCase{"everything",
                 [](UpdateProfileRequest& r) {
                     r.email = QStringLiteral("awa@ecole.example");
                     r.phone = QStringLiteral("+243810000000");
                     r.middleName = QStringLiteral("Kanku");
                     r.gender = QStringLiteral("female");
                     // Set before the place of birth, yet the expected body has "place_of_birth"
                     // first: the order of keys does not follow the order of assignment.
                     r.dateOfBirth = QStringLiteral("2001-05-03");
                     r.placeOfBirth = QStringLiteral("Kinshasa");
                     r.commune = QStringLiteral("Gombe");
                     r.avenue = QStringLiteral("Kasa-Vubu");
                     r.number = QStringLiteral("12");
                 },
                 R"({"email":"awa@ecole.example","phone":"+243810000000","person":{"last_name":"Mbuyi",)"
                 R"("first_name":"Awa","middle_name":"Kanku","gender":"female","birth":{"place_of_birth":"Kinshasa",)"
                 R"("date_of_birth":"2001-05-03"},"address":{"commune":"Gombe","avenue":"Kasa-Vubu","number":"12"}}})"},
        BodyCase{"emptyEmailIsGiven", [](UpdateProfileRequest& r) { r.email = QString(); },
                 R"({"email":"","person":{"last_name":"Mbuyi","first_name":"Awa"}})"},
        BodyCase{"emptyDateAloneSendsNoBirth", [](UpdateProfileRequest& r) { r.dateOfBirth = QString(); },
                 R"({"person":{"last_name":"Mbuyi","first_name":"Awa"}})"},
        BodyCase{"emptyPlaceIsSent", [](UpdateProfileRequest& r) { r.placeOfBirth = QString(); },
                 R"({"person":{"last_name":"Mbuyi","first_name":"Awa","birth":{"place_of_birth":""}}})"},
        BodyCase{"numberAloneMakesAnAddress", [](UpdateProfileRequest& r) { r.number = QStringLiteral("7"); },
                 R"({"person":{"last_name":"Mbuyi","first_name":"Awa","address":{"number":"7"}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
// How the server answers the PUT, and whether the same update must then go out as POST. The 405
// rows vary the wording and language of the refusal; the 403 and 500 rows must not be sent again.
struct MethodRefusalCase {
    const char* name;
    int status;
    QByteArray answer;
    bool resentAsPost;
};
void PrintTo(const MethodRefusalCase& c, std::ostream* os) { *os << c.name; }

class ProfileMethodTest : public ProfileRequestTest, public ::testing::WithParamInterface<MethodRefusalCase> {};
}  // namespace

TEST_P(ProfileMethodTest, UpdateCurrentUserProfile_PutRefused_ResendsAsPostOnlyForAMethodRefusal) {
    const MethodRefusalCase& c = GetParam();
    server.onJson(QStringLiteral("PUT"), kPath, c.answer, c.status);
    // Stubbed for the rows that expect no POST too, so an unwanted one would be answered normally
    // and show up in the count.
    server.onJson(QStringLiteral("POST"), kPath, R"({"success":true})");

    // Stays empty when the update succeeds, so it records both whether the call failed and with
    // which message.
    std::optional<QString> failure;
    try {
        TestSupport::await(remote->updateCurrentUserProfile(names()));
    } catch (const ApiException& e) {
        failure = e.message();
    }

    EXPECT_EQ(server.count(QStringLiteral("POST"), kPath), c.resentAsPost ? 1 : 0);
    if (c.resentAsPost) {
        // The streamed text is evaluated only when the check fails, so the empty optional is not
        // dereferenced on success.
        EXPECT_FALSE(failure) << failure->toStdString();
        // The same body as the PUT, with "_method" added as the last key to name the intended
        // verb.
        EXPECT_EQ(server.requests(QStringLiteral("POST"), kPath).first().body,
                  QByteArray(R"({"person":{"last_name":"Mbuyi","first_name":"Awa"},"_method":"PUT"})"));
        EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")), 1);
    } else {
        ASSERT_TRUE(failure);
        // A failed save must not be followed by reading the user.
        EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/auth/me")), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ProfileMethodTest,
    ::testing::Values(MethodRefusalCase{"notAllowedAnyCase", 405, R"({"message":"The PUT method is NOT ALLOWED here."})", true},
                      MethodRefusalCase{"frenchNotAuthorised", 405, R"({"message":"Méthode non autorisée"})", true},
                      MethodRefusalCase{"methodAllow", 405, R"({"message":"Method PUT; Allow: GET, POST"})", true},
                      MethodRefusalCase{"permission", 403,
                                  R"({"message":"Vous n'avez pas la permission d'effectuer cette action."})", false},
                      MethodRefusalCase{"serverError", 500, R"({"message":"Erreur interne"})", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The dotted name is one flat key, not a path into nested objects, and the server's one-entry list
// reaches the caller as plain text. A 422 is not a method refusal, so no POST follows.
TEST_F(ProfileRequestTest, UpdateCurrentUserProfile_FieldErrors_ReachTheCallerUnchanged) {
    server.onJson(QStringLiteral("PUT"), kPath,
                  R"({"message":"Données invalides","errors":{"person.first_name":["Le prénom est trop court."]}})", 422);

    const ApiException e = failureOf(remote->updateCurrentUserProfile(names()));

    EXPECT_EQ(e.statusCode(), 422);
    EXPECT_EQ(e.errors().value(QStringLiteral("person.first_name")), QStringLiteral("Le prénom est trop court."));
    EXPECT_EQ(server.count(QStringLiteral("POST"), kPath), 0);
}

// With both verbs failing, the caller gets the POST's 503 message rather than the 405 that led to
// it, and the POST is not tried a second time.
TEST_F(ProfileRequestTest, UpdateCurrentUserProfile_PostFallbackFails_PassesThatFailureOn) {
    server.onJson(QStringLiteral("PUT"), kPath, R"({"message":"Method not allowed"})", 405);
    server.onJson(QStringLiteral("POST"), kPath, R"({"message":"Service indisponible"})", 503);

    const ApiException e = failureOf(remote->updateCurrentUserProfile(names()));

    EXPECT_EQ(e.message(), QStringLiteral("Service indisponible"));
    EXPECT_EQ(server.count(QStringLiteral("POST"), kPath), 1);
}

TEST_F(ProfileRequestTest, UpdateCurrentUserProfile_ReadBackRefused_FailsAfterTheSave) {
    server.onJson(QStringLiteral("PUT"), kPath, R"({"success":true})");
    // Takes the place of the answer registered in SetUp. It carries no message, so the text
    // expected below is supplied on the client side.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"success":false})");

    const ApiException e = failureOf(remote->updateCurrentUserProfile(names()));

    EXPECT_EQ(e.message(), QStringLiteral("Impossible de récupérer les informations utilisateur"));
    // The save went through once and is not repeated because the read failed.
    EXPECT_EQ(server.count(QStringLiteral("PUT"), kPath), 1);
}

// Validity decides, not mere presence: "pas-un-uuid" is passed over and the numeric id 12 is used
// as the text "12".
TEST(UserModelRouteId, ApiRouteId_UuidOrId_PrefersAValidUuid) {
    JsonObject withUuid;
    withUuid["id"] = 12;
    withUuid["uuid"] = JsonValue::fromQString(kUserUuid);
    EXPECT_EQ(UserModel::fromJson(withUuid).apiRouteId(), kUserUuid);
    JsonObject withoutUuid;
    withoutUuid["id"] = 12;
    withoutUuid["uuid"] = "pas-un-uuid";
    EXPECT_EQ(UserModel::fromJson(withoutUuid).apiRouteId(), QStringLiteral("12"));
}
