/*
 * Runs AuthWrapper as the first route of a real Navigator, against a session whose answers the
 * test decides, and checks the page, routes and service calls that follow. start() pushes the
 * wrapper, the wrapper asks the session to check itself, and onCheck, which a test installs before
 * start(), gives the answer through set(). Most states show a page inside the wrapper, whereas
 * unauthenticated replaces all routes by a new one. The hooks and the hand-over write to one list,
 * calls, so the order of the services can be compared too. Page factories, hooks and timings are
 * static and have to be undone after each test.
 */
#include "support/test_support.h"

#include "core/di/session_hooks.h"
#include "core/navigation/navigator.h"
#include "core/state/cubit.h"
#include "core/storage/onboarding_storage.h"
#include "core/utils/preferences.h"
#include "core/widgets/auth_wrapper.h"
#include "core/widgets/brand_intro_splash.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

namespace {

using Kind = SessionView::Kind;

// A session holder the test drives by hand.
class FakeSession : public StateHolder, public SessionView {
public:
    // All three values are stored before changed() is emitted, so that a listener reading the
    // session back sees one consistent state. Arguments left out clear the old user and status.
    void set(Kind k, QString user = {}, QString status = {}) {
        kind = k;
        userId = std::move(user);
        registrationStatus = std::move(status);
        emit changed();
    }
    StateHolder* sessionHolder() override { return this; }
    Kind sessionKind() const override { return kind; }
    QString sessionUserId() const override { return userId; }
    QString sessionRegistrationStatus() const override { return registrationStatus; }
    // Without an onCheck the session stays in its initial state, which plays the part of a server
    // that does not answer.
    void checkSession() override {
        ++checks;
        if (onCheck) onCheck();
    }

    Kind kind = Kind::initial;
    QString userId;
    QString registrationStatus;
    int checks = 0;
    std::function<void()> onCheck;
};

QWidget* testPage(const char* name) {
    auto* page = new QLabel(QString::fromLatin1(name));
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

class AuthWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        AuthWrapper::signInPage().set([] { return testPage("testSignIn"); });
        AuthWrapper::onboardingPage().set([] { return testPage("testOnboarding"); });
        AuthWrapper::homePage().set([] { return testPage("testHome"); });
        AuthWrapper::emailVerificationPage().set([] { return testPage("testEmailVerification"); });
        AuthWrapper::registrationPendingPage().set([] { return testPage("testRegistrationPending"); });
        auto& hooks = SessionHooks::instance();
        hooks.reset();
        // QCoro tasks start running when called and these do not suspend, so the entry is in calls
        // as soon as the hook is invoked and the list keeps the order of invocation.
        hooks.registerPushWithBackend = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("registerPush");
            co_return;
        };
        hooks.refreshUnreadCount = [this]() -> QCoro::Task<> {
            calls << QStringLiteral("refreshUnread");
            co_return;
        };
        hooks.startNotificationRealtime = [this](QString id) -> QCoro::Task<> {
            calls << "realtime:" + id;
            co_return;
        };
        hooks.clearTimetableGeneration = [this] { calls << QStringLiteral("clearTimetable"); };
        stack.resize(480, 800);
        navigator = std::make_unique<Navigator>(&stack);
    }
    // The factories and hooks outlive the fixture, and the hooks capture it; left in place they
    // would point to a destroyed object in the next test.
    void TearDown() override {
        for (auto* f : {&AuthWrapper::signInPage(), &AuthWrapper::onboardingPage(), &AuthWrapper::homePage(),
                        &AuthWrapper::emailVerificationPage(), &AuthWrapper::registrationPendingPage()})
            f->set({});
        SessionHooks::instance().reset();
        AuthWrapper::setTimingsForTests(std::nullopt);
        BrandIntroSplash::setTimingsForTests(std::nullopt);
    }

    // The wrapper as the root view builds it: the first route of a navigator.
    AuthWrapper* start() {
        AuthWrapper::Session s;
        s.view = &session;
        s.handOverUser = [this] { calls << "handOver:" + session.userId; };
        auto* w = new AuthWrapper(s);
        wrapper = w;
        navigator->push(w);
        stack.show();
        return w;
    }
    // The page inside the wrapper, as opposed to the navigator's route. Empty both when the
    // wrapper is gone and when it shows no page.
    QString shownPage() const {
        QWidget* page = wrapper ? wrapper->currentPage() : nullptr;
        return page ? page->objectName() : QString();
    }
    QString topRoute() const { return navigator->top() ? navigator->top()->objectName() : QString(); }

    // Declared before the navigator, which holds a pointer to it and is therefore destroyed first.
    QStackedWidget stack;
    std::unique_ptr<Navigator> navigator;
    FakeSession session;
    // Turns null by itself when the wrapper is deleted, which is how the tests see that it is
    // gone.
    QPointer<AuthWrapper> wrapper;
    QStringList calls;
};

