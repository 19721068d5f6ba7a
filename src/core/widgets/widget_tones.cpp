/*
 * Maps theme colours to the tones widgets ask for: some are plain aliases, others blends over the
 * background, and `css` writes a tone out for style sheets.
 */
#include "core/widgets/widget_tones.h"

#include <algorithm>
#include <cmath>

namespace WidgetTones {

// Replaces any opacity the colour had instead of multiplying it; values outside 0..1 are clamped.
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
    // Blends channel by channel: a primary of 0.2 over a background of 1.0 gives 0.808.
    return QColor::fromRgbF(float(p.redF() * a + b.redF() * (1 - a)), float(p.greenF() * a + b.greenF() * (1 - a)),
                            float(p.blueF() * a + b.blueF() * (1 - a)));
}

QColor onSurfaceVariant(const AppTheme& theme) { return theme.secondaryText; }

QColor readableMuted(const AppTheme& theme) {
    const QColor text = theme.bodyText, under = theme.background;
    constexpr double share = 0.68;
    // Text 30 over background 250 gives 100.4, rounded to 100.
    const auto mix = [](int a, int b) { return int(std::lround(share * a + (1 - share) * b)); };
    return QColor(mix(text.red(), under.red()), mix(text.green(), under.green()), mix(text.blue(), under.blue()));
}

QString readableMutedCss() { return css(readableMuted(AppTheme::current())); }

QString css(const QColor& c) {
    // Only a fully opaque colour takes the short form; black at alpha 128 becomes
    // rgba(0,0,0,0.502).
    if (c.alpha() == 255) return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

}  // namespace WidgetTones
