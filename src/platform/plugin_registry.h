// The plugins the host registered. Plain pointers: the host (or the test) owns the plugins and
// keeps them alive for the whole run.
#pragma once

#include "platform/plugins.h"

struct PluginRegistry {
    ConnectivityPlugin* connectivity = nullptr;
    FileSelectionPlugin* fileSelection = nullptr;
    GeolocationPlugin* geolocation = nullptr;
    PrintingPlugin* printing = nullptr;
    SharingPlugin* sharing = nullptr;
    UrlLauncherPlugin* urlLauncher = nullptr;
    DesktopNotifier* desktopNotifier = nullptr;      // none: no toasts
    DeviceCalendarPlugin* deviceCalendar = nullptr;  // none: no calendar on this device
    PushMessagingClient* pushMessaging = nullptr;    // none: this host has no push client
    HostInfo host;
};

// The registry the app was started with (set once by the entry point or a test).
namespace Plugins {
PluginRegistry& registry();
void install(const PluginRegistry& registry);
}  // namespace Plugins
