/*
 * Drives the page shown while a school registration awaits a decision, against a fake server and
 * faked plugins. The page gets its first status from the constructor, then reads fresh ones on
 * opening, on a timer, on a tap and on push messages, while real-time events can show a refusal
 * without a request. The tests click named widgets, emit session events and wait for the page, the
 * request counts or the navigator to reach the expected state. Answers registered during a test
 * replace the defaults of SetUp, so they must be in place before the action that triggers the
 * request.
 */
#include "registration_pages_fixture.h"

#include "core/utils/whatsapp_link.h"
#include "support/fake_plugins.h"
#include "support/layout_check.h"

#include "core/di/session_events.h"
#include "core/widgets/custom_button.h"
#include "features/auth/presentation/pages/school_registration_pending_page.h"
#include "support/markup_audit.h"

#include <QToolButton>
#include <QUrlQuery>

using namespace AuthTestData;
using namespace AccountPagesData;

namespace {

// The stray spaces are deliberate: the link tests expect them gone from the chat path, the mail
// address and the phone number.
const QByteArray kSupport =
    envelope(R"({"whatsapp":"  0812 345 678 ","email":" support@veltra.example ","phone":"+243 99 000 1111"})");

// Holds the default server answers and the helpers that open the page, click its controls and
// count its reads.
class PendingPageTest : public RegistrationPagesTest {
protected:
    void SetUp() override {
        // The base set-up runs first, since the following lines use its server.
        RegistrationPagesTest::SetUp();
        // The first timing is the poll interval. At this length no periodic read falls inside a
        // normal test, so the exact request counts below depend on what the test does; the polling
        // test sets a short one itself.
        SchoolRegistrationPendingPage::setTimingsForTests(SchoolRegistrationPendingPage::Timings{60'000, 150});
        WhatsAppLink::setBaseForTests(QStringLiteral("https://chat.example/"));
        server.onJson("GET", "/customer-support", kSupport);
        server.onJson("GET", "/auth/me", envelope(userJson(R"("degree_assignments":[{"id":1}])")));
        server.onJson("GET", "/register/status", statusAnswer("pending"));
        // Awaited so that a stored session exists before the page opens; the sign-out tests later
        // check that it is gone.
        TestSupport::await(TokenStorage::saveToken(kToken));
    }
    void TearDown() override {
        // These overrides are static and outlive the fixture. Left in place, they would carry over
        // into the next test, so they are dropped before the base tears down.
        SchoolRegistrationPendingPage::setTimingsForTests(std::nullopt);
        WhatsAppLink::setBaseForTests(std::nullopt);
        RegistrationPagesTest::TearDown();
    }

    static UserModel user() { return UserModel::fromJson(JsonText::parse(userJson())->as_object()); }
    // Builds the status from the "data" part of the same answer the fake server gives, so the
    // page's first state and its later reads have the same form.
    static SchoolRegistrationStatus status(const QByteArray& registrationStatus,
                                           const QByteArray& name = "EP Lumière") {
        const Json answer = *JsonText::parse(statusAnswer(registrationStatus, name));
        return std::make_shared<const SchoolRegistrationStatusModel>(
            SchoolRegistrationStatusModel::fromJson(answer.at("data").as_object()));
    }
    // The page as the sign-up page leaves it: a route of its own above the sign-in page.
    SchoolRegistrationPendingPage* open(SchoolRegistrationStatus s = status("pending"), bool above = true) {
        if (above) navigator->push(standIn("testSignInPage"));
        page = new SchoolRegistrationPendingPage(user(), std::move(s));
        navigator->push(page);
        // The contacts load asynchronously. Waiting for the loading widget to go means that the
        // tiles, or the notice replacing them, can be looked up right after open().
        EXPECT_TRUE(TestSupport::waitUntil([this] { return !page->findChild<QWidget*>("supportLoading"); }));
        return page;
    }
    // Counts the reads of the signed-in user, which stand for status refreshes here: a refresh
    // adds exactly one, as the tests below rely on.
    int statusReads() const { return server.count("GET", "/auth/me"); }
    QList<QUrl> launched() const { return FakePlugins::get().urlLauncher.launched; }
    void tap(const char* name) const {
        auto* w = page->findChild<QWidget*>(name);
        // A fatal assertion leaves just this helper, not the calling test, so a missing widget is
        // reported and the test then goes on to its own checks.
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // For labels known to be on the page: the result of the lookup is used directly. Where a label
    // may be absent, the tests call findChild themselves.
    QString textOf(const char* name) const { return page->findChild<QLabel*>(name)->text(); }

    // Points at the page opened last; a second open() replaces it.
    SchoolRegistrationPendingPage* page = nullptr;
};

}  // namespace

// Everything but digits is removed first. A leading 0 is then replaced by 243, so "0812 345 678"
// gives 243812345678. A number that already starts with 243, or with another code such as 33,
// keeps its digits. Text without digits and a missing value both give an empty string.
TEST(PendingInternationalPhone, KeepsDigitsAndWritesTheCountryCode) {
    EXPECT_EQ(SchoolRegistrationPendingPage::internationalPhone(QStringLiteral(" 0812 345 678 ")), "243812345678");
    EXPECT_EQ(SchoolRegistrationPendingPage::internationalPhone(QStringLiteral("+243 81 234 5678")), "243812345678");
    EXPECT_EQ(SchoolRegistrationPendingPage::internationalPhone(QStringLiteral("33 6 12 34")), "3361234");
    EXPECT_EQ(SchoolRegistrationPendingPage::internationalPhone(QStringLiteral("pas de numéro")), "");
    EXPECT_EQ(SchoolRegistrationPendingPage::internationalPhone(std::nullopt), "");
}

TEST_F(PendingPageTest, Start_ReadsTheStatusAtOnce_ThenPollsItPeriodically) {
    // Shortens the poll interval before the page is built, replacing the long one from SetUp.
    SchoolRegistrationPendingPage::setTimingsForTests(SchoolRegistrationPendingPage::Timings{120, 150});
    int pushRegistrationsBefore = pushRegistrations;
    open();
    EXPECT_GT(pushRegistrations, pushRegistrationsBefore);  // the device is registered for push
    ASSERT_TRUE(TestSupport::waitUntil([this] { return statusReads() >= 1; }));
    // the poll goes on while the page is shown, and stops with it
    ASSERT_TRUE(TestSupport::waitUntil([this] { return statusReads() >= 3; }));
    closeTop();
    // Lets a request already sent arrive before the count is taken.
    settle(100);
    const int afterClose = statusReads();
    // Longer than three intervals of 120, so a timer still running would add more reads than the
    // one allowed below.
    settle(400);
    EXPECT_LE(statusReads(), afterClose + 1);  // at most one request that was already under way
}

TEST_F(PendingPageTest, Waiting_ShowsTheSchoolAndTheContacts_InTheirOrder) {
    open();
    EXPECT_EQ(textOf("pendingTitle"), "Compte créé avec succès");
    EXPECT_EQ(textOf("pendingMessage"),
              "Votre compte et l'école « EP Lumière » ont été enregistrés. Un administrateur vérifie actuellement les "
              "informations. Vous serez notifié dès que l'accès sera activé.");
    ASSERT_NE(page->findChild<QWidget*>("refreshStatusButton"), nullptr);
    QStringList tiles;
    // findChildren follows the order of the object tree, so the list checks the order in which the
    // tiles were added as well as which ones exist.
    for (auto* w : page->findChildren<QWidget*>()) {
        if (w->objectName().startsWith("contactTile_")) tiles << w->objectName();
    }
    EXPECT_EQ(tiles, (QStringList{"contactTile_whatsapp", "contactTile_email", "contactTile_phone"}));
    EXPECT_NE(page->findChild<QWidget*>("remindAdminsButton"), nullptr);
}

TEST_F(PendingPageTest, MarkupFromTheServer_ShownAsWritten) {
    server.onJson("GET", "/customer-support",
                  envelope(R"({"email":"<b>aide</b>@ecole.example","phone":"<i>+243</i> 990 000 000"})"));
    // The page reads the status again at once: the fresh answer carries the same markup.
    server.onJson("GET", "/register/status", statusAnswer("pending", "<b>EP</b> Lumière"));
    open(status("pending", "<b>EP</b> Lumière"));
    // The audit returns the labels that would render the tags, so an empty list means that the
    // contacts and the school name are shown as plain text. The next check makes sure the tags
    // were kept, not stripped.
    EXPECT_EQ(MarkupAudit::labelsRenderingMarkup(page), QStringList());
    EXPECT_TRUE(textOf("pendingMessage").contains(QStringLiteral("« <b>EP</b> Lumière »")))
        << textOf("pendingMessage").toStdString();
}

TEST_F(PendingPageTest, Contacts_BlankOnesGetNoTile_NoneShowsTheNoticeWithoutReminder) {
    server.onJson("GET", "/customer-support", envelope(R"({"whatsapp":"  ","email":"","phone":"0990001111"})"));
    open();
    EXPECT_EQ(page->findChild<QWidget*>("contactTile_whatsapp"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>("contactTile_email"), nullptr);
    EXPECT_NE(page->findChild<QWidget*>("contactTile_phone"), nullptr);

    // A failed contacts request ends like an empty one: the page shows the notice, not an error,
    // and offers no reminder button. The contacts are read on opening, hence the pop and the
    // second open().
    server.onJson("GET", "/customer-support", R"({"success":false,"message":"Indisponible"})", 500);
    navigator->pop();
    open();
    EXPECT_EQ(textOf("noContactText"), "Aucun canal de contact n'est configuré pour le moment.");
    EXPECT_EQ(page->findChild<QWidget*>("remindAdminsButton"), nullptr);
}

TEST_F(PendingPageTest, ContactLinks_OpenTheChannelWithTheSchoolInTheMessage) {
    open();
    tap("contactTile_whatsapp");
    tap("contactTile_email");
    tap("contactTile_phone");
    // Fatal because the checks below index the list. The links are recorded in the order of the
    // taps: chat, mail, phone.
    ASSERT_EQ(launched().size(), 3);

    const QUrl chat = launched()[0];
    EXPECT_EQ(chat.host(), "chat.example");
    // "0812 345 678" is written in international form without a plus sign, whereas the tel: link
    // below keeps the plus and loses its spaces.
    EXPECT_EQ(chat.path(), "/243812345678");
    // The message is percent-encoded in the link, so it is decoded in full before the comparison;
    // spaces, accents and line breaks must survive the trip.
    EXPECT_EQ(QUrlQuery(chat).queryItemValue("text", QUrl::FullyDecoded),
              "Bonjour, mon inscription Veltra SCHOOL pour « EP Lumière » est en attente de validation. Pouvez-vous "
              "m'aider ?");

    const QUrl mail = launched()[1];
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "support@veltra.example");
    const QUrlQuery mailQuery(mail);
    EXPECT_EQ(mailQuery.queryItemValue("subject", QUrl::FullyDecoded), "Inscription en attente — EP Lumière");
    EXPECT_EQ(mailQuery.queryItemValue("body", QUrl::FullyDecoded),
              "Bonjour,\n\nMon compte / école « EP Lumière » est en attente de validation.\nMerci de m'aider.\n");

    EXPECT_EQ(launched()[2].toString(), "tel:+243990001111");
}

TEST_F(PendingPageTest, ContactLinks_WithoutDigitsOpenNothing_AndAFailedOpeningIsSaid) {
    server.onJson("GET", "/customer-support", envelope(R"({"phone":"appelez-nous","email":"aide@veltra.example"})"));
    open();
    // A phone text without digits still gets a tile, but tapping it neither opens a link nor shows
    // a message.
    tap("contactTile_phone");
    EXPECT_TRUE(launched().isEmpty());
    EXPECT_TRUE(snackText().isEmpty());

    // The fake launcher now reports that nothing could be opened. The page must check that answer,
    // as a refused launch is not an exception here.
    FakePlugins::get().urlLauncher.answer = false;
    tap("contactTile_email");
    EXPECT_EQ(snackText(), "Impossible d'ouvrir le lien");
}

TEST_F(PendingPageTest, Reminder_ShowsTheServerMessage_OrTheDefault_OrTheError) {
    server.onJson("POST", "/register/remind-admins",
                  R"({"success":true,"message":"Rappel envoyé à 3 administrateurs."})");
    open();
    tap("remindAdminsButton");
    // Checked straight after the click, before waiting: the busy state and its label are set as
    // the request starts, not when the answer comes.
    EXPECT_TRUE(page->isReminding());
    EXPECT_EQ(page->findChild<CustomButton*>("remindAdminsButton")->label(), "Envoi du rappel…");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isReminding(); }));
    EXPECT_EQ(snackText(), "Rappel envoyé à 3 administrateurs.");
    EXPECT_EQ(snackKind(), "info");

