/*
 * Makes both timetable views reachable through the shell: the signed-in student's page by its menu
 * id, the tab by its key.
 */
#include "features/student_timetable/student_timetable_feature.h"

#include "features/student_timetable/presentation/pages/student_my_schedule_page.h"
#include "features/student_timetable/presentation/widgets/student_schedule_tab.h"

#include "shell/shell_registry.h"

namespace StudentTimetableFeature {

void registerAll() {
    // The route context is ignored because the page finds the student by itself.
    ShellRegistry::registerPage(MenuId::mySchedule, [](const HomeRouteContext&) { return new StudentMySchedulePage; });

    ShellRegistry::registerStudentDetailTab(
        {.key = QStringLiteral("schedule"),
         .title = QStringLiteral("Horaire"),
         .position = 7,
         .create = ShellRegistry::studentTab<StudentScheduleTab>()});
}

}  // namespace StudentTimetableFeature
