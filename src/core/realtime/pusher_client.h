// A client of the Pusher channel protocol (what the real-time server speaks) over one WebSocket.
//
// connectToServer() opens the socket; the server's "pusher:connection_established" makes the
// client connected with its socket id. Private channels are authorised by a POST to the
// authorisation URL ({"socket_id", "channel_name"} with the authoriser's headers) and the "auth"
// of the answer goes into "pusher:subscribe". After a drop the client reconnects by itself with
// growing pauses, reporting reconnecting() before each attempt, and subscribes its channels again.
// The server's pings are answered; when the connection stays silent past the server's activity
// time-out the client pings, and a missing pong counts as a drop. disconnectFromServer() closes
// the socket, forgets every channel and stays down until asked to connect again.
//
// Refusals (a "pusher:error", a refused authorisation, a frame that is no JSON object) are
// reported through errorOccurred(); the client goes on unless the server closed the socket.
// A socket failure (server gone, network lost) is no refusal: it is reported through
// connectionLost() and the client reconnects by itself.
#pragma once

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

class QWebSocket;

struct PusherClientOptions {
    QUrl socketUrl;
    QString authUrl;
    // When set, the authorisation URL is read from it for each request instead of authUrl.
    std::function<QString()> authUrlProvider;
    // Extra headers of the authorisation request to `authUrl`, read afresh for each channel.
    std::function<QCoro::Task<QMap<QByteArray, QByteArray>>(QString socketId, QString channelName, QString authUrl)>
        authorizer;
    // Opens the WebSocket to a URL; the client takes ownership.
    std::function<QWebSocket*(const QUrl& url)> socketFactory;
    int reconnectBaseMs = 1000;
    int reconnectMaxMs = 30000;
    int pongTimeoutMs = 30000;
    int authTimeoutMs = 15000;
};

class PusherChannel : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Json& data)>;
    explicit PusherChannel(QString name, QObject* parent = nullptr) : QObject(parent), m_name(std::move(name)) {}
    const QString& name() const { return m_name; }
    bool isSubscribed() const { return m_subscribed; }
    // Every event of that name on this channel goes to the handler, in binding order.
    void bind(const QString& eventName, Handler handler) { m_handlers[eventName].push_back(std::move(handler)); }

private:
    friend class PusherClient;
    void deliver(const QString& eventName, const Json& data) const;
    QString m_name;
    bool m_subscribed = false;
    std::map<QString, std::vector<Handler>> m_handlers;
};

class PusherClient : public QObject {
    Q_OBJECT
public:
    enum class State { disconnected, connecting, connected, reconnecting, error };
    Q_ENUM(State)

    explicit PusherClient(PusherClientOptions options, QObject* parent = nullptr);
    ~PusherClient() override;

    void connectToServer();
    void disconnectFromServer();
    State state() const { return m_state; }
    QString socketId() const { return m_socketId; }
    bool isConnected() const { return m_state == State::connected && !m_socketId.isEmpty(); }
    // The channel at once; the subscription goes out when connected (and again after every
    // reconnection). Subscribing a known name gives the same channel.
    PusherChannel* subscribePrivate(const QString& name);
    const QHash<QString, PusherChannel*>& channels() const { return m_channels; }

signals:
    void connected(const QString& socketId);
    void disconnected();
    void reconnecting();
    void errorOccurred(const QString& message);
    void connectionLost(const QString& message);
    void stateChanged(PusherClient::State state);

private:
    void setState(State state);
    void openSocket();
    void onTextMessage(const QString& text);
    void onSocketClosed();
    void scheduleReconnect();
    void sendEvent(const char* event, const Json& data);
    void armActivityTimer();
    void subscribeAll();
    QCoro::Task<> authorizeAndSubscribe(QString channelName);

    PusherClientOptions m_options;
    QWebSocket* m_socket = nullptr;
    State m_state = State::disconnected;
    QString m_socketId;
    bool m_wanted = false;  // asked to be connected
    int m_attempt = 0;
    int m_generation = 0;  // one per socket, so a late answer for an old socket is dropped
    int m_activityTimeoutMs = 120000;
    QHash<QString, PusherChannel*> m_channels;
    QTimer* m_reconnectTimer;
    QTimer* m_activityTimer;
    QTimer* m_pongTimer;
};