    // Success without a message makes the page use its own text. The three expected texts differ,
    // so a message left from the previous tap cannot satisfy the wait.
    server.onJson("POST", "/register/remind-admins", R"({"success":true})");
    tap("remindAdminsButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snackText() == "Les administrateurs ont été notifiés."; }));

    server.onJson("POST", "/register/remind-admins", R"({"success":false,"message":"Trop de rappels."})", 429);
    tap("remindAdminsButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snackText() == "Trop de rappels."; }));
    EXPECT_EQ(snackKind(), "error");
    // The error text may show before the button is released, so the end of the reminder is awaited
    // separately. A failed reminder must leave the button usable.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isReminding(); }));
    EXPECT_TRUE(page->findChild<QWidget*>("remindAdminsButton")->isEnabled());
    EXPECT_EQ(server.count("POST", "/register/remind-admins"), 3);
}

TEST_F(PendingPageTest, Refresh_RunsOnceAtATime_AndHoldsItsControlsBriefly) {
    open();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return statusReads() >= 1; }));
    // Lets the refresh started by opening the page finish, so that the count taken next is a
    // stable base.
    settle();
    const int before = statusReads();

    // This is a different control from "refreshStatusButton", yet the latter is disabled and
    // relabelled too: both reflect one shared refresh state.
    tap("pendingRefreshButton");
    EXPECT_TRUE(page->isRefreshing());
    EXPECT_EQ(page->findChild<CustomButton*>("refreshStatusButton")->label(), "Actualisation…");
    EXPECT_FALSE(page->findChild<QWidget*>("refreshStatusButton")->isEnabled());
    emit SessionEvents::instance().pushMessageReceived();  // a push during the refresh adds nothing
    ASSERT_TRUE(TestSupport::waitUntil([this, before] { return statusReads() >= before + 1; }));
    // The wait above ends at the first new read. Settling before the exact comparison gives a
    // wrongly added second read time to show up.
    settle();
    EXPECT_EQ(statusReads(), before + 1);

    ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isRefreshing(); }));
    EXPECT_EQ(page->findChild<CustomButton*>("refreshStatusButton")->label(), "Actualiser le statut");
    // The same push that was ignored during the refresh is accepted once the refresh has ended,
    // giving before + 2 reads.
    emit SessionEvents::instance().pushMessageReceived();
    ASSERT_TRUE(TestSupport::waitUntil([this, before] { return statusReads() == before + 2; }));
}

