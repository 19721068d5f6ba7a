/*
 * Moves one child between two places: directly in this widget's layout, or inside a scroll area
 * created on demand. Each resize and each new minimum width goes through rearrange(), which
 * compares the needed width with the available one and switches only when the answer changes.
 * m_scroll is the mode itself: it is non-null exactly while the child scrolls. During that time an
 * application-wide event filter turns left-button drags over the child into movements of the
 * horizontal bar.
 */
#include "core/widgets/conditional_horizontal_scroll.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

ConditionalHorizontalScroll::ConditionalHorizontalScroll(double minWidth, QWidget* child, QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_child(child), m_minWidth(minWidth) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The child's own limits are saved because the scrolling mode overwrites them with
    // setFixedWidth(); rearrange() puts them back on the way out.
    m_childMin = child->minimumSize();
    m_childMax = child->maximumSize();
    m_layout->addWidget(child);
}

ConditionalHorizontalScroll::~ConditionalHorizontalScroll() {
    if (m_scroll) qApp->removeEventFilter(this);
}

void ConditionalHorizontalScroll::setMinWidth(double minWidth) {
    m_minWidth = minWidth;
    // When the mode stays the same rearrange() returns early, so a child that is already scrolling
    // gets its new width here.
    if (m_scroll && m_child) m_child->setFixedWidth(int(std::ceil(m_minWidth)));
    rearrange(width());
    updateGeometry();
}

QSize ConditionalHorizontalScroll::sizeHint() const {
    if (!m_child) return {};
    QSize s = m_child->sizeHint();
    if (m_scroll) s.rheight() += m_scroll->horizontalScrollBar()->sizeHint().height();
    return s;
}

QSize ConditionalHorizontalScroll::minimumSizeHint() const {
    if (!m_child) return {};
    // The grid scrolls rather than forcing its width on the page.
    return {0, m_child->minimumSizeHint().height()};
}

void ConditionalHorizontalScroll::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rearrange(width());
}

void ConditionalHorizontalScroll::rearrange(int availableWidth) {
    if (!m_child) return;
    // A minimum of 800.4 in a width of 800 does not scroll (800.4 is under 800.5); in 799 it does,
    // and the child is fixed at 801.
    const bool needScroll = m_minWidth > availableWidth + 0.5;
    if (needScroll == isScrolling()) return;
    if (needScroll) {
        m_layout->removeWidget(m_child);
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("horizontalScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        m_child->setFixedWidth(int(std::ceil(m_minWidth)));
        m_scroll->setWidget(m_child);
        m_layout->addWidget(m_scroll);
        // Presses inside the grid are watched app-wide (they reach the grid's own cells first).
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        m_pressed.clear();
        m_dragging = false;
        // takeWidget() gives the child back to the caller; without it, deleting the scroll area
        // would delete the child too.
        QWidget* child = m_scroll->takeWidget();
        child->setMinimumSize(m_childMin);
        child->setMaximumSize(m_childMax);
        m_layout->removeWidget(m_scroll);
        delete m_scroll;
        m_scroll = nullptr;
        m_layout->addWidget(child);
        // A widget given a new parent is hidden until it is shown again.
        child->show();
    }
    updateGeometry();
}

bool ConditionalHorizontalScroll::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // The release sent below comes back through this same filter; m_cancelling lets it pass to the
    // cell without ending the drag that has just begun.
    if (!m_scroll || m_cancelling ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !(widget == m_scroll->viewport() || m_scroll->viewport()->isAncestorOf(widget)))
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressed = widget;
        m_pressPos = mouse->globalPosition().toPoint();
        m_pressScroll = bar->value();
        m_dragging = false;
    } else if (type == QEvent::MouseMove && m_pressed && (mouse->buttons() & Qt::LeftButton)) {
        const int dx = mouse->globalPosition().toPoint().x() - m_pressPos.x();
        if (!m_dragging && std::abs(dx) >= QApplication::startDragDistance()) {
            m_dragging = true;
            // The cell that got the press lets go without a click (released far outside itself).
            QMouseEvent cancel(QEvent::MouseButtonRelease, QPointF(-100000, -100000), QPointF(-100000, -100000),
                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            m_cancelling = true;
            QApplication::sendEvent(m_pressed.data(), &cancel);
            m_cancelling = false;
        }
        if (m_dragging) {
            // Pressed at scroll value 100 and moved 30 px to the left, dx is -30 and the bar goes
            // to 130, so the grid follows the mouse.
            bar->setValue(m_pressScroll - dx);  // stops hard at both ends
            return true;
        }
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        const bool dragged = m_dragging;
        m_pressed.clear();
        m_dragging = false;
        // The cell already had its release when the drag began, so the real one stops here.
        if (dragged) return true;
    }
    return QWidget::eventFilter(watched, event);
}
