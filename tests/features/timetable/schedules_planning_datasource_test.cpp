// The planning calls of the schedules client against the fake back end: request bodies and
// queries, refusal texts, the weekly check's wait, the local fallbacks of the teacher priority,
// the two roads of proposed availabilities, the bulk save and the courses without teacher.
#include "core/network/network_test_fixture.h"

#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"
#include "features/timetable/data/datasources/schedule_slot_batch.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/preferences.h"

#include <QTimer>

#include <atomic>

namespace {

// Each test registers answers by method and path, calls the client, then inspects what the server
// recorded. Registering a route again replaces its answer, which is how one test walks through
// several outcomes.
class SchedulesPlanningTest : public NetworkTest {
protected:
    // Preferences and the recovery timing outlive a single test, so both are set afresh here. The
    // first duration is the longest total wait for a job, the second the pause between two status
    // reads; short values keep the polling tests quick.
    void SetUp() override {
        useCloud(server.baseUrl());
        Preferences::instance().clearAll();
        SchedulesRemoteDataSource::setRecoveryCheckTimingForTests(std::chrono::seconds(5),
                                                                  std::chrono::milliseconds(20));
    }
    // The timing is static: without this, later tests in the same process would inherit the short
    // values.
    void TearDown() override {
        SchedulesRemoteDataSource::setRecoveryCheckTimingForTests(std::chrono::seconds(360), std::chrono::seconds(1));
        NetworkTest::TearDown();
    }
    static JsonObject bodyOf(const RecordedRequest& request) { return JsonText::parse(request.body)->as_object(); }
    // Parsing and writing again removes differences of spacing, so a whole body can be compared as
    // one text and a key too many or too few shows up.
    static QString bodyText(const RecordedRequest& request) { return JsonText::toString(Json(bodyOf(request))); }

    FakeApiServer server{QStringLiteral("127.0.0.2")};
    SchedulesRemoteDataSource remote;
};

TEST_F(SchedulesPlanningTest, SchedulesContext_QueryAndWrappedLists) {
    // Each list has a different shape: levels is no list, class_rooms is wrapped twice, schedules
    // once and study_days not at all. The numbers 3 and 5 are not objects and must be dropped
    // without losing their neighbours.
    server.onJson("GET", "/academic-structure/schedules-context", R"({"success":true,"data":{
        "levels":"x","class_rooms":{"data":{"data":[{"id":7,"title":"A"},3]}},
        "schedules":{"data":[{"id":1,"class_room_id":7},{"id":2}, 5]},"study_days":[{"id":1,"title":"Lundi"}]}})");
    const ScheduleContextModel context =
        TestSupport::await(remote.getSchedulesContext(" ds ", QStringLiteral("l1"), QStringLiteral("o1")));
    EXPECT_EQ(context.schedules.size(), 2);
    ASSERT_EQ(context.classRooms.size(), 1);
    EXPECT_EQ(context.classRooms[0].id, 7);
    // A value of the wrong type counts as an empty list and does not spoil the rest of the
    // context.
    EXPECT_TRUE(context.levels.isEmpty());
    EXPECT_EQ(context.studyDays.size(), 1);
    // The blanks around " ds " must be gone from the query, and arguments left out must send no
    // key, not an empty one.
    const RecordedRequest request = *server.last();
    EXPECT_EQ(request.query.value("degree_school_id"), "ds");
    EXPECT_EQ(request.query.value("level_id"), "l1");
    EXPECT_EQ(request.query.value("option_id"), "o1");
    EXPECT_FALSE(request.query.contains("class_room_id"));
    EXPECT_FALSE(request.query.contains("teacher_id"));

    // The context's JSON form reads back the same.
    const ScheduleContextModel again = ScheduleContextModel::fromJson(Json(context.toJson()));
    EXPECT_EQ(again.schedules.size(), 2);
    EXPECT_EQ(again.classRooms[0].title, QStringLiteral("A"));

    // With no message from the server, the client's own text is used.
    server.onJson("GET", "/academic-structure/schedules-context", R"({"success":false})");
    EXPECT_EQ(failureOf(remote.getSchedulesContext("ds")).message(),
              QStringLiteral("Erreur lors de la récupération du contexte des horaires"));
    // A success whose data is a list is a broken shape, not a refusal, so it surfaces as
    // std::invalid_argument and not as the exception failureOf returns.
    server.onJson("GET", "/academic-structure/schedules-context", R"({"success":true,"data":[1]})");
    EXPECT_THROW(TestSupport::await(remote.getSchedulesContext("ds")), std::invalid_argument);
}

