// Where the degrees data source keeps the JSON of the degree lists and details it has seen: the
// offline layer's entity cache ("entity_list_cache_v1"). The offline layer fills these slots at
// start-up; until then nothing is kept and every read finds nothing.
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

struct DegreesCache {
    static DegreesCache& instance();

    // Opens the store once (EntityCacheStore.init).
    std::function<QCoro::Task<>()> init;
    std::function<QCoro::Task<>(QString key, Json value)> putJson;
    // The list of objects, or the object, under a key; none when absent or of another shape.
    std::function<std::optional<QList<JsonObject>>(const QString& key)> readList;
    std::function<std::optional<JsonObject>(const QString& key)> readMap;
    std::function<QCoro::Task<>(QString key)> remove;

    // "degrees_list", or "degrees_list|" + the parameters as name=value pairs in name order, "&"-joined.
    static QString degreesListKey(const QMap<QString, QString>& query);
    // "degree_detail|" + the id.
    static QString degreeDetailKey(const QString& id);

    // The calls below do nothing (or find nothing) while a slot is empty.
    static QCoro::Task<> open();
    static QCoro::Task<> put(QString key, Json value);
    static std::optional<QList<JsonObject>> list(const QString& key);
    static std::optional<JsonObject> map(const QString& key);
    static QCoro::Task<> erase(QString key);

    void reset();
};
