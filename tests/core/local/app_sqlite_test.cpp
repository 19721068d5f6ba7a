#include "support/local_store_test.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_data_module.h"
#include "core/local/local_database.h"
#include "core/local/local_entity_store.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_coordinator.h"

#include "core/utils/json_parse.h"

#include <QFile>

namespace {

class AppSqliteTest : public LocalStoreTest {
protected:
    // Writes a file of an older (or newer) schema by hand, as an earlier app left it.
    void writeFile(int version, const char* script) {
        SqliteConnection c;
        c.open(dbPath());
        if (script) c.execScript(script);
        c.setUserVersion(version);
        c.close();
    }

    int fileVersion() {
        SqliteConnection c;
        c.open(dbPath());
        return c.userVersion();
    }

    QStringList tables() {
        QStringList names;
        for (const auto& row :
             query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")).rows)
            names << std::get<QString>(row.at(0));
        return names;
    }

    QStringList pendingColumns() {
        QStringList names;
        for (const auto& row : query(QStringLiteral("SELECT name FROM pragma_table_info('pending_sync')")).rows)
            names << std::get<QString>(row.at(0));
        return names;
    }

    // The pending_sync row of that id: entity_type, entity_uuid, op, body, attempts, scope_key.
    QList<SqlValue> pendingRow(const QString& id) {
        const SqlRows rows = query(QStringLiteral("SELECT entity_type, entity_uuid, op, body, attempts, scope_key, "
                                                  "created_at FROM pending_sync WHERE id = ?"),
                                   {id});
        if (rows.rows.isEmpty()) return {};
        return rows.rows.first();
    }
};

const QStringList kAllTables{"entity_cache", "list_cache", "local_entities", "pending_sync", "sync_conflicts"};
const QStringList kPendingColumns{"id",         "entity_type", "entity_uuid", "op",       "body",
                                  "created_at", "attempts",    "last_error",  "scope_key"};

QString text(const SqlValue& v) {
    const auto* s = std::get_if<QString>(&v);
    return s ? *s : QStringLiteral("<null>");
}

}  // namespace

TEST_F(AppSqliteTest, Init_NewFile_CreatesSchemaVersion7) {
    // given no database file yet
    ASSERT_FALSE(QFile::exists(dbPath()));

    // when the database is opened
    TestSupport::await(AppSqlite::initSqlite());

    // then it holds the five tables, the scope and matricule indexes and user version 7, in WAL mode
    EXPECT_EQ(tables(), kAllTables);
    EXPECT_EQ(pendingColumns(), kPendingColumns);
    EXPECT_EQ(
        query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name='idx_local_entities_scope'"))
            .rows.size(),
        1);
    EXPECT_EQ(
        query(QStringLiteral(
                  "SELECT name FROM sqlite_master WHERE type='index' AND name='idx_local_students_matricule_key'"))
            .rows.size(),
        1);
    EXPECT_EQ(std::get<qint64>(query(QStringLiteral("PRAGMA user_version")).rows[0][0]), 7);
    EXPECT_EQ(text(query(QStringLiteral("PRAGMA journal_mode")).rows[0][0]), QStringLiteral("wal"));
    EXPECT_TRUE(logged(QStringLiteral("[AppSqlite] base locale v7: ") + dbPath()));
}

TEST_F(AppSqliteTest, Init_ConcurrentFirstCallers_OpenOnce) {
    // given two store calls made before the database is open
    auto first = LocalEntityStore::listByScope(QStringLiteral("student"));
    auto second =
        LocalEntityStore::upsert(QStringLiteral("student"), object(R"({"uuid":"s-1"})"), QStringLiteral("s-1"));

    // when both complete
    TestSupport::await(std::move(first));
    TestSupport::await(std::move(second));

    // then the file was opened once
    EXPECT_EQ(loggedCount(QStringLiteral("[AppSqlite] base locale v7")), 1);
    EXPECT_EQ(count(QStringLiteral("local_entities")), 1);
}

TEST_F(AppSqliteTest, Upgrade_Version2Queue_CarriesEveryRowOver) {
    // given a version-2 file whose queue has only id, op, body and created_at
    writeFile(2,
              "CREATE TABLE pending_sync (id TEXT PRIMARY KEY, op TEXT NOT NULL, body TEXT NOT NULL, "
              "created_at INTEGER NOT NULL);"
              "INSERT INTO pending_sync VALUES ('r1', 'students.create', "
              "'{\"uuid\":\"stu-1\",\"degree_school_id\":\"ds-9\",\"last_name\":\"Kabila\"}', 100);"
              "INSERT INTO pending_sync VALUES ('r2', 'period_evaluation_scores.update', '{\"_id\":\"sc-1\"}', 200);"
              "INSERT INTO pending_sync VALUES ('r3', 'courses.archive', 'not json', 300);"
              "INSERT INTO pending_sync VALUES ('r4', 'exam_evaluation_scores.delete', '{\"uuid\":null}', 400);");

    // when the app opens it
    TestSupport::await(AppSqlite::initSqlite());

    // then it is at version 7 with every row kept, typed and scoped from its body
    EXPECT_EQ(std::get<qint64>(query(QStringLiteral("PRAGMA user_version")).rows[0][0]), 7);
    EXPECT_EQ(tables(), kAllTables);
    EXPECT_EQ(pendingColumns(), kPendingColumns);
    const auto r1 = pendingRow(QStringLiteral("r1"));
    ASSERT_FALSE(r1.isEmpty());
    EXPECT_EQ(text(r1[0]), QStringLiteral("student"));
    EXPECT_EQ(text(r1[1]), QStringLiteral("stu-1"));
    EXPECT_EQ(text(r1[3]), QStringLiteral(R"({"uuid":"stu-1","degree_school_id":"ds-9","last_name":"Kabila"})"));
    EXPECT_EQ(std::get<qint64>(r1[4]), 0);
    EXPECT_EQ(text(r1[5]), QStringLiteral("ds-9"));
    EXPECT_EQ(std::get<qint64>(r1[6]), 100);
    EXPECT_EQ(text(pendingRow(QStringLiteral("r2"))[0]), QStringLiteral("period_evaluation_score"));
    const auto r3 = pendingRow(QStringLiteral("r3"));
    EXPECT_EQ(text(r3[0]), QStringLiteral("unknown"));
    EXPECT_EQ(text(r3[1]), QStringLiteral("<null>"));  // a body that is not JSON names nothing
    EXPECT_EQ(text(r3[5]), QStringLiteral("<null>"));
    const auto r4 = pendingRow(QStringLiteral("r4"));
    EXPECT_EQ(text(r4[0]), QStringLiteral("exam_evaluation_score"));
    EXPECT_EQ(text(r4[1]), QStringLiteral("<null>"));
    EXPECT_TRUE(logged(QStringLiteral("[AppSqlite] migration pending_sync v1 → v3")));
}

TEST_F(AppSqliteTest, Upgrade_Version1WithoutQueue_GetsEmptyQueue) {
    writeFile(1,
              "CREATE TABLE list_cache (cache_key TEXT PRIMARY KEY, json TEXT NOT NULL, updated_at INTEGER NOT NULL);"
              "INSERT INTO list_cache VALUES ('students_list', '{\"data\":[]}', 5);");

    TestSupport::await(AppSqlite::initSqlite());

    EXPECT_EQ(tables(), kAllTables);
    EXPECT_EQ(pendingColumns(), kPendingColumns);
    EXPECT_EQ(count(QStringLiteral("pending_sync")), 0);
    EXPECT_EQ(count(QStringLiteral("list_cache")), 1);  // kept data stays
}

TEST_F(AppSqliteTest, Upgrade_Version3Queue_GainsScopeFromBodies) {
    // given a version-3 file: the queue has every column but scope_key
    writeFile(
        3,
        "CREATE TABLE pending_sync (id TEXT PRIMARY KEY, entity_type TEXT NOT NULL, entity_uuid TEXT, "
        "op TEXT NOT NULL, body TEXT NOT NULL, created_at INTEGER NOT NULL, "
        "attempts INTEGER NOT NULL DEFAULT 0, last_error TEXT);"
        "INSERT INTO pending_sync VALUES ('a', 'student', 's1', 'students.create', "
        "'{\"degree_school_id\":42}', 1, 3, 'Délai dépassé');"
        "INSERT INTO pending_sync VALUES ('b', 'student', 's2', 'students.create', '{\"uuid\":\"s2\"}', 2, 0, NULL);");

    TestSupport::await(AppSqlite::initSqlite());

    EXPECT_EQ(pendingColumns(), kPendingColumns);
    const auto a = pendingRow(QStringLiteral("a"));
    EXPECT_EQ(text(a[5]), QStringLiteral("42"));
    EXPECT_EQ(std::get<qint64>(a[4]), 3);  // its record of attempts stays
    EXPECT_EQ(text(pendingRow(QStringLiteral("b"))[5]), QStringLiteral("<null>"));
    EXPECT_TRUE(logged(QStringLiteral("[AppSqlite] migration pending_sync: ajout scope_key (par section)")));
    EXPECT_FALSE(logged(QStringLiteral("v1 → v3")));
}

TEST_F(AppSqliteTest, Upgrade_Version4Store_KeepsRowsAndPagesFromTheWidenedIndex) {
    // given a version-4 file: its scope index has no time column, and it holds kept students
    writeFile(4,
              "CREATE TABLE pending_sync (id TEXT PRIMARY KEY, entity_type TEXT NOT NULL, entity_uuid TEXT, "
              "op TEXT NOT NULL, body TEXT NOT NULL, created_at INTEGER NOT NULL, "
              "attempts INTEGER NOT NULL DEFAULT 0, last_error TEXT, scope_key TEXT);"
              "CREATE TABLE entity_cache (entity_type TEXT NOT NULL, uuid TEXT NOT NULL, json TEXT NOT NULL, "
              "updated_at INTEGER NOT NULL, PRIMARY KEY (entity_type, uuid));"
              "CREATE TABLE local_entities (entity_type TEXT NOT NULL, uuid TEXT NOT NULL, json TEXT NOT NULL, "
              "sync_status TEXT NOT NULL DEFAULT 'synced', updated_at_local INTEGER NOT NULL, "
              "updated_at_server INTEGER, scope_key TEXT, PRIMARY KEY (entity_type, uuid));"
              "CREATE INDEX idx_local_entities_scope ON local_entities(entity_type, scope_key);"
              "CREATE TABLE list_cache (cache_key TEXT PRIMARY KEY, json TEXT NOT NULL, updated_at INTEGER NOT NULL);"
              "CREATE TABLE sync_conflicts (id TEXT PRIMARY KEY, entity_type TEXT NOT NULL, "
              "entity_uuid TEXT NOT NULL, local_json TEXT NOT NULL, server_json TEXT NOT NULL, "
              "created_at INTEGER NOT NULL);"
              "INSERT INTO local_entities VALUES ('student', 'a', '{\"uuid\":\"a\"}', 'synced', 30, NULL, 'ds-1');"
              "INSERT INTO local_entities VALUES ('student', 'b', '{\"uuid\":\"b\"}', 'pending', 10, 5, 'ds-1');"
              "INSERT INTO local_entities VALUES ('student', 'c', '{\"uuid\":\"c\"}', 'synced', 20, NULL, 'ds-2');"
              "INSERT INTO local_entities VALUES ('student', 'd', '{\"uuid\":\"d\"}', 'synced', 20, NULL, 'ds-1');");

    // when the app opens it
    TestSupport::await(AppSqlite::initSqlite());

    // then every row stays, the scope index also holds the time, and a scope's page is read in
    // order from it (no sort of the stored records)
    EXPECT_EQ(std::get<qint64>(query(QStringLiteral("PRAGMA user_version")).rows[0][0]), 7);
    EXPECT_EQ(count(QStringLiteral("local_entities")), 4);
    EXPECT_EQ(text(query(QStringLiteral("SELECT sync_status FROM local_entities WHERE uuid = 'b'")).rows[0][0]),
              QStringLiteral("pending"));
    QStringList columns;
    for (const auto& row : query(QStringLiteral("SELECT name FROM pragma_index_info('idx_local_entities_scope')")).rows)
        columns << text(row.at(0));
    EXPECT_EQ(columns, (QStringList{"entity_type", "scope_key", "updated_at_local"}));
    QStringList plan;
    for (const auto& row : query(QStringLiteral("EXPLAIN QUERY PLAN SELECT json FROM local_entities WHERE entity_type "
                                                "= ? AND scope_key = ? ORDER BY updated_at_local DESC, rowid DESC"),
                                 {QStringLiteral("student"), QStringLiteral("ds-1")})
                               .rows)
        plan << text(row.last());
    EXPECT_TRUE(plan.join(u'\n').contains(QStringLiteral("idx_local_entities_scope")))
        << plan.join(u'\n').toStdString();
    EXPECT_FALSE(plan.join(u'\n').contains(QStringLiteral("TEMP B-TREE"))) << plan.join(u'\n').toStdString();
    const auto rows =
        TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student"), QStringLiteral("ds-1")));
    QStringList uuids;
    for (const JsonObject& r : rows) uuids << JsonValue::toQString(r.at("uuid").as_string());
    EXPECT_EQ(uuids, (QStringList{"a", "d", "b"}));
    EXPECT_TRUE(logged(QStringLiteral("[AppSqlite] migration local_entities: index par section et date locale")));
}

TEST_F(AppSqliteTest, Open_CurrentVersionFile_RunsNoSchemaStep) {
    TestSupport::await(AppSqlite::initSqlite());
    query(QStringLiteral("INSERT INTO list_cache VALUES ('k', '{}', 1)"));
    TestSupport::await(AppSqlite::closeForTests());
    m_log.clear();

    TestSupport::await(AppSqlite::initSqlite());

    EXPECT_EQ(count(QStringLiteral("list_cache")), 1);
    EXPECT_FALSE(logged(QStringLiteral("migration")));
}

TEST_F(AppSqliteTest, Upgrade_Version6Students_FoundByMatriculeFromTheKeyColumn) {
    // given a version-6 file whose students are indexed by an expression of their JSON
    writeFile(6,
              "CREATE TABLE pending_sync (id TEXT PRIMARY KEY, entity_type TEXT NOT NULL, entity_uuid TEXT, "
              "op TEXT NOT NULL, body TEXT NOT NULL, created_at INTEGER NOT NULL, "
              "attempts INTEGER NOT NULL DEFAULT 0, last_error TEXT, scope_key TEXT);"
              "CREATE TABLE local_entities (entity_type TEXT NOT NULL, uuid TEXT NOT NULL, json TEXT NOT NULL, "
              "sync_status TEXT NOT NULL DEFAULT 'synced', updated_at_local INTEGER NOT NULL, "
              "updated_at_server INTEGER, scope_key TEXT, PRIMARY KEY (entity_type, uuid));"
              "CREATE INDEX idx_local_entities_scope ON local_entities(entity_type, scope_key, updated_at_local);"
              "CREATE INDEX idx_local_students_matricule ON local_entities(upper(trim(CASE WHEN json_valid(json) "
              "THEN json_extract(json, '$.student_id.registration_number') END))) WHERE entity_type = 'student';"
              "INSERT INTO local_entities VALUES ('student', 'a', "
              "'{\"uuid\":\"a\",\"student_id\":{\"registration_number\":\" m-001 \"}}', 'synced', 1, NULL, 'ds-1');"
              "INSERT INTO local_entities VALUES ('student', 'b', 'not json', 'synced', 2, NULL, 'ds-1');");

    // when the app opens it
    TestSupport::await(AppSqlite::initSqlite());

    // then the kept student is found by its matricule in any case and blanks, the old index is gone
    EXPECT_EQ(std::get<qint64>(query(QStringLiteral("PRAGMA user_version")).rows[0][0]), 7);
    EXPECT_EQ(count(QStringLiteral("local_entities")), 2);
    EXPECT_TRUE(logged(QStringLiteral("matricule des élèves en colonne")));
    EXPECT_EQ(
        query(QStringLiteral("SELECT name FROM sqlite_master WHERE name='idx_local_students_matricule'")).rows.size(),
        0);
    const auto found = [](const char* matricule, std::optional<QString> scope = std::nullopt) {
        QStringList uuids;
        for (const JsonObject& s :
             TestSupport::await(LocalEntityStore::findStudentsByMatricule(QString::fromUtf8(matricule), scope)))
            uuids << JsonParse::asText(s, "uuid").value_or(QString());
        uuids.sort();
        return uuids;
    };
    EXPECT_EQ(found("M-001"), QStringList{"a"});
    EXPECT_EQ(found(" m-001", QStringLiteral("ds-1")), QStringList{"a"});
    EXPECT_EQ(found("M-001", QStringLiteral("ds-2")), QStringList());

    // and a student written afterwards is found whoever wrote it: the store (key from the record),
    // the queue's placeholder of an offline creation, a number in place of the text, a replaced matricule
    TestSupport::await(LocalEntityStore::upsert(QStringLiteral("student"),
                                                object(R"({"uuid":"c","student_id":{"registration_number":"éb-2 "}})"),
                                                QStringLiteral("c"), QStringLiteral("ds-1")));
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    TestSupport::await(SyncCoordinator::instance().enqueue(
        QStringLiteral("d"), object(R"({"uuid":"d","last_name":"Kasongo"})"), QStringLiteral("ds-1"),
        object(R"({"uuid":"d","student_id":{"registration_number":"x-4"}})")));
    TestSupport::await(LocalEntityStore::upsert(QStringLiteral("student"),
                                                object(R"({"uuid":"e","student_id":{"registration_number":2025}})"),
                                                QStringLiteral("e"), QStringLiteral("ds-1")));
    EXPECT_EQ(found("éB-2"), QStringList{"c"});
    EXPECT_EQ(found("X-4"), QStringList{"d"});
    EXPECT_EQ(found("2025"), QStringList{"e"});
    TestSupport::await(LocalEntityStore::upsert(QStringLiteral("student"),
                                                object(R"({"uuid":"a","student_id":{"registration_number":"m-009"}})"),
                                                QStringLiteral("a"), QStringLiteral("ds-1")));
    EXPECT_EQ(found("M-001"), QStringList());
    EXPECT_EQ(found("M-009"), QStringList{"a"});
    // another kind of record holding the same key is no student
    TestSupport::await(LocalEntityStore::upsert(QStringLiteral("teacher"),
                                                object(R"({"uuid":"t","student_id":{"registration_number":"m-009"}})"),
                                                QStringLiteral("t"), QStringLiteral("ds-1")));
    EXPECT_EQ(found("M-009"), QStringList{"a"});
}

TEST_F(AppSqliteTest, Open_NewerVersionFile_RefusedAndNeverDowngraded) {
    // given a file made by a newer app (version 8, a table this app does not know)
    writeFile(8,
              "CREATE TABLE pending_sync (id TEXT PRIMARY KEY, payload BLOB);"
              "CREATE TABLE future_table (x INTEGER);");

    // when the app opens it
    try {
        TestSupport::await(AppSqlite::initSqlite());
        FAIL() << "a newer file was opened";
    } catch (const SqliteError& e) {
        // then the user is told in French to update, and the file keeps its version and tables
        EXPECT_TRUE(e.message().contains(QStringLiteral("version plus récente"))) << e.what();
    }
    EXPECT_EQ(fileVersion(), 8);
    EXPECT_EQ(AppSqlite::database(), nullptr);
    // and the app goes on: the start-up swallows it
    TestSupport::await(LocalDataModule::init());
}

TEST_F(AppSqliteTest, Open_CorruptFile_ClearErrorThenRetryAfterRepair) {
    // given a file that is not a database
    {
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("this is not a database, just text written over it").repeated(100));
    }