TEST_F(SchedulesPlanningTest, StartGeneration_BodyAndJobCalls) {
    server.onJson("POST", "/timetables/generate",
                  R"({"success":true,"data":{"generation_id":"g-1","status":"pending","progress":0}})");
    // With everything optional left out, the body holds only the school and the three settings
    // that are sent each time; absent ids leave no null keys behind.
    TimetableGenerationStatus job = TestSupport::await(remote.startTimetableGeneration(
        std::nullopt, "ds", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}));
    EXPECT_EQ(job.generationId, QStringLiteral("g-1"));
    EXPECT_EQ(bodyText(*server.last()),
              R"({"degree_school_id":"ds","number_of_solutions":1,"minimize_seventh_hour":true,)"
              R"("allow_availability_adjustment":false})");

    const QList<ScheduleProposalClassPayload> drafts{{"c1", {{"k1", "d1", "h1"}}}};
    // The priority ids must arrive in the order given, t2 before t1, since that order is the
    // priority itself. The empty QStringList adds no key.
    TestSupport::await(remote.startTimetableGeneration(drafts, "ds", QStringLiteral("l"), QStringLiteral("o"),
                                                       QStringList{}, QStringLiteral("y"), {"t2", "t1"}));
    EXPECT_EQ(bodyText(*server.last()),
              R"({"degree_school_id":"ds","number_of_solutions":1,"minimize_seventh_hour":true,)"
              R"("allow_availability_adjustment":false,"school_year_id":"y","level_id":"l","option_id":"o",)"
              R"("teacher_priority_ids":["t2","t1"],"classes":[{"class_room_id":"c1","placements":)"
              R"([{"course_id":"k1","study_day_id":"d1","study_hour_id":"h1"}]}]})");

    // Success with a list where the job should be gives a text asking to retry, distinct from the
    // one for a plain refusal just below.
    server.onJson("POST", "/timetables/generate", R"({"success":true,"data":[]})");
    EXPECT_EQ(failureOf(remote.startTimetableGeneration(std::nullopt, "ds", std::nullopt, std::nullopt, std::nullopt,
                                                        std::nullopt, {}))
                  .message(),
              QStringLiteral("Réponse du serveur illisible. Réessayez Générer."));
    server.onJson("POST", "/timetables/generate", R"({"success":false})");
    EXPECT_EQ(failureOf(remote.startTimetableGeneration(std::nullopt, "ds", std::nullopt, std::nullopt, std::nullopt,
                                                        std::nullopt, {}))
                  .message(),
              QStringLiteral("Impossible de lancer la génération"));

    // The star stands for any generation id. The call passes " g1 " with blanks, and the recorded
    // path shows they were trimmed before the address was built.
    server.onJson("GET", "/timetables/generations/*",
                  R"({"success":true,"data":{"id":"g1","status":"running","step":"csp","progress":40}})");
    job = TestSupport::await(remote.getTimetableGeneration(" g1 "));
    EXPECT_EQ(server.last()->path, QStringLiteral("/api/v1/timetables/generations/g1"));
    // The server's step code is turned into a sentence for the user.
    EXPECT_EQ(job.stepLabel(), QStringLiteral("Recherche d’une grille…"));
    server.onJson("GET", "/timetables/generations/*", R"({"success":false})");
    EXPECT_EQ(failureOf(remote.getTimetableGeneration("g")).message(), QStringLiteral("Impossible de lire le statut"));

    // The text "1" must be read as true, and the bare 2 is skipped, so one solution remains.
    server.onJson("GET", "/timetables/generations/g/solutions",
                  R"({"success":true,"data":{"solutions":[{"id":"s1","valid":"1","score":87},2]}})");
    const QList<TimetableSolutionView> solutions = TestSupport::await(remote.getTimetableSolutions("g"));
    ASSERT_EQ(solutions.size(), 1);
    EXPECT_TRUE(solutions[0].valid);
    EXPECT_EQ(solutions[0].score, 87);

    // When the server gives its own message, it takes the place of the client's default. The
    // cancel call sends no body, as the id is already in the path.
    server.onJson("POST", "/timetables/generations/g/cancel", R"({"success":false,"message":"Trop tard"})");
    EXPECT_EQ(failureOf(remote.cancelTimetableGeneration("g")).message(), QStringLiteral("Trop tard"));
    EXPECT_TRUE(server.last()->body.isEmpty());
}

