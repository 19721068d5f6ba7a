/*
 * Draws the pulsing circle from one shared value, m_opacity: the animation writes it and requests
 * a repaint, and paintEvent only reads it. m_whileShown holds the start and stop callbacks, so the
 * animation exists only between startPulse and stopPulse.
 */
#include "features/academic/presentation/widgets/blinking_dot.h"

#include <QPainter>
#include <QVariantAnimation>

BlinkingDot::BlinkingDot(const QColor& colour, int size, QWidget* parent)
    : QWidget(parent),
      m_colour(colour),
      m_whileShown(
          this, [this] { startPulse(); }, [this] { stopPulse(); }) {
    setObjectName(QStringLiteral("blinkingDot"));
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

bool BlinkingDot::isPulsing() const { return m_animation && m_animation->state() == QAbstractAnimation::Running; }

void BlinkingDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setOpacity(m_opacity);
    painter.setBrush(m_colour);
    painter.drawEllipse(rect());
}

void BlinkingDot::startPulse() {
    // A second start would orphan the first animation and leave two of them writing m_opacity.
    if (m_animation) return;
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(1000);
    m_animation->setStartValue(0.3);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_opacity = v.toDouble();
        update();
    });
    // Forward then backward, again and again.
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        // A backward run starts from the end value, so opacity goes 0.3 to 1.0, then 1.0 to 0.3,
        // without a jump; a full cycle lasts two seconds.
        m_animation->setDirection(m_animation->direction() == QAbstractAnimation::Forward
                                      ? QAbstractAnimation::Backward
                                      : QAbstractAnimation::Forward);
        m_animation->start();
    });
    m_animation->start();
}

void BlinkingDot::stopPulse() {
    if (!m_animation) return;
    // Disconnected first because the finished handler dereferences m_animation, which becomes null
    // below while the object still awaits its deferred deletion.
    m_animation->disconnect(this);
    m_animation->stop();
    m_animation->deleteLater();
    m_animation = nullptr;
    m_opacity = 1.0;
}
