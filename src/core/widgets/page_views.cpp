/*
 * Gives a page a layout without margins holding one empty stacked widget, which the caller fills.
 */
#include "core/widgets/page_views.h"

#include <QBoxLayout>
#include <QStackedWidget>

namespace PageViews {

QStackedWidget* fill(QWidget* page) {
    auto* root = new QVBoxLayout(page);
    root->setContentsMargins(0, 0, 0, 0);
    auto* views = new QStackedWidget(page);
    root->addWidget(views);
    return views;
}

}  // namespace PageViews
