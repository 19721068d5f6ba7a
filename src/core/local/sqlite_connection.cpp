/*
 * Runs SQL on one SQLite handle and turns failures into SqliteError. Parameterised calls go
 * through cached(), which prepares each SQL text once, and prepare(), which binds the values;
 * step() then advances the rows and SqlRowView reads them. A guard object resets the statement
 * afterwards, so it is ready for its next use. SqlWriter borrows the same cached statements but
 * keeps its bindings between runs. open() must come first, and close() ends the use of every
 * statement handed out.
 */
#include "core/local/sqlite_connection.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Extended codes carry the primary code in their low byte: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff = 5,
// SQLITE_BUSY, so each family of errors shares one sentence. Only the default sentence shows
// SQLite's own `detail`; the others name the file.
QString describe(int code, const QString& path, const QString& detail) {
    const int primary = code & 0xff;
    switch (primary) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return QStringLiteral("Le fichier de la base locale est endommagé ou n'est pas une base SQLite (%1).")
                .arg(path);
        case SQLITE_CANTOPEN:
            return QStringLiteral("Impossible d'ouvrir la base locale (%1).").arg(path);
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return QStringLiteral("La base locale ne peut pas être modifiée : accès en écriture refusé (%1).")
                .arg(path);
        case SQLITE_FULL:
            return QStringLiteral("Espace disque insuffisant pour la base locale (%1).").arg(path);
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return QStringLiteral("La base locale est occupée par un autre programme (%1).").arg(path);
        default:
            return QStringLiteral("Erreur de la base locale : %1").arg(detail);
    }
}

}  // namespace

// toStdString() gives UTF-8, which message() relies on when it decodes what(), so accents survive
// the round trip.
SqliteError::SqliteError(const QString& message, int code) : std::runtime_error(message.toStdString()), m_code(code) {}

int SqlRowView::columnCount() const { return sqlite3_column_count(m_statement); }

bool SqlRowView::isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

qint64 SqlRowView::integer(int column) const { return sqlite3_column_int64(m_statement, column); }

double SqlRowView::real(int column) const { return sqlite3_column_double(m_statement, column); }

QString SqlRowView::text(int column) const {
    const std::string_view s = utf8(column);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The view points into SQLite's own buffer, which the next step or reset of the statement
// invalidates; text() copies it for that reason.
std::string_view SqlRowView::utf8(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    if (!bytes) return {};
    // The byte count is asked for after sqlite3_column_text, because that call may convert the
    // value and so change its length.
    return std::string_view(bytes, size_t(sqlite3_column_bytes(m_statement, column)));
}

// The type is read before any conversion, since SQLite leaves it undefined afterwards. Text comes
// back as QString, never as std::string, and the result owns its data, so it may outlive the row.
SqlValue SqlRowView::value(int column) const {
    switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return integer(column);
        case SQLITE_FLOAT:
            return real(column);
        case SQLITE_TEXT:
            return text(column);
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
            return QByteArray(data, sqlite3_column_bytes(m_statement, column));
        }
        default:
            return std::monostate{};
    }
}

SqliteConnection::~SqliteConnection() { close(); }

// Reopening drops the previous connection and its statements first. A folder that could not be
// created shows up as the failure of sqlite3_open_v2.
void SqliteConnection::open(const QString& path) {
    close();
    m_path = path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails: the message is copied from it,
        // then it must be closed.
        const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        if (db) sqlite3_close_v2(db);
        throw SqliteError(describe(rc, path, detail), rc);
    }
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    try {
        // Reading the header here makes a damaged file fail now, not at the first store call.
        const SqlValue mode = scalar(QStringLiteral("PRAGMA journal_mode=WAL"));
        Q_UNUSED(mode);
        exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        // The offline copy of a large school (10,000 students are about 15 MB with their indexes)
        // stays in SQLite's page cache instead of being read back from the file page by page while
        // a list is replaced. The cache grows as pages are read, up to 32 MiB.
        exec(QStringLiteral("PRAGMA cache_size=-32768"));
    } catch (...) {
        // The handle is already in m_db here; closing it keeps isOpen() false after a failed open.
        close();
        throw;
    }
}

