#include "features/auth/presentation/widgets/entrance_animation.h"

#include "core/utils/animations.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

namespace {

class FadeSlideEffect : public QGraphicsEffect {
public:
    FadeSlideEffect(int offsetY, QObject* parent) : QGraphicsEffect(parent), m_offset(offsetY) {}

    // `t` runs from 0 (hidden, shifted) to 1 (in place, opaque).
    void setProgress(double t) {
        m_progress = t;
        update();
    }
    QRectF boundingRectFor(const QRectF& rect) const override { return rect.united(rect.translated(0, m_offset)); }

protected:
    void draw(QPainter* painter) override {
        QPoint origin;
        const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &origin);
        painter->save();
        painter->setOpacity(m_progress);
        painter->drawPixmap(origin + QPoint(0, qRound(m_offset * (1.0 - m_progress))), picture);
        painter->restore();
    }

private:
    int m_offset;
    double m_progress = 0;
};

}  // namespace

void EntranceAnimation::play(QWidget* widget, int durationMs, int delayMs, int offsetY) {
    const int duration = Animations::duration(durationMs);
    if (!widget || duration <= 0) return;
    auto* effect = new FadeSlideEffect(offsetY, widget);
    widget->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(effect);
    animation->setDuration(duration);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect,
                     [effect](const QVariant& value) { effect->setProgress(value.toDouble()); });
    QPointer<QWidget> target(widget);
    QPointer<QGraphicsEffect> played(effect);
    QObject::connect(animation, &QVariantAnimation::finished, widget, [target, played] {
        // A widget under an effect paints through an off-screen picture: drop it once done, out
        // of the animation's own signal (the effect owns the animation).
        QTimer::singleShot(0, target, [target, played] {
            if (target && played && target->graphicsEffect() == played) target->setGraphicsEffect(nullptr);
        });
    });
    QTimer::singleShot(std::max(Animations::duration(delayMs), 0), animation, [animation] { animation->start(); });
}
