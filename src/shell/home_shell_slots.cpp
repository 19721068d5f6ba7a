/*
 * Holds the shared slot set; reset() replaces its contents, not the object.
 */
#include "shell/home_shell_slots.h"

HomeShellSlots& HomeShellSlots::instance() {
    static HomeShellSlots shellSlots;
    return shellSlots;
}

void HomeShellSlots::reset() { *this = HomeShellSlots(); }
