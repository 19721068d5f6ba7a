#include "features/communication/communication_feature.h"

#include "features/communication/presentation/widgets/student_announcements_tab.h"

#include "shell/shell_registry.h"

namespace CommunicationFeature {

void registerAll() {
    ShellRegistry::StudentDetailTab tab;
    tab.key = QStringLiteral("announcements");
    tab.title = QStringLiteral("Communiqués");
    tab.position = 5;
    tab.create = [](const ShellRegistry::StudentTabContext& student, QWidget* parent) -> QWidget* {
        return new StudentAnnouncementsTab(student.routeId, parent);
    };
    ShellRegistry::registerStudentDetailTab(std::move(tab));
}

}  // namespace CommunicationFeature
