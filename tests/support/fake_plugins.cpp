/*
 * Keeps one process-wide set of plugin fakes, built on first use, and points the plugin registry
 * at its members.
 */
#include "support/fake_plugins.h"

namespace {
std::unique_ptr<FakePlugins>& slot() {
    static std::unique_ptr<FakePlugins> p;
    return p;
}
}  // namespace

FakePlugins& FakePlugins::get() {
    if (!slot()) reinstall();
    return *slot();
}

void FakePlugins::reinstall() {
    auto fresh = std::make_unique<FakePlugins>();
    PluginRegistry r;
    r.connectivity = &fresh->connectivity;
    r.fileSelection = &fresh->fileSelection;
    r.geolocation = &fresh->geolocation;
    r.printing = &fresh->printing;
    r.sharing = &fresh->sharing;
    r.urlLauncher = &fresh->urlLauncher;
    r.desktopNotifier = &fresh->desktopNotifier;
    r.deviceCalendar = &fresh->deviceCalendar;
    // Must precede the move below, which destroys the old set: the registry then holds the new
    // addresses already.
    Plugins::install(r);
    slot() = std::move(fresh);
}