TEST_F(SchedulesPlanningTest, RecoveryCheck_WaitsForTheJobUnlessProposing) {
    // An answer with a generation_id means a job was started. What happens next depends on the
    // propose argument.
    server.onJson("POST", "/timetables/recovery-check",
                  R"({"success":true,"data":{"generation_id":"r1","status":"running"}})");
    // Proposing: no waiting, a pending result.
    RecoveryCheckResult result = TestSupport::await(remote.recoveryCheck("ds", {}, true, {}, {}));
    // The caller gets the pending result at once and is left to follow the job; the count of zero
    // status reads proves that nothing was polled.
    EXPECT_TRUE(result.isPending);
    EXPECT_EQ(result.message, QStringLiteral("Recherche de propositions lancée."));
    EXPECT_EQ(server.count("GET", "/timetables/generations/r1"), 0);
    // teacher_availabilities is sent even when empty, while the other empty arguments leave no
    // key.
    EXPECT_EQ(bodyText(*server.last()), R"({"degree_school_id":"ds","propose":true,"teacher_availabilities":[]})");

    // Checking: the job is read until it ends; a failed read does not end the wait.
    int reads = 0;
    // Read 1 fails with status 500, read 2 says running and read 3 says completed. Ending with
    // exactly 3 reads shows that the failure was tolerated and that polling stopped at the final
    // status.
    server.on("GET", "/timetables/generations/r1", [&](const RecordedRequest&) {
        ++reads;
        if (reads == 1) return FakeApiServer::json(R"({"message":"panne"})", 500);
        if (reads < 3) return FakeApiServer::json(R"({"success":true,"data":{"status":"running"}})");
        return FakeApiServer::json(
            R"({"success":true,"data":{"status":"completed","diagnostics":{"feasible":true,"message":"OK"}}})");
    });
    result = TestSupport::await(remote.recoveryCheck("ds", {"k|1"}, false, {}, {}));
    EXPECT_TRUE(result.feasible);
    EXPECT_EQ(result.message, QStringLiteral("OK"));
    EXPECT_EQ(reads, 3);

    // A failed job with empty diagnostics has no words of its own, so the default text is raised
    // as an error.
    server.onJson("GET", "/timetables/generations/r1",
                  R"({"success":true,"data":{"status":"failed","diagnostics":{}}})");
    EXPECT_EQ(failureOf(remote.recoveryCheck("ds", {}, false, {}, {})).message(),
              QStringLiteral("La vérification des disponibilités a échoué."));

    // With a limit of 150 ms and a read every 20 ms, a job that stays at running outlasts the wait
    // within a few reads.
    SchedulesRemoteDataSource::setRecoveryCheckTimingForTests(std::chrono::milliseconds(150),
                                                              std::chrono::milliseconds(20));
    server.onJson("GET", "/timetables/generations/r1", R"({"success":true,"data":{"status":"running"}})");
    EXPECT_EQ(failureOf(remote.recoveryCheck("ds", {}, false, {}, {})).message(),
              QStringLiteral("La recherche de propositions prend trop de temps. Réessayez."));

    // A finished answer at once.
    server.onJson("POST", "/timetables/recovery-check", R"({"feasible":false,"message":"Conflits","errors":["a"]})");
    // This answer has neither a generation_id nor a data wrapper, so it is the result itself. Not
    // feasible is a valid outcome and comes back as a value, not as an exception.
    result = TestSupport::await(remote.recoveryCheck("ds", {}, false, {}, {}));
    EXPECT_FALSE(result.feasible);
    EXPECT_EQ(result.errors, QStringList{"a"});
}

