#include "features/communication_pages/communication_pages_feature.h"

#include "features/communication_pages/presentation/pages/school_year_events_page.h"

#include "shell/shell_registry.h"

namespace CommunicationPagesFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::schoolYearEvents,
                                [](const HomeRouteContext&) { return new SchoolYearEventsPage; });
    ShellRegistry::registerCreateAction(MenuId::schoolYearEvents, [] { SchoolYearEventsPage::showAddForm(); });
    ShellRegistry::registerPage(MenuId::calendar, [](const HomeRouteContext&) { return new CalendarPage; });
}

}  // namespace CommunicationPagesFeature
