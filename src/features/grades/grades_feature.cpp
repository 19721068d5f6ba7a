#include "features/grades/grades_feature.h"

#include "features/grades/presentation/pages/student_grading_sheet_page.h"
#include "features/grades/presentation/widgets/student_bulletin_tab.h"
#include "features/grades/presentation/widgets/student_grading_tab.h"

#include "features/students/data/models/student_model.h"

#include "core/utils/json.h"

#include "shell/shell_registry.h"

namespace GradesFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::myGradeSheet,
                                [](const HomeRouteContext&) { return new StudentGradingSheetPage; });

    ShellRegistry::StudentDetailTab grading;
    grading.key = QStringLiteral("grading");
    grading.title = QStringLiteral("Notes");
    grading.position = 3;
    grading.create = [](const ShellRegistry::StudentTabContext& student, QWidget* parent) -> QWidget* {
        return new StudentGradingTab(student.routeId, student.displayName, parent);
    };
    ShellRegistry::registerStudentDetailTab(std::move(grading));

    ShellRegistry::StudentDetailTab bulletin;
    bulletin.key = QStringLiteral("bulletin");
    bulletin.title = QStringLiteral("Bulletin");
    bulletin.position = 4;
    bulletin.create = [](const ShellRegistry::StudentTabContext& student, QWidget* parent) -> QWidget* {
        const std::optional<Json> record = JsonText::parse(student.record);
        if (!record || !record->is_object()) return nullptr;
        return new StudentBulletinTab(StudentModel::fromJson(record->as_object()), parent);
    };
    ShellRegistry::registerStudentDetailTab(std::move(bulletin));
}

}  // namespace GradesFeature
