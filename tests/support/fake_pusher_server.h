// The real-time server of the tests: a QWebSocketServer on 127.0.0.1 (ephemeral port) speaking
// the Pusher channel protocol. It greets every connection with "pusher:connection_established",
// answers pings and accepted subscriptions, logs every frame it receives, and lets a test push
// events, raw frames, pings or close the connections.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QObject>
#include <QString>

class QWebSocket;
class QWebSocketServer;

struct PusherFrame {
    int connection = 0;  // 1 for the first connection, 2 after a reconnection, ...
    QString event;
    JsonObject data;  // "data" read as an object (decoded when sent as text)
    QString raw;
};

class FakePusherServer : public QObject {
    Q_OBJECT
public:
    explicit FakePusherServer(int activityTimeoutSeconds = 120);
    ~FakePusherServer() override;

    int port() const;
    int connectionCount() const { return m_connectionCount; }
    int openConnections() const;
    QList<PusherFrame> frames() const { return m_frames; }
    QList<PusherFrame> frames(const QString& event) const;

    // To every open connection.
    void push(const QString& channel, const QString& event, const QString& dataText);
    void sendRaw(const QString& frame);
    void sendPing();
    void closeAll();
    // Stop greeting new connections (a server that accepts the socket but never says hello).
    void setSilent(bool silent) { m_silent = silent; }

private:
    void onNewConnection();
    void onFrame(QWebSocket* socket, int connection, const QString& text);

    QWebSocketServer* m_server;
    QList<QWebSocket*> m_sockets;
    QList<PusherFrame> m_frames;
    int m_connectionCount = 0;
    int m_activityTimeout;
    bool m_silent = false;
};
