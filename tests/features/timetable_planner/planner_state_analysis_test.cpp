// The planner's analyses and generation jobs: overlapping analyses with a late answer, answers
// built before the latest edit, the busy count, the background job of another section, a failed
// solutions read with its retry, and the question before a regeneration replaces unsaved drafts.
#include "planner_state_fixture.h"

using namespace PlannerFixture;

namespace {

class PlannerAnalysisTest : public PlannerStateTest {
protected:
    bool drop(qint64 classId, ScheduleProposalPlacement from, int dayN, int hourN) {
        return state->onDrop(classId, classId, from.courseId, from, 100 + dayN, 200 + hourN);
    }
    // A completed job whose one valid solution puts class A's Maths on Tuesday's third hour.
    void serveCompletedJob(const QString& id, int solutionsStatus = 200) {
        server.onJson(
            "GET", "/timetables/generations/" + id,
            QStringLiteral(R"({"success":true,"data":{"generation_id":"%1","status":"completed","progress":100}})")
                .arg(id)
                .toUtf8());
        server.onJson("GET", "/timetables/generations/" + id + "/solutions",
                      QStringLiteral(
                          R"({"success":true,"data":{"solutions":[{"id":"s1","rank":1,"score":87,"valid":true,)"
                          R"("placements_by_class":{"%1":[{"course_id":"%2","study_day_id":"%3","study_hour_id":"%4"},)"
                          R"({"course_id":"unknown","study_day_id":"%3","study_hour_id":"%4"}]}}]}})")
                          .arg(uuid(1, 1), uuid(2, 1), uuid(3, 2), uuid(4, 3))
                          .toUtf8(),
                      solutionsStatus);
    }
};

TEST_F(PlannerAnalysisTest, TwoQuickDrops_FirstAnswerLate_EndsOnTheSecondDropAndBusyUntilBothEnd) {
    create();
    analysisDelayMs[0] = 500;
    TestSupport::NetworkWatch watch;

    ASSERT_TRUE(drop(1, at(1, 1, 1), 2, 2));
    ASSERT_TRUE(drop(1, at(2, 1, 2), 2, 3));
    const QList<ScheduleProposalPlacement> afterBoth = placements(1);

    // The second answer comes first: applied, while the first one still keeps the planner busy.
    ASSERT_TRUE(watch.waitForFinished("/schedules/proposal/analyze", 1));
    EXPECT_TRUE(state->isRemoteBusy());
    EXPECT_EQ(placements(1), afterBoth);

    // The late first answer, built from the first drop alone, changes nothing.
    ASSERT_TRUE(watch.waitForFinished("/schedules/proposal/analyze", 2));
    EXPECT_FALSE(state->isRemoteBusy());
    EXPECT_EQ(placements(1), afterBoth);
    EXPECT_EQ(analysisCalls.load(), 2);
}

TEST_F(PlannerAnalysisTest, AnswerBuiltBeforeAnAlternativeWasApplied_KeepsTheDraftsTakesItsFindingsAndAnalysesAgain) {
    ScheduleProposalPlannerConfig config = baseConfig();
    ScheduleProposalAlternative first, second;
    first.rank = 1;
    second.rank = 2;
    second.tieBreak = QStringLiteral("moins de trous");
    second.placementsByClass[1] = {at(1, 2, 1), at(2, 2, 2)};
    config.initialView.alternatives = {first, second};
    create(config);
    analysisDelayMs[0] = 300;
    anomaliesJson = QStringLiteral(R"([{"type":"teacher_conflict","severity":"error","message":"Conflit"}])");

    QCoro::Task<> analysis = state->analyzeRemote();
    ASSERT_TRUE(state->applyNextCachedAlternative());
    TestSupport::await(std::move(analysis));

    EXPECT_EQ(placements(1), (QList<ScheduleProposalPlacement>{at(1, 2, 1), at(2, 2, 2)}));
    EXPECT_EQ(state->anomalies().size(), 1);
    // The drafts as they are now were sent to a second analysis.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return analysisCalls == 2 && !state->isRemoteBusy(); }));
    const JsonObject body = bodyOf(server.requests("POST", "/schedules/proposal/analyze").last());
    const QString sent = text(body.at("classes").as_array()[0]);
    EXPECT_TRUE(sent.contains(uuid(3, 2))) << sent.toStdString();
    EXPECT_FALSE(sent.contains(uuid(3, 1))) << sent.toStdString();
}

TEST_F(PlannerAnalysisTest, CompletedJobOfAnotherSection_NotApplied_OwnSectionsJobAppliedOnce) {
    create();
    const QList<ScheduleProposalPlacement> before = placements(1);
    serveCompletedJob("g-other");
    TestSupport::await(controller.attach("ds-2", "g-other"));
    TestSupport::waitUntil([this] { return controller.status() && controller.status()->isCompleted(); });
    EXPECT_TRUE(TestSupport::staysTrue(
        [this] { return server.count("GET", "/timetables/generations/g-other/solutions") == 0; }));
    EXPECT_EQ(placements(1), before);
    EXPECT_TRUE(controller.generationId().has_value());  // still there for its own section

    serveCompletedJob("g-own");
    TestSupport::await(controller.attach("ds-1", "g-own"));
    ASSERT_TRUE(TestSupport::waitUntil([this] {
        return messages.contains(QStringLiteral("Grille sans conflit appliquée (score 87). Vérifiez puis validez."));
    }));
    // The placement with an unknown course is dropped alone.
    EXPECT_EQ(placements(1), QList<ScheduleProposalPlacement>{at(1, 2, 3)});
    EXPECT_EQ(state->lastAppliedGenerationId(), QStringLiteral("g-own"));
    EXPECT_FALSE(controller.generationId().has_value());
    emit controller.changed();
    EXPECT_TRUE(
        TestSupport::staysTrue([this] { return server.count("GET", "/timetables/generations/g-own/solutions") == 1; }));
}

TEST_F(PlannerAnalysisTest, SolutionsReadFails_ShownWithRetry_JobKeptUntilApplied) {
    create();
    QSignalSpy failed(state.get(), &ScheduleProposalPlannerState::completedGenerationFailed);
    serveCompletedJob("g-1", 500);
    TestSupport::await(controller.attach("ds-1", "g-1"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return failed.count() == 1; }));
    EXPECT_TRUE(state->errorMessage().has_value());
    EXPECT_TRUE(state->canRetryCompletedGeneration());
    EXPECT_FALSE(state->lastAppliedGenerationId().has_value());
    EXPECT_EQ(controller.generationId(), QStringLiteral("g-1"));

