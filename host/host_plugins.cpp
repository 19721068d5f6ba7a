/*
 * Implements the app's native services with Qt and gathers them in a registry of pointers. Heavier
 * parts wait for their first use: the network back end, the positioning module and the PDF module.
 * The lookups for network and position are tried once and their outcome is kept, so a failure
 * lasts for the run and callers get a neutral answer. The three file pickers configure a dialog
 * and share one coroutine that shows it, waits for it and disposes of it.
 */
#include "host_plugins.h"

#include "core/media/pdf_module.h"
#include "core/utils/module_library.h"
#include "platform/library_names.h"
#include "platform/url_launch_policy.h"

#include <qcoro/qcorosignal.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QPointer>
#include <QProcess>

#include <cstdio>

namespace {
QString nameFilters(const QList<FileFilter>& filters) {
    QStringList parts;
    for (const auto& f : filters) parts << QStringLiteral("%1 (%2)").arg(f.label, f.patterns.join(u' '));
    return parts.join(QStringLiteral(";;"));
}

// Awaits a file dialog opened with open(); the dialog is owned by this coroutine.
QCoro::Task<QStringList> runFileDialog(QFileDialog* dialog) {
    // The dialog is a child of the caller's widget and is deleted with it, possibly while this
    // coroutine waits. The guard turns null in that case, and the raw pointer must not be used
    // after the wait.
    QPointer<QFileDialog> guard(dialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const auto result = co_await qCoro(dialog, &QDialog::finished);
    // A vanished dialog gives the same empty list as a cancelled one, so callers have one case to
    // handle.
    if (!guard) co_return {};
    QStringList files;
    if (result == QDialog::Accepted) files = guard->selectedFiles();
    // The coroutine can resume while the dialog is still emitting finished, so deletion is left to
    // the event loop.
    guard->deleteLater();
    co_return files;
}
}  // namespace

HostConnectivityPlugin::HostConnectivityPlugin() = default;

// The network back ends (plugins talking to the system's bus) are loaded at the first question,
// not before the first frame.
QNetworkInformation* HostConnectivityPlugin::information() const {
    if (!m_backendLooked) {
        // Set before the attempt, so a failed load is not repeated at each question and the
        // signals are connected only once.
        m_backendLooked = true;
        if (QNetworkInformation::loadDefaultBackend()) {
            if (auto* info = QNetworkInformation::instance()) {
                // The lookup is const because currentStatus is, but a signal receiver must not be.
                auto* self = const_cast<HostConnectivityPlugin*>(this);
                // The reported status is derived from both reachability and medium, so a change in
                // either one has to notify.
                connect(info, &QNetworkInformation::reachabilityChanged, self, &HostConnectivityPlugin::notify);
                connect(info, &QNetworkInformation::transportMediumChanged, self, &HostConnectivityPlugin::notify);
            }
        }
    }
    // Null when no back end could be loaded; currentStatus handles that case.
    return QNetworkInformation::instance();
}

QList<ConnectivityStatus> HostConnectivityPlugin::currentStatus() const {
    auto* info = information();
    // Without a backend the link state is unknown: report a link and let requests decide.
    if (!info) return {ConnectivityStatus::other};
    const auto reach = info->reachability();
    // Only a definite disconnection counts as no link. Unknown or merely local reachability goes
    // on to the medium below.
    if (reach == QNetworkInformation::Reachability::Disconnected) return {ConnectivityStatus::none};
    switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet:
            return {ConnectivityStatus::ethernet};
        case QNetworkInformation::TransportMedium::WiFi:
            return {ConnectivityStatus::wifi};
        case QNetworkInformation::TransportMedium::Cellular:
            return {ConnectivityStatus::mobile};
        default:
            return {ConnectivityStatus::other};
    }
}

// The listener is not called on subscribing, only at later changes; a caller that needs the
// present state asks currentStatus.
int HostConnectivityPlugin::subscribe(std::function<void(QList<ConnectivityStatus>)> listener) {
    information();  // changes are heard from the back end
    // Ids count up from 1 and are not reused after unsubscribe, so an old id cannot remove a newer
    // listener.
    const int id = m_nextId++;
    m_listeners.insert(id, std::move(listener));
    return id;
}

void HostConnectivityPlugin::unsubscribe(int id) { m_listeners.remove(id); }

void HostConnectivityPlugin::notify() {
    const auto status = currentStatus();
    // Removing a listener during the loop changes m_listeners and not this copy. A listener
    // removed in mid-round can therefore still be called once more in that round.
    const auto listeners = m_listeners;  // a listener may unsubscribe
    for (const auto& l : listeners) l(status);
}

// An empty result means either that the user cancelled or that the chosen file could not be read.
QCoro::Task<std::optional<PickedFile>> HostFileSelectionPlugin::pickFile(QWidget* parent, QString title,
                                                                         QList<FileFilter> filters, bool withBytes) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!filters.isEmpty()) dialog->setNameFilter(nameFilters(filters));
    const QStringList files = co_await runFileDialog(dialog);
    if (files.isEmpty()) co_return std::nullopt;
    PickedFile picked;
    picked.path = files.first();
    picked.name = QFileInfo(picked.path).fileName();
    // The file is opened only when its content is wanted; readAll then loads it whole into memory.
    if (withBytes) {
        QFile f(picked.path);
        if (!f.open(QIODevice::ReadOnly)) co_return std::nullopt;
        picked.bytes = f.readAll();
    }
    co_return picked;
}

