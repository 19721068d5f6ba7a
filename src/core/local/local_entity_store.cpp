/*
 * Keeps JSON records in the local_entities table, each found by its entity type and key and
 * carrying a sync status, an optional scope and, for students, a matricule key. Public calls that
 * touch the table open the database, then hand a job with its own values to the database thread.
 * Full-row writes share the statement of upsertSql(); the batch writers bind the common columns
 * once and the others for each row. Reads either parse the stored text back into objects or look
 * at the row's columns alone.
 */
#include "core/local/local_entity_store.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_database.h"
#include "core/local/stored_json.h"
#include "core/utils/json_append.h"
#include "core/utils/log.h"

#include <QDateTime>
#include <QtConcurrent/QtConcurrentMap>

#include <boost/json.hpp>

#include <algorithm>
#include <vector>

namespace {

// From this many records a list's JSON texts are made on several threads.
constexpr size_t kParallelTextRows = 512;

// The matricule key comes from the record when it holds its registration number as text (?8);
// else the database reads it from the JSON (a number, no number, another kind of record).
const QString& upsertSql() {
    // The seven plain placeholders take numbers 1 to 7 from left to right, which the bind calls
    // below rely on. REPLACE deletes a clashing row and inserts a new one, so nothing of the old
    // row survives: status, scope and server time all come from the new call.
    static const QString sql = QStringLiteral(
                                   "INSERT OR REPLACE INTO local_entities (entity_type, uuid, json, sync_status, "
                                   "updated_at_local, updated_at_server, scope_key, matricule_key) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, coalesce(?8, ") +
                               LocalEntityStore::kMatriculeKeyOfRow + QStringLiteral("))");
    return sql;
}

// A kept student's matricule key as the database makes it from the JSON: the registration
// number's text without leading or trailing spaces, ASCII letters in capitals (SQLite's trim and
// upper), so that no JSON is parsed again by the database. Anything else is left to it.
std::optional<std::string> matriculeKey(std::string_view entityType, const JsonObject& json) {
    // None means "let the SQL work it out", not "no matricule". A text made only of spaces gives
    // an empty key, which is not NULL, so coalesce keeps it.
    if (entityType != "student") return std::nullopt;
    const Json* id = json.if_contains("student_id");
    const JsonObject* student = id ? id->if_object() : nullptr;
    const Json* number = student ? student->if_contains("registration_number") : nullptr;
    const boost::json::string* text = number ? number->if_string() : nullptr;
    if (!text) return std::nullopt;
    // Only the space character is stripped, as SQLite's one-argument trim does; a tab stays. The
    // text " ab12 " gives "AB12".
    std::string_view view(text->data(), text->size());
    while (!view.empty() && view.front() == ' ') view.remove_prefix(1);
    while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
    std::string key(view);
    // Going byte by byte is enough for UTF-8: no byte of a multi-byte character falls between 'a'
    // and 'z', so an "é" is left as it is, just as SQLite's built-in upper leaves it.
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}

// Text is bound without a copy: the key lives in `held`, which the caller keeps until the row is
// written.
void bindMatriculeKey(SqlWriter& upsert, std::string_view entityType, const JsonObject& json,
                      std::optional<std::string>& held) {
    // This overwrites the key bound for the previous row, so that row must have been run already.
    // When there is no key, NULL has to be bound explicitly, or the previous row's key would still
    // be in place.
    held = matriculeKey(entityType, json);
    if (held)
        upsert.bindText(8, *held);
    else
        upsert.bindNull(8);
}

// A batch gives all its rows the same updated_at_local, so the rowid settles their order: of A, B
// and C written in one batch, C is listed first.
QString selectByScope(bool scoped) {
    return scoped ? QStringLiteral(
                        "SELECT json FROM local_entities WHERE entity_type = ? AND scope_key = ? "
                        "ORDER BY updated_at_local DESC, rowid DESC")
                  : QStringLiteral(
                        "SELECT json FROM local_entities WHERE entity_type = ? "
                        "ORDER BY updated_at_local DESC, rowid DESC");
}

// The values follow the order of the placeholders in selectByScope(); the scope must be present
// here exactly when that function was asked for the scoped text.
SqlArgs scopeArgs(const QString& entityType, const std::optional<QString>& scopeKey) {
    SqlArgs args{entityType};
    if (scopeKey) args << *scopeKey;
    return args;
}

// The columns of upsertSql() that a batch shares: type, status, local time, no server time, scope.
void bindRowConstants(SqlWriter& upsert, const QByteArray& type, const QByteArray& status, qint64 now,
                      const std::optional<QByteArray>& scope) {
    // Bound once before the loop and relied on for each run() after it. The byte arrays are not
    // copied, so the caller keeps them alive until the last row is written.
    upsert.bindText(1, type);
    upsert.bindText(4, status);
    upsert.bindInteger(5, now);
    upsert.bindNull(6);
    if (scope)
        upsert.bindText(7, *scope);
    else
        upsert.bindNull(7);
}

// The stored text of a record, written from the object itself (no copy into a Json value first).
std::string objectText(const JsonObject& json) {
    std::string out;
    out.reserve(1024);
    JsonText::serializeTo(json, out);
    return out;
}

void logUnreadable(const QString& entityType, int count) {
    if (count > 0)
        Log::warning(QStringLiteral("[LocalEntityStore] %1 enregistrement(s) « %2 » illisible(s) ignoré(s)")
                         .arg(QString::number(count), entityType));
}

}  // namespace

