/*
 * Adds the tab to the shell's registry under the key "courses" at position 6, with its create
 * entry supplied by the StudentTabRecord template for StudentCoursesTab.
 */
#include "features/student_courses/student_courses_feature.h"

#include "features/student_courses/presentation/widgets/student_courses_tab.h"
#include "features/students/presentation/utils/student_tab_record.h"

#include "shell/shell_registry.h"

namespace StudentCoursesFeature {

void registerAll() {
    ShellRegistry::registerStudentDetailTab(
        {.key = QStringLiteral("courses"),
         .title = QStringLiteral("Cours"),
         .position = 6,
         .create = StudentTabRecord::tab<StudentCoursesTab>()});
}

}  // namespace StudentCoursesFeature
