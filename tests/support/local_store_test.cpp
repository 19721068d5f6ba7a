/*
 * Gives each test its own database path and reset offline singletons, then lets it queue student
 * creations and look at both ends: the rows in SQLite and the requests the fake server received.
 * Store calls are asynchronous, so the helpers wait for them through TestSupport::await and hand
 * back plain values. A test that needs the back end calls serveStudents, which also selects the
 * cloud address, before it queues anything that may flush. A flush can outlive the call that
 * started it, so TearDown waits for the coordinator before closing the database.
 */
#include "support/local_store_test.h"

#include "core/local/app_sqlite.h"
#include "core/local/box_store.h"
#include "core/local/entity_cache_store.h"
#include "core/local/local_database.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_coordinator.h"
#include "core/network/api_base_url_service.h"
#include "core/utils/json_parse.h"
#include "features/features.h"
#include "features/students/data/students_api_payload_builder.h"

// The path is set before any store call can open the database. The log sink captures this fixture,
// so it must not stay installed after TearDown.
void LocalStoreTest::SetUp() {
    m_dbPath = TestSupport::tempDir() + QStringLiteral("/veltra_local.db");
    AppSqlite::setPathForTests(m_dbPath);
    SyncCoordinator::instance().resetForTests();
    SyncModeService::instance().resetForTests();
    EntityCacheStore::resetForTests();
    BoxStore::closeAllForTests();
    Features::registerAll();
    Log::setSink([this](Log::Level, const QString& line) { m_log << line; });
}

void LocalStoreTest::TearDown() {
    // Flushes started in the background finish before the file changes hands.
    TestSupport::waitUntil([] { return !SyncCoordinator::instance().isBusy(); }, 10000);
    // The coordinator is reset only after the file is closed, and the sink goes last, so that
    // lines logged during the shutdown still reach m_log.
    TestSupport::await(AppSqlite::closeForTests());
    SyncCoordinator::instance().resetForTests();
    Log::setSink({});
}

SqlRows LocalStoreTest::query(const QString& sql, const SqlArgs& args) {
    LocalDatabase* db = TestSupport::await(AppSqlite::open());
    // sql and args are captured by value, so the job handed to the database owns its copies.
    return TestSupport::await(db->run<SqlRows>([sql, args](SqliteConnection& c) { return c.query(sql, args); }));
}

