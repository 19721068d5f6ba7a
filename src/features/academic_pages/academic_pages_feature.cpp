/*
 * Fills the shell's registry with the academic menus, pairing a menu id with a factory that builds
 * its page and, for some menus, with an action that opens a create form. Nothing is built here:
 * the lambdas run when the registry's users call them. Levels and options are registered twice,
 * once for the super admin variant and once without a variant, with different page classes.
 */
#include "features/academic_pages/academic_pages_feature.h"

#include "features/academic_pages/presentation/pages/all_levels_page.h"
#include "features/academic_pages/presentation/pages/all_options_page.h"
#include "features/academic_pages/presentation/pages/all_periods_page.h"
#include "features/academic_pages/presentation/pages/all_study_domains_page.h"
#include "features/academic_pages/presentation/pages/all_terms_page.h"
#include "features/academic_pages/presentation/pages/level_class_options_page.h"
#include "features/academic_pages/presentation/pages/levels_page.h"
#include "features/academic_pages/presentation/pages/options_page.h"
#include "features/academic_pages/presentation/pages/regimes_page.h"
#include "features/academic_pages/presentation/pages/school_years_page.h"

#include "shell/shell_registry.h"

namespace AcademicPagesFeature {

// Each page factory returns a new widget without a parent, so whoever calls it must take
// ownership.
void registerAll() {
    using V = HomePageVariant;
    ShellRegistry::registerPage(
        MenuId::levels, [](const HomeRouteContext&) -> QWidget* { return new AllLevelsPage; }, V::superAdmin);
    // The create action receives no page. AllLevelsPage::showAddForm is static and finds the page
    // through pageOnScreen, doing nothing if there is none. Page and action must name the same
    // variant, or the button would address a class that is not the one displayed.
    ShellRegistry::registerCreateAction(
        MenuId::levels, [] { AllLevelsPage::showAddForm(); }, V::superAdmin);
    // Registered without a variant and, unlike options below, without a create action beside it:
    // only the super admin registration of levels has one.
    ShellRegistry::registerPage(MenuId::levels, [](const HomeRouteContext&) -> QWidget* { return new LevelsPage; });
    ShellRegistry::registerPage(
        MenuId::options, [](const HomeRouteContext&) -> QWidget* { return new AllOptionsPage; }, V::superAdmin);
    ShellRegistry::registerCreateAction(
        MenuId::options, [] { AllOptionsPage::showAddForm(); }, V::superAdmin);
    ShellRegistry::registerPage(MenuId::options, [](const HomeRouteContext&) -> QWidget* { return new OptionsPage; });
    // Calls OptionsPage, not AllOptionsPage, to match the page registered without a variant just
    // above.
    ShellRegistry::registerCreateAction(MenuId::options, [] { OptionsPage::showAddForm(); });
    // The platform's catalogues: one page for whoever the menus lead to them.
    ShellRegistry::registerPage(MenuId::schoolYears,
                                [](const HomeRouteContext&) -> QWidget* { return new SchoolYearsPage; });
    ShellRegistry::registerCreateAction(MenuId::schoolYears, [] { SchoolYearsPage::showAddForm(); });
    // Terms, periods, study domains and level class options register a page only; no create action
    // goes with them here.
    ShellRegistry::registerPage(MenuId::terms, [](const HomeRouteContext&) -> QWidget* { return new AllTermsPage; });
    ShellRegistry::registerPage(MenuId::periods,
                                [](const HomeRouteContext&) -> QWidget* { return new AllPeriodsPage; });
    ShellRegistry::registerPage(MenuId::studyDomains,
                                [](const HomeRouteContext&) -> QWidget* { return new AllStudyDomainsPage; });
    ShellRegistry::registerPage(MenuId::levelClassOptions,
                                [](const HomeRouteContext&) -> QWidget* { return new LevelClassOptionsPage; });
    ShellRegistry::registerPage(MenuId::regimes, [](const HomeRouteContext&) -> QWidget* { return new RegimesPage; });
    ShellRegistry::registerCreateAction(MenuId::regimes, [] { RegimesPage::showAddForm(); });
}

}  // namespace AcademicPagesFeature
