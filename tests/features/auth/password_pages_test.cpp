/*
 * Drives the forgotten-password and change-password pages the way a user does, by typing and
 * clicking, against a fake server whose answers each test sets before it sends anything. Both
 * pages work in two stages: a code is asked for first, and only its successful answer reveals the
 * fields for the code and the new password. The tests therefore wait for that stage before they
 * fill it in, then look at the request bodies, the snack bar, the field errors and the value the
 * page closes with. Requests run asynchronously, so expected results are waited for and absent
 * ones are watched for a while. A table at the end covers the masking of addresses on its own.
 */
#include "account_pages_fixture.h"

#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/pages/forgot_password_page.h"

#include <qcoro/qcorotask.h>

#include <QPushButton>

#include <functional>

#include <boost/json.hpp>

namespace {

// Adds to the account pages fixture what these two pages need: opening a page so that its result
// is caught, and reading back what was posted.
class PasswordPagesTest : public AccountPagesTest {
protected:
    // The page pushed above a base route, with the result it closes with recorded.
    template <typename Page>
    Page* openForResult(Page* page) {
        // A route below the page gives it somewhere to return to, so a test can check topRoute()
        // once the page has closed.
        navigator->push(named("basePage"));
        window.show();
        // Cleared on each opening, because one test opens two pages in turn and must not take the
        // first result for the second.
        closedWith = std::nullopt;
        // The callback runs when the page closes, long after this function has returned, so it
        // writes to the fixture's member and not to a local. With the navigator as context it is
        // not called once the navigator is gone.
        QCoro::connect(navigator->pushForResult(page), navigator.get(),
                       [this](const QVariant& result) { closedWith = result; });
        // Lets pending events run, so that the page is laid out and shown before the test clicks
        // in it.
        QApplication::processEvents();
        return page;
    }
    CustomTextField* field(QWidget* page, const char* name) const { return find<CustomTextField>(page, name); }
    CustomButton* button(QWidget* page, const char* name) const { return find<CustomButton>(page, name); }
    QLabel* label(QWidget* page, const char* name) const { return find<QLabel>(page, name); }
    // Gives the body of the latest POST to this path, so a resend hides the first request. With no
    // request, or an empty body, the result is an empty object, and text() then says "(absent)"
    // for each key.
    boost::json::object lastBody(const char* path) const {
        const auto requests = server.requests(QStringLiteral("POST"), QString::fromLatin1(path));
        if (requests.isEmpty()) return {};
        const auto body = requests.last().body;
        return body.isEmpty() ? boost::json::object() : boost::json::parse(body.toStdString()).as_object();
    }
    // A missing key gives a visible marker, so a failed comparison tells a field that was not sent
    // from one sent empty.
    static QString text(const boost::json::object& body, const char* key) {
        return body.contains(key) ? QString::fromStdString(std::string(body.at(key).as_string()))
                                  : QStringLiteral("(absent)");
    }
    // Only types; each test submits in its own way, by button or by Enter. The code must have been
    // sent first, as the fields are hidden until then.
    void fillCode(QWidget* page, const QString& code, const QString& password, const QString& confirmation) {
        type(field(page, "codeField"), code);
        type(field(page, "newPasswordField"), password);
        type(field(page, "confirmationField"), confirmation);
    }

