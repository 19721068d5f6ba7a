// The host's toast plugin against a notification server of our own on a private session bus (a
// bus configuration of the test's own, none of the machine's services): the Notify arguments, the
// body escaped only for a server that reads markup, and an opened toast bringing the window back
// to the front with the server's activation token before its payload is handed over. Then the
// app's own toasts through it: the unread count risen at a poll, and a push message naming a
// notification, each reaching the desktop's server and opened by the user's click there.
#include "host_desktop_notifier.h"
#include "host_window_activation.h"

#include "support/fake_api_server.h"
#include "support/private_session_bus.h"
#include "support/test_support.h"

#include "core/navigation/app_navigator.h"
#include "core/navigation/navigator.h"
#include "core/network/api_base_url_service.h"
#include "core/notifications/local_notification_service.h"
#include "core/storage/token_storage.h"
#include "features/notifications/notifications_feature.h"
#include "features/notifications/presentation/pages/notification_detail_page.h"
#include "features/notifications/presentation/pages/notifications_page.h"
#include "features/notifications/presentation/state/notifications_controller.h"
#include "features/notifications/presentation/state/push_notification_service.h"
#include "platform/plugin_registry.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

namespace {

// Plays the desktop's notification service over a real private bus, so that the host's toast
// plugin is tested through actual D-Bus messages. A toast travels from the plugin to Notify, which
// records its arguments and answers an id; the test then plays the user's click by emitting a
// signal with that id, and the plugin hands over the toast's payload. NotifierFixture holds the
// bus and both connections, and AppToastsFixture adds the signed-in app on top, from the unread
// count to the opened page. Both ends live in the test's thread, so replies and signals arrive as
// its event loop turns, and the tests wait for effects.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // The fields stand in the order of Notify's parameters, because Notify fills them by position.
    struct Call {
        QString appName;
        uint replacesId;
        QString icon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    // The toast at index i was answered with the id 101 + i; clearing the list starts the ids at
    // 101 again.
    QList<Call> calls;
    // Without "body-markup" by default, so a body is expected exactly as the app gave it.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    int capabilityQuestions = 0;

public slots:
    // Exported as a D-Bus method under this very name, on the interface given by the class info;
    // renaming the slot would hide it from the plugin.
    QStringList GetCapabilities() {
        ++capabilityQuestions;
        return capabilities;
    }
    // The parameter types make up the D-Bus signature of the call: another integer type here, and
    // the plugin's message would no longer match the slot.
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        // Counted after the append: the first toast gets 101, the second 102. The tests emit their
        // signals with these numbers written out.
        return uint(100 + calls.size());
    }
};

// Both ends of the notification service on one private bus.
class NotifierFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            << "dbus-daemon introuvable : lancez scripts/deps.sh";
        ASSERT_TRUE(m_bus.start(m_dir.path() + QStringLiteral("/bus"), m_dir.path() + QStringLiteral("/services")))
            << m_bus.errors().toStdString();
        // Two named connections, so that calls and signals really pass through the daemon between
        // two separate bus clients.
        serverSide = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("notif-server")));
        appSide = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("notif-app")));
        ASSERT_TRUE(serverSide->isConnected() && appSide->isConnected());
        // The object goes on the bus before the service name is taken, so whoever sees the name
        // can already call it.
        ASSERT_TRUE(serverSide->registerObject(HostDesktopNotifier::kPath, &server, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverSide->registerService(HostDesktopNotifier::kService));
    }
    // The handles go first: a named connection stays open as long as a QDBusConnection still
    // refers to it, whatever disconnectFromBus is told. A notifier built on appSide has to be gone
    // by then too.
    void TearDown() override {
        serverSide.reset();
        appSide.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("notif-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notif-app"));
    }
    // Broadcasts one of the service's signals as an unsigned id and a text, the form shared by
    // ActionInvoked (the text is the action's key) and ActivationToken (the text is the token).
    void emitSignal(const char* name, uint id, const QString& text) {
        QDBusMessage signal =
            QDBusMessage::createSignal(HostDesktopNotifier::kPath, HostDesktopNotifier::kService, QString::fromLatin1(name));
        signal << id << text;
        serverSide->send(signal);
    }

    // Members are destroyed in reverse order: the connections before the server object registered
    // on them, then the daemon, and last the folder holding the daemon's files.
    QTemporaryDir m_dir;
    PrivateSessionBus::Daemon m_bus;
    FakeNotificationServer server;
    std::unique_ptr<QDBusConnection> serverSide, appSide;
};

}  // namespace

