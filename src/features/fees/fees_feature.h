// Plugs the fee configuration into the home shell: the fee types page of menu 13 and its add
// action.
#pragma once

namespace FeesFeature {
void registerAll();
}  // namespace FeesFeature
