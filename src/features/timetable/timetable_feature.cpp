#include "features/timetable/timetable_feature.h"

#include "features/timetable/presentation/state/timetable_generation_controller.h"

#include "core/di/session_hooks.h"
#include "core/notifications/local_notification_service.h"
#include "shell/home_menu_navigator.h"

namespace TimetableFeature {

void registerAll() {
    SessionHooks::instance().clearTimetableGeneration = [] { TimetableGenerationController::instance().clear(); };
    // The toast of a finished generation opens the timetables, where its grid or proposals are.
    LocalNotificationService::instance().registerPayloadKind(
        QStringLiteral("timetable_generation"), [](QString) { HomeMenuNavigator::goInMainWindow(MenuId::timetable); });
}

}  // namespace TimetableFeature
