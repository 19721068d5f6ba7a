/*
 * Creates the single SessionEvents on first use, for the whole run.
 */
#include "core/di/session_events.h"

SessionEvents& SessionEvents::instance() {
    static SessionEvents events;
    return events;
}
