// The real program started as a user starts it: a scratch HOME, under Xvfb with the xcb platform
// and a D-Bus session of its own configuration (only the services the test puts in servicesDir(),
// none of the machine's), its screens read from what it reports on stdout, screenshots of the
// display. Shared by the start-up tests of the built and of the installed program.
#pragma once

#include "support/private_session_bus.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>
#include <csignal>

// One start of the real program; killed with its whole process group at the end.
class RealHost {
public:
    explicit RealHost(QString binary) : m_binary(std::move(binary)) {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // A group of its own, so that xvfb-run, Xvfb, the bus and the app all go at the end.
        m_process.setChildProcessModifier([] { ::setsid(); });
    }
    ~RealHost() { stop(); }

    void start(const QString& apiBaseUrl) {
        ASSERT_TRUE(m_home.isValid());
        const QString home = m_home.path();
        const QString config = home + QStringLiteral("/config");
        const QString runtime = home + QStringLiteral("/runtime");
        QDir().mkpath(config + QStringLiteral("/Veltra/Veltra SCHOOL"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The onboarding was seen, as the app stores it, so the first screen is the sign-in page.
        QFile prefs(config + QStringLiteral("/Veltra/Veltra SCHOOL/preferences.ini"));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write("[General]\nonboarding_seen=b:1\n");
        prefs.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY",
                                 "QT_LOGGING_RULES", "VELTRA_API_BASE_URL"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("VELTRA_REPORT_SCREENS"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);

        for (const char* tool : {"xvfb-run", "Xvfb", "dbus-run-session", "xwd"})
            ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                << tool << " introuvable : lancez scripts/deps.sh";
        ASSERT_TRUE(QFile::exists(m_binary)) << m_binary.toStdString();
        const QString busConfig = PrivateSessionBus::writeConfig(home + QStringLiteral("/bus"), servicesDir());
        ASSERT_FALSE(busConfig.isEmpty());

        // The bus first, then the display: xvfb-run picks a free display, and the shell says which
        // (and the bus's address) before handing over to the app.
        const QString inner = QStringLiteral(
            "echo \"display=$DISPLAY\"; echo \"xauthority=$XAUTHORITY\"; echo \"bus=$DBUS_SESSION_BUS_ADDRESS\"; "
            "exec \"$0\" \"$@\"");
        m_process.start(QStringLiteral("dbus-run-session"),
                        {QStringLiteral("--config-file=") + busConfig, QStringLiteral("--"), QStringLiteral("xvfb-run"),
                         QStringLiteral("-a"), QStringLiteral("-s"),
                         QStringLiteral("-screen 0 1280x800x24 -nolisten tcp"), QStringLiteral("sh"),
                         QStringLiteral("-c"), inner, m_binary, QStringLiteral("--api-base-url"), apiBaseUrl});
        ASSERT_TRUE(m_process.waitForStarted(10'000));
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError,
                         [this] { m_errors += QString::fromUtf8(m_process.readAllStandardError()); });
    }

    // Waits for the display to be up, then for the first screen the app reports.
    bool waitForDisplay(int timeoutMs) {
        return TestSupport::waitUntil([this] { return !m_display.isEmpty() || exited(); }, timeoutMs) &&
               !m_display.isEmpty();
    }
    bool waitForScreen(const QString& name, int timeoutMs) {
        return TestSupport::waitUntil([&] { return m_screens.contains(name) || exited(); }, timeoutMs) &&
               m_screens.contains(name);
    }
    bool exited() const { return m_process.state() == QProcess::NotRunning; }

    // The whole display as the X server holds it.
    QImage screenshot() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XAUTHORITY"), m_xauthority);
        QProcess xwd;
        xwd.setProcessEnvironment(env);
        xwd.start(QStringLiteral("xwd"),
                  {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-display"), m_display});
        if (!xwd.waitForFinished(10'000) || xwd.exitCode() != 0) return {};
        QProcess convert;
        const QString convertBin = QFile::exists(QStringLiteral("/usr/bin/convert"))
                                       ? QStringLiteral("/usr/bin/convert")
                                       : QStringLiteral("convert");
        convert.start(convertBin, {QStringLiteral("xwd:-"), QStringLiteral("png:-")});
        if (!convert.waitForStarted(5'000)) return {};
        convert.write(xwd.readAllStandardOutput());
        convert.closeWriteChannel();
        if (!convert.waitForFinished(10'000)) return {};
        return QImage::fromData(convert.readAllStandardOutput(), "PNG");
    }

    // Runs a program against the display (xdotool, ...); gives its standard output.
    QString onDisplay(const QString& program, const QStringList& args) const {
        QProcess tool;
        tool.setProcessEnvironment(displayEnvironment());
        tool.start(program, args);
        if (!tool.waitForFinished(10'000)) return {};
        return QString::fromUtf8(tool.readAllStandardOutput());
    }
    // Waits for the program (and its display and bus) to end; its exit code, -1 when it did not.
    int waitForExit(int timeoutMs) {
        if (!TestSupport::waitUntil([this] { return exited(); }, timeoutMs)) return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    // What a screen reported with its first paint (" value=…"), empty when nothing.
    QString valueOf(const QString& name) const { return m_values.value(name); }

    // Input as the user gives it, on the program's display: xdotool with its arguments.
    bool xdotool(const QStringList& arguments) const {
        QProcess tool;
        tool.setProcessEnvironment(displayEnvironment());
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(20'000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }
    bool click(const QPoint& at) const {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
    }
    bool key(const QString& name) const { return xdotool({QStringLiteral("key"), name}); }
    bool typeText(const QString& text) const {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    QProcessEnvironment displayEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XAUTHORITY"), m_xauthority);
        return env;
    }

    // The only service files the program's bus reads (filled by the test before start()).
    QString servicesDir() const { return m_home.path() + QStringLiteral("/bus-services"); }
    QString homeDir() const { return m_home.path(); }
    // The program's session bus, once the shell has said it.
    QString busAddress() const { return m_bus; }

    QStringList screens() const { return m_screens; }
    QString output() const { return m_output + QStringLiteral("\n--- stderr ---\n") + m_errors; }
    qint64 msSinceDisplay() const { return m_sinceDisplay.isValid() ? m_sinceDisplay.elapsed() : -1; }
    qint64 screenAtMs(const QString& name) const { return m_screenAt.value(name, -1); }

    void stop() {
        if (m_process.state() == QProcess::NotRunning) return;
        const qint64 pid = m_process.processId();
        if (pid > 0) ::kill(-pid_t(pid), SIGTERM);
        if (!m_process.waitForFinished(5'000)) {
            if (pid > 0) ::kill(-pid_t(pid), SIGKILL);
            m_process.waitForFinished(5'000);
        }
    }

private:
    void readLines() {
        m_pending += QString::fromUtf8(m_process.readAllStandardOutput());
        int end;
        while ((end = m_pending.indexOf(u'\n')) >= 0) {
            const QString line = m_pending.left(end).trimmed();
            m_pending.remove(0, end + 1);
            m_output += line + u'\n';
            if (line.startsWith(QLatin1String("display="))) {
                m_display = line.mid(8);
                m_sinceDisplay.start();
            } else if (line.startsWith(QLatin1String("xauthority="))) {
                m_xauthority = line.mid(11);
            } else if (line.startsWith(QLatin1String("bus="))) {
                m_bus = line.mid(4);
            } else if (line.startsWith(QLatin1String("screen="))) {
                const QString name = line.mid(7).section(u' ', 0, 0);
                m_screens << name;
                if (const int at = line.indexOf(QLatin1String(" value=")); at > 0)
                    m_values.insert(name, line.mid(at + 7));
                if (!m_screenAt.contains(name)) m_screenAt.insert(name, msSinceDisplay());
            }
        }
    }

    QString m_binary;
    QTemporaryDir m_home;
    QProcess m_process;
    QString m_pending, m_output, m_errors, m_display, m_xauthority, m_bus;
    QStringList m_screens;
    QHash<QString, qint64> m_screenAt;
    QHash<QString, QString> m_values;
    QElapsedTimer m_sinceDisplay;
};

// Colours seen in the window's area (the host opens it at 10,10, 1280 x 720).
inline int coloursIn(const QImage& shot) {
    QSet<QRgb> seen;
    const QRect window = QRect(10, 10, 1280, 720).intersected(shot.rect());
    for (int y = window.top(); y <= window.bottom(); y += 4)
        for (int x = window.left(); x <= window.right(); x += 4) {
            seen.insert(shot.pixel(x, y));
            if (seen.size() > 16) return int(seen.size());
        }
    return int(seen.size());
}
