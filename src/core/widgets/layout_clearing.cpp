#include "core/widgets/layout_clearing.h"

#include <QLayout>
#include <QWidget>

namespace LayoutClearing {

namespace {

// Takes the items of `layout` but the last `keepLast`, does `drop` with each one's widget (if it
// has one) and with the widgets of a nested layout (which are the parent widget's children too:
// left alone, they would stay where they were, drawn over what is built anew), and deletes the item.
template <typename Drop>
void drain(QLayout* layout, int keepLast, Drop drop) {
    while (layout->count() > keepLast) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* w = item->widget()) drop(w);
        if (QLayout* nested = item->layout()) drain(nested, 0, drop);
        delete item;
    }
}

}  // namespace

void deleteLater(QLayout* layout) {
    drain(layout, 0, [](QWidget* w) { w->deleteLater(); });
}

void deleteNow(QLayout* layout) {
    drain(layout, 0, [](QWidget* w) { delete w; });
}

void hideAndDeleteLater(QLayout* layout) {
    drain(layout, 0, [](QWidget* w) {
        w->hide();
        w->deleteLater();
    });
}

void detachAndDeleteLater(QLayout* layout, int keepLast) { drain(layout, keepLast, discard); }

void discard(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace LayoutClearing
