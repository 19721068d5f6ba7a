// The host's toast plugin against a notification server of our own on a private session bus:
// the Notify arguments, the payload handed back when the toast is opened, other toasts ignored.
#include "host_desktop_notifier.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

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

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        calls.append({appName, replacesId, icon, summary, body, actions, hints, timeout});
        return uint(100 + calls.size());
    }
};

class PrivateBus {
public:
    bool start() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) return false;
        m_process.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(5000)) return false;
        if (!TestSupport::waitUntil([this] { return m_process.canReadLine(); }, 10'000)) return false;
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
        return !m_address.isEmpty();
    }
    ~PrivateBus() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

}  // namespace

TEST(HostDesktopNotifier, NotifyArgumentsAndTheOpenedToastsPayload) {
    PrivateBus bus;
    if (!bus.start()) GTEST_SKIP() << "dbus-daemon absent";
    QDBusConnection serverSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("notif-server"));
    QDBusConnection appSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("notif-app"));
    ASSERT_TRUE(serverSide.isConnected() && appSide.isConnected());
    FakeNotificationServer server;
    ASSERT_TRUE(serverSide.registerObject(HostDesktopNotifier::kPath, &server, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverSide.registerService(HostDesktopNotifier::kService));

    HostDesktopNotifier notifier(appSide);
    QStringList opened;
    notifier.setActivationHandler([&](QString payload) { opened << payload; });
    notifier.show(7, QStringLiteral("Veltra SCHOOL"), QStringLiteral("<b>3</b> & plus"), QStringLiteral("notification:u-1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.calls.size() == 1; }));
    const auto& call = server.calls.first();
    EXPECT_EQ(call.appName, QStringLiteral("Veltra SCHOOL"));
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.icon, QStringLiteral("veltra-school"));
    EXPECT_EQ(call.summary, QStringLiteral("Veltra SCHOOL"));
    EXPECT_EQ(call.body, QStringLiteral("&lt;b&gt;3&lt;/b&gt; &amp; plus"));  // never read as markup
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Ouvrir")}));
    EXPECT_EQ(call.timeout, -1);

    const auto emitAction = [&](uint id, const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(HostDesktopNotifier::kPath, HostDesktopNotifier::kService,
                                                         QStringLiteral("ActionInvoked"));
        signal << id << action;
        serverSide.send(signal);
    };
    // Another program's toast (an id we never got) and a non-default action change nothing.
    emitAction(999, QStringLiteral("default"));
    emitAction(101, QStringLiteral("autre"));
    emitAction(101, QStringLiteral("default"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("notification:u-1")});

    QDBusConnection::disconnectFromBus(QStringLiteral("notif-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notif-app"));
}

#include "host_desktop_notifier_test.moc"
