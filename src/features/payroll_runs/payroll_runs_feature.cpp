#include "features/payroll_runs/payroll_runs_feature.h"

#include "features/payroll_runs/presentation/pages/payroll_page.h"

#include "shell/shell_registry.h"

namespace PayrollRunsFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::humanResources,
                                [](const HomeRouteContext&) -> QWidget* { return new PayrollPage; });
}

}  // namespace PayrollRunsFeature
