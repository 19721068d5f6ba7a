/*
 * Draws a turning arc: a timer moves m_angle and asks for a repaint, and paintEvent() hands the
 * angle to the static paintArc(), which other painting code can call too. The timer runs between
 * showEvent() and hideEvent(), and not at all when animations are off. LoadingIndicator wraps one
 * such spinner and gives it its own colour function.
 */
#include "core/widgets/loading_indicator.h"

#include "core/theme/app_theme.h"
#include "core/utils/animations.h"

#include <QGridLayout>
#include <QPainter>
#include <QTimer>

CircularSpinner::CircularSpinner(int diameter, double stroke, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_stroke(stroke), m_timer(new QTimer(this)) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Chargement"));
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 6 degrees every 16 ms makes a full turn in 60 ticks, a little under a second; the modulo
        // keeps the angle from 0 to 354.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void CircularSpinner::setColourFunction(std::function<QColor()> colour) {
    m_colour = std::move(colour);
    update();
}

QColor CircularSpinner::colour() const { return m_colour ? m_colour() : AppTheme::current().primary; }

// Saves and restores the painter, so the caller's pen and brush survive. The angle is negated
// below because Qt counts counter-clockwise: a growing angle turns the arc clockwise.
void CircularSpinner::paintArc(QPainter& p, const QRectF& box, int angle, double stroke, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(colour, stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the arc, so half of it would fall outside the box: a stroke of 3
    // insets by 2 on each side, leaving a circle 36 wide in a box of 40.
    const double inset = stroke / 2 + 0.5;
    const QRectF r = box.adjusted(inset, inset, -inset, -inset);
    // A quarter-to-three-quarter arc that turns; Qt angles are in 1/16 degree, counter-clockwise.
    p.drawArc(r, -angle * 16, 270 * 16);
    p.restore();
}

void CircularSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintArc(p, QRectF(rect()), m_angle, m_stroke, colour());
}

void CircularSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Tests switch animations off: the arc then stands still and no timer runs.
    if (Animations::enabled()) m_timer->start();
}

void CircularSpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden spinner asks for no repaints; m_angle is kept, so the arc goes on from there when
    // shown again.
    m_timer->stop();
}

LoadingIndicator::LoadingIndicator(QWidget* parent) : QWidget(parent), m_spinner(new CircularSpinner(40, 3, this)) {
    m_spinner->setObjectName(QStringLiteral("loadingSpinner"));
    // Passed as a function, not as a colour, so a theme change shows at the next paint.
    m_spinner->setColourFunction(&LoadingIndicator::colour);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_spinner, 0, 0, Qt::AlignCenter);
}

QColor LoadingIndicator::colour() { return AppTheme::current().isDark ? QColor(Qt::white) : QColor(0xFF3869B1); }
