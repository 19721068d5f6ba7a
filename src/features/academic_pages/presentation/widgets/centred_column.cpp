/*
 * Builds the frame in two steps: build() nests the column in the content and leaves the root
 * layout empty, then addRefreshArea() wraps the content and adds it to that root.
 */
#include "features/academic_pages/presentation/widgets/centred_column.h"

#include "core/widgets/refresh_scroll_area.h"

#include <QBoxLayout>

CentredColumn CentredColumn::build(QWidget* page) {
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(content);
    // No alignment is needed: a box layout centres a widget whose maximum width is below its cell.
    centre->addWidget(column);
    return {root, content, column, new QVBoxLayout(column)};
}

void CentredColumn::addRefreshArea(const QString& scrollName, std::function<QCoro::Task<>()> reload,
                                   QWidget* page) const {
    auto* scroll = new RefreshScrollArea(content, std::move(reload), 2.5, page);
    scroll->setObjectName(scrollName);
    root->addWidget(scroll);
}
