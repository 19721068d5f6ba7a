// The entrance of a page part: it fades in while sliding to its place from `offsetY` pixels
// above (negative) or below (positive), after `delayMs`, with an ease-out curve. The slide is
// painted by a graphics effect, so the layout keeps the widget where it belongs throughout.
// Nothing runs while animations are off (tests), and the effect is removed once it has played.
#pragma once

#include "core/utils/qt_fwd.h"

namespace EntranceAnimation {

void play(QWidget* widget, int durationMs, int delayMs = 0, int offsetY = 0);

// Offsets used by the sign-in and onboarding parts.
inline constexpr int kFromAbove = -20;
inline constexpr int kFromBelow = 20;

}  // namespace EntranceAnimation