    // Empty as long as the page is open. The outer optional tells a page still open from one
    // closed with an invalid QVariant.
    std::optional<QVariant> closedWith;
};

// ---- Forgot password ----

TEST_F(PasswordPagesTest, ForgotPassword_CodeThenReset_ClosesWithTrueAndSendsTrimmedEmailAndCode) {
    // given the page opened with the address typed on the sign-in page
    server.onJson(QStringLiteral("POST"), QStringLiteral("/forgot-password"),
                  R"({"success":true,"message":"Code envoyé à awa@ecole.example"})");
    server.onJson(QStringLiteral("POST"), QStringLiteral("/reset-password"), R"({"success":true})");
    // The blanks around the address are deliberate: the field must show it trimmed, and the
    // request must carry it trimmed.
    auto* page = openForResult(new ForgotPasswordPage(QStringLiteral("  awa@ecole.example ")));
    EXPECT_EQ(field(page, "emailField")->text(), QStringLiteral("awa@ecole.example"));
    // The second stage exists from the start but is hidden, so it can be found before the code is
    // sent.
    EXPECT_FALSE(find(page, "resetStage")->isVisible());

    // when the code is asked for
    click(button(page, "sendCodeButton"));
    // The click only starts the request. The wait is an ASSERT because everything below needs the
    // second stage.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isCodeSent(); }));

    // then the second stage shows and the address is locked
    EXPECT_EQ(snackText(), QStringLiteral("Code envoyé à awa@ecole.example"));
    EXPECT_EQ(text(lastBody("/forgot-password"), "email"), QStringLiteral("awa@ecole.example"));
    EXPECT_FALSE(field(page, "emailField")->lineEdit()->isEnabled());
    EXPECT_FALSE(button(page, "sendCodeButton")->isVisible());
    EXPECT_TRUE(find(page, "resetStage")->isVisible());
    EXPECT_EQ(label(page, "forgotPasswordInstructions")->text(),
              QStringLiteral("Entrez le code reçu par e-mail et votre nouveau mot de passe."));

    // when the code and the new password are sent with the confirmation's Enter key
    fillCode(page, QStringLiteral("123456"), QStringLiteral(" nouveau-mdp "), QStringLiteral(" nouveau-mdp "));
    // The reset button is not clicked in this test, so the request seen below can only come from
    // the Enter key.
    QTest::keyClick(field(page, "confirmationField")->lineEdit(), Qt::Key_Return);

    // then the page closes with true after saying so, and the passwords went as typed
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closedWith.has_value(); }));
    // Reading the value is fine here because the ASSERT above has ended the test if there is none.
    EXPECT_EQ(closedWith->toBool(), true);
    EXPECT_EQ(snackText(), QStringLiteral("Mot de passe réinitialisé. Vous pouvez vous connecter."));
    const auto body = lastBody("/reset-password");
    EXPECT_EQ(text(body, "email"), QStringLiteral("awa@ecole.example"));
    EXPECT_EQ(text(body, "otp_code"), QStringLiteral("123456"));
    EXPECT_EQ(text(body, "password"), QStringLiteral(" nouveau-mdp "));
    EXPECT_EQ(text(body, "password_confirmation"), QStringLiteral(" nouveau-mdp "));
    EXPECT_EQ(topRoute(), QStringLiteral("basePage"));
    EXPECT_FALSE(passwordLogged());
}

TEST_F(PasswordPagesTest, ForgotPassword_EmptyEmail_MessageInTheBarAndNothingSent) {
    // Blanks alone are trimmed to an empty address, which must be refused before any request is
    // made.
    auto* page = openForResult(new ForgotPasswordPage(QStringLiteral("   ")));
    EXPECT_EQ(field(page, "emailField")->text(), QString());

    click(button(page, "sendCodeButton"));

    EXPECT_EQ(snackText(), QStringLiteral("Email requis"));
    // The absence is watched over a period, since a request sent by mistake could reach the server
    // a little after the click.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.requests().isEmpty(); }));
    EXPECT_FALSE(page->isCodeSent());
}

TEST_F(PasswordPagesTest, ForgotPassword_CodeRefused_RedBarAndFirstStageKept) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/forgot-password"),
                  R"({"message":"Aucun compte pour cette adresse."})", 404);
    auto* page = openForResult(new ForgotPasswordPage(QStringLiteral("inconnu@ecole.example")));

    click(button(page, "sendCodeButton"));

    // No message was shown before, so the first text to appear is the answer to this click.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("Aucun compte pour cette adresse."));
    EXPECT_EQ(snackKind(), QStringLiteral("error"));
    EXPECT_FALSE(page->isCodeSent());
    // The first stage must stay usable: the address can be corrected and the code asked for again
    // without reopening the page.
    EXPECT_TRUE(field(page, "emailField")->lineEdit()->isEnabled());
    EXPECT_TRUE(button(page, "sendCodeButton")->isEnabled());
}

