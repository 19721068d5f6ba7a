// The host's implementations of the app's native plugins, on Qt.
#pragma once

#include "platform/plugin_registry.h"
#include "platform/plugins.h"

#include <QHash>
#include <QObject>

#include <memory>

class QNetworkInformation;

class HostConnectivityPlugin : public QObject, public ConnectivityPlugin {
    Q_OBJECT
public:
    HostConnectivityPlugin();
    QList<ConnectivityStatus> currentStatus() const override;
    int subscribe(std::function<void(QList<ConnectivityStatus>)> listener) override;
    void unsubscribe(int id) override;

private:
    QNetworkInformation* information() const;
    void notify();
    QHash<int, std::function<void(QList<ConnectivityStatus>)>> m_listeners;
    int m_nextId = 1;
    mutable bool m_backendLooked = false;
};

class HostFileSelectionPlugin : public FileSelectionPlugin {
public:
    QCoro::Task<std::optional<PickedFile>> pickFile(QWidget* parent, QString title, QList<FileFilter> filters,
                                                    bool withBytes) override;
    QCoro::Task<std::optional<QString>> pickSavePath(QWidget* parent, QString title, QString suggestedPath,
                                                     QList<FileFilter> filters) override;
    QCoro::Task<std::optional<QString>> pickDirectory(QWidget* parent, QString title) override;
};

class HostPrintingPlugin : public PrintingPlugin {
public:
    QCoro::Task<bool> printPdf(QWidget* parent, QByteArray pdf, QString jobName) override;
};

class HostSharingPlugin : public SharingPlugin {
public:
    bool revealFile(const QString& path) override;
    void copyText(const QString& text) override;
};

class HostUrlLauncherPlugin : public UrlLauncherPlugin {
public:
    bool canLaunch(const QUrl& url) const override;
    bool launch(const QUrl& url) override;
};

class HostGeolocationPlugin : public GeolocationPlugin {
public:
    HostGeolocationPlugin();
    ~HostGeolocationPlugin() override;
    bool isServiceEnabled() const override;
    GeoPermission checkPermission() const override;
    QCoro::Task<GeoPermission> requestPermission() override;
    QCoro::Task<std::optional<GeoPosition>> currentPosition(int timeoutMs) override;

private:
    GeolocationPlugin* source() const;

    mutable std::unique_ptr<GeolocationPlugin> m_source;
    mutable bool m_looked = false;
};

#include "host_desktop_notifier.h"
#include "host_device_calendar.h"

// Every native plugin of this host, alive for the whole run (made after the application object).
struct HostPlugins {
    HostConnectivityPlugin connectivity;
    HostFileSelectionPlugin fileSelection;
    HostGeolocationPlugin geolocation;
    HostPrintingPlugin printing;
    HostSharingPlugin sharing;
    HostUrlLauncherPlugin urlLauncher;
    HostDesktopNotifier desktopNotifier;
    HostDeviceCalendar deviceCalendar;
};

// The registry the app library is handed: the host's plugins, always the same ones in the same
// order, and what the host says of itself. This host has no push messaging client.
PluginRegistry RegisterHostPlugins(HostPlugins& plugins, const HostInfo& host);
