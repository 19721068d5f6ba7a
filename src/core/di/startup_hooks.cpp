/*
 * Holds the single set of start-up slots; reset() empties them.
 */
#include "core/di/startup_hooks.h"

StartupHooks& StartupHooks::instance() {
    static StartupHooks hooks;
    return hooks;
}

void StartupHooks::reset() { *this = StartupHooks(); }
