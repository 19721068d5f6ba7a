/*
 * Sends real requests through QNetworkAccessManager to the fake server that the other network
 * tests rely on. It checks that a wildcard route answers and records what was received, that an
 * unknown path gives 404, and that a dropped connection reaches the client as an error and not as
 * an answer.
 */
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
// The address and body are taken by value so that they live in the coroutine frame across the
// suspension. The manager is a plain pointer and must outlive the task.
QCoro::Task<std::pair<int, QByteArray>> post(QNetworkAccessManager* nam, QUrl url, QByteArray body) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("X-Test", "1");
    std::unique_ptr<QNetworkReply> reply(nam->post(request, body));
    co_await reply.get();
    // With no HTTP status the attribute is invalid and toInt() gives 0.
    co_return std::pair{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
}
}  // namespace

TEST(FakeApiServer, Route_RequestThroughQNetworkAccessManager_AnsweredAndRecorded) {
    FakeApiServer server;
    server.onJson(QStringLiteral("POST"), QStringLiteral("/students/*"), R"({"success":true})", 201);
    QNetworkAccessManager nam;

    const auto [status, body] =
        TestSupport::await(post(&nam, QUrl(server.baseUrl() + QStringLiteral("/students/abc?x=1")), R"({"a":1})"));

    EXPECT_EQ(status, 201);
    EXPECT_EQ(body, QByteArray(R"({"success":true})"));
    // The request is found by its concrete path, without "?x=1"; the query is recorded apart, as x
    // = 1.
    const auto requests = server.requests(QStringLiteral("POST"), QStringLiteral("/students/abc"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].body, QByteArray(R"({"a":1})"));
    EXPECT_EQ(requests[0].query.value(QStringLiteral("x")), QStringLiteral("1"));
    // Sent as X-Test and looked up in lower case, as HTTP header names ignore case.
    EXPECT_EQ(requests[0].header(QStringLiteral("x-test")), QStringLiteral("1"));
}

TEST(FakeApiServer, UnknownRoute_Answers404) {
    FakeApiServer server;
    QNetworkAccessManager nam;
    const auto [status, body] = TestSupport::await(post(&nam, QUrl(server.baseUrl() + QStringLiteral("/nope")), {}));
    EXPECT_EQ(status, 404);
}

TEST(FakeApiServer, DropConnection_ClientSeesTheConnectionCloseWithoutAnswer) {
    FakeApiServer server(QStringLiteral("127.0.0.2"));
    server.on(QStringLiteral("GET"), QStringLiteral("/cut"), [](const RecordedRequest&) {
        FakeResponse r;
        r.dropConnection = true;
        return r;
    });
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/cut")));
    std::unique_ptr<QNetworkReply> reply(nam.get(request));

    ASSERT_TRUE(TestSupport::waitUntil([&] { return reply->isFinished(); }));

    EXPECT_EQ(reply->error(), QNetworkReply::RemoteHostClosedError);
    // An invalid attribute shows that no status line arrived, which tells a cut connection from an
    // error answer.
    EXPECT_FALSE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    EXPECT_TRUE(server.origin().startsWith(QStringLiteral("http://127.0.0.2:")));
}
