/*
 * Keeps collections of JSON records in a SQLite file and in a memory mirror at once. The
 * constructor creates the tables and fills the mirror. From then on record and token lookups read
 * memory, while credentials and number sequences are read from the file. A write takes the
 * exclusive lock, changes the file first and the mirror second, so a statement that throws leaves
 * memory as it was. Methods ending in Locked take no lock themselves: the public methods and Batch
 * call them with the lock already held.
 */
#include "demo_server/demo_store.h"

#include <QDateTime>
#include <QUuid>

#include <boost/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

namespace {

// One prepared statement with bound parameters, finalised when it goes.
class Statement {
public:
    // When preparing fails, SQLite leaves the statement null, so throwing here leaks nothing
    // although the destructor will not run.
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("requête SQLite refusée : ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes start at 1, whereas the column indexes of the readers below start at 0.
    void bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once; utf8 is gone when this returns,
        // before step() runs.
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, const std::string& text) {
        sqlite3_bind_text(m_stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int index, const QByteArray& bytes) {
        sqlite3_bind_blob(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    // true while a row is there.
    bool step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) return true;
        // Anything but a row or a normal end becomes an exception, which is what lets batch() roll
        // back and keeps callers from touching the mirror after a failed write.
        if (rc != SQLITE_DONE) throw std::runtime_error(std::string("écriture SQLite échouée : ") + sqlite3_errmsg(m_db));
        return false;
    }
    QString text(int column) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    // The bytes are copied, because SQLite's own buffer is only good until the next step or the
    // finalising.
    QByteArray blob(int column) const {
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
                          sqlite3_column_bytes(m_stmt, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// JSON integers may be held signed or unsigned, so both are taken. A missing value, a string or a
// number held as a double gives nullopt.
std::optional<qint64> intOf(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_int64()) return value->get_int64();
    if (value->is_uint64()) return qint64(value->get_uint64());
    return std::nullopt;
}

// A missing or non-string value reads as empty text, which insertLocked treats as "no uuid given".
QString textOf(const Json* value) {
    if (value && value->is_string()) return JsonValue::toQString(value->get_string());
    return {};
}

// UTC with milliseconds, so the texts do not depend on the machine's time zone.
QString nowText() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

}  // namespace

DemoStore::DemoStore(const QString& file) {
    // FULLMUTEX matters: credential() queries under the shared lock, so several threads may use
    // this one connection at the same time.
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. Its message must be read
        // before the close, and the handle still has to be closed; it is null only when memory ran
        // out.
        const std::string why = m_db ? sqlite3_errmsg(m_db) : "mémoire insuffisante";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("base de démonstration impossible à ouvrir (" + file.toStdString() + ") : " + why);
    }
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // When another connection holds the file's lock, a statement retries for up to 5 seconds
    // before it fails.
    exec("PRAGMA busy_timeout=5000");
    // Ids are numbered per collection: two collections may both have a record 1, hence the
    // two-part key.
    exec("CREATE TABLE IF NOT EXISTS records (collection TEXT NOT NULL, id INTEGER NOT NULL, uuid TEXT NOT NULL, "
         "body TEXT NOT NULL, PRIMARY KEY (collection, id))");
    // A uuid is unique within its collection only.
    exec("CREATE UNIQUE INDEX IF NOT EXISTS records_uuid ON records (collection, uuid)");
    // The login is the key, so one user may have several logins, but a login leads to one user.
    exec("CREATE TABLE IF NOT EXISTS credentials (login TEXT PRIMARY KEY, user_id INTEGER NOT NULL, salt BLOB NOT NULL, "
         "hash BLOB NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS tokens (digest BLOB PRIMARY KEY, user_id INTEGER NOT NULL, created_at TEXT NOT NULL)");
    exec("CREATE TABLE IF NOT EXISTS sequences (name TEXT PRIMARY KEY, last INTEGER NOT NULL)");
    // Comes last because it reads the tables created above.
    load();
}

DemoStore::~DemoStore() { sqlite3_close(m_db); }

void DemoStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "?";
        // The message belongs to SQLite's allocator, so it is copied into why before it is freed.
        sqlite3_free(error);
        throw std::runtime_error("SQLite : " + why);
    }
}

