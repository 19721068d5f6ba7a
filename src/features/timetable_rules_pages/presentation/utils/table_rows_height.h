// The study-time lists are one server page long (10 to 100 rows) and sit in the page's own
// scrolling column: their table takes the height of all its rows, so the page scrolls as one
// instead of a second, three-row-high scroll box inside it.
#pragma once

#include "core/widgets/tailwind_data_table.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace TableRowsHeight {

inline void fit(TailwindDataTable* table) {
    auto* view = table->findChild<QTableView*>(QStringLiteral("tableView"));
    if (!view || !view->model()) return;
    int height = view->horizontalHeader()->sizeHint().height() + 2 * view->frameWidth();
    for (int row = 0; row < view->model()->rowCount(); ++row) height += view->rowHeight(row);
    if (view->horizontalScrollBar()->isVisible()) height += view->horizontalScrollBar()->sizeHint().height();
    view->setMinimumHeight(height);
}

}  // namespace TableRowsHeight
