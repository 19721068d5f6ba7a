/*
 * Checks how notification records are read from JSON and how the remote data source turns server
 * answers into results or errors. The model tests feed literal JSON straight into the model,
 * without a server. The data source tests put an answer on the fixture's fake server, make the
 * call, wait for it with TestSupport::await, then look at the result and at the request the server
 * recorded. Listing and fetching report a refusal by throwing ApiException, while the device token
 * calls report it without throwing. The last test covers where the push token is kept between
 * calls.
 */
#include "features/notifications/data/datasources/notifications_remote_datasource.h"
#include "features/notifications/data/models/app_notification_model.h"

#include "notifications_fixture.h"

#include "core/network/api_exception.h"
#include "core/utils/json.h"
#include "core/utils/secret_store.h"

#include <boost/json.hpp>

namespace {

// ADD_FAILURE marks the test failed without stopping it, so text that is not a JSON object yields
// an empty object and the remaining checks still run. The offending text is printed with the
// failure.
JsonObject obj(const char* text) {
    const auto parsed = JsonText::parse(QByteArray(text));
    if (!parsed || !parsed->is_object()) ADD_FAILURE() << text;
    return parsed && parsed->is_object() ? parsed->get_object() : JsonObject();
}

using DataSourceTest = NotificationsTest;

}  // namespace

TEST(AppNotificationModel, FromJson_IdsDatesAndData) {
    // A numeric id is kept as text, so 15 becomes "15". With no read_at the record counts as
    // unread.
    const auto withNumericId = AppNotificationModel::fromJson(obj(R"({"id":15,"title":"T","data":[1]})"));
    EXPECT_EQ(withNumericId.id, QStringLiteral("15"));
    EXPECT_FALSE(withNumericId.data);  // a list is not a data map
    EXPECT_TRUE(withNumericId.isUnread());
    EXPECT_TRUE(AppNotificationModel::fromJson(obj(R"({"title":"T"})")).id.isEmpty());
    // When both keys are present, uuid wins over id: "u-1" is kept and 3 is ignored.
    EXPECT_EQ(AppNotificationModel::fromJson(obj(R"({"uuid":"u-1","id":3})")).id, QStringLiteral("u-1"));

    // A date without an offset is taken as local time, so its clock time stays 10:00 in whatever
    // zone the test runs.
    const auto local = AppNotificationModel::fromJson(obj(R"({"read_at":"2025-01-05 10:00:00"})"));
    ASSERT_TRUE(local.readAt);
    EXPECT_EQ(local.readAt->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local.readAt->time(), QTime(10, 0));
    // A date with an offset is compared as an instant: 10:00 at +02:00 is 08:00 UTC. The six
    // fractional digits must not make the parse fail.
    const auto utc = AppNotificationModel::fromJson(obj(R"({"created_at":"2025-01-05T10:00:00.000000+02:00"})"));
    ASSERT_TRUE(utc.createdAt);
    EXPECT_EQ(*utc.createdAt, QDateTime(QDate(2025, 1, 5), QTime(8, 0), Qt::UTC));
    // A read time that is no date: the notification counts as unread.
    EXPECT_TRUE(AppNotificationModel::fromJson(obj(R"({"read_at":"hier"})")).isUnread());

    // Goes through toJson and back, so a key written under another name than the one read would
    // lose the id or the data map here.
    const auto full = AppNotificationModel::fromJson(obj(R"({"uuid":"a","type":"payroll_payment","data":{"hint":"x"}})"));
    const auto back = AppNotificationModel::fromJson(full.toJson());
    EXPECT_EQ(back.id, QStringLiteral("a"));
    ASSERT_TRUE(back.data);
    EXPECT_EQ(JsonText::toString(Json(*back.data)), QStringLiteral(R"({"hint":"x"})"));
}

