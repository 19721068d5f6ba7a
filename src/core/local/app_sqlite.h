// The app's one local database: "veltra_local.db" in the user's documents folder, opened on first
// use and shared by every store. A failed opening is not final: the next call tries again.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class LocalDatabase;

class AppSqlite {
public:
    AppSqlite() = delete;

    static inline const QString kFileName = QStringLiteral("veltra_local.db");

    // Opens the database when it is not open yet; concurrent callers share one opening (the
    // database thread runs one job at a time). Throws SqliteError when the file cannot be
    // opened, is damaged, or comes from a newer version of the app.
    static QCoro::Task<> initSqlite();
    // The open database, or nullptr before a successful opening.
    static LocalDatabase* database();
    // The database whether open or not: a test settles what it still has queued.
    static LocalDatabase& handle();
    // initSqlite, then the database (never nullptr when it returns).
    static QCoro::Task<LocalDatabase*> open();

    // The file: the documents folder joined with kFileName, unless a test chose another path.
    static QString databasePath();

    // Tests: close the file (queued jobs run first) and use `path` from the next opening on.
    static QCoro::Task<> closeForTests();
    static void setPathForTests(const QString& path);
};
