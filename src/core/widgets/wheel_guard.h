// The mouse wheel belongs to the page being scrolled: a combo box, a spin box, a date or a time
// field takes it only once the user has clicked or tabbed into it, and only until its value has
// been chosen (its list closed, Enter pressed): a field left focused after a choice keeps that
// choice when the page is then scrolled over it. A wheel over an open list scrolls the list. One
// rule for the whole app, installed at start.
#pragma once

class QObject;

namespace WheelGuard {

// Installs the rule on the application (idempotent): every such field, when it is polished,
// loses the focus a wheel would give it (Qt gives a WheelFocus widget the focus before any filter
// sees the event), and a wheel over one that the user has not clicked or tabbed into since its
// last choice scrolls what is around it.
void install();

// Whether a wheel turned over `watched` goes to the page around it instead (exposed for tests).
bool passesToPage(const QObject* watched);

}  // namespace WheelGuard
