/*
 * Reads a box's items back as text and value pairs, and rewrites the box from a wanted list only
 * when the two differ, with its signals blocked throughout.
 */
#include "core/widgets/combo_items.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ComboItems {

QList<Entry> entriesOf(const QComboBox* box) {
    QList<Entry> out;
    out.reserve(box->count());
    for (int i = 0; i < box->count(); ++i) out.append({box->itemText(i), box->itemData(i)});
    return out;
}

void sync(QComboBox* box, const QList<Entry>& entries, const QVariant& current, int fallback) {
    const QSignalBlocker block(box);
    if (entriesOf(box) != entries) {
        box->clear();
        for (const Entry& e : entries) box->addItem(e.text, e.value);
    }
    int index = current.isValid() ? box->findData(current) : -1;
    // With 3 items, a fallback of 3 gives -1.
    if (index < 0) index = fallback < box->count() ? fallback : -1;
    if (box->currentIndex() != index) box->setCurrentIndex(index);
}

}  // namespace ComboItems