// Statements are finalized before their connection is closed: sqlite3_close_v2 would otherwise
// keep it alive until the last one is gone. Calling it twice is harmless, and m_path is kept.
void SqliteConnection::close() {
    for (sqlite3_stmt* s : std::as_const(m_statements)) sqlite3_finalize(s);
    m_statements.clear();
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_inTransaction = false;
}

// The reset ends the statement's read, even when the caller stopped before the last row. Bindings
// survive a reset, so they are cleared apart; a moved-from guard has a null handle and does
// nothing.
SqliteConnection::Statement::~Statement() {
    if (!handle) return;
    sqlite3_reset(handle);
    sqlite3_clear_bindings(handle);
}

// The key is the exact SQL text, so equal texts share one handle, with its row position and
// bindings: a row callback must not run the SQL it is being called from. Values belong in
// parameters, as each different text adds an entry kept until close(). A failed preparation is not
// cached.
sqlite3_stmt* SqliteConnection::cached(const QString& sql) {
    if (!m_db) throw SqliteError(QStringLiteral("La base locale n'est pas ouverte."), SQLITE_MISUSE);
    sqlite3_stmt* statement = m_statements.value(sql);
    if (!statement) {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                          &statement, nullptr);
        if (rc != SQLITE_OK) fail(rc, sql);
        m_statements.insert(sql, statement);
    }
    return statement;
}

SqlWriter SqliteConnection::writer(const QString& sql) { return SqlWriter(*this, cached(sql)); }

SqlWriter::~SqlWriter() {
    if (!m_statement) return;
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

void SqlWriter::check(int rc) {
    if (rc != SQLITE_OK) m_connection.fail(rc, QString::fromUtf8(sqlite3_sql(m_statement)));
}

void SqlWriter::bindNull(int index) { check(sqlite3_bind_null(m_statement, index)); }

void SqlWriter::bindInteger(int index, qint64 value) { check(sqlite3_bind_int64(m_statement, index, value)); }

void SqlWriter::bindText(int index, std::string_view utf8) {
    // A null pointer would bind NULL; empty text stays text.
    const char* data = utf8.data() ? utf8.data() : "";
    // SQLITE_STATIC makes SQLite keep the pointer and not the bytes, which spares a copy for each
    // row.
    check(sqlite3_bind_text(m_statement, index, data, int(utf8.size()), SQLITE_STATIC));
}

int SqlWriter::run() {
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        sqlite3_reset(m_statement);
        m_connection.fail(rc, QString::fromUtf8(sqlite3_sql(m_statement)));
    }
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so this is
    // what allows the next row's binds. It does not alter the change count read below.
    sqlite3_reset(m_statement);
    return sqlite3_changes(m_connection.m_db);
}

SqliteConnection::Statement SqliteConnection::prepare(const QString& sql, const SqlArgs& args) {
    sqlite3_stmt* statement = cached(sql);
    // Guarded before the first bind, so that a bind that throws leaves no values behind in the
    // cached statement.
    Statement s(statement);
    for (int i = 0; i < args.size(); ++i) {
        // SQLite numbers parameters from 1: args[0] goes to ?1. Parameters without an argument
        // stay NULL, while an argument too many makes the bind fail.
        const int index = i + 1;
        int rc = SQLITE_OK;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    rc = sqlite3_bind_null(statement, index);
                } else if constexpr (std::is_same_v<T, qint64>) {
                    rc = sqlite3_bind_int64(statement, index, v);
                } else if constexpr (std::is_same_v<T, double>) {
                    rc = sqlite3_bind_double(statement, index, v);
                } else if constexpr (std::is_same_v<T, QString>) {
                    const QByteArray utf8 = v.toUtf8();
                    // `utf8` dies at the end of this branch, before the statement is stepped, so
                    // SQLite must take its own copy. A null QString is bound as empty text; only
                    // std::monostate gives NULL.
                    rc = sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    rc = sqlite3_bind_text(statement, index, v.data(), int(v.size()), SQLITE_TRANSIENT);
                } else {
                    rc = sqlite3_bind_blob(statement, index, v.constData(), int(v.size()), SQLITE_TRANSIENT);
                }
            },
            args.at(i));
        if (rc != SQLITE_OK) fail(rc, sql);
    }
    return s;
}

