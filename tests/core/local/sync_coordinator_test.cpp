#include "support/local_store_test.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync/sync_conflict_resolver.h"
#include "core/local/sync_conflict_store.h"
#include "core/local/sync_coordinator.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/record_changes.h"
#include "core/utils/json_parse.h"

#include <QDialog>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

class SyncCoordinatorTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        serveStudents();
        setMode(SyncMode::offlineOnly);  // rows are queued without a flush starting
    }

    static FakeResponse created(const RecordedRequest& r) {
        JsonObject student;
        student["uuid"] = JsonText::parse(r.body)->as_object().at("uuid");
        JsonObject answer;
        answer["success"] = true;
        answer["data"] = student;
        return FakeApiServer::json(JsonText::toBytes(answer), 201);
    }

    void setMode(SyncMode mode) { TestSupport::await(SyncModeService::instance().setMode(mode)); }

    // attempts and last_error of the queued row of that student
    std::pair<qint64, QString> attemptsOf(const QString& uuid) {
        const SqlRows rows =
            query(QStringLiteral("SELECT attempts, last_error FROM pending_sync WHERE entity_uuid = ?"), {uuid});
        if (rows.rows.isEmpty()) return {-1, QString()};
        const auto* error = std::get_if<QString>(&rows.rows[0][1]);
        return {std::get<qint64>(rows.rows[0][0]), error ? *error : QString()};
    }

    SyncFlushResult flush(bool allScopes, bool manual) {
        return TestSupport::await(SyncCoordinator::instance().flushPending(allScopes, manual));
    }

    SyncCoordinator& coordinator = SyncCoordinator::instance();
};

}  // namespace

TEST_F(SyncCoordinatorTest, SetActiveScope_EmptyAndRepeatedKeys_OrderedSetAndNoRecountWhenUnchanged) {
    QSignalSpy changed(&coordinator, &SyncCoordinator::changed);

    coordinator.setActiveScope(QStringLiteral("A"),
                               {QStringLiteral("A"), QString(), QStringLiteral("B"), QStringLiteral("A")});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(coordinator.scopeKeys(), (QStringList{"A", "B"}));
    EXPECT_EQ(coordinator.activeScopeKey(), QStringLiteral("A"));

    coordinator.setActiveScope(QStringLiteral("A"),
                               {QStringLiteral("A"), QString(), QStringLiteral("B"), QStringLiteral("A")});
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SyncCoordinatorTest, Flush_ActiveScope_ReplaysScopedAndUnscopedRowsOldestFirst) {
    // given rows of scope A, B, none and C, queued in that order, with A and B active
    queueStudent(QStringLiteral("M-A"), QStringLiteral("A"));
    queueStudent(QStringLiteral("M-B"), QStringLiteral("B"));
    queueStudent(QStringLiteral("M-NULL"), std::nullopt);
    queueStudent(QStringLiteral("M-C"), QStringLiteral("C"));
    coordinator.setActiveScope(QStringLiteral("A"), {QStringLiteral("B")});
    TestSupport::await(coordinator.refreshPendingCount());
    EXPECT_EQ(coordinator.pendingCount(), 3);

    // when the banner's manual flush runs (mode "offline only" with a link up)
    const SyncFlushResult scoped = flush(false, true);

    // then the three rows of the scope went, oldest first, and C waits
    EXPECT_EQ(scoped, (SyncFlushResult{3, 0, false, std::nullopt}));
    EXPECT_EQ(posted(), (QStringList{"M-A", "M-B", "M-NULL"}));
    EXPECT_EQ(queuedMatricules(), QStringList{"M-C"});
    EXPECT_EQ(coordinator.pendingCount(), 0);

    // and a flush of every scope sends C
    EXPECT_EQ(flush(true, true).synced, 1);
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(coordinator.lastFlushResult()->describe(), QStringLiteral("1 modification synchronisée."));
}

