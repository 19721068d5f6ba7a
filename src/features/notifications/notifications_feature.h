// Registers the bell, the notifications pages and the unread-count services with the shell.
#pragma once

namespace NotificationsFeature {
void registerAll();
}