TEST_F(SchedulesPlanningTest, TeacherPriority_ServerOrderStoredElseLocalOrder) {
    // C has no priority. It stays in the returned list but must not enter the stored order.
    server.onJson("GET", "/schedules/proposal/teacher-priority",
                  R"({"success":true,"data":{"data":[{"user_id":"A","schedule_priority":2},)"
                  R"({"user_id":"B","schedule_priority":1},{"user_id":"C"}]}})");
    QList<TeacherWeeklyHoursModel> teachers = TestSupport::await(remote.getTeacherPriority("ds"));
    EXPECT_EQ(teachers.size(), 3);
    // The stored order follows the priority and not the answer's sequence: B has 1 and A has 2.
    EXPECT_EQ(TeacherPriorityLocalStore::load("ds"), (QStringList{"B", "A"}));

    // A save the server refused leaves its order on this device only; the next read answers without
    // any priority: the weekly loads come with the stored order, and the copy stays.
    server.onJson("GET", "/academic-structure/teachers-weekly-hours",
                  R"({"success":true,"data":{"teachers":[{"user_id":"A"},{"user_id":"B"},{"user_id":"C"}]}})");
    server.onJson("PUT", "/schedules/proposal/teacher-priority", R"({"success":false,"message":"Verrouillé"})");
    EXPECT_FALSE(TestSupport::await(remote.saveTeacherPriority("ds", {"C", "A"})).savedOnServer);
    // A priority of 0 counts as none, so this answer ranks nobody. Taking it at face value would
    // overwrite the stored C, A with an empty order.
    server.onJson("GET", "/schedules/proposal/teacher-priority",
                  R"({"success":true,"data":[{"user_id":"A","schedule_priority":0},{"user_id":"B"}]})");
    teachers = TestSupport::await(remote.getTeacherPriority("ds"));
    ASSERT_EQ(teachers.size(), 3);
    // Teachers keep the sequence of the weekly loads A, B, C; only the numbers come from the
    // stored order, where C is first and A second. B is not in it and gets no priority.
    EXPECT_EQ(teachers[0].schedulePriority, 2);
    EXPECT_FALSE(teachers[1].schedulePriority);
    EXPECT_EQ(teachers[2].schedulePriority, 1);
    EXPECT_EQ(TeacherPriorityLocalStore::load("ds"), (QStringList{"C", "A"}));
    // A second read gives the same, so the first one did not disturb the stored copy.
    EXPECT_EQ(TestSupport::await(remote.getTeacherPriority("ds"))[2].schedulePriority, 1);

    // The server cannot answer (no such route): the weekly loads with the stored order.
    TeacherPriorityLocalStore::save("ds", {"B", "A"});
    server.onJson("GET", "/schedules/proposal/teacher-priority", R"({"message":"x"})", 404);
    // C brings a priority of its own here and is missing from the stored order B, A.
    server.onJson("GET", "/academic-structure/teachers-weekly-hours",
                  R"({"success":true,"data":{"teachers":[{"user_id":"A"},{"user_id":"B"},)"
                  R"({"user_id":"C","schedule_priority":5}]}})");
    teachers = TestSupport::await(remote.getTeacherPriority("ds"));
    ASSERT_EQ(teachers.size(), 3);
    EXPECT_EQ(teachers[0].schedulePriority, 2);
    EXPECT_EQ(teachers[1].schedulePriority, 1);
    // The stored order sets only the teachers it names, so C keeps the 5 from the server.
    EXPECT_EQ(teachers[2].schedulePriority, 5);

    // Saving: stored first, so a server without the route keeps the order; the refusal is told.
    server.onJson("PUT", "/schedules/proposal/teacher-priority", R"({"message":"x"})", 404);
    // The blanks around " C " must be gone both from the stored order and from the body sent.
    TeacherPrioritySaveResult saved = TestSupport::await(remote.saveTeacherPriority("ds", {" C ", "A"}));
    EXPECT_FALSE(saved.savedOnServer);
    EXPECT_FALSE(saved.serverError.isEmpty());
    EXPECT_EQ(TeacherPriorityLocalStore::load("ds"), (QStringList{"C", "A"}));
    // Index 2 is C in the weekly loads, which are read after the refusal to build this list; C
    // stands first in the new order.
    EXPECT_EQ(saved.teachers[2].schedulePriority, 1);
    // The PUT is looked up by its route because the weekly loads were read after it, so last()
    // would return that read.
    EXPECT_EQ(bodyText(server.requests("PUT", "/schedules/proposal/teacher-priority").last()),
              R"({"degree_school_id":"ds","teacher_ids":["C","A"]})");

    // A refusal with status 200 is a refusal too, with the server's words.
    server.onJson("PUT", "/schedules/proposal/teacher-priority", R"({"success":false,"message":"Verrouillé"})");
    saved = TestSupport::await(remote.saveTeacherPriority("ds", {"A"}));
    EXPECT_FALSE(saved.savedOnServer);
    EXPECT_EQ(saved.serverError, QStringLiteral("Verrouillé"));

    // Taken: no weekly-loads read after it.
    const int loadsBefore = server.count("GET", "/academic-structure/teachers-weekly-hours");
    server.onJson("PUT", "/schedules/proposal/teacher-priority",
                  R"({"success":true,"data":[{"user_id":"A","schedule_priority":1}]})");
    saved = TestSupport::await(remote.saveTeacherPriority("ds", {"A"}));
    EXPECT_TRUE(saved.savedOnServer);
    // The list comes from the answer to the PUT itself, which names one teacher.
    EXPECT_EQ(saved.teachers.size(), 1);
    EXPECT_EQ(server.count("GET", "/academic-structure/teachers-weekly-hours"), loadsBefore);

    // Now both sources fail. The error told is the 500 of the weekly loads, not the 404 that led
    // to them.
    server.onJson("GET", "/academic-structure/teachers-weekly-hours", R"({"message":"Panne"})", 500);
    server.onJson("GET", "/schedules/proposal/teacher-priority", R"({"message":"x"})", 404);
    EXPECT_EQ(failureOf(remote.getTeacherPriority("ds")).statusCode(), 500);
}

