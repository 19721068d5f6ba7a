// Brings the program's window to the front when the user opened one of its toasts: shown again
// when it was minimised, raised above the other windows and given the keyboard.
#pragma once

#include <QString>

class QWidget;

namespace HostWindowActivation {

// `token`: the activation token the desktop sent with the click ("" when none). On Wayland the
// compositor gives the focus only to the surface that presents it.
void bringToFront(QWidget& window, const QString& token);

}  // namespace HostWindowActivation