// Only returns the chosen path; writing the file is up to the caller.
QCoro::Task<std::optional<QString>> HostFileSelectionPlugin::pickSavePath(QWidget* parent, QString title,
                                                                          QString suggestedPath,
                                                                          QList<FileFilter> filters) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!filters.isEmpty()) dialog->setNameFilter(nameFilters(filters));
    // Set after the modes, so the name is preselected in a dialog already configured for saving.
    if (!suggestedPath.isEmpty()) dialog->selectFile(suggestedPath);
    const QStringList files = co_await runFileDialog(dialog);
    if (files.isEmpty()) co_return std::nullopt;
    co_return files.first();
}

QCoro::Task<std::optional<QString>> HostFileSelectionPlugin::pickDirectory(QWidget* parent, QString title) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    const QStringList files = co_await runFileDialog(dialog);
    if (files.isEmpty()) co_return std::nullopt;
    co_return files.first();
}

// Printing needs Qt Print Support and Qt Pdf: they are in the PDF module, opened for the first print.
QCoro::Task<bool> HostPrintingPlugin::printPdf(QWidget* parent, QByteArray pdf, QString jobName) {
    PdfModule& pdfTools =
        ModuleLibrary::open<PdfModule>(ModuleLibrary::pathOf(QString::fromLatin1(PdfModule::kFileName)),
                                       PdfModule::kEntryPoint, QStringLiteral("Impression indisponible"));
    // The bytes and the name are this coroutine's own copies, taken by value, so they can be moved
    // on.
    co_return co_await pdfTools.print(parent, std::move(pdf), std::move(jobName));
}

// True means that the file manager was asked to open, not that it showed the file.
bool HostSharingPlugin::revealFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return false;
#ifdef Q_OS_WIN
    // Explorer selects the file inside its folder and needs backslashes in the path.
    return QProcess::startDetached(QStringLiteral("explorer.exe"),
                                   {QStringLiteral("/select,"), QDir::toNativeSeparators(info.absoluteFilePath())});
#else
    // Elsewhere the containing folder is opened without a selection: for /home/u/a.pdf that is
    // /home/u.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
#endif
}

void HostSharingPlugin::copyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

bool HostUrlLauncherPlugin::canLaunch(const QUrl& url) const { return UrlLaunchPolicy::isAllowed(url); }

bool HostUrlLauncherPlugin::launch(const QUrl& url) {
    // The policy is checked again here, so a caller that skipped canLaunch cannot open a refused
    // address.
    if (!canLaunch(url)) return false;
    return QDesktopServices::openUrl(url);
}

HostGeolocationPlugin::HostGeolocationPlugin() = default;
HostGeolocationPlugin::~HostGeolocationPlugin() = default;

// Qt Positioning is in a module beside the app library, opened at the first question; without it
// the position is unknown, as on a machine without a position source.
GeolocationPlugin* HostGeolocationPlugin::source() const {
    if (!m_looked) {
        // Set before the attempt, so a missing module is reported once and not searched for again.
        m_looked = true;
        try {
            // The name and the signature must match the function the module exports; the cast
            // hides a mismatch from the compiler.
            const auto create = reinterpret_cast<GeolocationPlugin* (*)()>(
                ModuleLibrary::resolve(ModuleLibrary::pathOf(QString::fromLatin1(LibraryNames::kGeolocation)), "veltra_geolocation",
                                       QStringLiteral("Géolocalisation indisponible")));
            // The module's function returns a new object, which m_source owns from here on.
            m_source.reset(create());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
    return m_source.get();
}

// Calling source() twice costs little, since the second call returns the kept pointer.
bool HostGeolocationPlugin::isServiceEnabled() const { return source() && source()->isServiceEnabled(); }

GeoPermission HostGeolocationPlugin::checkPermission() const {
    return source() ? source()->checkPermission() : GeoPermission::unableToDetermine;
}

QCoro::Task<GeoPermission> HostGeolocationPlugin::requestPermission() {
    GeolocationPlugin* positions = source();
    if (!positions) co_return GeoPermission::unableToDetermine;
    co_return co_await positions->requestPermission();
}

QCoro::Task<std::optional<GeoPosition>> HostGeolocationPlugin::currentPosition(int timeoutMs) {
    GeolocationPlugin* positions = source();
    if (!positions) co_return std::nullopt;
    co_return co_await positions->currentPosition(timeoutMs);
}

// The registry holds addresses of the members of plugins, so that struct must outlive every use of
// the registry.
PluginRegistry RegisterHostPlugins(HostPlugins& plugins, const HostInfo& host) {
    PluginRegistry registry;
    registry.connectivity = &plugins.connectivity;
    registry.fileSelection = &plugins.fileSelection;
    registry.geolocation = &plugins.geolocation;
    registry.printing = &plugins.printing;
    registry.sharing = &plugins.sharing;
    registry.urlLauncher = &plugins.urlLauncher;
    registry.desktopNotifier = &plugins.desktopNotifier;
    registry.deviceCalendar = &plugins.deviceCalendar;
    registry.pushMessaging = nullptr;
    registry.host = host;
    return registry;
}
