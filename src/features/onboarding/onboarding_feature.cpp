#include "features/onboarding/onboarding_feature.h"

#include "core/widgets/auth_wrapper.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"

namespace OnboardingFeature {

void registerAll() {
    AuthWrapper::onboardingPage().set([] { return new OnboardingPage; });
}

}  // namespace OnboardingFeature
