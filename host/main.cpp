// The host program: main window, native plugins, the app library from data/app.so, event loop.
#include "host_plugins.h"
#include "platform/plugin_registry.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QLibrary>
#include <QMainWindow>
#include <QPixmap>

#include <cstdio>
#include <vector>

#ifdef _WIN32
#include "windows/win_host_support.h"

#include <QEvent>

namespace {
class ThemeWatcher : public QObject {
public:
    explicit ThemeWatcher(QMainWindow* window) : m_window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::ThemeChange)
            WinHostSupport::ApplyTitleBarTheme(reinterpret_cast<HWND>(m_window->winId()));
        return false;
    }

private:
    QMainWindow* m_window;
};
}  // namespace
#endif

using AppEntry = int (*)(int, char**, PluginRegistry*, QMainWindow*);

int main(int argc, char** argv) {
#ifdef _WIN32
    WinHostSupport::AttachParentConsole();
#endif
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltra SCHOOL"));
    QApplication::setOrganizationName(QStringLiteral("Veltra"));
    HostInfo hostInfo{QStringLiteral(VELTRA_VERSION_NAME), QStringLiteral(VELTRA_BUILD_NUMBER)};
    QApplication::setApplicationVersion(hostInfo.versionText());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veltra SCHOOL"));
    // Read as the PNG it is: guessing the format from the bytes would load every image plugin first.
    QImageReader iconReader(QStringLiteral(":/assets/icons/app/veltra-school-256.png"), "png");
    iconReader.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(iconReader.read())));
    QGuiApplication::setDesktopFileName(QStringLiteral("veltra-school"));
    window.setGeometry(10, 10, 1280, 720);

    HostPlugins plugins;
    PluginRegistry registry = RegisterHostPlugins(plugins, hostInfo);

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
#ifdef _WIN32
    // The frame follows the system's light or dark apps, also when the user changes it later.
    WinHostSupport::ApplyTitleBarTheme(reinterpret_cast<HWND>(window.winId()));
    ThemeWatcher themeWatcher(&window);
#endif
    const int code = QApplication::exec();
    // Widgets of the app library go before the library's own static data.
    delete window.takeCentralWidget();
    return code;
}