TEST_F(PasswordPagesTest, ForgotPassword_ResetRefused_FirstValidationMessageAndEverythingKept) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/forgot-password"), R"({"success":true})");
    // This refusal has no "message", only a list per field, so the text in the bar has to come
    // from the first entry under "errors".
    server.onJson(QStringLiteral("POST"), QStringLiteral("/reset-password"),
                  R"({"errors":{"otp_code":["Le code est expiré."]}})", 422);
    auto* page = openForResult(new ForgotPasswordPage(QStringLiteral("awa@ecole.example")));
    click(button(page, "sendCodeButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isCodeSent(); }));
    // The answer to the first request had no message either, so the page falls back on its own
    // sentence; the test with a message in the answer expects the server's.
    EXPECT_EQ(snackText(), QStringLiteral("Un code de vérification a été envoyé à votre e-mail."));

    fillCode(page, QStringLiteral("654321"), QStringLiteral("nouveau-mdp"), QStringLiteral("nouveau-mdp"));
    click(button(page, "resetButton"));

    // Waits for the kind and not for a text, because the bar already holds the message of the code
    // sent.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKind() == QLatin1String("error"); }));
    EXPECT_EQ(snackText(), QStringLiteral("Le code est expiré."));
    EXPECT_FALSE(closedWith.has_value());
    // What was typed is kept, so after a refusal the user does not have to fill in the form again.
    EXPECT_EQ(field(page, "codeField")->text(), QStringLiteral("654321"));
    EXPECT_EQ(field(page, "newPasswordField")->text(), QStringLiteral("nouveau-mdp"));
    EXPECT_TRUE(button(page, "resetButton")->isEnabled());
}

// A code the server says is spent (five wrong tries): on both password pages its message stays
// under the code field and the bar offers a new code, which clears it.
TEST_F(PasswordPagesTest, CodeSpentByWrongTries_MessageUnderTheCode_AndTheBarSendsANewOne) {
    const QByteArray tooMany = "Trop d'essais : demandez un nouveau code";
    // The same sentence goes in twice, as the general message and as the error of otp_code, so the
    // bar and the field can both be checked against it.
    const QByteArray refused = R"({"success":false,"message":")" + tooMany + R"(","errors":{"otp_code":[")" + tooMany + R"("]}})";
    // The page is opened through a function because it must be built only when its turn comes,
    // after its answers are set and the previous page has closed.
    struct Case {
        const char* what;
        std::function<QWidget*()> open;
        const char* sendPath;
        const char* submitPath;
        const char* submitButton;
    };
    const Case cases[] = {
        {"mot de passe oublié", [&] { return openForResult(new ForgotPasswordPage(QStringLiteral("awa@ecole.example"))); },
         "/forgot-password", "/reset-password", "resetButton"},
        {"changement du mot de passe", [&] { return openForResult(new ChangePasswordPage(QStringLiteral("awa@ecole.example"))); },
         "/auth/change-password/send-code", "/auth/change-password", "saveButton"},
    };
    for (const Case& c : cases) {
        // Names the page in every failure of this round, as both run through the same lines.
        SCOPED_TRACE(c.what);
        // This answer stays in place for the whole round, so the second code, asked for from the
        // bar, is sent successfully too.
        server.onJson(QStringLiteral("POST"), QString::fromLatin1(c.sendPath), R"({"success":true})");
        server.onJson(QStringLiteral("POST"), QString::fromLatin1(c.submitPath), refused, 422);
        QWidget* page = c.open();
        click(button(page, "sendCodeButton"));
        // Both pages are handled here as plain QWidget, which has no isCodeSent(), so the code
        // field becoming visible serves as the sign.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return field(page, "codeField")->isVisible(); }));
        fillCode(page, QStringLiteral("123456"), QStringLiteral("nouveau-mdp"), QStringLiteral("nouveau-mdp"));
        click(button(page, c.submitButton));

        // Waits for the exact sentence, as the bar may still show the one about the code sent.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText() == QString::fromUtf8(tooMany); }));
        EXPECT_EQ(field(page, "codeField")->errorText(), QString::fromUtf8(tooMany));
        EXPECT_FALSE(closedWith.has_value());
        QPushButton* offer = SnackBar::currentAction(&window);
        // An ASSERT, since the button is used right below and is null when the bar offers no
        // action.
        ASSERT_TRUE(offer);
        EXPECT_EQ(offer->text(), QStringLiteral("Renvoyer le code"));
        QTest::mouseClick(offer, Qt::LeftButton);
        // One request from the first click and one from the bar make 2. The two pages send to
        // different paths, so the count starts at 0 for each.
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return server.count(QStringLiteral("POST"), QString::fromLatin1(c.sendPath)) == 2; }));
        // Waited for separately: the server counts a request when it comes in, before the page has
        // handled the answer.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return field(page, "codeField")->errorText().isEmpty(); }));
        // The page and its bar are cleared away before the next round; otherwise the wait for the
        // same sentence could be met by the old message.
        navigator->pop();
        SnackBar::dismissAll();
    }
}