// Milliseconds since 1970 in UTC, from the device's clock. Lists are sorted by it, so after the
// clock is set back, new writes sort behind older ones.
qint64 LocalEntityStore::nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QCoro::Task<> LocalEntityStore::upsert(QString entityType, JsonObject json, QString key,
                                       std::optional<QString> scopeKey, QString syncStatus,
                                       std::optional<qint64> updatedAtServer) {
    LocalDatabase* db = co_await AppSqlite::open();
    const qint64 now = nowMs();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        // monostate is the SQL NULL among the SqlValue kinds.
        const SqlValue server = updatedAtServer ? SqlValue(*updatedAtServer) : SqlValue(std::monostate{});
        const std::optional<std::string> matricule = matriculeKey(entityType.toStdString(), json);
        // A NULL here makes coalesce in upsertSql() fall back on the JSON text.
        const SqlValue matriculeValue = matricule ? SqlValue(*matricule) : SqlValue(std::monostate{});
        c.exec(upsertSql(),
               {entityType, key, objectText(json), syncStatus, now, server, sqlText(scopeKey), matriculeValue});
    };
    co_await db->run(std::move(job));
}

// Writes students only, all as synced and under one scope. keyOf runs on the caller's thread
// before the first co_await, so unlike the job it may use the caller's objects.
QCoro::Task<> LocalEntityStore::upsertMany(QList<JsonObject> items, std::optional<QString> scopeKey,
                                           std::function<QString(const JsonObject&)> keyOf) {
    // The list is shared with the caller's, never detached: only read here and on the database
    // thread, so no record is copied.
    std::vector<std::pair<qsizetype, QByteArray>> keyed;
    keyed.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString key = keyOf(std::as_const(items)[i]);
        if (key.isEmpty()) continue;
        // The index is kept because records without a key are left out: with keys "a", "" and "c",
        // keyed holds (0, "a") and (2, "c"), and texts[1] then belongs to items[2].
        keyed.emplace_back(i, key.toUtf8());
    }
    // An empty list, or one in which no record has a key, ends here without opening the database.
    if (keyed.empty()) co_return;
    LocalDatabase* db = co_await AppSqlite::open();
    const qint64 now = nowMs();
    std::function<void(SqliteConnection&)> job = [items = std::move(items), keyed = std::move(keyed), scopeKey,
                                                  now](SqliteConnection& c) {
        const QByteArray type = kStudent.toUtf8();
        const QByteArray status = kSynced.toUtf8();
        const std::optional<QByteArray> scope = scopeKey ? std::optional(scopeKey->toUtf8()) : std::nullopt;
        // A large list is written out as JSON on the pool's threads first (the records are only
        // read there), so the transaction is not kept waiting by one record's text after another.
        std::vector<std::string> texts(keyed.size());
        // blockingMap passes only a reference to the element, so its position is found from its
        // address: the third string is at distance 2 and takes the record of keyed[2]. This needs
        // texts to keep its size meanwhile. Each call writes its own string and only reads the
        // shared data, so no lock is needed.
        const auto serialize = [&](std::string& text) {
            JsonText::serializeTo(items.at(keyed[size_t(&text - texts.data())].first), text);
        };
        // 511 records are written out on the database thread itself, 512 on the pool. blockingMap
        // returns when all are done, so the locals captured by reference outlive their use.
        if (keyed.size() >= kParallelTextRows)
            QtConcurrent::blockingMap(texts, serialize);
        else
            std::for_each(texts.begin(), texts.end(), serialize);
        c.transaction([&] {
            // One prepared statement serves the whole batch, so the SQL is not prepared again for
            // each record.
            SqlWriter upsert = c.writer(upsertSql());
            bindRowConstants(upsert, type, status, now, scope);
            // Declared outside the loop because the statement points into this string until run()
            // has been called.
            std::optional<std::string> matricule;
            for (size_t i = 0; i < keyed.size(); ++i) {
                upsert.bindText(2, keyed[i].second);
                upsert.bindText(3, texts[i]);
                bindMatriculeKey(upsert, "student", items.at(keyed[i].first), matricule);
                upsert.run();
            }
        });
    };
    co_await db->run(std::move(job));
}

