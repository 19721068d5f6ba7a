/*
 * Drives one WebSocket through connection, loss and retry, and routes incoming frames to channel
 * handlers. openSocket() wires the socket to onTextMessage() and onSocketClosed(); the handshake
 * frame leads to subscribeAll(), which starts one authorisation coroutine per channel. Three
 * single-shot timers share the work: one waits out the retry pause, one detects silence, one
 * limits the wait for a pong. m_wanted decides whether a closed socket is replaced, and
 * m_generation lets a coroutine notice that its socket is gone. Signals are emitted in the middle
 * of transitions, so slots may call back in, and state is read again afterwards.
 */
#include "core/realtime/pusher_client.h"

#include "core/network/api_client.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <qcoro/qcorosignal.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace {

QString text(const JsonObject& object, std::string_view key) { return JsonParse::asText(object, key).value_or(QString()); }

// Pusher sends "data" as JSON text on its own events; some servers send the object itself.
std::optional<JsonObject> dataObject(const Json& data) {
    if (data.is_object()) return data.as_object();
    if (data.is_string()) {
        // Data sent as text is parsed a second time: the string "{\"code\":1}" gives an object
        // with code 1, while text holding an array or broken JSON gives nullopt, like any other
        // type.
        const auto parsed = JsonText::parse(JsonValue::toQString(data.as_string()));
        if (parsed && parsed->is_object()) return parsed->as_object();
    }
    return std::nullopt;
}

}  // namespace

void PusherChannel::deliver(const QString& eventName, const Json& data) const {
    // Names must match exactly; an event without a handler is dropped silently.
    const auto it = m_handlers.find(eventName);
    if (it == m_handlers.end()) return;
    // A handler may bind more handlers: walk a copy.
    const std::vector<Handler> handlers = it->second;
    for (const Handler& handler : handlers) handler(data);
}

PusherClient::PusherClient(PusherClientOptions options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_reconnectTimer(new QTimer(this)),
      m_activityTimer(new QTimer(this)),
      m_pongTimer(new QTimer(this)) {
    m_reconnectTimer->setSingleShot(true);
    m_activityTimer->setSingleShot(true);
    m_pongTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (m_wanted) openSocket();
    });
    connect(m_activityTimer, &QTimer::timeout, this, [this] {
        // With the default values, a dead link is noticed after 120 s of silence plus 30 s without
        // a pong. Any readable frame stops the pong wait, not just a pong.
        sendEvent("pusher:ping", JsonObject{});
        m_pongTimer->start(m_options.pongTimeoutMs);
    });
    connect(m_pongTimer, &QTimer::timeout, this, [this] {
        // No pong: the connection is dead even if the socket has not noticed yet.
        if (m_socket) m_socket->abort();
    });
}

PusherClient::~PusherClient() {
    m_wanted = false;
    if (m_socket) {
        // Cut the signals before aborting, otherwise onSocketClosed() could run on a client that
        // is being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void PusherClient::setState(State state) {
    if (m_state == state) return;
    m_state = state;
    emit stateChanged(state);
}

void PusherClient::connectToServer() {
    m_wanted = true;
    // A pending retry keeps its pause and its attempt count: calling again does not hurry it.
    if (m_socket || m_reconnectTimer->isActive()) return;
    m_attempt = 0;
    openSocket();
}

void PusherClient::openSocket() {
    if (m_socket) {
        // Signals of the old socket must not reach the slots once m_socket points to the new one.
        // deleteLater() lets a socket that is still emitting finish first.
        m_socket->disconnect(this);
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // Makes every authorisation started for the previous socket stale.
    ++m_generation;
    m_socketId.clear();
    setState(m_attempt == 0 ? State::connecting : State::reconnecting);
    m_socket = m_options.socketFactory(m_options.socketUrl);
    if (!m_socket) {
        emit errorOccurred(QStringLiteral("WebSocket non créée"));
        scheduleReconnect();
        return;
    }
    m_socket->setParent(this);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &PusherClient::onTextMessage);
    connect(m_socket, &QWebSocket::disconnected, this, &PusherClient::onSocketClosed);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
        if (!m_socket) return;
        // Reason and state are read before any emission, because a slot may drop the socket. A
        // failure on an established connection leaves the closing to disconnected().
        const QString reason = m_socket->errorString();
        const bool closed = m_socket->state() == QAbstractSocket::UnconnectedState;
        if (!isConnected()) setState(State::error);
        emit connectionLost(QStringLiteral("WebSocket: %1").arg(reason));
        // A socket that never opened reports no disconnected(): treat it as closed here.
        if (closed && m_socket && m_state != State::connected) onSocketClosed();
    });
}

