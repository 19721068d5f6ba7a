/*
 * Runs the real start-up against a fake API server and checks the order of its steps, the first
 * screen, notification taps, the container's rules, the French texts and a theme change. The
 * fixture resets the process-wide state, a test then seeds storage, server replies and hooks, and
 * startApp() starts the app in the fixture's window. Screens are read from the top of the root
 * navigator, mostly by polling, because they may appear after start-up has returned. The
 * command-line cases at the end need no fixture.
 */
#include "support/app_run.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "app/injection_container.h"
#include "app/my_app.h"
#include "core/di/first_frame_gate.h"
#include "core/di/session_hooks.h"
#include "core/di/startup_hooks.h"
#include "core/navigation/navigator.h"
#include "core/navigation/page_factory.h"
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/storage/onboarding_storage.h"
#include "core/storage/token_storage.h"
#include "core/theme/theme_cubit.h"
#include "core/utils/animations.h"
#include "core/utils/log.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"
#include "core/widgets/auth_wrapper.h"
#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/state/user_cubit.h"
#include "features/home/home_feature.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QMainWindow>

#include <stdexcept>

namespace {

const QString kToken = QStringLiteral("tok-start-2c4e");
// Serves both as the stored user and as the data of the /auth/me reply; its numeric id 31 is
// expected back as the text "31" in the user state.
const QByteArray kUser =
    R"({"id":31,"name":"Awa","email":"awa@ecole.example","email_verified_at":"2024-01-01","degree_assignments":[{"id":1}]})";

class AppStartTest : public ::testing::Test {
protected:
    // The services and hooks are shared by the whole process, so each test starts by clearing what
    // the previous one registered.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        InjectionContainer::resetForTests();
        StartupHooks::instance().reset();
        SessionHooks::instance().reset();
        Log::setSink([this](Log::Level, const QString& line) { log << line; });
    }
    // The log sink captures this fixture and has to be removed before the fixture is destroyed.
    // The gate is reset here too, because a test may stop on a failed assertion while it is still
    // closed.
    void TearDown() override {
        FirstFrameGate::resetForTests();
        AppRun::end(window);
        AuthWrapper::homePage().set({});
        Log::setSink({});
    }
    // A session an earlier run left, with a cold memory copy as at process start.
    static void seedStoredSession() {
        TestSupport::await(SecretStore::instance().write(TokenStorage::kTokenKey, kToken));
        Preferences::instance().setString(TokenStorage::kUserKey, QString::fromUtf8(kUser));
        // Comes after the two writes, which go straight to the stores, so that start-up has to
        // read the session back from them.
        TokenStorage::resetForTests();
    }
    // Everything that start-up reads, such as the session, hooks and server replies, has to be set
    // before this call. It waits for startUp() but not for the first screen, so callers poll for
    // that.
    void startApp() {
        window.resize(480, 800);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }
    // Gives an empty text while there is no navigator or the top route is another kind of page, so
    // it can be polled from the first moment of start-up.
    QString topRouteTitle() const {
        Navigator* nav = Navigator::root();
        auto* page = nav ? dynamic_cast<PlaceholderPage*>(nav->top()) : nullptr;
        return page ? page->title() : QString();
    }
    // The home page is not a route of its own: it sits inside the AuthWrapper route, so its object
    // name is read from there.
    QString shownPage() const {
        auto* wrapper = Navigator::root() ? qobject_cast<AuthWrapper*>(Navigator::root()->top()) : nullptr;
        QWidget* page = wrapper ? wrapper->currentPage() : nullptr;
        return page ? page->objectName() : QString();
    }

    // Members are destroyed in reverse order, so the server outlives the window and whatever in it
    // may still talk to the server.
    FakeApiServer server;
    QMainWindow window;
    QStringList log;
};

}  // namespace

