// The mouse wheel belongs to the page being scrolled: a combo box, a spin box or a date field
// takes it only once the user has given it focus. One rule for the whole app, installed at start.
#pragma once

class QObject;

namespace WheelGuard {

// Installs the rule on the application (idempotent).
void install();

// Whether a wheel turned over `watched` goes to the page around it instead (exposed for tests).
bool passesToPage(const QObject* watched);

}  // namespace WheelGuard
