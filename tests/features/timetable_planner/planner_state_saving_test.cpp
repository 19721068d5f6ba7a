// Saving the planner's drafts: the change test on the saved slots' own keys, the bulk body, the
// slot-by-slot save on a server without the bulk route (order, a failure, a retry), and edits
// refused while a save runs.
#include "planner_state_fixture.h"

#include "core/utils/json_parse.h"

#include <QSet>

#include <chrono>
#include <thread>

using namespace PlannerFixture;

namespace {

class PlannerSavingTest : public PlannerStateTest {
protected:
    // The bulk route answers the slots it was sent, with local ids read back from the fixture's uuids.
    void serveBulk(int delayMs = 0) {
        server.on("POST", "/schedules/bulk-sync", [delayMs](const RecordedRequest& r) {
            JsonArray out;
            int n = 500;
            const JsonObject body = bodyOf(r);
            for (const auto& c : body.at("class_rooms").as_array()) {
                const JsonObject& cls = c.as_object();
                for (const auto& s : cls.at("schedules").as_array()) {
                    const JsonObject& slot = s.as_object();
                    JsonObject row;
                    row["id"] = ++n;
                    row["uuid"] = slot.at("uuid");
                    row["class_room_id"] = cls.at("class_room_id");
                    row["course_id"] = slot.at("course_id");
                    row["study_day_id"] = slot.at("study_day_id");
                    row["study_hour_id"] = slot.at("study_hour_id");
                    out.emplace_back(std::move(row));
                }
            }
            JsonObject answer;
            answer["success"] = true;
            answer["data"] = std::move(out);
            FakeResponse response = FakeApiServer::json(JsonText::toString(Json(answer)).toUtf8());
            response.delayMs = delayMs;
            return response;
        });
    }

    static JsonObject slotRow(const ScheduleModel& s) {
        JsonObject row;
        row["id"] = s.id;
        row["uuid"] = s.uuid->toStdString();
        row["class_room_id"] = *s.classRoomId;
        row["course_id"] = s.courseId;
        row["study_day_id"] = s.studyDayId;
        row["study_hour_id"] = s.studyHourId;
        return row;
    }

    // The writes to the slot routes, as "DELETE <uuid>" / "POST <class uuid>".
    QStringList slotWrites() const {
        QStringList out;
        for (const auto& r : server.requests()) {
            if (r.method == "DELETE" && r.relativePath.startsWith("/schedules/"))
                out << "DELETE " + r.relativePath.mid(11);
            else if (r.method == "POST" && r.relativePath == "/schedules")
                out << "POST " + QString::fromStdString(std::string(bodyOf(r)["class_room_id"].as_string()));
        }
        return out;
    }

    // A drop, and the analysis it starts answered (a save waits for it).
    bool drop(qint64 classId, ScheduleProposalPlacement from, int dayN, int hourN) {
        const bool moved = state->onDrop(classId, classId, from.courseId, from, 100 + dayN, 200 + hourN);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return !state->isRemoteBusy(); }));
        return moved;
    }
};

