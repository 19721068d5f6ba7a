/*
 * Hands the shell one page and two student-detail tabs as factories, so registering builds no
 * widget; each is created when its factory is called.
 */
#include "features/grades/grades_feature.h"

#include "features/grades/presentation/pages/student_grading_sheet_page.h"
#include "features/grades/presentation/widgets/student_bulletin_tab.h"
#include "features/grades/presentation/widgets/student_grading_tab.h"

#include "features/students/presentation/utils/student_tab_record.h"

#include "shell/shell_registry.h"

namespace GradesFeature {

void registerAll() {
    // The route context is ignored and the page is created without a parent, so whoever calls the
    // factory has to give it an owner.
    ShellRegistry::registerPage(MenuId::myGradeSheet,
                                [](const HomeRouteContext&) { return new StudentGradingSheetPage; });

    ShellRegistry::registerStudentDetailTab(
        {.key = QStringLiteral("grading"),
         .title = QStringLiteral("Notes"),
         .position = 3,
         .create = ShellRegistry::studentTab<StudentGradingTab>()});

    ShellRegistry::registerStudentDetailTab(
        {.key = QStringLiteral("bulletin"),
         .title = QStringLiteral("Bulletin"),
         .position = 4,
         .create = StudentTabRecord::tab<StudentBulletinTab>()});
}

}  // namespace GradesFeature