TEST_F(SchedulesPlanningTest, RecoveryCheck_StopsAskingOnceTheCallerIsGone) {
    server.onJson("POST", "/timetables/recovery-check",
                  R"({"success":true,"data":{"generation_id":"r9","status":"running"}})");
    // The caller goes while the first status read is on its way.
    std::atomic<int> reads = 0;
    std::atomic<bool> followed = true;
    // The caller leaves during the read, so the client already has a request under way when its
    // check turns false. The answer still says running, which would otherwise lead to another
    // read.
    server.on("GET", "/timetables/generations/r9", [&](const RecordedRequest&) {
        ++reads;
        followed = false;
        return FakeApiServer::json(R"({"success":true,"data":{"status":"running"}})");
    });
    // The last argument is asked whether anybody still wants the result. Without it the job would
    // be read until the time limit of 5 seconds.
    const ApiException error =
        failureOf(remote.recoveryCheck("ds", {}, false, {}, {}, [&] { return followed.load(); }));
    EXPECT_EQ(error.message(), QStringLiteral("Vérification abandonnée."));
    const int atStop = reads;
    // At one read every 20 ms, 300 ms leaves room for some 15 more, so a loop still alive would be
    // noticed.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return reads == atStop; }, 300));
    // Guards against passing for the wrong reason, such as stopping before any status was read.
    EXPECT_GE(atStop, 1);
}

TEST_F(SchedulesPlanningTest, TroncCommun_IdsSentTrimmed) {
    server.onJson("GET", "/schedules/tronc-commun", R"({"success":true,"data":{"teachers":[],"groups":[]}})");
    // The blanks sit before, after or on both sides, so trimming one end only would fail.
    TestSupport::await(
        remote.getTroncCommun(" ds ", QStringLiteral(" l1"), QStringLiteral("o1 "), QStringLiteral(" k ")));
    const RecordedRequest request = *server.last();
    EXPECT_EQ(request.query.value("degree_school_id"), "ds");
    EXPECT_EQ(request.query.value("level_id"), "l1");
    EXPECT_EQ(request.query.value("option_id"), "o1");
    EXPECT_EQ(request.query.value("class_room_id"), "k");
}

TEST_F(SchedulesPlanningTest, ProposedAvailabilities_MergedPerConfiguredTeacher) {
    // A save replaces a teacher's slots as a whole, so the present ones are read first and the
    // proposals merged into them. U1 is configured and has one slot; u2 is listed but not
    // configured.
    server.onJson("GET", "/teacher-availabilities/degree-school/ds", R"({"success":true,"data":[
        {"user_id":"U1","configured":true,"slots":[{"study_day_id":"d1","study_hour_id":"h1"}]},
        {"user_id":"u2","configured":false,"slots":[]}]})");
    server.onJson("PUT", "/teacher-availabilities", R"({"success":true,"data":{"user_id":"U1","configured":true}})");
    // u1 differs from U1 only by case and must be the same teacher. Its first proposal repeats the
    // slot already there, and d2/h1 comes twice. u3 is not listed at all, and u4 has no day.
    const QList<ScheduleProposedAvailability> proposals{{"u1", "T1", "d1", "h1"}, {"u1", "T1", "d2", "h1"},
                                                        {"u1", "T1", "d2", "h1"}, {"u2", "T2", "d1", "h2"},
                                                        {"u3", "T3", "d1", "h2"}, {"u4", "T4", "", "h2"}};
    const QStringList skipped = TestSupport::await(remote.applyProposedAvailabilities("ds", proposals));
    // Teachers without a configured availability are handed back to the caller. u4 is not among
    // them: a proposal without a day is dropped before it gets that far.
    EXPECT_EQ(skipped, (QStringList{"u2", "u3"}));
    EXPECT_EQ(server.count("POST", "/schedules/proposal/apply-availabilities"), 0);
    EXPECT_TRUE(server.requests("GET", "/teacher-availabilities/degree-school/ds").first().query.contains("_ts"));
    const QList<RecordedRequest> puts = server.requests("PUT", "/teacher-availabilities");
    // One PUT per teacher and not per proposal; the skipped teachers cause none.
    ASSERT_EQ(puts.size(), 1);
    const JsonObject body = bodyOf(puts[0]);
    // The id goes out in the server's spelling, not in that of the proposal.
    EXPECT_EQ(body.at("user_id"), Json("U1"));
    // The existing slot comes first, then d2/h1 once: four candidates have become two.
    EXPECT_EQ(JsonText::serialize(body.at("slots")),
              R"([{"study_day_id":"d1","study_hour_id":"h1"},{"study_day_id":"d2","study_hour_id":"h1"}])");

    // When no usable proposal is left, the call fails instead of reporting an empty success.
    EXPECT_EQ(failureOf(remote.applyProposedAvailabilities("ds", {{"u4", "T", "", "h"}})).message(),
              QStringLiteral("Aucune proposition hebdo à enregistrer."));

    // On the school's own server the new route first; 404 falls back to the availability routes.
    SchedulesRemoteDataSource::setSchoolServerModeForTests(true);
    server.onJson("POST", "/schedules/proposal/apply-availabilities", R"({"message":"x"})", 404);
    // Starts the counts below from zero, as the first part already sent a PUT.
    server.clearRequests();
    TestSupport::await(remote.applyProposedAvailabilities("ds", {{"u1", "T1", "d3", "h3"}}));
    // Exactly one try of the new route, then the merge as before.
    EXPECT_EQ(server.count("POST", "/schedules/proposal/apply-availabilities"), 1);
    EXPECT_EQ(server.count("PUT", "/teacher-availabilities"), 1);
    server.onJson("POST", "/schedules/proposal/apply-availabilities", R"({"success":true})");
    server.clearRequests();
    TestSupport::await(remote.applyProposedAvailabilities("ds", {{"u1", "T1", "d3", "h3"}}));
    EXPECT_EQ(server.count("PUT", "/teacher-availabilities"), 0);
    // The new route takes the proposals as they are: u1 keeps its spelling, no merged slots are
    // sent, and the name T1 stays out of the body.
    EXPECT_EQ(bodyText(*server.last()),
              R"({"degree_school_id":"ds","items":[{"user_id":"u1","study_day_id":"d3","study_hour_id":"h3"}]})");
    // The mode set for this test would otherwise carry over to the next ones.
    SchedulesRemoteDataSource::setSchoolServerModeForTests(std::nullopt);
}