bool SqliteConnection::step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(rc, QString::fromUtf8(sqlite3_sql(statement)));
}

int SqliteConnection::exec(const QString& sql, const SqlArgs& args) {
    Statement s = prepare(sql, args);
    while (step(s.handle)) {
    }
    // Only INSERT, UPDATE and DELETE set this count; other statements leave the earlier one in
    // place.
    return sqlite3_changes(m_db);
}

SqlRows SqliteConnection::query(const QString& sql, const SqlArgs& args) {
    SqlRows out;
    Statement s = prepare(sql, args);
    const int columns = sqlite3_column_count(s.handle);
    // Names are read before the first step, so an answer without rows still has its columns.
    for (int c = 0; c < columns; ++c) out.columns << QString::fromUtf8(sqlite3_column_name(s.handle, c));
    while (step(s.handle)) {
        SqlRowView row(s.handle);
        QList<SqlValue> values;
        values.reserve(columns);
        for (int c = 0; c < columns; ++c) values << row.value(c);
        out.rows << std::move(values);
    }
    return out;
}

SqlValue SqliteConnection::scalar(const QString& sql, const SqlArgs& args) {
    Statement s = prepare(sql, args);
    // No row and a NULL in the first column give the same result.
    if (!step(s.handle)) return std::monostate{};
    return SqlRowView(s.handle).value(0);
}

// Bypasses the statement cache. Execution stops at the first error, and statements already run
// stay applied unless a surrounding transaction is rolled back.
void SqliteConnection::execScript(const char* sql) {
    if (!m_db) throw SqliteError(QStringLiteral("La base locale n'est pas ouverte."), SQLITE_MISUSE);
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message belongs to SQLite: it is copied before being freed, and freeing null does
        // nothing.
        const QString detail = message ? QString::fromUtf8(message) : QString();
        sqlite3_free(message);
        throw SqliteError(describe(rc, m_path, detail), rc);
    }
}

void SqliteConnection::begin() {
    if (m_inTransaction)
        throw SqliteError(QStringLiteral("Transaction déjà ouverte sur la base locale."), SQLITE_MISUSE);
    // IMMEDIATE takes the write lock now, so a busy database fails here, after the timeout, and
    // not halfway through the body. The flag is set only once this has succeeded.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void SqliteConnection::commit() {
    exec(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void SqliteConnection::rollback() {
    m_inTransaction = false;
    // Some errors, such as a full disk, can make SQLite roll back by itself; autocommit is then on
    // again and ROLLBACK would fail. The result is ignored so that transaction() rethrows the
    // first error.
    if (m_db && !sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int SqliteConnection::userVersion() {
    const SqlValue v = scalar(QStringLiteral("PRAGMA user_version"));
    if (const auto* i = std::get_if<qint64>(&v)) return int(*i);
    return 0;
}

// The version is part of the transaction in progress, if there is one, and is undone with it.
void SqliteConnection::setUserVersion(int version) {
    // PRAGMA takes no bound parameter; the value is our own integer.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QStringList SqliteConnection::columnNames(const QString& table) {
    QStringList names;
    forEach(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}, [&](const SqlRowView& row) {
        names << row.text(0);
        return true;
    });
    return names;
}

// The comparison is case-sensitive, unlike table names in SQL, and views do not count.
bool SqliteConnection::tableExists(const QString& table) {
    bool found = false;
    forEach(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=?"), {table},
            [&](const SqlRowView&) {
                found = true;
                return false;
            });
    return found;
}

// sqlite3_errmsg describes the latest call on the connection, so this must run before another call
// replaces the message.
void SqliteConnection::fail(int code, const QString& context) const {
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    Q_UNUSED(context);
    throw SqliteError(describe(code, m_path, detail), code);
}
