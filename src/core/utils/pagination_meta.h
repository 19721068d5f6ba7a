// The paging block of every paged list: read from the server's paginator object, or built by
// the local store for a one-page list.
#pragma once

#include "core/utils/json.h"

#include <optional>

struct PaginationMeta {
    int currentPage = 1;
    std::optional<int> from;
    int lastPage = 1;
    int perPage = 15;
    std::optional<int> to;
    int total = 0;

    bool hasNextPage() const { return currentPage < lastPage; }

    // Numbers sent as text are accepted; missing or unreadable values take the defaults, and a
    // missing "last_page" is computed from "total" and "per_page".
    static PaginationMeta fromJson(const JsonObject& json);
    // Throws std::invalid_argument, as JsonParse::asObjectMap, for a value that is not a map.
    static PaginationMeta fromJson(const Json& json);
    // "current_page", "from", "last_page", "per_page", "to", "total"; absent from/to as null.
    JsonObject toJson() const;

    bool operator==(const PaginationMeta&) const = default;
};
