// A wheel notch as the platform delivers it: a spontaneous event sent to the window under the
// pointer, which finds the widget there itself. Only such an event makes Qt give the focus of a
// WheelFocus widget before any filter runs, and blocks it over a window under a modal dialog; a
// wheel sent straight to a widget with sendEvent skips both.
#pragma once

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

namespace PlatformWheel {

// Turns the wheel over `over` at `at` (its centre when null); `angle` 120 per notch, negative
// rolls down. False when the widget has no window on screen to receive it.
inline bool turn(QWidget* over, int angle = -120, QPoint at = {}) {
    if (!over || !over->isVisible()) return false;
    QWidget* top = over->window();
    QWindow* window = top->windowHandle();
    if (!window) return false;
    const QPoint local = at.isNull() ? over->rect().center() : at;
    const QPointF inWindow = over->mapTo(top, local);
    const QPointF global = over->mapToGlobal(local);
    QWheelEvent wheel(inWindow, global, QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized);
    // As QTest does for its key and mouse events: sendEvent would clear the spontaneous mark.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(window, &wheel);
    return true;
}

// The widget the platform's wheel would reach at the centre of `over`: `over` itself or one of
// its children, unless another widget covers it there.
inline bool reachable(QWidget* over) {
    if (!over || !over->isVisible()) return false;
    QWidget* top = over->window();
    QWidget* hit = top->childAt(over->mapTo(top, over->rect().center()));
    return hit && (hit == over || over->isAncestorOf(hit));
}

}  // namespace PlatformWheel
