/*
 * Zeroes durations while one process-wide flag is off; it starts on.
 */
#include "core/utils/animations.h"

namespace Animations {
namespace {
bool g_enabled = true;
}
bool enabled() { return g_enabled; }
void setEnabled(bool enabled) { g_enabled = enabled; }
int duration(int ms) { return g_enabled ? ms : 0; }
}  // namespace Animations