TEST_F(PlannerSavingTest, LessonMovedIntoFreeFirstHour_IsSentAndOnlyChangedClassesGoInTheBulkBody) {
    // Given class C saved with Histoire on Monday's second hour (its first hour free).
    ScheduleProposalPlannerConfig config = baseConfig();
    config.existingSchedules.append(slot(4, 3, 3, 1, 2));
    config.initialView.classes[2].placements = {at(3, 1, 2)};
    create(config);
    serveBulk();
    EXPECT_FALSE(state->classScheduleChanged(*state->classState(3)));

    // When the lesson moves to the free first hour (what packing the saved grid would give) and
    // the planner is validated.
    ASSERT_TRUE(drop(3, at(3, 1, 2), 1, 1));
    EXPECT_TRUE(state->classScheduleChanged(*state->classState(3)));
    TestSupport::await(state->validateAndSave());

    // Then one bulk request carries class C alone, with its lesson in API ids and a fresh uuid.
    ASSERT_EQ(server.count("POST", "/schedules/bulk-sync"), 1);
    JsonObject body = bodyOf(server.requests("POST", "/schedules/bulk-sync").first());
    JsonArray& classes = body["class_rooms"].as_array();
    ASSERT_EQ(classes.size(), 1u);
    JsonObject& sent = classes[0].as_object();
    EXPECT_EQ(text(sent["class_room_id"]), text(Json(uuid(1, 3).toStdString())));
    JsonArray& schedules = sent["schedules"].as_array();
    ASSERT_EQ(schedules.size(), 1u);
    JsonObject& slotBody = schedules[0].as_object();
    EXPECT_TRUE(JsonParse::isUuid(*JsonParse::asText(slotBody["uuid"])));
    slotBody.erase("uuid");
    EXPECT_EQ(text(Json(slotBody)), QStringLiteral(R"({"course_id":"%1","study_day_id":"%2","study_hour_id":"%3"})")
                                        .arg(uuid(2, 3), uuid(3, 1), uuid(4, 1)));
    EXPECT_EQ(messages.last(), QStringLiteral("Horaires enregistrés."));
    EXPECT_EQ(saved, QList<qint64>{0});
    EXPECT_TRUE(state->classState(3)->saved);

    // Saving again sends nothing and still says so.
    TestSupport::await(state->validateAndSave());
    EXPECT_EQ(server.count("POST", "/schedules/bulk-sync"), 1);
    EXPECT_EQ(saved, (QList<qint64>{0, 0}));
}

TEST_F(PlannerSavingTest, TwoSlotsInOneClassBulk_EachSlotHasItsOwnUuid) {
    create();
    serveBulk();
    ASSERT_TRUE(drop(1, at(2, 1, 2), 2, 1));
    TestSupport::await(state->saveClass(1));
    ASSERT_EQ(server.count("POST", "/schedules/bulk-sync"), 1);
    const JsonObject body = bodyOf(server.requests("POST", "/schedules/bulk-sync").first());
    const JsonArray& schedules = body.at("class_rooms").as_array()[0].as_object().at("schedules").as_array();
    ASSERT_EQ(schedules.size(), 2u);
    EXPECT_NE(text(schedules[0].as_object().at("uuid")), text(schedules[1].as_object().at("uuid")));
    EXPECT_EQ(messages.last(), QStringLiteral("Horaire de la classe enregistré."));
    EXPECT_EQ(saved, QList<qint64>{1});
}