int LocalStoreTest::count(const QString& table) {
    // A table name cannot be a bound argument, hence the concatenation: pass only literal names.
    // COUNT(*) gives one row even for an empty table, so at(0).at(0) exists.
    const SqlRows rows = query(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return int(std::get<qint64>(rows.rows.at(0).at(0)));
}

void LocalStoreTest::useCloud() {
    auto& service = ApiBaseUrlService::instance();
    service.resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    service.init();
}

void LocalStoreTest::setNetwork(bool up) {
    FakePlugins::get().connectivity.setStatus({up ? ConnectivityStatus::wifi : ConnectivityStatus::none});
}

bool LocalStoreTest::logged(const QString& fragment) const { return loggedCount(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds 1.
int LocalStoreTest::loggedCount(const QString& fragment) const {
    int n = 0;
    for (const QString& line : m_log) n += line.contains(fragment) ? 1 : 0;
    return n;
}

// ADD_FAILURE marks the test as failed without stopping it, so the caller goes on with a default
// Json.
Json LocalStoreTest::parse(const char* text) {
    auto value = JsonText::parse(QByteArray(text));
    if (!value) ADD_FAILURE() << "bad JSON in test: " << text;
    return value.value_or(Json());
}

JsonObject LocalStoreTest::object(const char* text) { return parse(text).as_object(); }

namespace {

// Turns the flat posted body into the nested shape of a server answer: names under "person", the
// matricule under "student_id". The uuid is echoed, while the id is 500 for every student, so
// tests must tell students apart by uuid or matricule.
FakeResponse createdStudent(const JsonObject& body) {
    JsonObject student;
    student["id"] = 500;
    student["uuid"] = JsonParse::field(body, "uuid");
    JsonObject person;
    person["last_name"] = JsonParse::field(body, "last_name");
    person["first_name"] = JsonParse::field(body, "first_name");
    student["person"] = person;
    JsonObject sid;
    sid["registration_number"] = JsonParse::field(body, "registration_number");
    student["student_id"] = sid;
    JsonObject answer;
    answer["success"] = true;
    answer["data"] = student;
    return FakeApiServer::json(JsonText::toBytes(answer), 201);
}

// The inactive registration is present in both forms; enrolledAgain appends an active one in
// classTitle. Without it, %2 becomes an empty string, the array keeps one entry and classTitle is
// not used.
QByteArray existingStudent(const QString& classTitle, bool enrolledAgain) {
    const QString second =
        enrolledAgain ? QStringLiteral(R"(,{"id":2,"status":"active","school_year_id":"%1",)"
                                       R"("class_room":{"id":8,"title":"%2"},"school_year":{"title":"2025-2026"}})")
                            .arg(QString::fromLatin1(LocalStoreTest::kYearUuid), classTitle)
                      : QString();
    // Both values go into a single arg() call, so a percent sign inside the inserted registration
    // is not taken for a placeholder.
    return QStringLiteral(
               R"({"success":true,"data":{"id":77,"uuid":"%1","person":{"last_name":"Ilunga","first_name":"Marie",)"
               R"("full_name":"Ilunga Marie","birth":{"date":"2012-04-03"}},"student_id":{"registration_number":"DUP-1"},)"
               R"("registrations":[{"id":1,"status":"inactive","deactivation_motif":"transfert",)"
               R"("class_room":{"id":7,"title":"5e B"},"school_year":{"title":"2024-2025"}}%2]}})")
        .arg(QString::fromLatin1(LocalStoreTest::kExistingUuid), second)
        .toUtf8();
}

}  // namespace

void LocalStoreTest::serveStudents() {
    useCloud();
    server.on(QStringLiteral("POST"), QStringLiteral("/students"), [this](const RecordedRequest& r) {
        const JsonObject body = JsonText::parse(r.body).value_or(Json()).as_object();
        const QString number = JsonParse::asText(JsonParse::field(body, "registration_number")).value_or(QString());
        {
            // The matricule is noted before the answer is chosen, so posted() also lists refused
            // and dropped attempts, and a retry appears twice. The block releases the lock before
            // the answer is built.
            std::lock_guard lock(m_mutex);
            m_posted << number;
        }
        if (number.startsWith(QLatin1String("DUP"))) {
            return FakeApiServer::json(
                R"({"message":"The registration number has already been taken.",)"
                R"("errors":{"registration_number":["The registration number has already been taken."]}})",
                422);
        }
        if (number.startsWith(QLatin1String("NET"))) {
            FakeResponse drop;
            drop.dropConnection = true;
            return drop;
        }
        FakeResponse ok = createdStudent(body);
        if (number.startsWith(QLatin1String("SLOW"))) ok.delayMs = 300;
        return ok;
    });
    server.on(QStringLiteral("GET"), QStringLiteral("/students/registration-number/*"), [](const RecordedRequest& r) {
        // Only "DUP-1" can be looked up. "DUP-2" is refused by the POST as taken and then answered
        // 404 here, which gives a conflict whose student cannot be found.
        if (r.relativePath.endsWith(QLatin1String("/DUP-1"))) return FakeApiServer::json(existingStudent({}, false));
        return FakeApiServer::json(R"({"success":false,"message":"Étudiant non trouvé"})", 404);
    });
    // The id 2 matches the active registration that the student detail shows afterwards.
    server.on(QStringLiteral("POST"), QStringLiteral("/registrations/existing-student"),
              [](const RecordedRequest&) { return FakeApiServer::json(R"({"success":true,"data":{"id":2}})"); });
    // classTitle is read at each request, so a test may change it after serveStudents and the next
    // answer carries the new title.
    server.on(QStringLiteral("GET"), QStringLiteral("/students/*"),
              [this](const RecordedRequest&) { return FakeApiServer::json(existingStudent(classTitle, true)); });
    server.on(QStringLiteral("GET"), QStringLiteral("/class-rooms/*"), [this](const RecordedRequest&) {
        return FakeApiServer::json(QStringLiteral(R"({"success":true,"data":{"id":8,"title":"%1",)"
                                                  R"("level":{"title":"Sixième"},"option":{"title":"Générale"}}})")
                                       .arg(classTitle)
                                       .toUtf8());
    });
}

QStringList LocalStoreTest::posted() {
    std::lock_guard lock(m_mutex);
    return m_posted;
}

// The matricule doubles as first name, which keeps queued students distinguishable. The returned
// uuid is the one in the payload, so it serves for statusOf.
QString LocalStoreTest::queueStudent(const QString& matricule, std::optional<QString> scope, const QString& classRoomId,
                                     std::optional<QString> schoolYearId) {
    StudentCreateFields f;
    f.lastName = QStringLiteral("Mukendi");
    f.firstName = matricule;
    f.registrationNumber = matricule;
    f.classRoomId = classRoomId;
    f.degreeSchoolId = scope.value_or(QString());
    f.schoolYearId = schoolYearId;
    JsonObject payload = StudentsApiPayloadBuilder::buildCreatePayload(f);
    // No scope and an empty scope differ: nullopt removes the key from the payload, while an empty
    // string leaves what the builder wrote. This comes before the placeholder is built, so both
    // describe the same student.
    if (!scope) payload.erase("degree_school_id");
    const QString uuid = StudentsApiPayloadBuilder::uuidFromPayload(payload);
    const JsonObject placeholder = StudentsApiPayloadBuilder::buildOptimisticStudentJson(payload);
    TestSupport::await(SyncCoordinator::instance().enqueue(uuid, payload, scope, placeholder));
    return uuid;
}

// An empty string means that no status is stored for this uuid.
QString LocalStoreTest::statusOf(const QString& uuid) {
    return TestSupport::await(LocalEntityStore::syncStatus(QStringLiteral("student"), uuid)).value_or(QString());
}

QStringList LocalStoreTest::queuedMatricules() {
    QStringList out;
    // rowid breaks the tie between rows with the same created_at, so the order stays that of
    // insertion when students are queued in quick succession.
    for (const auto& row : query(QStringLiteral("SELECT body FROM pending_sync ORDER BY created_at, rowid")).rows) {
        const JsonObject body = object(std::get<QString>(row[0]).toUtf8().constData());
        out << JsonParse::asText(JsonParse::field(body, "registration_number")).value_or(QString());
    }
    return out;
}