TEST_F(SchedulesPlanningTest, BulkSync_FreshUuidsMissingRouteAndRefusals) {
    server.onJson("POST", "/schedules/bulk-sync",
                  R"({"success":true,"data":{"schedules":[{"id":1,"course_id":"k"},{"id":2}]}})");
    // Two slots in one class, so that uuids can be compared within a call as well as between two
    // calls.
    const QList<ScheduleClassRoomSyncPayload> classes{{" c1 ", {{"d1", "h1", "k1"}, {"d1", "h2", "k2"}}}};
    EXPECT_EQ(TestSupport::await(remote.syncSchedulesBulk(classes)).size(), 2);
    const JsonObject first = bodyOf(*server.last());
    TestSupport::await(remote.syncSchedulesBulk(classes));
    const JsonObject second = bodyOf(*server.last());
    // Digs slot i out of the first class of a recorded body.
    const auto slot = [](const JsonObject& body, int i) {
        return body.at("class_rooms").as_array()[0].as_object().at("schedules").as_array()[std::size_t(i)].as_object();
    };
    EXPECT_EQ(first.at("class_rooms").as_array()[0].as_object().at("class_room_id"), Json("c1"));
    EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(slot(first, 0), "uuid")));
    // A uuid belongs to one slot of one call. Sending the same payload again creates new ones,
    // unlike ScheduleSlotBatch, whose retry keeps them.
    EXPECT_NE(slot(first, 0).at("uuid"), slot(first, 1).at("uuid"));
    EXPECT_NE(slot(first, 0).at("uuid"), slot(second, 0).at("uuid"));
    EXPECT_EQ(slot(first, 1).at("course_id"), Json("k2"));

    // A 405 means the server lacks this route. It has its own exception type, so a caller can tell
    // it from the 422 below, where the route exists and refused the data.
    server.onJson("POST", "/schedules/bulk-sync", R"({"message":"x"})", 405);
    EXPECT_THROW(TestSupport::await(remote.syncSchedulesBulk(classes)), ScheduleBulkSyncNotAvailableException);
    server.onJson("POST", "/schedules/bulk-sync",
                  R"({"message":"Invalide","errors":{"class_rooms":["Classe inconnue"]}})", 422);
    EXPECT_EQ(failureOf(remote.syncSchedulesBulk(classes)).statusCode(), 422);
    // Success without a list of schedules is treated as a failure, so the caller never takes it
    // for an empty save.
    server.onJson("POST", "/schedules/bulk-sync", R"({"success":true,"data":{"x":1}})");
    EXPECT_EQ(failureOf(remote.syncSchedulesBulk(classes)).message(),
              QStringLiteral("Erreur lors de la synchronisation des horaires"));
}

