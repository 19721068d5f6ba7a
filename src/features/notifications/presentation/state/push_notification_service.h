// Push registration and the unread poll with its desktop toasts.
//
// The poll runs while a user is signed in (started at sign-in, stopped at sign-out, again for a
// later sign-in in the same run). Each tick refreshes the unread count and shows a toast when the
// count rose over the count it last reported, whoever's refresh brought the rise.
// The push token comes from the host's push client and its renewals, and is kept in the credential
// store; a host without a push client registers nothing.
#pragma once

#include "core/network/ended_session.h"

#include "core/utils/qt_fwd.h"
#include "platform/plugins.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <functional>
#include <optional>

class PushNotificationService : public QObject {
    Q_OBJECT
public:
    using TapHandler = std::function<void(std::optional<QString> notificationUuid)>;

    static PushNotificationService& instance();

    // Once per run.
    QCoro::Task<> initialize();
    void setTapHandler(TapHandler handler) { m_tapHandler = std::move(handler); }

    void startPolling();
    void stopPolling();
    bool isPolling() const;
    // One tick of the poll (the timer's, or a test's).
    QCoro::Task<> pollNow() { return pollWindowsNotifications(); }
    // Never fails.
    QCoro::Task<> registerWithBackend();
    // `ended`: the session already ended here, whose token tells the server (else the stored one).
    QCoro::Task<> deactivateOnLogout(std::optional<EndedSession> ended = std::nullopt);

    // Title and body of a push message ("Veltra SCHOOL" when it names none).
    static std::pair<QString, QString> extractNotificationContent(const PushMessage& message);
    void displayRemoteMessage(const PushMessage& message);
    // "Vous avez une nouvelle notification", "Vous avez 3 nouvelles notifications".
    static QString riseText(int rise);

    static inline const QString kPendingTokenKey = QStringLiteral("pending_fcm_token");
    static inline const QString kNotificationKind = QStringLiteral("notification");
    static constexpr int kPollIntervalMs = 45000;

    void setPollIntervalForTests(int ms) { m_pollIntervalMs = ms; }
    void resetForTests();

signals:
    void pollEnded();

private:
    PushNotificationService();
    // `joinRunning`: a read of the count under way is the poll's (the first poll of a session,
    // when the home page's bell is reading the count already).
    QCoro::Task<> pollWindowsNotifications(bool joinRunning = false);
    QCoro::Task<> persistTokenLocally(QString token);
    void routeTap(std::optional<QString> uuid) const;

    bool m_initialized = false;
    std::optional<QString> m_pushToken;
    TapHandler m_tapHandler;
    QTimer* m_pollTimer;
    int m_pollIntervalMs = kPollIntervalMs;
    int m_lastReported = 0;
    bool m_polling = false;
    int m_pollSession = 0;
};
