/*
 * Plays the server side of the protocol over real sockets. A new connection gets a running number
 * and, unless it is refused or the server is silent, a socket id and a greeting; its frames then
 * reach onFrame, which logs them before answering. The socket list, the ids and the channel sets
 * share the socket pointer as key and are cleared together on disconnection. Credentials and
 * silence are read when a connection or subscription arrives, so set them before the client
 * connects.
 */
#include "support/fake_pusher_server.h"

#include "core/utils/json_parse.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QMessageAuthenticationCode>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

QString frame(const QString& event, const QString& dataText, const QString& channel = {}) {
    JsonObject message;
    message["event"] = JsonValue::fromQString(event);
    if (!channel.isEmpty()) message["channel"] = JsonValue::fromQString(channel);
    // "data" is JSON text inside a string, so a client decodes twice:
    // {"event":"pusher:pong","data":"{}"}.
    message["data"] = JsonValue::fromQString(dataText);
    return JsonText::toString(message);
}

}  // namespace

FakePusherServer::FakePusherServer(int activityTimeoutSeconds, bool listenNow)
    : m_server(new QWebSocketServer(QStringLiteral("fake-pusher"), QWebSocketServer::NonSecureMode, this)),
      m_activityTimeout(activityTimeoutSeconds) {
    if (listenNow) listen(0);
    connect(m_server, &QWebSocketServer::newConnection, this, &FakePusherServer::onNewConnection);
}

bool FakePusherServer::listen(int port) { return m_server->listen(QHostAddress::LocalHost, quint16(port)); }

QString FakePusherServer::sign(const QString& appKey, const QString& secret, const QString& socketId,
                               const QString& channel) {
    const QByteArray mac = QMessageAuthenticationCode::hash((socketId + u':' + channel).toUtf8(), secret.toUtf8(),
                                                            QCryptographicHash::Sha256);
    return appKey + u':' + QString::fromLatin1(mac.toHex());
}

FakePusherServer::~FakePusherServer() {
    for (QWebSocket* s : std::as_const(m_sockets)) {
        // abort() can emit disconnected, whose handler removes the socket from the list this loop
        // walks, so the signals are cut first.
        s->disconnect(this);
        s->abort();
    }
    m_server->close();
}

int FakePusherServer::port() const { return m_server->serverPort(); }

int FakePusherServer::openConnections() const {
    int open = 0;
    // A socket that is closing stays in the list until it reports disconnected, hence the check of
    // its state.
    for (QWebSocket* s : m_sockets) open += s->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

QList<PusherFrame> FakePusherServer::frames(const QString& event) const {
    QList<PusherFrame> out;
    for (const PusherFrame& f : m_frames) {
        if (f.event == event) out << f;
    }
    return out;
}

void FakePusherServer::onNewConnection() {
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QWebSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        const int connection = ++m_connectionCount;
        m_sockets << socket;
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket, connection](const QString& text) { onFrame(socket, connection, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_sockets.removeAll(socket);
            m_socketIds.remove(socket);
            m_subscriptions.remove(socket);
        });
        // Comes after the signals are connected, so a refused socket is still counted and is
        // removed from the list when it closes. An empty app key accepts any path.
        if (!m_appKey.isEmpty() && socket->requestUrl().path() != QStringLiteral("/app/") + m_appKey) {
            socket->sendTextMessage(
                frame(QStringLiteral("pusher:error"), QStringLiteral(R"({"code":4001,"message":"Application does not exist"})")));
            socket->close(QWebSocketProtocol::CloseCode(4001), QStringLiteral("Application does not exist"));
            continue;
        }
        if (!m_silent) {
            // The first connection gets 1001.42 and the second 1002.42, so a reconnected client
            // has to sign anew.
            const QString socketId = QStringLiteral("%1.42").arg(1000 + connection);
            m_socketIds.insert(socket, socketId);
            socket->sendTextMessage(frame(QStringLiteral("pusher:connection_established"),
                                          QStringLiteral(R"({"socket_id":"%1","activity_timeout":%2})")
                                              .arg(socketId)
                                              .arg(m_activityTimeout)));
        }
    }
}

void FakePusherServer::onFrame(QWebSocket* socket, int connection, const QString& text) {
    PusherFrame f;
    f.connection = connection;
    f.raw = text;
    const auto parsed = JsonText::parse(text);
    if (parsed && parsed->is_object()) {
        const JsonObject& message = parsed->as_object();
        // Text that isn't a JSON object is logged too, with an empty event and only `raw` filled.
        f.event = JsonParse::asText(message, "event").value_or(QString());
        const Json& data = JsonParse::field(message, "data");
        if (data.is_object()) {
            f.data = data.as_object();
        } else if (data.is_string()) {
            const auto inner = JsonText::parse(JsonValue::toQString(data.as_string()));
            if (inner && inner->is_object()) f.data = inner->as_object();
        }
    }
    m_frames << f;
    if (f.event == QLatin1String("pusher:ping")) {
        socket->sendTextMessage(frame(QStringLiteral("pusher:pong"), QStringLiteral("{}")));
    } else if (f.event == QLatin1String("pusher:subscribe")) {
        const QString channel = JsonParse::asText(f.data, "channel").value_or(QString());
        const QString auth = JsonParse::asText(f.data, "auth").value_or(QString());
        const bool isPrivate = channel.startsWith(QLatin1String("private-"));
        // Checked against the id sent in this socket's greeting. Public channels skip the check,
        // as do all channels when no secret is set.
        if (!m_secret.isEmpty() && isPrivate && auth != sign(m_appKey, m_secret, m_socketIds.value(socket), channel)) {
            socket->sendTextMessage(frame(QStringLiteral("pusher:subscription_error"),
                                          QStringLiteral(R"({"type":"AuthError","error":"Invalid signature","status":401})"),
                                          channel));
            emit subscriptionRefused(channel);
            return;
        }
        m_subscriptions[socket].insert(channel);
        // The channel is recorded first, so a directly connected slot that pushes at once reaches
        // this socket, ahead of the success frame.
        emit subscriptionAccepted(channel);
        socket->sendTextMessage(
            frame(QStringLiteral("pusher_internal:subscription_succeeded"), QStringLiteral("{}"), channel));
    }
}

void FakePusherServer::push(const QString& channel, const QString& event, const QString& dataText) {
    for (QWebSocket* s : std::as_const(m_sockets))
        if (m_subscriptions.value(s).contains(channel)) s->sendTextMessage(frame(event, dataText, channel));
}

void FakePusherServer::sendRaw(const QString& text) {
    for (QWebSocket* s : std::as_const(m_sockets)) s->sendTextMessage(text);
}

void FakePusherServer::sendPing() {
    for (QWebSocket* s : std::as_const(m_sockets)) s->sendTextMessage(frame(QStringLiteral("pusher:ping"), QStringLiteral("{}")));
}

void FakePusherServer::closeAll() {
    // A copy, because a closing socket may leave m_sockets while the loop runs.
    const QList<QWebSocket*> sockets = m_sockets;
    for (QWebSocket* s : sockets) s->close();
}
