/*
 * Gives the shell one factory per menu entry; each call builds a new page without a parent and
 * ignores the route context, so the receiver of the pointer must take ownership of the widget.
 */
#include "features/deliberation/deliberation_feature.h"

#include "features/deliberation/presentation/pages/deliberation_page.h"
#include "features/deliberation/presentation/pages/proclamations_page.h"

#include "shell/shell_registry.h"

namespace DeliberationFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::deliberation,
                                [](const HomeRouteContext&) -> QWidget* { return new DeliberationPage; });
    ShellRegistry::registerPage(MenuId::proclamations,
                                [](const HomeRouteContext&) -> QWidget* { return new ProclamationsPage; });
}

}  // namespace DeliberationFeature
