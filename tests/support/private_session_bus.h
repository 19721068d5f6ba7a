// A D-Bus session of a test's own: the bus configuration is written by the test and names only the
// service folder the test gives it, never the system's or the user's. So a desktop's services
// (the credential store of gnome-keyring, whose prompt window would stand over the app, dconf, the
// accessibility bus) are never started on it, whatever the machine has installed.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace PrivateSessionBus {

// Writes `dir`/session.conf: a session bus listening in `dir`, activating only the services whose
// files are in `servicesDir` (created empty when missing). Answers the file's path, or "" when it
// could not be written.
QString writeConfig(const QString& dir, const QString& servicesDir);

// The names the bus at `address` can start: what a program on it may activate.
QStringList activatableNames(const QString& address);

// A bus of its own for a test process (dbus-daemon with the configuration above), ended with it.
class Daemon {
public:
    Daemon() = default;
    ~Daemon();
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    // False when dbus-daemon is missing or did not say its address.
    bool start(const QString& dir, const QString& servicesDir);
    QString address() const { return m_address; }
    // What dbus-daemon said on its error output (why it did not start).
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QString m_address;
};

}  // namespace PrivateSessionBus
