/*
 * Turns three sources into toasts and server calls: a timer that rereads the unread count,
 * messages from the host's push client, and the push token with its renewals. The poll compares
 * the count held by NotificationsController with the last one reported, and a session number keeps
 * a poll that outlived its sign-in from reporting. The token is held in memory and in local
 * storage, so it can be registered once a user is signed in and withdrawn at sign-out. Tapped
 * toasts go through routeTap() to the one handler set from outside.
 */
#include "features/notifications/presentation/state/push_notification_service.h"

#include "features/notifications/data/datasources/notifications_remote_datasource.h"
#include "features/notifications/presentation/state/notification_realtime_service.h"
#include "features/notifications/presentation/state/notifications_controller.h"

#include "core/notifications/local_notification_service.h"
#include "core/realtime/reverb_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"
#include "core/utils/secret_store.h"
#include "core/utils/static_text.h"
#include "platform/plugin_registry.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace {
constexpr StaticText kAppName = u"Veltra SCHOOL";
}

PushNotificationService& PushNotificationService::instance() {
    static PushNotificationService service;
    return service;
}

PushNotificationService::PushNotificationService() : m_pollTimer(new QTimer(this)) {
    // A timer tick passes no joinRunning, so it waits for a count read after the tick itself.
    connect(m_pollTimer, &QTimer::timeout, this, [this] { pollWindowsNotifications(); });
}

// Without a handler the tap is dropped; nullopt stands for a tap that names no notification.
void PushNotificationService::routeTap(std::optional<QString> uuid) const {
    if (m_tapHandler) m_tapHandler(std::move(uuid));
}

QCoro::Task<> PushNotificationService::initialize() {
    if (m_initialized) co_return;
    // Set before the first co_await, so a second call made while the token is awaited returns at
    // once.
    m_initialized = true;
    LocalNotificationService& toasts = LocalNotificationService::instance();
    toasts.initialize([](std::optional<QString>) { PushNotificationService::instance().routeTap(std::nullopt); });
    toasts.registerPayloadKind(kNotificationKind,
                               [](QString uuid) { PushNotificationService::instance().routeTap(uuid); });

    // The toast callbacks above are registered first, so they are in place even on a host that
    // leaves here.
    PushMessagingClient* client = Plugins::registry().pushMessaging;
    if (!client) {
        Log::info(QStringLiteral("PushNotificationService: pas de client de messagerie push sur cet hôte, "
                                 "aucun jeton ne sera enregistré."));
        co_return;
    }
    client->setMessageHandler([](PushMessage message) { PushNotificationService::instance().displayRemoteMessage(message); });
    client->setTokenChangedHandler([](QString token) {
        // An empty renewal must not replace a token already known.
        if (token.isEmpty()) return;
        PushNotificationService& self = PushNotificationService::instance();
        self.m_pushToken = token;
        self.registerWithBackend();
    });
    QPointer self(this);
    try {
        const std::optional<QString> token = co_await client->token();
        if (token && !token->isEmpty()) m_pushToken = token;
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("PushNotificationService init: ") + QString::fromUtf8(e.what()));
    }
    // Reached also when token() threw. A token delivered by the client, or by the renewal handler
    // during the wait, wins over the stored one.
    if (!m_pushToken) {
        const QString key = kPendingTokenKey;
        const std::optional<QString> stored = co_await SecretStore::instance().read(key);
        if (stored && !stored->isEmpty()) m_pushToken = stored;
    }
}

void PushNotificationService::startPolling() {
    // The tap handler is set by start-up; toasts of the poll are shown even before initialize().
    LocalNotificationService::instance().initialize(
        [](std::optional<QString>) { PushNotificationService::instance().routeTap(std::nullopt); });
    // The count already known is the baseline: with 4 known and 6 read by the first poll, the
    // toast announces 2.
    m_lastReported = NotificationsController::instance().unreadCount();
    // A poll still waiting from an earlier session now holds an old number and will not touch
    // m_lastReported.
    ++m_pollSession;
    m_pollTimer->start(m_pollIntervalMs);
    pollWindowsNotifications(true);
}

// Stopping the timer does not end a poll suspended in co_await; the new session number makes it
// finish without a toast.
void PushNotificationService::stopPolling() {
    ++m_pollSession;
    m_pollTimer->stop();
}

bool PushNotificationService::isPolling() const { return m_pollTimer->isActive(); }

QString PushNotificationService::riseText(int rise) {
    if (rise == 1) return QStringLiteral("Vous avez une nouvelle notification");
    return QStringLiteral("Vous avez %1 nouvelles notifications").arg(rise);
}