TEST_F(SyncCoordinatorTest, Flush_AcceptedRefusedAndUnreachable_EachEndsWhereItShould) {
    // given three queued students: the server accepts the first, cannot be reached for the
    // second and refuses the third's matricule
    const QString ok = queueStudent(QStringLiteral("OK-1"), QStringLiteral("A"));
    const QString net = queueStudent(QStringLiteral("NET-1"), QStringLiteral("A"));
    const QString dup = queueStudent(QStringLiteral("DUP-1"), QStringLiteral("A"));

    const SyncFlushResult result = flush(true, true);

    // then: counts, and the duplicate's hint in the message but not in the banner sentence
    EXPECT_EQ(result.synced, 1);
    EXPECT_EQ(result.failed, 2);
    ASSERT_TRUE(result.message);
    EXPECT_TRUE(result.message->endsWith(QStringLiteral(" Ouvrez « Résoudre » pour traiter le conflit.")));
    EXPECT_EQ(result.describe(),
              QStringLiteral("1 synchronisée(s), 2 échec(s). Vérifiez votre connexion ou réessayez."));

    // the accepted one: row gone, local record replaced by the server's, still in its scope
    EXPECT_EQ(attemptsOf(ok).first, -1);
    EXPECT_EQ(statusOf(ok), QStringLiteral("synced"));
    const auto inScope =
        TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student"), QStringLiteral("A")));
    EXPECT_EQ(inScope.size(), 3);
    const auto stored = TestSupport::await(LocalEntityStore::find(QStringLiteral("student"), ok));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->contains("_pending_sync"));  // the server's record, not the placeholder
    EXPECT_TRUE(stored->contains("registrations_count"));

    // the unreachable one: still queued, one attempt recorded, no conflict
    EXPECT_EQ(attemptsOf(net).first, 1);
    EXPECT_FALSE(attemptsOf(net).second.isEmpty());
    EXPECT_EQ(statusOf(net), QStringLiteral("pending"));

    // the refused one: still queued, and a conflict of kind duplicate_matricule
    EXPECT_EQ(attemptsOf(dup).first, 1);
    EXPECT_EQ(statusOf(dup), QStringLiteral("conflict"));
    const auto conflicts = TestSupport::await(SyncConflictStore::listAll());
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_EQ(conflicts[0].entityUuid, dup);
    EXPECT_EQ(conflicts[0].kind(), QStringLiteral("duplicate_matricule"));
    EXPECT_EQ(JsonParse::asText(conflicts[0].serverPayload, "error"), QStringLiteral("sync_conflict"));
    EXPECT_EQ(JsonParse::asText(conflicts[0].serverPayload, "op"), QStringLiteral("students.create"));
    const QString dupRow = std::get<QString>(
        query(QStringLiteral("SELECT id FROM pending_sync WHERE entity_uuid = ?"), {dup}).rows.at(0).at(0));
    EXPECT_EQ(JsonParse::asText(conflicts[0].serverPayload, "pending_sync_id"), dupRow);
    EXPECT_EQ(coordinator.conflictCount(), 1);
    EXPECT_EQ(coordinator.pendingCount(), 2);

    // a later flush tries the unreachable one again; the refused one waits for the person's
    // choice on the conflicts page, never sent again by itself
    const QString firstConflict = conflicts[0].id;
    const SyncFlushResult later = flush(true, true);
    EXPECT_EQ(attemptsOf(net).first, 2);
    EXPECT_EQ(attemptsOf(dup).first, 1);
    EXPECT_FALSE(posted().contains(QStringLiteral("DUP-1")));  // found given on the server: never sent
    const auto again = TestSupport::await(SyncConflictStore::listAll());
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again[0].id, firstConflict);
    EXPECT_EQ(coordinator.pendingCount(), 2);  // both still queued

    // with only the refused one left, a flush says it waits for a decision
    TestSupport::await(coordinator.removePendingById(std::get<QString>(
        query(QStringLiteral("SELECT id FROM pending_sync WHERE entity_uuid = ?"), {net}).rows.at(0).at(0))));
    EXPECT_EQ(flush(true, true).describe(), QStringLiteral("1 modification refusée par le serveur attend votre "
                                                           "décision. Ouvrez « Résoudre » pour traiter le conflit."));
    EXPECT_EQ(attemptsOf(dup).first, 1);
}

