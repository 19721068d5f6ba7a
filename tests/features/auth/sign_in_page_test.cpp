/*
 * Exercises the e-mail sign-in page from typing to the page that follows, with a fake server in
 * place of the real one. A sign-in goes from the form to the bloc, then to the login, profile and
 * registration status answers, and the last of these decides which route replaces the page.
 * Refusals come back as an error state that the page turns into a red bar and, when the server
 * names a field, a message under it. Answers are set before the click, since the request starts
 * with it. Some tests change settings shared by the whole program, such as the server mode, the
 * animations and the first screen's timings, and put them back.
 */
#include "account_pages_fixture.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/onboarding_storage.h"
#include "core/utils/animations.h"
#include "features/auth/presentation/pages/forgot_password_page.h"
#include "features/auth/presentation/pages/sign_in_matricule_page.h"
#include "features/auth/presentation/widgets/sign_in_footer.h"
#include "features/auth/presentation/widgets/sign_in_form_fields.h"

#include <boost/json.hpp>

using namespace AuthTestData;

namespace {

class SignInPageTest : public AccountPagesTest {
protected:
    SignInPage* openSignIn() { return open(new SignInPage); }

    // Fields are looked up beneath a given page, not in the whole window: the forgotten-password
    // page has an "emailField" too, and both pages are on the stack at once in one test.
    CustomTextField* email(QWidget* page) const { return find<CustomTextField>(page, "emailField"); }
    CustomTextField* password(QWidget* page) const { return find<CustomTextField>(page, "passwordField"); }
    CustomButton* button(QWidget* page, const char* name) const { return find<CustomButton>(page, name); }

    // Returns as soon as the button is clicked, without waiting for an answer. The tests rely on
    // this to look at the loading state, and wait themselves for the outcome they need.
    void signIn(SignInPage* page, const QString& mail, const QString& pass) {
        type(email(page), mail);
        type(password(page), pass);
        click(button(page, "signInButton"));
    }
    // The two answers read after an accepted login. The profile is the same for every caller; only
    // the registration status varies, and with it the page that opens.
    void serveProfile(const QByteArray& registrationStatus) {
        server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(userJson()));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), registrationStatus);
    }
    // Gives one text value of the last request's JSON body. With no request it returns a visible
    // placeholder, so the comparison fails clearly; a missing key or a value that is not text
    // throws.
    QString bodyField(const char* method, const char* path, const char* key) const {
        const auto requests = server.requests(QString::fromLatin1(method), QString::fromLatin1(path));
        if (requests.isEmpty()) return QStringLiteral("(aucune requête)");
        const auto body = boost::json::parse(requests.last().body.toStdString()).as_object();
        return QString::fromStdString(std::string(body.at(key).as_string()));
    }
};

// One row of the table: the registration status served, and the route expected on top once signed
// in. The name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct DestinationCase {
    const char* name;
    QByteArray status;
    const char* page;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const DestinationCase& c, std::ostream* os) { *os << c.name; }

class SignInDestinationTest : public SignInPageTest, public ::testing::WithParamInterface<DestinationCase> {};

}  // namespace

TEST_P(SignInDestinationTest, EmailSignIn_Accepted_ReplacesTheSignInRouteAndHandsTheUserOver) {
    // given the sign-in page as the only route and a server that accepts the credentials
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"), loginAnswer());
    serveProfile(GetParam().status);
    // The holder is created here so that its address can be compared after the sign-in.
    auto* degrees = new DegreeCubit(&window);
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("signInHost"));
    (new QVBoxLayout(host))->addWidget(new SignInPage);
    // Provided on the host and not on the page, and before the host is opened, so that the sign-in
    // page finds it above itself as it would in the app.
    Scope::provide<DegreeCubit>(host, degrees);
    open(host);

    // when the user signs in
    signIn(host->findChild<SignInPage*>(), QStringLiteral("awa@ecole.example"), kPassword);

    // then the page of the session replaces the sign-in route, with the user and the same holder
    ASSERT_TRUE(TestSupport::waitUntil([&] { return topRoute() == QLatin1String(GetParam().page); }))
        << topRoute().toStdString();
    EXPECT_EQ(navigator->depth(), 1);
    auto* users = Scope::of<UserCubit>(nullptr);
    ASSERT_TRUE(users->user());
    EXPECT_EQ(users->user()->id, kUserUuid);
    // The host's route is gone by now. Finding the same holder from the new page proves that it
    // was handed over and not created again.
    EXPECT_EQ(Scope::of<DegreeCubit>(navigator->top()), degrees);
    EXPECT_FALSE(passwordLogged());
}

