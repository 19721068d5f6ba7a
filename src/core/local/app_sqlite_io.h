// Opening the local database file: its schema at version 7 and the upgrade of older files.
// Everything here runs on the database thread (LocalDatabase).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class SqliteConnection;

struct SqliteOpenResult {
    int previousVersion = 0;  // the file's user version before the opening (0 for a new file)
    int version = 0;
    QString path;
    QStringList migrationLog;  // lines to log on the UI thread, in order
};

class AppSqliteIo {
public:
    AppSqliteIo() = delete;

    static constexpr int kSchemaVersion = 7;

    // Opens `path` and brings it to version 7 in one transaction. A file of a newer version is
    // refused (never downgraded); a failed upgrade leaves the file as it was. Throws SqliteError.
    static SqliteOpenResult openDatabase(SqliteConnection& connection, const QString& path);

    static void createSchema(SqliteConnection& connection);
    static void onUpgrade(SqliteConnection& connection, int oldVersion, QStringList& log);

    // What a queue row of schema 1 or 2 concerns, read from its operation and body.
    static QString inferEntityType(const QString& op);
    static std::optional<QString> inferEntityUuid(const QString& body);
    static std::optional<QString> inferScopeKey(const QString& body);

private:
    static void createPendingSync(SqliteConnection& connection);
    static void createOtherTables(SqliteConnection& connection);
    static void migratePendingSync(SqliteConnection& connection, QStringList& log);
    static void ensurePendingSyncScopeKey(SqliteConnection& connection, QStringList& log);
};
