#include "features/features.h"

#include "features/auth/auth_feature.h"
#include "features/evaluations/data/evaluation_scores_sync_handlers.h"
#include "features/onboarding/onboarding_feature.h"
#include "features/students/data/students_sync_handlers.h"

namespace Features {
void registerAll() {
    AuthFeature::registerAll();
    OnboardingFeature::registerAll();
    StudentsSyncHandlers::registerAll();
    EvaluationScoresSyncHandlers::registerAll();
}
}  // namespace Features