// Two devices each created, offline, a student with one matricule: the second to come back finds
// it given already and never sends its own (whatever the server would have said).
TEST_F(SyncCoordinatorTest, Flush_MatriculeGivenMeanwhileOnTheServer_ConflictWithItsReason_NotSent) {
    server.on(QStringLiteral("GET"), QStringLiteral("/students/registration-number/*"), [](const RecordedRequest& r) {
        if (r.relativePath.endsWith(QLatin1String("/TAKEN-1")))
            return FakeApiServer::json(R"({"success":true,"data":{"id":78,"uuid":"78000000-0000-4000-8000-000000000078",)"
                                       R"("person":{"full_name":"Kasongo Paul"},"student_id":{"registration_number":"TAKEN-1"}}})");
        return FakeApiServer::json(R"({"success":false,"message":"Étudiant non trouvé"})", 404);
    });
    const QString uuid = queueStudent(QStringLiteral("TAKEN-1"), QStringLiteral("A"));

    const SyncFlushResult result = flush(true, true);

    EXPECT_EQ(result.failed, 1);
    EXPECT_FALSE(posted().contains(QStringLiteral("TAKEN-1")));
    const auto conflicts = TestSupport::await(SyncConflictStore::listAll());
    ASSERT_EQ(conflicts.size(), 1);
    EXPECT_EQ(conflicts[0].kind(), QStringLiteral("duplicate_matricule"));
    EXPECT_TRUE(conflicts[0].errorMessage().value_or(QString()).startsWith(
        QStringLiteral("Un élève avec le matricule « TAKEN-1 » existe déjà")));
    EXPECT_EQ(statusOf(uuid), QStringLiteral("conflict"));
}

TEST_F(SyncCoordinatorTest, Flush_LaterAccepted_SettlesEarlierConflict) {
    // given a row refused once (a validation error on the server's side)
    server.on(QStringLiteral("POST"), QStringLiteral("/students"), [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"message":"Le champ nom est obligatoire."})", 422);
    });
    const QString uuid = queueStudent(QStringLiteral("M-1"), QStringLiteral("A"));
    flush(true, true);
    ASSERT_EQ(TestSupport::await(SyncConflictStore::count()), 1);
    EXPECT_EQ(TestSupport::await(SyncConflictStore::listAll())[0].kind(), QStringLiteral("generic"));

    // when the person sends it again, once the cause is mended, and the server accepts it
    server.on(QStringLiteral("POST"), QStringLiteral("/students"), &created);
    EXPECT_EQ(flush(true, true).synced, 0);  // not by itself
    TestSupport::await(SyncConflictResolver::retry(TestSupport::await(SyncConflictStore::listAll())[0]));

    // then the conflict is gone with the row
    EXPECT_EQ(TestSupport::await(SyncConflictStore::count()), 0);
    EXPECT_EQ(statusOf(uuid), QStringLiteral("synced"));
}

TEST_F(SyncCoordinatorTest, Flush_WhileAnotherRuns_SkippedAlreadyRunning) {
    queueStudent(QStringLiteral("SLOW-1"), QStringLiteral("A"));
    auto running = coordinator.flushPending(true, true);
    ASSERT_TRUE(coordinator.isBusy());

    EXPECT_EQ(flush(true, true), SyncFlushResult::skip(QStringLiteral("Synchronisation déjà en cours…")));

    EXPECT_EQ(TestSupport::await(std::move(running)).synced, 1);
    EXPECT_EQ(posted().size(), 1);
}

TEST_F(SyncCoordinatorTest, Flush_NotAllowed_SkippedWithoutTouchingQueue) {
    queueStudent(QStringLiteral("M-1"), QStringLiteral("A"));

    setMode(SyncMode::onlineOnly);
    EXPECT_EQ(flush(true, true).message, QStringLiteral("Aucune file d'attente en mode « En ligne uniquement »."));
    setMode(SyncMode::autoMode);
    setNetwork(false);
    EXPECT_EQ(flush(true, true).message,
              QStringLiteral("Pas de connexion Internet. Réessayez quand vous serez en ligne."));
    EXPECT_EQ(flush(true, false).message, QStringLiteral("Synchronisation automatique indisponible."));
    setNetwork(true);
    setMode(SyncMode::offlineOnly);
    EXPECT_EQ(flush(true, false).message, QStringLiteral("Synchronisation automatique indisponible."));

    EXPECT_TRUE(posted().isEmpty());
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 1);
    EXPECT_FALSE(coordinator.lastFlushResult());
}