void PusherClient::disconnectFromServer() {
    // Already fully down: return without emitting disconnected() again.
    if (!m_wanted && !m_socket && m_state == State::disconnected && m_channels.isEmpty()) return;
    m_wanted = false;
    m_reconnectTimer->stop();
    m_activityTimer->stop();
    m_pongTimer->stop();
    ++m_generation;
    if (m_socket) {
        QWebSocket* socket = m_socket;
        // m_socket is cleared and its signals cut before close(), so this deliberate closing never
        // passes through onSocketClosed() and schedules no retry.
        m_socket = nullptr;
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
    }
    m_socketId.clear();
    // Pointers handed out by subscribePrivate() die here, along with their handlers; callers must
    // subscribe and bind again.
    qDeleteAll(m_channels);
    m_channels.clear();
    setState(State::disconnected);
    emit disconnected();
}

void PusherClient::onSocketClosed() {
    m_activityTimer->stop();
    m_pongTimer->stop();
    m_socketId.clear();
    for (PusherChannel* channel : std::as_const(m_channels)) channel->m_subscribed = false;
    if (m_socket) {
        // The close code has to be read before the socket is let go. Code 4001 ends the retries,
        // 4200 does not.
        const int code = int(m_socket->closeCode());
        m_socket->disconnect(this);
        m_socket->deleteLater();
        m_socket = nullptr;
        // 4000–4099: the server refuses this client for good (bad key, over quota).
        if (code >= 4000 && code < 4100) m_wanted = false;
    }
    setState(State::disconnected);
    emit disconnected();
    // Tested after the emissions: a slot that called disconnectFromServer() has cleared m_wanted,
    // and no retry starts.
    if (m_wanted) scheduleReconnect();
}

void PusherClient::scheduleReconnect() {
    if (!m_wanted) return;
    // The pause doubles up to the maximum: with the defaults 1000, 2000, 4000, 8000, 16000, then
    // 30000 ms instead of 32000. Limiting the shift to 10 keeps the product from overflowing as
    // attempts add up.
    const int delay = std::min(m_options.reconnectMaxMs, m_options.reconnectBaseMs << std::min(m_attempt, 10));
    ++m_attempt;
    setState(State::reconnecting);
    emit reconnecting();
    // The service may have asked to stay down from within reconnecting().
    if (m_wanted) m_reconnectTimer->start(delay);
}

void PusherClient::sendEvent(const char* event, const Json& data) {
    // Between a drop and the next attempt there is no socket: the event is lost, not queued.
    // Subscriptions are sent anew after the next handshake.
    if (!m_socket) return;
    JsonObject message;
    message["event"] = event;
    message["data"] = data;
    m_socket->sendTextMessage(JsonText::toString(message));
}

void PusherClient::armActivityTimer() {
    m_pongTimer->stop();
    if (m_state == State::connected) m_activityTimer->start(m_activityTimeoutMs);
}