// Reads the count from the controller after the refresh instead of from the fetch, so a rise
// brought by a real-time event is reported too, and a failed fetch, which leaves the count alone,
// adds no rise of its own.
QCoro::Task<> PushNotificationService::pollWindowsNotifications(bool joinRunning) {
    // A tick that comes while the previous poll still waits is skipped: that poll reports.
    if (m_polling) co_return;
    m_polling = true;
    // Taken before the wait, to be compared with the current number after it.
    const int session = m_pollSession;
    try {
        if (joinRunning)
            co_await NotificationsController::instance().refreshUnreadCountJoining();
        else
            co_await NotificationsController::instance().refreshUnreadCount();
        const int after = NotificationsController::instance().unreadCount();
        if (session == m_pollSession) {
            if (after > m_lastReported) {
                // The remainder keeps the id between 0 and 99999, which fits an int where the full
                // millisecond clock would not: 1700000123456 gives 23456.
                const int id = int(QDateTime::currentMSecsSinceEpoch() % 100000);
                LocalNotificationService::instance().show(id, kAppName, riseText(after - m_lastReported));
            }
            // Follows the count down as well: after 5, a read of 2 lowers the baseline, so a later
            // 4 is announced as 2 new ones.
            m_lastReported = after;
        }
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("PushNotificationService windows poll: ") + QString::fromUtf8(e.what()));
    }
    // Also reached after a caught exception; left set, the flag would make each later tick return
    // at the guard.
    m_polling = false;
    emit pollEnded();
}

// The token is taken by value because it must outlive the caller's variable across both writes.
// deactivateOnLogout() clears both stores again.
QCoro::Task<> PushNotificationService::persistTokenLocally(QString token) {
    m_pushToken = token;
    const QString key = kPendingTokenKey;
    co_await SecretStore::instance().write(key, token);
    co_await NotificationsRemoteDataSource::savePushTokenLocally(token);
}

QCoro::Task<> PushNotificationService::registerWithBackend() {
    PushMessagingClient* client = Plugins::registry().pushMessaging;
    // A copy, since a renewal may replace m_pushToken during the waits below.
    const std::optional<QString> token = m_pushToken;
    if (!client || !token || token->isEmpty()) {
        Log::info(QStringLiteral("PushNotificationService: token FCM indisponible, sync reportée."));
        co_return;
    }
    const QString platform = client->platform();
    const QString deviceName = client->deviceName();
    const std::optional<QString> session = co_await TokenStorage::getToken();
    // With nobody signed in the token is only kept locally; a later call has to send it.
    if (!session || session->isEmpty()) {
        co_await persistTokenLocally(*token);
        Log::info(QStringLiteral("PushNotificationService: utilisateur non connecté, sync reportée."));
        co_return;
    }
    // Stored before the server is asked, so an unsuccessful registration still leaves the token on
    // the device.
    co_await persistTokenLocally(*token);
    Log::info(QStringLiteral("PushNotificationService: envoi du token au serveur (plateforme %1).").arg(platform));
    const NotificationsRemoteDataSource remote;
    const bool registered = co_await remote.registerDeviceToken(*token, platform, deviceName);
    Log::info(registered ? QStringLiteral("PushNotificationService: token enregistré.")
                         : QStringLiteral("PushNotificationService: token non enregistré."));
}

QCoro::Task<> PushNotificationService::deactivateOnLogout(std::optional<EndedSession> ended) {
    // Polling ends before the first wait, so no tick fires while the session is being taken down.
    stopPolling();
    co_await NotificationRealtimeService::instance().stop();
    co_await ReverbService::instance().disconnect();
    // The token must be picked up before the clearing below, as the server needs its value to
    // deactivate it. Storage serves when this run never had one in memory.
    std::optional<QString> token = m_pushToken;
    if (!token) token = co_await NotificationsRemoteDataSource::storedPushToken();
    if (token && !token->isEmpty()) {
        const NotificationsRemoteDataSource remote;
        const QString value = *token;
        co_await remote.deactivateDeviceToken(value, ended);
    }
    m_pushToken.reset();
    const QString key = kPendingTokenKey;
    co_await SecretStore::instance().remove(key);
    co_await NotificationsRemoteDataSource::savePushTokenLocally(std::nullopt);
    NotificationsController::instance().clearUnread();
}

// A field of only spaces counts as missing: title "  " with data title "Absence" gives "Absence".
// The title always ends with some text, the body may stay empty.
std::pair<QString, QString> PushNotificationService::extractNotificationContent(const PushMessage& message) {
    QString title = message.title.value_or(QString()).trimmed();
    if (title.isEmpty()) title = message.data.value(QStringLiteral("title")).trimmed();
    if (title.isEmpty()) title = kAppName;
    QString body = message.body.value_or(QString()).trimmed();
    if (body.isEmpty()) body = message.data.value(QStringLiteral("body")).trimmed();
    return {title, body};
}

void PushNotificationService::displayRemoteMessage(const PushMessage& message) {
    const auto [title, body] = extractNotificationContent(message);
    Log::info(QStringLiteral("FCM reçu (arrière-plan): title=%1 body=%2").arg(title, body));
    LocalNotificationService::instance().initialize();
    const QString uuid = message.data.value(QStringLiteral("notification_uuid")).trimmed();
    // The kind matches the one registered in initialize(), whose callback hands the uuid to the
    // tap handler.
    const QString payload = uuid.isEmpty() ? QString() : LocalNotificationService::payload(kNotificationKind, uuid);
    LocalNotificationService::instance().show(int(QDateTime::currentMSecsSinceEpoch() % 100000), title, body, payload);
}

void PushNotificationService::resetForTests() {
    // Must stay ahead of the reset of m_lastReported: the session number it changes stops a
    // waiting poll from writing the old count back.
    stopPolling();
    m_initialized = false;
    m_pushToken.reset();
    m_tapHandler = {};
    m_pollIntervalMs = kPollIntervalMs;
    m_lastReported = 0;
}
