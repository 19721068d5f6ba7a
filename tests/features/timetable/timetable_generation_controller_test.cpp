// The background timetable job against the fake back end: start, polls, completion with its one
// toast, the record kept per section across a restart, a job the server forgot, a refused
// cancel, a second section, and polls that never overlap.
#include "core/network/network_test_fixture.h"

#include "features/timetable/data/datasources/timetable_generation_local_store.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"
#include "features/timetable/timetable_feature.h"

#include "support/fake_plugins.h"

#include "core/di/session_hooks.h"
#include "core/notifications/local_notification_service.h"
#include "core/utils/preferences.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Follows background timetable jobs through the controller, with a loopback server giving the
// statuses, fake plugins collecting the toasts and the preferences holding one record per school.
// A job enters by attach, which writes the record, or by restore, which reads it back; timed polls
// then move it to an end state. Completion keeps the id and the record until acknowledged, while
// failure, a successful cancel or a 404 drops both. Preferences, notifications and the poll
// interval are process-wide, so SetUp resets them before a test creates its controller.
class TimetableGenerationControllerTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        Preferences::instance().clearAll();
        LocalNotificationService::instance().resetForTests();
        FakePlugins::reinstall();
        // The interval is static and shared by every controller; 40 ms lets a test see several
        // polls quickly, and TearDown puts 2000 ms back.
        TimetableGenerationController::setPollIntervalForTests(std::chrono::milliseconds(40));
    }
    void TearDown() override {
        TimetableGenerationController::setPollIntervalForTests(std::chrono::milliseconds(2000));
        NetworkTest::TearDown();
    }
    // The status route answers the statuses in turn, the last one for ever.
    void answerStatuses(const QString& id, QList<QByteArray> bodies) {
        // The handler outlives this call, so it holds the counter through a shared pointer; a
        // local variable would dangle.
        auto index = std::make_shared<std::atomic<int>>(0);
        server.on("GET", "/timetables/generations/" + id, [bodies, index](const RecordedRequest&) {
            // fetch_add returns the old value: two bodies give indexes 0, 1, 1, 1 and so on. The
            // list must not be empty, or the index would be -1.
            const int i = std::min(int(bodies.size()) - 1, index->fetch_add(1));
            return FakeApiServer::json(bodies[i]);
        });
    }
    static QList<FakeDesktopNotifier::Toast> toasts() { return FakePlugins::get().desktopNotifier.shown; }
    // A missing record reads as an empty string, which is how the tests recognise that it was
    // removed.
    static QString stored(const QString& degreeSchoolId) {
        return Preferences::instance()
            .getString(TimetableGenerationLocalStore::key(degreeSchoolId))
            .value_or(QString());
    }

    FakeApiServer server{QStringLiteral("127.0.0.2")};
};

