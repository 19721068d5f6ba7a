#include "features/course_workspace/course_workspace_feature.h"

#include "features/course_workspace/presentation/pages/course_detail_content.h"
#include "features/course_workspace/presentation/pages/course_workspace_tabs_wiring.h"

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
    ShellRegistry::registerCourseWorkspace(
        [](const ShellRegistry::CourseWorkspaceRequest& request, QWidget* parent) -> QWidget* {
            CourseDetailContent::Options options;
            try {
                const auto course = JsonText::parse(request.course);
                if (!course) throw std::invalid_argument("course");
                options.course = CourseModel::fromJson(*course);
                if (!request.initialClassRoom.trimmed().isEmpty()) {
                    const auto classRoom = JsonText::parse(request.initialClassRoom);
                    if (classRoom && classRoom->is_object()) options.initialClassRoom = ClassRoomModel::fromJson(*classRoom);
                }
            } catch (const std::exception& e) {
                Log::error(QStringLiteral("[CourseWorkspace] Cours illisible: ") + QString::fromUtf8(e.what()));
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
