// Start-up of the app library inside the host's main window.
//
// The sequence: French locale and Qt's French standard texts; the plugins and the features'
// registrations; then, as a coroutine, the active base URL restored, the push background handler
// registered, InjectionContainer::init (session token loaded, sign-in chain built), the bundled
// fonts, and only then MyApp. The window stays black until MyApp is set. After the first frame
// the secondary services start (PDF fonts, offline store, push service); their failures are
// swallowed.
#pragma once

#include <qcoro/qcorotask.h>

#include <QStringList>

class QMainWindow;
struct PluginRegistry;

namespace AppMain {
// Takes over the window (already created by the host) and starts the app; returns 0 when started.
// The command line may name the back end: `--api-base-url URL` (see apiBaseUrlArgument).
int start(int argc, char** argv, PluginRegistry* registry, QMainWindow* window);

// The back end the user named at start, in place of the built-in cloud URL: `--api-base-url URL`
// or `--api-base-url=URL` on the command line (the last one wins), else `environment` (the host
// passes VELTRA_API_BASE_URL); empty when neither names one.
QString apiBaseUrlArgument(const QStringList& arguments, const QString& environment);

// The steps of start(), for tests.
QCoro::Task<> startUp(QMainWindow* window);
QCoro::Task<> bootstrapSecondaryServices();
// French (France) as the default locale and Qt's French texts; false when they could not be loaded.
bool installFrenchLocale();
}  // namespace AppMain
