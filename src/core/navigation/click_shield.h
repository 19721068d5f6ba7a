// A form or dialog that closes under the mouse uncovers what lay behind it; the rest of the
// user's click (the second press of a double click, a button pressed twice in a hurry) must not
// land there. For a double-click interval after such a close, presses near the closing press are
// dropped, with their releases.
#pragma once

#include "core/utils/qt_fwd.h"

namespace ClickShield {

// Starts following the presses (a form or dialog calls it when it opens).
void watch();
// `closing` is about to close: when the last press landed on it, the spot of that press is
// shielded from now on for the double-click interval.
void shieldLastPressOn(const QWidget* closing);
bool isActive();

// Tests shorten the interval to see the shield go.
void setIntervalForTests(int ms);

}  // namespace ClickShield
