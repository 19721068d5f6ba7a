// Loopback ports that misbehave below HTTP, for the client's time-out and connection tests.
#pragma once

#include <QString>

class SilentPort {
public:
    enum class Mode {
        // Connections are taken in by the kernel but never read nor answered: a large body stalls.
        neverAnswers,
        // The accept queue is full, so new connections hang in their handshake.
        neverConnects,
    };

    // `host`: a loopback address, 127.0.0.1 (a private LAN host for the app) or 127.0.0.2.
    explicit SilentPort(Mode mode, const QString& host = QStringLiteral("127.0.0.1"));
    ~SilentPort();
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;

    int port() const { return m_port; }
    QString baseUrl() const;  // "http://HOST:PORT/api/v1"

    // A port nothing listens on at `host`: connections are refused at once. It stays taken until
    // the process ends, so that no other server comes to answer there.
    static int closedPort(const QString& host = QStringLiteral("127.0.0.1"));

private:
    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
    QString m_host;
};
