/*
 * Gives the shell two callbacks, one that builds a class workspace and one that hands an open
 * workspace new class data; both start from JSON bytes read by readClassRoom. The shell's side
 * sees only a QWidget, so the concrete page type stays in here.
 */
#include "features/class_workspace/class_workspace_feature.h"

#include "features/class_workspace/presentation/pages/class_room_detail_content.h"

#include "shell/class_workspace_entry.h"
#include "shell/shell_registry.h"

#include "core/utils/json.h"
#include "core/utils/log.h"

namespace ClassWorkspaceFeature {

namespace {
// Text that can't be parsed or isn't an object is turned into an exception, so it ends in the same
// log line and empty result as a standard exception from fromJson.
std::optional<ClassRoomModel> readClassRoom(const QByteArray& text) {
    try {
        const auto json = JsonText::parse(text);
        if (!json || !json->is_object()) throw std::invalid_argument("classe");
        return ClassRoomModel::fromJson(*json);
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[ClassWorkspace] Classe illisible: ") + QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}
}  // namespace

void registerAll() {
    ClassWorkspaceEntry::Factory factory;
    factory.create = [](const ClassWorkspaceRequest& request, QWidget* parent) -> QWidget* {
        auto classRoom = readClassRoom(request.classRoom);
        // Null tells the caller that no workspace could be built.
        if (!classRoom) return nullptr;
        return new ClassRoomDetailContent({.classRoom = std::move(*classRoom),
                                           .onBack = request.onBack,
                                           .initialTab = request.initialTab,
                                           .coursesOnly = request.coursesOnly,
                                           .onReload = request.onReload},
                                          parent);
    };
    factory.setClassRoom = [](QWidget* workspace, const QByteArray& text) {
        // Null or a widget of another type makes the call do nothing; unreadable text likewise
        // leaves the shown class as it is.
        auto* content = qobject_cast<ClassRoomDetailContent*>(workspace);
        if (!content) return;
        if (auto classRoom = readClassRoom(text)) content->setClassRoom(*classRoom);
    };
    ClassWorkspaceEntry::registerFactory(std::move(factory));
}

}  // namespace ClassWorkspaceFeature
