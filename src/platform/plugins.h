// Native facilities the host provides to the app library. App code reaches them only through
// PluginRegistry; the host fills it with real implementations, tests with fakes.
#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QDateTime>
#include <QMap>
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
    QString label;         // "Classeurs Excel"
    QStringList patterns;  // {"*.xlsx", "*.csv"}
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
    // Shows the print dialog and prints the PDF; false when cancelled or failed. Throws
    // std::runtime_error with the French reason when printing is not available at all.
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

// One entry for the device's calendar. For an entry that lasts all day only the dates of `start`
// and `end` count, both days included (an event from the 10th to the 12th ends on the 12th).
struct CalendarEntry {
    QString title;
    QString description;
    QDateTime start;
    QDateTime end;
    bool allDay = false;
};

// Adds entries to the device's calendar (on a desktop: a calendar file handed to the user's
// calendar program). Fails with a std::exception whose text says, in French, why it could not.
class DeviceCalendarPlugin {
public:
    virtual ~DeviceCalendarPlugin() = default;
    virtual QCoro::Task<> addEvent(CalendarEntry entry) = 0;
};

// The desktop's notification centre (toasts).
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Shows one toast. `payload` is handed back to the activation handler when the user opens it.
    virtual void show(int id, const QString& title, const QString& body, const QString& payload) = 0;
    virtual void setActivationHandler(std::function<void(QString payload)> handler) = 0;
};

// A push message as the client delivers it: an optional notification part and a data map.
struct PushMessage {
    std::optional<QString> title;
    std::optional<QString> body;
    QMap<QString, QString> data;
};

// The platform's push messaging client: this device's token and its renewals, and the messages
// that arrive while the app is in the background.
class PushMessagingClient {
public:
    virtual ~PushMessagingClient() = default;
    virtual void setMessageHandler(std::function<void(PushMessage message)> handler) = 0;
    virtual QCoro::Task<std::optional<QString>> token() = 0;
    virtual void setTokenChangedHandler(std::function<void(QString token)> handler) = 0;
    // What the server records for this device ("windows", "veltra-app").
    virtual QString platform() const = 0;
    virtual QString deviceName() const = 0;
};

// What the host says of itself: its version name and build number ("1.0.1" and "20").
struct HostInfo {
    QString versionName;
    QString buildNumber;  // empty when the build has none
    // "1.0.1+20", or the name alone without a build number.
    QString versionText() const {
        return buildNumber.isEmpty() ? versionName : versionName + QLatin1Char('+') + buildNumber;
    }
};
