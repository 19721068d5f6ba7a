/*
 * Keeps the onboarding flag in the app's preferences; with no stored value, onboarding counts as
 * not seen.
 */
#include "core/storage/onboarding_storage.h"

#include "core/utils/preferences.h"

namespace OnboardingStorage {
bool hasSeenOnboarding() { return Preferences::instance().getBool(QStringLiteral("onboarding_seen")).value_or(false); }
void setOnboardingSeen() { Preferences::instance().setBool(QStringLiteral("onboarding_seen"), true); }
}  // namespace OnboardingStorage
