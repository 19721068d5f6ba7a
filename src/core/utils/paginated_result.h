// A typed list with its paging block; no block when the server answered a bare list.
#pragma once

#include "core/utils/pagination_meta.h"

#include <QList>

#include <optional>

template <class T>
struct PaginatedResult {
    QList<T> data;
    std::optional<PaginationMeta> meta;
};
