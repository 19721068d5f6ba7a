// The paging of a list a server answers: which rows page N of a list holds and the block that
// describes it. The demo back end and the tests' fake back end page their lists with it.
#pragma once

#include "core/utils/pagination_meta.h"

namespace PaginationSlice {

// Page `page` (from 1) of `total` rows, `perPage` a page: at least one page; "from" and "to"
// (1-based) absent on a page past the last.
PaginationMeta forPage(int total, int page, int perPage);
// The index of the page's first row and how many rows it holds.
inline int firstIndex(const PaginationMeta& meta) { return (meta.currentPage - 1) * meta.perPage; }
inline int rowCount(const PaginationMeta& meta) { return meta.from && meta.to ? *meta.to - *meta.from + 1 : 0; }

}  // namespace PaginationSlice
