// Whole list answers of the server, kept by query (table list_cache) so a list opens offline.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QMap>
#include <QString>

#include <optional>

// A list query as its cache key sees it: parameter names (sorted) to their text (none: "null").
using ListQueryMap = QMap<QString, std::optional<QString>>;

class ListCacheStore {
public:
    ListCacheStore() = delete;

    static QCoro::Task<> put(QString cacheKey, JsonObject json);
    // The stored answer, or none (also when the stored text cannot be read: it is logged).
    static QCoro::Task<std::optional<JsonObject>> readMap(QString cacheKey);
    // "students_list", or "students_list|" + "k=v&…" in key order, shortened by
    // EntityCacheStore::normalizeKey.
    static QString studentsListKey(const ListQueryMap& query);
};
