/*
 * Turns the scroll bar's value and range signals into deferred checks of the position, calling
 * back when the end is near.
 */
#include "core/widgets/scroll_end_watch.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTimer>

ScrollEndWatch::ScrollEndWatch(QAbstractScrollArea* area, std::function<void()> onEnd, int margin)
    : QObject(area), m_area(area), m_onEnd(std::move(onEnd)), m_margin(margin) {
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &ScrollEndWatch::check);
    connect(bar, &QScrollBar::rangeChanged, this, &ScrollEndWatch::check);
}

void ScrollEndWatch::check() {
    // A burst of signals leads to one look, made after the event loop resumes.
    if (m_pending) return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        look();
    });
}

void ScrollEndWatch::look() {
    if (!m_area->isVisible()) return;
    const QScrollBar* bar = m_area->verticalScrollBar();
    // Content that does not scroll has a maximum of 0, so it passes too.
    if (bar->value() >= bar->maximum() - m_margin && m_onEnd) m_onEnd();
}
