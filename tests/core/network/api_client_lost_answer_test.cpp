// A write whose answer never came may have been done: the client says the outcome is unknown,
// and a create that carries its client uuid is checked (looked up, or sent again with the same
// uuid) before anything is said to have failed or succeeded.
#include "network_test_fixture.h"

#include "support/silent_port.h"
#include "support/write_hold_audit.h"

#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kPublicHost = QStringLiteral("127.0.0.2");
constexpr const char* kUuid = "6f1c2b9e-1d2a-4c3b-9e8f-7a6b5c4d3e2f";

Json announcement() {
    return JsonObject{{"uuid", kUuid}, {"title", "Réunion des parents"}, {"content", "Samedi à 9 h"}};
}

class LostAnswerTest : public NetworkTest {
protected:
    void SetUp() override {
        captureLog();
        useCloud(server.baseUrl());
    }
    void TearDown() override {
        server.stop();
        NetworkTest::TearDown();
    }
    // The announcements, kept by uuid; the first POST's connection is cut before the server does
    // anything, the next ones are stored.
    void announcementsCuttingTheFirstPost() {
        FakeApiServer::CollectionOptions options;
        options.uuidIsIdentity = true;
        options.beforeWrite = [posts = 0](const RecordedRequest&) mutable -> std::optional<FakeResponse> {
            if (++posts > 1) return std::nullopt;
            FakeResponse cut;
            cut.dropConnection = true;
            return cut;
        };
        server.addCollection(QStringLiteral("/announcements"), {}, options);
    }
    FakeApiServer server{kPublicHost};
};

}  // namespace

// The server stores the announcement at once and answers only long after the client's time-out:
// the user is told the answer is late, the record is found by its uuid, and the save succeeds.
TEST_F(LostAnswerTest, CreateWithUuid_AnswerLatePastTheTimeOut_SaysUnknownThenFindsTheSavedRecord) {
    WriteHoldAudit::setEnabled(false);  // the dialog is watched here
    FakeApiServer::CollectionOptions options;
    options.uuidIsIdentity = true;
    options.answerDelayMs = [](const RecordedRequest& req) { return req.method == u"POST" ? 3000 : 0; };
    server.addCollection(QStringLiteral("/announcements"), {}, options);
    ApiClient::setTimeoutScaleForTests(0.005);  // receive 90 s -> 450 ms

    QWidget page;
    page.resize(600, 400);
    page.show();
    auto* dialog = new QDialog(&page);
    auto* save = new QPushButton(QStringLiteral("Enregistrer"), dialog);
    (new QVBoxLayout(dialog))->addWidget(save);
    dialog->resize(400, 300);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    std::optional<ApiResponse> answer;
    QString failure;
    QObject::connect(save, &QPushButton::clicked, dialog, [&] {
        const Json body = announcement();
        QCoro::connect(
            [](Json body, std::optional<ApiResponse>* answer, QString* failure) -> QCoro::Task<> {
                try {
                    const ApiClient client;
                    *answer = co_await client.post(QStringLiteral("/announcements"), body);
                } catch (const ApiException& e) {
                    *failure = e.message();
                }
            }(body, &answer, &failure),
            dialog, [] {});
    });
    QTest::mouseClick(save, Qt::LeftButton);

    // The outcome is not known yet: the dialog says so, and stays.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QLabel* bar = SnackBar::current(dialog);
        return bar && bar->text() == WriteInFlight::kCheckingText;
    }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(WriteInFlight::holds(dialog));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answer || !failure.isEmpty(); }, 5000)) << failure.toStdString();
    ASSERT_TRUE(answer) << failure.toStdString();
    EXPECT_EQ(JsonValue::toQString(answer->data.at("data").at("uuid").as_string()), QString::fromLatin1(kUuid));
    // Found, not sent again: one create, one look-up by its uuid.
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/announcements")), 1);
    EXPECT_EQ(server.count(QStringLiteral("GET"), QStringLiteral("/announcements/") + QString::fromLatin1(kUuid)), 1);
    EXPECT_EQ(server.collectionRows(QStringLiteral("/announcements")).size(), 1);
    EXPECT_FALSE(WriteInFlight::holds(dialog));
    dialog->reject();
}

// The check can last far longer than a message is shown (its look-up waits up to 30 s): the
// "vérification…" message stays as long as it runs, and leaves once its outcome is in.
TEST_F(LostAnswerTest, CreateWithUuid_CheckLongerThanAMessage_CheckingShownUntilTheOutcome) {
    WriteHoldAudit::setEnabled(false);  // the dialog is watched here
    announcementsCuttingTheFirstPost();
    // The look-up by uuid answers, "not there", only after the time a message is shown.
    const int lookUpMs = SnackBar::kDurationMs + 800;
    server.on(QStringLiteral("GET"), QStringLiteral("/announcements/*"), [lookUpMs](const RecordedRequest&) {
        FakeResponse missing = FakeApiServer::json(R"({"success":false,"message":"Introuvable"})", 404);
        missing.delayMs = lookUpMs;
        return missing;
    });

    QWidget page;
    page.resize(600, 400);
    page.show();
    auto* dialog = new QDialog(&page);
    dialog->resize(400, 300);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const auto checking = [&] {
        QLabel* bar = SnackBar::current(dialog);
        return bar && bar->isVisible() && bar->text() == WriteInFlight::kCheckingText;
    };
    std::optional<ApiResponse> answer;
    QCoro::connect(ApiClient().post(QStringLiteral("/announcements"), announcement()), dialog,
                   [&](const ApiResponse& r) { answer = r; });

    ASSERT_TRUE(TestSupport::waitUntil(checking));
    QElapsedTimer shown;
    shown.start();
    // Past the time a message is shown, the check still runs: the message is still there.
    TestSupport::waitUntil([&] { return answer || shown.elapsed() > SnackBar::kDurationMs + 300; }, lookUpMs);
    ASSERT_FALSE(answer) << "the look-up ended before the message's own time was over";
    EXPECT_TRUE(checking());

    ASSERT_TRUE(TestSupport::waitUntil([&] { return bool(answer); }, lookUpMs + 5000));
    EXPECT_EQ(answer->statusCode, 201);
    EXPECT_FALSE(checking());  // the outcome is in: the message has gone
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/announcements")), 2);
    dialog->reject();
}

