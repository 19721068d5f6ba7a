// Pieces the school-side lists that the server pages (levels, options) share: the page-size
// picker, the list's states, and the number of a row of a page.
#pragma once

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"
#include "core/widgets/list_page_parts.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class TailwindDataTable;

namespace PagedListParts {

// The page sizes and their picker are those of every paged list.
using ListPageParts::pageSizeRow;
using ListPageParts::pageSizes;
using ListPageParts::showPageSize;

// The states of a paged list, in this order: loading, error (with "Réessayer", which calls
// `retry`), empty, the table (its page bar loads through `onPage`) and the cards of narrow
// windows. Named `<prefix>Loading`, `<prefix>Error`, `<prefix>RetryButton`, `<prefix>Empty`,
// `<prefix>Table` and `<prefix>Cards`. The empty state is `emptyIcon` above its text, or its text
// alone without an icon. The page scrolls: the table takes the height of its rows.
struct ListStates {
    enum Index { Loading, Error, Empty, Table, Cards };
    QStackedWidget* stack;
    QLabel* errorLabel;
    QLabel* emptyLabel;
    TailwindDataTable* table;
    QWidget* cards;
    QVBoxLayout* cardsLayout;
};
ListStates listStates(const QString& prefix, const std::optional<QString>& emptyIcon, std::function<void()> retry,
                      std::function<void(int page)> onPage, QWidget* parent);

// The loading page while `loading`, else the error page with `error`, else the empty page with
// `emptyText` when `empty`. False when none applies: the caller shows the table or the cards.
bool showState(const ListStates& list, bool loading, const std::optional<QString>& error, bool empty,
               const QString& emptyText);

// Number of a row of the page: the reply's "from" (1 without one) plus the position.
int rowNumber(const std::optional<PaginationMeta>& meta, int position);

}  // namespace PagedListParts
