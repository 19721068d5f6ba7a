/*
 * Runs a dbus-daemon on a configuration written for the test, and asks a bus which services it can
 * activate. Daemon::start writes the configuration, launches the daemon on it and reads the
 * address from its first output line. That address is what activatableNames and other clients
 * connect to. The daemon lives as long as its Daemon object.
 */
#include "support/private_session_bus.h"

#include "support/test_support.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

namespace PrivateSessionBus {

namespace {
// A value in a D-Bus address: bytes other than [-0-9A-Za-z_/.\\*] as %XX (a path with blanks).
QString addressValue(const QString& text) {
    // Works on UTF-8 bytes, not characters: "/tmp/my é" becomes "/tmp/my%20%c3%a9". The uchar cast
    // keeps bytes above 127 from being formatted as negative numbers.
    QString out;
    for (const char c : text.toUtf8()) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           c == '-' || c == '_' || c == '/' || c == '.' || c == '\\' || c == '*';
        if (plain)
            out += QLatin1Char(c);
        else
            out += u'%' + QStringLiteral("%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
    }
    return out;
}
}  // namespace

// `dir` is percent-encoded because it stands inside a D-Bus address, while `servicesDir` is a
// plain path. Both are then escaped as XML text, and made absolute so they don't depend on the
// daemon's working folder.
QString writeConfig(const QString& dir, const QString& servicesDir) {
    if (!QDir().mkpath(dir) || !QDir().mkpath(servicesDir)) return {};
    // No <standard_session_servicedirs/> and no <include>: the system's session.conf would add the
    // service files of /usr/share/dbus-1/services and of every XDG data folder.
    const QString xml = QStringLiteral(
                            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                            "<busconfig>\n"
                            "  <type>session</type>\n"
                            "  <keep_umask/>\n"
                            "  <listen>unix:tmpdir=%1</listen>\n"
                            "  <auth>EXTERNAL</auth>\n"
                            "  <servicedir>%2</servicedir>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n"
                            "  </policy>\n"
                            "</busconfig>\n")
                            .arg(addressValue(QDir(dir).absolutePath()).toHtmlEscaped(),
                                 QDir(servicesDir).absolutePath().toHtmlEscaped());
    const QString path = QDir(dir).filePath(QStringLiteral("session.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
    file.write(xml.toUtf8());
    return path;
}

QStringList activatableNames(const QString& address) {
    // connectToBus hands back the existing connection when a name is already in use, so a fresh
    // name is needed to reach this address.
    const QString name = QStringLiteral("activatable-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QStringList names;
    {
        // The block destroys `bus` before disconnectFromBus: the connection closes only once no
        // QDBusConnection object refers to it.
        QDBusConnection bus = QDBusConnection::connectToBus(address, name);
        if (bus.isConnected()) {
            const QDBusReply<QStringList> reply = bus.interface()->activatableServiceNames();
            // A failed connection or call leaves the list empty, without telling the caller why.
            if (reply.isValid()) names = reply.value();
        }
    }
    QDBusConnection::disconnectFromBus(name);
    return names;
}

Daemon::~Daemon() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.kill();
    // Waits for the killed process to be gone before m_process is destroyed.
    m_process.waitForFinished(5000);
}

bool Daemon::start(const QString& dir, const QString& servicesDir) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString config = writeConfig(dir, servicesDir);
    if (daemon.isEmpty() || config.isEmpty()) return false;
    // With --nofork the daemon stays the direct child of m_process, which the destructor can then
    // kill; descriptor 1 sends the address to the standard output read below.
    m_process.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
    if (!m_process.waitForStarted(5000)) return false;
    // Waits for a complete line, so that a partly written address isn't taken. On failure the
    // process is left running until the destructor, and errors() can still be read.
    if (!TestSupport::waitUntil([this] { return m_process.canReadLine(); }, 10'000)) return false;
    m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    return !m_address.isEmpty();
}

}  // namespace PrivateSessionBus
