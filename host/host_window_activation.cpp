#include "host_window_activation.h"

#include <QGuiApplication>
#include <QWidget>

namespace HostWindowActivation {

void bringToFront(QWidget& window, const QString& token) {
    // Qt's Wayland plugin presents this token with the next activation request, then forgets it.
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    Qt::WindowStates state = window.windowState();
    if (state & Qt::WindowMinimized) window.setWindowState((state & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!window.isVisible()) window.show();
    window.raise();
    window.activateWindow();
}

}  // namespace HostWindowActivation
