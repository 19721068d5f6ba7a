#include "core/widgets/chip.h"

#include "core/theme/app_theme.h"
#include "core/widgets/text_fit.h"
#include "core/widgets/widget_tones.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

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
    // A long name (a class, a role from the server) stops at the bound, cut, whole in the tooltip.
    const QFontMetrics fm(chipFont());
    return {TextFit::boundedWidth(fm, text()) + 2 * kPadX + 2, fm.height() + 2 * kPadY + 2};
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
    p.drawText(inner, Qt::AlignCenter, TextFit::fitted(QFontMetrics(f), text(), inner.width()));
}

bool Chip::event(QEvent* event) {
    // Cut, the whole text is shown over the chip (in place of a tooltip of the caller's).
    if (event->type() == QEvent::ToolTip) {
        const QFontMetrics fm(chipFont());
        const QString shown = TextFit::fitted(fm, text(), width() - 2 * kPadX);
        if (shown != text()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), TextFit::toolTipFor(text(), shown), this);
            return true;
        }
    }
    return HoverButton::event(event);
}