TEST_F(PendingPageTest, RealtimeEvents_ForThisSchoolAct_OthersAreIgnored) {
    open();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return statusReads() >= 1; }));
    settle();
    const int before = statusReads();
    auto event = [](const QByteArray& json) { return JsonText::parse(json)->as_object(); };

    // another school's decision changes nothing
    emit SessionEvents::instance().schoolRegistrationStatus(
        event(R"({"school_uuid":"0f0f0f0f-0000-4000-8000-000000000000","registration_status":"rejected"})"));
    EXPECT_FALSE(page->isRefused());

    // an approval of this school asks for the status (once while a refresh runs)
    emit SessionEvents::instance().schoolRegistrationStatus(
        event(R"({"school_uuid":")" + kSchoolUuid + R"(","registration_status":"approved"})"));
    emit SessionEvents::instance().schoolRegistrationStatus(
        event(R"({"school_uuid":")" + kSchoolUuid + R"(","registration_status":"approved"})"));
    // An approval is not applied from the event itself: the page asks the server first. The second
    // event arrives while that refresh runs and is dropped, so two events cost one read.
    EXPECT_TRUE(page->isRefreshing());
    settle();
    EXPECT_EQ(statusReads(), before + 1);

    // a refusal without school is taken as this school's: the refusal shows at once
    emit SessionEvents::instance().schoolRegistrationStatus(event(R"({"registration_status":"rejected"})"));
    // Unlike an approval, a refusal is applied directly from the event, so it can be checked
    // without waiting.
    EXPECT_TRUE(page->isRefused());
    EXPECT_FALSE(page->status().canAccess);
    // The event carries no school, so the page keeps the one it had; the message below needs its
    // name.
    EXPECT_EQ(page->status().school.has_value(), true);
    EXPECT_EQ(textOf("pendingTitle"), "Inscription refusée");
    EXPECT_EQ(textOf("pendingMessage"), "Votre demande pour « EP Lumière » a été refusée par un administrateur.");
    EXPECT_EQ(page->findChild<QWidget*>("refreshStatusButton"), nullptr);
    EXPECT_NE(page->findChild<QWidget*>("remindAdminsButton"), nullptr);  // still offered when refused
}

