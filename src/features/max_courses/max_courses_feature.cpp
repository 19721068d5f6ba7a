/*
 * Connects this feature's screens to the shell menu, the option detail and the sections page, each
 * of which receives a factory that builds a new widget per call.
 */
#include "features/max_courses/max_courses_feature.h"

#include "features/academic_pages/presentation/widgets/option_detail_content.h"
#include "features/classes/presentation/pages/sections_page.h"
#include "features/max_courses/presentation/pages/courses_page.h"
#include "features/max_courses/presentation/pages/degree_detail_page.h"
#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/option_max_courses_view.h"

#include "shell/shell_registry.h"

namespace MaxCoursesFeature {

// Builds no widget itself. The factories capture nothing, so they can be kept and called long
// after this returns.
void registerAll() {
    ShellRegistry::registerPage(MenuId::maxCoursePoints,
                                [](const HomeRouteContext&) -> QWidget* { return new MaxCoursesPage; });
    // "Cours" for everyone but the super admin, whose catalogue the evaluations feature registers.
    const auto courses = [](const HomeRouteContext&) -> QWidget* { return new CoursesPage; };
    ShellRegistry::registerPage(MenuId::courses, courses);
    // This factory passes on the parent it is given; the others create their page without one.
    OptionDetailContent::setBodyFactory(
        [](const OptionModel& option, QWidget* parent) -> QWidget* { return new OptionMaxCoursesView(option, parent); });
    SectionsPage::setDegreeDetailFactory([](const DegreeModel& section) -> QWidget* { return new DegreeDetailPage(section); });
}

}  // namespace MaxCoursesFeature
