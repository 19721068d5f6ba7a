#include "features/timetable/timetable_feature.h"

#include "features/timetable/presentation/state/timetable_generation_controller.h"

#include "core/di/session_hooks.h"
#include "core/notifications/local_notification_service.h"

namespace TimetableFeature {

void registerAll() {
    SessionHooks::instance().clearTimetableGeneration = [] { TimetableGenerationController::instance().clear(); };
    LocalNotificationService::instance().registerPayloadKind(QStringLiteral("timetable_generation"), [](QString) {});
}

}  // namespace TimetableFeature
