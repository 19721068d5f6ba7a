/*
 * Plugs the timetable page into the shell: registerAll hands over a factory for the page and
 * assigns two callbacks on the shared HomeShellSlots instance, so calling it again replaces those
 * callbacks instead of adding to them.
 */
#include "features/timetable_page/timetable_page_feature.h"

#include "features/timetable/presentation/widgets/timetable_generate_button.h"
#include "features/timetable_page/presentation/pages/schedules_page.h"

#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

namespace TimetablePageFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::timetable,
                                [](const HomeRouteContext&) -> QWidget* { return new SchedulesPage; });
    HomeShellSlots& slotList = HomeShellSlots::instance();
    slotList.timetableGenerationButton = [] { return new TimetableGenerationHeaderButton; };
    slotList.requestOpenTeacherWeeklyHours = [] { SchedulesPage::requestOpenTeacherWeeklyHours(); };
}

}  // namespace TimetablePageFeature
