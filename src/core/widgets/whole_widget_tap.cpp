/*
 * Turns raw mouse and key events into one tap callback. A left press sets the caller's `pressed`
 * flag and the release clears it, tapping only if the pointer is still inside; a key taps at once.
 */
#include "core/widgets/whole_widget_tap.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace WholeWidgetTap {

bool press(const std::function<void()>& onTap, bool& pressed, QMouseEvent* event) {
    if (!onTap || event->button() != Qt::LeftButton) return false;
    pressed = true;
    event->accept();
    return true;
}

bool release(const std::function<void()>& onTap, bool& pressed, const QWidget* widget, QMouseEvent* event) {
    if (!onTap || !pressed || event->button() != Qt::LeftButton) return false;
    // Cleared before the tap runs, since `pressed` may belong to the widget the tap deletes;
    // nothing of the widget is touched afterwards.
    pressed = false;
    event->accept();
    if (widget->rect().contains(event->position().toPoint())) {
        auto tap = onTap;  // the tap may replace or delete the widget
        tap();
    }
    return true;
}

bool key(const std::function<void()>& onTap, QKeyEvent* event) {
    if (!onTap || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter && event->key() != Qt::Key_Space))
        return false;
    event->accept();
    auto tap = onTap;
    tap();
    return true;
}

void leaveClicksToSurface(QWidget* surface) {
    // The search covers nested labels too, and ends text selection in them.
    for (QLabel* label : surface->findChildren<QLabel*>()) label->setTextInteractionFlags(Qt::NoTextInteraction);
}

}  // namespace WholeWidgetTap
