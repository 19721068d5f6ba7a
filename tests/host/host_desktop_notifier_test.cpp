// The host's toast plugin against a notification server of our own on a private session bus (a
// bus configuration of the test's own, none of the machine's services): the Notify arguments, the
// body escaped only for a server that reads markup, and an opened toast bringing the window back
// to the front with the server's activation token before its payload is handed over.
#include "host_desktop_notifier.h"
#include "host_window_activation.h"

#include "support/private_session_bus.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString icon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };
    QList<Call> calls;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    int capabilityQuestions = 0;

public slots:
    QStringList GetCapabilities() {
        ++capabilityQuestions;
        return capabilities;
    }
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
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
        serverSide = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("notif-server")));
        appSide = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("notif-app")));
        ASSERT_TRUE(serverSide->isConnected() && appSide->isConnected());
        ASSERT_TRUE(serverSide->registerObject(HostDesktopNotifier::kPath, &server, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(serverSide->registerService(HostDesktopNotifier::kService));
    }
    void TearDown() override {
        serverSide.reset();
        appSide.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("notif-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notif-app"));
    }
    void emitSignal(const char* name, uint id, const QString& text) {
        QDBusMessage signal =
            QDBusMessage::createSignal(HostDesktopNotifier::kPath, HostDesktopNotifier::kService, QString::fromLatin1(name));
        signal << id << text;
        serverSide->send(signal);
    }

    QTemporaryDir m_dir;
    PrivateSessionBus::Daemon m_bus;
    FakeNotificationServer server;
    std::unique_ptr<QDBusConnection> serverSide, appSide;
};

}  // namespace

TEST_F(NotifierFixture, NotifyArgumentsAndTheOpenedToastsPayload) {
    HostDesktopNotifier notifier(*appSide);
    QStringList opened;
    notifier.setActivationHandler([&](QString payload) { opened << payload; });
    notifier.show(7, QStringLiteral("Veltra SCHOOL"), QStringLiteral("3 nouvelles"), QStringLiteral("notification:u-1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 1; }));
    const auto& call = server.calls.first();
    EXPECT_EQ(call.appName, QStringLiteral("Veltra SCHOOL"));
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.icon, QStringLiteral("veltra-school"));
    EXPECT_EQ(call.summary, QStringLiteral("Veltra SCHOOL"));
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Ouvrir")}));
    EXPECT_EQ(call.timeout, -1);

    // Another program's toast (an id we never got) and a non-default action change nothing.
    emitSignal("ActionInvoked", 999, QStringLiteral("default"));
    emitSignal("ActionInvoked", 101, QStringLiteral("autre"));
    emitSignal("ActionInvoked", 101, QStringLiteral("default"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("notification:u-1")});
}

TEST_F(NotifierFixture, Body_EscapedOnlyForAServerThatReadsMarkup) {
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
        HostDesktopNotifier notifier(*appSide);
        // Two toasts before the server has answered: one question, both sent in order.
        notifier.show(1, QStringLiteral("Veltra SCHOOL"), body, QString());
        notifier.show(2, QStringLiteral("Deuxième"), body, QString());
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 2; }));
        EXPECT_EQ(server.capabilityQuestions, 1);
        EXPECT_EQ(server.calls[0].body, c.sent) << c.capabilities.join(u',').toStdString();
        EXPECT_EQ(server.calls[1].summary, QStringLiteral("Deuxième"));
    }
}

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
    ASSERT_TRUE(TestSupport::waitUntil([&] { return QApplication::activeWindow() == &other; }));

    HostDesktopNotifier notifier(*appSide);
    QStringList tokens;
    bool windowActiveWhenOpened = false;
    notifier.setWindowActivator([&](QString token) {
        tokens << token;
        HostWindowActivation::bringToFront(window, token);
    });
    notifier.setActivationHandler([&](QString) { windowActiveWhenOpened = !window.isMinimized(); });
    notifier.show(7, QStringLiteral("Veltra SCHOOL"), QStringLiteral("Nouvelle notification"), QString());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 1; }));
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
    EXPECT_EQ(tokens.last(), QString());
}

#include "host_desktop_notifier_test.moc"