TEST_F(PasswordPagesTest, ForgotPassword_WhileTheResetRuns_ResendStillSendsACode) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/forgot-password"), R"({"success":true})");
    FakeResponse slow = FakeApiServer::json(R"({"success":true})");
    // The delay keeps the reset running while the test clicks on resend.
    slow.delayMs = 300;
    server.on(QStringLiteral("POST"), QStringLiteral("/reset-password"),
              [slow](const RecordedRequest&) { return slow; });
    auto* page = openForResult(new ForgotPasswordPage(QStringLiteral("awa@ecole.example")));
    click(button(page, "sendCodeButton"));
    // Also waits until the first sending is over, so that the resend below overlaps with the reset
    // alone.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isCodeSent() && !page->isSendingCode(); }));
    fillCode(page, QStringLiteral("123456"), QStringLiteral("nouveau-mdp"), QStringLiteral("nouveau-mdp"));

    click(button(page, "resetButton"));
    // Checked without waiting: the page must be marked as submitting as soon as the click returns,
    // which is what blocks a second one.
    ASSERT_TRUE(page->isSubmitting());
    EXPECT_FALSE(button(page, "resetButton")->isEnabled());
    EXPECT_TRUE(find(page, "resetButtonRing")->isVisible());
    click(button(page, "resendCodeButton"));

    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/forgot-password")) == 2; }));
    // The resend must not disturb the reset, which still succeeds and closes the page.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closedWith.has_value(); }));
}

// The checks of the code step, shared by both pages.
struct CodeStepCase {
    // Also the last part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    QString code, password, confirmation;
    // Object name of the field that must carry the message, not the field that was changed: a
    // confirmation with one blank too many is reported on itself.
    const char* field;
    QString message;
};
// Makes GoogleTest print the name of the case instead of the raw bytes of the struct.
void PrintTo(const CodeStepCase& c, std::ostream* os) { *os << c.name; }

class CodeStepCheckTest : public PasswordPagesTest, public ::testing::WithParamInterface<CodeStepCase> {};

TEST_P(CodeStepCheckTest, CodeStep_InvalidInput_MessageUnderTheFieldAndNothingSent) {
    const CodeStepCase& c = GetParam();
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/change-password/send-code"), R"({"success":true})");
    auto* page = openForResult(new ChangePasswordPage(QStringLiteral("awa@ecole.example")));
    click(button(page, "sendCodeButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isCodeSent(); }));

    fillCode(page, c.code, c.password, c.confirmation);
    click(button(page, "saveButton"));

    // Read right after the click with no wait, as these checks need no answer from the server.
    EXPECT_EQ(field(page, c.field)->errorText(), c.message);
    // Counts this exact path only; the request for the code went to a path of its own and does not
    // count.
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return server.count(QStringLiteral("POST"), QStringLiteral("/auth/change-password")) == 0; }));
}

