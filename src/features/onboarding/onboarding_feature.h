#pragma once

namespace OnboardingFeature {
// Registers the introduction slides as the first screen shown on first use.
void registerAll();
}  // namespace OnboardingFeature
