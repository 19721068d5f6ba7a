/*
 * Holds one process-wide plugin registry, which install() overwrites with a copy.
 */
#include "platform/plugin_registry.h"

namespace Plugins {
PluginRegistry& registry() {
    static PluginRegistry r;
    return r;
}
void install(const PluginRegistry& r) { registry() = r; }
}  // namespace Plugins
