// The app's one real-time channel: at most one WebSocket per run to the real-time server (cloud
// only, never in school-LAN mode), and two app-wide feeds of its events:
//   notificationReceived         "notification.created" on the user's channel
//   schoolRegistrationStatus     "school.registration.status" on the user's channel or on
//                                "private-super-admin"
// No failure reaches the user. A refused key, a refused channel or a bad frame suspends the
// channel for 5 minutes (the app then relies on its periodic refreshes); when the pause ends the
// channels held are subscribed again. A dropped connection (server gone, network lost) is no
// refusal: the client reconnects with growing pauses and subscribes its channels again. Both are
// logged through a throttle of one line per 45 s. Each channel is subscribed and each event bound
// once per run, whoever asks and however often.
#pragma once

#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <optional>

class PusherChannel;
class PusherClient;
class QWebSocket;

struct ReverbConfig {
    QString host;
    int port = 443;
    bool tls = true;
    QString appKey;
    // The client's pauses between reconnection attempts (tests shorten them).
    int reconnectBaseMs = 1000;
    int reconnectMaxMs = 30000;
    int connectWaitMs = 15000;
    // How long a refusal keeps the channel down (tests shorten it).
    int suspensionMs = 300 * 1000;

    QString socketPath() const { return QStringLiteral("/app/") + appKey; }
    QUrl socketUrl() const;
    bool isUsable() const { return !host.isEmpty() && !appKey.isEmpty(); }
    // The build's settings; without a host of its own, the host of the cloud API.
    static ReverbConfig fromBuild();
    // The active API base URL followed by "/broadcasting/auth", read on each call.
    static QString broadcastingAuthUrl();
};

// Opens the WebSocket of the real-time client.
QWebSocket* createReverbWebSocketChannel(const QUrl& url);

class ReverbService : public QObject {
    Q_OBJECT
public:
    static ReverbService& instance();

    QCoro::Task<> subscribeUserChannel(QString userId);
    QCoro::Task<> subscribeSuperAdminChannel();
    // Sign-out: closes the socket and forgets the channels; the feeds keep their listeners.
    QCoro::Task<> disconnect();

    bool isSuspended() const;
    bool isConnected() const;
    bool isSubscribed(const QString& channelName) const { return m_subscribed.contains(channelName); }

    // Tests: other settings, and a service back to its first state.
    void setConfigForTests(ReverbConfig config);
    void resetForTests();

    static constexpr int kSuspensionSeconds = 300;
    static constexpr int kLogThrottleSeconds = 45;

signals:
    void notificationReceived(const JsonObject& payload);
    void schoolRegistrationStatus(const JsonObject& payload);

private:
    ReverbService();
    enum class Feed { notification, registration };
    QCoro::Task<PusherClient*> ensureClient();
    QCoro::Task<> openConnection();
    QCoro::Task<> subscribe(QString channelName, QList<QPair<QString, Feed>> events, QString failureLine);
    void bindChannelEvent(const QString& channelName, PusherChannel* channel, const QString& eventName, Feed feed);
    void emitToFeed(Feed feed, const Json& data);
    void suspend(const QString& reason);
    void clearSuspension();
    void logThrottled(const QString& line);
    void disconnectClientOnly();
    void resumeHeldChannels();
    void softResetClient();
    static QString describeError(const QString& error);

    ReverbConfig m_config;
    PusherClient* m_client = nullptr;  // the process-wide client, once created
    bool m_clientHeld = false;         // whether the service uses it now
    bool m_connecting = false;         // an attempt runs; others wait for it
    std::optional<QDateTime> m_suspendedUntil;
    std::optional<QDateTime> m_lastThrottledLog;
    bool m_configWarned = false;
    QSet<QString> m_subscribed;
    QSet<QString> m_boundEvents;
    QHash<QString, QPointer<PusherChannel>> m_channels;
    // Every channel asked for since the last sign-out, with its events.
    struct HeldChannel {
        QList<QPair<QString, Feed>> events;
        QString failureLine;
    };
    QHash<QString, HeldChannel> m_heldChannels;
    QTimer* m_resumeTimer;

signals:
    void connectionAttemptEnded();
    void connectionSettled();
};