void PusherClient::onTextMessage(const QString& frame) {
    const auto parsed = JsonText::parse(frame);
    if (!parsed || !parsed->is_object()) {
        emit errorOccurred(QStringLiteral("Message illisible du serveur temps réel"));
        return;
    }
    armActivityTimer();
    const JsonObject& message = parsed->as_object();
    const QString event = text(message, "event");
    const Json& data = JsonParse::field(message, "data");

    if (event == QLatin1String("pusher:connection_established")) {
        const auto payload = dataObject(data);
        const QString socketId = payload ? text(*payload, "socket_id") : QString();
        if (socketId.isEmpty()) {
            emit errorOccurred(QStringLiteral("Connexion sans identifiant de socket"));
            return;
        }
        const qint64 timeoutSeconds = payload ? JsonParse::asIntOr(JsonParse::field(*payload, "activity_timeout"), 120) : 120;
        // Clamped in seconds before the conversion, so the result fits an int: 0 gives 1000 ms,
        // 3600 gives 600000 ms.
        m_activityTimeoutMs = int(std::clamp<qint64>(timeoutSeconds, 1, 600) * 1000);
        // Set before the state changes, since isConnected() needs both and stateChanged() slots
        // may ask.
        m_socketId = socketId;
        m_attempt = 0;
        setState(State::connected);
        // The call at the top of this function came before the connected state and started
        // nothing; this one starts the timer with the new timeout.
        armActivityTimer();
        emit connected(socketId);
        subscribeAll();
    } else if (event == QLatin1String("pusher:ping")) {
        sendEvent("pusher:pong", JsonObject{});
    } else if (event == QLatin1String("pusher:pong")) {
        // armActivityTimer() above already stopped the pong wait.
    } else if (event == QLatin1String("pusher:error")) {
        const auto payload = dataObject(data);
        const QString reason = payload ? JsonParse::asText(*payload, "message").value_or(QString()) : QString();
        const qint64 code = payload ? JsonParse::asIntOr(JsonParse::field(*payload, "code"), 0) : 0;
        // Before the handshake an error ends the connection attempt (a refused key).
        if (!isConnected()) setState(State::error);
        emit errorOccurred(QStringLiteral("Pusher error %1: %2").arg(code).arg(reason));
    } else if (event == QLatin1String("pusher_internal:subscription_succeeded")) {
        if (PusherChannel* channel = m_channels.value(text(message, "channel"))) channel->m_subscribed = true;
    } else if (event == QLatin1String("pusher:subscription_error")) {
        emit errorOccurred(QStringLiteral("Abonnement refusé : %1").arg(text(message, "channel")));
    } else if (const QString name = text(message, "channel"); !name.isEmpty()) {
        if (PusherChannel* channel = m_channels.value(name)) channel->deliver(event, data);
    }
}

PusherChannel* PusherClient::subscribePrivate(const QString& name) {
    if (PusherChannel* known = m_channels.value(name)) return known;
    auto* channel = new PusherChannel(name, this);
    m_channels.insert(name, channel);
    // When not connected, the channel just waits in m_channels for subscribeAll().
    if (isConnected()) authorizeAndSubscribe(name);
    return channel;
}

void PusherClient::subscribeAll() {
    // The tasks are not awaited: each runs to its first suspension, and the requests then proceed
    // side by side.
    for (auto it = m_channels.cbegin(); it != m_channels.cend(); ++it) authorizeAndSubscribe(it.key());
}

QCoro::Task<> PusherClient::authorizeAndSubscribe(QString channelName) {
    // The name is taken by value and the options are copied because the client, or the caller's
    // string, may be gone when the coroutine resumes. The guard pointer tells whether members may
    // still be touched.
    QPointer self(this);
    const int generation = m_generation;
    const QString socketId = m_socketId;
    const PusherClientOptions options = m_options;
    const QString authUrl = options.authUrlProvider ? options.authUrlProvider() : options.authUrl;
    QMap<QByteArray, QByteArray> headers;
    if (options.authorizer) headers = co_await options.authorizer(socketId, channelName, authUrl);
    // Checked after each wait: openSocket() and disconnectFromServer() both raise the generation,
    // and an authorisation is bound to the socket id it was requested for.
    if (!self || generation != m_generation) co_return;

    QNetworkRequest request{QUrl(authUrl)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) request.setRawHeader(it.key(), it.value());
    request.setTransferTimeout(options.authTimeoutMs);
    JsonObject body;
    body["socket_id"] = JsonValue::fromQString(socketId);
    body["channel_name"] = JsonValue::fromQString(channelName);
    std::unique_ptr<QNetworkReply> reply(ApiClient::networkManager().post(request, JsonText::toBytes(body)));
    // finished() is emitted once; waiting for it on a reply already finished would never end.
    if (!reply->isFinished()) co_await qCoro(reply.get(), &QNetworkReply::finished);
    if (!self || generation != m_generation) co_return;

    // Without an HTTP answer, as after a timeout, the attribute is missing and the status reads 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto answer = JsonText::parse(reply->readAll());
    const QString auth =
        status == 200 && answer && answer->is_object() ? text(answer->as_object(), "auth") : QString();
    // The channel stays in m_channels after a refusal, so the next handshake asks for it again.
    if (auth.isEmpty()) {
        emit errorOccurred(QStringLiteral("Autorisation du canal %1 refusée (HTTP %2)").arg(channelName).arg(status));
        co_return;
    }
    JsonObject subscribe;
    subscribe["auth"] = JsonValue::fromQString(auth);
    subscribe["channel"] = JsonValue::fromQString(channelName);
    // Optional in the answer; passed on unchanged when present.
    if (const Json* channelData = answer->as_object().if_contains("channel_data")) subscribe["channel_data"] = *channelData;
    sendEvent("pusher:subscribe", subscribe);
}
