// Colour tones the shared widgets name that the theme does not define itself (container and
// outline tones). Each is derived from the current theme's own colours, so widgets never carry a
// colour of their own.
#pragma once

#include "core/theme/app_theme.h"

#include <QColor>

namespace WidgetTones {

// `colour` with its opacity set to `opacity` (0..1).
QColor withOpacity(QColor colour, double opacity);

// Borders of tables, pills and cards (used at low opacity): the on-surface colour.
QColor outline(const AppTheme& theme);
// The strongest container tone: the divider grey, darker than the surface in the light theme and
// lighter in the dark one.
QColor surfaceContainerHighest(const AppTheme& theme);
// The weakest container tone: the surface itself.
QColor surfaceContainerLow(const AppTheme& theme);
// A light tint of the primary colour (the primary at 24 % over the background).
QColor primaryContainer(const AppTheme& theme);
// Quiet text on surfaces: the theme's secondary text colour.
QColor onSurfaceVariant(const AppTheme& theme);
// Quiet text that must still read (a line under a title: a course's class, a note): the body text
// toned down over the background, opaque, with at least 4.5:1 contrast on the background and the
// surface (the divider grey that palette(mid) gives is a border tone, not a text colour).
QColor readableMuted(const AppTheme& theme);
// readableMuted of the current theme as a style sheet value: what a quiet label writes after
// "color:" (never palette(mid), the divider grey).
QString readableMutedCss();

// The colour as a style sheet value ("#rrggbb" or "rgba(r,g,b,a)").
QString css(const QColor& colour);

}  // namespace WidgetTones
