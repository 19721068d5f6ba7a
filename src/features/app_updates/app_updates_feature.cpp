/*
 * Hands the update check, the notification prompt and the administration page to the shell and the
 * notification page as callbacks, so each one runs when its caller invokes it and not at
 * registration.
 */
#include "features/app_updates/app_updates_feature.h"

#include "features/app_updates/presentation/app_update_service.h"
#include "features/app_updates/presentation/pages/app_updates_admin_page.h"
#include "features/notifications/presentation/pages/notification_detail_page.h"

#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

namespace AppUpdatesFeature {

void registerAll() {
    HomeShellSlots::instance().checkAppUpdate = [](QWidget* context) { AppUpdateService::checkAndPrompt(context); };
    NotificationDetailPage::updatePrompt() = [](QWidget* page, JsonObject data, QString title, QString body) {
        // The lambda owns its arguments by value, so they move on into the coroutine.
        AppUpdateService::promptFromNotificationData(page, std::move(data), std::move(title), std::move(body));
    };
    ShellRegistry::registerPage(MenuId::appUpdates,
                                [](const HomeRouteContext&) -> QWidget* { return new AppUpdatesAdminPage; });
}

}  // namespace AppUpdatesFeature
