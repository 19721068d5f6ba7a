/*
 * Drives the e-mail verification page as a user would, against the fake back end. Tests that reach
 * the server stub its routes first, then open the page, type or click, and wait for the snack bar,
 * a page flag or the top route to change. The pointer kept by open() is what codeEdit() and
 * click() work on, so a page has to be opened before either is used. Requests are counted on the
 * server, and where none is expected the event loop runs for a while first, so that a late one
 * would be seen.
 */
#include "registration_pages_fixture.h"

#include "support/layout_check.h"

#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "features/auth/presentation/pages/registration_email_verification_page.h"
#include "features/auth/presentation/pages/school_registration_pending_page.h"

#include <QPushButton>
#include <QToolButton>

using namespace AuthTestData;
using namespace AccountPagesData;

namespace {

// An address and the label it should give; no address at all and a blank one are separate inputs
// with the same result.
struct LabelCase {
    std::optional<QString> email;
    QString expected;
};

// Three dots stand for the hidden part whatever its length: "awa" gives "aw•••" and the nine
// letters of "direction" give "di•••", so the label does not reveal how long the name is.
TEST(RegistrationEmailLabel, MasksTheLocalPartBeyondTwoCharacters) {
    const QList<LabelCase> cases{
        {QStringLiteral("awa@ecole.cd"), QStringLiteral("aw•••@ecole.cd")},
        {QStringLiteral("  direction@ecole.cd "), QStringLiteral("di•••@ecole.cd")},
        {QStringLiteral("ab@ecole.cd"), QStringLiteral("ab@ecole.cd")},  // exactly 2: whole
        {QStringLiteral(" a@b@c.cd "), QStringLiteral("a@b@c.cd")},      // two at signs: whole, trimmed
        {QStringLiteral("sans-arobase"), QStringLiteral("sans-arobase")},
        {QStringLiteral("   "), QStringLiteral("votre e-mail")},
        {std::nullopt, QStringLiteral("votre e-mail")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegistrationEmailVerificationPage::emailLabel(c.email), c.expected)
            << c.email.value_or("<none>").toStdString();
}

class VerificationPageTest : public RegistrationPagesTest {
protected:
    // The default address shows on the page as "aw•••@ecole.example", the text that the label and
    // resend tests expect.
    UserModel user(const QByteArray& email = "awa@ecole.example") const {
        return UserModel::fromJson(JsonText::parse(userJson({}, email))->as_object());
    }
    // The page as the sign-up page leaves it: a route of its own above the sign-in page.
    RegistrationEmailVerificationPage* open(std::optional<UserModel> who = std::nullopt) {
        // Gives the page a route beneath it, so popping it leaves the navigator with something to
        // show.
        navigator->push(standIn("testSignInPage"));
        page = new RegistrationEmailVerificationPage(who.value_or(user()));
        navigator->push(page);
        return page;
    }
    QLineEdit* codeEdit() const { return page->findChild<CustomTextField*>("verificationCodeField")->lineEdit(); }
    void click(const char* name) const { QTest::mouseClick(page->findChild<QAbstractButton*>(name), Qt::LeftButton); }

    // Points at the page opened last and is not reset when that page closes, so open another
    // before using it again.
    RegistrationEmailVerificationPage* page = nullptr;
};

}  // namespace

TEST_F(VerificationPageTest, Explanation_NamesTheMaskedAddress_OrYourEmail) {
    open();
    EXPECT_TRUE(find<QLabel>("verificationExplanation")
                    ->text()
                    .startsWith("Un code à 6 chiffres a été envoyé à aw•••@ecole.example.\n"));
    // Popping alone does not delete the old page at once. The second check therefore searches
    // inside the new `page` and not the whole window, where the first label could still be found.
    navigator->pop();
    UserModel noEmail = user();
    noEmail.email.reset();
    open(noEmail);
    EXPECT_TRUE(page->findChild<QLabel*>("verificationExplanation")->text().contains("envoyé à votre e-mail."));
}

TEST_F(VerificationPageTest, CodeField_KeepsDigitsOnly_AndAtMostSix) {
    open();
    // The letter and the dash are dropped before the limit applies: "12a3-45678" leaves 12345678,
    // cut to 123456. Counting the raw characters instead would stop at 1234.
    type(codeEdit(), QStringLiteral("12a3-45678"));
    EXPECT_EQ(codeEdit()->text(), "123456");
}

TEST_F(VerificationPageTest, ShortCode_IsRefusedLocally_WithoutARequest) {
    open();
    type(codeEdit(), QStringLiteral("12345"));
    click("verifyEmailButton");
    EXPECT_EQ(snackText(), "Entrez le code à 6 chiffres");
    // Gives a request that was wrongly sent time to arrive; without it the zero count could pass
    // too early.
    settle();
    EXPECT_EQ(server.count("POST", "/auth/email/confirm-verification"), 0);
}

TEST_F(VerificationPageTest, WrongCode_ShowsTheServerMessageOnTheErrorColour_AndTheButtonComesBack) {
    server.onJson("POST", "/auth/email/confirm-verification", R"({"success":false,"message":"Code expiré."})");
    open();
    type(codeEdit(), QStringLiteral("123456"));
    QTest::keyClick(codeEdit(), Qt::Key_Return);  // the keyboard's done action confirms too
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), "Code expiré.");
    EXPECT_EQ(snackKind(), "error");
    // Waited for separately, as the message may appear before the page has left its confirming
    // state.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isConfirming(); }));
    EXPECT_EQ(page->findChild<CustomButton*>("verifyEmailButton")->label(), "Valider mon e-mail");
    EXPECT_TRUE(page->findChild<CustomButton*>("verifyEmailButton")->isEnabled());
    const auto sent = server.requests("POST", "/auth/email/confirm-verification");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].body, R"({"otp_code":"123456"})");
}