TEST_F(TimetableGenerationControllerTest, Job_PolledToCompletion_KeptUntilAcknowledged_RestoredAfterRestart) {
    answerStatuses("g1", {R"({"success":true,"data":{"id":"g1","status":"running","step":"csp","progress":40}})",
                          R"({"success":true,"data":{"id":"g1","status":"completed","progress":100}})"});
    TimetableGenerationController controller;
    TestSupport::await(controller.attach("ds-A", "g1", "generate", std::nullopt, {"l1", "o1"}));
    EXPECT_TRUE(controller.isRunning());
    // The record is already written when attach finishes, before the job ends, so closing the app
    // midway does not lose it. The level and option sit flat beside the id.
    EXPECT_EQ(stored("ds-A"), R"({"id":"g1","kind":"generate","level_id":"l1","option_id":"o1"})");
    EXPECT_EQ(controller.statusMessage(),
              QStringLiteral("Recherche d’horaires en cours. Une notification vous préviendra."));

    QTRY_VERIFY_WITH_TIMEOUT(controller.status() && controller.status()->isCompleted(), 10000);
    EXPECT_FALSE(controller.isRunning());
    EXPECT_FALSE(controller.isPolling());
    EXPECT_EQ(controller.generationId(), QStringLiteral("g1"));  // kept for the planner to apply
    // The toast has its own wait because it may be shown a little after the status turns to
    // completed.
    QTRY_COMPARE_WITH_TIMEOUT(toasts().size(), 1, 5000);
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Horaires prêts"));
    EXPECT_EQ(toasts()[0].body, QStringLiteral("Une grille a été trouvée. Ouvrez Horaires pour la vérifier."));
    EXPECT_FALSE(stored("ds-A").isEmpty());
    const int requests = server.count("GET", "/timetables/generations/g1");
    // 200 ms covers five poll intervals, enough for a timer left running to show up in the count.
    QTest::qWait(200);
    EXPECT_EQ(server.count("GET", "/timetables/generations/g1"), requests);  // polling stopped

    // In this run, restoring the job already followed tells nothing again.
    TestSupport::await(controller.restore("ds-A"));
    EXPECT_TRUE(TestSupport::staysTrue([] { return toasts().size() == 1; }, 200));

    // Another run of the app: the stored job is followed again and its end told again, as long
    // as nobody acknowledged it.
    TimetableGenerationController restarted;
    TestSupport::await(restarted.restore("ds-A"));
    EXPECT_TRUE(restarted.isRunning());  // no status yet
    EXPECT_EQ(restarted.scope().levelId, QStringLiteral("l1"));
    QTRY_VERIFY_WITH_TIMEOUT(restarted.status() && restarted.status()->isCompleted(), 10000);
    // Both controllers report to the same fake notifier, so the total is 2: one toast from the
    // first run and one from the restart.
    QTRY_COMPARE_WITH_TIMEOUT(toasts().size(), 2, 5000);
    EXPECT_EQ(toasts()[1].title, QStringLiteral("Horaires prêts"));
    EXPECT_TRUE(TestSupport::staysTrue([] { return toasts().size() == 2; }, 300));

    // Another section never acknowledges it; its own section does.
    EXPECT_FALSE(TestSupport::await(restarted.acknowledgeFor("ds-B")));
    // The school alone is not enough: the level l2 differs from the l1 the job was started with,
    // so the job stays.
    EXPECT_FALSE(TestSupport::await(restarted.acknowledgeFor("ds-A", {"l2", "o1"})));
    EXPECT_TRUE(TestSupport::await(restarted.acknowledgeFor("ds-A", {"l1", "o1"})));
    EXPECT_FALSE(restarted.generationId());
    EXPECT_TRUE(stored("ds-A").isEmpty());
}

TEST_F(TimetableGenerationControllerTest, FailedJob_OneToastRecordRemoved) {
    answerStatuses("g2", {R"({"success":true,"data":{"id":"g2","status":"failed","error_message":"Aucune grille"}})"});
    // A failed job leaves nothing to apply, so it is forgotten at once, without waiting for an
    // acknowledgement as a completed one does.
    TimetableGenerationController controller;
    TestSupport::await(controller.attach("ds-A", "g2"));
    QTRY_COMPARE_WITH_TIMEOUT(toasts().size(), 1, 10000);
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Horaires non générés"));
    // The toast body is the error_message sent by the server.
    EXPECT_EQ(toasts()[0].body, QStringLiteral("Aucune grille"));
    EXPECT_FALSE(controller.isRunning());
    EXPECT_FALSE(controller.generationId());
    EXPECT_TRUE(stored("ds-A").isEmpty());
    TimetableGenerationController restarted;
    // With the record gone there is nothing to follow, so a restart does not announce the failure
    // a second time.
    TestSupport::await(restarted.restore("ds-A"));
    EXPECT_FALSE(restarted.generationId());
    QTest::qWait(150);
    EXPECT_EQ(toasts().size(), 1);
}

TEST_F(TimetableGenerationControllerTest, ProposalJob_KindFromStatusAndToastTexts) {
    TimetableGenerationStatus pending;
    pending.generationId = QStringLiteral("p1");
    // The kind found in the diagnostics wins over the "generate" passed to attach: recovery_check
    // is stored as "propose".
    pending.diagnostics["kind"] = "recovery_check";
    // The message holds only spaces and counts as absent, so the toast falls back to its fixed
    // body.
    answerStatuses("p1", {R"({"success":true,"data":{"id":"p1","status":"completed",)"
                          R"("diagnostics":{"kind":"recovery_check","feasible":true,"message":"  "}}})"});
    TimetableGenerationController controller;
    TestSupport::await(controller.attach("ds-A", "p1", "generate", pending));
    // No scope was given to attach, so the record has no level_id or option_id.
    EXPECT_EQ(stored("ds-A"), R"({"id":"p1","kind":"propose"})");
    EXPECT_TRUE(controller.isPropose());
    EXPECT_EQ(controller.dialogTitle(), QStringLiteral("Recherche de propositions"));
    QTRY_COMPARE_WITH_TIMEOUT(toasts().size(), 1, 10000);
    EXPECT_EQ(toasts()[0].title, QStringLiteral("Horaire déjà valide"));
    EXPECT_EQ(toasts()[0].body, QStringLiteral("Ouvrez Vérification hebdo pour voir le résultat."));
}

