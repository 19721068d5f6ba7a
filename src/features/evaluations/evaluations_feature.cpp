/*
 * Registers the course and exam pages with the shell as factories, so a page is built when its
 * factory is called, not at registration.
 */
#include "features/evaluations/evaluations_feature.h"

#include "features/evaluations/presentation/pages/all_courses_page.h"
#include "features/evaluations/presentation/pages/all_exams_page.h"

#include "shell/shell_registry.h"

namespace EvaluationsFeature {

void registerAll() {
    using V = HomePageVariant;
    ShellRegistry::registerPage(
        MenuId::courses, [](const HomeRouteContext&) -> QWidget* { return new AllCoursesPage; }, V::superAdmin);
    // Carries the same variant as the courses page, so the action and its page go together.
    ShellRegistry::registerCreateAction(
        MenuId::courses, [] { AllCoursesPage::showAddForm(); }, V::superAdmin);
    ShellRegistry::registerPage(MenuId::exams, [](const HomeRouteContext&) -> QWidget* { return new AllExamsPage; });
}

}  // namespace EvaluationsFeature
