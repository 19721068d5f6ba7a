/*
 * Feeds three inputs, wheel, F5 and mouse drag, into one refresh() that starts the coroutine
 * run(). m_refreshing is the shared gate: run() raises it before waiting on the action and lowers
 * it when the action ends. The indicator floats over the viewport outside any layout, so it is
 * positioned by hand.
 */
#include "core/widgets/refresh_scroll_area.h"

#include "core/widgets/loading_indicator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

RefreshScrollArea::RefreshScrollArea(QWidget* content, Action onRefresh, double indicatorStroke, QWidget* parent)
    : QScrollArea(parent),
      m_onRefresh(std::move(onRefresh)),
      m_indicator(new CircularSpinner(28, indicatorStroke, this)) {
    setObjectName(QStringLiteral("refreshScrollArea"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setWidget(content);
    m_indicator->setObjectName(QStringLiteral("refreshIndicator"));
    m_indicator->hide();
}

void RefreshScrollArea::refresh() {
    if (m_refreshing || !m_onRefresh) return;
    run();  // runs on its own; the area guards itself after every step
}

QCoro::Task<> RefreshScrollArea::run() {
    // The area can be deleted while the action is awaited, so no member may be touched after the
    // co_await until this pointer has been checked.
    QPointer self(this);
    m_refreshing = true;
    placeIndicator();
    m_indicator->show();
    m_indicator->raise();
    try {
        co_await m_onRefresh();
    } catch (...) {
        // The action reports its own failures on the page; the spinner stops either way.
    }
    if (!self) co_return;
    m_refreshing = false;
    m_indicator->hide();
    emit refreshFinished();
}

// Content too short to scroll has equal minimum and maximum, so it counts as being at the top.
bool RefreshScrollArea::atTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }

void RefreshScrollArea::placeIndicator() { m_indicator->move((width() - m_indicator->width()) / 2, 12); }

void RefreshScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeIndicator();
}

void RefreshScrollArea::wheelEvent(QWheelEvent* event) {
    // Read before the base class scrolls, so the event that arrives at the top does not itself
    // count as a pull there.
    const bool top = atTop();
    if (m_wheelPull.pulled(*event, top)) refresh();
    // Past the top the wheel is the pull's: it does not go on to the page around.
    if (top && (event->angleDelta().y() > 0 || event->pixelDelta().y() > 0)) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

void RefreshScrollArea::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        refresh();
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

bool RefreshScrollArea::viewportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // Only a left press made at the top arms the drag. Pressed at y 100, a release at 180
            // refreshes and one at 179 does not.
            m_dragging = e->button() == Qt::LeftButton && atTop();
            m_dragStart = e->position().toPoint();
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (m_dragging && e->position().toPoint().y() - m_dragStart.y() >= kDragThreshold) refresh();
            m_dragging = false;
            break;
        }
        default:
            break;
    }
    return QScrollArea::viewportEvent(event);
}
