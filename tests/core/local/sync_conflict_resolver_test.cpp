/*
 * Drives SyncConflictResolver against a fake API server and the local tables, mostly from one
 * starting point: a student queued with a matricule the server already has, replayed once so that
 * a conflict is recorded. Tests then discard it, retry with a new matricule or enrol the server's
 * own student, and check that pending_sync, sync_conflicts and local_entities agree afterwards.
 * The conflict names its queued operation through pending_sync_id in serverPayload, which some
 * tests erase to see what depends on it. Failures arrive as ApiException with a French message.
 */
#include "support/local_store_test.h"

#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_conflict_resolver.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_conflict_store.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_exception.h"
#include "core/utils/json_parse.h"

namespace {

class ConflictResolverTest : public LocalStoreTest {
protected:
    void SetUp() override {
        // Called explicitly because this override would otherwise hide the parent's set-up.
        LocalStoreTest::SetUp();
        serveStudents();
        // The mode belongs to a shared instance, so it is awaited here to be in force before a
        // test queues its student. The replay is then started by hand with flushPending.
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    }

    // A student queued with a taken matricule, replayed once: its conflict.
    SyncConflictRecord duplicateConflict() {
        // Keeps the uuid of the local student, so that tests can look up its row after the
        // conflict is resolved.
        m_uuid = queueStudent(QStringLiteral("DUP-1"), QStringLiteral("ds-1"), QStringLiteral("cls-8"),
                              QString::fromLatin1(kYearUuid));
        TestSupport::await(SyncCoordinator::instance().flushPending(true, true));
        const auto all = TestSupport::await(SyncConflictStore::listAll());
        EXPECT_EQ(all.size(), 1);
        // A wrong count above marks the test as failed without stopping it; value(0) then gives a
        // default record where an index would read past the end.
        return all.value(0);
    }

    // Turns the outcome of a task into a text to compare. An exception thrown inside the task is
    // held until it is awaited, which is why the await sits in the try. Success gives a text that
    // matches no expected message, and other exception types pass through and fail the test.
    QString failureOf(QCoro::Task<> task) {
        try {
            TestSupport::await(std::move(task));
        } catch (const ApiException& e) {
            return e.message();
        }
        return QStringLiteral("(pas d'erreur)");
    }

    QString m_uuid;
};

}  // namespace

TEST_F(ConflictResolverTest, Discard_RemovesStudentRowAndConflict) {
    const SyncConflictRecord record = duplicateConflict();
    ASSERT_TRUE(record.isDuplicateMatricule());
    // The refused operation stays in the queue beside its conflict until one of the resolutions
    // settles it.
    EXPECT_EQ(SyncCoordinator::instance().pendingCount(), 1);

    TestSupport::await(SyncConflictResolver::discard(record));

    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(count(QStringLiteral("sync_conflicts")), 0);
    EXPECT_EQ(count(QStringLiteral("local_entities")), 0);
    // The coordinator's own counts must follow as well, not only the tables.
    EXPECT_EQ(SyncCoordinator::instance().pendingCount(), 0);
    EXPECT_EQ(SyncCoordinator::instance().conflictCount(), 0);
}

TEST_F(ConflictResolverTest, Discard_WithoutPendingId_StillRemovesStudentAndConflict) {
    SyncConflictRecord record = duplicateConflict();
    // Cuts the link to the queued operation. The student row and the conflict can still be found
    // without it.
    record.serverPayload.erase("pending_sync_id");

    TestSupport::await(SyncConflictResolver::discard(record));

    EXPECT_EQ(count(QStringLiteral("sync_conflicts")), 0);
    EXPECT_EQ(count(QStringLiteral("local_entities")), 0);
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 1);  // not named by the conflict: left alone
}

TEST_F(ConflictResolverTest, NewMatricule_Accepted_SentAndSynced) {
    const SyncConflictRecord record = duplicateConflict();

    TestSupport::await(SyncConflictResolver::updateMatriculeAndRetry(record, QStringLiteral("  new-7  ")));

    // The first send found DUP-1 given on the server and sent nothing; the new one, trimmed, not
    // put in capitals.
    EXPECT_EQ(posted(), (QStringList{"new-7"}));
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(count(QStringLiteral("sync_conflicts")), 0);
    // The student keeps its local uuid through the retry; only its status changes.
    EXPECT_EQ(statusOf(m_uuid), QStringLiteral("synced"));
}

TEST_F(ConflictResolverTest, NewMatricule_RefusedAgain_NewConflictRowFresh) {
    const SyncConflictRecord record = duplicateConflict();

    TestSupport::await(SyncConflictResolver::updateMatriculeAndRetry(record, QStringLiteral("DUP-2")));

    const auto all = TestSupport::await(SyncConflictStore::listAll());
    ASSERT_EQ(all.size(), 1);
    // The old conflict is replaced and not updated, so the record held by the caller is out of
    // date after a refused retry.
    EXPECT_NE(all[0].id, record.id);
    EXPECT_EQ(JsonParse::asText(all[0].localPayload, "registration_number"), QStringLiteral("DUP-2"));
    EXPECT_EQ(queuedMatricules(), QStringList{"DUP-2"});
    // The first replay has already been counted, so 1 here means the retry started the count
    // afresh; a count carried over would be 2.
    EXPECT_EQ(std::get<qint64>(query(QStringLiteral("SELECT attempts FROM pending_sync")).rows[0][0]), 1);
}

