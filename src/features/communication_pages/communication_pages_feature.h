// Registers the communication pages with the shell: announcements (menu 14), events (34 and 8),
// customer support and its settings (35, 36) and the activity log of the dashboard.
#pragma once

namespace CommunicationPagesFeature {
void registerAll();
}