// One session state with the page it leads to. ownHolders tells whether that page sits beneath the
// wrapper's own holders host; calls is the complete list of services expected, in order.
struct DestinationCase {
    const char* name;
    Kind kind;
    bool onboardingSeen;
    const char* page;
    bool ownHolders;
    QStringList calls;
};
// Found by GoogleTest through the type's namespace; it makes failure messages show the case name.
void PrintTo(const DestinationCase& c, std::ostream* os) { *os << c.name; }

class AuthWrapperDestinationTest : public AuthWrapperTest, public ::testing::WithParamInterface<DestinationCase> {};

}  // namespace

// The answer is given within the check, with the same user and status for each kind, so the kind
// and the onboarding flag alone decide the outcome.
TEST_P(AuthWrapperDestinationTest, SessionState_AfterTheSplash_ShowsItsPageAndStartsItsServices) {
    const DestinationCase& c = GetParam();
    if (c.onboardingSeen) OnboardingStorage::setOnboardingSeen();
    session.onCheck = [&] { session.set(c.kind, QStringLiteral("u-1"), QStringLiteral("pending")); };
    start();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return wrapper->isIntroDone(); }));

    EXPECT_EQ(shownPage(), QString::fromLatin1(c.page));
    EXPECT_EQ(wrapper->ownHoldersHost()->isAncestorOf(wrapper->currentPage()), c.ownHolders);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(session.checks, 1);
    // These states change the page within the wrapper, which itself remains the top route.
    EXPECT_EQ(topRoute(), QStringLiteral("authWrapper"));
}

// Only authenticated hands the user over, and it does so before any service starts. Email
// verification registers push alone, while error and loading start nothing and fall back to
// sign-in or, at first use, to the onboarding.
const DestinationCase kDestinationCases[] = {
    {"authenticated",
     Kind::authenticated,
     true,
     "testHome",
     true,
     {"handOver:u-1", "registerPush", "refreshUnread", "realtime:u-1"}},
    {"email_verification", Kind::emailVerificationRequired, true, "testEmailVerification", true, {"registerPush"}},
    {"registration_pending",
     Kind::registrationPending,
     true,
     "testRegistrationPending",
     true,
     {"registerPush", "refreshUnread", "realtime:u-1"}},
    {"error_onboarding_seen", Kind::error, true, "testSignIn", false, {}},
    {"loading_first_use", Kind::loading, false, "testOnboarding", false, {}},
};
// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AuthWrapperDestinationTest, ::testing::ValuesIn(kDestinationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AuthWrapperTest, Unauthenticated_FirstAnswer_ReplacesEveryRouteBySignIn) {
    OnboardingStorage::setOnboardingSeen();
    session.onCheck = [&] { session.set(Kind::unauthenticated); };
    start();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return topRoute() == QLatin1String("testSignIn"); }));
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_EQ(calls, QStringList({"clearTimetable"}));
    // The wrapper is removed by a deferred delete; sending those events now carries it out, so
    // that the pointer can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(wrapper.isNull());
}

TEST_F(AuthWrapperTest, Unauthenticated_FirstUse_ReplacesEveryRouteByTheOnboarding) {
    session.onCheck = [&] { session.set(Kind::unauthenticated); };
    start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return topRoute() == QLatin1String("testOnboarding"); }));
}

TEST_F(AuthWrapperTest, SignOut_WhileHoldingHome_ClearsTheJobAndReplacesTheRoutes) {
    // given a session restored at start: home inside the wrapper, a page opened above it
    OnboardingStorage::setOnboardingSeen();
    session.onCheck = [&] { session.set(Kind::authenticated, QStringLiteral("u-1")); };
    start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shownPage() == QLatin1String("testHome"); }));
    navigator->push(testPage("testProfile"));
    // Drops the entries made at the start, so that the last comparison sees the sign-out alone.
    calls.clear();

    // when the session ends
    session.set(Kind::loading);
    session.set(Kind::unauthenticated);

    // then the timetable job is cleared and one sign-in route is left
    ASSERT_TRUE(TestSupport::waitUntil([&] { return topRoute() == QLatin1String("testSignIn"); }));
    EXPECT_EQ(navigator->depth(), 1);
    // Two states were emitted, but the job is cleared only once.
    EXPECT_EQ(calls, QStringList({"clearTimetable"}));
}