// The id 7 is the app's own and the payload stays out of the checked arguments; a click names the
// toast by the server's id, 101, which the plugin must match back to the payload.
TEST_F(NotifierFixture, NotifyArgumentsAndTheOpenedToastsPayload) {
    HostDesktopNotifier notifier(*appSide);
    QStringList opened;
    notifier.setActivationHandler([&](QString payload) { opened << payload; });
    notifier.show(7, QStringLiteral("Veltra SCHOOL"), QStringLiteral("3 nouvelles"), QStringLiteral("notification:u-1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 1; }));
    const auto& call = server.calls.first();
    EXPECT_EQ(call.appName, QStringLiteral("Veltra SCHOOL"));
    // Zero asks for a new toast; the app's 7 is not passed as a toast to replace.
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.icon, QStringLiteral("veltra-school"));
    EXPECT_EQ(call.summary, QStringLiteral("Veltra SCHOOL"));
    // Actions are listed as pairs of key and label. "default" is the key sent back when the toast
    // itself is clicked.
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Ouvrir")}));
    // -1 leaves the display time to the server.
    EXPECT_EQ(call.timeout, -1);

    // Another program's toast (an id we never got) and a non-default action change nothing.
    emitSignal("ActionInvoked", 999, QStringLiteral("default"));
    emitSignal("ActionInvoked", 101, QStringLiteral("autre"));
    emitSignal("ActionInvoked", 101, QStringLiteral("default"));
    // Signals from one connection arrive in order, so once the third has opened something the
    // first two have been handled. The exact list below then proves that they opened nothing.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("notification:u-1")});
}

TEST_F(NotifierFixture, Body_EscapedOnlyForAServerThatReadsMarkup) {
    // Holds each of the characters <, > and &, so both the escaping and its absence show.
    const QString body = QStringLiteral("<b>3</b> & plus");
    struct Case {
        QStringList capabilities;
        QString sent;
    };
    const QList<Case> cases{
        {{QStringLiteral("actions"), QStringLiteral("body")}, body},
        {{QStringLiteral("body"), QStringLiteral("body-markup")}, QStringLiteral("&lt;b&gt;3&lt;/b&gt; &amp; plus")},
    };
    for (const Case& c : cases) {
        server.calls.clear();
        server.capabilityQuestions = 0;
        server.capabilities = c.capabilities;
        // A new notifier for each case, as the answer about capabilities is expected to be asked
        // for once per notifier; the counter and the calls were cleared for the same reason.
        HostDesktopNotifier notifier(*appSide);
        // Two toasts before the server has answered: one question, both sent in order.
        notifier.show(1, QStringLiteral("Veltra SCHOOL"), body, QString());
        notifier.show(2, QStringLiteral("Deuxième"), body, QString());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 2; }));
        EXPECT_EQ(server.capabilityQuestions, 1);
        // The expected body depends on the capabilities answered after show was called, so the
        // text can't be settled until the reply is in.
        EXPECT_EQ(server.calls[0].body, c.sent) << c.capabilities.join(u',').toStdString();
        EXPECT_EQ(server.calls[1].summary, QStringLiteral("Deuxième"));
    }
}

