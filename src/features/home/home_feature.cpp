/*
 * Plugs the home page and the concrete widgets and actions behind the shell's slots, so that the
 * shell can use them without including their headers. Each slot receives a function, and nothing
 * is built until it is called.
 */
#include "features/home/home_feature.h"

#include "core/widgets/auth_wrapper.h"
#include "core/widgets/sync_status_banner.h"
#include "features/auth/presentation/widgets/home_logout_action.h"
#include "features/home/presentation/pages/home_page.h"
#include "shell/agent_permissions.h"
#include "shell/home_content_hooks.h"
#include "shell/home_shell_slots.h"
#include "features/schools/presentation/flow/school_essential_setup_alert_action.h"
#include "features/home/presentation/widgets/server_connection_settings_card.h"
#include "features/home/presentation/widgets/sync_mode_settings_card.h"

namespace HomeFeature {

void registerAll() {
    // Each call makes a new page without a parent, so the caller has to place it in a window or
    // delete it.
    AuthWrapper::homePage().set([] { return new HomePage; });

    HomeShellSlots& shellSlots = HomeShellSlots::instance();
    shellSlots.confirmLogout = [](QWidget* from) { HomeLogoutAction::confirm(from); };
    shellSlots.essentialSetupAlert = [] { return new SchoolEssentialSetupAlertAction; };
    shellSlots.syncStatusBanner = [] { return new SyncStatusBanner; };
    shellSlots.syncModeSettingsCard = [] { return new SyncModeSettingsCard; };
    shellSlots.serverConnectionSettingsCard = [] { return new ServerConnectionSettingsCard; };
    // Goes to HomeContentHooks, not to the shell slots, and reads the permissions anew on each
    // call, so a change of rights shows at the next question.
    HomeContentHooks::instance().loadMayManageDegreeSchools = []() -> QCoro::Task<bool> {
        co_return AgentPermissions::load().canManageDegreeSchools();
    };
}

}  // namespace HomeFeature