TEST_F(SyncCoordinatorTest, Flush_EmptyScope_SaysNothingIsWaiting) {
    const SyncFlushResult result = flush(false, true);
    EXPECT_EQ(result,
              (SyncFlushResult{0, 0, false, QStringLiteral("Aucune modification en attente pour cette section.")}));
    EXPECT_EQ(result.describe(), QStringLiteral("Aucune modification en attente pour cette section."));
}

TEST_F(SyncCoordinatorTest, Flush_UnknownOpAndUnreadableRow_CountedKeptOthersGo) {
    // given rows carried over from an old file: an operation nobody handles and a cut body
    TestSupport::await(AppSqlite::initSqlite());
    query(QStringLiteral(
        "INSERT INTO pending_sync VALUES ('u1', 'unknown', NULL, 'courses.archive', '{}', 1, 0, NULL, NULL)"));
    query(QStringLiteral(
        "INSERT INTO pending_sync VALUES ('u2', 'student', 's9', 'students.create', '{\"uuid\":', 2, 0, NULL, NULL)"));
    queueStudent(QStringLiteral("M-1"), QStringLiteral("A"));

    const SyncFlushResult result = flush(true, true);

    EXPECT_EQ(result.synced, 1);
    EXPECT_EQ(result.failed, 2);
    const SqlRows rows = query(QStringLiteral("SELECT id, attempts, last_error FROM pending_sync ORDER BY id"));
    ASSERT_EQ(rows.rows.size(), 2);
    EXPECT_EQ(std::get<qint64>(rows.rows[0][1]), 0);  // unknown op: left unchanged
    EXPECT_EQ(std::get<qint64>(rows.rows[1][1]), 1);  // unreadable: its failure recorded
    EXPECT_EQ(std::get<QString>(rows.rows[1][2]), QStringLiteral("Contenu illisible de l'opération en attente."));
    EXPECT_TRUE(logged(QStringLiteral("[SyncHandlers] op inconnue: courses.archive")));

    // the unknown op alone: its sentence
    query(QStringLiteral("DELETE FROM pending_sync WHERE id = 'u2'"));
    EXPECT_EQ(flush(true, true).message, QStringLiteral("Opération non prise en charge: courses.archive"));
}

TEST_F(SyncCoordinatorTest, Flush_ScoreRowsFromOldFile_ReplayedThroughScoreRoutes) {
    // given score writes carried over from an old queue
    TestSupport::await(AppSqlite::initSqlite());
    query(
        QStringLiteral("INSERT INTO pending_sync VALUES ('p1', 'period_evaluation_score', 'sc-1', "
                       "'period_evaluation_scores.update', '{\"_id\":\"sc-1\",\"score\":12}', 1, 0, NULL, NULL)"));
    query(
        QStringLiteral("INSERT INTO pending_sync VALUES ('p2', 'exam_evaluation_score', NULL, "
                       "'exam_evaluation_scores.delete', '{\"uuid\":\"sc-2\"}', 2, 0, NULL, NULL)"));
    query(
        QStringLiteral("INSERT INTO pending_sync VALUES ('p3', 'exam_evaluation_score', NULL, "
                       "'exam_evaluation_scores.update', '{\"score\":3}', 3, 0, NULL, NULL)"));
    server.onJson(QStringLiteral("PUT"), QStringLiteral("/period-evaluation-scores/*"),
                  R"({"success":true,"data":{"id":1}})");
    server.onJson(QStringLiteral("DELETE"), QStringLiteral("/exam-evaluation-scores/*"), R"({"success":true})");

    const SyncFlushResult result = flush(true, true);

    // then the update went without its id in the body, the delete by its uuid; the update
    // without any id cannot be replayed and stays
    EXPECT_EQ(result.synced, 2);
    EXPECT_EQ(result.failed, 1);
    const auto put = server.requests(QStringLiteral("PUT"), QStringLiteral("/period-evaluation-scores/sc-1"));
    ASSERT_EQ(put.size(), 1);
    EXPECT_EQ(put[0].body, QByteArray(R"({"score":12})"));
    EXPECT_EQ(server.count(QStringLiteral("DELETE"), QStringLiteral("/exam-evaluation-scores/sc-2")), 1);
    EXPECT_EQ(std::get<QString>(query(QStringLiteral("SELECT id FROM pending_sync")).rows.at(0).at(0)),
              QStringLiteral("p3"));
}