TEST_F(SchedulesPlanningTest, UnassignedCourses_FilteredWithOrWithoutTeaching) {
    // Each course tests one rule: K1 is untaught according to the second call, k2 is to be kept,
    // k3 carries its own untaught flag, and the last has no course_id. The teacher without an id
    // is dropped too.
    server.onJson("GET", "/schedules/unassigned-courses", R"({"success":true,"data":{
        "class_rooms":[{"id":7,"uuid":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa","title":"A"}],
        "unassigned_courses":[{"course_id":"K1","class_room_id":"7"},{"course_id":"k2","class_room_id":"7"},
                              {"course_id":"k3","class_room_id":"7","untaught":true},{"course_id":"","class_room_id":"7"}],
        "teachers":{"data":[{"id":"t1","name":"Ana"},{"name":"sans id"}]}}})");
    // The courses name their class by the number 7, but this map is keyed by uuid in capitals. The
    // class_rooms entry links the two, and both the case of the ids and the blanks in " k1 " must
    // be ignored.
    server.onJson("GET", "/academic-structure/untaught-courses",
                  R"({"success":true,"data":{"AAAAAAAA-AAAA-4AAA-8AAA-AAAAAAAAAAAA":[" k1 "]}})");
    UnassignedCoursesBundle bundle =
        TestSupport::await(remote.getUnassignedCourses("ds", QStringLiteral("l"), std::nullopt));
    ASSERT_EQ(bundle.courses.size(), 1);
    EXPECT_EQ(bundle.courses[0].courseId, QStringLiteral("k2"));
    EXPECT_EQ(bundle.teachers.size(), 1);
    const RecordedRequest request = server.requests("GET", "/schedules/unassigned-courses").last();
    EXPECT_EQ(request.query.value("valid_only"), "1");
    EXPECT_EQ(request.query.value("level_id"), "l");
    EXPECT_FALSE(request.query.contains("option_id"));

    // The second call only refines the list, so its failure is not passed on. K1 returns beside
    // k2, while k3 still falls by its own flag and the fourth by its empty id.
    server.onJson("GET", "/academic-structure/untaught-courses", R"({"message":"Panne"})", 500);
    bundle = TestSupport::await(remote.getUnassignedCourses("ds", std::nullopt, std::nullopt));
    EXPECT_EQ(bundle.courses.size(), 2);  // no teaching information: only the invalid ones dropped

    // The main call gets no such tolerance: a list in place of the object is an error.
    server.onJson("GET", "/schedules/unassigned-courses", R"({"success":true,"data":[]})");
    EXPECT_EQ(failureOf(remote.getUnassignedCourses("ds", std::nullopt, std::nullopt)).message(),
              QStringLiteral("Erreur lors du chargement des cours non affectés"));
}

TEST_F(SchedulesPlanningTest, ProposalAnalysisAndCommonCore_Bodies) {
    server.onJson("POST", "/schedules/proposal", R"({"success":true,"data":{"classes":[]}})");
    TestSupport::await(remote.proposeSchedules("ds", "l", "o"));
    EXPECT_EQ(bodyText(*server.last()), R"({"degree_school_id":"ds","level_id":"l","option_id":"o",)"
                                        R"("prefer_existing":true,"shuffle":false,"load_only":true})");

    // The answer gives ids as texts, while the models below hold numbers; the placement survives
    // only if "3", "1" and "2" are matched with them.
    server.onJson("POST", "/schedules/proposal/analyze",
                  R"({"success":true,"data":{"classes":[{"class_room_id":"7","placements":[)"
                  R"({"course_id":"3","study_day_id":"1","study_hour_id":"2"}]}]}})");
    // Only the ids are filled in, which is all the matching needs here.
    ClassRoomModel classRoom;
    classRoom.id = 7;
    CourseModel course;
    course.id = 3;
    StudyDayModel day;
    day.id = 1;
    StudyHourModel hour;
    hour.id = 2;
    const ScheduleProposalView view = TestSupport::await(remote.analyzeScheduleProposal(
        std::nullopt, {classRoom}, {{"7", {{"3", "1", "2"}}}}, {course}, "ds", "l", "o", {day}, {hour}));
    ASSERT_EQ(view.classes.size(), 1);
    EXPECT_EQ(view.classes[0].placements.size(), 1);
    EXPECT_EQ(view.classRooms.size(), 1);  // the caller's classes stand in
    EXPECT_EQ(bodyOf(*server.last()).at("classes").as_array().size(), 1u);

    // The same strictness as elsewhere: an empty list is not an empty proposal.
    server.onJson("POST", "/schedules/proposal", R"({"success":true,"data":[]})");
    EXPECT_EQ(failureOf(remote.proposeSchedules("ds", "l", "o")).message(),
              QStringLiteral("Erreur lors du calcul de la proposition horaire"));

    server.onJson("POST", "/schedules/tronc-commun", R"({"success":true})");
    // The absent second argument sends no key, and the pairs, given as class then course, keep
    // their sequence in items.
    TestSupport::await(remote.saveTroncCommun("ds", std::nullopt, {{"c1", "k1"}, {"c2", "k1"}}, "t1"));
    EXPECT_EQ(bodyText(*server.last()),
              R"({"degree_school_id":"ds","user_id":"t1","items":[{"course_id":"k1","class_room_id":"c1"},)"
              R"({"course_id":"k1","class_room_id":"c2"}]})");
    // The group's id goes into the path, trimmed, and the school into the query.
    server.onJson("DELETE", "/schedules/tronc-commun/*", R"({"success":false})");
    EXPECT_EQ(failureOf(remote.deleteTroncCommun("ds", " g1 ")).message(),
              QStringLiteral("Erreur lors de la suppression du tronc commun"));
    EXPECT_EQ(server.last()->path, QStringLiteral("/api/v1/schedules/tronc-commun/g1"));
    EXPECT_EQ(server.last()->query.value("degree_school_id"), "ds");
}

}  // namespace