TEST_F(TimetableGenerationControllerTest, JobUnknownToTheServer_ForgottenAndNoLongerPolled) {
    server.onJson("GET", "/timetables/generations/gone", R"({"message":"Ressource non trouvée"})", 404);
    // Writes the record directly, standing in for a job left behind by an earlier run.
    TimetableGenerationLocalStore::save("ds-A", {QStringLiteral("gone")});
    TimetableGenerationController controller;
    TestSupport::await(controller.restore("ds-A"));
    // The id disappears once the server has answered 404. That answer ends the job for good: the
    // record goes too, and no toast is shown.
    QTRY_VERIFY_WITH_TIMEOUT(!controller.generationId(), 10000);
    EXPECT_FALSE(controller.isRunning());
    EXPECT_FALSE(controller.isPolling());
    EXPECT_TRUE(stored("ds-A").isEmpty());
    EXPECT_TRUE(toasts().isEmpty());
    const int requests = server.count("GET", "/timetables/generations/gone");
    QTest::qWait(200);
    EXPECT_EQ(server.count("GET", "/timetables/generations/gone"), requests);
}

TEST_F(TimetableGenerationControllerTest, RefusedCancel_KeepsFollowingAndSaysWhy) {
    // The single running status repeats for ever, so nothing but the cancel can end this job.
    answerStatuses("g3", {R"({"success":true,"data":{"id":"g3","status":"running","progress":10}})"});
    server.onJson("POST", "/timetables/generations/g3/cancel", R"({"message":"Annulation impossible"})", 500);
    TimetableGenerationController controller;
    QSignalSpy refused(&controller, &TimetableGenerationController::cancelFailed);
    TestSupport::await(controller.attach("ds-A", "g3"));
    // cancel returns the reason of a refusal and an empty optional otherwise; the same refusal
    // also raises the cancelFailed signal once.
    const std::optional<QString> failure = TestSupport::await(controller.cancel());
    EXPECT_EQ(failure, QStringLiteral("Annulation impossible"));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(controller.generationId(), QStringLiteral("g3"));
    // After a refusal the job is still alive on the server, so the id, the polling and the record
    // must all stay.
    EXPECT_TRUE(controller.isPolling());
    EXPECT_FALSE(stored("ds-A").isEmpty());

    server.onJson("POST", "/timetables/generations/g3/cancel",
                  R"({"success":true,"data":{"id":"g3","status":"cancelled"}})");
    // An empty result here means that the cancel was accepted.
    EXPECT_FALSE(TestSupport::await(controller.cancel()));
    EXPECT_FALSE(controller.generationId());
    EXPECT_FALSE(controller.isPolling());
    EXPECT_TRUE(stored("ds-A").isEmpty());

    server.clearRequests();
    EXPECT_FALSE(TestSupport::await(controller.cancel()));  // no job: no request
    EXPECT_EQ(server.count("POST", "/timetables/generations/g3/cancel"), 0);
}

TEST_F(TimetableGenerationControllerTest, SecondSection_DoesNotTakeOverTheRunningJob) {
    answerStatuses("gA", {R"({"success":true,"data":{"id":"gA","status":"running"}})"});
    // Gives ds-B a real record, so that restore has a job it could wrongly switch to.
    TimetableGenerationLocalStore::save("ds-B", {QStringLiteral("gB")});
    TimetableGenerationController controller;
    TestSupport::await(controller.attach("ds-A", "gA"));
    TestSupport::await(controller.restore("ds-B"));
    // The running job has priority: restoring another section changes nothing, and gB is not even
    // asked for.
    EXPECT_EQ(controller.generationId(), QStringLiteral("gA"));
    EXPECT_TRUE(controller.isRunningFor("ds-A"));
    EXPECT_FALSE(controller.isRunningFor("ds-B"));
    EXPECT_FALSE(controller.ownsJob("ds-B"));
    EXPECT_EQ(server.count("GET", "/timetables/generations/gB"), 0);

    controller.clear();  // sign-out: memory only
    EXPECT_FALSE(controller.generationId());
    EXPECT_FALSE(stored("ds-A").isEmpty());
}

