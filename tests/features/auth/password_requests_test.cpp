/*
 * Runs the password calls of the auth data source against a scripted server and checks both
 * directions: the request body that goes out, and the result or failure text that comes back. Each
 * table row pairs a canned answer with a function that makes one call. The shared test body
 * registers the answer, awaits the call and keeps the outcome in two optionals, so that a return
 * and a throw can't be mistaken for each other. A separate test seeds a session first and looks at
 * the Authorization header instead.
 */
#include "auth_test_fixture.h"

#include <boost/json.hpp>

#include <functional>

namespace {

class PasswordRequestsTest : public AuthTest {
protected:
    // Gives each test a ready chain with no session seeded; a test that seeds one calls
    // buildChain() again afterwards.
    void SetUp() override {
        AuthTest::SetUp();
        buildChain();
    }
};

// One request of the password pages: what it sends and what it gives back for an answer.
struct RequestCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    const char* path;
    int status;
    QByteArray answer;
    // Runs the request; gives its result as text (an empty text for the calls without result).
    std::function<QCoro::Task<QString>(AuthRemoteDataSource*)> call;
    QByteArray expectedBody;  // empty: no body at all
    // Each row sets exactly one of result and failure. A call without a result expects an empty
    // QString here, which is not the same as nullopt.
    std::optional<QString> result;
    std::optional<QString> failure;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RequestCase.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

// The blanks around the address are deliberate: the expected body keeps them, so trimming on the
// way out would fail the rows.
QCoro::Task<QString> forgot(AuthRemoteDataSource* remote) {
    co_return co_await remote->forgotPassword(QStringLiteral(" awa@ecole.example "));
}
// Reaching the co_return means that nothing was thrown; the empty text stands for that success.
QCoro::Task<QString> reset(AuthRemoteDataSource* remote) {
    co_await remote->resetPassword(QStringLiteral("awa@ecole.example"), QStringLiteral("123456"),
                                   QStringLiteral(" nouveau-mdp "), QStringLiteral(" nouveau-mdp "));
    co_return QString();
}
// The object is turned back into JSON text so that it fits the common result type; an empty object
// gives "{}".
QCoro::Task<QString> sendChangeCode(AuthRemoteDataSource* remote) {
    const JsonObject data = co_await remote->sendChangePasswordCode();
    co_return JsonText::toString(Json(data));
}
// The two passwords differ so that swapped fields would show in the body.
QCoro::Task<QString> change(AuthRemoteDataSource* remote) {
    co_await remote->changePasswordWithOtp(QStringLiteral("nouveau-mdp"), QStringLiteral("nouveau-mdp2"),
                                           QStringLiteral("654321"));
    co_return QString();
}

// Bodies are compared byte for byte, so key order and spacing count.
const QByteArray kResetBody =
    R"({"email":"awa@ecole.example","otp_code":"123456","password":" nouveau-mdp ","password_confirmation":" nouveau-mdp "})";
// The code is the last argument of the call but the first key of the body.
const QByteArray kChangeBody =
    R"({"otp_code":"654321","new_password":"nouveau-mdp","new_password_confirmation":"nouveau-mdp2"})";

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base.
class PasswordRequestTableTest : public PasswordRequestsTest, public ::testing::WithParamInterface<RequestCase> {};

}  // namespace

TEST_P(PasswordRequestTableTest, Request_ServerAnswers_SendsTheBodyAndGivesTheResultOrTheFrenchText) {
    const RequestCase& c = GetParam();
    server.onJson(QStringLiteral("POST"), QString::fromLatin1(c.path), c.answer, c.status);

    std::optional<QString> result;
    std::optional<QString> failure;
    try {
        result = TestSupport::await(c.call(remote.get()));
    } catch (const ApiException& e) {
        failure = e.message();
        // Below 400 the exception must carry no field errors. For the 422 row the first half is
        // already true, so its errors are not compared.
        EXPECT_TRUE(c.status >= 400 || e.errors().isEmpty());
    }

    // A call that returns where it should throw fails both comparisons, since nullopt differs from
    // any held text, even an empty one.
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(failure, c.failure);
    // An ASSERT, because last() is dereferenced next.
    ASSERT_EQ(server.count(QStringLiteral("POST"), QString::fromLatin1(c.path)), 1);
    EXPECT_EQ(server.last()->body, c.expectedBody);
    EXPECT_FALSE(passwordLogged());
}

