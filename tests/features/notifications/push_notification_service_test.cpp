/*
 * Drives the notification poll, its desktop toasts, the taps on them and the push token's life
 * from sign-in to sign-out, against a fake API server and fake plugins. A test sets serverCount,
 * which the stubbed GET /notifications reports as the unread count, runs a poll and reads the
 * toasts the fake notifier recorded. The services are singletons, so the fixture resets them
 * before and after the test body. A push client has to be in the plugin registry before
 * initialize() runs, and is taken out again at the end of the test that put it there.
 */
#include "features/notifications/presentation/pages/notification_detail_page.h"
#include "features/notifications/presentation/pages/notifications_page.h"
#include "features/notifications/presentation/state/push_notification_service.h"
#include "features/notifications/presentation/widgets/notification_icon_button.h"

#include "notifications_fixture.h"

#include "support/fake_plugins.h"

#include "core/di/session_hooks.h"
#include "core/navigation/app_navigator.h"
#include "core/notifications/local_notification_service.h"
#include "core/utils/log.h"
#include "core/utils/secret_store.h"
#include "platform/plugin_registry.h"

#include <QSignalSpy>

using namespace NotificationsTestData;

namespace {

class PushTest : public NotificationsTest {
protected:
    // The base fixture comes up first because the route below is added to its server.
    void SetUp() override {
        NotificationsTest::SetUp();
        LocalNotificationService::instance().resetForTests();
        PushNotificationService::instance().resetForTests();
        // Long enough that no timer tick slips in between two steps and adds a read or a toast;
        // PollPeriod_TicksByThemselves lowers it to 30.
        PushNotificationService::instance().setPollIntervalForTests(60'000);  // ticks driven by the test
        // An empty optional opens the list, a uuid opens that notification's detail.
        PushNotificationService::instance().setTapHandler(
            [](std::optional<QString> uuid) { AppNavigator::openNotificationsPage(std::move(uuid)); });
        // The handler reads serverCount at the time of the request, so a test changes the next
        // answer by assigning the field, without a new route.
        server.on(QStringLiteral("GET"), QStringLiteral("/notifications"), [this](const RecordedRequest&) {
            return FakeApiServer::json(page({}, 1, 1, serverCount));
        });
    }
    void TearDown() override {
        PushNotificationService::instance().resetForTests();
        LocalNotificationService::instance().resetForTests();
        NotificationsTest::TearDown();
    }
    // One poll, run to its end.
    // The first poll starts the timer (and runs at once); later ones are ticks.
    void poll() {
        // startPolling() polls at once by itself, so the first call waits for that poll instead of
        // asking for a second one.
        PushNotificationService& push = PushNotificationService::instance();
        if (push.isPolling()) {
            TestSupport::await(push.pollNow());
            return;
        }
        // The spy has to exist before startPolling(): a poll that ends inside that call would
        // otherwise be missed. count() covers that case, since wait() returns true only for a
        // signal emitted after it is called.
        QSignalSpy ended(&push, &PushNotificationService::pollEnded);
        push.startPolling();
        ASSERT_TRUE(ended.count() > 0 || ended.wait(5000));
    }
    // In the order shown and since the start of the test: last() is the newest toast, and an
    // unchanged size means nothing was shown.
    QStringList toastBodies() const {
        QStringList out;
        for (const auto& t : FakePlugins::get().desktopNotifier.shown) out << t.body;
        return out;
    }

    int serverCount = 0;
};

}  // namespace

// The text carries the rise, not the total. 0 to 3 reports 3, 3 to 4 reports one in the singular,
// 4 to 2 is silent but lowers the base to 2, and 2 to 5 reports 3 again. Had the base stayed at 4,
// the last toast would be the singular one.
TEST_F(PushTest, Poll_ToastsEveryRiseOverWhatItLastReported) {
    serverCount = 3;
    poll();  // first poll, count still 0
    EXPECT_EQ(toastBodies(), QStringList{QStringLiteral("Vous avez 3 nouvelles notifications")});
    EXPECT_EQ(FakePlugins::get().desktopNotifier.shown.first().title, QStringLiteral("Veltra SCHOOL"));
    // A rise concerns no single notification, so there is no uuid to carry; a tap on such a toast
    // opens the list.
    EXPECT_TRUE(FakePlugins::get().desktopNotifier.shown.first().payload.isEmpty());

    serverCount = 4;
    poll();
    EXPECT_EQ(toastBodies().last(), QStringLiteral("Vous avez une nouvelle notification"));
    serverCount = 2;
    poll();
    EXPECT_EQ(toastBodies().size(), 2);  // a drop shows nothing

    // A rise another refresh brought (the real-time channel) is still reported by the next poll.
    NotificationsController::instance().setUnreadCount(5);
    serverCount = 5;
    poll();
    EXPECT_EQ(toastBodies().last(), QStringLiteral("Vous avez 3 nouvelles notifications"));
}

TEST_F(PushTest, Poll_StopsAtSignOutAndStartsAgainAtTheNextSignIn) {
    NotificationsFeature::registerAll();
    serverCount = 2;
    TestSupport::await(SessionHooks::registerPush());
    // The poll may still be running when registerPush() ends, so the count is waited for.
    ASSERT_TRUE(TestSupport::waitUntil([] { return NotificationsController::instance().unreadCount() == 2; }));
    EXPECT_TRUE(PushNotificationService::instance().isPolling());

    TestSupport::await(SessionHooks::deactivatePush());
    EXPECT_FALSE(PushNotificationService::instance().isPolling());
    EXPECT_EQ(NotificationsController::instance().unreadCount(), 0);
    // Without a push token nothing is deactivated on the server.
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/device-push-tokens/deactivate")), 0);

    // Lower than the 2 of the first session on purpose: the toast appears only if sign-out put the
    // base back to 0. With 2 kept, 1 would be a drop and show nothing.
    serverCount = 1;
    const int before = FakePlugins::get().desktopNotifier.shown.size();
    TestSupport::await(SessionHooks::registerPush());
    EXPECT_TRUE(PushNotificationService::instance().isPolling());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return FakePlugins::get().desktopNotifier.shown.size() == before + 1; }));
    EXPECT_EQ(toastBodies().last(), QStringLiteral("Vous avez une nouvelle notification"));
}