TEST_F(DataSourceTest, FetchNotifications_ReadsEveryAnswerShape) {
    struct Case {
        const char* body;
        int page, items, current, last, unread;
    };
    // Columns after the body are the page asked for, then the expected item count, current page,
    // last page and unread count. In the second row the entry 3 is no object and is dropped, "3"
    // is read as a number, and the missing current_page falls back to the asked page 4. In the
    // last row 2.0 is not accepted as a page number, so the asked page 1 stands, while the text
    // "9" is read as 9 and the text in data gives no items.
    const Case cases[] = {
        {R"({"success":true,"data":[{"uuid":"a"},{"uuid":"b"}],"meta":{"current_page":2,"last_page":5,"unread_count":7}})",
         2, 2, 2, 5, 7},
        {R"({"success":"1","data":{"items":{"data":[{"uuid":"a"},3]},"meta":{"last_page":"3"}}})", 4, 1, 4, 3, 0},
        {R"({"success":true,"data":{"notifications":[{"uuid":"a"}]}})", 2, 1, 2, 1, 0},
        {R"({"success":"TRUE","data":"rien","meta":{"current_page":2.0,"unread_count":"9"}})", 1, 0, 1, 1, 9},
    };
    NotificationsRemoteDataSource remote;
    for (const Case& c : cases) {
        // The answer is registered again for each row under the same method and path, so the
        // latest registration has to be the one that replies.
        server.onJson(QStringLiteral("GET"), QStringLiteral("/notifications"), QByteArray(c.body));
        const NotificationsPageResult result = TestSupport::await(remote.fetchNotifications(c.page));
        EXPECT_EQ(result.items.size(), c.items) << c.body;
        EXPECT_EQ(result.currentPage, c.current) << c.body;
        EXPECT_EQ(result.lastPage, c.last) << c.body;
        EXPECT_EQ(result.unreadCount, c.unread) << c.body;
    }
    // The last recorded request comes from the fourth row, which asked for page 1. The bearer
    // value is the token saved by the fixture's SetUp.
    EXPECT_EQ(server.requests().last().query.value(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(server.requests().last().header(QStringLiteral("Authorization")), QStringLiteral("Bearer jeton-de-test"));
}

TEST_F(DataSourceTest, FetchNotifications_RefusalsFailWithTheServersMessage) {
    struct Case {
        QByteArray body;
        QString message;
    };
    // A missing success flag, 0 and "yes" all count as refusal, whereas the shapes test accepts
    // true, "1" and "TRUE". Without a server message the general loading text is used, and a
    // top-level list has a message of its own.
    const QList<Case> cases{
        {R"({"success":0,"message":"Accès refusé"})", QStringLiteral("Accès refusé")},
        {R"({"success":"yes"})", QStringLiteral("Impossible de charger les notifications.")},
        {R"({"data":[]})", QStringLiteral("Impossible de charger les notifications.")},
        {R"([1,2])", QStringLiteral("Réponse notifications invalide.")},
    };
    NotificationsRemoteDataSource remote;
    for (const Case& c : cases) {
        server.onJson(QStringLiteral("GET"), QStringLiteral("/notifications"), c.body);
        try {
            TestSupport::await(remote.fetchNotifications(1));
            // Reached when the call returned normally, which is itself the failure here.
            ADD_FAILURE() << c.body.constData();
        } catch (const ApiException& e) {
            EXPECT_EQ(e.message(), c.message) << c.body.constData();
        }
    }
}

TEST_F(DataSourceTest, FetchNotification_UnknownUuidGivesTheServersMessage) {
    // The message in the body must reach the caller even though the status is 404.
    server.onJson(QStringLiteral("GET"), QStringLiteral("/notifications/*"),
                  R"({"success":false,"message":"Notification introuvable sur le serveur"})", 404);
    NotificationsRemoteDataSource remote;
    try {
        TestSupport::await(remote.fetchNotification(QStringLiteral("inconnu")));
        ADD_FAILURE();
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Notification introuvable sur le serveur"));
    }
    // The uuid has to be part of the path, since the wildcard above would answer for any value.
    EXPECT_EQ(server.requests().last().relativePath, QStringLiteral("/notifications/inconnu"));
}

TEST_F(DataSourceTest, DeviceTokens_BodiesAndFailuresNeverThrow) {
    server.onJson(QStringLiteral("POST"), QStringLiteral("/device-push-tokens"), R"({"success":true})");
    // Deactivation gets a 500 on purpose: its failure must be swallowed, yet the request must
    // still have gone out with the right body, as checked below.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/device-push-tokens/deactivate"), R"({"message":"x"})", 500);
    NotificationsRemoteDataSource remote;
    EXPECT_TRUE(TestSupport::await(
        remote.registerDeviceToken(QStringLiteral("tok"), QStringLiteral("windows"), QStringLiteral("veltra-app"))));
    // Compared as raw bytes, so the key order and the absence of spaces matter too.
    EXPECT_EQ(server.requests().last().body, QByteArray(R"({"token":"tok","platform":"windows","device_name":"veltra-app"})"));
    EXPECT_NO_THROW(TestSupport::await(remote.deactivateDeviceToken(QStringLiteral("tok"))));
    EXPECT_EQ(server.requests().last().body, QByteArray(R"({"token":"tok"})"));
    // A refusal in a well-formed answer comes back as false and not as an exception.
    server.onJson(QStringLiteral("POST"), QStringLiteral("/device-push-tokens"), R"({"success":false})");
    EXPECT_FALSE(TestSupport::await(
        remote.registerDeviceToken(QStringLiteral("tok"), QStringLiteral("windows"), QStringLiteral("veltra-app"))));
}

TEST_F(DataSourceTest, PushToken_KeptInTheCredentialStoreNotTheUserJson) {
    TestSupport::await(NotificationsRemoteDataSource::savePushTokenLocally(QStringLiteral("secret-push")));
    EXPECT_EQ(TestSupport::await(NotificationsRemoteDataSource::storedPushToken()), QStringLiteral("secret-push"));
    const auto user = TokenStorage::getUserData();
    EXPECT_FALSE(user && user->contains("fcm_token"));
    // Saving nullopt removes the stored token, so reading it afterwards gives no value.
    TestSupport::await(NotificationsRemoteDataSource::savePushTokenLocally(std::nullopt));
    EXPECT_FALSE(TestSupport::await(NotificationsRemoteDataSource::storedPushToken()));
}
