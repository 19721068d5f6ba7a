// Plugs the fees into the home shell: the fee types page of menu 13 and its add action, and the
// student's own payments page of menu 12.
#pragma once

namespace FeesFeature {
void registerAll();
}  // namespace FeesFeature
