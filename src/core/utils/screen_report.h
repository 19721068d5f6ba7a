// With VELTRA_REPORT_SCREENS=1 in the environment, the app prints on stdout each first screen it
// paints ("screen=signInPage monotonic_ns=…"), so a test that starts the real program as a user
// does can tell what is on screen from inside. Without the switch nothing is watched.
#pragma once

#include "core/utils/qt_fwd.h"

class QString;

namespace ScreenReport {

bool enabled();
// Prints `screen`'s object name at its first paint (once per widget), with `value` when given
// (" value=…": what the screen shows that a test compares, a count for instance).
void watch(QWidget* screen, const QString& value = {});

}  // namespace ScreenReport