TEST_F(SyncCoordinatorTest, Flush_DatabaseClosedBetweenRows_NothingLost) {
    // given three queued students and a database that goes away after the first row is done
    const QString first = queueStudent(QStringLiteral("M-1"), QStringLiteral("A"));
    queueStudent(QStringLiteral("M-2"), QStringLiteral("A"));
    queueStudent(QStringLiteral("M-3"), QStringLiteral("A"));
    coordinator.setStepHookForTests([](SyncCoordinator::FlushStep step, QString) -> QCoro::Task<> {
        if (step == SyncCoordinator::FlushStep::rowDone) co_await AppSqlite::closeForTests();
    });

    // when the flush runs, it stops with the database error
    EXPECT_THROW(flush(true, true), SqliteError);
    EXPECT_FALSE(coordinator.isBusy());

    // then, the file open again: the first is on the server and synced, the others still queued
    coordinator.setStepHookForTests({});
    EXPECT_EQ(posted(), QStringList{"M-1"});
    EXPECT_EQ(statusOf(first), QStringLiteral("synced"));
    EXPECT_EQ(queuedMatricules(), (QStringList{"M-2", "M-3"}));
    EXPECT_EQ(flush(true, true).synced, 2);
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
}

TEST_F(SyncCoordinatorTest, Flush_KilledAfterServerAcceptedBeforeLocalCommit_RowKeptAndSentAgain) {
    // given a database that goes away once the server has accepted the row, before it is removed
    const QString uuid = queueStudent(QStringLiteral("M-1"), QStringLiteral("A"));
    coordinator.setStepHookForTests([](SyncCoordinator::FlushStep step, QString) -> QCoro::Task<> {
        if (step == SyncCoordinator::FlushStep::serverAccepted) co_await AppSqlite::closeForTests();
    });
    EXPECT_THROW(flush(true, true), SqliteError);
    coordinator.setStepHookForTests({});

    // then the row and its pending placeholder are still there, and the next flush completes it
    EXPECT_EQ(queuedMatricules(), QStringList{"M-1"});
    EXPECT_EQ(statusOf(uuid), QStringLiteral("pending"));
    EXPECT_EQ(flush(true, true).synced, 1);
    EXPECT_EQ(statusOf(uuid), QStringLiteral("synced"));
    EXPECT_EQ(posted(), (QStringList{"M-1", "M-1"}));
}

TEST_F(SyncCoordinatorTest, Flush_ReplayRefusedAsDuplicateOfItsOwnUuid_CountedAccepted) {
    // given a server that keeps what it accepts and refuses a uuid it already holds, and a row
    // it accepted while the local commit did not happen (the flush was cut off)
    std::mutex mutex;
    QMap<QString, QByteArray> held;
    server.on(QStringLiteral("POST"), QStringLiteral("/students"), [&](const RecordedRequest& r) {
        const QString uuid = JsonParse::asText(JsonText::parse(r.body)->as_object(), "uuid").value_or(QString());
        std::lock_guard lock(mutex);
        if (held.contains(uuid))
            return FakeApiServer::json(
                R"({"message":"The uuid has already been taken.","errors":{"uuid":["The uuid has already been taken."]}})",
                422);
        held.insert(uuid, r.body);
        return created(r);
    });
    server.on(QStringLiteral("GET"), QStringLiteral("/students/*"), [&](const RecordedRequest& r) {
        const QString uuid = r.relativePath.section(u'/', -1);
        std::lock_guard lock(mutex);
        if (!held.contains(uuid)) return FakeApiServer::json(R"({"success":false,"message":"Étudiant non trouvé"})", 404);
        return FakeApiServer::json(QStringLiteral(R"({"success":true,"data":{"id":9,"uuid":"%1"}})").arg(uuid).toUtf8());
    });
    const QString uuid = queueStudent(QStringLiteral("M-1"), QStringLiteral("A"));
    coordinator.setStepHookForTests([](SyncCoordinator::FlushStep step, QString) -> QCoro::Task<> {
        if (step == SyncCoordinator::FlushStep::serverAccepted) co_await AppSqlite::closeForTests();
    });
    EXPECT_THROW(flush(true, true), SqliteError);
    coordinator.setStepHookForTests({});

    // when the row is replayed and refused as a duplicate
    const SyncFlushResult result = flush(true, true);

    // then the server's copy is taken as the acceptance: no conflict, row gone, record synced
    EXPECT_EQ(result, (SyncFlushResult{1, 0, false, std::nullopt}));
    EXPECT_EQ(count(QStringLiteral("sync_conflicts")), 0);
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(statusOf(uuid), QStringLiteral("synced"));
    EXPECT_EQ(server.requests(QStringLiteral("POST"), QStringLiteral("/students")).size(), 2);
    EXPECT_EQ(server.requests(QStringLiteral("GET"), QStringLiteral("/students/") + uuid).size(), 1);
}

