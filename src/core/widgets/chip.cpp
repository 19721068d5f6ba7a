#include "core/widgets/chip.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QPainter>

namespace {
constexpr int kPadX = 10;
constexpr int kPadY = 4;
constexpr double kRadius = 12;
}  // namespace

Chip::Chip(const QString& text, bool checkable, QWidget* parent) : HoverButton(parent) {
    setText(text);
    setCheckable(checkable);
    setAccessibleName(text);
    setFocusPolicy(checkable ? Qt::StrongFocus : Qt::NoFocus);
    if (checkable) setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont Chip::chipFont() const { return AppTheme::current().font(AppTheme::TextRole::labelMedium); }

QSize Chip::sizeHint() const {
    const QFontMetrics fm(chipFont());
    return {fm.horizontalAdvance(text()) + 2 * kPadX + 2, fm.height() + 2 * kPadY + 2};
}

QSize Chip::minimumSizeHint() const {
    const QFontMetrics fm(chipFont());
    return {fm.horizontalAdvance(QStringLiteral("…")) + 2 * kPadX + 2, fm.height() + 2 * kPadY + 2};
}

void Chip::paintEvent(QPaintEvent*) {
    using namespace WidgetTones;
    const AppTheme& t = AppTheme::current();
    // A plain chip and a chip that is on look alike: the primary container tone, primary text.
    const bool filled = !isCheckable() || isChecked();
    QColor fill = filled ? primaryContainer(t) : QColor(Qt::transparent);
    if (isCheckable() && hovered() && isEnabled()) fill = filled ? fill.darker(105) : withOpacity(t.primary, 0.06);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(filled ? QPen(Qt::NoPen) : QPen(withOpacity(outline(t), 0.5), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    if (hasFocus()) {
        p.setPen(QPen(t.primary, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kRadius, kRadius);
    }
    const QFont f = chipFont();
    p.setFont(f);
    p.setPen(isEnabled() ? (filled ? t.primary : t.onSurface) : withOpacity(t.onSurface, 0.38));
    const QRect inner = rect().adjusted(kPadX, kPadY, -kPadX, -kPadY);
    p.drawText(inner, Qt::AlignCenter, QFontMetrics(f).elidedText(text(), Qt::ElideRight, inner.width()));
}
