/*
 * Draws a checkable chip by hand: icon, label and, when checked, a trailing check mark. sizeHint()
 * asks for the width of these parts, while textRoom() takes the same parts off the actual width to
 * find what is left for the label. Painting and the tooltip both cut the label to that room, so
 * they agree on whether it is shortened.
 */
#include "features/deliberation/presentation/widgets/delib_shortcut_chip.h"

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/text_fit.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

constexpr int kIcon = 16;
constexpr int kPadding = 12;
constexpr int kGap = 6;

QColor withAlpha(QColor colour, double alpha) {
    colour.setAlphaF(float(alpha));
    return colour;
}

}  // namespace

DelibShortcutChip::DelibShortcutChip(QString icon, const QString& label, bool selected, QWidget* parent)
    : QAbstractButton(parent), m_icon(std::move(icon)) {
    setText(label);
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setBold(true);
    setFont(f);
}

QSize DelibShortcutChip::sizeHint() const {
    const QFontMetrics metrics(font());
    // A long class name stops at the app's bound: cut with an ellipsis, whole in the tooltip.
    int width = kPadding + kIcon + kGap + TextFit::boundedWidth(metrics, text()) + kPadding;
    // Room for the check mark: a label 80 wide needs 126 unchecked and 148 checked.
    if (isChecked()) width += kGap + kIcon;
    // At least 32 high: a font height of 16 gives 32, one of 20 gives 34.
    return {width, std::max(32, metrics.height() + 14)};
}

void DelibShortcutChip::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    // Inset by one pixel so the outline, up to 1.4 wide, is not clipped at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(selected ? withAlpha(theme.primary, 0.7) : withAlpha(theme.secondaryText, 0.16),
                        selected ? 1.4 : 1.0));
    painter.setBrush(selected ? withAlpha(theme.primary, 0.14) : withAlpha(theme.inputFill, 0.7));
    painter.drawRoundedRect(box, 10, 10);
    int x = kPadding;
    const int iconTop = (height() - kIcon) / 2;
    painter.drawPixmap(x, iconTop, AppIcons::pixmap(m_icon, kIcon, selected ? theme.primary : theme.secondaryText));
    x += kIcon + kGap;
    painter.setPen(selected ? theme.primary : theme.bodyText);
    const QString shown = TextFit::fitted(QFontMetrics(font()), text(), textRoom());
    const int textWidth = QFontMetrics(font()).horizontalAdvance(shown);
    painter.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    // Placed after the text as drawn, not at the right edge, so it stays beside a short label in a
    // wide chip.
    if (selected)
        painter.drawPixmap(x + textWidth + kGap, iconTop,
                           AppIcons::pixmap(QStringLiteral("check_circle"), kIcon, theme.primary));
}

// Must mirror the sum in sizeHint(): a checked chip 148 wide leaves 148 - 24 - 16 - 6 - 22 = 80
// for the label.
int DelibShortcutChip::textRoom() const {
    return width() - 2 * kPadding - kIcon - kGap - (isChecked() ? kGap + kIcon : 0);
}

bool DelibShortcutChip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QString shown = TextFit::fitted(QFontMetrics(font()), text(), textRoom());
        // Only a shortened label gets this tooltip; a label shown whole goes on to the base class.
        if (shown != text()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), TextFit::toolTipFor(text(), shown), this);
            return true;
        }
    }
    return QAbstractButton::event(event);
}
