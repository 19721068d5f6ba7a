// A signed-in user against the fake back end, a root navigator in a window, and helpers to
// answer "/notifications" pages.
#pragma once

#include "features/notifications/notifications_feature.h"
#include "features/notifications/presentation/state/notification_realtime_service.h"
#include "features/notifications/presentation/state/notifications_controller.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/navigation/navigator.h"
#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>

namespace NotificationsTestData {

// One notification record; `extra` is laid into the object as given.
inline QByteArray item(const QString& uuid, bool read, const QString& extra = {}, const QString& body = {}) {
    // The values go into the JSON text as they are, without escaping, so a body or extra with
    // quotes or line breaks must already be escaped by the caller. %3 directly follows the read_at
    // value, which is why a non-empty extra gets a comma in front and an empty one adds nothing.
    // All four values are filled in by one arg call, so a percent sign inside a value is not taken
    // for a placeholder.
    QString json = QStringLiteral(R"({"uuid":"%1","type":"announcement_published","title":"Titre %1",)"
                                  R"("body":"%4","created_at":"2026-03-05T10:00:00Z","read_at":%2%3})")
                       .arg(uuid, read ? QStringLiteral("\"2026-03-05T11:00:00Z\"") : QStringLiteral("null"),
                            extra.isEmpty() ? QString() : u',' + extra,
                            body.isEmpty() ? QStringLiteral("Corps ") + uuid : body);
    return json.toUtf8();
}

// The counts are written as given and are not derived from items, so a test can announce 150
// unread with one record on the page.
inline QByteArray page(const QList<QByteArray>& items, int current, int last, int unread) {
    QByteArray body = R"({"success":true,"data":[)";
    for (qsizetype i = 0; i < items.size(); ++i) body += (i ? "," : "") + items.at(i);
    body += QStringLiteral(R"(],"meta":{"current_page":%1,"last_page":%2,"unread_count":%3}})")
                .arg(current)
                .arg(last)
                .arg(unread)
                .toUtf8();
    return body;
}

}  // namespace NotificationsTestData

class NotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The services set up here are singletons that outlive a test, so each test starts by
        // resetting them. The address comes first, so that whatever follows can reach only this
        // test's server.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-de-test")));
        NotificationsController::instance().resetForTests();
        TestSupport::await(NotificationRealtimeService::instance().stop());
        NotificationsFeature::registerAll();
        window.resize(800, 900);
        navigator = new Navigator(&window, &window);
        Navigator::setRoot(navigator);
    }
    void TearDown() override {
        // The window is a member and is destroyed after TearDown, so the root is cleared while the
        // navigator still exists.
        Navigator::setRoot(nullptr);
        server.stop();
    }

    // Every "/notifications" GET answers the page its "page" query asks for, from `pages`.
    void servePages(QList<QByteArray> pages, int delayMs = 0) {
        // The handler keeps its own copy of the pages, because it runs on later requests, after
        // servePages has returned.
        server.on(QStringLiteral("GET"), QStringLiteral("/notifications"), [pages, delayMs](const RecordedRequest& r) {
            const int n = r.query.value(QStringLiteral("page"), QStringLiteral("1")).toInt();
            // Pages count from 1 and the list from 0: page 2 reads index 1. With two pages served,
            // page 3 asks for index 2, which is out of range, and gets the last page again. The
            // list must not be empty, as last() is evaluated on every request.
            FakeResponse response = FakeApiServer::json(pages.value(n - 1, pages.last()));
            response.delayMs = delayMs;
            return response;
        });
    }
    void showWindow() {
        // Runs the pending show and layout events, so sizes and visibility can be read afterwards.
        window.show();
        QApplication::processEvents();
    }

    // Declared before the window and so destroyed after it: widgets go away while the server
    // object still exists.
    FakeApiServer server;
    QStackedWidget window;
    Navigator* navigator = nullptr;
};