// No onCheck is installed, so the session stays in its first state until the end of the test.
TEST_F(AuthWrapperTest, NoAnswer_SplashHeldThenCappedThenBlackUntilTheFirstState) {
    // given a check that does not answer (token, no cached user, silent server)
    BrandIntroSplash::Timings splash;
    splash.capMs = 1500;
    BrandIntroSplash::setTimingsForTests(splash);
    // Set well below the splash's cap of 1500 ms, so that the end of the checking flag can be
    // observed while the splash is still up.
    AuthWrapper::setTimingsForTests(AuthWrapper::Timings{150});
    start();

    // the splash holds at its peak while the check runs
    ASSERT_TRUE(TestSupport::waitUntil([&] { return wrapper->splash() && wrapper->splash()->value() >= 0.85; }));
    TestSupport::staysTrue([&] { return wrapper->splash() && wrapper->splash()->hold() && !wrapper->isIntroDone(); },
                           50);
    ASSERT_TRUE(wrapper->splash());
    EXPECT_TRUE(wrapper->splash()->hold());
    EXPECT_FALSE(wrapper->isIntroDone());

    // the 3 s wait ends the checking flag, but a session still in its first state keeps the splash
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !wrapper->isCheckingAuth(); }));
    EXPECT_FALSE(wrapper->isIntroDone());

    // the cap ends the splash; the screen stays black
    ASSERT_TRUE(TestSupport::waitUntil([&] { return wrapper->isIntroDone(); }));
    EXPECT_TRUE(shownPage().isEmpty());
    EXPECT_TRUE(wrapper->findChild<QWidget*>(QStringLiteral("authBlackScreen"))->isVisible());
    EXPECT_TRUE(TestSupport::staysTrue([&] { return shownPage().isEmpty(); }, 50));

    // the first state, however late, brings its page
    session.set(Kind::authenticated, QStringLiteral("u-2"));
    // Checked without waiting: the page is exchanged while set() is still emitting changed().
    EXPECT_EQ(shownPage(), QStringLiteral("testHome"));
}

TEST_F(AuthWrapperTest, AnswerBeforeThePeak_SplashPlaysItsExitAtOnce) {
    session.onCheck = [&] { session.set(Kind::authenticated, QStringLiteral("u-1")); };
    start();
    // The explicit limit is part of the check: the splash has to end soon after the answer, not
    // merely at some point.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return wrapper->isIntroDone(); }, 1000));
    EXPECT_EQ(shownPage(), QStringLiteral("testHome"));
}

TEST_F(AuthWrapperTest, SameKindOfState_KeepsThePage_OtherKindReplacesIt) {
    OnboardingStorage::setOnboardingSeen();
    session.onCheck = [&] { session.set(Kind::registrationPending, QStringLiteral("u-1"), QStringLiteral("pending")); };
    start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shownPage() == QLatin1String("testRegistrationPending"); }));
    // Holds the page object itself, since a page rebuilt for the same state would carry the same
    // name and go unnoticed.
    const QPointer<QWidget> pending = wrapper->currentPage();
    calls.clear();

    // the status polled unchanged, then a new status text: the page stays and updates itself
    session.set(Kind::registrationPending, QStringLiteral("u-1"), QStringLiteral("pending"));
    session.set(Kind::registrationPending, QStringLiteral("u-1"), QStringLiteral("rejected"));
    EXPECT_EQ(wrapper->currentPage(), pending.data());

    // approval: the home page replaces it
    session.set(Kind::authenticated, QStringLiteral("u-1"));
    EXPECT_EQ(shownPage(), QStringLiteral("testHome"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old page is not just hidden but deleted, once the deferred deletes have been sent.
    EXPECT_TRUE(pending.isNull());
    EXPECT_EQ(calls.last(), QStringLiteral("realtime:u-1"));
}

// Emptying the home slot makes the wrapper build a placeholder in its place. The other slots still
// have their factories from SetUp, so a title belongs to the slot and can be read whether or not a
// page is registered.
TEST_F(AuthWrapperTest, PagesNotRegistered_PlaceholdersWithTheirFrenchTitles) {
    AuthWrapper::homePage().set({});
    session.onCheck = [&] { session.set(Kind::authenticated, QStringLiteral("u-1")); };
    start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return wrapper->isIntroDone(); }));

    auto* placeholder = dynamic_cast<PlaceholderPage*>(wrapper->currentPage());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->title(), QStringLiteral("Accueil"));
    EXPECT_EQ(AuthWrapper::signInPage().title(), QStringLiteral("Connexion"));
    EXPECT_EQ(AuthWrapper::emailVerificationPage().title(), QStringLiteral("Vérification de l'e-mail"));
    EXPECT_EQ(AuthWrapper::registrationPendingPage().title(), QStringLiteral("Inscription en attente"));
}

// The session outlives the wrapper here, so its signal must no longer reach anything: no sign-in
// route is pushed and not even the timetable job is cleared.
TEST_F(AuthWrapperTest, WrapperGone_LateStateChangesNothing) {
    start();
    // Deleted directly rather than deferred, so the wrapper is already gone when the state changes
    // on the next line.
    delete wrapper.data();
    session.set(Kind::unauthenticated);
    TestSupport::staysTrue([&] { return navigator->depth() == 0 && calls.isEmpty(); }, 50);
    EXPECT_EQ(navigator->depth(), 0);
    EXPECT_TRUE(calls.isEmpty());
}
