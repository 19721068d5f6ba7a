#include "core/widgets/colored_badge.h"

#include "core/theme/app_theme.h"
#include "core/widgets/rounded_frame.h"
#include "core/widgets/widget_tones.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadX = 8;
constexpr int kPadY = 4;
constexpr double kRadius = 8;
}  // namespace

ColoredBadge::ColoredBadge(QString text, QColor colour, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_colour(std::move(colour)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

void ColoredBadge::setText(const QString& text) {
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ColoredBadge::setColour(const QColor& colour) {
    m_colour = colour;
    update();
}

QColor ColoredBadge::backgroundFor(const QColor& colour, bool dark) {
    return WidgetTones::withOpacity(colour, dark ? 0.20 : 0.15);
}

QColor ColoredBadge::borderFor(const QColor& colour, bool dark) {
    return WidgetTones::withOpacity(colour, dark ? 0.50 : 0.40);
}

QFont ColoredBadge::badgeFont(const QFont& base) {
    QFont f = base;
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    return f;
}

QString ColoredBadge::displayedText() const {
    return QFontMetrics(badgeFont(font())).elidedText(m_text, Qt::ElideRight, std::max(0, width() - 2 * kPadX));
}

QSize ColoredBadge::naturalSize(const QString& text, const QFont& base) {
    const QFontMetrics fm(badgeFont(base));
    return {fm.horizontalAdvance(text) + 2 * kPadX + 2, fm.height() + 2 * kPadY + 2};
}

QSize ColoredBadge::sizeHint() const { return naturalSize(m_text, font()); }

QSize ColoredBadge::minimumSizeHint() const { return naturalSize(QStringLiteral("…"), font()); }

void ColoredBadge::paint(QPainter& p, const QRect& box, const QString& text, const QColor& colour, const QFont& base) {
    const bool dark = AppTheme::current().isDark;
    p.save();
    RoundedFrame::paint(p, QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, borderFor(colour, dark),
                        backgroundFor(colour, dark));
    const QFont f = badgeFont(base);
    p.setFont(f);
    p.setPen(colour);
    const QRect inner = box.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(text, Qt::ElideRight, std::max(0, inner.width())));
    p.restore();
}

void ColoredBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), m_text, m_colour, font());
}
