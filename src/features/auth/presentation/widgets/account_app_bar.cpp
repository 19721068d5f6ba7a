/*
 * Builds an empty bar and hands back its row to fill; Qt parenting owns both, so the caller
 * deletes neither the widget nor the row.
 */
#include "features/auth/presentation/widgets/account_app_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace AccountAppBar {

Bar addTo(QVBoxLayout* column, QWidget* page, const QMargins& margins) {
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(margins);
    column->addWidget(bar);
    return {bar, row};
}

}  // namespace AccountAppBar