TEST_F(SyncCoordinatorTest, Flush_RefusedAndServerDoesNotHoldThisUuid_StaysAConflict) {
    // given a refused create whose read-back by uuid finds nothing of it
    struct Case {
        const char* name;
        FakeResponse readBack;
    };
    FakeResponse drop;
    drop.dropConnection = true;
    const Case cases[] = {
        {"not found", FakeApiServer::json(R"({"success":false,"message":"Étudiant non trouvé"})", 404)},
        {"another student", FakeApiServer::json(R"({"success":true,"data":{"id":3,"uuid":"1b5c7e52-4f7e-4c3e-9c1d-2a6f8e9b1c09"}})")},
        {"no uuid", FakeApiServer::json(R"({"success":true,"data":{"id":3}})")},
        {"server error", FakeApiServer::json(R"({"message":"Erreur"})", 500)},
        {"unreachable", drop},
    };
    for (const auto& c : cases) {
        server.clearRequests();
        const FakeResponse readBack = c.readBack;
        server.on(QStringLiteral("GET"), QStringLiteral("/students/*"), [readBack](const RecordedRequest&) { return readBack; });
        const QString uuid = queueStudent(QStringLiteral("DUP-") + QString::fromLatin1(c.name), QStringLiteral("A"));

        const SyncFlushResult result = flush(true, true);

        // then the refusal stands: the row waits with its conflict
        EXPECT_EQ(result.synced, 0) << c.name;
        EXPECT_EQ(statusOf(uuid), QStringLiteral("conflict")) << c.name;
        EXPECT_GE(server.requests(QStringLiteral("GET"), QStringLiteral("/students/") + uuid).size(), 1) << c.name;
        TestSupport::await(coordinator.removePendingById(
            std::get<QString>(query(QStringLiteral("SELECT id FROM pending_sync WHERE entity_uuid = ?"), {uuid}).rows.at(0).at(0))));
    }
}

TEST_F(SyncCoordinatorTest, NetworkRegained_AutoMode_FlushesEveryScope) {
    // given rows of two scopes while offline, the second scope not the active one
    queueStudent(QStringLiteral("M-A"), QStringLiteral("A"));
    queueStudent(QStringLiteral("M-C"), QStringLiteral("C"));
    coordinator.setActiveScope(QStringLiteral("A"), {});
    setNetwork(false);
    setMode(SyncMode::autoMode);
    coordinator.startConnectivityListener();

    // when the link comes back
    setNetwork(true);

    // then every scope is replayed
    ASSERT_TRUE(TestSupport::waitUntil([&] { return posted().size() == 2 && !coordinator.isBusy(); }));
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
}

TEST_F(SyncCoordinatorTest, ModeChanged_ToAuto_StartsFlush) {
    coordinator.startConnectivityListener();
    queueStudent(QStringLiteral("M-1"), QStringLiteral("A"));

    setMode(SyncMode::autoMode);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return posted().size() == 1 && !coordinator.isBusy(); }));
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
}

