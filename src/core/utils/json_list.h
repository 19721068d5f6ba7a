// A list of records written as a JSON array: each record's toJson(), in order.
#pragma once

#include "core/utils/json.h"

#include <QList>

#include <utility>

namespace JsonList {

template <typename T>
Json of(const QList<T>& items) {
    JsonArray out;
    out.reserve(std::size_t(items.size()));
    for (const T& item : items) out.emplace_back(item.toJson());
    return Json(std::move(out));
}

}  // namespace JsonList
