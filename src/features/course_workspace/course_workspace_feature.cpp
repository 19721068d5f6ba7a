/*
 * Fills two registries: the tabs shown on a catalogue course, and the factory that opens a course
 * workspace. The factory receives the course and class as JSON text, turns them into models and
 * hands them to a new screen, to which the workspace tabs are then attached. Its lambdas run long
 * after registration, so they hold their own copies of what they need.
 */
#include "features/course_workspace/course_workspace_feature.h"

#include "features/ai_tutor/presentation/widgets/course_prof_ai_tab.h"
#include "features/course_materials/presentation/widgets/course_materials_tab.h"
#include "features/course_workspace/presentation/pages/course_detail_content.h"
#include "features/course_workspace/presentation/pages/course_workspace_tabs_wiring.h"
#include "features/evaluations/presentation/widgets/course_max_detail_content.h"

#include "shell/shell_registry.h"

#include "core/utils/json.h"
#include "core/utils/log.h"

namespace CourseWorkspaceFeature {

namespace {
std::optional<QString> nonEmpty(const QString& text) {
    return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text.trimmed());
}
}  // namespace

void registerAll() {
    // A catalogue course's detail: the shared resources are managed there, the school's own are not.
    const std::pair<const char*, CourseMaterialCategory> shelves[] = {{"Plan du cours", CourseMaterialCategory::plan},
                                                                      {"Contenus", CourseMaterialCategory::content},
                                                                      {"Exercices", CourseMaterialCategory::exercise}};
    // Emptied first, so that registering again does not add the same tabs twice.
    CourseMaxDetailContent::clearRegisteredTabs();
    for (const auto& [title, category] : shelves) {
        // The lambda copies the category because the local array is gone by the time a tab is
        // built.
        CourseMaxDetailContent::registerTab(
            QString::fromUtf8(title), [shelf = category](const CourseModel& course) -> QWidget* {
                // With no school the school section stays hidden; the flags allow managing shared
                // materials only, with the tab not read-only.
                return new CourseMaterialsTab(course, shelf, std::nullopt, true, false, false);
            });
    }
    CourseMaxDetailContent::registerTab(QStringLiteral("Prof IA"), [](const CourseModel& course) -> QWidget* {
        return new CourseProfAiTab(course, std::nullopt);
    });
    ShellRegistry::registerCourseWorkspace(
        [](const ShellRegistry::CourseWorkspaceRequest& request, QWidget* parent) -> QWidget* {
            CourseDetailContent::Options options;
            try {
                const auto course = JsonText::parse(request.course);
                // Thrown so that unreadable text and a failing fromJson end in the same catch.
                if (!course) throw std::invalid_argument("course");
                options.course = CourseModel::fromJson(*course);
                if (!request.initialClassRoom.trimmed().isEmpty()) {
                    // The class is optional: text that does not parse to an object just opens the
                    // workspace without one. An exception from fromJson still cancels the whole
                    // screen.
                    const auto classRoom = JsonText::parse(request.initialClassRoom);
                    if (classRoom && classRoom->is_object()) options.initialClassRoom = ClassRoomModel::fromJson(*classRoom);
                }
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("[CourseWorkspace] Cours illisible: ") + QString::fromUtf8(e.what()));
                // Callers must expect a null widget here.
                return nullptr;
            }
            options.lockClassRoom = request.lockClassRoom;
            options.fallbackLevelId = nonEmpty(request.fallbackLevelId);
            options.fallbackOptionId = nonEmpty(request.fallbackOptionId);
            options.onBack = request.onBack;
            auto* screen = new CourseDetailContent(std::move(options), parent);
            CourseWorkspaceTabsWiring::attach(screen);
            return screen;
        });
}

}  // namespace CourseWorkspaceFeature
