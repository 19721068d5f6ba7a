#include "features/auth/presentation/widgets/entrance_animation.h"

#include "core/utils/animations.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

namespace {

// Draws the widget shifted and faded by the progress of its entrance (0 hidden, 1 in place).
class EntranceEffect : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress)
public:
    EntranceEffect(int offset, QObject* parent) : QGraphicsEffect(parent), m_offset(offset) {}

    double progress() const { return m_progress; }
    void setProgress(double progress) {
        m_progress = progress;
        update();
    }

    QRectF boundingRectFor(const QRectF& rect) const override {
        return rect.adjusted(0, std::min(0, m_offset), 0, std::max(0, m_offset));
    }

protected:
    void draw(QPainter* painter) override {
        QPoint origin;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin);
        painter->save();
        painter->setOpacity(m_progress);
        painter->translate(0, (1.0 - m_progress) * m_offset);
        painter->drawPixmap(origin, pixmap);
        painter->restore();
    }

private:
    int m_offset;
    double m_progress = 0;
};

// Starts the entrance when the widget is first shown, then removes itself and the effect.
class EntranceRunner : public QObject {
public:
    EntranceRunner(QWidget* widget, EntranceAnimation::Options options)
        : QObject(widget), m_widget(widget), m_options(options) {
        const int offset = options.from == EntranceAnimation::From::above ? -options.distance : options.distance;
        m_effect = new EntranceEffect(offset, widget);
        widget->setGraphicsEffect(m_effect);
        if (widget->isVisible())
            start();
        else
            widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::Show) {
            m_widget->removeEventFilter(this);
            start();
        }
        return false;
    }

private:
    void start() {
        if (!m_effect) {  // the widget took another effect meanwhile
            deleteLater();
            return;
        }
        // The animation stops by itself if the effect goes first.
        auto* animation = new QPropertyAnimation(m_effect, "progress", this);
        animation->setDuration(m_options.durationMs);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        connect(animation, &QPropertyAnimation::finished, this, [this] {
            if (m_widget && m_widget->graphicsEffect() == m_effect) m_widget->setGraphicsEffect(nullptr);
            deleteLater();
        });
        QTimer::singleShot(m_options.delayMs, animation, [animation] { animation->start(); });
    }

    QPointer<QWidget> m_widget;
    QPointer<EntranceEffect> m_effect;
    EntranceAnimation::Options m_options;
};

}  // namespace

namespace EntranceAnimation {

void play(QWidget* widget, Options options) {
    if (!widget || Animations::duration(options.durationMs) == 0) return;
    new EntranceRunner(widget, options);
}

}  // namespace EntranceAnimation

#include "entrance_animation.moc"
