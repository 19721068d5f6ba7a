/*
 * Positions its single child by hand, without a layout, so it must also pass on the child's size
 * hints and watch for its layout requests.
 */
#include "core/widgets/responsive_page_wrapper.h"

#include <QEvent>

ResponsivePageWrapper::ResponsivePageWrapper(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
    if (m_child) {
        m_child->setParent(this);
        m_child->installEventFilter(this);
    }
}

QSize ResponsivePageWrapper::sizeHint() const {
    if (!m_child) return {};
    const QSize hint = m_child->sizeHint();
    return {std::min(hint.width(), kMaxContentWidth), hint.height()};
}

// Takes the larger of the child's hint and its explicit minimum in each direction, so that neither
// is lost.
QSize ResponsivePageWrapper::minimumSizeHint() const {
    if (!m_child) return {};
    return m_child->minimumSizeHint().expandedTo(m_child->minimumSize());
}

void ResponsivePageWrapper::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// The child's own limits may change later (a page growing its minimum): follow them.
bool ResponsivePageWrapper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_child && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::eventFilter(watched, event);
}

// The child's own maximum size also applies. At a width of 1800 the child gets 1500 and starts at
// x 150; at 1000 it starts at 0.
void ResponsivePageWrapper::place() {
    if (!m_child) return;
    const int w = std::min({width(), kMaxContentWidth, m_child->maximumWidth()});
    const int h = std::min(height(), m_child->maximumHeight());
    m_child->setGeometry((width() - w) / 2, 0, w, h);
}