// Rebuilds the mirror from the file. Id and uuid come from their own columns, not from the JSON
// body.
void DemoStore::load() {
    std::unique_lock lock(m_lock);
    m_collections.clear();
    m_tokens.clear();
    Statement rows(m_db, "SELECT collection, id, uuid, body FROM records ORDER BY collection, id");
    while (rows.step()) {
        std::optional<Json> body = JsonText::parse(rows.text(3));
        if (!body || !body->is_object()) continue;
        // Looked up again for each row: adding another collection to the hash can move the entries
        // and leave an older reference dangling.
        Collection& c = collectionLocked(rows.text(0));
        const qint64 id = rows.integer(1);
        c.rows[id] = std::move(body->get_object());
        c.byUuid.insert(rows.text(2), id);
        // The next id follows the highest one loaded: rows 1, 2 and 5 give 6.
        c.nextId = std::max(c.nextId, id + 1);
    }
    // Loading the digests too keeps users signed in across a restart.
    Statement tokens(m_db, "SELECT digest, user_id FROM tokens");
    while (tokens.step()) m_tokens.insert(tokens.blob(0), tokens.integer(1));
}

bool DemoStore::isEmpty() const {
    std::shared_lock lock(m_lock);
    return m_collections.isEmpty();
}

// collectionLocked creates an entry for whatever name it is asked, and removals can empty one, so
// entries without rows are left out. The hash has no stable order, hence the sort.
QStringList DemoStore::collections() const {
    std::shared_lock lock(m_lock);
    QStringList out;
    for (auto it = m_collections.cbegin(); it != m_collections.cend(); ++it)
        if (!it->rows.empty()) out << it.key();
    out.sort();
    return out;
}

// Dropping the collections whole also drops their nextId, so ids start at 1 again, as do the
// numbered sequences.
void DemoStore::clear() {
    std::unique_lock lock(m_lock);
    exec("DELETE FROM records");
    exec("DELETE FROM credentials");
    exec("DELETE FROM tokens");
    exec("DELETE FROM sequences");
    m_collections.clear();
    m_tokens.clear();
}

// Creates the collection when it is new, so it needs the exclusive lock. Readers use
// collectionLockedOrNull, which changes nothing.
DemoStore::Collection& DemoStore::collectionLocked(const QString& name) { return m_collections[name]; }

const DemoStore::Collection* DemoStore::collectionLockedOrNull(const QString& name) const {
    const auto it = m_collections.constFind(name);
    return it == m_collections.cend() ? nullptr : &*it;
}

// Returns 0 when nothing matches; ids are given from 1, so callers simply look 0 up and miss. For
// "07" the number read is 7, whose text "7" differs, so the key is then tried as a uuid.
qint64 DemoStore::idForKeyLocked(const Collection& c, const QString& key) const {
    // An id is its exact decimal text: "07" or "7 " is not record 7.
    bool ok = false;
    const qint64 id = key.toLongLong(&ok);
    if (ok && QString::number(id) == key && c.rows.count(id)) return id;
    return c.byUuid.value(key, 0);
}

// Returns copies, which stay valid after the lock is released. The predicate runs under the shared
// lock and must not call back into the store: a write from it would wait for itself.
std::vector<JsonObject> DemoStore::select(const QString& collection, const Predicate& keep) const {
    std::shared_lock lock(m_lock);
    std::vector<JsonObject> out;
    if (const Collection* c = collectionLockedOrNull(collection)) {
        for (const auto& [id, row] : c->rows)
            if (!keep || keep(row)) out.push_back(row);
    }
    return out;
}

