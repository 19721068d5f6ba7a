/*
 * Reads and sets a persistent flag; nothing here clears it.
 */
#pragma once

namespace OnboardingStorage {
bool hasSeenOnboarding();
void setOnboardingSeen();
}  // namespace OnboardingStorage
