/*
 * Writes and reads whole answers as JSON text in the list_cache table, one row per key, with the
 * work done in jobs on the database thread. Neither put() nor readMap() shortens its key: both use
 * it exactly as given, so the caller must build it the same way for both, as studentsListKey()
 * does.
 */
#include "core/local/list_cache_store.h"

#include "core/local/app_sqlite.h"
#include "core/local/entity_cache_store.h"
#include "core/local/local_database.h"
#include "core/local/local_entity_store.h"
#include "core/local/stored_json.h"
#include "core/utils/log.h"

QCoro::Task<> ListCacheStore::put(QString cacheKey, JsonObject json) {
    LocalDatabase* db = co_await AppSqlite::open();
    // Device time in milliseconds, taken when the job is queued rather than when the row is
    // written.
    const qint64 now = LocalEntityStore::nowMs();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        c.exec(QStringLiteral("INSERT OR REPLACE INTO list_cache (cache_key, json, updated_at) VALUES (?, ?, ?)"),
               {cacheKey, JsonText::serialize(json), now});
    };
    co_await db->run(std::move(job));
}

QCoro::Task<std::optional<JsonObject>> ListCacheStore::readMap(QString cacheKey) {
    LocalDatabase* db = co_await AppSqlite::open();
    // Tells a missing row from one whose text cannot be read: both give none, but only the second
    // is worth a warning, which is logged after the await, back on the caller's side.
    struct Read {
        bool found = false;
        std::optional<JsonObject> json;
    };
    std::function<Read(SqliteConnection&)> job = [=](SqliteConnection& c) {
        Read out;
        c.forEach(QStringLiteral("SELECT json FROM list_cache WHERE cache_key = ? LIMIT 1"), {cacheKey},
                  [&](const SqlRowView& row) {
                      out.found = true;
                      out.json = StoredJson::object(row.utf8(0));
                      return false;
                  });
        return out;
    };
    const Read read = co_await db->run<Read>(std::move(job));
    if (read.found && !read.json)
        Log::warning(QStringLiteral("[ListCacheStore] liste en cache illisible, ignorée : ") + cacheKey);
    co_return read.json;
}

QString ListCacheStore::studentsListKey(const ListQueryMap& query) {
    if (query.isEmpty()) return QStringLiteral("students_list");
    QStringList parts;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        parts << it.key() + u'=' + it.value().value_or(QStringLiteral("null"));
    return EntityCacheStore::normalizeKey(QStringLiteral("students_list|") + parts.join(u'&'));
}
