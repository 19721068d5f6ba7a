// The demo back end as the user runs it: the built veltra-demo-server, a process of its own with a
// data folder that outlives its restarts. Each start takes a new free port from the system; the app
// talks to an address the fixture holds for its whole life (StableAddress), so a restart keeps the
// app's address and no start waits for a port to be free again. What it answered 400 or above (it
// says so on stderr) is kept, so a test can tell which screen asked what the demo school lacks.
#pragma once

#include "support/stable_address.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <sys/prctl.h>

#include <csignal>

class DemoServerProcess {
public:
    // `binary`: the built program; `dataDir`: its data folder, kept across start() calls.
    DemoServerProcess(QString binary, QString dataDir) : m_binary(std::move(binary)), m_dataDir(std::move(dataDir)) {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // A test that crashes or is killed by its time limit takes its server with it.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        // Every request on stderr, so a test can tell what a screen asked and how often.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELTRA_DEMO_LOG_REQUESTS"), QStringLiteral("1"));
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_output += QString::fromUtf8(m_process.readAllStandardOutput()); });
        QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { readErrors(); });
    }
    ~DemoServerProcess() { stop(); }
    DemoServerProcess(const DemoServerProcess&) = delete;
    DemoServerProcess& operator=(const DemoServerProcess&) = delete;

    // Starts it and waits until it answers at the address the app uses. The first start seeds the
    // demo school, which takes a few seconds on a loaded machine.
    bool start(int timeoutMs = 60'000) {
        stop();
        m_output.clear();
        m_serverPort = 0;
        if (!QFile::exists(m_binary)) {
            m_output = QStringLiteral("introuvable : ") + m_binary;
            return false;
        }
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_dataDir};
        if (m_latencyMs > 0) arguments << QStringLiteral("--latency") << QString::number(m_latencyMs);
        m_process.start(m_binary, arguments);
        if (!m_process.waitForStarted(10'000)) return false;
        static const QRegularExpression served(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/api/v1"));
        const bool said = TestSupport::waitUntil(
            [&] {
                const QRegularExpressionMatch match = served.match(m_output);
                if (match.hasMatch()) m_serverPort = match.captured(1).toInt();
                return m_serverPort > 0 || m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        if (!said || m_serverPort <= 0 || !m_front.forwardTo(m_serverPort)) return false;
        return TestSupport::waitUntil([&] { return running() && StableAddress::answersHttp(m_front.port()); },
                                      timeoutMs);
    }
    // Every answer of the next start() waits `ms` before it goes, as over a slow link.
    void setLatency(int ms) { m_latencyMs = ms; }

    // Ends it as the user's Ctrl+C does; the data stays on disk.
    void stop() {
        m_front.refuse();  // the app finds the address refused, as a stopped server's port
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(15'000)) {
            m_process.kill();
            m_process.waitForFinished(5'000);
        }
        readErrors();
    }

    // The address the app uses, the same across restarts.
    QString baseUrl() const { return m_front.origin() + QStringLiteral("/api/v1"); }
    // The port the running server took (a new one at each start); 0 before the first start.
    int serverPort() const { return m_serverPort; }
    QString output() const { return m_output + QStringLiteral("\n--- stderr ---\n") + m_errors; }
    bool running() const { return m_process.state() == QProcess::Running; }

    // The answers 400 and above since the start or the last clear, as "404 GET /api/v1/…".
    QStringList failures() const { return m_failures; }
    void clearFailures() { m_failures.clear(); }
    // The reads (GET) since the start or the last clear, as "/path?query" under /api/v1, in order.
    QStringList reads() {
        readErrors();
        return m_reads;
    }
    void clearReads() {
        readErrors();
        m_reads.clear();
    }
    // The writes (POST, PUT, PATCH, DELETE) since the start or the last clear, as "PUT /path".
    QStringList writes() {
        readErrors();
        return m_writes;
    }
    void clearWrites() {
        readErrors();
        m_writes.clear();
    }

private:
    void readErrors() {
        const QString text = QString::fromUtf8(m_process.readAllStandardError());
        // The end of what it wrote is kept for a failure's message: a long session's log would
        // otherwise count in the memory of the process under test.
        m_errors += text;
        if (m_errors.size() > kErrorsKept) m_errors.remove(0, m_errors.size() - kErrorsKept);
        m_pendingErrors += text;
        int end;
        while ((end = m_pendingErrors.indexOf(u'\n')) >= 0) {
            const QString line = m_pendingErrors.left(end).trimmed();
            m_pendingErrors.remove(0, end + 1);
            static const QRegularExpression read(QStringLiteral("^\\[DemoServer\\] > \\d{3} GET /api/v1(/.*)$"));
            if (const QRegularExpressionMatch logged = read.match(line); logged.hasMatch()) {
                m_reads << logged.captured(1);
                continue;
            }
            static const QRegularExpression write(
                QStringLiteral("^\\[DemoServer\\] > \\d{3} (POST|PUT|PATCH|DELETE) /api/v1(/.*)$"));
            if (const QRegularExpressionMatch logged = write.match(line); logged.hasMatch()) {
                m_writes << logged.captured(1) + u' ' + logged.captured(2);
                continue;
            }
            static const QRegularExpression failure(QStringLiteral("^\\[DemoServer\\] (\\d{3} .*)$"));
            const QRegularExpressionMatch match = failure.match(line);
            if (match.hasMatch())
                m_failures << match.captured(1);
            else if (line.startsWith(QLatin1String("[DemoServer] erreur")))
                m_failures << line;
        }
    }

    static constexpr qsizetype kErrorsKept = 64 * 1024;
    QString m_binary;
    QString m_dataDir;
    QProcess m_process;
    StableAddress m_front;
    int m_serverPort = 0;
    int m_latencyMs = 0;
    QString m_output, m_errors, m_pendingErrors;
    QStringList m_failures;
    QStringList m_reads;
    QStringList m_writes;
};
