// One switch for every animation of the app (tests turn them off so nothing waits on time).
#pragma once

namespace Animations {
bool enabled();
void setEnabled(bool enabled);
// `ms` while animations run, else 0.
int duration(int ms);
}  // namespace Animations
