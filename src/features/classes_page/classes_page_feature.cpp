/*
 * Registers the builder of the classes page and its create action under the same menu id, so the
 * shell can reach both.
 */
#include "features/classes_page/classes_page_feature.h"

#include "features/classes_page/presentation/pages/classes_page.h"

#include "shell/shell_registry.h"

namespace ClassesPageFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::classes, [](const HomeRouteContext&) -> QWidget* { return new ClassesPage; });
    ShellRegistry::registerCreateAction(MenuId::classes, [] { ClassesPage::showAddForm(); });
}

}  // namespace ClassesPageFeature