TEST_F(VerificationPageTest, CodeSpentByWrongTries_MessageStaysUnderTheCode_AndTheBarSendsANewOne) {
    const QByteArray tooMany = "Trop d'essais : demandez un nouveau code";
    // The same text is sent as the general message and as the error of `otp_code`, so it should
    // appear both in the bar and under the field.
    server.onJson("POST", "/auth/email/confirm-verification",
                  R"({"success":false,"message":")" + tooMany + R"(","errors":{"otp_code":[")" + tooMany + R"("]}})", 422);
    server.onJson("POST", "/auth/email/send-verification-code", envelope("{}"));
    open();
    type(codeEdit(), QStringLiteral("123456"));
    click("verifyEmailButton");

    // the server's answer stands where the code was typed, and the bar offers a new code
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !snackText().isEmpty(); }));
    auto* code = page->findChild<CustomTextField*>("verificationCodeField");
    EXPECT_EQ(code->errorText(), QString::fromUtf8(tooMany));
    EXPECT_EQ(snackText(), QString::fromUtf8(tooMany));
    EXPECT_EQ(snackKind(), "error");
    QPushButton* offer = SnackBar::currentAction(window.get());
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->text(), "Renvoyer le code");

    // taking it asks for a new code, after which the old code's message is gone
    QTest::mouseClick(offer, Qt::LeftButton);
    // Waits for the new wording, because the bar already holds the error and a check for any text
    // would pass at once.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snackText().startsWith("Code renvoyé à"); }));
    EXPECT_EQ(server.count("POST", "/auth/email/send-verification-code"), 1);
    EXPECT_EQ(code->errorText(), QString());
}

