// Ties the signed-in user to the real-time channel: each "notification.created" event carries the
// new unread count or makes NotificationsController fetch it.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <optional>

class NotificationRealtimeService : public QObject {
    Q_OBJECT
public:
    static NotificationRealtimeService& instance();

    // Never fails. A blank id does nothing; the same user already listened to does nothing.
    QCoro::Task<> start(QString userId);
    QCoro::Task<> stop();

    bool isListening() const { return bool(m_subscription); }
    std::optional<QString> currentUserId() const { return m_userId; }

    void onNotificationEvent(const JsonObject& payload);

private:
    NotificationRealtimeService() = default;

    QMetaObject::Connection m_subscription;
    std::optional<QString> m_userId;
    int m_startCounter = 0;  // a later start takes the place of one still subscribing
};
