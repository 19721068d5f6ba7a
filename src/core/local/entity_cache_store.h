// JSON texts of the degrees lists and details, in the key-value box "entity_list_cache_v1".
// Reads are synchronous from memory and give nothing until init() has opened the box.
#pragma once

#include "core/local/list_cache_store.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

class EntityCacheStore {
public:
    EntityCacheStore() = delete;

    static inline const QString kBoxName = QStringLiteral("entity_list_cache_v1");

    // Opens the box once; later calls return at once. A failed opening is tried again next time.
    static QCoro::Task<> init();
    static QCoro::Task<> putJson(QString key, Json value);
    static QCoro::Task<> remove(QString key);
    // The list of maps (or the map) stored under `key`; none when the box is not open, the key
    // is absent, or the stored text is not such a value (logged).
    static std::optional<QList<JsonObject>> readList(const QString& key);
    static std::optional<JsonObject> readMap(const QString& key);

    // Keys longer than 255 UTF-16 units become "h" + fnv1a64Hex(key).
    static QString normalizeKey(const QString& key);
    static QString degreesListKey(const ListQueryMap& query);
    static QString degreeDetailKey(const QString& degreeId);
    // FNV-1a 64 over the UTF-16 code units, 16 lower-case hex digits.
    static QString fnv1a64Hex(const QString& key);

    static void resetForTests();
};