// Confirming leads through several reads before the page changes, so the user, the registration
// status and the support details are all stubbed, and a token is stored before the page opens.
TEST_F(VerificationPageTest, ConfirmedCode_OnAPageOfItsOwn_MovesOnToThePendingPage) {
    server.onJson("POST", "/auth/email/confirm-verification", envelope(R"({"user":)" + userJson() + "}"));
    server.onJson("GET", "/auth/me", envelope(userJson(R"("degree_assignments":[{"id":1}])")));
    server.onJson("GET", "/register/status", statusAnswer("pending"));
    server.onJson("GET", "/customer-support", envelope("{}"));
    TestSupport::await(TokenStorage::saveToken(kToken));
    open();

    type(codeEdit(), QStringLiteral("654321"));
    click("verifyEmailButton");
    // Holds right after the click, since the answer is handled only once the wait below runs the
    // event loop.
    EXPECT_TRUE(page->isConfirming());

    ASSERT_TRUE(TestSupport::waitUntil([this] { return qobject_cast<SchoolRegistrationPendingPage*>(top()); }));
    EXPECT_EQ(snackText(), "E-mail vérifié. En attente de validation admin.");
    // The new page must find the shared root holder, not one of its own.
    EXPECT_EQ(Scope::of<DegreeCubit>(top()), rootDegree());
    // The name matches the school in the stubbed status answer.
    EXPECT_EQ(qobject_cast<SchoolRegistrationPendingPage*>(top())->schoolName(), "EP Lumière");
}

TEST_F(VerificationPageTest, Resend_SuccessNamesTheAddress_FailureShowsTheMessage_NoDoubleSend) {
    server.on("POST", "/auth/email/send-verification-code", [](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(envelope("{}"));
        // Keeps the first request open long enough to check the busy state and click a second
        // time.
        r.delayMs = 200;
        return r;
    });
    open();
    click("resendCodeButton");
    EXPECT_TRUE(page->isResending());
    EXPECT_FALSE(page->findChild<QWidget*>("resendCodeButton")->isEnabled());
    click("resendCodeButton");  // disabled: nothing more is sent
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isResending(); }));
    EXPECT_EQ(snackText(), "Code renvoyé à aw•••@ecole.example");
    EXPECT_EQ(server.count("POST", "/auth/email/send-verification-code"), 1);

    server.onJson("POST", "/auth/email/send-verification-code", R"({"success":false})");
    click("resendCodeButton");
    // Compares the whole text, since the bar may still show the earlier success. The answer has no
    // message, so this wording comes from the client.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snackText() == "Impossible d'envoyer le code"; }));
    EXPECT_EQ(snackKind(), "error");
}

TEST_F(VerificationPageTest, ResendAnsweredAfterThePageClosed_ShowsNothing) {
    server.on("POST", "/auth/email/send-verification-code", [](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(envelope("{}"));
        r.delayMs = 150;
        return r;
    });
    open();
    click("resendCodeButton");
    // Deletes the page at once while its request is still waiting for the delayed answer.
    closeTop();
    // Longer than the 150 ms delay, so the answer does arrive after the page is gone. The bar is
    // looked up on the window, which outlives the page.
    settle(300);
    EXPECT_TRUE(snackText().isEmpty());
}

TEST_F(VerificationPageTest, SignOut_FromAPageOfItsOwn_LeadsToTheSignInPage) {
    server.onJson("POST", "/logout", envelope("{}"));
    OnboardingStorage::setOnboardingSeen();
    // A stored session is needed first, or the final check that none is left would prove nothing.
    TestSupport::await(TokenStorage::saveToken(kToken));
    // the page as the sign-in page leaves it: the navigator's only route
    page = new RegistrationEmailVerificationPage(user());
    navigator->push(page);

    click("verificationSignOutButton");

    ASSERT_TRUE(TestSupport::waitUntil([this] { return top() && top()->objectName() == "testSignInPage"; }));
    // The sign-in page takes the place of the old route instead of lying above it, so there is no
    // way back to the verification page.
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_FALSE(sessionStored());
}

TEST_F(VerificationPageTest, Layout_AtTheThreeWidths_NothingCutOrOverlapping) {
    open();
    // One page is resized through all three widths, so it must also lay itself out again
    // correctly. A problem at one width does not stop the check of the next.
    for (int width : {390, 800, 1280}) {
        const QStringList problems = LayoutCheck::problemsAtWidth(window.get(), width);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
}
