/*
 * Draws three rounded bars as a placeholder, fading in and out together. Start and stop callbacks
 * run a looping animation, each new value asks for a repaint, and painting reads the opacity from
 * that animation.
 */
#include "features/max_courses/presentation/widgets/class_chips_shimmer.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr int kBarWidths[] = {78, 96, 70};
constexpr int kBarHeight = 30;
constexpr int kGap = 6;
constexpr int kRadius = 8;
constexpr int kSwingMs = 1100;

}  // namespace

ClassChipsShimmer::ClassChipsShimmer(QWidget* parent)
    : QWidget(parent),
      m_whileShown(
          this, [this] { startSwing(); },
          [this] {
              // A stop can come before the first start, when no animation exists yet.
              if (m_controller) m_controller->stop();
          }) {
    setObjectName(QStringLiteral("maxCoursesClassChipsShimmer"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Bars plus the gaps between them: 78 + 96 + 70 + 2 × 6 gives 256 by 30.
QSize ClassChipsShimmer::sizeHint() const {
    int width = 0;
    for (int w : kBarWidths) width += w;
    return {width + kGap * (int(std::size(kBarWidths)) - 1), kBarHeight};
}

// Runs from 0.45 to 0.85, and rests at 0.45 before the first start.
double ClassChipsShimmer::barOpacity() const {
    const double value = m_controller ? m_controller->currentValue().toDouble() : 0.0;
    return 0.45 + 0.4 * value;
}

bool ClassChipsShimmer::isAnimating() const {
    return m_controller && m_controller->state() == QAbstractAnimation::Running;
}

// Builds the animation once, owned by the widget, and restarts the same one later.
void ClassChipsShimmer::startSwing() {
    if (!m_controller) {
        // Forwards then backwards: 0 → 1 → 0 over two swings, again and again.
        m_controller = new QVariantAnimation(this);
        m_controller->setDuration(2 * kSwingMs);
        m_controller->setStartValue(0.0);
        m_controller->setKeyValueAt(0.5, 1.0);
        m_controller->setEndValue(0.0);
        m_controller->setLoopCount(-1);
        connect(m_controller, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    m_controller->start();
}

void ClassChipsShimmer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor colour = palette().color(QPalette::Button);
    if (!colour.isValid()) colour = palette().color(QPalette::Base);
    colour.setAlphaF(float(barOpacity()));
    painter.setBrush(colour);
    int x = 0;
    for (int w : kBarWidths) {
        painter.drawRoundedRect(QRectF(x, 0, w, kBarHeight), kRadius, kRadius);
        // The bars start at 0, 84 and 186.
        x += w + kGap;
    }
}
