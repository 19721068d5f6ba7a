// Native facilities the host provides to the app library. App code reaches them only through
// PluginRegistry; the host fills it with real implementations, tests with fakes.
#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

enum class ConnectivityStatus { none, wifi, ethernet, mobile, other };

class ConnectivityPlugin {
public:
    virtual ~ConnectivityPlugin() = default;
    virtual QList<ConnectivityStatus> currentStatus() const = 0;
    // The listener receives every change; the returned id unsubscribes it.
    virtual int subscribe(std::function<void(QList<ConnectivityStatus>)> listener) = 0;
    virtual void unsubscribe(int id) = 0;
};

struct FileFilter {
    QString label;          // "Classeurs Excel"
    QStringList patterns;   // {"*.xlsx", "*.csv"}
};

struct PickedFile {
    QString path;
    QString name;
    QByteArray bytes;  // filled when asked for
};

class FileSelectionPlugin {
public:
    virtual ~FileSelectionPlugin() = default;
    virtual QCoro::Task<std::optional<PickedFile>> pickFile(QWidget* parent, QString title, QList<FileFilter> filters,
                                                            bool withBytes) = 0;
    virtual QCoro::Task<std::optional<QString>> pickSavePath(QWidget* parent, QString title, QString suggestedPath,
                                                             QList<FileFilter> filters) = 0;
    virtual QCoro::Task<std::optional<QString>> pickDirectory(QWidget* parent, QString title) = 0;
};

struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
    double accuracyMeters = 0;
    std::optional<double> altitude;  // metres, when the fix has one
};

enum class GeoPermission { denied, deniedForever, whileInUse, always, unableToDetermine };

class GeolocationPlugin {
public:
    virtual ~GeolocationPlugin() = default;
    virtual bool isServiceEnabled() const = 0;
    virtual GeoPermission checkPermission() const = 0;
    virtual QCoro::Task<GeoPermission> requestPermission() = 0;
    // One fix at high accuracy; nullopt when no position could be obtained in time.
    virtual QCoro::Task<std::optional<GeoPosition>> currentPosition(int timeoutMs) = 0;
};

class PrintingPlugin {
public:
    virtual ~PrintingPlugin() = default;
    // Shows the print dialog and prints the PDF; false when cancelled or failed.
    virtual QCoro::Task<bool> printPdf(QWidget* parent, QByteArray pdf, QString jobName) = 0;
};

class SharingPlugin {
public:
    virtual ~SharingPlugin() = default;
    // Shows a saved file in the file manager (its folder, the file selected where possible).
    virtual bool revealFile(const QString& path) = 0;
    virtual void copyText(const QString& text) = 0;
};

class UrlLauncherPlugin {
public:
    virtual ~UrlLauncherPlugin() = default;
    virtual bool canLaunch(const QUrl& url) const = 0;
    virtual bool launch(const QUrl& url) = 0;
};
