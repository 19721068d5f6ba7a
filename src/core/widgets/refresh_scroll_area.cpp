#include "core/widgets/refresh_scroll_area.h"

#include "core/widgets/loading_indicator.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// Wheel steps further apart than this start a new pull.
constexpr qint64 kWheelPauseMs = 400;
}  // namespace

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

bool RefreshScrollArea::atTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }

void RefreshScrollArea::placeIndicator() { m_indicator->move((width() - m_indicator->width()) / 2, 12); }

void RefreshScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeIndicator();
}

void RefreshScrollArea::wheelEvent(QWheelEvent* event) {
    const int dy = event->pixelDelta().isNull() ? event->angleDelta().y() : event->pixelDelta().y() * 2;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastWheelMs > kWheelPauseMs) {
        m_wheelPull = 0;
        m_gestureFromTop = atTop();
        m_gestureSpent = false;
    }
    m_lastWheelMs = now;
    if (dy > 0 && atTop()) {
        if (m_gestureFromTop && !m_gestureSpent && !m_refreshing) {
            m_wheelPull += dy;
            if (m_wheelPull >= kWheelThreshold) {
                m_wheelPull = 0;
                m_gestureSpent = true;
                refresh();
            }
        }
        event->accept();
        return;
    }
    m_wheelPull = 0;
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
