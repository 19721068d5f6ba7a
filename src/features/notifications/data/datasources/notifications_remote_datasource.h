// The signed-in user's notifications ("/notifications": pages with the unread count, one
// notification, read marks) and the device push tokens ("/device-push-tokens").
#pragma once

#include "core/network/ended_session.h"

#include "features/notifications/data/models/app_notification_model.h"

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class NotificationsRemoteDataSource {
public:
    explicit NotificationsRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    // These throw ApiException: the client's failures unchanged, an unusable answer with its text.
    QCoro::Task<NotificationsPageResult> fetchNotifications(int page) const;
    QCoro::Task<int> fetchUnreadCount() const;
    QCoro::Task<AppNotificationModel> fetchNotification(QString id) const;
    QCoro::Task<> markNotificationRead(QString id) const;
    QCoro::Task<> markAllNotificationsRead() const;

    // These never throw: a failure is a console line. `platform` and `deviceName` name this build.
    QCoro::Task<bool> registerDeviceToken(QString token, QString platform, QString deviceName) const;
    QCoro::Task<> deactivateDeviceToken(QString token, std::optional<EndedSession> ended = std::nullopt) const;

    // The push token is a secret: it lives in the credential store under "fcm_token", never in
    // the stored user JSON or the preferences.
    static QCoro::Task<> savePushTokenLocally(std::optional<QString> token);
    static QCoro::Task<std::optional<QString>> storedPushToken();
    static inline const QString kPushTokenKey = QStringLiteral("fcm_token");

    // true, 1, "1" and "true" in any case.
    static bool isSuccess(const Json& value);

private:
    ApiClient m_client;
};