// The reset rows pin that only the boolean true succeeds: "true" as text fails with the fallback
// text, and the number 1 fails with the server's own message. A numeric message is shown as text,
// so 42 gives "42".
INSTANTIATE_TEST_SUITE_P(
    Table, PasswordRequestTableTest,
    ::testing::Values(
        // forgot password: the e-mail goes as given (the page trims it)
        RequestCase{"forgot_message", "/forgot-password", 200, R"({"success":true,"message":"Code envoyé."})", forgot,
                    R"({"email":" awa@ecole.example "})", QStringLiteral("Code envoyé."), std::nullopt},
        RequestCase{"forgot_no_message", "/forgot-password", 200, R"({"success":true})", forgot,
                    R"({"email":" awa@ecole.example "})",
                    QStringLiteral("Un code de vérification a été envoyé à votre e-mail."), std::nullopt},
        RequestCase{"forgot_refused", "/forgot-password", 200, R"({"success":false})", forgot,
                    R"({"email":" awa@ecole.example "})", std::nullopt, QStringLiteral("Impossible d'envoyer le code")},
        RequestCase{"forgot_not_an_object", "/forgot-password", 200, R"([1,2])", forgot,
                    R"({"email":" awa@ecole.example "})", std::nullopt, QStringLiteral("Impossible d'envoyer le code")},
        // reset: success must be the boolean true
        RequestCase{"reset_ok", "/reset-password", 200, R"({"success":true})", reset, kResetBody, QString(),
                    std::nullopt},
        RequestCase{"reset_text_true", "/reset-password", 200, R"({"success":"true"})", reset, kResetBody, std::nullopt,
                    QStringLiteral("Impossible de réinitialiser le mot de passe")},
        RequestCase{"reset_number_one_with_message", "/reset-password", 200,
                    R"({"success":1,"message":"Code invalide ou expiré"})", reset, kResetBody, std::nullopt,
                    QStringLiteral("Code invalide ou expiré")},
        RequestCase{"reset_422", "/reset-password", 422,
                    R"({"message":"Données invalides","errors":{"password":["Trop court"]}})", reset, kResetBody,
                    std::nullopt, QStringLiteral("Données invalides")},
        // change-password code: the data object, else an empty one
        RequestCase{"send_code_data", "/auth/change-password/send-code", 200,
                    R"({"success":true,"data":{"email":"awa@ecole.example"}})", sendChangeCode, QByteArray(),
                    QStringLiteral(R"({"email":"awa@ecole.example"})"), std::nullopt},
        RequestCase{"send_code_list", "/auth/change-password/send-code", 200, R"({"success":true,"data":[]})",
                    sendChangeCode, QByteArray(), QStringLiteral("{}"), std::nullopt},
        RequestCase{"send_code_refused", "/auth/change-password/send-code", 200,
                    R"({"success":false,"message":"Compte sans e-mail"})", sendChangeCode, QByteArray(), std::nullopt,
                    QStringLiteral("Compte sans e-mail")},
        // change: passwords as typed, then the code
        RequestCase{"change_ok", "/auth/change-password", 200, R"({"success":true})", change, kChangeBody, QString(),
                    std::nullopt},
        RequestCase{"change_refused", "/auth/change-password", 200, R"({"success":false})", change, kChangeBody,
                    std::nullopt, QStringLiteral("Impossible de changer le mot de passe")},
        RequestCase{"change_message_number", "/auth/change-password", 200, R"({"success":false,"message":42})", change,
                    kChangeBody, std::nullopt, QStringLiteral("42")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordRequestsTest, Requests_SignedIn_CarryTheSessionToken) {
    seedSession(AuthTestData::kToken, std::nullopt);
    // The chain is built again now that the token is stored, as the one from SetUp() was built
    // without it.
    buildChain();
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/change-password/send-code"), R"({"success":true})");

    // The answer has no data object; the call must still end without throwing, or the test fails
    // here.
    TestSupport::await(remote->sendChangePasswordCode());

    EXPECT_EQ(server.last()->header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + AuthTestData::kToken);
    EXPECT_FALSE(tokenLogged());
}
