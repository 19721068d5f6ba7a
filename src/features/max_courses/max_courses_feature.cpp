#include "features/max_courses/max_courses_feature.h"

#include "features/max_courses/presentation/pages/max_courses_page.h"

#include "shell/shell_registry.h"

namespace MaxCoursesFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::maxCoursePoints,
                                [](const HomeRouteContext&) -> QWidget* { return new MaxCoursesPage; });
}

}  // namespace MaxCoursesFeature
