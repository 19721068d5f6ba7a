#include "features/students/students_feature.h"

#include "features/students/presentation/pages/students_page.h"

#include "shell/shell_registry.h"

namespace StudentsFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::students, [](const HomeRouteContext&) -> QWidget* { return new StudentsPage; });
}

}  // namespace StudentsFeature
