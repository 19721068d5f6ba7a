// The host program: main window, native plugins, the app library from data/app.so, event loop.
#include "host_plugins.h"
#include "platform/plugin_registry.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMainWindow>

#include <cstdio>
#include <vector>

using AppEntry = int (*)(int, char**, PluginRegistry*, QMainWindow*);

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltra SCHOOL"));
    QApplication::setOrganizationName(QStringLiteral("Veltra"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veltra SCHOOL"));
    window.setGeometry(10, 10, 1280, 720);

    HostConnectivityPlugin connectivity;
    HostFileSelectionPlugin fileSelection;
    HostGeolocationPlugin geolocation;
    HostPrintingPlugin printing;
    HostSharingPlugin sharing;
    HostUrlLauncherPlugin urlLauncher;
    PluginRegistry registry;
    registry.connectivity = &connectivity;
    registry.fileSelection = &fileSelection;
    registry.geolocation = &geolocation;
    registry.printing = &printing;
    registry.sharing = &sharing;
    registry.urlLauncher = &urlLauncher;

    const QString libraryPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
    QLibrary library(libraryPath);
    if (!library.load()) {
        std::fprintf(stderr, "Impossible de charger %s : %s\n", qPrintable(libraryPath),
                     qPrintable(library.errorString()));
        return 1;
    }
    auto entry = reinterpret_cast<AppEntry>(library.resolve("veltra_app_main"));
    if (!entry) {
        std::fprintf(stderr, "Point d'entrée veltra_app_main introuvable dans %s\n", qPrintable(libraryPath));
        return 1;
    }

    // The app receives the command line as UTF-8, without the program name.
    const QStringList args = QCoreApplication::arguments().mid(1);
    std::vector<QByteArray> utf8;
    utf8.reserve(size_t(args.size()));
    for (const QString& a : args) utf8.push_back(a.toUtf8());
    std::vector<char*> argvApp;
    for (auto& a : utf8) argvApp.push_back(a.data());
    argvApp.push_back(nullptr);

    const int started = entry(int(utf8.size()), argvApp.data(), &registry, &window);
    if (started != 0) return started;
    window.show();
    const int code = QApplication::exec();
    // Widgets of the app library go before the library's own static data.
    delete window.takeCentralWidget();
    return code;
}