TEST_F(SyncCoordinatorTest, Enqueue_AutoWithLink_SendsAtOnceAndOnlineOnlyQueuesNothing) {
    setMode(SyncMode::autoMode);
    queueStudent(QStringLiteral("M-1"), QStringLiteral("A"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return posted().size() == 1 && !coordinator.isBusy(); }));
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);

    setMode(SyncMode::onlineOnly);
    queueStudent(QStringLiteral("M-2"), QStringLiteral("A"));
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(count(QStringLiteral("local_entities")), 1);
}

// A student kept on the device is announced at once, as queued, so the lists show it pending; its
// replay, accepted by the server, is announced again as sent.
TEST_F(SyncCoordinatorTest, Enqueue_AnnouncedAsQueued_ReplayAnnouncedAsSent) {
    QSignalSpy changes(&RecordChanges::instance(), &RecordChanges::changed);
    queueStudent(QStringLiteral("M-1"), QStringLiteral("A"));
    ASSERT_EQ(changes.size(), 1);
    RecordChange queued = changes.at(0).at(0).value<RecordChange>();
    EXPECT_EQ(queued.collection, QStringLiteral("students"));
    EXPECT_EQ(queued.kind, RecordChange::Kind::created);
    EXPECT_TRUE(queued.queued);

    setMode(SyncMode::autoMode);
    flush(true, false);
    ASSERT_EQ(posted().size(), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return changes.size() == 2; }));
    const RecordChange sent = changes.at(1).at(0).value<RecordChange>();
    EXPECT_EQ(sent.collection, QStringLiteral("students"));
    EXPECT_FALSE(sent.queued);
}

struct DescribeCase {
    const char* name;
    SyncFlushResult result;
    QString sentence;
};
inline void PrintTo(const DescribeCase& c, std::ostream* os) { *os << c.name; }

class FlushDescribe : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(FlushDescribe, Describe_FirstRuleThatApplies) { EXPECT_EQ(GetParam().result.describe(), GetParam().sentence); }

INSTANTIATE_TEST_SUITE_P(
    Cases, FlushDescribe,
    ::testing::Values(
        DescribeCase{"Skipped", SyncFlushResult::skip(QStringLiteral("Stockage local indisponible.")),
                     QStringLiteral("Stockage local indisponible.")},
        DescribeCase{"MessageNoCounts", {0, 0, false, QStringLiteral("Rien")}, QStringLiteral("Rien")},
        DescribeCase{"Failures",
                     {2, 1, false, QStringLiteral("x")},
                     QStringLiteral("2 synchronisée(s), 1 échec(s). Vérifiez votre connexion ou réessayez.")},
        DescribeCase{"Nothing",
                     {0, 0, false, std::nullopt},
                     QStringLiteral("Aucune modification à synchroniser pour cette section.")},
        DescribeCase{"One", {1, 0, false, std::nullopt}, QStringLiteral("1 modification synchronisée.")},
        DescribeCase{"Three", {3, 0, false, std::nullopt}, QStringLiteral("3 modifications synchronisées.")}),
    [](const auto& info) { return std::string(info.param.name); });

// The flush is a background write: the dialog the user has open meanwhile stays free (its buttons
// on, Esc and "Annuler" his), whatever the flush sends.
TEST_F(SyncCoordinatorTest, Flush_WhileTheUserHasADialogOpen_TheDialogIsNotHeld) {
    std::atomic<bool> released{false};
    server.on(QStringLiteral("POST"), QStringLiteral("/students"), [&released](const RecordedRequest& r) {
        while (!released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return created(r);
    });
    queueStudent(QStringLiteral("BG-1"), QStringLiteral("A"));
    QWidget page;
    page.show();
    auto* dialog = new QDialog(&page);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    (new QVBoxLayout(dialog))->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    QCoro::Task<SyncFlushResult> flushing = coordinator.flushPending(true, true);
    const bool sent =
        TestSupport::waitUntil([&] { return server.count(QStringLiteral("POST"), QStringLiteral("/students")) == 1; });
    const bool held = WriteInFlight::holds(dialog);
    const bool cancelOn = cancel->isEnabled();
    released = true;
    ASSERT_TRUE(sent);
    EXPECT_FALSE(held);
    EXPECT_TRUE(cancelOn);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(TestSupport::await(std::move(flushing)).synced, 1);
}
