#include "features/students/students_feature.h"

#include "features/students/presentation/pages/student_my_situation_page.h"
#include "features/students/presentation/pages/students_page.h"

#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

namespace StudentsFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::students, [](const HomeRouteContext&) -> QWidget* { return new StudentsPage; });
    ShellRegistry::registerCreateAction(MenuId::students, [] { StudentsPage::showCreateForm(); });
    ShellRegistry::registerPage(MenuId::mySituation,
                                [](const HomeRouteContext&) -> QWidget* { return new StudentMySituationPage; });
    HomeShellSlots::instance().setStudentSituationInitialTab = [](QString tab) {
        StudentMySituationPage::setPendingInitialTab(std::move(tab));
    };
}

}  // namespace StudentsFeature
