// The demo back end's data: named collections of JSON records, each with a numeric "id" and a
// "uuid", kept in one SQLite file (WAL) and mirrored in memory for reads. Every method is safe to
// call from the server's worker threads; a write is on disk before it returns.
#pragma once

#include "core/utils/json.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <vector>

struct sqlite3;

class DemoStore {
public:
    // Opens (and creates) the database file; throws std::runtime_error when it cannot.
    explicit DemoStore(const QString& file);
    ~DemoStore();
    DemoStore(const DemoStore&) = delete;
    DemoStore& operator=(const DemoStore&) = delete;

    bool isEmpty() const;
    // The names of the collections holding records.
    QStringList collections() const;
    // Forgets every record, credential and token.
    void clear();

    using Predicate = std::function<bool(const JsonObject&)>;
    // The records of `collection` in id order, those `keep` accepts (all without it).
    std::vector<JsonObject> select(const QString& collection, const Predicate& keep = {}) const;
    int count(const QString& collection, const Predicate& keep = {}) const;
    // The record whose id (decimal text) or uuid is exactly `key`.
    std::optional<JsonObject> find(const QString& collection, const QString& key) const;
    std::optional<JsonObject> findById(const QString& collection, qint64 id) const;

    struct Inserted {
        JsonObject record;
        bool created = true;  // false: a record with that uuid was already held and is answered
    };
    // Gives the record the next id and a fresh uuid unless it has them; a uuid already held gives
    // that record back unchanged (so a replayed create is one record).
    Inserted insert(const QString& collection, JsonObject record);
    // Lays `changes` over the record (its id and uuid stay); nullopt when there is none.
    std::optional<JsonObject> update(const QString& collection, const QString& key, const JsonObject& changes);
    // Hands the record to `change` under the write lock and keeps what it made of it (its id and
    // uuid stay, "updated_at" is now); nullopt when there is none. For a change that depends on
    // what the record holds (a body laid over nested records), read and written in one step.
    std::optional<JsonObject> modify(const QString& collection, const QString& key,
                                     const std::function<void(JsonObject&)>& change);
    // Replaces the whole record, keeping its id and uuid.
    std::optional<JsonObject> replace(const QString& collection, qint64 id, JsonObject record);
    bool remove(const QString& collection, const QString& key);

    // Many writes in one transaction (the seed, bulk saves); `work` runs under the write lock and
    // must use the `Batch` it is given, not the store.
    class Batch {
    public:
        JsonObject insert(const QString& collection, JsonObject record);
        std::optional<JsonObject> update(const QString& collection, const QString& key, const JsonObject& changes);
        bool remove(const QString& collection, const QString& key);
        std::vector<JsonObject> select(const QString& collection, const Predicate& keep = {}) const;
        std::optional<JsonObject> find(const QString& collection, const QString& key) const;

    private:
        friend class DemoStore;
        explicit Batch(DemoStore& store) : m_store(store) {}
        DemoStore& m_store;
    };
    void batch(const std::function<void(Batch&)>& work);

    // The next number of the sequence `name` (a receipt's, a matricule's), kept on disk so that a
    // number is never given twice, a deletion or a restart notwithstanding; `atLeast` is the
    // smallest number it may give (above those already held when the sequence starts).
    qint64 nextNumber(const QString& name, qint64 atLeast = 1);

    // Sign-in secrets, kept apart from the records the API answers.
    void setCredential(const QString& login, qint64 userId, const QByteArray& salt, const QByteArray& hash);
    struct Credential {
        qint64 userId = 0;
        QByteArray salt;
        QByteArray hash;
    };
    std::optional<Credential> credential(const QString& login) const;
    // Tokens are kept as their SHA-256 digest only.
    void addToken(const QByteArray& tokenDigest, qint64 userId);
    std::optional<qint64> tokenUser(const QByteArray& tokenDigest) const;
    void removeToken(const QByteArray& tokenDigest);

private:
    struct Collection {
        std::map<qint64, JsonObject> rows;
        QHash<QString, qint64> byUuid;
        qint64 nextId = 1;
    };
    Collection& collectionLocked(const QString& name);
    const Collection* collectionLockedOrNull(const QString& name) const;
    qint64 idForKeyLocked(const Collection& c, const QString& key) const;
    JsonObject insertLocked(const QString& collection, JsonObject record, bool* created);
    std::optional<JsonObject> updateLocked(const QString& collection, const QString& key, const JsonObject& changes);
    bool removeLocked(const QString& collection, const QString& key);
    void writeRow(const QString& collection, const JsonObject& record);
    void exec(const char* sql);
    void load();

    sqlite3* m_db = nullptr;
    mutable std::shared_mutex m_lock;
    QHash<QString, Collection> m_collections;
    QHash<QByteArray, qint64> m_tokens;
};
