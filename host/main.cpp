// The host program: main window, native plugins, the app library from data/app.so (data/app.dll
// on Windows), event loop.
#include "host_plugins.h"
#include "host_window_activation.h"
#include "platform/library_names.h"
#include "platform/plugin_registry.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QImageReader>
#include <QLibrary>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <vector>

#ifdef _WIN32
#include "windows/win_host_support.h"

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

namespace {

void setWindowIcon() {
    // Read as the PNG it is: guessing the format from the bytes would load every image plugin first.
    QImageReader reader(QStringLiteral(":/assets/icons/app/veltra-school-256.png"), "png");
    reader.setAutoDetectImageFormat(false);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(reader.read())));
}

// The icon is decoded once the window's first frame is painted (the frame is painted while its
// first exposure is handled); until then the desktop shows the desktop entry's icon.
class IconAfterFirstFrame : public QObject {
public:
    explicit IconAfterFirstFrame(QWindow* window) : QObject(window) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                setWindowIcon();
                deleteLater();
            });
        }
        return false;
    }
};

void setIconAfterFirstFrame(QMainWindow& window) {
    if (QWindow* handle = window.windowHandle())
        new IconAfterFirstFrame(handle);
    else
        setWindowIcon();
}

}  // namespace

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
    QGuiApplication::setDesktopFileName(QStringLiteral("veltra-school"));
    window.setGeometry(10, 10, 1280, 720);

    HostPlugins plugins;
    PluginRegistry registry = RegisterHostPlugins(plugins, hostInfo);
    // A toast the user opens brings the window back to the front before the app shows what it opens.
    plugins.desktopNotifier.setWindowActivator(
        [&window](const QString& token) { HostWindowActivation::bringToFront(window, token); });

    const QString libraryPath =
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(LibraryNames::kAppLibrary));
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
    setIconAfterFirstFrame(window);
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
