/*
 * Keeps each named box as a hash in memory and as rows of one SQLite table. open() creates the
 * table if needed, loads the box's rows on the database thread and registers the box; get() then
 * reads memory alone, while put() and remove() change memory first and queue the same change for
 * the file. The registry in boxes() owns the boxes, so a pointer handed out is good as long as its
 * entry stays there.
 */
#include "core/local/box_store.h"

#include "core/local/app_sqlite.h"
#include "core/local/local_database.h"

#include <memory>

namespace {

// Boxes live beside the versioned tables; the table is made by the first box opened.
constexpr const char* kCreateBoxTable =
    "CREATE TABLE IF NOT EXISTS key_value_boxes ("
    "box TEXT NOT NULL, "
    "key TEXT NOT NULL, "
    "value TEXT NOT NULL, "
    "PRIMARY KEY (box, key))";

QHash<QString, std::shared_ptr<BoxStore>>& boxes() {
    static QHash<QString, std::shared_ptr<BoxStore>> b;
    return b;
}

}  // namespace

QCoro::Task<BoxStore*> BoxStore::open(QString name) {
    if (BoxStore* box = opened(name)) co_return box;
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<QHash<QString, QString>(SqliteConnection&)> job = [name](SqliteConnection& c) {
        c.execScript(kCreateBoxTable);
        QHash<QString, QString> out;
        c.forEach(QStringLiteral("SELECT key, value FROM key_value_boxes WHERE box = ?"), {name},
                  [&](const SqlRowView& row) {
                      out.insert(row.text(0), row.text(1));
                      return true;
                  });
        return out;
    };
    QHash<QString, QString> values = co_await db->run<QHash<QString, QString>>(std::move(job));
    // Another caller may have opened it while this one read the file.
    if (BoxStore* box = opened(name)) co_return box;
    // The constructor is private, so make_shared could not call it. No co_await stands between the
    // check above and the insert below, so no second box of this name can slip in and replace one
    // already handed out.
    auto box = std::shared_ptr<BoxStore>(new BoxStore(name, std::move(values)));
    boxes().insert(name, box);
    co_return box.get();
}

BoxStore* BoxStore::opened(const QString& name) {
    const auto it = boxes().constFind(name);
    return it == boxes().cend() ? nullptr : it->get();
}

std::optional<QString> BoxStore::get(const QString& key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.cend()) return std::nullopt;
    return *it;
}

QCoro::Task<> BoxStore::put(QString key, QString value) {
    m_values.insert(key, value);
    // The job works on its own copy of the name and so never touches this object from the database
    // thread.
    const QString box = m_name;
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        c.exec(QStringLiteral("INSERT OR REPLACE INTO key_value_boxes (box, key, value) VALUES (?, ?, ?)"),
               {box, key, value});
    };
    co_await db->run(std::move(job));
}

QCoro::Task<> BoxStore::remove(QString key) {
    m_values.remove(key);
    const QString box = m_name;
    LocalDatabase* db = co_await AppSqlite::open();
    std::function<void(SqliteConnection&)> job = [=](SqliteConnection& c) {
        c.exec(QStringLiteral("DELETE FROM key_value_boxes WHERE box = ? AND key = ?"), {box, key});
    };
    co_await db->run(std::move(job));
}

void BoxStore::closeAllForTests() { boxes().clear(); }