TEST_F(AppStartTest, StartUp_Order_BaseUrlThenPushHandlerThenLocatorThenRootThenSecondaryServices) {
    // given a stored session and every secondary service recording when it runs
    seedStoredSession();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"),
                  QByteArray(R"({"success":true,"data":)") + kUser + '}');
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"), R"({"success":true,"data":{}})");
    QStringList order;
    auto& hooks = StartupHooks::instance();
    const auto rootShown = [this] {
        return window.centralWidget() && window.centralWidget()->objectName() == QLatin1String("myApp");
    };
    // Each flag prints as 0 or 1 at the time of the call, so one text comparison checks both the
    // order and the state: baseUrl=1,locator=0,root=0 means that only the base URL was ready.
    hooks.registerBackgroundPushHandler = [&] {
        order << QStringLiteral("pushHandler(baseUrl=%1,locator=%2,root=%3)")
                     .arg(ApiBaseUrlService::instance().isInitialized())
                     .arg(InjectionContainer::isInitialized())
                     .arg(rootShown());
    };
    hooks.initLocalData = [&]() -> QCoro::Task<> {
        order << QStringLiteral("localData(root=%1)").arg(rootShown());
        throw std::runtime_error("base locale illisible");
        // Not reached, but its presence makes the lambda a coroutine, so the exception is carried
        // by the task and appears when that is awaited, not when the hook is called.
        co_return;
    };
    hooks.setNotificationTapHandler = [&](StartupHooks::TapHandler) { order << QStringLiteral("tapHandler"); };
    hooks.initPushService = [&]() -> QCoro::Task<> {
        order << QStringLiteral("pushService");
        co_return;
    };

    // when the app starts and its first frame is not painted yet
    FirstFrameGate::close(60000);
    // The gate is closed before this call; closed afterwards, the secondary services might already
    // have run.
    startApp();

    // then the locator holds the token before the root view exists, and the root is set
    EXPECT_TRUE(TokenStorage::isTokenLoaded());
    EXPECT_TRUE(InjectionContainer::isInitialized());
    EXPECT_TRUE(rootShown());
    // the secondary services wait for the first frame (the local database would share the
    // machine with the first paint)
    EXPECT_TRUE(
        TestSupport::staysTrue([&] { return order == QStringList({"pushHandler(baseUrl=1,locator=0,root=0)"}); }));
    // then run in their order once it is painted, a failure swallowed
    FirstFrameGate::open();
    // Four entries are the push handler and the three secondary services. Reaching four also
    // proves that the exception from the local data did not stop the two after it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, QStringList({"pushHandler(baseUrl=1,locator=0,root=0)", "localData(root=1)", "tapHandler",
                                  "pushService"}));
    // and the first request went to the restored base URL with the stored token
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !server.requests().isEmpty(); }));
    EXPECT_EQ(server.requests().first().relativePath, QStringLiteral("/auth/me"));
    EXPECT_EQ(server.requests().first().header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + kToken);
    // The token has just been sent in a header, yet no captured log line may contain it.
    for (const QString& line : log) EXPECT_FALSE(line.contains(kToken)) << line.toStdString();
}

TEST_F(AppStartTest, FirstScreen_StoredSessionConfirmed_HomeWithTheUserHandedOver) {
    seedStoredSession();
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"),
                  QByteArray(R"({"success":true,"data":)") + kUser + '}');
    server.onJson(QStringLiteral("GET"), QStringLiteral("/register/status"),
                  R"({"success":true,"data":{"registration_status":"approved"}})");
    // Registered before the start, so that the page is there when the session is confirmed.
    HomeFeature::registerAll();

    startApp();

    // the home feature's page, registered at start-up
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shownPage() == QLatin1String("homePage"); }));
    auto* users = Scope::of<UserCubit>(nullptr);
    // Stops the test here when there is no user, since the next line dereferences it.
    ASSERT_TRUE(users && users->user());
    EXPECT_EQ(users->user()->id, QStringLiteral("31"));
    EXPECT_TRUE(std::holds_alternative<AuthAuthenticated>(Scope::of<AuthBloc>(nullptr)->state()));
}

TEST_F(AppStartTest, FirstScreen_NoSessionFirstUse_OnboardingOnARouteOfItsOwn) {
    startApp();

    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return topRouteTitle() == QLatin1String("Bienvenue sur Veltra SCHOOL"); }));
    // A depth of one means no page lies under the onboarding to go back to. The empty request list
    // shows that without a stored session the server is not asked.
    EXPECT_EQ(Navigator::root()->depth(), 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AppStartTest, FirstScreen_NoSessionOnboardingSeen_SignIn) {
    // The only difference from the previous test: with this mark stored, the same start leads to
    // sign-in instead of the onboarding.
    OnboardingStorage::setOnboardingSeen();
    startApp();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return topRouteTitle() == QLatin1String("Connexion"); }));
}

TEST_F(AppStartTest, StartUp_NotificationTapped_OpensTheNotificationPage) {
    StartupHooks::TapHandler tap;
    // Keeps the handler that start-up hands to the push service, so the test can play a tap
    // itself.
    StartupHooks::instance().setNotificationTapHandler = [&tap](StartupHooks::TapHandler h) { tap = std::move(h); };
    OnboardingStorage::setOnboardingSeen();
    startApp();
    // Waits for both, because the handler and the first screen arrive independently and a tap
    // needs the two of them.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return static_cast<bool>(tap) && topRouteTitle() == QLatin1String("Connexion"); }));

    // A tap with an id opens that single notification; one without an id opens the list.
    tap(QStringLiteral("n-uuid-1"));
    EXPECT_EQ(topRouteTitle(), QStringLiteral("Notification"));
    tap(std::nullopt);
    EXPECT_EQ(topRouteTitle(), QStringLiteral("Notifications"));
}

