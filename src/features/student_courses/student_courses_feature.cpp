#include "features/student_courses/student_courses_feature.h"

#include "features/student_courses/presentation/widgets/student_courses_tab.h"

#include "core/utils/json.h"

#include "shell/shell_registry.h"

namespace StudentCoursesFeature {

void registerAll() {
    ShellRegistry::StudentDetailTab courses;
    courses.key = QStringLiteral("courses");
    courses.title = QStringLiteral("Cours");
    courses.position = 6;
    courses.create = [](const ShellRegistry::StudentTabContext& student, QWidget* parent) -> QWidget* {
        const std::optional<Json> record = JsonText::parse(student.record);
        if (!record || !record->is_object()) return nullptr;
        return new StudentCoursesTab(StudentModel::fromJson(record->as_object()), parent);
    };
    ShellRegistry::registerStudentDetailTab(std::move(courses));
}

}  // namespace StudentCoursesFeature
