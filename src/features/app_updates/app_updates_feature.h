// Registers the update check after the home page shows, the update prompt of "app_update"
// notifications and the releases administration (menu "Mises à jour app").
#pragma once

namespace AppUpdatesFeature {
void registerAll();
}