// The connection is cut before the server did anything: the record is not there, so the create
// is sent again with the same uuid, and that answer is the outcome.
TEST_F(LostAnswerTest, CreateWithUuid_CutBeforeItWasDone_NotFoundThenSentAgainWithTheSameUuid) {
    announcementsCuttingTheFirstPost();

    const ApiResponse answer = TestSupport::await(ApiClient().post(QStringLiteral("/announcements"), announcement()));

    EXPECT_EQ(answer.statusCode, 201);
    const QList<RecordedRequest> sent = server.requests(QStringLiteral("POST"), QStringLiteral("/announcements"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].body, sent[1].body);
    EXPECT_EQ(server.collectionRows(QStringLiteral("/announcements")).size(), 1);
}

// The offline queue's replay is a background write: its lost answer is checked as quietly as it
// was sent, and the window the user is reading says nothing of it.
TEST_F(LostAnswerTest, BackgroundCreate_CutAnswer_CheckedWithoutAWordToTheUser) {
    announcementsCuttingTheFirstPost();
    QWidget page;
    page.resize(600, 400);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    bool sawChecking = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QLabel* bar = SnackBar::current(&page); bar && bar->text() == WriteInFlight::kCheckingText) sawChecking = true;
    });
    watch.start(5);

    QCoro::Task<ApiResponse> replay = [&] {
        const WriteInFlight::Background background;
        return ApiClient().post(QStringLiteral("/announcements"), announcement());
    }();
    const ApiResponse answer = TestSupport::await(std::move(replay));

    EXPECT_EQ(answer.statusCode, 201);
    EXPECT_EQ(server.requests(QStringLiteral("POST"), QStringLiteral("/announcements")).size(), 2);
    EXPECT_FALSE(sawChecking);
    EXPECT_FALSE(SnackBar::current(&page));
}

// A server that stays silent through the check: the outcome stays unknown, and the user is told
// to try again, which the same uuid makes safe.
TEST_F(LostAnswerTest, CreateWithUuid_ServerSilentThroughTheCheck_OutcomeUnknownNeverFailed) {
    SilentPort silent(SilentPort::Mode::neverAnswers, kPublicHost);
    useCloud(silent.baseUrl());
    ApiClient::setTimeoutScaleForTests(0.005);

    const ApiException error = failureOf(ApiClient().post(QStringLiteral("/announcements"), announcement()));

    EXPECT_TRUE(error.isOutcomeUnknown());
    EXPECT_EQ(error.message(), ApiException::kOutcomeUnknownRetryText);
    EXPECT_EQ(loggedCount(QStringLiteral("vérification de l'enregistrement")), 1);
}

// Without a uuid to check by, a write whose answer was lost says only that its outcome is unknown;
// a write refused before it went out (nothing listens) and a server's refusal are known failures.
TEST_F(LostAnswerTest, WritesWithoutUuid_LostAnswerUnknown_RefusedConnectionAndRefusalKnown) {
    server.on(QStringLiteral("PUT"), QStringLiteral("/levels/*"), [](const RecordedRequest&) {
        FakeResponse late = FakeApiServer::json(R"({"success":true})");
        late.delayMs = 2000;
        return late;
    });
    server.onJson(QStringLiteral("DELETE"), QStringLiteral("/levels/*"), R"({"message":"Niveau utilisé"})", 422);
    ApiClient::setTimeoutScaleForTests(0.005);
    const Json body = JsonObject{{"title", "6e"}};

    const ApiException late = failureOf(ApiClient().put(QStringLiteral("/levels/7"), body));
    EXPECT_TRUE(late.isOutcomeUnknown());
    EXPECT_EQ(late.message(), ApiException::kOutcomeUnknownText);
    EXPECT_EQ(server.count(QStringLiteral("PUT"), QStringLiteral("/levels/7")), 1);

    const ApiException refused = failureOf(ApiClient().del(QStringLiteral("/levels/7")));
    EXPECT_FALSE(refused.isOutcomeUnknown());
    EXPECT_EQ(refused.message(), QStringLiteral("Niveau utilisé"));

    useCloud(QStringLiteral("http://%1:%2/api/v1").arg(kPublicHost).arg(SilentPort::closedPort(kPublicHost)));
    const ApiException closed = failureOf(ApiClient().put(QStringLiteral("/levels/7"), body));
    EXPECT_FALSE(closed.isOutcomeUnknown());
}
