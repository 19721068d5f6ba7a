/*
 * Stores JSON values as text in one BoxStore box and parses them again at each read. Writers open
 * the box through init() when needed; readers only look at the pointer in box() and give nothing
 * while it is null. Keys are normalised here on writing and on reading alike, so callers may pass
 * them long or already shortened.
 */
#include "core/local/entity_cache_store.h"

#include "core/local/box_store.h"
#include "core/utils/log.h"

namespace {

BoxStore*& box() {
    static BoxStore* b = nullptr;
    return b;
}

std::optional<Json> storedValue(const QString& key) {
    if (!box()) return std::nullopt;
    const std::optional<QString> text = box()->get(EntityCacheStore::normalizeKey(key));
    if (!text) return std::nullopt;
    std::optional<Json> value = JsonText::parse(*text);
    if (!value) Log::warning(QStringLiteral("[EntityCacheStore] valeur illisible ignorée : ") + key);
    return value;
}

}  // namespace

QCoro::Task<> EntityCacheStore::init() {
    if (box()) co_return;
    BoxStore* opened = co_await BoxStore::open(kBoxName);
    box() = opened;
}

QCoro::Task<> EntityCacheStore::putJson(QString key, Json value) {
    co_await init();
    if (!box()) co_return;
    co_await box()->put(normalizeKey(key), JsonText::toString(value));
}

QCoro::Task<> EntityCacheStore::remove(QString key) {
    co_await init();
    if (!box()) co_return;
    co_await box()->remove(normalizeKey(key));
}

std::optional<QList<JsonObject>> EntityCacheStore::readList(const QString& key) {
    const std::optional<Json> value = storedValue(key);
    if (!value) return std::nullopt;
    const JsonArray* list = value->if_array();
    if (!list) return std::nullopt;
    QList<JsonObject> out;
    out.reserve(qsizetype(list->size()));
    for (const Json& item : *list) {
        const JsonObject* map = item.if_object();
        // One item that is not an object discards the whole list, so a caller never takes a
        // partial list for a full one.
        if (!map) {
            Log::warning(QStringLiteral("[EntityCacheStore] liste mal formée ignorée : ") + key);
            return std::nullopt;
        }
        out.append(*map);
    }
    return out;
}

std::optional<JsonObject> EntityCacheStore::readMap(const QString& key) {
    const std::optional<Json> value = storedValue(key);
    if (!value || !value->is_object()) return std::nullopt;
    return value->get_object();
}

QString EntityCacheStore::normalizeKey(const QString& key) {
    // A key of 255 units stays as it is, one of 256 becomes 17 characters; normalising the result
    // again changes nothing.
    if (key.size() > 255) return QStringLiteral("h") + fnv1a64Hex(key);
    return key;
}

QString EntityCacheStore::degreesListKey(const ListQueryMap& query) {
    if (query.isEmpty()) return QStringLiteral("degrees_list");
    QStringList parts;
    // With page = "2" and degree = none this gives degrees_list|degree=null&page=2.
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        parts << it.key() + u'=' + it.value().value_or(QStringLiteral("null"));
    return normalizeKey(QStringLiteral("degrees_list|") + parts.join(u'&'));
}

QString EntityCacheStore::degreeDetailKey(const QString& degreeId) {
    return QStringLiteral("degree_detail|") + degreeId;
}

QString EntityCacheStore::fnv1a64Hex(const QString& key) {
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const QChar c : key) {
        // The whole 16-bit unit goes in at once, so for non-ASCII text the result differs from
        // FNV-1a over the UTF-8 bytes.
        hash ^= quint64(c.unicode());
        hash *= 0x100000001b3ULL;
    }
    return QStringLiteral("%1").arg(hash, 16, 16, QLatin1Char('0'));
}

// The box belongs to BoxStore: once BoxStore::closeAllForTests() has run, this pointer must be
// reset too, or it would dangle.
void EntityCacheStore::resetForTests() { box() = nullptr; }
