/*
 * Chooses between a row and a stack by comparing the sum of the items' preferred widths with the
 * width available. Both the choice and the arithmetic work on shownItems(), so hidden items cost
 * neither width nor gaps. place() either measures or also moves the items, which keeps the height
 * it reports and the geometry it sets in step.
 */
#include "core/widgets/row_or_column_layout.h"

#include <QWidget>

#include <algorithm>

RowOrColumnLayout::RowOrColumnLayout(QWidget* parent, int spacing) : ItemListLayout(parent, spacing) {}

Qt::Orientations RowOrColumnLayout::expandingDirections() const { return Qt::Horizontal; }

QList<QLayoutItem*> RowOrColumnLayout::shownItems() const {
    QList<QLayoutItem*> out;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty()) out << item;
    return out;
}

// Items of 100, 120 and 80 with a gap of 8 need 300 + 16 = 316.
int RowOrColumnLayout::rowWidth() const {
    const QList<QLayoutItem*> items = shownItems();
    int width = items.isEmpty() ? 0 : m_gap * int(items.size() - 1);
    for (QLayoutItem* item : items) width += item->sizeHint().width();
    return width;
}

// An exact fit still counts as side by side, as it does in place().
bool RowOrColumnLayout::sideBySideAt(int width) const {
    const QMargins m = contentsMargins();
    return rowWidth() <= width - m.left() - m.right();
}

QSize RowOrColumnLayout::sizeHint() const {
    int height = 0;
    for (QLayoutItem* item : shownItems()) height = std::max(height, item->sizeHint().height());
    const QMargins m = contentsMargins();
    return {rowWidth() + m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize RowOrColumnLayout::minimumSize() const {
    // Stacked, the layout is as narrow as its widest item allows.
    int width = 0;
    int height = 0;
    for (QLayoutItem* item : shownItems()) {
        width = std::max(width, item->minimumSize().width());
        height = std::max(height, item->minimumSize().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

// Returns the height used within the given width; the items are moved only when apply is true.
int RowOrColumnLayout::place(const QRect& r, bool apply) const {
    const QList<QLayoutItem*> items = shownItems();
    if (items.isEmpty()) return 0;
    const int n = int(items.size());
    if (rowWidth() <= r.width()) {
        int height = 0;
        for (QLayoutItem* item : items) height = std::max(height, item->sizeHint().height());
        if (apply) {
            // With items of 100, 120 and 80, a gap of 8 and a width of 401, the spare 85 gives
            // shares of 28, 28 and 29, so the row ends exactly at the right edge.
            const int spare = r.width() - rowWidth();
            int x = r.x();
            for (int i = 0; i < n; ++i) {
                // The spare width in equal shares, the odd pixels to the last item.
                const int share = spare / n + (i == n - 1 ? spare % n : 0);
                const int width = items[i]->sizeHint().width() + share;
                items[i]->setGeometry(QRect(x, r.y(), width, height));
                x += width + m_gap;
            }
        }
        return height;
    }
    int y = r.y();
    for (int i = 0; i < n; ++i) {
        QLayoutItem* item = items[i];
        // Stacked items get the full width, so one whose height depends on its width is asked
        // again for that width.
        const int height = item->hasHeightForWidth() ? item->heightForWidth(r.width()) : item->sizeHint().height();
        if (apply) item->setGeometry(QRect(r.x(), y, r.width(), height));
        y += height + (i == n - 1 ? 0 : m_gap);
    }
    return y - r.y();
}
