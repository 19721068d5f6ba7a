/*
 * Hands the shell the factories for the super admin's section flow and selector, the sections page
 * and its create action. Each widget factory makes a new object when it is called, not at
 * registration.
 */
#include "features/classes/classes_feature.h"

#include "features/classes/presentation/flow/home_super_admin_section_selector.h"
#include "features/classes/presentation/flow/super_admin_section_flow_handler.h"
#include "features/classes/presentation/pages/sections_page.h"
#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

namespace ClassesFeature {

void registerAll() {
    HomeShellSlots& shell = HomeShellSlots::instance();
    shell.superAdminSectionFlow = [](QWidget* content) { return new SuperAdminSectionFlowHandler(content); };
    // The selector is made without a parent, so whoever calls the factory must give it one or
    // delete it.
    shell.superAdminSectionSelector = [] { return new HomeSuperAdminSectionSelector; };
    // The sections catalogue; "Voir les cours" opens the detail the max-courses feature registers.
    ShellRegistry::registerPage(MenuId::sections, [](const HomeRouteContext&) -> QWidget* { return new SectionsPage; });
    ShellRegistry::registerCreateAction(MenuId::sections, [] { SectionsPage::showAddForm(); });
}

}  // namespace ClassesFeature
