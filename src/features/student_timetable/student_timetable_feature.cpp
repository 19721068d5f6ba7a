#include "features/student_timetable/student_timetable_feature.h"

#include "features/student_timetable/presentation/pages/student_my_schedule_page.h"
#include "features/student_timetable/presentation/widgets/student_schedule_tab.h"

#include "shell/shell_registry.h"

namespace StudentTimetableFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::mySchedule, [](const HomeRouteContext&) { return new StudentMySchedulePage; });

    ShellRegistry::StudentDetailTab schedule;
    schedule.key = QStringLiteral("schedule");
    schedule.title = QStringLiteral("Horaire");
    schedule.position = 7;
    schedule.create = [](const ShellRegistry::StudentTabContext& student, QWidget* parent) -> QWidget* {
        return new StudentScheduleTab(student.routeId, parent);
    };
    ShellRegistry::registerStudentDetailTab(std::move(schedule));
}

}  // namespace StudentTimetableFeature