TEST_F(PendingPageTest, RealtimeSubscription_FailureIsLogged_AndPollingGoesOn) {
    SessionHooks::instance().subscribeUserChannel = [](QString) -> QCoro::Task<> {
        throw std::runtime_error("hors ligne");
        // Unreachable, but it makes the lambda a coroutine. The exception is then held in the task
        // and reaches the page when it awaits the subscription, instead of being thrown at the
        // call.
        co_return;
    };
    open();
    // The log line ends with the exception's own text and appears once, so the failed subscription
    // is not logged again.
    EXPECT_EQ(loggedCount("SchoolRegistrationPending Reverb subscribe failed: hors ligne"), 1);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return statusReads() >= 1; }));
    emit SessionEvents::instance().schoolRegistrationStatus(
        JsonText::parse(QByteArray(R"({"registration_status":"rejected"})"))->as_object());
    // The same event refuses the registration in the test above. Here it is ignored, because
    // listening begins after a successful subscription.
    EXPECT_FALSE(page->isRefused());  // no listener without a subscription
}

TEST_F(PendingPageTest, Approval_HandsTheUserOverAndOpensTheHomePage) {
    open();
    settle();
    // Registered after the page has settled on "pending", so the approval arrives with the tap and
    // not with the opening read.
    server.onJson("GET", "/register/status", envelope(R"({"registration_status":"approved","can_access":true})"));
    tap("refreshStatusButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return top() && top()->objectName() == "testHomePage"; }));
    // The user must already be handed over when the home page appears, since that page relies on
    // it; the scope check below does the same for the selected degree.
    ASSERT_NE(users()->user(), nullptr);
    EXPECT_EQ(users()->user()->id, kUserUuid);
    EXPECT_EQ(Scope::of<DegreeCubit>(top()), rootDegree());
}

TEST_F(PendingPageTest, StatusFromTheSession_RefusedAndUnnamedSchool_UpdatesThePage) {
    open();
    settle();
    // The empty name replaces the one shown before: the page falls back to a general wording
    // instead of printing empty quotation marks.
    server.onJson("GET", "/register/status", statusAnswer("rejected", ""));
    tap("pendingRefreshButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->isRefused(); }));
    EXPECT_EQ(textOf("pendingMessage"),
              "Votre demande pour « votre établissement » a été refusée par un administrateur.");
}

// The platform administrator's reason, answered with the refused school, is read under the
// refusal; a refusal without reason, or a school still waiting, shows none.
TEST_F(PendingPageTest, Refused_TheRejectionReasonOfTheSchool_IsShownUnderTheRefusal) {
    const QByteArray withReason =
        envelope(R"({"registration_status":"rejected","can_access":false,"email_verified":true,"school":{"id":7,"uuid":")" +
                 kSchoolUuid + R"(","name":"EP Lumière","rejection_reason":"  Pièces <b>incomplètes</b> "}})");
    open();
    settle();
    // Absent while waiting, so the label found later can only come from the refreshed answer.
    EXPECT_EQ(page->findChild<QLabel*>("pendingRejectionReason"), nullptr);
    server.onJson("GET", "/register/status", withReason);
    tap("pendingRefreshButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->findChild<QLabel*>("pendingRejectionReason"); }));
    auto* reason = page->findChild<QLabel*>("pendingRejectionReason");
    // The spaces around the reason are trimmed and the tags are kept as text. The plain format
    // checked next stops the label from interpreting them.
    EXPECT_EQ(reason->text(), "Motif : Pièces <b>incomplètes</b>");
    EXPECT_EQ(reason->textFormat(), Qt::PlainText);
    navigator->pop();
    open(status("rejected"));
    EXPECT_TRUE(page->isRefused());
    EXPECT_EQ(page->findChild<QLabel*>("pendingRejectionReason"), nullptr);
}