    // when a store reads, it fails with a clear French error; the start-up does not throw
    try {
        TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student")));
        FAIL() << "a damaged file was read";
    } catch (const SqliteError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("endommagé"))) << e.what();
    }
    TestSupport::await(LocalDataModule::init());
    EXPECT_TRUE(logged(QStringLiteral("[LocalDataModule] stockage local indisponible")));

    // then, once the file is replaced, a later call in the same run opens it
    ASSERT_TRUE(QFile::remove(dbPath()));
    EXPECT_TRUE(TestSupport::await(LocalEntityStore::listByScope(QStringLiteral("student"))).isEmpty());
    EXPECT_NE(AppSqlite::database(), nullptr);
}

TEST_F(AppSqliteTest, Upgrade_FailsMidway_FileKeepsOldVersionAndTables) {
    // given a version-2 file where the name the migration needs is already taken
    writeFile(2,
              "CREATE TABLE pending_sync (id TEXT PRIMARY KEY, op TEXT, body TEXT, created_at INTEGER);"
              "INSERT INTO pending_sync VALUES ('r1', 'students.create', '{}', 1);"
              "CREATE TABLE pending_sync_legacy (x INTEGER);");

    EXPECT_THROW(TestSupport::await(AppSqlite::initSqlite()), SqliteError);

    // then nothing of the upgrade stayed: same version, same queue, no new table
    SqliteConnection c;
    c.open(dbPath());
    EXPECT_EQ(c.userVersion(), 2);
    EXPECT_FALSE(c.tableExists(QStringLiteral("local_entities")));
    EXPECT_EQ(c.columnNames(QStringLiteral("pending_sync")), (QStringList{"id", "op", "body", "created_at"}));
    EXPECT_EQ(std::get<qint64>(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pending_sync"))), 1);
}

TEST_F(AppSqliteTest, ModuleInit_FolderNotWritable_AppGoesOnListenerInstalled) {
    // given a documents "folder" that is a file
    const QString blocker = TestSupport::tempDir() + QStringLiteral("/Documents");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    AppSqlite::setPathForTests(blocker + QStringLiteral("/veltra_local.db"));

    // when the offline layer starts, nothing escapes and the automatic flushes are still wired
    TestSupport::await(LocalDataModule::init());

    EXPECT_EQ(AppSqlite::database(), nullptr);
    EXPECT_TRUE(logged(QStringLiteral("[LocalDataModule] stockage local indisponible")));
    EXPECT_EQ(FakePlugins::get().connectivity.listenerCount(), 1);
}
