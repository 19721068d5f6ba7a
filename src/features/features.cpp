#include "features/features.h"

#include "features/auth/auth_feature.h"

namespace Features {
void registerAll() { AuthFeature::registerAll(); }
}  // namespace Features
