#include "features/home/home_feature.h"

#include "core/widgets/auth_wrapper.h"
#include "features/home/presentation/pages/home_page.h"

namespace HomeFeature {

void registerAll() {
    AuthWrapper::homePage().set([] { return new HomePage; });
}

}  // namespace HomeFeature
