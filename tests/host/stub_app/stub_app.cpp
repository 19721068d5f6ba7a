// A stand-in for data/app.so in the host's tests: records what the host hands over, then quits.
//   VELTRA_STUB_OUT  file that receives one line per argument, then "version=", "toasts=", "calendar=", "push="
#include "platform/plugin_registry.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

#ifndef STUB_WITHOUT_ENTRY
extern "C" Q_DECL_EXPORT int veltra_app_main(int argc, char** argv, PluginRegistry* registry, QMainWindow* window) {
    QFile out(qEnvironmentVariable("VELTRA_STUB_OUT"));
    if (out.open(QIODevice::WriteOnly)) {
        for (int i = 0; i < argc; ++i) out.write(QByteArray("arg=") + argv[i] + '\n');
        out.write("version=" + registry->host.versionText().toUtf8() + '\n');
        out.write(QByteArray("toasts=") + (registry->desktopNotifier ? "1" : "0") + '\n');
        out.write(QByteArray("calendar=") + (registry->deviceCalendar ? "1" : "0") + '\n');
        out.write(QByteArray("push=") + (registry->pushMessaging ? "1" : "0") + '\n');
        out.write("title=" + window->windowTitle().toUtf8() + '\n');
        out.close();
    }
    window->setCentralWidget(new QWidget);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    return 0;
}
#else
extern "C" Q_DECL_EXPORT int veltra_something_else() { return 0; }
#endif