// The sign-in shows the home page's bell, which reads the count, starts the poll, which reads it at
// once, and asks for the count: one read for the three.
TEST_F(PushTest, SignIn_BellPollAndSessionCount_OneRead) {
    NotificationsFeature::registerAll();
    serverCount = 2;
    auto* bell = new NotificationIconButton;
    window.addWidget(bell);
    // Neither future is awaited before both calls are made, so that the requests overlap and can
    // share one read.
    auto push = SessionHooks::registerPush();
    auto count = SessionHooks::refreshUnread();
    TestSupport::await(std::move(count));
    TestSupport::await(std::move(push));
    EXPECT_EQ(NotificationsController::instance().unreadCount(), 2);
    // Watched for a while, because a second read could still go out after both futures have ended.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count(QStringLiteral("GET"), QStringLiteral("/notifications")) == 1; }));
    EXPECT_EQ(toastBodies(), QStringList{QStringLiteral("Vous avez 2 nouvelles notifications")});
}

TEST_F(PushTest, PollPeriod_TicksByThemselves) {
    PushNotificationService::instance().setPollIntervalForTests(30);
    serverCount = 1;
    PushNotificationService::instance().startPolling();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !toastBodies().isEmpty(); }));
    // The test asks for no poll itself, so the second toast can only come from a timer tick.
    serverCount = 2;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return toastBodies().size() == 2; }));
    PushNotificationService::instance().stopPolling();
}

TEST_F(PushTest, ToastTap_OpensTheListOrTheDetailByPayloadKind) {
    TestSupport::await(PushNotificationService::instance().initialize());
    FakeDesktopNotifier& notifier = FakePlugins::get().desktopNotifier;
    ASSERT_TRUE(notifier.hasHandler());
    // Answers the detail page's request for u-9, opened by the second tap.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/notifications/*"), R"({"success":true,"data":)" + item(QStringLiteral("u-9"), true) + "}");

    notifier.activate(QString());
    EXPECT_TRUE(qobject_cast<NotificationsPage*>(navigator->top()));
    notifier.activate(QStringLiteral("notification:u-9"));
    EXPECT_TRUE(qobject_cast<NotificationDetailPage*>(navigator->top()));
    // Another subsystem's toast is no notification uuid: it opens the list, not a failing detail.
    const int depth = navigator->depth();
    // The depth tells a newly opened list from a return to the one already under the detail page.
    notifier.activate(QStringLiteral("timetable:job-3"));
    EXPECT_EQ(navigator->depth(), depth + 1);
    EXPECT_TRUE(qobject_cast<NotificationsPage*>(navigator->top()));
    // An owner that registered its kind gets its toasts.
    QString routed;
    // The handler gets what follows the colon: "timetable:job-3" gives "job-3".
    LocalNotificationService::instance().registerPayloadKind(QStringLiteral("timetable"), [&](QString v) { routed = v; });
    notifier.activate(QStringLiteral("timetable:job-3"));
    EXPECT_EQ(routed, QStringLiteral("job-3"));
}

