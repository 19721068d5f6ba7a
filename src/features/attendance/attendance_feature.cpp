#include "features/attendance/attendance_feature.h"

#include "features/attendance/presentation/widgets/student_attendance_tab.h"

#include "shell/shell_registry.h"

namespace AttendanceFeature {

void registerAll() {
    ShellRegistry::StudentDetailTab tab;
    tab.key = QStringLiteral("attendance");
    tab.title = QStringLiteral("Présences");
    tab.position = 8;
    tab.create = [](const ShellRegistry::StudentTabContext& student, QWidget* parent) -> QWidget* {
        return new StudentAttendanceTab(student.routeId, student.displayName, parent);
    };
    ShellRegistry::registerStudentDetailTab(std::move(tab));
}

}  // namespace AttendanceFeature