TEST_F(TimetableGenerationControllerTest, SlowStatusAnswers_NeverTwoRequestsInFlight) {
    // Two shared counters: the requests being answered now, and the highest number seen at once.
    auto inFlight = std::make_shared<std::atomic<int>>(0);
    auto most = std::make_shared<std::atomic<int>>(0);
    server.on("GET", "/timetables/generations/slow", [inFlight, most](const RecordedRequest&) {
        // The count includes this request, so polls that come one by one give 1.
        const int now = ++*inFlight;
        int seen = most->load();
        // Raises the maximum without a lock. A failed exchange reloads seen, so the loop ends once
        // now is stored or another thread has stored at least as much.
        while (now > seen && !most->compare_exchange_weak(seen, now)) {
        }
        // At 40 ms per interval, about seven polls fall due during one answer; if they did not
        // wait for it, the maximum would exceed 1.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        --*inFlight;
        return FakeApiServer::json(R"({"success":true,"data":{"id":"slow","status":"running"}})");
    });
    TimetableGenerationController controller;
    TestSupport::await(controller.attach("ds-A", "slow"));
    // Three requests are needed to show that polling goes on between slow answers and does not
    // simply stop after the first.
    QTRY_VERIFY_WITH_TIMEOUT(server.count("GET", "/timetables/generations/slow") >= 3, 15000);
    EXPECT_EQ(most->load(), 1);
    TestSupport::await(controller.acknowledge());
}

// Runs without the fixture, so it clears the preferences itself and has no server behind it.
TEST(TimetableGenerationLocalStore, StoredForms) {
    Preferences::instance().clearAll();
    // Text that is not an object is taken as the id, trimmed. An object may name it generationId,
    // but a blank id gives no record. Text with an opening brace that does not parse is rejected,
    // not used as a bare id.
    const QList<std::pair<QString, std::optional<TimetableJobRecord>>> cases{
        {QStringLiteral(" g-bare "), TimetableJobRecord{QStringLiteral("g-bare")}},
        {QStringLiteral(R"({"generationId":"g2","kind":"propose"})"),
         TimetableJobRecord{QStringLiteral("g2"), QStringLiteral("propose")}},
        {QStringLiteral(R"({"id":"  ","kind":"propose"})"), std::nullopt},
        {QStringLiteral("{pas du json"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // Saved under "ds" and loaded with " ds ": the school id is trimmed, so both lead to the
        // same key.
        Preferences::instance().setString(TimetableGenerationLocalStore::key("ds"), text);
        EXPECT_EQ(TimetableGenerationLocalStore::load(" ds "), expected) << text.toStdString();
    }
    TimetableGenerationController controller;
    // A blank id starts nothing: no job is held and no poll is scheduled.
    TestSupport::await(controller.attach("ds", "  "));
    EXPECT_FALSE(controller.generationId());
    EXPECT_FALSE(controller.isPolling());
}

}  // namespace

namespace {

TEST_F(TimetableGenerationControllerTest, SignOut_ForgetsTheAppWideJobInMemoryOnly) {
    answerStatuses("gS", {R"({"success":true,"data":{"id":"gS","status":"running"}})"});
    // Registration has to come before clearTimetableJob, which reaches the controller through a
    // session hook.
    TimetableFeature::registerAll();
    // Uses the app-wide instance, since a local controller would not be touched by the sign-out.
    TimetableGenerationController& app = TimetableGenerationController::instance();
    TestSupport::await(app.attach("ds-A", "gS"));
    SessionHooks::clearTimetableJob();
    EXPECT_FALSE(app.generationId());
    EXPECT_FALSE(app.isPolling());
    EXPECT_FALSE(stored("ds-A").isEmpty());  // picked up again by the next restore
    // The hooks are process-wide too, so this one is emptied to keep it from acting in later
    // tests.
    SessionHooks::instance().clearTimetableGeneration = {};
}

}  // namespace
