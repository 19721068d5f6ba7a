// The bell's badge after a real-time "notification.created" event: wall time from the server's
// push to the badge painted with the new count, through the app's whole path (socket, Pusher
// frame, channel feed, notification service, unread controller, bell). The server and the app run
// in one process on loopback, so the time includes the frame's trip over the socket: it bounds the
// time after receipt from above.
//
// The anchor is the shortest path the same frame can take to the screen in the same run: a bare
// WebSocket client subscribed to the same server, which reads the frame as JSON and sets a label.
// Target: the badge within 50 ms of the push, and a ratio to the anchor that stays small.
#include "features/notifications/notifications_feature.h"
#include "features/notifications/presentation/state/notification_realtime_service.h"
#include "features/notifications/presentation/state/notifications_controller.h"
#include "features/notifications/presentation/widgets/notification_icon_button.h"
#include "paired_measure.h"
#include "support/fake_api_server.h"
#include "support/fake_pusher_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/realtime/reverb_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStandardPaths>
#include <QWebSocket>

#include <cstdio>

namespace {

const QString kKey = QStringLiteral("app-key");
const QString kSecret = QStringLiteral("secret-de-mesure");

// Counts the paints of a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Pushes one event and runs the loop until `done` holds (a benchmark may spin the loop).
void pushAndWait(FakePusherServer& server, const QString& channel, int count, const std::function<bool()>& done) {
    server.push(channel, QStringLiteral("notification.created"), QStringLiteral(R"({"unread_count":%1})").arg(count));
    if (!TestSupport::waitUntil(done, 10'000)) {
        std::fprintf(stderr, "l'événement n'est pas arrivé\n");
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int reps = PairedMeasure::repetitions(argc, argv, 200);

    FakeApiServer api;
    ApiBaseUrlService::instance().resetForTests(api.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    api.on(QStringLiteral("POST"), QStringLiteral("/broadcasting/auth"), [](const RecordedRequest& r) {
        const auto body = JsonText::parse(r.body);
        const QString socketId = JsonParse::asText(body->as_object(), "socket_id").value_or(QString());
        const QString channel = JsonParse::asText(body->as_object(), "channel_name").value_or(QString());
        return FakeApiServer::json(
            QStringLiteral(R"({"auth":"%1"})").arg(FakePusherServer::sign(kKey, kSecret, socketId, channel)).toUtf8());
    });
    api.onJson(QStringLiteral("GET"), QStringLiteral("/notifications"),
               R"({"success":true,"data":[],"meta":{"current_page":1,"last_page":1,"unread_count":0}})");

    FakePusherServer pusher;
    pusher.setCredentials(kKey, kSecret);
    ReverbConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = pusher.port();
    config.tls = false;
    config.appKey = kKey;
    ReverbService::instance().setConfigForTests(config);
    NotificationsFeature::registerAll();

    // The app's side: the bell in a shown window, the user's channel subscribed.
    QWidget window;
    auto* bell = new NotificationIconButton(&window);
    bell->move(10, 10);
    window.resize(200, 80);
    window.show();
    TestSupport::await(NotificationRealtimeService::instance().start(QStringLiteral("7")));
    if (!TestSupport::waitUntil([&] { return !pusher.frames(QStringLiteral("pusher:subscribe")).isEmpty(); }, 10'000)) {
        std::fprintf(stderr, "le canal de l'utilisateur n'a pas été abonné\n");
        return 2;
    }
    QLabel* badge = bell->findChild<QLabel*>(QStringLiteral("notificationBadge"));
    PaintWatch badgePaints(badge);

    // The anchor: a bare client on the same server, subscribed to a channel of its own.
    QWebSocket bare;
    QLabel anchorLabel(&window);
    anchorLabel.move(100, 10);
    anchorLabel.show();
    PaintWatch anchorPaints(&anchorLabel);
    const QString anchorChannel = QStringLiteral("private-user.8");
    QObject::connect(&bare, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString event = frame.value(QStringLiteral("event")).toString();
        const QJsonObject data =
            QJsonDocument::fromJson(frame.value(QStringLiteral("data")).toString().toUtf8()).object();
        if (event == QLatin1String("pusher:connection_established")) {
            const QString socketId = data.value(QStringLiteral("socket_id")).toString();
            const QString auth = FakePusherServer::sign(kKey, kSecret, socketId, anchorChannel);
            bare.sendTextMessage(QStringLiteral(R"({"event":"pusher:subscribe","data":{"channel":"%1","auth":"%2"}})")
                                     .arg(anchorChannel, auth));
        } else if (event == QLatin1String("notification.created")) {
            anchorLabel.setText(QString::number(data.value(QStringLiteral("unread_count")).toInt()));
        }
    });
    bare.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/app/%2").arg(pusher.port()).arg(kKey)));
    if (!TestSupport::waitUntil([&] { return pusher.frames(QStringLiteral("pusher:subscribe")).size() >= 2; },
                                10'000)) {
        std::fprintf(stderr, "le client de référence n'a pas été abonné\n");
        return 2;
    }
    QApplication::processEvents();

    int count = 1;
    std::vector<double> badgeMs;
    const double ratio = PairedMeasure::compare(
        "badge after a real-time event", "bare WebSocket client to a label", reps, 3.0,
        [&] {
            const int expected = (count++ % 150) + 1;  // up to "99+" and back
            const int before = badgePaints.paints;
            const QString text = NotificationIconButton::badgeText(expected);
            badgeMs.push_back(PairedMeasure::millisecondsOf([&] {
                pushAndWait(pusher, QStringLiteral("private-user.7"), expected, [&] {
                    return NotificationsController::instance().unreadCount() == expected && badge->text() == text &&
                           badgePaints.paints > before;
                });
            }));
        },
        [&] {
            const int expected = (count++ % 150) + 1;
            const int before = anchorPaints.paints;
            pushAndWait(pusher, anchorChannel, expected, [&] {
                return anchorLabel.text() == QString::number(expected) && anchorPaints.paints > before;
            });
        });
    std::sort(badgeMs.begin(), badgeMs.end());
    const double worst = badgeMs.back();
    const double p95 = badgeMs[size_t(double(badgeMs.size() - 1) * 0.95)];
    std::printf(
        "badge painted after the push: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms, target <= 50 ms %s\n",
        PairedMeasure::median(badgeMs), p95, worst, p95 <= 50.0 ? "ok" : "OVER");
    TestSupport::await(NotificationRealtimeService::instance().stop());
    ReverbService::instance().resetForTests();
    return ratio > 0 ? 0 : 1;
}
