/*
 * Opens the SQLite file and brings its tables to kSchemaVersion. The version stored in the file
 * decides the path: 0 gets the whole schema, a lower number goes through onUpgrade, and a higher
 * one is refused. The upgrade steps also look at the tables and columns really present, so a step
 * whose result is already there is skipped. Their order matters, since some statements need a
 * column or a table name that an earlier step provides.
 */
#include "core/local/app_sqlite_io.h"

#include "core/local/sqlite_connection.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <sqlite3.h>

namespace {

// Without IF NOT EXISTS, unlike the other tables: over an existing pending_sync this fails instead
// of quietly keeping the old columns. An upgrade therefore runs it only when the table is absent
// or has just been renamed away.
constexpr const char* kCreatePendingSync =
    "CREATE TABLE pending_sync ("
    "id TEXT PRIMARY KEY, "
    "entity_type TEXT NOT NULL, "
    "entity_uuid TEXT, "
    "op TEXT NOT NULL, "
    "body TEXT NOT NULL, "
    "created_at INTEGER NOT NULL, "
    "attempts INTEGER NOT NULL DEFAULT 0, "
    "last_error TEXT, "
    "scope_key TEXT)";

constexpr const char* kCreateEntityCache =
    "CREATE TABLE IF NOT EXISTS entity_cache ("
    "entity_type TEXT NOT NULL, "
    "uuid TEXT NOT NULL, "
    "json TEXT NOT NULL, "
    "updated_at INTEGER NOT NULL, "
    "PRIMARY KEY (entity_type, uuid))";

// The index on matricule_key is kept out of this script. On an older file IF NOT EXISTS leaves the
// table as it was, without that column, and creating the index here would fail.
constexpr const char* kCreateLocalEntities =
    "CREATE TABLE IF NOT EXISTS local_entities ("
    "entity_type TEXT NOT NULL, "
    "uuid TEXT NOT NULL, "
    "json TEXT NOT NULL, "
    "sync_status TEXT NOT NULL DEFAULT 'synced', "
    "updated_at_local INTEGER NOT NULL, "
    "updated_at_server INTEGER, "
    "scope_key TEXT, "
    "matricule_key TEXT, "
    "PRIMARY KEY (entity_type, uuid));"
    "CREATE INDEX IF NOT EXISTS idx_local_entities_scope ON local_entities(entity_type, scope_key, updated_at_local)";

// Version 5: the scope index also orders by local write time, so a page of one scope is read in
// order from the index instead of sorting every stored record.
constexpr const char* kWidenScopeIndex =
    "DROP INDEX IF EXISTS idx_local_entities_scope;"
    "CREATE INDEX idx_local_entities_scope ON local_entities(entity_type, scope_key, updated_at_local)";

// Version 6 kept students by matricule through an index on an expression of the JSON; version 7
// holds that key in a column every writer fills (matricule_key, see
// LocalEntityStore::kMatriculeKeyOfRow), so that replacing a row no longer parses its old and new
// JSON for the index. A row whose JSON does not parse has no key; it must still be storable.
constexpr const char* kDropStudentMatriculeExpressionIndex = "DROP INDEX IF EXISTS idx_local_students_matricule";

constexpr const char* kAddStudentMatriculeKey = "ALTER TABLE local_entities ADD COLUMN matricule_key TEXT";

// A number stored as " ab12 " gives the key "AB12". The CASE has no ELSE, so a row with invalid
// JSON gets NULL; json_extract on such text would raise an error and stop the whole update.
constexpr const char* kFillStudentMatriculeKeys =
    "UPDATE local_entities SET matricule_key = "
    "upper(trim(CASE WHEN json_valid(json) THEN json_extract(json, '$.student_id.registration_number') END)) "
    "WHERE entity_type = 'student'";

// A partial index: only student rows are in it, and SQLite can use it only for a query that itself
// restricts entity_type to 'student'. It is not unique, so two students with the same matricule
// can both be stored.
constexpr const char* kCreateStudentMatriculeKeyIndex =
    "CREATE INDEX IF NOT EXISTS idx_local_students_matricule_key ON local_entities(matricule_key) "
    "WHERE entity_type = 'student'";

constexpr const char* kCreateListCache =
    "CREATE TABLE IF NOT EXISTS list_cache ("
    "cache_key TEXT PRIMARY KEY, "
    "json TEXT NOT NULL, "
    "updated_at INTEGER NOT NULL)";

constexpr const char* kCreateSyncConflicts =
    "CREATE TABLE IF NOT EXISTS sync_conflicts ("
    "id TEXT PRIMARY KEY, "
    "entity_type TEXT NOT NULL, "
    "entity_uuid TEXT NOT NULL, "
    "local_json TEXT NOT NULL, "
    "server_json TEXT NOT NULL, "
    "created_at INTEGER NOT NULL)";

// An empty body, one that does not parse and one that is not a JSON object all give nullopt, so an
// unreadable queued row is still migrated, just without this key.
std::optional<QString> bodyKey(const QString& body, std::string_view key) {
    if (body.isEmpty()) return std::nullopt;
    const std::optional<Json> decoded = JsonText::parse(body);
    if (!decoded) return std::nullopt;
    const JsonObject* object = decoded->if_object();
    if (!object) return std::nullopt;
    return JsonParse::asText(JsonParse::field(*object, key));
}

// SQLite can hold a value of another type than its column declares, so numbers and blobs are
// turned into text too. The fallback is for what is none of these, such as NULL; an empty string
// is returned as it is.
QString textOr(const SqlValue& value, const QString& fallback) {
    if (const auto* s = std::get_if<QString>(&value)) return *s;
    if (const auto* i = std::get_if<qint64>(&value)) return QString::number(*i);
    if (const auto* d = std::get_if<double>(&value)) return QString::number(*d);
    if (const auto* b = std::get_if<QByteArray>(&value)) return QString::fromUtf8(*b);
    return fallback;
}

}  // namespace