// Follows the order token, window, payload: the activator notes the token and raises the window,
// and the activation handler notes whether the window was already restored when its turn came.
TEST_F(NotifierFixture, OpenedToast_BringsTheMinimisedWindowToTheFrontWithTheServersToken) {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veltra SCHOOL"));
    window.resize(640, 480);
    window.show();
    QWidget other;  // the window the user was working in
    other.resize(300, 200);
    other.show();
    other.activateWindow();
    window.setWindowState(Qt::WindowMinimized);
    // The other window must really be active first, or the later wait for the main window could
    // succeed before the click has done anything.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::activeWindow() == &other; }));

    HostDesktopNotifier notifier(*appSide);
    QStringList tokens;
    bool windowActiveWhenOpened = false;
    notifier.setWindowActivator([&](QString token) {
        tokens << token;
        HostWindowActivation::bringToFront(window, token);
    });
    // Reads the minimised state at the moment of the call; checked after the test's waits, it
    // would not tell which of the two handlers ran first.
    notifier.setActivationHandler([&](QString) { windowActiveWhenOpened = !window.isMinimized(); });
    notifier.show(7, QStringLiteral("Veltra SCHOOL"), QStringLiteral("Nouvelle notification"), QString());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 1; }));
    // The token has a signal of its own, sent ahead of the action with the same toast id, so the
    // plugin has to keep it until the action arrives.
    emitSignal("ActivationToken", 101, QStringLiteral("jeton-du-bureau"));
    emitSignal("ActionInvoked", 101, QStringLiteral("default"));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::activeWindow() == &window; }));
    EXPECT_EQ(tokens, QStringList{QStringLiteral("jeton-du-bureau")});
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(windowActiveWhenOpened);  // the window came back before the payload was opened

    // A second click without a token still raises the window.
    other.activateWindow();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::activeWindow() == &other; }));
    notifier.show(8, QStringLiteral("Veltra SCHOOL"), QStringLiteral("Encore"), QString());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 2; }));
    emitSignal("ActionInvoked", 102, QStringLiteral("default"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::activeWindow() == &window; }));
    // An empty token shows that the first toast's token was not kept for the second.
    EXPECT_EQ(tokens.last(), QString());
}

