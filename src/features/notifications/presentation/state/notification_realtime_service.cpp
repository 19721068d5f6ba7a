/*
 * Feeds live notification events into the shared unread count. start() connects to ReverbService
 * and subscribes to the user's channel, and stop() undoes the connection. onNotificationEvent()
 * then passes on the count an event carries or asks for a fresh one. m_startCounter lets a start()
 * that was overtaken while waiting notice it.
 */
#include "features/notifications/presentation/state/notification_realtime_service.h"

#include "features/notifications/presentation/state/notifications_controller.h"

#include "core/network/api_base_url_service.h"
#include "core/realtime/reverb_service.h"
#include "core/utils/log.h"

NotificationRealtimeService& NotificationRealtimeService::instance() {
    static NotificationRealtimeService service;
    return service;
}

QCoro::Task<> NotificationRealtimeService::start(QString userId) {
    const QString id = userId.trimmed();
    if (id.isEmpty()) co_return;
    // Starting again for the same user keeps the existing connection, so an event is not handled
    // twice.
    if (m_userId == id && m_subscription) co_return;
    co_await stop();
    m_userId = id;
    // Taken after stop(), which raises the counter as well. From 0, stop() makes it 1 and this
    // attempt is 2; a later stop() makes it 3, and the waiting attempt sees 2 != 3 and leaves.
    const int attempt = ++m_startCounter;
    // No connection is made in this mode, so m_subscription stays empty and a later start() for
    // the same user gets past the check above and tries again.
    if (ApiBaseUrlService::instance().isLocalMode()) {
        Log::info(QStringLiteral("NotificationRealtimeService: mode local — pas de WebSocket cloud."));
        co_return;
    }
    try {
        // Listen first: events reach the feed as soon as a subscription of the channel succeeds,
        // also one made later after a failure here.
        m_subscription = connect(&ReverbService::instance(), &ReverbService::notificationReceived, this,
                                 &NotificationRealtimeService::onNotificationEvent);
        co_await ReverbService::instance().subscribeUserChannel(id);
        if (attempt != m_startCounter) co_return;
        Log::info(QStringLiteral("NotificationRealtimeService: écoute Reverb pour ") + id);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("NotificationRealtimeService.start failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> NotificationRealtimeService::stop() {
    ++m_startCounter;
    if (m_subscription) disconnect(m_subscription);
    m_subscription = {};
    m_userId.reset();
    co_return;
}

void NotificationRealtimeService::onNotificationEvent(const JsonObject& payload) {
    Log::info(QStringLiteral("NotificationRealtimeService: événement Reverb ") + JsonText::toString(Json(payload)));
    const Json* count = payload.if_contains("unread_count");
    // The JSON library keeps signed and unsigned integers as different kinds, so both are tested.
    // A count sent as text or as a fraction matches neither and leads to the request below.
    if (count && count->is_int64()) {
        NotificationsController::instance().setUnreadCount(int(count->get_int64()));
        return;
    }
    if (count && count->is_uint64()) {
        NotificationsController::instance().setUnreadCount(int(count->get_uint64()));
        return;
    }
    NotificationsController::instance().refreshUnreadCount();
}
