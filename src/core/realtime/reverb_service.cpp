#include "core/realtime/reverb_service.h"

#include "core/constants/build_config.h"
#include "core/network/api_base_url_service.h"
#include "core/realtime/pusher_client.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"

#include <qcoro/qcorosignal.h>

#include <QTimer>
#include <QWebSocket>

#include <chrono>

QUrl ReverbConfig::socketUrl() const {
    QUrl url;
    url.setScheme(tls ? QStringLiteral("wss") : QStringLiteral("ws"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(socketPath());
    return url;
}

ReverbConfig ReverbConfig::fromBuild() {
    ReverbConfig config;
    config.host = QString::fromUtf8(BuildConfig::kReverbHost).trimmed();
    if (config.host.isEmpty()) config.host = QUrl(QString::fromUtf8(BuildConfig::kCloudApiBaseUrl)).host();
    bool ok = false;
    const int port = QString::fromUtf8(BuildConfig::kReverbPort).toInt(&ok);
    config.port = ok && port > 0 ? port : 443;
    config.appKey = QString::fromUtf8(BuildConfig::kReverbAppKey).trimmed();
    return config;
}

QString ReverbConfig::broadcastingAuthUrl() {
    return ApiBaseUrlService::instance().active() + QStringLiteral("/broadcasting/auth");
}

QWebSocket* createReverbWebSocketChannel(const QUrl& url) {
    auto* socket = new QWebSocket;
    socket->open(url);
    return socket;
}

ReverbService& ReverbService::instance() {
    // Lives for the run: never destroyed after the application object, with a socket inside.
    static auto* service = new ReverbService;
    return *service;
}

ReverbService::ReverbService() : m_config(ReverbConfig::fromBuild()), m_resumeTimer(new QTimer(this)) {
    m_resumeTimer->setSingleShot(true);
    connect(m_resumeTimer, &QTimer::timeout, this, [this] { resumeHeldChannels(); });
}

bool ReverbService::isSuspended() const { return m_suspendedUntil && QDateTime::currentDateTime() < *m_suspendedUntil; }

bool ReverbService::isConnected() const { return m_clientHeld && m_client && m_client->isConnected(); }

void ReverbService::setConfigForTests(ReverbConfig config) {
    resetForTests();
    m_config = std::move(config);
}

void ReverbService::resetForTests() {
    if (m_client) {
        m_client->disconnect(this);
        delete m_client;
        m_client = nullptr;
    }
    m_clientHeld = false;
    m_connecting = false;
    m_suspendedUntil.reset();
    m_resumeTimer->stop();
    m_heldChannels.clear();
    m_lastThrottledLog.reset();
    m_configWarned = false;
    m_subscribed.clear();
    m_boundEvents.clear();
    m_channels.clear();
    m_config = ReverbConfig::fromBuild();
}

QCoro::Task<PusherClient*> ReverbService::ensureClient() {
    if (ApiBaseUrlService::instance().isLocalMode()) co_return nullptr;
    if (!m_config.isUsable()) {
        if (!m_configWarned)
            Log::info(QStringLiteral("Reverb non configuré (hôte ou clé absents) — temps réel désactivé."));
        m_configWarned = true;
        co_return nullptr;
    }
    if (isSuspended()) co_return nullptr;
    if (isConnected()) co_return m_client;

    // Callers that find an attempt running wait for it. The first of them to find it failed
    // starts one more attempt; the others wait for that one instead of starting their own.
    int waits = 0;
    const std::chrono::milliseconds attemptWait(m_config.connectWaitMs + 1000);
    while (m_connecting && waits < 2) {
        co_await qCoro(this, &ReverbService::connectionAttemptEnded, attemptWait);
        ++waits;
    }
    if (isConnected()) co_return m_client;
    if (waits < 2 && !m_connecting) {
        m_connecting = true;
        try {
            co_await openConnection();
        } catch (const std::exception&) {
            suspend(QStringLiteral("connexion impossible"));
        }
        m_connecting = false;
        emit connectionAttemptEnded();
        if (isConnected()) co_return m_client;
    }
    logThrottled(QStringLiteral("Reverb non connecté — mode dégradé (polling)."));
    co_return nullptr;
}

QCoro::Task<> ReverbService::openConnection() {
    if (m_clientHeld && m_client && !m_client->isConnected()) {
        m_client->disconnectFromServer();
        m_clientHeld = false;
        m_subscribed.clear();
        m_boundEvents.clear();
        m_channels.clear();
    }
    if (!m_clientHeld) {
        if (!m_client) {
            PusherClientOptions options;
            options.socketUrl = m_config.socketUrl();
            // The server of the moment: a switch of server applies to the next authorisation.
            options.authUrlProvider = [] { return ReverbConfig::broadcastingAuthUrl(); };
            options.reconnectBaseMs = m_config.reconnectBaseMs;
            options.reconnectMaxMs = m_config.reconnectMaxMs;
            options.authorizer = [](QString, QString, QString authUrl) -> QCoro::Task<QMap<QByteArray, QByteArray>> {
                QMap<QByteArray, QByteArray> headers{{"Accept", "application/json"},
                                                     {"X-Requested-With", "XMLHttpRequest"}};
                // Loads the stored token once; only the token of the server asked is ever sent.
                co_await TokenStorage::getToken();
                const std::optional<QString> token = TokenStorage::cachedTokenFor(authUrl);
                if (token && !token->isEmpty()) headers.insert("Authorization", "Bearer " + token->toUtf8());
                co_return headers;
            };
            options.socketFactory = &createReverbWebSocketChannel;
            m_client = new PusherClient(std::move(options), this);
            connect(m_client, &PusherClient::connected, this, [this](const QString& socketId) {
                clearSuspension();
                Log::info(QStringLiteral("Reverb connecté (socketId=%1)").arg(socketId));
                // A connection the client made by itself, after a first attempt that found no
                // server, takes up the channels asked for meanwhile (once its own resubscription
                // of known channels has gone out).
                if (!m_connecting) QTimer::singleShot(0, this, [this] { resumeHeldChannels(); });
            });
            connect(m_client, &PusherClient::disconnected, this, [this] {
                logThrottled(QStringLiteral("Reverb déconnecté"));
                if (isSuspended()) disconnectClientOnly();
            });
            connect(m_client, &PusherClient::reconnecting, this, [this] {
                if (isSuspended()) disconnectClientOnly();
            });
            // A refusal suspends the channel; a drop is left to the client's own reconnection.
            connect(m_client, &PusherClient::errorOccurred, this, [this](const QString& error) {
                logThrottled(QStringLiteral("Reverb error: %1").arg(error));
                suspend(describeError(error));
                disconnectClientOnly();
            });
            connect(m_client, &PusherClient::connectionLost, this, [this](const QString& error) {
                logThrottled(
                    QStringLiteral("Reverb connexion perdue (%1) — nouvelle tentative automatique.").arg(error));
            });
        }
        m_clientHeld = true;
    }
    if (m_client->isConnected()) co_return;

    // The first "connected" or "error" ends the wait, and so does a socket that closes before the
    // handshake (no server there: the client goes on trying by itself); after the time limit it
    // simply ends. The client passes through several states in one go when no server answers,
    // and a signal awaited through a queued connection must reach the waiter only once: the wait
    // ends on a signal of our own, sent once per attempt.
    auto settled = std::make_shared<bool>(false);
    const QMetaObject::Connection watch =
        connect(m_client, &PusherClient::stateChanged, this, [this, settled](PusherClient::State state) {
            if (*settled || state == PusherClient::State::connecting) return;
            *settled = true;
            emit connectionSettled();
        });
    m_client->connectToServer();
    if (!*settled) {
        const std::chrono::milliseconds wait(m_config.connectWaitMs);
        co_await qCoro(this, &ReverbService::connectionSettled, wait);
    }
    QObject::disconnect(watch);
}

QCoro::Task<> ReverbService::subscribeUserChannel(QString userId) {
    // Arguments named first: GCC 12 destroys temporaries of a co_await expression twice.
    const QString name = QStringLiteral("private-user.") + userId;
    QList<QPair<QString, Feed>> events;
    events.append(qMakePair(QStringLiteral("school.registration.status"), Feed::registration));
    events.append(qMakePair(QStringLiteral("notification.created"), Feed::notification));
    const QString failure = QStringLiteral("Reverb subscribeUserChannel failed: ");
    co_await subscribe(name, events, failure);
}

QCoro::Task<> ReverbService::subscribeSuperAdminChannel() {
    const QString name = QStringLiteral("private-super-admin");
    QList<QPair<QString, Feed>> events;
    events.append(qMakePair(QStringLiteral("school.registration.status"), Feed::registration));
    const QString failure = QStringLiteral("Reverb subscribeSuperAdminChannel failed: ");
    co_await subscribe(name, events, failure);
}

QCoro::Task<> ReverbService::subscribe(QString channelName, QList<QPair<QString, Feed>> events, QString failureLine) {
    if (!ApiBaseUrlService::instance().isLocalMode())
        m_heldChannels.insert(channelName, HeldChannel{events, failureLine});
    PusherClient* client = co_await ensureClient();
    if (!client) co_return;
    try {
        if (m_subscribed.contains(channelName) && m_channels.value(channelName)) co_return;
        PusherChannel* channel = m_channels.value(channelName);
        if (!channel) {
            channel = client->subscribePrivate(channelName);
            m_channels.insert(channelName, channel);
        }
        for (const auto& [eventName, feed] : events) bindChannelEvent(channelName, channel, eventName, feed);
        m_subscribed.insert(channelName);
    } catch (const std::exception& e) {
        logThrottled(failureLine + QString::fromUtf8(e.what()));
    }
}

void ReverbService::bindChannelEvent(const QString& channelName, PusherChannel* channel, const QString& eventName,
                                     Feed feed) {
    const QString key = channelName + QStringLiteral("::") + eventName;
    if (m_boundEvents.contains(key)) return;
    channel->bind(eventName, [this, feed](const Json& data) { emitToFeed(feed, data); });
    m_boundEvents.insert(key);
}

void ReverbService::emitToFeed(Feed feed, const Json& data) {
    JsonObject payload;
    if (data.is_string()) {
        const auto parsed = JsonText::parse(JsonValue::toQString(data.as_string()));
        if (!parsed) {
            Log::warning(QStringLiteral("Reverb parse error: données d'événement illisibles"));
            return;
        }
        if (!parsed->is_object()) {
            Log::warning(QStringLiteral("Reverb parse error: les données ne sont pas un objet JSON"));
            return;
        }
        payload = parsed->as_object();
    } else if (data.is_object()) {
        payload = data.as_object();
    } else {
        return;
    }
    if (feed == Feed::notification) {
        emit notificationReceived(payload);
    } else {
        emit schoolRegistrationStatus(payload);
    }
}

QCoro::Task<> ReverbService::disconnect() {
    softResetClient();
    co_return;
}

void ReverbService::suspend(const QString& reason) {
    m_suspendedUntil = QDateTime::currentDateTime().addMSecs(m_config.suspensionMs);
    // When the pause ends, the channels held are asked for again (a new connection is opened).
    m_resumeTimer->start(m_config.suspensionMs + 50);
    logThrottled(
        QStringLiteral("Reverb indisponible (%1) — pause %2 min (notifications via rafraîchissement périodique).")
            .arg(reason)
            .arg(kSuspensionSeconds / 60));
}

void ReverbService::clearSuspension() {
    m_suspendedUntil.reset();
    m_lastThrottledLog.reset();
}

void ReverbService::logThrottled(const QString& line) {
    const QDateTime now = QDateTime::currentDateTime();
    if (m_lastThrottledLog && m_lastThrottledLog->secsTo(now) < kLogThrottleSeconds) return;
    m_lastThrottledLog = now;
    Log::warning(line);
}

void ReverbService::disconnectClientOnly() {
    // The client reports "disconnected" from inside its own disconnect: do not go round again.
    static bool inside = false;
    if (inside || !m_client) return;
    inside = true;
    m_client->disconnectFromServer();
    inside = false;
}

void ReverbService::resumeHeldChannels() {
    if (isSuspended() || m_heldChannels.isEmpty()) return;
    const auto held = m_heldChannels;
    for (auto it = held.cbegin(); it != held.cend(); ++it) subscribe(it.key(), it->events, it->failureLine);
}

void ReverbService::softResetClient() {
    m_resumeTimer->stop();
    m_heldChannels.clear();
    disconnectClientOnly();
    m_clientHeld = false;
    m_connecting = false;
    m_subscribed.clear();
    m_boundEvents.clear();
    m_channels.clear();
}

QString ReverbService::describeError(const QString& error) {
    if (error.contains(QLatin1String("Application does not exist")) || error.contains(QLatin1String("4001"))) {
        return QStringLiteral("clé Reverb invalide côté serveur");
    }
    if (error.contains(QLatin1String("WebSocket"))) return QStringLiteral("WebSocket inaccessible");
    return QStringLiteral("connexion impossible");
}
