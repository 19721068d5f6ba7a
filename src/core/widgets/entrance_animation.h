// The entrance of a view: it fades in while sliding into place from `dy` pixels above (negative)
// or below (positive), with a duration, a start delay and an ease-out curve. The slide is drawn,
// not laid out, so the layout never moves; nothing happens while animations are off (tests).
#pragma once

#include "core/utils/qt_fwd.h"

namespace EntranceAnimation {

struct Options {
    int dy = 0;  // start offset: negative slides down from above, positive slides up from below
    int durationMs = 600;
    int delayMs = 0;
};

// Starts the entrance of `widget` now; the effect is removed when it ends or when the widget goes.
void play(QWidget* widget, Options options);

}  // namespace EntranceAnimation
