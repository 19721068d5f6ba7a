/*
 * Paints the switch from the button's own checked, enabled and focus state at each paint, with no
 * state or animation of its own. Disabled, only the track fades.
 */
#include "core/widgets/switch_control.h"

#include "core/theme/app_theme.h"
#include "core/widgets/widget_tones.h"

#include <QPainter>

SwitchControl::SwitchControl(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void SwitchControl::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At the hint size of 44 x 26 the track is 42 x 20 from (1, 3), its radius 10; the thumb is 16
    // across, at x 3 when off and 43 - 2 - 16 = 25 when on.
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    const double radius = track.height() / 2;
    const bool on = isChecked();
    QColor trackColour = on ? theme.primary : WidgetTones::surfaceContainerHighest(theme);
    if (!isEnabled()) trackColour = WidgetTones::withOpacity(trackColour, 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(trackColour);
    p.drawRoundedRect(track, radius, radius);
    const double d = track.height() - 4;
    const double x = on ? track.right() - 2 - d : track.left() + 2;
    p.setBrush(on ? theme.onPrimary : theme.background);
    p.drawEllipse(QRectF(x, track.top() + 2, d, d));
    if (hasFocus()) {
        p.setPen(QPen(theme.focusBorder, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius + 2, radius + 2);
    }
}
