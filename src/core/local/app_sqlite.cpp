/*
 * Keeps one process-wide LocalDatabase and runs its opening and closing as jobs on it, so both
 * take their turn in the same queue. initSqlite returns at once when the open flag is set;
 * otherwise its job asks the connection itself, opens the file through AppSqliteIo and sets the
 * flag. The path is read before the job is queued, so a path set later does not change an opening
 * already waiting.
 */
#include "core/local/app_sqlite.h"

#include "core/local/app_sqlite_io.h"
#include "core/local/local_database.h"
#include "core/utils/log.h"

#include <QDir>
#include <QStandardPaths>

namespace {

LocalDatabase& instance() {
    static LocalDatabase db;
    return db;
}

// Empty means no override, and databasePath then falls back to the documents folder.
QString& pathOverride() {
    static QString path;
    return path;
}

struct OpenOutcome {
    bool opened = false;  // false when an earlier job had already opened it
    SqliteOpenResult result;
};

}  // namespace

QString AppSqlite::databasePath() {
    if (!pathOverride().isEmpty()) return pathOverride();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(kFileName);
}

QCoro::Task<> AppSqlite::initSqlite() {
    LocalDatabase& db = instance();
    if (db.isOpen()) co_return;
    const QString path = databasePath();
    LocalDatabase* handle = &db;
    try {
        // The opening is a job like any other: callers that come while it runs queue behind it
        // and find the file open, so it is opened once.
        std::function<OpenOutcome(SqliteConnection&)> job = [path, handle](SqliteConnection& c) {
            OpenOutcome out;
            if (c.isOpen()) return out;
            out.result = AppSqliteIo::openDatabase(c, path);
            out.opened = true;
            // Reached only when openDatabase did not throw; set any earlier, a failed opening
            // would make later calls return at once with no file behind them.
            handle->setOpen(true);
            return out;
        };
        const OpenOutcome outcome = co_await db.run<OpenOutcome>(std::move(job));
        if (!outcome.opened) co_return;
        for (const QString& line : outcome.result.migrationLog) Log::info(line);
        Log::info(QStringLiteral("[AppSqlite] base locale v%1: %2")
                      .arg(QString::number(outcome.result.version), outcome.result.path));
    } catch (const std::exception& e) {
        // Kept between calls, so a failure that repeats with the same text is logged once, though
        // it is rethrown every time.
        static QString lastLogged;
        const QString message = QString::fromUtf8(e.what());
        if (message != lastLogged) Log::error(QStringLiteral("[AppSqlite] ") + message);
        lastLogged = message;
        throw;
    }
}

LocalDatabase* AppSqlite::database() {
    LocalDatabase& db = instance();
    return db.isOpen() ? &db : nullptr;
}

LocalDatabase& AppSqlite::handle() { return instance(); }

QCoro::Task<LocalDatabase*> AppSqlite::open() {
    co_await initSqlite();
    co_return &instance();
}

QCoro::Task<> AppSqlite::closeForTests() {
    LocalDatabase* handle = &instance();
    std::function<void(SqliteConnection&)> job = [handle](SqliteConnection& c) {
        c.close();
        handle->setOpen(false);
    };
    co_await handle->run(std::move(job));
}

void AppSqlite::setPathForTests(const QString& path) { pathOverride() = path; }
