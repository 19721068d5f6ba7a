#include "core/widgets/colored_badge.h"

#include "core/theme/app_theme.h"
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

QFont ColoredBadge::badgeFont() const {
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    return f;
}

QString ColoredBadge::displayedText() const {
    return QFontMetrics(badgeFont()).elidedText(m_text, Qt::ElideRight, std::max(0, width() - 2 * kPadX));
}

QSize ColoredBadge::sizeHint() const {
    const QFontMetrics fm(badgeFont());
    return {fm.horizontalAdvance(m_text) + 2 * kPadX + 2, fm.height() + 2 * kPadY + 2};
}

QSize ColoredBadge::minimumSizeHint() const {
    const QFontMetrics fm(badgeFont());
    return {fm.horizontalAdvance(QStringLiteral("…")) + 2 * kPadX + 2, fm.height() + 2 * kPadY + 2};
}

void ColoredBadge::paintEvent(QPaintEvent*) {
    const bool dark = AppTheme::current().isDark;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(borderFor(m_colour, dark), 1));
    p.setBrush(backgroundFor(m_colour, dark));
    p.drawRoundedRect(box, kRadius, kRadius);
    p.setFont(badgeFont());
    p.setPen(m_colour);
    p.drawText(rect().adjusted(kPadX, kPadY, -kPadX, -kPadY), Qt::AlignLeft | Qt::AlignVCenter, displayedText());
}