// Each row breaks one rule and keeps the fields before it valid. The short password has 7
// characters, one below the limit of 8. With both passwords empty, the message goes to the first
// of them. The trailing blank shows that the two are compared as typed: "nouveau-mdp" and
// "nouveau-mdp " differ.
INSTANTIATE_TEST_SUITE_P(
    Table, CodeStepCheckTest,
    ::testing::Values(
        CodeStepCase{"five_digits", "12345", "nouveau-mdp", "nouveau-mdp", "codeField", "Entrez le code à 6 chiffres"},
        CodeStepCase{"short_password", "123456", "1234567", "1234567", "newPasswordField",
                     "Le mot de passe doit contenir au moins 8 caractères"},
        CodeStepCase{"empty_password", "123456", "", "", "newPasswordField", "Mot de passe requis"},
        CodeStepCase{"trailing_blank", "123456", "nouveau-mdp", "nouveau-mdp ", "confirmationField",
                     "Les mots de passe ne correspondent pas"},
        CodeStepCase{"empty_confirmation", "123456", "nouveau-mdp", "", "confirmationField", "Mot de passe requis"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PasswordPagesTest, CodeField_LettersAndExtraDigits_Dropped) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/forgot-password"), R"({"success":true})");
    auto* page = openForResult(new ForgotPasswordPage(QStringLiteral("awa@ecole.example")));
    click(button(page, "sendCodeButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isCodeSent(); }));

    // The letters must go before the length is limited: "12ab3456789" becomes 123456789 and then
    // 123456. Cutting at six characters first would keep "12ab34" and leave only 1234.
    type(field(page, "codeField"), QStringLiteral("12ab3456789"));

    EXPECT_EQ(field(page, "codeField")->text(), QStringLiteral("123456"));
}

// ---- Change password ----

TEST_F(PasswordPagesTest, ChangePassword_AnswerNamesTheAddress_MaskedAddressReplacedAndPasswordChanged) {
    // The server names another address than the one the page was opened with, so the texts show
    // which of the two is used.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/change-password/send-code"),
                  R"({"success":true,"data":{"email":"jo@ecole.cd"}})");
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/change-password"), R"({"success":true})");
    auto* page = openForResult(new ChangePasswordPage(QStringLiteral("amani@ecole.cd")));
    EXPECT_EQ(label(page, "changePasswordExplanation")->text(),
              QStringLiteral("Nous enverrons un code à 6 chiffres sur votre e-mail pour confirmer le changement."));
    // Before the answer the mask comes from the page's own address: "amani" keeps its first two
    // letters.
    EXPECT_EQ(page->maskedEmail(), QStringLiteral("am•••@ecole.cd"));

    click(button(page, "sendCodeButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isCodeSent(); }));

    // Now the address from the answer counts. Its local part "jo" has only two letters, so showing
    // two would reveal it all and both are hidden.
    EXPECT_EQ(label(page, "changePasswordExplanation")->text(),
              QStringLiteral("Saisissez le code reçu sur ••@ecole.cd puis votre nouveau mot de passe."));
    EXPECT_EQ(snackText(), QStringLiteral("Code envoyé à ••@ecole.cd."));
    EXPECT_TRUE(find(page, "changeStage")->isVisible());

    fillCode(page, QStringLiteral("246810"), QStringLiteral(" nouveau-mdp"), QStringLiteral(" nouveau-mdp"));
    click(button(page, "saveButton"));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return closedWith.has_value(); }));
    EXPECT_TRUE(closedWith->toBool());
    EXPECT_EQ(snackText(), QStringLiteral("Mot de passe modifié avec succès."));
    const auto body = lastBody("/auth/change-password");
    // The whole body is compared as text, so an extra key, such as an email, would fail the test
    // as well as a trimmed password.
    EXPECT_EQ(QString::fromStdString(boost::json::serialize(body)),
              QStringLiteral(
                  R"({"otp_code":"246810","new_password":" nouveau-mdp","new_password_confirmation":" nouveau-mdp"})"));
}

TEST_F(PasswordPagesTest, ChangePassword_NoAddressAnywhere_TextsWithoutAnAddress) {
    // Here "data" is an empty array instead of an object; the page must take that as no address
    // and still go on to the second stage.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/auth/change-password/send-code"),
                  R"({"success":true,"data":[]})");
    auto* page = openForResult(new ChangePasswordPage(std::nullopt));

    click(button(page, "sendCodeButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isCodeSent(); }));

    EXPECT_EQ(label(page, "changePasswordExplanation")->text(),
              QStringLiteral("Saisissez le code reçu puis votre nouveau mot de passe."));
    EXPECT_EQ(snackText(), QStringLiteral("Code envoyé."));
}

TEST_F(PasswordPagesTest, ChangePassword_ResendFails_StaysOnTheCodeStepWithWhatWasTyped) {
    // Counts the calls so that one path can answer twice differently: success the first time, a
    // 429 from the second on.
    int calls = 0;
    server.on(
        QStringLiteral("POST"), QStringLiteral("/auth/change-password/send-code"), [&calls](const RecordedRequest&) {
            return ++calls == 1 ? FakeApiServer::json(R"({"success":true})")
                                : FakeApiServer::json(R"({"message":"Trop de demandes, réessayez plus tard."})", 429);
        });
    auto* page = openForResult(new ChangePasswordPage(QStringLiteral("awa@ecole.example")));
    click(button(page, "sendCodeButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isCodeSent(); }));
    // Filled in before the resend, so the test can tell whether the failure wipes the fields.
    fillCode(page, QStringLiteral("111222"), QStringLiteral("nouveau-mdp"), QStringLiteral("nouveau-mdp"));

    click(button(page, "resendCodeButton"));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKind() == QLatin1String("error"); }));
    EXPECT_EQ(snackText(), QStringLiteral("Trop de demandes, réessayez plus tard."));
    EXPECT_TRUE(find(page, "changeStage")->isVisible());
    EXPECT_EQ(field(page, "codeField")->text(), QStringLiteral("111222"));
    // The button must come back after the failure, or the user could not ask for a code again.
    EXPECT_TRUE(button(page, "resendCodeButton")->isEnabled());
}

TEST_F(PasswordPagesTest, ChangePassword_PageClosedWhileTheCodeIsSent_LateAnswerDropped) {
    FakeResponse slow = FakeApiServer::json(R"({"success":true})");
    // Long enough for the page to be closed before the answer arrives.
    slow.delayMs = 200;
    server.on(QStringLiteral("POST"), QStringLiteral("/auth/change-password/send-code"),
              [slow](const RecordedRequest&) { return slow; });
    auto* page = openForResult(new ChangePasswordPage(QStringLiteral("awa@ecole.example")));
    // Created before the click so that it sees the request from its start.
    const TestSupport::NetworkWatch network;
    click(button(page, "sendCodeButton"));

    navigator->pop();
    // Runs the deletions put off with deleteLater now, so a page released that way is really gone
    // when the answer comes in, not merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(network.waitForFinished(QStringLiteral("/auth/change-password/send-code")));  // the late answer is in
    // A successful answer normally brings up a message; an empty bar shows that nothing handled it
    // after the page was closed.
    EXPECT_EQ(snackText(), QString());
    EXPECT_EQ(topRoute(), QStringLiteral("basePage"));
}

// No value means that there is no address at all, which is kept apart from an empty one.
struct MaskCase {
    std::optional<QString> email;
    std::optional<QString> masked;
};

// Needs no window or server, because the mask is a static function of the address alone; hence a
// plain TEST without the fixture.
TEST(ChangePasswordMaskTest, MaskEmail_Table_KeepsTwoLettersOrHidesTheLocalPart) {
    const QList<MaskCase> cases{
        {QStringLiteral("amani@ecole.cd"), QStringLiteral("am•••@ecole.cd")},
        {QStringLiteral("abc@x.cd"), QStringLiteral("ab•••@x.cd")},
        {QStringLiteral("ab@x.cd"), QStringLiteral("••@x.cd")},
        {QStringLiteral("@x.cd"), QStringLiteral("••@x.cd")},
        {QStringLiteral("a@b@x.cd"), QStringLiteral("••@x.cd")},
        {QStringLiteral("abcd@b@x.cd"), QStringLiteral("ab•••@x.cd")},
        {QStringLiteral("sans-arobase"), QStringLiteral("sans-arobase")},
        {QString(), QString()},
        {std::nullopt, std::nullopt},
    };
    // The address is added to the message because the rows have no names; value_or covers the row
    // that has none.
    for (const MaskCase& c : cases)
        EXPECT_EQ(ChangePasswordPage::maskEmail(c.email), c.masked)
            << c.email.value_or(QStringLiteral("(none)")).toStdString();
}

}  // namespace