namespace {

// Synced records of one type in one transaction; an empty key is skipped.
void writeAll(SqliteConnection& c, const QString& entityType, const QList<LocalEntityWrite>& records, qint64 now) {
    // Runs on the database thread, inside the job of upsertAll() or upsertAllMade(). The type and
    // status bytes are named here so that they outlive the statement that points to them.
    const QByteArray type = entityType.toUtf8();
    const QByteArray status = LocalEntityStore::kSynced.toUtf8();
    c.transaction([&] {
        SqlWriter upsert = c.writer(upsertSql());
        // The scope starts as NULL only to fill the column: here each record has its own, bound
        // again in the loop.
        bindRowConstants(upsert, type, status, now, std::nullopt);
        std::string json;
        std::optional<std::string> matricule;
        for (const LocalEntityWrite& r : records) {
            if (r.key.isEmpty()) continue;
            // The key and scope bytes are named locals, not temporaries in the bind calls, since
            // they must still exist when run() reads them.
            const QByteArray key = r.key.toUtf8();
            const QByteArray scope = r.scopeKey ? r.scopeKey->toUtf8() : QByteArray();
            // The same buffer serves all rows; it is emptied first so that a record's text does
            // not follow the one before it.
            json.clear();
            JsonText::serializeTo(r.json, json);
            upsert.bindText(2, key);
            upsert.bindText(3, json);
            bindMatriculeKey(upsert, std::string_view(type.constData(), size_t(type.size())), r.json, matricule);
            // The presence of the scope key decides, not its length: an empty scope key is stored
            // as empty text, a missing one as NULL. Both branches must bind, or the row would take
            // the scope of the row before.
            if (r.scopeKey)
                upsert.bindText(7, scope);
            else
                upsert.bindNull(7);
            upsert.run();
        }
    });
}

}  // namespace

QCoro::Task<> LocalEntityStore::upsertAll(QString entityType, QList<LocalEntityWrite> records) {
    // Nothing to write, so the database is not opened.
    if (records.isEmpty()) co_return;
    LocalDatabase* db = co_await AppSqlite::open();
    const qint64 now = nowMs();
    std::function<void(SqliteConnection&)> job = [entityType, records = std::move(records), now](SqliteConnection& c) {
        writeAll(c, entityType, records, now);
    };
    co_await db->run(std::move(job));
}

// For records that are costly to build: make runs on the database thread, so it must not touch UI
// objects, and other jobs wait while it works. An exception it throws reaches the awaiting caller.
QCoro::Task<> LocalEntityStore::upsertAllMade(QString entityType, std::function<QList<LocalEntityWrite>()> make) {
    LocalDatabase* db = co_await AppSqlite::open();
    // Taken before make runs, so the rows carry the time of the call, not of the end of the
    // building.
    const qint64 now = nowMs();
    std::function<void(SqliteConnection&)> job = [entityType, make = std::move(make), now](SqliteConnection& c) {
        const QList<LocalEntityWrite> records = make();
        // Only known once make has run, so an empty result still opens the database but starts no
        // transaction.
        if (!records.isEmpty()) writeAll(c, entityType, records, now);
    };
    co_await db->run(std::move(job));
}

