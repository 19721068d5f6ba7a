/*
 * Reads a paging block into ints and writes it back under the same keys. Each number goes through
 * readInt, which clamps it or reports it absent, so fromJson can choose a default field by field.
 */
#include "core/utils/pagination_meta.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <algorithm>
#include <limits>

namespace {

int clampToInt(qint64 v) {
    // A bare cast would not keep the size: 3000000000 becomes 2147483647 here.
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::optional<int> readInt(const JsonObject& json, std::string_view key) {
    if (auto v = JsonParse::asInt(JsonParse::field(json, key))) return clampToInt(*v);
    return std::nullopt;
}

}  // namespace

PaginationMeta PaginationMeta::fromJson(const JsonObject& json) {
    PaginationMeta meta;
    meta.currentPage = readInt(json, "current_page").value_or(1);
    meta.perPage = readInt(json, "per_page").value_or(15);
    meta.total = readInt(json, "total").value_or(0);
    if (auto last = readInt(json, "last_page")) {
        meta.lastPage = *last;
    } else if (meta.perPage >= 1) {
        // Rounds up: 31 rows at 15 a page give 45 / 15 = 3. The sum is 64-bit so that a total near
        // the int limit cannot overflow, and an empty list still has one page.
        const qint64 pages = (qint64(meta.total) + meta.perPage - 1) / meta.perPage;
        meta.lastPage = int(std::clamp<qint64>(pages, 1, qint64(1) << 30));
    } else {
        meta.lastPage = 1;
    }
    meta.from = readInt(json, "from");
    meta.to = readInt(json, "to");
    return meta;
}

PaginationMeta PaginationMeta::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

JsonObject PaginationMeta::toJson() const {
    JsonObject out;
    out["current_page"] = currentPage;
    out["from"] = from ? Json(*from) : Json(nullptr);
    out["last_page"] = lastPage;
    out["per_page"] = perPage;
    out["to"] = to ? Json(*to) : Json(nullptr);
    out["total"] = total;
    return out;
}
