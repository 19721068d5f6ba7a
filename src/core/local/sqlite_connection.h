// One SQLite connection, used only on the database thread (LocalDatabase): prepared statements
// with bound parameters, transactions, and the errors turned into French text.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;
class SqliteConnection;

// A value bound to a statement or read from a row. std::string is UTF-8 text (stored JSON).
using SqlValue = std::variant<std::monostate, qint64, double, QString, std::string, QByteArray>;
using SqlArgs = QList<SqlValue>;

inline SqlValue sqlText(const std::optional<QString>& text) {
    return text ? SqlValue(*text) : SqlValue(std::monostate{});
}

// A failure of the local database; what() is the French sentence to show.
class SqliteError : public std::runtime_error {
public:
    SqliteError(const QString& message, int code);
    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

// One row while a query steps; valid only inside the row callback.
class SqlRowView {
public:
    explicit SqlRowView(sqlite3_stmt* statement) : m_statement(statement) {}
    int columnCount() const;
    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // The UTF-8 bytes of a text column, without a copy (empty for NULL).
    std::string_view utf8(int column) const;
    SqlValue value(int column) const;

private:
    sqlite3_stmt* m_statement;
};

// A whole answer, for small queries.
struct SqlRows {
    QStringList columns;
    QList<QList<SqlValue>> rows;

    int column(const QString& name) const { return int(columns.indexOf(name)); }
};

// One cached statement run once per row of a bulk write, as raw sqlite3 code does: values bound
// once stay bound from run to run. Text is bound without a copy: it must outlive the next run().
// Valid until the connection closes; only one writer of the same SQL at a time.
class SqlWriter {
public:
    void bindNull(int index);
    void bindInteger(int index, qint64 value);
    void bindText(int index, std::string_view utf8);
    void bindText(int index, const QByteArray& utf8) {
        bindText(index, std::string_view(utf8.constData(), size_t(utf8.size())));
    }
    // Steps the statement to its end and resets it (bindings kept); gives the rows changed.
    int run();

    SqlWriter(SqlWriter&& other) noexcept : m_connection(other.m_connection), m_statement(other.m_statement) {
        other.m_statement = nullptr;
    }
    SqlWriter(const SqlWriter&) = delete;
    SqlWriter& operator=(const SqlWriter&) = delete;
    ~SqlWriter();

private:
    friend class SqliteConnection;
    SqlWriter(SqliteConnection& connection, sqlite3_stmt* statement)
        : m_connection(connection), m_statement(statement) {}
    void check(int rc);

    SqliteConnection& m_connection;
    sqlite3_stmt* m_statement;
};

class SqliteConnection {
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Opens (creating when missing) the file in WAL mode; throws SqliteError.
    void open(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }

    // Runs one statement; gives the number of rows changed.
    int exec(const QString& sql, const SqlArgs& args = {});
    SqlRows query(const QString& sql, const SqlArgs& args = {});
    // Steps the rows one by one; `onRow` returns false to stop early.
    template <class F>
    void forEach(const QString& sql, const SqlArgs& args, F&& onRow) {
        Statement s = prepare(sql, args);
        while (step(s.handle)) {
            if (!onRow(SqlRowView(s.handle))) break;
        }
    }
    // The first column of the first row, or a null value.
    SqlValue scalar(const QString& sql, const SqlArgs& args = {});
    // The cached statement of `sql`, for binding and running row by row.
    SqlWriter writer(const QString& sql);
    // Several statements without parameters (schema steps).
    void execScript(const char* sql);

    // Runs `body` between BEGIN IMMEDIATE and COMMIT; rolls back and rethrows on any exception.
    template <class F>
    auto transaction(F&& body) -> decltype(body()) {
        begin();
        try {
            if constexpr (std::is_void_v<decltype(body())>) {
                body();
                commit();
            } else {
                auto result = body();
                commit();
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    int userVersion();
    void setUserVersion(int version);
    QStringList columnNames(const QString& table);
    bool tableExists(const QString& table);

private:
    // A cached statement in use: reset and unbound when it goes out of scope.
    struct Statement {
        sqlite3_stmt* handle = nullptr;
        Statement(sqlite3_stmt* h) : handle(h) {}
        Statement(Statement&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        ~Statement();
    };

    friend class SqlWriter;
    sqlite3_stmt* cached(const QString& sql);
    Statement prepare(const QString& sql, const SqlArgs& args);
    bool step(sqlite3_stmt* statement);
    void begin();
    void commit();
    void rollback();
    [[noreturn]] void fail(int code, const QString& context) const;

    sqlite3* m_db = nullptr;
    QString m_path;
    QHash<QString, sqlite3_stmt*> m_statements;
    bool m_inTransaction = false;
};
