#include "core/widgets/widget_tones.h"

#include <algorithm>

namespace WidgetTones {

QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return colour;
}

QColor outline(const AppTheme& theme) { return theme.onSurface; }

QColor surfaceContainerHighest(const AppTheme& theme) { return theme.divider; }

QColor surfaceContainerLow(const AppTheme& theme) { return theme.surface; }

QColor primaryContainer(const AppTheme& theme) {
    const QColor p = theme.primary, b = theme.background;
    constexpr double a = 0.24;
    return QColor::fromRgbF(float(p.redF() * a + b.redF() * (1 - a)), float(p.greenF() * a + b.greenF() * (1 - a)),
                            float(p.blueF() * a + b.blueF() * (1 - a)));
}

QColor onSurfaceVariant(const AppTheme& theme) { return theme.secondaryText; }

QString css(const QColor& c) {
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

}  // namespace WidgetTones
