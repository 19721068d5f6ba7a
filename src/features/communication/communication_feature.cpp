/*
 * Hands the shell registry a student detail tab for announcements, so the shell needs no include
 * of its widget.
 */
#include "features/communication/communication_feature.h"

#include "features/communication/presentation/widgets/student_announcements_tab.h"

#include "shell/shell_registry.h"

namespace CommunicationFeature {

void registerAll() {
    // The designated initialisers must stay in the order the registry's struct declares its
    // fields.
    ShellRegistry::registerStudentDetailTab(
        {.key = QStringLiteral("announcements"),
         .title = QStringLiteral("Communiqués"),
         .position = 5,
         .create = ShellRegistry::studentTab<StudentAnnouncementsTab>()});
}

}  // namespace CommunicationFeature