namespace {

// A save slot by slot: the creations go together, a failure keeps what succeeded (also what ended
// after it), the retry sends only the rest with the same client uuids, and a deletion answered 404
// is done.
TEST_F(SchedulesPlanningTest, SlotBatch_RetryResendsOnlyWhatFailed) {
    // The slot to delete no longer exists on the server, which is the state the deletion was meant
    // to reach.
    server.onJson("DELETE", "/schedules/*", R"({"message":"Ressource non trouvée"})", 404);
    // Shared ownership, because the handler lives in the fixture's server, which outlasts the
    // locals of this test body.
    auto failK2 = std::make_shared<std::atomic<bool>>(true);
    // Only the course k2 fails, and only while the flag is set, so its neighbours on both sides
    // succeed in the same run.
    server.on("POST", "/schedules", [failK2](const RecordedRequest& r) {
        if (*failK2 && JsonParse::asText(bodyOf(r), "course_id") == QStringLiteral("k2"))
            return FakeApiServer::json(R"({"message":"Panne"})", 500);
        return FakeApiServer::json(R"({"success":true,"data":{"id":9}})");
    });
    ScheduleSlotBatch batch;
    batch.addDelete(QStringLiteral("s-old"));
    batch.addCreate(QStringLiteral("c1"), "k1", "d1", "h1");
    batch.addCreate(QStringLiteral("c1"), "k2", "d1", "h2");
    batch.addCreate(QStringLiteral("c1"), "k3", "d1", "h3");
    // The run reports the failure of k2 only after the other creations have ended.
    EXPECT_EQ(failureOf(batch.run(remote)).statusCode(), 500);
    EXPECT_EQ(server.count("POST", "/schedules"), 3);  // the failure stopped none of the others
    // Of four operations one is left: the deletion is settled by its 404, and k1 and k3 are kept.
    EXPECT_EQ(batch.pendingCount(), 1);
    EXPECT_TRUE(batch.deletions()[0].done);

    server.clearRequests();
    *failK2 = false;
    // The retry runs the same batch object, since that is where the finished steps and the uuids
    // are remembered. A new batch would create k1 and k3 a second time.
    TestSupport::await(batch.run(remote));
    EXPECT_TRUE(batch.isDone());
    // Steps marked done are not sent again, deletions included.
    EXPECT_EQ(server.count("DELETE", "/schedules/s-old"), 0);
    const QList<RecordedRequest> posts = server.requests("POST", "/schedules");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(bodyOf(posts[0]).at("course_id"), Json("k2"));
    EXPECT_EQ(JsonParse::asText(bodyOf(posts[0]), "uuid"), batch.creations()[1].uuid);  // the same slot again
    EXPECT_EQ(bodyOf(posts[0]).at("allow_conflicts"), Json(true));
    // The total covers both runs: two slots from the first and one from the retry.
    EXPECT_EQ(batch.createdSlots().size(), 3);

    // Only a 404 counts as already deleted. With a 403 the slot is still there, so the error is
    // raised and the batch stays open.
    server.onJson("DELETE", "/schedules/*", R"({"message":"Refusé"})", 403);
    ScheduleSlotBatch refused;
    refused.addDelete(QStringLiteral("s1"));
    EXPECT_EQ(failureOf(refused.run(remote)).statusCode(), 403);
    EXPECT_FALSE(refused.isDone());
}

}  // namespace
