/*
 * Routes static calls to the slots of one process-wide instance and builds the keys they use; an
 * empty slot turns its call into a no-op or an empty result, so callers need no check of their
 * own.
 */
#include "features/schools/data/datasources/degrees_cache.h"

#include <QStringList>

DegreesCache& DegreesCache::instance() {
    static DegreesCache cache;
    return cache;
}

// Equal parameters must give equal text, or a stored list is not found again: {search: math,
// paginate: false} gives "degrees_list|paginate=false&search=math" whatever the insertion order.
QString DegreesCache::degreesListKey(const QMap<QString, QString>& query) {
    if (query.isEmpty()) return QStringLiteral("degrees_list");
    QStringList pairs;
    for (auto it = query.cbegin(); it != query.cend(); ++it) pairs << it.key() + u'=' + it.value();  // QMap: name order
    return QStringLiteral("degrees_list|") + pairs.join(u'&');
}

QString DegreesCache::degreeDetailKey(const QString& id) { return QStringLiteral("degree_detail|") + id; }

QCoro::Task<> DegreesCache::open() {
    if (auto& f = instance().init) co_await f();
}

QCoro::Task<> DegreesCache::put(QString key, Json value) {
    if (auto& f = instance().putJson) co_await f(std::move(key), std::move(value));
}

std::optional<QList<JsonObject>> DegreesCache::list(const QString& key) {
    if (auto& f = instance().readList) return f(key);
    return std::nullopt;
}

std::optional<JsonObject> DegreesCache::map(const QString& key) {
    if (auto& f = instance().readMap) return f(key);
    return std::nullopt;
}

QCoro::Task<> DegreesCache::erase(QString key) {
    if (auto& f = instance().remove) co_await f(std::move(key));
}

void DegreesCache::reset() { *this = DegreesCache(); }
