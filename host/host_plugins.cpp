#include "host_plugins.h"

#include "platform/url_launch_policy.h"

#include <qcoro/qcorosignal.h>

#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>

#include <chrono>

namespace {
QString nameFilters(const QList<FileFilter>& filters) {
    QStringList parts;
    for (const auto& f : filters) parts << QStringLiteral("%1 (%2)").arg(f.label, f.patterns.join(u' '));
    return parts.join(QStringLiteral(";;"));
}

// Awaits a file dialog opened with open(); the dialog is owned by this coroutine.
QCoro::Task<QStringList> runFileDialog(QFileDialog* dialog) {
    QPointer<QFileDialog> guard(dialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const auto result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard) co_return {};
    QStringList files;
    if (result == QDialog::Accepted) files = guard->selectedFiles();
    guard->deleteLater();
    co_return files;
}
}  // namespace

HostConnectivityPlugin::HostConnectivityPlugin() {
    if (QNetworkInformation::loadDefaultBackend()) {
        if (auto* info = QNetworkInformation::instance()) {
            connect(info, &QNetworkInformation::reachabilityChanged, this, &HostConnectivityPlugin::notify);
            connect(info, &QNetworkInformation::transportMediumChanged, this, &HostConnectivityPlugin::notify);
        }
    }
}

QList<ConnectivityStatus> HostConnectivityPlugin::currentStatus() const {
    auto* info = QNetworkInformation::instance();
    // Without a backend the link state is unknown: report a link and let requests decide.
    if (!info) return {ConnectivityStatus::other};
    const auto reach = info->reachability();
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

int HostConnectivityPlugin::subscribe(std::function<void(QList<ConnectivityStatus>)> listener) {
    const int id = m_nextId++;
    m_listeners.insert(id, std::move(listener));
    return id;
}

void HostConnectivityPlugin::unsubscribe(int id) { m_listeners.remove(id); }

void HostConnectivityPlugin::notify() {
    const auto status = currentStatus();
    const auto listeners = m_listeners;  // a listener may unsubscribe
    for (const auto& l : listeners) l(status);
}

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
    if (withBytes) {
        QFile f(picked.path);
        if (!f.open(QIODevice::ReadOnly)) co_return std::nullopt;
        picked.bytes = f.readAll();
    }
    co_return picked;
}

QCoro::Task<std::optional<QString>> HostFileSelectionPlugin::pickSavePath(QWidget* parent, QString title,
                                                                          QString suggestedPath,
                                                                          QList<FileFilter> filters) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!filters.isEmpty()) dialog->setNameFilter(nameFilters(filters));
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

QCoro::Task<bool> HostPrintingPlugin::printPdf(QWidget* parent, QByteArray pdf, QString jobName) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    auto* dialog = new QPrintDialog(printer.get(), parent);
    QPointer<QPrintDialog> guard(dialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const auto result = co_await qCoro(dialog, &QDialog::finished);
    if (guard) guard->deleteLater();
    if (result != QDialog::Accepted) co_return false;

    QPdfDocument document;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::ReadOnly);
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) co_return false;
    QPainter painter;
    if (!painter.begin(printer.get())) co_return false;
    const QRect target = painter.viewport();
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0) printer->newPage();
        const QSizeF pt = document.pagePointSize(i);
        const double scale = std::min(target.width() / pt.width(), target.height() / pt.height());
        const QSize px(int(pt.width() * scale), int(pt.height() * scale));
        painter.drawImage(QRect(QPoint(0, 0), px), document.render(i, px));
    }
    painter.end();
    co_return true;
}

bool HostSharingPlugin::revealFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return false;
#ifdef Q_OS_WIN
    return QProcess::startDetached(QStringLiteral("explorer.exe"),
                                   {QStringLiteral("/select,"), QDir::toNativeSeparators(info.absoluteFilePath())});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
#endif
}

void HostSharingPlugin::copyText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

bool HostUrlLauncherPlugin::canLaunch(const QUrl& url) const { return UrlLaunchPolicy::isAllowed(url); }

bool HostUrlLauncherPlugin::launch(const QUrl& url) {
    if (!canLaunch(url)) return false;
    return QDesktopServices::openUrl(url);
}

HostGeolocationPlugin::HostGeolocationPlugin() : m_source(QGeoPositionInfoSource::createDefaultSource(nullptr)) {}
HostGeolocationPlugin::~HostGeolocationPlugin() { delete m_source; }

bool HostGeolocationPlugin::isServiceEnabled() const { return m_source != nullptr; }

GeoPermission HostGeolocationPlugin::checkPermission() const {
    return m_source ? GeoPermission::whileInUse : GeoPermission::unableToDetermine;
}

QCoro::Task<GeoPermission> HostGeolocationPlugin::requestPermission() { co_return checkPermission(); }

QCoro::Task<std::optional<GeoPosition>> HostGeolocationPlugin::currentPosition(int timeoutMs) {
    if (!m_source) co_return std::nullopt;
    m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    m_source->requestUpdate(timeoutMs);
    const auto info =
        co_await qCoro(m_source, &QGeoPositionInfoSource::positionUpdated, std::chrono::milliseconds(timeoutMs + 500));
    if (!info || !info->isValid()) co_return std::nullopt;
    GeoPosition pos;
    pos.latitude = info->coordinate().latitude();
    pos.longitude = info->coordinate().longitude();
    if (info->coordinate().type() == QGeoCoordinate::Coordinate3D) pos.altitude = info->coordinate().altitude();
    if (info->hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        pos.accuracyMeters = info->attribute(QGeoPositionInfo::HorizontalAccuracy);
    co_return pos;
}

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
