// The generation sheet and the "Générer" buttons against the fake back end: the step and its
// percentage while the job runs, the preferred solution handed back at completion, a cancel the
// server refuses (the job is still followed and the refusal said), and the buttons while the
// app's background job runs.
#include "core/network/network_test_fixture.h"

#include "features/timetable/presentation/state/timetable_generation_controller.h"
#include "features/timetable/presentation/widgets/timetable_generate_button.h"
#include "features/timetable/presentation/widgets/timetable_generation_sheet.h"

#include "core/navigation/snack_bar.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <atomic>

namespace {

// The text has to be a JSON object: the parse result is dereferenced without a check, so a typing
// slip in a literal breaks the test itself and not the sheet.
TimetableGenerationStatus statusOf(const QByteArray& json) {
    return TimetableGenerationStatus::fromJson(JsonText::parse(json)->as_object());
}

// Finds a visible widget by its object name, whatever window holds it. It gives null while the
// widget does not exist, is hidden or is not a T, so callers poll it inside waitUntil. The default
// QWidget suits checks that just ask whether something shows.
template <typename T = QWidget>
T* shown(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible()) return qobject_cast<T*>(w);
    return nullptr;
}

class TimetableGenerationSheetTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        Preferences::instance().clearAll();
        // These timings are static and outlive the test, which is why TearDown puts 2500 and 800
        // ms back. The same goes for the poll interval: 40 ms here, 2000 ms afterwards.
        TimetableGenerationSheet::setTimingForTests(std::chrono::milliseconds(30), std::chrono::milliseconds(10));
        TimetableGenerationController::setPollIntervalForTests(std::chrono::milliseconds(40));
        host.resize(800, 600);
        host.show();
    }
    void TearDown() override {
        TimetableGenerationSheet::setTimingForTests(std::chrono::milliseconds(2500), std::chrono::milliseconds(800));
        TimetableGenerationController::setPollIntervalForTests(std::chrono::milliseconds(2000));
        // The controller is one instance for the whole process. Without this, the job "g3"
        // attached by the button test would still be known to the next test.
        TimetableGenerationController::instance().clear();
        // An assertion that fails leaves its sheet open. Closing it here keeps shown() from
        // finding that old sheet in a later test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) d->close();
        server.stop();
        NetworkTest::TearDown();
    }
    // The status route answers "running" at 40 % until `done` is set, then "completed".
    void routeStatus(const QString& id) {
        // The id is captured by value because the handler runs long after this call returned.
        // `done` is read at each request, so setting it changes the answer to the next poll
        // without a new route.
        server.on("GET", "/timetables/generations/" + id, [this, id](const RecordedRequest&) {
            if (done)
                return FakeApiServer::json(QStringLiteral(R"({"success":true,"data":{"id":"%1","status":"completed",
                    "progress":100,"diagnostics":{"reason":"SOLUTION_FOUND"}}})")
                                               .arg(id)
                                               .toUtf8());
            return FakeApiServer::json(
                QStringLiteral(R"({"success":true,"data":{"id":"%1","status":"running","step":"csp","progress":40}})")
                    .arg(id)
                    .toUtf8());
        });
    }

    FakeApiServer server;
    QWidget host;
    // Atomic because the test writes it while the server's handler may be reading it.
    std::atomic<bool> done = false;
};

}  // namespace