QCoro::Task<QList<JsonObject>> LocalEntityStore::listByScope(QString entityType, std::optional<QString> scopeKey) {
    // An empty filter, offset 0 and limit -1 mean every readable row; the page's counts are
    // dropped.
    LocalEntityPage page = co_await pageByScope(entityType, scopeKey, {}, 0, -1);
    co_return std::move(page.rows);
}

// Walks all the rows of the type (and scope) even when the page is full, because total must count
// each row the filter accepts. The filter runs on the database thread, so it must use only values
// it owns. A limit of 0 gives the counts without any row.
QCoro::Task<LocalEntityPage> LocalEntityStore::pageByScope(QString entityType, std::optional<QString> scopeKey,
                                                           std::function<bool(const JsonObject&)> keep, int offset,
                                                           int limit) {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<LocalEntityPage(SqliteConnection&)> job = [=](SqliteConnection& c) {
        LocalEntityPage out;
        // Rows outside the page are only looked at: they are parsed into a scratch buffer that
        // is reused, so a filtered page of a large school costs no allocation per row.
        std::vector<unsigned char> scratch(64 * 1024);
        c.forEach(selectByScope(scopeKey.has_value()), scopeArgs(entityType, scopeKey), [&](const SqlRowView& row) {
            ++out.scanned;
            // Each row starts again at the beginning of the scratch buffer. A record that needs
            // more than its 64 KiB takes further blocks from the heap, which are freed when the
            // arena ends with the row.
            boost::json::monotonic_resource arena(scratch.data(), scratch.size());
            const std::string_view text = row.utf8(0);
            boost::system::error_code ec;
            // The value lives in the arena and is declared after it, so it is destroyed first. Bad
            // text is reported through ec instead of an exception, so one damaged row does not end
            // the scan.
            const Json value = boost::json::parse(boost::json::string_view(text.data(), text.size()), ec, &arena);
            const JsonObject* json = ec ? nullptr : value.if_object();
            if (!json) {
                ++out.unreadable;
                return true;
            }
            // A refused row counts in scanned but not in total, so offset and limit apply to
            // accepted rows alone.
            if (keep && !keep(*json)) return true;
            const int index = out.total++;
            // With offset 20 and limit 10, accepted rows 20 to 29 are taken and row 30 is only
            // counted; a negative limit has no end. The copy is given the default memory, since
            // the arena's is gone after this row.
            if (index >= offset && (limit < 0 || index < offset + limit)) out.rows.append(JsonObject(*json, {}));
            return true;
        });
        return out;
    };
    LocalEntityPage page = co_await db->run<LocalEntityPage>(std::move(job));
    // Logged once per call with the count, after the await, instead of once per damaged row on the
    // database thread.
    logUnreadable(entityType, page.unreadable);
    co_return page;
}

// Does not parse the JSON, so a row whose text is unreadable still counts as present.
QCoro::Task<bool> LocalEntityStore::hasAny(QString entityType, std::optional<QString> scopeKey) {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<bool(SqliteConnection&)> job = [=](SqliteConnection& c) {
        bool any = false;
        const QString sql = scopeKey ? QStringLiteral(
                                           "SELECT 1 FROM local_entities WHERE entity_type = ? AND "
                                           "scope_key = ? LIMIT 1")
                                     : QStringLiteral("SELECT 1 FROM local_entities WHERE entity_type = ? LIMIT 1");
        c.forEach(sql, scopeArgs(entityType, scopeKey), [&](const SqlRowView&) {
            any = true;
            return false;
        });
        return any;
    };
    co_return co_await db->run<bool>(std::move(job));
}