TEST_F(PendingPageTest, SignOut_AboveTheFirstRoute_ClosesBackToIt) {
    server.onJson("POST", "/logout", envelope("{}"));
    open();
    tap("pendingSignOutButton");
    // Checked without waiting: the page closes at once, while the session is ended in the
    // background.
    EXPECT_EQ(top()->objectName(), "testSignInPage");
    // The state is awaited before the stored session is checked, because the sign-out is still
    // running when the page has gone.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return std::holds_alternative<AuthUnauthenticated>(bloc()->state()); },
                                       15'000));
    EXPECT_FALSE(sessionStored());
}

TEST_F(PendingPageTest, SignOut_AsTheOnlyRoute_StillReachesTheSignInPage_EvenOffline) {
    OnboardingStorage::setOnboardingSeen();
    server.onJson("POST", "/logout", R"({"success":false,"message":"Hors ligne"})", 503);
    // No route lies below, so closing back is impossible and the page has to put the sign-in page
    // in its place. The depth of 1 shows that it was replaced and not covered.
    open(status("pending"), /*above=*/false);
    tap("pendingSignOutButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return top() && top()->objectName() == "testSignInPage"; }));
    EXPECT_EQ(navigator->depth(), 1);
    // The server answered 503 to the logout, yet the local session is removed: signing out does
    // not depend on the server.
    EXPECT_FALSE(sessionStored());
}

TEST_F(PendingPageTest, Layout_WaitingAndRefusedAtTheThreeWidths_NothingCutOrOverlapping) {
    open();
    // The same open page is measured at three widths, from phone to desktop size. The word in the
    // failure text tells the waiting pass from the refused one.
    for (int width : {390, 800, 1280}) {
        const QStringList problems = LayoutCheck::problemsAtWidth(window.get(), width);
        EXPECT_TRUE(problems.isEmpty()) << "attente: " << problems.join('\n').toStdString();
    }
    // The refusal is applied as the event is emitted, so the second pass measures the refused
    // layout on the same page without reopening it.
    emit SessionEvents::instance().schoolRegistrationStatus(
        JsonText::parse(QByteArray(R"({"registration_status":"rejected"})"))->as_object());
    for (int width : {390, 800, 1280}) {
        const QStringList problems = LayoutCheck::problemsAtWidth(window.get(), width);
        EXPECT_TRUE(problems.isEmpty()) << "refus: " << problems.join('\n').toStdString();
    }
}