// s1 has the better rank but is not valid, so s2 must come back: taking the first entry or the
// lowest rank would fail here.
TEST_F(TimetableGenerationSheetTest, Running_StepAndPercentShown_Completion_ReturnsTheFirstValidSolution) {
    routeStatus("g1");
    server.onJson("GET", "/timetables/generations/g1/solutions",
                  R"({"success":true,"data":{"solutions":[{"id":"s1","rank":1,"valid":false,"score":40},
                                                          {"id":"s2","rank":2,"valid":true,"score":87}]}})");
    // Two levels: the outer optional stays empty until the sheet's task ends, the inner one is
    // what the sheet returned and may itself be empty.
    std::optional<std::optional<TimetableGenerationSheetResult>> result;
    QCoro::connect(TimetableGenerationSheet::show(&host, SchedulesRemoteDataSource(ApiClient()),
                                                  statusOf(R"({"id":"g1","status":"pending","progress":0})")),
                   &host, [&](std::optional<TimetableGenerationSheetResult> r) { result = std::move(r); });

    // The sheet was opened at 0 %, so 40 % can only come from a status request. Comparing the end
    // of the text leaves the wording of the step free.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        auto* line = shown<QLabel>("generationSheetLine");
        return line && line->text().endsWith(QStringLiteral(" (40 %)"));
    }));
    EXPECT_TRUE(shown("generationSheetCancel"));
    EXPECT_TRUE(shown("generationSheetContinue"));
    done = true;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }, 10000));
    // Asserted level by level, since reading through an empty optional is undefined behaviour.
    ASSERT_TRUE(result->has_value());
    ASSERT_TRUE((*result)->solution.has_value());
    EXPECT_EQ((*result)->solution->id, "s2");
    EXPECT_FALSE((*result)->cancelled);
}

TEST_F(TimetableGenerationSheetTest, CancelRefused_JobStillFollowed_RefusalSaid_NotReportedCancelled) {
    routeStatus("g2");
    // Read at each request: the same route refuses the first click with a 409 and accepts the
    // second once this is false.
    std::atomic<bool> refuse = true;
    server.on("POST", "/timetables/generations/g2/cancel", [&refuse](const RecordedRequest&) {
        return refuse ? FakeApiServer::json(R"({"success":false,"message":"Annulation impossible"})", 409)
                      : FakeApiServer::json(R"({"success":true,"data":{"id":"g2","status":"cancelled"}})");
    });
    std::optional<std::optional<TimetableGenerationSheetResult>> result;
    QCoro::connect(TimetableGenerationSheet::show(&host, SchedulesRemoteDataSource(ApiClient()),
                                                  statusOf(R"({"id":"g2","status":"running","progress":10})")),
                   &host, [&](std::optional<TimetableGenerationSheetResult> r) { result = std::move(r); });
    QPushButton* cancel = nullptr;
    // The assignment inside the condition keeps the button found by the last try, and both clicks
    // below use it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (cancel = shown<QPushButton>("generationSheetCancel")); }));
    QTest::mouseClick(cancel, Qt::LeftButton);

    ASSERT_TRUE(TestSupport::waitUntil([&] {
        auto* error = shown<QLabel>("generationSheetError");
        return error && error->text() == QStringLiteral("Annulation impossible");
    })) << server.count("POST", "/timetables/generations/g2/cancel");
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(cancel->isEnabled());
    const int polls = server.count("GET", "/timetables/generations/g2");
    // Waits for two more status requests: with 4 counted, it ends at 6. A single one could have
    // been under way when the refusal came; the second shows that polling goes on.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/timetables/generations/g2") > polls + 1; }));

    refuse = false;
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_TRUE((*result)->cancelled);
}

TEST_F(TimetableGenerationSheetTest, Buttons_WhileTheBackgroundJobRuns_WaitAndExplain_ThenGenerateAgain) {
    routeStatus("g3");
    int pressed = 0;
    TimetableGenerateButton button([&] { ++pressed; }, true, &host);
    button.show();
    // Never shown by the test: its visibility has to follow the controller's job, first hidden,
    // then visible after attach, then hidden again.
    TimetableGenerationHeaderButton header(&host);  // shown by itself while a job runs
    EXPECT_EQ(button.text(), QStringLiteral("Générer"));
    EXPECT_FALSE(header.isVisible());
    QTest::mouseClick(button.button(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);

    TestSupport::await(TimetableGenerationController::instance().attach("ds-A", "g3"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return button.text() == QStringLiteral("En attente"); }));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return header.isVisible(); }));
    // The same click as before the job, but the callback must not run: the count stays at 1 and
    // the snack bar gives the controller's own busy text.
    QTest::mouseClick(button.button(), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);  // nothing started beside the running job
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        QLabel* snack = SnackBar::current(&host);
        return snack && snack->text() == TimetableGenerationController::instance().busyMessage();
    }));

    // The next poll reads "completed", which ends the job in the controller; both widgets then
    // return to their idle state without being touched.
    done = true;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return button.text() == QStringLiteral("Générer"); }, 10000));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !header.isVisible(); }));
}
