// The second click of a double click on a button that closes its own form (an inline "Enregistrer"
// whose success hides the form) lands on whatever the closing moved under the pointer: a row's
// "Configurer" behind it. The page arms the guard when the button is pressed and, when the form
// closes, shields the area the form leaves: what is left of the double-click interval, counted
// from that press, presses and releases there reach nothing.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QElapsedTimer>
#include <QPointer>

class ClickThroughGuard {
public:
    // The user pressed the button that may close the form.
    void arm();
    // The form closed: the rest of the double click inside `area` (and its children) is dropped.
    // Nothing happens when no press armed the guard, or its interval has passed.
    void shield(QWidget* area);

private:
    QElapsedTimer m_pressed;
};