namespace {

// The app signed in against a fake back end, with this plugin as its toast facility, as the host
// registers it, and the tap handler the app's start-up sets.
class AppToastsFixture : public NotifierFixture {
protected:
    // The services are set up before the push service that relies on them: address and token,
    // routes, navigator, then the plugin in the registry, and initialize at the end.
    void SetUp() override {
        NotifierFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone; without this check
        // the app would be started on a bus that is not there.
        if (HasFatalFailure()) return;
        ApiBaseUrlService::instance().resetForTests(api.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-de-test")));
        // The count is read at each request, so a test changes what the next poll sees by
        // assigning unread.
        api.on(QStringLiteral("GET"), QStringLiteral("/notifications"), [this](const RecordedRequest&) {
            return FakeApiServer::json(QStringLiteral(R"({"success":true,"data":[],"meta":{"current_page":1,)"
                                                      R"("last_page":1,"unread_count":%1}})")
                                           .arg(unread.load())
                                           .toUtf8());
        });
        api.onJson(QStringLiteral("GET"), QStringLiteral("/notifications/u-9"),
                   R"({"success":true,"data":{"uuid":"u-9","type":"announcement_published","title":"Réunion",)"
                   R"("body":"Salle polyvalente","created_at":"2026-03-05T10:00:00Z","read_at":null}})");
        NotificationsController::instance().resetForTests();
        NotificationsFeature::registerAll();
        navigator = new Navigator(&window, &window);
        Navigator::setRoot(navigator);
        window.resize(800, 600);
        window.show();

        notifier = std::make_unique<HostDesktopNotifier>(*appSide);
        // A copy of the registry with one entry changed, so the other plugins stay as they were.
        PluginRegistry registry = Plugins::registry();
        registry.desktopNotifier = notifier.get();
        Plugins::install(registry);
        LocalNotificationService::instance().resetForTests();
        PushNotificationService& push = PushNotificationService::instance();
        push.resetForTests();
        // A minute is longer than the waits of these tests, so a timed poll does not slip in
        // between and alter the number of toasts.
        push.setPollIntervalForTests(60'000);  // the polls are the test's
        // Without a uuid the list of notifications opens, with one the page of that notification;
        // the two tests below take one way each.
        push.setTapHandler([](std::optional<QString> uuid) { AppNavigator::openNotificationsPage(std::move(uuid)); });
        TestSupport::await(push.initialize());
    }
    // Undone from the users to the used: the services are reset, the registry lets go of the
    // plugin, and the notifier is destroyed before the base closes the connection it was built on.
    void TearDown() override {
        PushNotificationService::instance().resetForTests();
        LocalNotificationService::instance().resetForTests();
        PluginRegistry registry = Plugins::registry();
        registry.desktopNotifier = nullptr;
        Plugins::install(registry);
        notifier.reset();
        Navigator::setRoot(nullptr);
        api.stop();
        NotifierFixture::TearDown();
    }

    FakeApiServer api;
    // Atomic because the back end's handler reads it while the test writes it.
    std::atomic<int> unread{0};
    QStackedWidget window;
    Navigator* navigator = nullptr;
    std::unique_ptr<HostDesktopNotifier> notifier;
};

}  // namespace

TEST_F(AppToastsFixture, UnreadCountRisen_ToastOnTheDesktop_ItsClickOpensTheNotifications) {
    PushNotificationService& push = PushNotificationService::instance();
    // The spy is in place before polling starts, so an end signalled during startPolling itself is
    // counted too.
    QSignalSpy ended(&push, &PushNotificationService::pollEnded);
    push.startPolling();  // the sign-in's first read: what is unread already is no news
    // wait sees only a later signal, so the count is looked at first; otherwise an already
    // finished poll would cost the full five seconds and fail.
    ASSERT_TRUE(ended.count() > 0 || ended.wait(5000));
    // From the first read's 0 to 3: the rise is 3, which the toast's text must name.
    unread = 3;
    TestSupport::await(push.pollNow());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 1; }));
    EXPECT_EQ(server.calls[0].summary, QStringLiteral("Veltra SCHOOL"));
    EXPECT_EQ(server.calls[0].body, QStringLiteral("Vous avez 3 nouvelles notifications"));
    EXPECT_EQ(server.calls[0].actions, (QStringList{QStringLiteral("default"), QStringLiteral("Ouvrir")}));
    // Makes sure the page is not open yet, so that finding it after the click is the click's
    // doing.
    ASSERT_FALSE(qobject_cast<NotificationsPage*>(navigator->top()));

    emitSignal("ActionInvoked", 101, QStringLiteral("default"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return qobject_cast<NotificationsPage*>(navigator->top()) != nullptr; }));
    // The same count again is no news: no second toast.
    TestSupport::await(push.pollNow());
    // The absence of a toast can't be waited for; the count has to hold for a while, since a late
    // Notify would arrive after the poll ended.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.calls.size() == 1; }));
}

TEST_F(AppToastsFixture, PushMessageForANotification_ToastOnTheDesktop_ItsClickOpensThatNotification) {
    PushMessage message;
    message.title = QStringLiteral("Nouveau communiqué");
    message.body = QStringLiteral("Réunion des parents <b>jeudi</b>");
    // The uuid travels in the message's data and comes back through the click; it must match the
    // route served in SetUp.
    message.data.insert(QStringLiteral("notification_uuid"), QStringLiteral("u-9"));
    PushNotificationService::instance().displayRemoteMessage(message);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 1; }));
    EXPECT_EQ(server.calls[0].summary, QStringLiteral("Nouveau communiqué"));
    EXPECT_EQ(server.calls[0].body, QStringLiteral("Réunion des parents <b>jeudi</b>"));  // a server without markup

    // A click on another program's toast, then on ours.
    emitSignal("ActionInvoked", 55, QStringLiteral("default"));
    // Id 55 was not given to any of our toasts. The depth is watched for a while before the real
    // click, so a page wrongly opened would be noticed here.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return navigator->depth() <= 1; }));
    emitSignal("ActionInvoked", 101, QStringLiteral("default"));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return qobject_cast<NotificationDetailPage*>(navigator->top()) != nullptr; }));
    // The page can be on top before its request has gone out, hence a second wait. The request's
    // path proves that u-9 itself was asked for, beyond the type of the page.
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return api.count(QStringLiteral("GET"), QStringLiteral("/notifications/u-9")) >= 1; }));
}

#include "host_desktop_notifier_test.moc"