// The unverified row keeps the pending status and changes only the e-mail flag, so it shows that
// an unverified e-mail wins over the wait for approval. The lambda names the tests after the rows,
// for example ".../approved" instead of ".../0".
INSTANTIATE_TEST_SUITE_P(Table, SignInDestinationTest,
                         ::testing::Values(DestinationCase{"approved", status("approved"), "testHome"},
                                           DestinationCase{"pending", status("pending"), "testRegistrationPending"},
                                           DestinationCase{"unverified", status("pending", R"("email_verified":false)"),
                                                           "testEmailVerification"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInPageTest, EmailSignIn_FromTheFirstScreen_HomeStandsAloneWithNoWayBack) {
    // given the app started without a session: the first screen leaves the registered sign-in page
    OnboardingStorage::setOnboardingSeen();
    // The wrapper gets its sign-in page from this factory, so it has to be set before the wrapper
    // is opened.
    AuthWrapper::signInPage().set([] { return new SignInPage; });
    AuthWrapper::setTimingsForTests(AuthWrapper::Timings{0});
    AuthWrapper::Session session;
    // The wrapper shares the fixture's bloc, the one the sign-in page uses too.
    session.view = bloc();
    open(new AuthWrapper(session));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return qobject_cast<SignInPage*>(navigator->top()); }));
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"), loginAnswer());
    serveProfile(status("approved"));

    // when the user signs in
    signIn(qobject_cast<SignInPage*>(navigator->top()), QStringLiteral("awa@ecole.example"), kPassword);

    // then home stands alone: back cannot lead to the sign-in page
    ASSERT_TRUE(TestSupport::waitUntil([&] { return topRoute() == QLatin1String("testHome"); }));
    EXPECT_EQ(navigator->depth(), 1);
    // The depth says that one route is left; this says that the navigator itself refuses to go
    // back.
    EXPECT_FALSE(navigator->canPop());
    EXPECT_EQ(homesCreated, 1);
    // The timings belong to the class and not to this wrapper, so they would otherwise carry over
    // to the next tests.
    AuthWrapper::setTimingsForTests(std::nullopt);
}

// The server ended the session at restart: the sign-in page says why, until the user tries again.
TEST_F(SignInPageTest, SessionEndedByTheServer_PageSaysWhyUntilTheNextAttempt) {
    // A stored token is needed for the check to have a session that the server can end with its
    // 401.
    seedSession(kToken, std::nullopt);
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), R"({"message":"Unauthenticated."})", 401);
    bloc()->add(CheckAuthStatusEvent{});
    // The page is opened only once the session has ended, so it must read the reason from the
    // bloc's present state; no later change will tell it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthUnauthenticated>(bloc()->state()); }));

    auto* page = openSignIn();
    auto* notice = page->findChild<QLabel*>(QStringLiteral("sessionNotice"));
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Votre session a expiré. Veuillez vous reconnecter."));

    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"), R"({"message":"Refusé"})", 401);
    signIn(page, QStringLiteral("awa@ecole.example"), kPassword);
    // Read right after the click, without waiting for the 401: the attempt itself hides the
    // notice, not its answer.
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(SignInPageTest, EmailSignIn_SpacesAroundTheEmail_SentTrimmedAndThePasswordAsTyped) {
    // A refusal is enough here, as only the request matters, and it keeps the sign-in page open.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"), R"({"message":"Serveur occupé"})", 503);
    SignInPage* page = openSignIn();

    signIn(page, QStringLiteral("  awa@ecole.example  "), QStringLiteral(" mot de passe "));

    // Any count above zero ends the wait.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count(QStringLiteral("POST"), QStringLiteral("/login")); }));
    EXPECT_EQ(bodyField("POST", "/login", "email"), QStringLiteral("awa@ecole.example"));
    // Spaces can be part of a password, so trimming it would lock out a person who chose one with
    // spaces at its ends.
    EXPECT_EQ(bodyField("POST", "/login", "password"), QStringLiteral(" mot de passe "));
}

TEST_F(SignInPageTest, EmailSignIn_InvalidFields_MessagesUnderTheFieldsAndNothingSent) {
    SignInPage* page = openSignIn();

    // The address has no dot after the @, and the password has 7 characters where 8 are needed, so
    // both checks fail on the same click.
    signIn(page, QStringLiteral("awa@ecole"), QStringLiteral("1234567"));

    EXPECT_EQ(email(page)->errorText(), QStringLiteral("Email invalide"));
    EXPECT_EQ(password(page)->errorText(), QStringLiteral("Le mot de passe doit contenir au moins 8 caractères"));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.requests().isEmpty(); }));
    // The bloc never left its first state: the form's own checks stop the attempt before it gets
    // there.
    EXPECT_TRUE(std::holds_alternative<AuthInitial>(bloc()->state()));
}