SqliteOpenResult AppSqliteIo::openDatabase(SqliteConnection& connection, const QString& path) {
    connection.open(path);
    SqliteOpenResult result;
    result.path = path;
    try {
        const int version = connection.userVersion();
        result.previousVersion = version;
        if (version > kSchemaVersion) {
            // A newer app made this file; writing our version into it would hide its changes.
            throw SqliteError(QStringLiteral("La base locale a été créée par une version plus récente de "
                                             "l'application (schéma %1). Mettez l'application à jour pour "
                                             "retrouver vos données hors ligne (%2).")
                                  .arg(QString::number(version), path),
                              SQLITE_ERROR);
        }
        if (version < kSchemaVersion) {
            connection.transaction([&] {
                // SQLite reports user version 0 for a file that never had one set, which is how a
                // newly created file is recognised.
                if (version == 0)
                    createSchema(connection);
                else
                    onUpgrade(connection, version, result.migrationLog);
                // Written after the steps and within the same transaction: a file marked current
                // without them would skip the upgrade at each later opening.
                connection.setUserVersion(kSchemaVersion);
            });
        }
        result.version = kSchemaVersion;
    } catch (...) {
        // Left open, the connection would look ready to the next attempt, whose job stops at
        // isOpen() and would report no failure.
        connection.close();
        throw;
    }
    return result;
}

void AppSqliteIo::createSchema(SqliteConnection& connection) {
    createPendingSync(connection);
    createOtherTables(connection);
    connection.execScript(kCreateStudentMatriculeKeyIndex);
}

// A file at version 2 can go through every step below; one at version 3 skips migratePendingSync
// but still gets its scope_key; one at version 5 leaves the scope index and pending_sync alone.
void AppSqliteIo::onUpgrade(SqliteConnection& connection, int oldVersion, QStringList& log) {
    // A file before version 5 has the scope index without the time. It is replaced first: making
    // the tables "if not exists" would keep the old index under its name.
    if (oldVersion < 5 && connection.tableExists(QStringLiteral("local_entities"))) {
        log << QStringLiteral("[AppSqlite] migration local_entities: index par section et date locale");
        connection.execScript(kWidenScopeIndex);
    }
    createOtherTables(connection);
    // The table is asked rather than the version: when createOtherTables has just made
    // local_entities, the column is already there and adding it again would fail.
    if (!connection.columnNames(QStringLiteral("local_entities")).contains(QStringLiteral("matricule_key"))) {
        log << QStringLiteral("[AppSqlite] migration local_entities: matricule des élèves en colonne");
        connection.execScript(kDropStudentMatriculeExpressionIndex);
        connection.execScript(kAddStudentMatriculeKey);
        connection.execScript(kFillStudentMatriculeKeys);
    }
    connection.execScript(kCreateStudentMatriculeKeyIndex);
    if (oldVersion < 3) migratePendingSync(connection, log);
    // After a rebuild by migratePendingSync the column exists and this returns early. It still has
    // work when that method stopped because entity_type was already present.
    if (oldVersion < 4) ensurePendingSyncScopeKey(connection, log);
}

void AppSqliteIo::createPendingSync(SqliteConnection& connection) { connection.execScript(kCreatePendingSync); }

void AppSqliteIo::createOtherTables(SqliteConnection& connection) {
    connection.execScript(kCreateEntityCache);
    connection.execScript(kCreateLocalEntities);
    connection.execScript(kCreateListCache);
    connection.execScript(kCreateSyncConflicts);
}