// The search text is trimmed and put in capitals as the stored keys are, so " ab12" finds "AB12";
// accented letters are not changed, so "é" does not find "É". Several students may share a
// matricule, hence a list, whose order is not fixed. Unreadable rows are left out without a log
// line.
QCoro::Task<QList<JsonObject>> LocalEntityStore::findStudentsByMatricule(QString matricule,
                                                                         std::optional<QString> scopeKey) {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<QList<JsonObject>(SqliteConnection&)> job = [=](SqliteConnection& c) {
        // entity_type = 'student' stays a literal for SQLite to use the partial index.
        QString sql = QStringLiteral(
            "SELECT json FROM local_entities WHERE entity_type = 'student' AND matricule_key = upper(trim(?))");
        SqlArgs args{matricule};
        // Without a scope the search covers the students of all scopes, including those stored
        // with none.
        if (scopeKey) {
            sql += QStringLiteral(" AND scope_key = ?");
            args << *scopeKey;
        }
        QList<JsonObject> rows;
        c.forEach(sql, args, [&](const SqlRowView& row) {
            if (std::optional<JsonObject> json = StoredJson::object(row.utf8(0))) rows.append(std::move(*json));
            return true;
        });
        return rows;
    };
    co_return co_await db->run<QList<JsonObject>>(std::move(job));
}

// A missing row and one whose text cannot be read both give none, so none does not prove that the
// key is free.
QCoro::Task<std::optional<JsonObject>> LocalEntityStore::find(QString entityType, QString key) {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<std::optional<JsonObject>(SqliteConnection&)> job = [=](SqliteConnection& c) {
        std::optional<JsonObject> out;
        c.forEach(QStringLiteral("SELECT json FROM local_entities WHERE entity_type = ? AND uuid = ?"),
                  {entityType, key}, [&](const SqlRowView& row) {
                      out = StoredJson::object(row.utf8(0));
                      return false;
                  });
        return out;
    };
    co_return co_await db->run<std::optional<JsonObject>>(std::move(job));
}

QCoro::Task<std::optional<QString>> LocalEntityStore::syncStatus(QString entityType, QString key) {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<std::optional<QString>(SqliteConnection&)> job = [=](SqliteConnection& c) -> std::optional<QString> {
        const SqlValue v =
            c.scalar(QStringLiteral("SELECT sync_status FROM local_entities WHERE entity_type = ? AND uuid = ?"),
                     {entityType, key});
        // Anything that is not text, such as the NULL of an absent row, becomes none.
        if (const auto* s = std::get_if<QString>(&v)) return *s;
        return std::nullopt;
    };
    co_return co_await db->run<std::optional<QString>>(std::move(job));
}

// Flags a record as in conflict without losing its local content: an existing row keeps its JSON,
// scope and server time. The new local time moves it to the head of the lists.
QCoro::Task<> LocalEntityStore::markConflict(QString entityType, QString key, JsonObject fallbackJson,
                                             std::optional<QString> scopeKey) {
    LocalDatabase* db = co_await AppSqlite::open();
    const qint64 now = nowMs();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        // The update and the possible insert form one step, so both are kept or neither is.
        c.transaction([&] {
            const int changed = c.exec(QStringLiteral("UPDATE local_entities SET sync_status = ?, updated_at_local = ? "
                                                      "WHERE entity_type = ? AND uuid = ?"),
                                       {kConflict, now, entityType, key});
            // No row was changed, so none exists under this key: only then is the fallback JSON
            // stored, with the given scope and no server time.
            if (changed == 0)
                c.exec(upsertSql(), {entityType, key, objectText(fallbackJson), kConflict, now, std::monostate{},
                                     sqlText(scopeKey)});
        });
    };
    co_await db->run(std::move(job));
}

// The key comes first and the type second, the reverse of find(); both are QString, so the
// compiler does not notice a swap. Removing an absent key changes nothing.
QCoro::Task<> LocalEntityStore::remove(QString key, QString entityType) {
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        c.exec(QStringLiteral("DELETE FROM local_entities WHERE entity_type = ? AND uuid = ?"), {entityType, key});
    };
    co_await db->run(std::move(job));
}

// Replaces the student's whole row, so an earlier conflict status goes and the scope becomes the
// one given, even when that is none. The server time stored is the device's own clock at this
// call, not a time read from the JSON.
QCoro::Task<> LocalEntityStore::markSynced(JsonObject json, QString key, std::optional<QString> scopeKey) {
    co_await upsert(kStudent, std::move(json), std::move(key), std::move(scopeKey), kSynced, nowMs());
}