TEST_F(SignInPageTest, EmailSignIn_WrongPassword_ServerMessageUnderThePasswordUntilEdited) {
    // given a server that names the faulty field
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"),
                  R"({"message":"Mot de passe incorrect.","errors":{"password":["Mot de passe incorrect."]}})", 422);
    SignInPage* page = openSignIn();

    signIn(page, QStringLiteral("awa@ecole.example"), QStringLiteral("mauvais-mot"));

    // then the message shows in the red bar and under the password field only
    ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthError>(bloc()->state()); }));
    EXPECT_EQ(snackText(), QStringLiteral("Mot de passe incorrect."));
    EXPECT_EQ(snackKind(), QStringLiteral("error"));
    EXPECT_EQ(password(page)->errorText(), QStringLiteral("Mot de passe incorrect."));
    // An error that names one field must not mark the other.
    EXPECT_EQ(email(page)->errorText(), QString());
    EXPECT_TRUE(button(page, "signInButton")->isVisible());
    EXPECT_TRUE(password(page)->lineEdit()->isEnabled());
    EXPECT_EQ(topRoute(), QStringLiteral("signInPage"));
    // and editing the password removes it
    QTest::keyClicks(password(page)->lineEdit(), QStringLiteral("x"));
    // One more character is enough; the message is removed by the edit, with no new request.
    EXPECT_EQ(password(page)->errorText(), QString());
}

TEST_F(SignInPageTest, EmailSignIn_TooManyWrongPasswords_TheWaitStandsUnderTheEmailAndInTheBar) {
    // given a server that makes the account wait after too many wrong passwords
    const QString wait = QStringLiteral("Trop de tentatives de connexion : réessayez dans 15 minutes.");
    // The same text is placed in the message and under the e-mail key, so the bar and the field
    // can be compared with one value. It goes into the JSON unescaped, which works because it
    // holds no quote or backslash; the conversion to UTF-8 keeps its accents.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"),
                  (R"({"success":false,"message":")" + wait + R"(","errors":{"email":[")" + wait + R"("]}})").toUtf8(), 429);
    SignInPage* page = openSignIn();

    signIn(page, QStringLiteral("awa@ecole.example"), kPassword);

    // then the wait is said where the person typed, beside the red bar, and the form stays usable
    ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthError>(bloc()->state()); }));
    EXPECT_EQ(snackText(), wait);
    EXPECT_EQ(email(page)->errorText(), wait);
    // The server blames the e-mail here, so the password stays unmarked even though wrong
    // passwords caused the wait.
    EXPECT_EQ(password(page)->errorText(), QString());
    EXPECT_TRUE(button(page, "signInButton")->isVisible());
    EXPECT_EQ(topRoute(), QStringLiteral("signInPage"));
}

TEST_F(SignInPageTest, EmailSignIn_RefusedWithoutFieldErrors_RedBarOnlyAndExceptionWordsRemoved) {
    // The words stand twice in the message, so removing only the first occurrence would leave
    // "compte Exception: suspendu" and fail.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/login"),
                  R"({"message":"Connexion refusée Exception: compte Exception: suspendu"})", 403);
    SignInPage* page = openSignIn();

    signIn(page, QStringLiteral("awa@ecole.example"), kPassword);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Connexion refusée compte suspendu"));
    EXPECT_EQ(password(page)->errorText(), QString());
    EXPECT_EQ(email(page)->errorText(), QString());
}

