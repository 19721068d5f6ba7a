#include "features/grades/grades_feature.h"

#include "features/grades/presentation/pages/student_grading_sheet_page.h"
#include "features/grades/presentation/widgets/student_bulletin_tab.h"
#include "features/grades/presentation/widgets/student_grading_tab.h"

#include "features/students/presentation/utils/student_tab_record.h"

#include "shell/shell_registry.h"

namespace GradesFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::myGradeSheet,
                                [](const HomeRouteContext&) { return new StudentGradingSheetPage; });

    ShellRegistry::registerStudentDetailTab(
        {.key = QStringLiteral("grading"),
         .title = QStringLiteral("Notes"),
         .position = 3,
         .create = [](const ShellRegistry::StudentTabContext& student, QWidget* parent) -> QWidget* {
             return new StudentGradingTab(student.routeId, student.displayName, parent);
         }});

    ShellRegistry::registerStudentDetailTab(
        {.key = QStringLiteral("bulletin"),
         .title = QStringLiteral("Bulletin"),
         .position = 4,
         .create = [](const ShellRegistry::StudentTabContext& student, QWidget* parent) {
             return StudentTabRecord::makeTab<StudentBulletinTab>(student.record, parent);
         }});
}

}  // namespace GradesFeature