TEST_F(PlannerSavingTest, WithoutBulkRoute_ClassesInTurnDeletionsBeforeCreations_RetrySendsOnlyTheMissingSlot) {
    // Given a server without the bulk route whose second slot creation fails once.
    create();
    server.onJson("POST", "/schedules/bulk-sync", R"({"message":"Not Found"})", 404);
    FakeCollectionOptions options;
    options.uuidIsIdentity = true;
    std::shared_ptr<std::atomic<int>> posts = std::make_shared<std::atomic<int>>(0);
    options.beforeWrite = [posts](const RecordedRequest& r) -> std::optional<FakeResponse> {
        if (r.method == "POST" && ++*posts == 2) return FakeApiServer::json(R"({"message":"Erreur serveur"})", 500);
        return std::nullopt;
    };
    QList<JsonObject> rows;
    for (const auto& s : baseConfig().existingSchedules) rows << slotRow(s);
    server.addCollection("/schedules", rows, options);

    // When class A's two lessons move to Tuesday and class B's lesson to another hour.
    ASSERT_TRUE(drop(1, at(1, 1, 1), 2, 2));
    ASSERT_TRUE(drop(1, at(2, 1, 2), 2, 3));
    ASSERT_TRUE(drop(2, at(1, 2, 1), 1, 3));
    TestSupport::await(state->validateAndSave());

    // Then class A's deletions end before its creations, and the failure stops the save there.
    const QStringList writes = slotWrites();
    ASSERT_EQ(writes.size(), 4);
    EXPECT_EQ(QSet<QString>(writes.begin(), writes.begin() + 2),
              (QSet<QString>{"DELETE " + uuid(9, 1), "DELETE " + uuid(9, 2)}));
    EXPECT_EQ(writes.mid(2), (QStringList{"POST " + uuid(1, 1), "POST " + uuid(1, 1)}));
    ASSERT_TRUE(state->errorMessage().has_value());
    EXPECT_FALSE(state->classState(1)->saved);
    EXPECT_TRUE(saved.isEmpty());
    const QString failedUuid =
        QString::fromStdString(std::string(bodyOf(server.requests("POST", "/schedules").last())["uuid"].as_string()));

    // When saving again: only the missing slot of A is sent, with the same uuid, then class B.
    server.clearRequests();
    TestSupport::await(state->validateAndSave());
    EXPECT_EQ(slotWrites(), (QStringList{"POST " + uuid(1, 1), "DELETE " + uuid(9, 3), "POST " + uuid(1, 2)}));
    EXPECT_EQ(
        QString::fromStdString(std::string(bodyOf(server.requests("POST", "/schedules").first())["uuid"].as_string())),
        failedUuid);
    EXPECT_FALSE(state->errorMessage().has_value());
    EXPECT_TRUE(state->classState(1)->saved);
    EXPECT_TRUE(state->classState(2)->saved);
    // The server holds each lesson once: A's two, B's one.
    EXPECT_EQ(server.collectionRows("/schedules").size(), 3);
    EXPECT_EQ(saved, QList<qint64>{0});

    // The planner's record of the saved slots follows the server: nothing is left to send.
    server.clearRequests();
    TestSupport::await(state->validateAndSave());
    EXPECT_TRUE(slotWrites().isEmpty());
}

// A class's deletions go together, then its creations together; the first creation's failure is
// told once the other creation has ended, and that one stays saved.
TEST_F(PlannerSavingTest, WithoutBulkRoute_AClassesDeletionsTogetherThenItsCreationsTogether) {
    create();
    server.onJson("POST", "/schedules/bulk-sync", R"({"message":"Not Found"})", 404);
    struct Flight {
        std::atomic<int> now = 0;
        std::atomic<int> most = 0;
        std::atomic<bool> mixed = false;  // a creation arrived while a deletion was on its way
        std::atomic<int> deleting = 0;
        std::atomic<int> posts = 0;
    };
    auto flight = std::make_shared<Flight>();
    FakeCollectionOptions options;
    options.uuidIsIdentity = true;
    options.beforeWrite = [flight](const RecordedRequest& r) -> std::optional<FakeResponse> {
        const bool deletion = r.method == "DELETE";
        if (!deletion && flight->deleting > 0) flight->mixed = true;
        if (deletion) ++flight->deleting;
        const int now = ++flight->now;
        for (int most = flight->most; now > most && !flight->most.compare_exchange_weak(most, now);) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        --flight->now;
        if (deletion) --flight->deleting;
        if (!deletion && ++flight->posts == 1) return FakeApiServer::json(R"({"message":"Erreur serveur"})", 500);
        return std::nullopt;
    };
    QList<JsonObject> rows;
    for (const auto& s : baseConfig().existingSchedules) rows << slotRow(s);
    server.addCollection("/schedules", rows, options);

    ASSERT_TRUE(drop(1, at(1, 1, 1), 2, 2));
    ASSERT_TRUE(drop(1, at(2, 1, 2), 2, 3));
    TestSupport::await(state->saveClass(1));

    EXPECT_EQ(flight->most, 2);  // two requests at once: the deletions, then the creations
    EXPECT_FALSE(flight->mixed);
    EXPECT_EQ(server.count("POST", "/schedules"), 2);  // the failure did not stop the other creation
    ASSERT_TRUE(state->errorMessage().has_value());
    EXPECT_EQ(*state->errorMessage(), QStringLiteral("Erreur serveur"));
    EXPECT_FALSE(state->classState(1)->saved);

    // Saving again sends only the creation that failed.
    server.clearRequests();
    TestSupport::await(state->saveClass(1));
    EXPECT_EQ(slotWrites(), QStringList{"POST " + uuid(1, 1)});
    EXPECT_TRUE(state->classState(1)->saved);
}

