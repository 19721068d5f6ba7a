/*
 * Computes the paging block of one page from a row count, raising out-of-range input to the
 * nearest usable value.
 */
#include "core/utils/pagination_slice.h"

#include <algorithm>

namespace PaginationSlice {

PaginationMeta forPage(int total, int page, int perPage) {
    PaginationMeta meta;
    meta.perPage = std::max(1, perPage);
    meta.total = std::max(0, total);
    meta.lastPage = std::max(1, int((static_cast<long long>(meta.total) + meta.perPage - 1) / meta.perPage));
    meta.currentPage = std::max(1, page);
    // Page 3 of 31 rows by 15: first is 30, end is 31, so from and to are both 31.
    const long long first = static_cast<long long>(meta.currentPage - 1) * meta.perPage;
    const long long end = std::min<long long>(meta.total, first + meta.perPage);
    if (first < end) {
        meta.from = int(first + 1);
        meta.to = int(end);
    }
    return meta;
}

}  // namespace PaginationSlice