int DemoStore::count(const QString& collection, const Predicate& keep) const {
    std::shared_lock lock(m_lock);
    int n = 0;
    if (const Collection* c = collectionLockedOrNull(collection)) {
        for (const auto& [id, row] : c->rows)
            if (!keep || keep(row)) ++n;
    }
    return n;
}

std::optional<JsonObject> DemoStore::find(const QString& collection, const QString& key) const {
    std::shared_lock lock(m_lock);
    const Collection* c = collectionLockedOrNull(collection);
    if (!c) return std::nullopt;
    const qint64 id = idForKeyLocked(*c, key);
    const auto it = c->rows.find(id);
    if (it == c->rows.end()) return std::nullopt;
    return it->second;
}

// Goes through the decimal text: 12 becomes "12", which idForKeyLocked turns back into 12.
std::optional<JsonObject> DemoStore::findById(const QString& collection, qint64 id) const {
    return find(collection, QString::number(id));
}

// Serves both new and changed records, since REPLACE overwrites the row of the same collection and
// id. The record must already carry its final id and uuid, which are stored in the columns as well
// as in the body.
void DemoStore::writeRow(const QString& collection, const JsonObject& record) {
    Statement put(m_db, "INSERT OR REPLACE INTO records (collection, id, uuid, body) VALUES (?1, ?2, ?3, ?4)");
    put.bind(1, collection);
    put.bind(2, intOf(record.if_contains("id")).value_or(0));
    put.bind(3, textOf(record.if_contains("uuid")));
    put.bind(4, JsonText::serialize(record));
    put.step();
}

