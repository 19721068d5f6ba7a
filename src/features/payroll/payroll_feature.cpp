#include "features/payroll/payroll_feature.h"

#include "features/payroll/presentation/pages/payroll_setup_page.h"

#include "shell/shell_registry.h"

namespace PayrollFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::humanResources,
                                [](const HomeRouteContext&) -> QWidget* { return new PayrollSetupPage; });
}

}  // namespace PayrollFeature