TEST_F(PushTest, WithoutPushClient_NothingIsRegisteredAndOneLineSaysSo) {
    QStringList lines;
    Log::setSink([&](Log::Level, const QString& line) { lines << line; });
    TestSupport::await(PushNotificationService::instance().initialize());
    TestSupport::await(PushNotificationService::instance().registerWithBackend());
    // The sink refers to the local list, so it is removed before the test ends.
    Log::setSink({});
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/device-push-tokens")), 0);
    // One line for the two calls together, not one from each.
    EXPECT_EQ(lines.filter(QStringLiteral("pas de client de messagerie push")).size(), 1);
}

TEST_F(PushTest, WithPushClient_TokenRegisteredKeptSecretAndDeactivatedAtSignOut) {
    FakePushMessagingClient client;
    client.nextToken = QStringLiteral("device-token-1");
    // A changed copy is installed, so the other plugins stay as they were.
    PluginRegistry registry = Plugins::registry();
    registry.pushMessaging = &client;
    Plugins::install(registry);
    server.onJson(QStringLiteral("POST"), QStringLiteral("/device-push-tokens"), R"({"success":true})");
    server.onJson(QStringLiteral("POST"), QStringLiteral("/device-push-tokens/deactivate"), R"({"success":true})");
    QStringList lines;
    Log::setSink([&](Log::Level, const QString& line) { lines << line; });

    TestSupport::await(PushNotificationService::instance().initialize());
    TestSupport::await(PushNotificationService::instance().registerWithBackend());
    ASSERT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/device-push-tokens")), 1);
    // Compared byte for byte: the order of the fields counts too.
    EXPECT_EQ(server.requests(QStringLiteral("POST"), QStringLiteral("/device-push-tokens")).first().body,
              QByteArray(R"({"token":"device-token-1","platform":"windows","device_name":"veltra-app"})"));
    EXPECT_EQ(TestSupport::await(SecretStore::instance().read(QStringLiteral("pending_fcm_token"))),
              QStringLiteral("device-token-1"));

    // A renewed token is registered at once.
    client.renew(QStringLiteral("device-token-2"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count(QStringLiteral("POST"), QStringLiteral("/device-push-tokens")) == 2; }));

    TestSupport::await(PushNotificationService::instance().deactivateOnLogout());
    Log::setSink({});
    // Sign-out names the renewed token, so the renewal must have replaced the stored one.
    EXPECT_EQ(server.requests(QStringLiteral("POST"), QStringLiteral("/device-push-tokens/deactivate")).first().body,
              QByteArray(R"({"token":"device-token-2"})"));
    EXPECT_FALSE(TestSupport::await(NotificationsRemoteDataSource::storedPushToken()));
    // The common prefix catches both tokens.
    for (const QString& line : lines) EXPECT_FALSE(line.contains(QStringLiteral("device-token"))) << line.toStdString();
    // The client is a local and TearDown runs after it is gone, so the registry must let go of it
    // here.
    registry.pushMessaging = nullptr;
    Plugins::install(registry);
}

TEST_F(PushTest, BackgroundMessage_TitleFallbackAndTypedPayload) {
    FakePushMessagingClient client;
    PluginRegistry registry = Plugins::registry();
    registry.pushMessaging = &client;
    Plugins::install(registry);
    TestSupport::await(PushNotificationService::instance().initialize());
    PushMessage message;
    // A title of blanks counts as none, so the toast falls back to the app's own title.
    message.data = {{QStringLiteral("title"), QStringLiteral("  ")},
                    {QStringLiteral("body"), QStringLiteral("Paiement reçu")},
                    {QStringLiteral("notification_uuid"), QStringLiteral("u-1")}};
    client.deliver(message);
    ASSERT_EQ(FakePlugins::get().desktopNotifier.shown.size(), 1);
    const auto toast = FakePlugins::get().desktopNotifier.shown.first();
    EXPECT_EQ(toast.title, QStringLiteral("Veltra SCHOOL"));
    EXPECT_EQ(toast.body, QStringLiteral("Paiement reçu"));
    // The same form the tap test opens as a detail page.
    EXPECT_EQ(toast.payload, QStringLiteral("notification:u-1"));
    registry.pushMessaging = nullptr;
    Plugins::install(registry);
}