TEST_F(SignInPageTest, EmailSignIn_WhileTheSessionLoads_FormDisabledAndSpinnerInPlaceOfTheButton) {
    // given a slow server
    FakeResponse slow = FakeApiServer::json(R"({"message":"Email ou mot de passe incorrect."})", 401);
    // Leaves 400 ms in which the form can be looked at while the request runs.
    slow.delayMs = 400;
    // The answer is captured by value, as the handler runs after this line and must hold its own
    // copy.
    server.on(QStringLiteral("POST"), QStringLiteral("/login"), [slow](const RecordedRequest&) { return slow; });
    SignInPage* page = openSignIn();

    signIn(page, QStringLiteral("awa@ecole.example"), kPassword);

    // then while it runs nothing of the form can be used
    ASSERT_TRUE(std::holds_alternative<AuthLoading>(bloc()->state()));
    EXPECT_FALSE(email(page)->lineEdit()->isEnabled());
    EXPECT_FALSE(password(page)->lineEdit()->isEnabled());
    EXPECT_FALSE(button(page, "forgotPasswordButton")->isEnabled());
    EXPECT_FALSE(button(page, "matriculeButton")->isEnabled());
    // The button is hidden and not just disabled, because the spinner takes its place; the two
    // other buttons stay visible but off.
    EXPECT_FALSE(button(page, "signInButton")->isVisible());
    EXPECT_TRUE(find(page, "signInLoading")->isVisible());
    // and once refused, everything comes back
    ASSERT_TRUE(TestSupport::waitUntil([&] { return std::holds_alternative<AuthError>(bloc()->state()); }));
    // The way back matters as much as the way in: a form left disabled after a refusal would allow
    // no second try.
    EXPECT_TRUE(button(page, "signInButton")->isVisible());
    EXPECT_TRUE(button(page, "matriculeButton")->isEnabled());
    EXPECT_TRUE(button(page, "forgotPasswordButton")->isEnabled());
    EXPECT_TRUE(email(page)->lineEdit()->isEnabled());
    EXPECT_EQ(snackText(), QStringLiteral("Email ou mot de passe incorrect."));
}

TEST_F(SignInPageTest, SchoolServerMode_SwitchedWhileOpen_SignUpFooterFollows) {
    SignInPage* page = openSignIn();
    auto* footer = find<SignInFooter>(page, "signInFooter");
    ASSERT_TRUE(footer->isVisible());

    // Changes the server for the whole program while the page is open. The footer is checked on
    // the next line without waiting, so the page must follow the change at once.
    ApiBaseUrlService::instance().setLocal(QStringLiteral("http://192.168.1.20:8000/api/v1"), QStringLiteral("s-1"),
                                           QStringLiteral("EP Lumière"));
    EXPECT_FALSE(footer->isVisible());

    // Shows the footer again, and also leaves the shared service in cloud mode for the tests that
    // follow.
    ApiBaseUrlService::instance().setCloud();
    EXPECT_TRUE(footer->isVisible());
    click(button(page, "signUpButton"));
    EXPECT_EQ(topRoute(), QStringLiteral("testSignUp"));
}

TEST_F(SignInPageTest, ForgotPassword_OpenedFromTheForm_TakesTheTrimmedEmail) {
    // Two rounds: an address between spaces arrives trimmed, and an empty field opens the page
    // with an empty one.
    for (const auto& [typed, expected] :
         {std::pair{QStringLiteral("  awa@ecole.example "), QStringLiteral("awa@ecole.example")},
          std::pair{QString(), QString()}}) {
        SignInPage* page = openSignIn();
        type(email(page), typed);

        click(button(page, "forgotPasswordButton"));

        auto* forgot = qobject_cast<ForgotPasswordPage*>(navigator->top());
        ASSERT_TRUE(forgot);
        EXPECT_EQ(find<CustomTextField>(forgot, "emailField")->text(), expected);
        // Closes the forgotten-password page, then the sign-in page beneath it, so that the second
        // round starts from the same stack as the first.
        navigator->pop();
        navigator->pop();
    }
}

TEST_F(SignInPageTest, MatriculeButton_Pressed_OpensTheMatriculePageAboveTheSignIn) {
    SignInPage* page = openSignIn();

    click(button(page, "matriculeButton"));

    EXPECT_TRUE(qobject_cast<SignInMatriculePage*>(navigator->top()));
    // The matricule page is pushed, not swapped in, so going back leads to the sign-in page.
    EXPECT_EQ(navigator->depth(), 2);
}

TEST_F(SignInPageTest, EntranceAnimations_Played_PartsEndInPlaceWithoutTheirEffects) {
    // Turns the animations on for this test alone. The destructor turns them off even when an
    // ASSERT leaves the test early.
    struct AnimationsOn {
        AnimationsOn() { Animations::setEnabled(true); }
        ~AnimationsOn() { Animations::setEnabled(false); }
    } animationsOn;
    SignInPage* page = openSignIn();
    // Proves that the animation did start; otherwise the wait below would succeed at once on a
    // page that never had an effect.
    ASSERT_TRUE(page->findChild<QWidget*>(QStringLiteral("signInHeader"))->graphicsEffect());

    // every part has entered after its delay plus its duration (at most 800 + 600 ms)
    const auto anyEffect = [page] {
        // The search goes through all descendants, so one part deep in the page that keeps its
        // effect is enough to fail.
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->graphicsEffect()) return true;
        return false;
    };
    // The last part ends after about 1400 ms, so 4000 ms leaves room for a slow machine.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !anyEffect(); }, 4000));
}
