#include "features/features.h"

namespace Features {
void registerAll() {}
}  // namespace Features