TEST_F(PlannerSavingTest, DropAndClearDuringASave_RefusedAndTheSentGridIsMarkedSaved) {
    create();
    serveBulk(300);
    ASSERT_TRUE(drop(1, at(2, 1, 2), 2, 1));
    const int analysesBefore = analysisCalls;

    QCoro::Task<> saving = state->validateAndSave();
    ASSERT_TRUE(state->isSavingAll());
    const QList<ScheduleProposalPlacement> before = placements(1);
    EXPECT_FALSE(drop(1, at(1, 1, 1), 2, 2));
    EXPECT_FALSE(state->clearSlot(1, QStringLiteral("102_201")));
    EXPECT_EQ(placements(1), before);
    // An analysis asked during the save does nothing either.
    TestSupport::await(state->analyzeRemote());
    TestSupport::await(std::move(saving));

    EXPECT_EQ(analysisCalls.load(), analysesBefore);
    EXPECT_TRUE(state->classState(1)->saved);
    EXPECT_FALSE(state->classScheduleChanged(*state->classState(1)));
}

TEST_F(PlannerSavingTest, PlacementOnADayWithoutApiId_NamedByTheAnalysisAndRefusedBySaving) {
    ScheduleProposalPlannerConfig config = baseConfig();
    config.initialView.classes[2].placements = {at(3, 9, 1)};  // day 109 is not a study day
    create(config);
    serveBulk();

    TestSupport::await(state->analyzeRemote());
    // The answer, built without that lesson, leaves it in the grid.
    EXPECT_EQ(placements(3), QList<ScheduleProposalPlacement>{at(3, 9, 1)});
    ASSERT_TRUE(state->errorMessage().has_value());
    EXPECT_TRUE(state->errorMessage()->contains(QStringLiteral("Histoire"))) << state->errorMessage()->toStdString();

    TestSupport::await(state->saveClass(3));
    EXPECT_EQ(state->errorMessage(), QStringLiteral("Jour ou heure d'étude introuvable pour l'enregistrement."));
    EXPECT_EQ(server.count("POST", "/schedules/bulk-sync"), 0);
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_FALSE(state->isBusy());
}

TEST_F(PlannerSavingTest, DayHole_AsksBeforeSaving_RefusalSendsNothing) {
    create();
    serveBulk();
    ASSERT_TRUE(drop(2, at(1, 2, 1), 2, 2));  // B's only lesson now on Tuesday's second hour
    ASSERT_EQ(state->conflictWarningMessage(), ScheduleProposalPlannerState::kDayHoleWarning);

    prompts.confirmAnswer = false;
    TestSupport::await(state->saveClass(2));
    ASSERT_EQ(prompts.confirmations.size(), 1);
    EXPECT_EQ(prompts.confirmations[0].title, QStringLiteral("Enregistrer malgré les conflits ?"));
    EXPECT_EQ(
        prompts.confirmations[0].text,
        QStringLiteral("Un trou existe dans une journée.\n\nLa grille sera tout de même enregistrée dans Horaires."));
    EXPECT_EQ(server.count("POST", "/schedules/bulk-sync"), 0);

    prompts.confirmAnswer = true;
    TestSupport::await(state->saveClass(2));
    EXPECT_EQ(server.count("POST", "/schedules/bulk-sync"), 1);
    EXPECT_EQ(messages.last(), QStringLiteral("Grille enregistrée malgré les conflits."));
}

}  // namespace