TEST_F(AppStartTest, InjectionContainer_SecondInit_FailsAndKeepsTheChain) {
    TestSupport::await(InjectionContainer::init());
    // The address is compared after the failed second init: an equal address shows that the
    // existing objects were kept and not built again.
    AuthRemoteDataSource* first = &InjectionContainer::authRemoteDataSource();

    EXPECT_THROW(TestSupport::await(InjectionContainer::init()), std::logic_error);
    EXPECT_EQ(&InjectionContainer::authRemoteDataSource(), first);
}

TEST_F(AppStartTest, InjectionContainer_ReadBeforeInit_ProgrammingError) {
    // SetUp has reset the container and nothing has called init() since, so both getters must
    // throw and not return an unusable object.
    EXPECT_THROW(InjectionContainer::getAuthBloc(), std::logic_error);
    EXPECT_THROW(InjectionContainer::getUserCubit(), std::logic_error);
}

TEST_F(AppStartTest, Locale_French_StandardTextsInFrench) {
    EXPECT_TRUE(AppMain::installFrenchLocale());
    EXPECT_EQ(QLocale().language(), QLocale::French);
    EXPECT_EQ(QLocale().territory(), QLocale::France);
    // translate() returns the source text when no translation is loaded, so "Annuler" proves that
    // Qt's French catalogue is installed, which the locale checks alone would not.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
}

TEST_F(AppStartTest, ThemeChange_AfterStart_FadesAndKeepsTheRoutes) {
    OnboardingStorage::setOnboardingSeen();
    startApp();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return topRouteTitle() == QLatin1String("Connexion"); }));
    // A second route on top of sign-in gives a depth of 2, which would change if the theme change
    // rebuilt the navigator.
    Navigator::root()->push(new PlaceholderPage(QStringLiteral("Profil")));
    // Switched on only around the theme change, since the fade looked for below is an animation.
    Animations::setEnabled(true);

    Scope::of<ThemeCubit>(nullptr)->setTheme(ThemeMode::dark);

    // Checked without waiting: the dark theme applies at once and the fade only covers the switch,
    // so its widget is present now and has to be gone within the time limit.
    EXPECT_TRUE(AppTheme::current().isDark);
    EXPECT_EQ(Navigator::root()->depth(), 2);
    EXPECT_EQ(topRouteTitle(), QStringLiteral("Profil"));
    EXPECT_TRUE(window.centralWidget()->findChild<QWidget*>(QStringLiteral("themeChangeFade")));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return !window.centralWidget()->findChild<QWidget*>(QStringLiteral("themeChangeFade")); }, 2000));
    Animations::setEnabled(false);
}

TEST(AppStartArguments, ApiBaseUrlArgument_CommandLineThenEnvironment) {
    const QString env = QStringLiteral("http://127.0.0.1:9000/api/v1");
    struct Case {
        QStringList arguments;
        QString expected;
    };
    // Each case pairs an argument list with the expected URL, and all of them share the same
    // environment value. The first two cover the two spellings, value as the next argument and
    // value after an equals sign.
    const QList<Case> cases = {
        {{QStringLiteral("--api-base-url"), QStringLiteral("http://127.0.0.1:8765/api/v1")},
         QStringLiteral("http://127.0.0.1:8765/api/v1")},
        {{QStringLiteral("--api-base-url=https://api.ecole.org/api/v1")},
         QStringLiteral("https://api.ecole.org/api/v1")},
        // the last one named wins; other arguments are left alone
        {{QStringLiteral("--api-base-url=http://a.local/api/v1"), QStringLiteral("--other"),
          QStringLiteral("--api-base-url"), QStringLiteral("http://b.local/api/v1")},
         QStringLiteral("http://b.local/api/v1")},
        // a switch without its value names nothing: the environment holds
        {{QStringLiteral("--api-base-url")}, env},
        {{}, env},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppMain::apiBaseUrlArgument(c.arguments, env), c.expected) << c.arguments.join(u' ').toStdString();
    // With neither source the result is empty; QString treats null and empty as equal, so either
    // passes.
    EXPECT_EQ(AppMain::apiBaseUrlArgument({}, {}), QString());
}
