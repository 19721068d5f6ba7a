#pragma once

namespace HomeFeature {
// Registers the home page with the first screen.
void registerAll();
}  // namespace HomeFeature
