/*
 * Keeps layout items in a list and has place() arrange them. heightForWidth() calls it with false
 * to get a height, setGeometry() with true for the real rectangle, so both rest on the same
 * routine.
 */
#include "core/widgets/item_list_layout.h"

ItemListLayout::ItemListLayout(QWidget* parent, int spacing) : QLayout(parent), m_gap(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, and QLayout leaves deleting them to the subclass.
ItemListLayout::~ItemListLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void ItemListLayout::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

int ItemListLayout::count() const { return int(m_items.size()); }

// value() gives null past the end, which is how callers walking a layout know to stop.
QLayoutItem* ItemListLayout::itemAt(int index) const { return m_items.value(index); }

QLayoutItem* ItemListLayout::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

bool ItemListLayout::hasHeightForWidth() const { return true; }

int ItemListLayout::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    return place(QRect(0, 0, width - m.left() - m.right(), 0), false) + m.top() + m.bottom();
}

void ItemListLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect.marginsRemoved(contentsMargins()), true);
}
