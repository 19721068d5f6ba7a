#include "features/onboarding/presentation/widgets/slides_view.h"

#include "core/utils/animations.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <cmath>

namespace {
// A drag longer than this share of the width turns the slide even when released before half-way.
constexpr double kTurnShare = 0.2;
}  // namespace

SlidesView::SlidesView(QWidget* parent) : QWidget(parent), m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("onboardingSlides"));
    setFocusPolicy(Qt::StrongFocus);
    m_animation->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toDouble()); });
}

void SlidesView::addSlide(QWidget* slide) {
    slide->setParent(this);
    m_slides.append(slide);
    place();
    slide->show();
}

double SlidesView::clamped(double offset) const { return std::clamp(offset, 0.0, double(std::max(count() - 1, 0))); }

void SlidesView::moveTo(int index, int durationMs) {
    const double target = clamped(index);
    m_animation->stop();
    const int duration = Animations::duration(durationMs);
    if (duration <= 0 || qFuzzyCompare(target + 1, m_offset + 1)) {
        setOffset(target);
        return;
    }
    m_animation->setDuration(duration);
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(target);
    m_animation->start();
}

void SlidesView::setOffset(double offset) {
    offset = clamped(offset);
    if (offset == m_offset) return;
    m_offset = offset;
    place();
    emit offsetChanged(m_offset);
    const int current = int(std::lround(m_offset));
    if (current != m_current) {
        m_current = current;
        emit currentChanged(current);
    }
}

void SlidesView::place() {
    const int w = width();
    for (int i = 0; i < count(); ++i) m_slides[i]->setGeometry(int(std::lround((i - m_offset) * w)), 0, w, height());
}

void SlidesView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void SlidesView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_animation->stop();
    m_dragging = true;
    m_pressX = event->position().x();
    m_pressOffset = m_offset;
}

void SlidesView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || width() <= 0) return QWidget::mouseMoveEvent(event);
    setOffset(m_pressOffset - (event->position().x() - m_pressX) / width());
}

void SlidesView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    const double moved = m_offset - m_pressOffset;
    int target = int(std::lround(m_offset));
    if (moved > kTurnShare) target = int(std::ceil(m_offset));
    if (moved < -kTurnShare) target = int(std::floor(m_offset));
    moveTo(target, 300);
}

void SlidesView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right) return moveTo(m_current + 1);
    if (event->key() == Qt::Key_Left) return moveTo(m_current - 1);
    QWidget::keyPressEvent(event);
}
