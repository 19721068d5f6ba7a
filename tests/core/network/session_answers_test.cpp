// Answers kept for the session: callers at the same time share one request, later ones get the
// kept answer, a write to the resource or another section asks again, a failure is never kept.
#include "network_test_fixture.h"

#include "core/network/session_answers.h"
#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"

#include <QList>

namespace {

class SessionAnswersTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        server.on("GET", "/school-years/current", [this](const RecordedRequest&) {
            FakeResponse answer = FakeApiServer::json(
                QStringLiteral(R"({"success":true,"data":{"id":%1,"title":"2025-2026"}})").arg(++served).toUtf8());
            answer.delayMs = 50;  // long enough for the other callers to come meanwhile
            return answer;
        });
        server.onJson("POST", "/school-years", R"({"success":true,"data":{"id":9}})", 201);
    }

    // The id of the year each of `callers` got, asked all at once.
    QList<qint64> askTogether(int callers) {
        QList<std::optional<qint64>> got(callers);
        const QString url = server.baseUrl() + QStringLiteral("/school-years/current");
        for (int i = 0; i < callers; ++i)
            [](QString u, std::optional<qint64>* out) -> QCoro::Task<> {
                try {
                    const ApiResponse r = co_await SessionAnswers::get(ApiClient(), u);
                    *out = JsonParse::asInt(JsonParse::field(
                        JsonParse::asObjectMap(JsonParse::field(JsonParse::asObjectMap(r.data), "data")), "id"));
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what();
                    *out = -2;
                }
            }(url, &got[i]);
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] { return std::all_of(got.begin(), got.end(), [](const auto& v) { return v.has_value(); }); }));
        QList<qint64> ids;
        for (const auto& v : got) ids << v.value_or(-1);
        return ids;
    }

    int asked() const { return server.count("GET", "/school-years/current"); }

    FakeApiServer server;
    std::atomic<int> served{0};
};

}  // namespace

TEST_F(SessionAnswersTest, CallersAtOnceAndLater_OneRequestOneAnswer) {
    EXPECT_EQ(askTogether(4), (QList<qint64>{1, 1, 1, 1}));
    EXPECT_EQ(askTogether(2), (QList<qint64>{1, 1}));
    EXPECT_EQ(asked(), 1);
}

TEST_F(SessionAnswersTest, WriteToTheResourceOrOtherSession_AsksAgain_OtherSectionDoesNot) {
    askTogether(1);
    TestSupport::await(ApiClient().post(server.baseUrl() + QStringLiteral("/school-years"), Json(JsonObject{})));
    EXPECT_EQ(askTogether(2), (QList<qint64>{2, 2}));
    // The sign-in chooses a section: the year is the same for every section.
    TokenStorage::setDegreeSchoolUuid(QStringLiteral("d1d1d1d1-1111-4111-8111-111111111111"));
    EXPECT_EQ(askTogether(1), (QList<qint64>{2}));
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("another-session")));
    EXPECT_EQ(askTogether(1), (QList<qint64>{3}));
    EXPECT_EQ(asked(), 3);
}

TEST_F(SessionAnswersTest, Failure_SharedWithThoseWaitingButNotKept) {
    server.onJson("GET", "/school-years/current", R"({"success":false})", 503);
    const QString url = server.baseUrl() + QStringLiteral("/school-years/current");
    int failures = 0;
    for (int i = 0; i < 2; ++i)
        [](QString u, int* count) -> QCoro::Task<> {
            try {
                co_await SessionAnswers::get(ApiClient(), u);
            } catch (const ApiException&) {
                ++*count;
            }
        }(url, &failures);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return failures == 2; }));
    EXPECT_EQ(asked(), 1);
    SetUp();  // the server answers again
    EXPECT_EQ(askTogether(1), (QList<qint64>{1}));
    EXPECT_EQ(asked(), 2);
}

namespace {

// The year's id in an answer.
qint64 yearIdOf(const ApiResponse& r) {
    return JsonParse::asInt(
               JsonParse::field(JsonParse::asObjectMap(JsonParse::field(JsonParse::asObjectMap(r.data), "data")), "id"))
        .value_or(-1);
}

}  // namespace

TEST_F(SessionAnswersTest, AskedAhead_FirstReaderTakesIt_NextOneAsksTheServer) {
    const QString url = server.baseUrl() + QStringLiteral("/school-years/current");
    SessionAnswers::askAhead(ApiClient(), url);

    // The reader comes while the answer is on its way, then another once it was taken.
    EXPECT_EQ(yearIdOf(TestSupport::await(SessionAnswers::getAhead(ApiClient(), url))), 1);
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(yearIdOf(TestSupport::await(SessionAnswers::getAhead(ApiClient(), url))), 2);
    EXPECT_EQ(asked(), 2);
}

TEST_F(SessionAnswersTest, AskedAhead_RefusedOrOtherSession_TheReaderAsksItself) {
    const QString url = server.baseUrl() + QStringLiteral("/school-years/current");
    server.onJson("GET", "/school-years/current", R"({"success":false})", 503);
    SessionAnswers::askAhead(ApiClient(), url);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return asked() == 1; }));
    ASSERT_TRUE(TestSupport::waitUntilNetworkSettles());
    SetUp();  // the server answers again
    EXPECT_EQ(yearIdOf(TestSupport::await(SessionAnswers::getAhead(ApiClient(), url))), 1);
    EXPECT_EQ(asked(), 2);

    // Asked ahead for another session: not given to this one.
    SessionAnswers::askAhead(ApiClient(), url);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return asked() == 3; }));
    ASSERT_TRUE(TestSupport::waitUntilNetworkSettles());
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("another-session")));
    EXPECT_EQ(yearIdOf(TestSupport::await(SessionAnswers::getAhead(ApiClient(), url))), 3);
    EXPECT_EQ(asked(), 4);
}