// SQLite cannot add a NOT NULL column without a default to an existing table, so the table is
// renamed, created anew and filled row by row.
void AppSqliteIo::migratePendingSync(SqliteConnection& connection, QStringList& log) {
    if (!connection.tableExists(QStringLiteral("pending_sync"))) {
        createPendingSync(connection);
        return;
    }
    if (connection.columnNames(QStringLiteral("pending_sync")).contains(QStringLiteral("entity_type"))) return;
    log << QStringLiteral(
        "[AppSqlite] migration pending_sync v1 → v3 (colonnes entity_type, entity_uuid, attempts, "
        "last_error)");
    connection.execScript("ALTER TABLE pending_sync RENAME TO pending_sync_legacy");
    createPendingSync(connection);

    // Columns are found by name because an old table may lack some of them; a missing one has a
    // negative index and is read as NULL below.
    const SqlRows legacy = connection.query(QStringLiteral("SELECT * FROM pending_sync_legacy"));
    const int idColumn = legacy.column(QStringLiteral("id"));
    const int opColumn = legacy.column(QStringLiteral("op"));
    const int bodyColumn = legacy.column(QStringLiteral("body"));
    const int createdColumn = legacy.column(QStringLiteral("created_at"));
    const QString insert = QStringLiteral(
        "INSERT INTO pending_sync (id, entity_type, entity_uuid, op, body, created_at, attempts, last_error, "
        "scope_key) VALUES (?, ?, ?, ?, ?, ?, 0, NULL, ?)");
    for (const QList<SqlValue>& row : legacy.rows) {
        const auto at = [&](int column) { return column >= 0 ? row.at(column) : SqlValue(std::monostate{}); };
        const QString op = textOr(at(opColumn), QString());
        // body is NOT NULL in the new table. "{}" satisfies that and holds no keys, so both values
        // inferred from it are absent.
        const QString body = textOr(at(bodyColumn), QStringLiteral("{}"));
        SqlValue created = at(createdColumn);
        // The new column is NOT NULL; a row without a time goes first rather than failing the upgrade.
        if (std::holds_alternative<std::monostate>(created)) created = qint64(0);
        // For example, op "students.create" with body {"uuid":"a1"} gives entity type "student",
        // uuid "a1" and no scope key. Attempts restart at 0 with no last error.
        connection.exec(insert, {at(idColumn), inferEntityType(op), sqlText(inferEntityUuid(body)), op, body, created,
                                 sqlText(inferScopeKey(body))});
    }
    // Comes after the loop, so an insert that throws leaves the method before the old rows are
    // dropped.
    connection.execScript("DROP TABLE pending_sync_legacy");
}

void AppSqliteIo::ensurePendingSyncScopeKey(SqliteConnection& connection, QStringList& log) {
    if (!connection.tableExists(QStringLiteral("pending_sync"))) return;
    if (connection.columnNames(QStringLiteral("pending_sync")).contains(QStringLiteral("scope_key"))) return;
    log << QStringLiteral("[AppSqlite] migration pending_sync: ajout scope_key (par section)");
    connection.execScript("ALTER TABLE pending_sync ADD COLUMN scope_key TEXT");
    const SqlRows rows = connection.query(QStringLiteral("SELECT id, body FROM pending_sync"));
    for (const QList<SqlValue>& row : rows.rows) {
        const std::optional<QString> scope = inferScopeKey(textOr(row.at(1), QString()));
        // The added column is NULL by default, so a row whose body names no section simply stays
        // that way.
        if (!scope) continue;
        connection.exec(QStringLiteral("UPDATE pending_sync SET scope_key = ? WHERE id = ?"), {*scope, row.at(0)});
    }
}

// The prefix is tested first, so an op such as "students.period_evaluation" counts as a student.
// An op that matches nothing still gets a text, as entity_type may not be NULL, and its row is
// kept.
QString AppSqliteIo::inferEntityType(const QString& op) {
    if (op.startsWith(QLatin1String("students."))) return QStringLiteral("student");
    if (op.contains(QLatin1String("period_evaluation"))) return QStringLiteral("period_evaluation_score");
    if (op.contains(QLatin1String("exam_evaluation"))) return QStringLiteral("exam_evaluation_score");
    return QStringLiteral("unknown");
}

std::optional<QString> AppSqliteIo::inferEntityUuid(const QString& body) { return bodyKey(body, "uuid"); }

// Both pending_sync migrations take the scope from here, so a row gets the same key whichever of
// them fills it.
std::optional<QString> AppSqliteIo::inferScopeKey(const QString& body) { return bodyKey(body, "degree_school_id"); }
