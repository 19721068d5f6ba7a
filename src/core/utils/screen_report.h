// With VELTRA_REPORT_SCREENS=1 in the environment, the app prints on stdout each first screen it
// paints ("screen=signInPage monotonic_ns=…"), so a test that starts the real program as a user
// does can tell what is on screen from inside. Without the switch nothing is watched.
#pragma once

class QWidget;

namespace ScreenReport {

bool enabled();
// Prints `screen`'s object name at its first paint (once per widget).
void watch(QWidget* screen);

}  // namespace ScreenReport
