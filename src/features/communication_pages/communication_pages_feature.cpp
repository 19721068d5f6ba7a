/*
 * Connects the communication pages to the shell by handing it factories and actions; no page is
 * created here. The shell runs a factory when it needs the page, and the caller receives a newly
 * allocated widget.
 */
#include "features/communication_pages/communication_pages_feature.h"

#include "features/communication_pages/presentation/pages/all_activities_page.h"
#include "features/communication_pages/presentation/pages/announcements_page.h"
#include "features/communication_pages/presentation/pages/customer_support_page.h"
#include "features/communication_pages/presentation/pages/customer_support_settings_page.h"
#include "features/communication_pages/presentation/pages/school_year_events_page.h"

#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

namespace CommunicationPagesFeature {

// Must run before the shell looks these menus up. The create actions call static functions, so
// they need no page instance.
void registerAll() {
    ShellRegistry::registerPage(MenuId::schoolYearEvents,
                                [](const HomeRouteContext&) { return new SchoolYearEventsPage; });
    ShellRegistry::registerCreateAction(MenuId::schoolYearEvents, [] { SchoolYearEventsPage::showAddForm(); });
    ShellRegistry::registerPage(MenuId::announcements, [](const HomeRouteContext&) { return new AnnouncementsPage; });
    ShellRegistry::registerCreateAction(MenuId::announcements, [] { AnnouncementsPage::showAddForm(); });
    ShellRegistry::registerPage(MenuId::calendar, [](const HomeRouteContext&) { return new CalendarPage; });
    ShellRegistry::registerPage(MenuId::customerService,
                                [](const HomeRouteContext&) { return new CustomerSupportPage; });
    ShellRegistry::registerPage(MenuId::customerServiceSettings,
                                [](const HomeRouteContext&) { return new CustomerSupportSettingsPage; });
    // The dashboard's log has no menu entry here; it is reached through this slot. `onBack` is
    // moved into the page, which calls it from its back button.
    HomeShellSlots::instance().allActivitiesPage = [](std::function<void()> onBack) -> QWidget* {
        return new AllActivitiesPage(std::move(onBack));
    };
}

}  // namespace CommunicationPagesFeature
