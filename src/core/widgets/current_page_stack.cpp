/*
 * Takes both size hints from the current page alone, and has the parent layout measure again at
 * each page change.
 */
#include "core/widgets/current_page_stack.h"

CurrentPageStack::CurrentPageStack(QWidget* parent) : QStackedWidget(parent) {
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize CurrentPageStack::sizeHint() const {
    const QWidget* page = currentWidget();
    // A hint of 40 under a set minimum of 60 gives 60.
    return page ? page->sizeHint().expandedTo(page->minimumSize()) : QStackedWidget::sizeHint();
}

QSize CurrentPageStack::minimumSizeHint() const {
    const QWidget* page = currentWidget();
    return page ? page->minimumSizeHint().expandedTo(page->minimumSize()) : QStackedWidget::minimumSizeHint();
}
