/*
 * Gives the shell factories for three menu pages, and create actions for two of them. A page is
 * built when its factory runs, ignores the route context and has no parent, so the caller must
 * take it over.
 */
#include "features/treasury/treasury_feature.h"

#include "features/treasury/presentation/pages/currencies_page.h"
#include "features/treasury/presentation/pages/financial_treasury_page.h"
#include "features/treasury/presentation/pages/treasury_config_page.h"

#include "shell/shell_registry.h"

namespace TreasuryFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::currencies, [](const HomeRouteContext&) { return new CurrenciesPage; });
    ShellRegistry::registerCreateAction(MenuId::currencies, [] { CurrenciesPage::showAddForm(); });
    ShellRegistry::registerPage(MenuId::treasury, [](const HomeRouteContext&) { return new FinancialTreasuryPage; });
    ShellRegistry::registerCreateAction(MenuId::treasury, [] { FinancialTreasuryPage::openCreateDialog(); });
    // The settings page registers no create action, unlike the two pages above.
    ShellRegistry::registerPage(MenuId::treasurySettings,
                                [](const HomeRouteContext&) { return new TreasuryConfigPage; });
}

}  // namespace TreasuryFeature
