/*
 * Builds its row once, in the constructor, holding either a spinner or the action buttons; nothing
 * here updates it afterwards, so a change of state needs a new cell.
 */
#include "core/widgets/row_actions_cell.h"

#include "core/theme/app_icons.h"
#include "core/widgets/loading_indicator.h"

#include <QHBoxLayout>
#include <QToolButton>

RowActionsCell::RowActionsCell(QList<TailwindCellAction> actions, bool busy, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rowActionsCell"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Right alignment puts a stretch before the content, left puts one after it, and centring puts
    // one on both sides.
    if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) row->addStretch(1);
    if (busy) {
        auto* ring = new CircularSpinner(16, 2, this);
        ring->setObjectName(QStringLiteral("rowActionsSpinner"));
        row->addWidget(ring);
    } else {
        for (const TailwindCellAction& action : actions) {
            auto* button = new QToolButton(this);
            button->setObjectName(action.name);
            button->setIcon(AppIcons::icon(action.icon, action.colour));
            button->setIconSize(QSize(18, 18));
            button->setAutoRaise(true);
            button->setToolTip(action.tooltip);
            // The button shows only an icon, so the tooltip text also serves as its name for
            // assistive tools.
            button->setAccessibleName(action.tooltip);
            // An action without a callback stays visible but disabled.
            if (action.onPressed)
                connect(button, &QToolButton::clicked, this, action.onPressed);
            else
                button->setEnabled(false);
            row->addWidget(button);
        }
    }
    if (alignment & (Qt::AlignLeft | Qt::AlignHCenter)) row->addStretch(1);
}
