// Registers the communication pages with the shell: events (menus 34 and 8).
#pragma once

namespace CommunicationPagesFeature {
void registerAll();
}
