#include "features/home/home_feature.h"

#include "core/widgets/auth_wrapper.h"
#include "core/widgets/sync_status_banner.h"
#include "features/auth/presentation/pages/profile_page.h"
#include "features/auth/presentation/widgets/home_logout_action.h"
#include "features/home/presentation/pages/home_page.h"
#include "shell/agent_permissions.h"
#include "shell/home_shell_slots.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/flow/school_essential_setup_alert_action.h"
#include "features/home/presentation/widgets/server_connection_settings_card.h"
#include "features/home/presentation/widgets/sync_mode_settings_card.h"

namespace HomeFeature {

void registerAll() {
    AuthWrapper::homePage().set([] { return new HomePage; });

    HomeShellSlots::instance().confirmLogout = [](QWidget* from) { HomeLogoutAction::confirm(from); };
    HomeShellSlots::instance().essentialSetupAlert = [] { return new SchoolEssentialSetupAlertAction; };

    HomeSchoolFlowHandler::syncStatusBanner() = [] { return new SyncStatusBanner; };
    ProfilePage::syncModeSettingsCard().set([] { return new SyncModeSettingsCard; });
    ProfilePage::serverConnectionSettingsCard().set([] { return new ServerConnectionSettingsCard; });
    ServerConnectionSettingsCard::mayManageDegreeSchoolsLoader() = []() -> QCoro::Task<bool> {
        co_return AgentPermissions::load().canManageDegreeSchools();
    };
}

}  // namespace HomeFeature
