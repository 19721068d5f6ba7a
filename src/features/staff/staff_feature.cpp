/*
 * Registers two things for the agents menu entry: a factory that makes a new page at each call,
 * and the action that opens the add form.
 */
#include "features/staff/staff_feature.h"

#include "features/staff/presentation/pages/agents_page.h"

#include "shell/shell_registry.h"

namespace StaffFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::agents, [](const HomeRouteContext&) -> QWidget* { return new AgentsPage; });
    ShellRegistry::registerCreateAction(MenuId::agents, [] { AgentsPage::showAddForm(); });
}

}  // namespace StaffFeature
