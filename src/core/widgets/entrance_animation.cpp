/*
 * Plays a one-time entrance by painting a widget through a temporary graphics effect. The
 * animation feeds its value to the effect as progress, which sets both the opacity and the
 * distance left to slide; at the end the effect is taken off.
 */
#include "core/widgets/entrance_animation.h"

#include "core/utils/animations.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace {

// Paints its widget translated by the remaining offset at the current opacity.
class EntranceEffect : public QGraphicsEffect {
public:
    EntranceEffect(int dy, QObject* parent) : QGraphicsEffect(parent), m_dy(dy) {}
    void setProgress(double p) {
        m_progress = p;
        update();
    }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override {
        // The area has to hold the whole slide: with dy = -20 the top edge rises by 20 and the
        // bottom stays.
        return rect.adjusted(0, std::min(0, m_dy), 0, std::max(0, m_dy));
    }
    void draw(QPainter* painter) override {
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        painter->save();
        // The pixmap and its offset are in device coordinates; the painter's own transform would
        // shift them a second time.
        painter->setWorldTransform(QTransform());
        painter->setOpacity(m_progress);
        // With dy = 20 and progress 0.25, the picture is drawn 15 pixels low.
        painter->drawPixmap(offset + QPoint(0, qRound(m_dy * (1.0 - m_progress))), pixmap);
        painter->restore();
    }

private:
    int m_dy;
    double m_progress = 0;
};

}  // namespace

namespace EntranceAnimation {

void play(QWidget* widget, Options options) {
    if (!widget || !Animations::enabled() || options.durationMs <= 0) return;
    auto* effect = new EntranceEffect(options.dy, widget);
    widget->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(widget);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(options.durationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<EntranceEffect> guard(effect);
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget, [guard](const QVariant& v) {
        if (guard) guard->setProgress(v.toDouble());
    });
    QObject::connect(animation, &QVariantAnimation::finished, widget, [widget, guard, animation] {
        // Drawing through an effect costs an off-screen pass: drop it once the view has arrived.
        if (guard && widget->graphicsEffect() == guard) widget->setGraphicsEffect(nullptr);
        animation->deleteLater();
    });
    // During the delay the progress stays at 0, so the widget is already invisible.
    QTimer::singleShot(options.delayMs, animation, [animation] { animation->start(); });
}

}  // namespace EntranceAnimation
