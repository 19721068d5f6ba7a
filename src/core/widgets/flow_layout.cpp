/*
 * Breaks a row of items into lines through one routine, place(), which either moves the items or
 * just measures the height they need, so that both answers agree.
 */
#include "core/widgets/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : ItemListLayout(parent, spacing) {}

Qt::Orientations FlowLayout::expandingDirections() const { return {}; }

QSize FlowLayout::sizeHint() const { return minimumSize(); }

QSize FlowLayout::minimumSize() const {
    QSize s;
    for (QLayoutItem* item : m_items) s = s.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::place(const QRect& r, bool apply) const {
    int x = r.x();
    int y = r.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty()) continue;  // hidden widgets take no place
        QSize hint = item->sizeHint();
        hint.setWidth(std::min(hint.width(), r.width()));
        // right() is the last pixel inside, hence the + 1: in a line of 100 with a gap of 6, items
        // of 50 and 44 fit exactly, while 50 and 45 wrap.
        if (x > r.x() && x + hint.width() > r.right() + 1) {
            x = r.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply) item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = std::max(lineHeight, hint.height());
    }
    return y + lineHeight - r.y();
}