TEST_F(ConflictResolverTest, NewMatricule_BlankOrNoQueuedRow_ClearErrorNothingChanged) {
    SyncConflictRecord record = duplicateConflict();
    // Blanks alone are trimmed to nothing and refused.
    EXPECT_EQ(failureOf(SyncConflictResolver::updateMatriculeAndRetry(record, QStringLiteral("   "))),
              QStringLiteral("Le matricule ne peut pas être vide."));
    // Erased only after the blank case, so that each of the two failures has a single cause.
    record.serverPayload.erase("pending_sync_id");
    EXPECT_EQ(failureOf(SyncConflictResolver::updateMatriculeAndRetry(record, QStringLiteral("M-9"))),
              QStringLiteral("Opération en attente introuvable."));
    // Both refusals come before any change: the conflict is still there and the queue still holds
    // the first matricule.
    EXPECT_EQ(count(QStringLiteral("sync_conflicts")), 1);
    EXPECT_EQ(queuedMatricules(), QStringList{"DUP-1"});
}

TEST_F(ConflictResolverTest, EnrollExisting_EnrolsServerStudentInsteadOfCreating) {
    const SyncConflictRecord record = duplicateConflict();

    TestSupport::await(SyncConflictResolver::enrollExistingStudent(record));

    // the server got the enrolment of its student in the queued class and year
    const auto enrolment = server.requests(QStringLiteral("POST"), QStringLiteral("/registrations/existing-student"));
    ASSERT_EQ(enrolment.size(), 1);
    const JsonObject body = object(enrolment[0].body.constData());
    // The id sent is that of the student already on the server, not the local m_uuid; the class
    // and the year are those the student was queued with.
    EXPECT_EQ(JsonParse::asText(body, "student_id"), QString::fromLatin1(kExistingUuid));
    EXPECT_EQ(JsonParse::asText(body, "class_room_id"), QStringLiteral("cls-8"));
    EXPECT_EQ(JsonParse::asText(body, "school_year_id"), QString::fromLatin1(kYearUuid));
    // locally: the placeholder went, the server's student is kept synced in the scope
    EXPECT_EQ(statusOf(m_uuid), QString());
    EXPECT_EQ(statusOf(QString::fromLatin1(kExistingUuid)), QStringLiteral("synced"));
    EXPECT_EQ(
        TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student"), QStringLiteral("ds-1"))).size(), 1);
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(count(QStringLiteral("sync_conflicts")), 0);
}

TEST_F(ConflictResolverTest, EnrollExisting_ServerFails_EverythingStays) {
    const SyncConflictRecord record = duplicateConflict();
    // Set after duplicateConflict, so only the enrolment meets this answer.
    server.on(QStringLiteral("POST"), QStringLiteral("/registrations/existing-student"), [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Classe pleine"})", 422);
    });

    EXPECT_EQ(failureOf(SyncConflictResolver::enrollExistingStudent(record)), QStringLiteral("Classe pleine"));

    // The server has to accept before anything is removed locally, so a refusal leaves the
    // conflict, the queued operation and the student's status in place for another try.
    EXPECT_EQ(count(QStringLiteral("sync_conflicts")), 1);
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 1);
    EXPECT_EQ(statusOf(m_uuid), QStringLiteral("conflict"));
}

TEST_F(ConflictResolverTest, EnrollExisting_IncompletePayload_ClearError) {
    SyncConflictRecord record = duplicateConflict();
    // The enrolment needs the year from the local payload, and without it the call ends in an
    // error and not in a request with a gap.
    record.localPayload.erase("school_year_id");
    EXPECT_EQ(failureOf(SyncConflictResolver::enrollExistingStudent(record)),
              QStringLiteral("Données d'inscription incomplètes dans la modification locale."));
}

TEST_F(ConflictResolverTest, ClassRoomLabel_FromServerElseNothing) {
    EXPECT_EQ(TestSupport::await(SyncConflictResolver::resolveClassRoomLabel(QStringLiteral("cls-8"))),
              QStringLiteral("Sixième Générale 6e A"));
    // Without a class there is nothing to look up, and the answer is empty, not an error.
    EXPECT_FALSE(TestSupport::await(SyncConflictResolver::resolveClassRoomLabel(std::nullopt)));
    server.on(QStringLiteral("GET"), QStringLiteral("/class-rooms/*"),
              [](const RecordedRequest&) { return FakeApiServer::json("{}", 500); });
    // A server error gives no label instead of an exception. The same id was resolved at the start
    // of the test, so this also shows that the earlier label is not reused.
    EXPECT_FALSE(TestSupport::await(SyncConflictResolver::resolveClassRoomLabel(QStringLiteral("cls-8"))));
}
