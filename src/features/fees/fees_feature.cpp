#include "features/fees/fees_feature.h"

#include "features/fees/presentation/pages/school_fees_page.h"

#include "shell/shell_registry.h"

namespace FeesFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::schoolFees, [](const HomeRouteContext&) { return new SchoolFeesPage; });
    ShellRegistry::registerCreateAction(MenuId::schoolFees, [] { SchoolFeesPage::showAddForm(); });
}

}  // namespace FeesFeature