// Replaying a create with a known uuid writes nothing and returns the held record, even if the
// other fields differ. created must point to a bool, as it is set on both paths.
JsonObject DemoStore::insertLocked(const QString& collection, JsonObject record, bool* created) {
    Collection& c = collectionLocked(collection);
    QString uuid = textOf(record.if_contains("uuid")).trimmed();
    if (!uuid.isEmpty()) {
        if (const qint64 held = c.byUuid.value(uuid, 0)) {
            *created = false;
            return c.rows.at(held);
        }
    } else {
        uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    // The server's keys come first, as the back end writes them; a client's own id is not kept.
    const qint64 id = c.nextId++;
    JsonObject out;
    out["id"] = id;
    out["uuid"] = JsonValue::fromQString(uuid);
    for (const auto& entry : record) {
        if (entry.key() != "id" && entry.key() != "uuid") out[entry.key()] = entry.value();
    }
    // A creation time supplied by the caller is kept; only a missing one becomes now.
    if (!out.contains("created_at")) out["created_at"] = JsonValue::fromQString(nowText());
    if (!out.contains("updated_at")) out["updated_at"] = out["created_at"];
    // The file comes first: if this throws, neither the rows nor the uuid index know the record,
    // and only an id number has been used up.
    writeRow(collection, out);
    c.rows[id] = out;
    c.byUuid.insert(uuid, id);
    *created = true;
    return out;
}

// A shallow overlay: a nested object in changes replaces the old one whole, and fields not named
// keep their value.
std::optional<JsonObject> DemoStore::updateLocked(const QString& collection, const QString& key,
                                                  const JsonObject& changes) {
    Collection& c = collectionLocked(collection);
    const qint64 id = idForKeyLocked(c, key);
    const auto it = c.rows.find(id);
    if (it == c.rows.end()) return std::nullopt;
    JsonObject row = it->second;
    for (const auto& entry : changes) {
        if (entry.key() == "id" || entry.key() == "uuid") continue;  // the identity stays the server's
        row[entry.key()] = entry.value();
    }
    // Set after the loop, so an updated_at among the changes is overridden.
    row["updated_at"] = JsonValue::fromQString(nowText());
    writeRow(collection, row);
    it->second = row;
    return row;
}

DemoStore::Inserted DemoStore::insert(const QString& collection, JsonObject record) {
    std::unique_lock lock(m_lock);
    Inserted out;
    out.record = insertLocked(collection, std::move(record), &out.created);
    return out;
}

std::optional<JsonObject> DemoStore::update(const QString& collection, const QString& key, const JsonObject& changes) {
    std::unique_lock lock(m_lock);
    return updateLocked(collection, key, changes);
}

// The callback works on a copy: if it throws, file and mirror are untouched. It runs under the
// exclusive lock, which is not recursive, so calling the store from it would deadlock.
std::optional<JsonObject> DemoStore::modify(const QString& collection, const QString& key,
                                            const std::function<void(JsonObject&)>& change) {
    std::unique_lock lock(m_lock);
    Collection& c = collectionLocked(collection);
    const auto it = c.rows.find(idForKeyLocked(c, key));
    if (it == c.rows.end()) return std::nullopt;
    JsonObject row = it->second;
    change(row);
    // Put back from the held record, whatever the callback did to them, because the row key and
    // the uuid index depend on them.
    row["id"] = it->second.at("id");
    row["uuid"] = it->second.at("uuid");
    row["updated_at"] = JsonValue::fromQString(nowText());
    writeRow(collection, row);
    it->second = row;
    return row;
}

// Unlike update and modify, sets no updated_at: the timestamps are those the given record carries.
// Fields absent from it are gone.
std::optional<JsonObject> DemoStore::replace(const QString& collection, qint64 id, JsonObject record) {
    std::unique_lock lock(m_lock);
    Collection& c = collectionLocked(collection);
    const auto it = c.rows.find(id);
    if (it == c.rows.end()) return std::nullopt;
    record["id"] = id;
    record["uuid"] = it->second.at("uuid");
    writeRow(collection, record);
    it->second = record;
    return record;
}

bool DemoStore::remove(const QString& collection, const QString& key) {
    std::unique_lock lock(m_lock);
    return removeLocked(collection, key);
}

bool DemoStore::removeLocked(const QString& collection, const QString& key) {
    Collection& c = collectionLocked(collection);
    const qint64 id = idForKeyLocked(c, key);
    const auto it = c.rows.find(id);
    if (it == c.rows.end()) return false;
    Statement del(m_db, "DELETE FROM records WHERE collection = ?1 AND id = ?2");
    del.bind(1, collection);
    del.bind(2, id);
    del.step();
    // The uuid is read through the iterator, so this has to come before the erase.
    c.byUuid.remove(textOf(it->second.if_contains("uuid")));
    c.rows.erase(it);
    return true;
}

// All or nothing, in the file and in memory. The lock is held throughout, so other threads see
// none of the batch until it ends, and work deadlocks if it calls the store directly.
void DemoStore::batch(const std::function<void(Batch&)>& work) {
    std::unique_lock lock(m_lock);
    // The copy shares its data until the first write, which then duplicates the mirror's records;
    // one batch for many writes is cheaper than many small batches.
    const QHash<QString, Collection> before = m_collections;
    // IMMEDIATE takes SQLite's write lock now, so a conflict with another connection shows before
    // work has run.
    exec("BEGIN IMMEDIATE");
    try {
        Batch b(*this);
        work(b);
        exec("COMMIT");
    } catch (...) {
        exec("ROLLBACK");
        // Also restores the nextId counters, so ids used by the failed batch are given again.
        m_collections = before;
        throw;
    }
}

// Reading and storing happen under one exclusive lock, so two threads cannot get the same number.
// With nothing stored and atLeast 121 it gives 121, then 122; a later, higher atLeast jumps ahead,
// a lower one has no effect.
qint64 DemoStore::nextNumber(const QString& name, qint64 atLeast) {
    std::unique_lock lock(m_lock);
    Statement get(m_db, "SELECT last FROM sequences WHERE name = ?1");
    get.bind(1, name);
    const qint64 last = get.step() ? get.integer(0) : 0;
    const qint64 next = std::max(last + 1, atLeast);
    Statement put(m_db, "INSERT OR REPLACE INTO sequences (name, last) VALUES (?1, ?2)");
    put.bind(1, name);
    put.bind(2, next);
    put.step();
    return next;
}

// Whether the record is new is not reported here: a uuid already held quietly gives back the
// existing record.
JsonObject DemoStore::Batch::insert(const QString& collection, JsonObject record) {
    bool created = false;
    return m_store.insertLocked(collection, std::move(record), &created);
}

std::optional<JsonObject> DemoStore::Batch::update(const QString& collection, const QString& key,
                                                   const JsonObject& changes) {
    return m_store.updateLocked(collection, key, changes);
}

bool DemoStore::Batch::remove(const QString& collection, const QString& key) {
    return m_store.removeLocked(collection, key);
}

// Takes no lock since batch() holds it, and sees the batch's own earlier writes, which reach the
// mirror before the commit.
std::vector<JsonObject> DemoStore::Batch::select(const QString& collection, const Predicate& keep) const {
    std::vector<JsonObject> out;
    if (const Collection* c = m_store.collectionLockedOrNull(collection)) {
        for (const auto& [id, row] : c->rows)
            if (!keep || keep(row)) out.push_back(row);
    }
    return out;
}

std::optional<JsonObject> DemoStore::Batch::find(const QString& collection, const QString& key) const {
    const Collection* c = m_store.collectionLockedOrNull(collection);
    if (!c) return std::nullopt;
    const auto it = c->rows.find(m_store.idForKeyLocked(*c, key));
    if (it == c->rows.end()) return std::nullopt;
    return it->second;
}

// Trimmed and lowercased here and in credential() alike, so " AB12 " and "ab12" are one login; the
// two must stay in step. Setting a login again replaces its user, salt and hash.
void DemoStore::setCredential(const QString& login, qint64 userId, const QByteArray& salt, const QByteArray& hash) {
    std::unique_lock lock(m_lock);
    Statement put(m_db, "INSERT OR REPLACE INTO credentials (login, user_id, salt, hash) VALUES (?1, ?2, ?3, ?4)");
    put.bind(1, login.trimmed().toLower());
    put.bind(2, userId);
    put.bindBlob(3, salt);
    put.bindBlob(4, hash);
    put.step();
}

std::optional<DemoStore::Credential> DemoStore::credential(const QString& login) const {
    std::shared_lock lock(m_lock);
    Statement get(m_db, "SELECT user_id, salt, hash FROM credentials WHERE login = ?1");
    get.bind(1, login.trimmed().toLower());
    if (!get.step()) return std::nullopt;
    return Credential{get.integer(0), get.blob(1), get.blob(2)};
}

void DemoStore::addToken(const QByteArray& tokenDigest, qint64 userId) {
    std::unique_lock lock(m_lock);
    Statement put(m_db, "INSERT OR REPLACE INTO tokens (digest, user_id, created_at) VALUES (?1, ?2, ?3)");
    put.bindBlob(1, tokenDigest);
    put.bind(2, userId);
    put.bind(3, nowText());
    put.step();
    // Mirrored after the file write, so a token is not accepted in memory unless it was stored.
    m_tokens.insert(tokenDigest, userId);
}

// Answers from memory alone, as the server asks this for every request bearing a token.
std::optional<qint64> DemoStore::tokenUser(const QByteArray& tokenDigest) const {
    std::shared_lock lock(m_lock);
    const auto it = m_tokens.constFind(tokenDigest);
    if (it == m_tokens.cend()) return std::nullopt;
    return *it;
}

void DemoStore::removeToken(const QByteArray& tokenDigest) {
    std::unique_lock lock(m_lock);
    Statement del(m_db, "DELETE FROM tokens WHERE digest = ?1");
    del.bindBlob(1, tokenDigest);
    // Deleted from the file first: if that fails, the exception leaves the token in both places
    // rather than letting it return at the next load.
    del.step();
    m_tokens.remove(tokenDigest);
}