    serveCompletedJob("g-1");
    TestSupport::await(state->retryCompletedGeneration());
    EXPECT_EQ(placements(1), QList<ScheduleProposalPlacement>{at(1, 2, 3)});
    EXPECT_EQ(state->lastAppliedGenerationId(), QStringLiteral("g-1"));
    EXPECT_FALSE(controller.generationId().has_value());
}

TEST_F(PlannerAnalysisTest, PriorityRevision_AsksBeforeReplacingUnsavedDrafts) {
    create();
    server.onJson("POST", "/timetables/generate",
                  R"({"success":true,"data":{"generation_id":"g-5","status":"running","progress":10}})");
    server.onJson("GET", "/timetables/generations/g-5",
                  R"({"success":true,"data":{"generation_id":"g-5","status":"running","progress":20}})");

    // No draft differs from the saved slots: the regeneration starts without a question.
    ScheduleProposalPlannerConfig next = baseConfig();
    next.priorityRevision = 1;
    state->updateConfig(next);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return server.count("POST", "/timetables/generate") == 1; }));
    EXPECT_TRUE(prompts.confirmations.isEmpty());
    TestSupport::waitUntil([this] { return !state->isRemoteBusy(); });
    EXPECT_EQ(messages.last(),
              QStringLiteral("La recherche continue. Une notification vous préviendra quand une grille sera trouvée."));
    TestSupport::await(controller.acknowledge());

    // After an edit, the question names the class and a refusal starts nothing.
    ASSERT_TRUE(drop(1, at(2, 1, 2), 2, 1));
    TestSupport::waitUntil([this] { return !state->isRemoteBusy(); });
    prompts.confirmAnswer = false;
    next.priorityRevision = 2;
    state->updateConfig(next);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return prompts.confirmations.size() == 1; }));
    EXPECT_EQ(prompts.confirmations[0].title, QStringLiteral("Remplacer les grilles non enregistrées ?"));
    EXPECT_TRUE(prompts.confirmations[0].text.contains(classRoom(1).displayClassLabel()));
    EXPECT_TRUE(TestSupport::staysTrue([this] { return server.count("POST", "/timetables/generate") == 1; }));
}

}  // namespace

// One job at a time in the app: while another section's job runs, this section's planner starts
// none (it says a job is running), and a second job never replaces the one followed.
TEST_F(PlannerAnalysisTest, AnotherSectionsJobRunning_NoGenerationStarted_TheFollowedJobStays) {
    create();
    server.onJson("GET", "/timetables/generations/g-run",
                  R"({"success":true,"data":{"id":"g-run","status":"running","progress":10}})");
    TestSupport::await(controller.attach("ds-2", "g-run"));
    ASSERT_TRUE(controller.isRunning());
    messages.clear();

    TestSupport::await(state->shuffleClass(1));
    EXPECT_EQ(server.count("POST", "/timetables/generate"), 0);
    EXPECT_TRUE(messages.contains(controller.busyMessage()));

    TestSupport::await(controller.attach("ds-1", "g-second"));
    EXPECT_EQ(controller.generationId(), QStringLiteral("g-run"));
    EXPECT_EQ(controller.degreeSchoolId(), QStringLiteral("ds-2"));
    EXPECT_TRUE(controller.isRunning());
}
