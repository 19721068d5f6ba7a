#include "app/app_main.h"

#include "app/injection_container.h"
#include "app/my_app.h"
#include "core/di/first_frame_gate.h"
#include "core/di/startup_hooks.h"
#include "core/local/local_data_module.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/dialog_fit.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/idle_memory_trim.h"
#include "core/utils/log.h"
#include "core/widgets/brand_intro_splash.h"
#include "core/widgets/combo_fit.h"
#include "core/widgets/text_bounds.h"
#include "core/widgets/wheel_guard.h"
#include "features/features.h"
#include "platform/plugin_registry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QPixmapCache>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

QWidget* blackScreen(const QString& message = {}) {
    auto* screen = new QLabel(message);
    screen->setObjectName(QStringLiteral("startupScreen"));
    screen->setAlignment(Qt::AlignCenter);
    screen->setWordWrap(true);
    screen->setMargin(24);
    screen->setAutoFillBackground(true);
    QPalette palette = screen->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    screen->setPalette(palette);
    return screen;
}

// One mark of the start-up probe, on the clock scripts/measure_first_frame.py reads.
void printMonotonic(const char* what) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    std::printf("%s_monotonic_ns=%lld\n", what, static_cast<long long>(ns));
    std::fflush(stdout);
}

// The splash's first paint opens the gate that holds back the credential store. With
// VELTRA_FIRST_FRAME_PROBE=1 it also prints the monotonic clock there (and when the app library
// takes over), then quits, so a script can time the start from outside the process.
void installFirstFrameObserver() {
    const bool probe = qEnvironmentVariableIntValue("VELTRA_FIRST_FRAME_PROBE") == 1;
    if (probe) printMonotonic("app_entry");
    FirstFrameGate::close();
    BrandIntroSplash::setFirstPaintObserver([probe] {
        FirstFrameGate::open();
        if (!probe) return;
        printMonotonic("first_frame");
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
}

// An address the user named that cannot be used is said once and the built-in one kept.
void applyApiBaseUrlOverride(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc && argv && argv[i]; ++i) arguments << QString::fromUtf8(argv[i]);
    const QString url = AppMain::apiBaseUrlArgument(arguments, qEnvironmentVariable("VELTRA_API_BASE_URL"));
    if (url.isEmpty()) return;
    if (!ApiBaseUrlService::instance().overrideCloudBaseUrl(url)) {
        Log::warning(QStringLiteral("[Démarrage] Adresse du serveur inutilisable (%1) : l'adresse par défaut est "
                                    "gardée. Donnez une adresse https, ou http sur cette machine ou le réseau local.")
                         .arg(url));
    }
}

template <typename F>
void swallow(const F& step) {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

namespace AppMain {

QString apiBaseUrlArgument(const QStringList& arguments, const QString& environment) {
    QString url;
    const QLatin1String option("--api-base-url");
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == option && i + 1 < arguments.size())
            url = arguments.at(++i);
        else if (arg.startsWith(option + u'='))
            url = arg.mid(option.size() + 1);
    }
    return url.isEmpty() ? environment.trimmed() : url.trimmed();
}

bool installFrenchLocale() {
    // The app always runs in French, whatever the system says.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    static QTranslator* translator = nullptr;
    if (translator) return true;
    auto* candidate = new QTranslator(qApp);
    if (!candidate->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete candidate;
        static bool warned = false;
        if (!warned) {
            warned = true;
            Log::warning(
                QStringLiteral("[Démarrage] Textes français de Qt introuvables (qtbase_fr.qm) : les boîtes "
                               "de dialogue standard restent en anglais."));
        }
        return false;
    }
    QCoreApplication::installTranslator(candidate);
    translator = candidate;
    return true;
}

QCoro::Task<> startUp(QMainWindow* window) {
    QPointer<QMainWindow> guard(window);
    // The rules every control follows are in place before the first page is built.
    WheelGuard::install();
    WriteInFlight::install();
    WriteInFlight::holdWindowClose(window);
    ComboFit::install();
    TextBounds::install();
    AppIcons::installButtonTint();
    DialogFit::watch();
    // The style keeps the bevels and arrows it draws in Qt's pixmap cache under keys that hold the
    // palette's serial number, and widgets styled by a style sheet have palettes of their own: an
    // entry is found again only by the same widget's next paint. Bounded at 4 MB, the cache grew by
    // 0.7 MB with every round of the pages; at 512 KB it replaced entries of closed pages all day,
    // each new one placed among the heap's free pages so that the idle trim could not give them
    // back. The style draws them each time (tens of microseconds a button); the app's own shapes
    // keep their copies in ShapePixmaps.
    QPixmapCache::setCacheLimit(0);
    IdleMemoryTrim::configureAllocator();
    try {
        // The connection mode and the school server's address come before anything builds a request.
        ApiBaseUrlService::instance().init();
        if (const auto handler = StartupHooks::instance().registerBackgroundPushHandler) swallow(handler);
        co_await InjectionContainer::init();
        // Every font comes from the app's own assets; nothing is downloaded. The splash's first
        // frame is black and draws no text, so they are registered just after it.
        AppTheme::holdFonts();
        QCoro::connect(FirstFrameGate::wait(), qApp, [] { AppTheme::loadHeldFonts(); });
    } catch (const std::exception& e) {
        Log::error(QStringLiteral("[Démarrage] Échec du démarrage: ") + QString::fromUtf8(e.what()));
        if (guard) {
            guard->setCentralWidget(
                blackScreen(QStringLiteral("Veltra SCHOOL n'a pas pu démarrer. Fermez puis relancez l'application.")));
        }
        co_return;
    }
    if (!guard) co_return;
    guard->setCentralWidget(new MyApp);
    // After the first frame: the secondary services never hold up the first screen (the local
    // database opens and writes its schema on its own thread, which shares a small machine's cores
    // and disk with the first paint; a timer of 0 ran it before that paint).
    QCoro::connect(FirstFrameGate::wait(), qApp, [] { bootstrapSecondaryServices(); });
    // The stored token is read once the splash is up (the credential store waits for it); a
    // request or the session check that comes first awaits the same read.
    try {
        co_await TokenStorage::getToken();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[Démarrage] Jeton de session illisible: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> bootstrapSecondaryServices() {
    const StartupHooks hooks = StartupHooks::instance();
    if (hooks.initLocalData) {
        try {
            co_await hooks.initLocalData();
        } catch (...) {
            // The app goes on without the offline store.
        }
    }
    // The tap handler is in place before the push service can deliver its first tap.
    if (hooks.setNotificationTapHandler) {
        swallow([&hooks] {
            hooks.setNotificationTapHandler(
                [](std::optional<QString> uuid) { AppNavigator::openNotificationsPage(std::move(uuid)); });
        });
    }
    if (hooks.initPushService) {
        try {
            co_await hooks.initPushService();
        } catch (...) {
            // Desktop toasts and push messages stay off for this run.
        }
    }
}

int start(int argc, char** argv, PluginRegistry* registry, QMainWindow* window) {
    if (!window) return 1;
    if (registry) Plugins::install(*registry);
    applyApiBaseUrlOverride(argc, argv);
    installFrenchLocale();
    installFirstFrameObserver();
    Features::registerAll();
    auto& hooks = StartupHooks::instance();
    if (!hooks.initLocalData) hooks.initLocalData = [] { return LocalDataModule::init(); };
    window->setCentralWidget(blackScreen());
    startUp(window);
    return 0;
}

}  // namespace AppMain
