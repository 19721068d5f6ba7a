// The real-time server of the tests: a QWebSocketServer on 127.0.0.1 (ephemeral port) speaking
// the Pusher channel protocol. It greets every connection with "pusher:connection_established",
// answers pings and accepted subscriptions, logs every frame it receives, and lets a test push
// events, raw frames, pings or close the connections.
//
// With credentials set it is as strict as a real server: the app key of "/app/{key}" must match
// (else "pusher:error" 4001 "Application does not exist" and a close with 4001), and a private
// channel's "auth" must be key ":" hex(HMAC-SHA256(secret, socket_id ":" channel)), else
// "pusher:subscription_error". Events go only to the connections subscribed to their channel.
#pragma once

#include "core/utils/json.h"

#include <QHash>
#include <QList>
#include <QSet>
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
    // Listens at once on a free port unless `listenNow` is false (then call listen()).
    explicit FakePusherServer(int activityTimeoutSeconds = 120, bool listenNow = true);
    ~FakePusherServer() override;

    // Listens on `port` (0: any free one); false when it is taken.
    bool listen(int port = 0);
    void setCredentials(const QString& appKey, const QString& secret) {
        m_appKey = appKey;
        m_secret = secret;
    }
    // The "auth" a back end signs for a socket and a channel.
    static QString sign(const QString& appKey, const QString& secret, const QString& socketId, const QString& channel);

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

signals:
    void subscriptionAccepted(const QString& channel);
    void subscriptionRefused(const QString& channel);

private:
    void onNewConnection();
    void onFrame(QWebSocket* socket, int connection, const QString& text);

    QWebSocketServer* m_server;
    QList<QWebSocket*> m_sockets;
    QHash<QWebSocket*, QString> m_socketIds;
    QHash<QWebSocket*, QSet<QString>> m_subscriptions;
    QString m_appKey;
    QString m_secret;
    QList<PusherFrame> m_frames;
    int m_connectionCount = 0;
    int m_activityTimeout;
    bool m_silent = false;
};
