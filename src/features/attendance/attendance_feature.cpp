/*
 * Adds one entry, keyed "attendance" at position 8, to the shell registry's student detail tabs;
 * the tab is known only once registerAll has run.
 */
#include "features/attendance/attendance_feature.h"

#include "features/attendance/presentation/widgets/student_attendance_tab.h"

#include "shell/shell_registry.h"

namespace AttendanceFeature {

void registerAll() {
    ShellRegistry::registerStudentDetailTab(
        {.key = QStringLiteral("attendance"),
         .title = QStringLiteral("Présences"),
         .position = 8,
         .create = ShellRegistry::studentTab<StudentAttendanceTab>()});
}

}  // namespace AttendanceFeature
