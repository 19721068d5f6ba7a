/*
 * Records whether the pointer is over the button and asks for a repaint each time it enters or
 * leaves.
 */
#include "core/widgets/hover_button.h"

#include <QEnterEvent>

HoverButton::HoverButton(QWidget* parent) : QAbstractButton(parent) {}

void HoverButton::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
