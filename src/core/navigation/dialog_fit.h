// Every dialog shows the whole of its content: it is no wider than the window it stands over
// (less a margin), so that a phone's 390 px never cut its text; it is as tall as its content needs
// at that width, growing when a message appears in it (a server's refusal under a field), up to
// the window's height; it shows over the middle of that window, however tall; and it draws a thin
// frame of its own, so that it stands out from the page behind it when the desktop draws none.
//
// One rule for every dialog, applied by an application-wide filter: watch() installs it once
// (at start, and by Dialogs::open for the tests that open dialogs without the app).
#pragma once

#include "core/utils/qt_fwd.h"

namespace DialogFit {

void watch();
// What the filter does when `dialog` shows or its layout changes.
void fit(QDialog* dialog);
// Where a dialog that its code did not place stands when it shows: over the middle of the window
// it stands over, within it (a bottom sheet stays on the window's bottom edge).
void centre(QDialog* dialog);
// The margin kept between a dialog and the edges of the window it stands over.
constexpr int kWindowMargin = 8;

}  // namespace DialogFit
