#include "features/onboarding/presentation/widgets/page_indicator.h"

#include "core/theme/app_theme.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kGap = 8;
}

PageIndicator::PageIndicator(int count, int dotSize, QWidget* parent)
    : QWidget(parent), m_count(count), m_dotSize(dotSize) {
    setObjectName(QStringLiteral("pageIndicator"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PageIndicator::setOffset(double offset) {
    if (offset == m_offset) return;
    m_offset = offset;
    update();
}

double PageIndicator::closeness(int index) const { return std::max(0.0, 1.0 - std::abs(m_offset - index)); }

double PageIndicator::dotWidth(int index) const { return m_dotSize * (1.0 + 2.0 * closeness(index)); }

QSize PageIndicator::sizeHint() const {
    // One wide dot and the others narrow, whatever the position.
    const int width = m_count <= 0 ? 0 : m_dotSize * (m_count + 2) + kGap * (m_count - 1);
    return {width, m_dotSize};
}

void PageIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const AppTheme& theme = AppTheme::current();
    const QColor full = theme.isDark ? theme.onSurface : theme.primary;
    double total = kGap * std::max(m_count - 1, 0);
    for (int i = 0; i < m_count; ++i) total += dotWidth(i);
    double x = (width() - total) / 2.0;
    const double radius = m_dotSize / 2.0;
    for (int i = 0; i < m_count; ++i) {
        QColor colour = full;
        colour.setAlphaF(full.alphaF() * (0.3 + 0.7 * closeness(i)));
        p.setBrush(colour);
        const double w = dotWidth(i);
        p.drawRoundedRect(QRectF(x, (height() - m_dotSize) / 2.0, w, m_dotSize), radius, radius);
        x += w + kGap;
    }
}
