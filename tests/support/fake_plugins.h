// Fakes of the host's plugins; installed fresh before every test (FakePlugins::get()).
#pragma once

#include "platform/plugin_registry.h"

#include <QHash>
#include <QList>

#include <stdexcept>

class FakeConnectivityPlugin : public ConnectivityPlugin {
public:
    QList<ConnectivityStatus> currentStatus() const override { return m_status; }
    int subscribe(std::function<void(QList<ConnectivityStatus>)> listener) override {
        // Ids start at 1 and count up, so the id of a removed listener isn't given to a later one,
        // and 0 doesn't name a listener.
        m_listeners.insert(++m_nextId, std::move(listener));
        return m_nextId;
    }
    void unsubscribe(int id) override { m_listeners.remove(id); }
    // Changes the link and tells every listener.
    void setStatus(QList<ConnectivityStatus> status) {
        m_status = std::move(status);
        // The loop runs over a copy, so a listener may subscribe or unsubscribe while it is
        // called. One removed during the round is still called in it, and one added waits for the
        // next change. QHash gives no fixed calling order.
        const auto listeners = m_listeners;
        for (const auto& l : listeners) l(m_status);
    }
    int listenerCount() const { return int(m_listeners.size()); }

private:
    QList<ConnectivityStatus> m_status{ConnectivityStatus::wifi};
    QHash<int, std::function<void(QList<ConnectivityStatus>)>> m_listeners;
    int m_nextId = 0;
};

class FakeFileSelectionPlugin : public FileSelectionPlugin {
public:
    std::optional<PickedFile> nextFile;
    std::optional<QString> nextSavePath;
    std::optional<QString> nextDirectory;
    // Shared by the three pickers: one pickFile and one pickDirectory make 2.
    int calls = 0;

    QCoro::Task<std::optional<PickedFile>> pickFile(QWidget*, QString, QList<FileFilter>, bool) override {
        ++calls;
        // The preset answer is copied, not consumed, so later calls get it again until the test
        // changes it. Left unset, it comes back as nullopt.
        co_return nextFile;
    }
    QCoro::Task<std::optional<QString>> pickSavePath(QWidget*, QString, QString, QList<FileFilter>) override {
        ++calls;
        co_return nextSavePath;
    }
    QCoro::Task<std::optional<QString>> pickDirectory(QWidget*, QString) override {
        ++calls;
        co_return nextDirectory;
    }
};

class FakeGeolocationPlugin : public GeolocationPlugin {
public:
    bool serviceEnabled = false;
    GeoPermission permission = GeoPermission::unableToDetermine;
    std::optional<GeoPosition> position;

    bool isServiceEnabled() const override { return serviceEnabled; }
    GeoPermission checkPermission() const override { return permission; }
    // Asking doesn't change the permission: it returns the same preset as checkPermission. A test
    // that wants a grant sets the field first.
    QCoro::Task<GeoPermission> requestPermission() override { co_return permission; }
    QCoro::Task<std::optional<GeoPosition>> currentPosition(int) override { co_return position; }
};

class FakePrintingPlugin : public PrintingPlugin {
public:
    bool answer = true;
    // Grows in step with jobNames, so the document at index 1 was printed under the name at index
    // 1. A job is recorded even when the answer is false.
    QList<QByteArray> printed;
    QStringList jobNames;
    QCoro::Task<bool> printPdf(QWidget*, QByteArray pdf, QString jobName) override {
        printed << pdf;
        jobNames << jobName;
        co_return answer;
    }
};

class FakeSharingPlugin : public SharingPlugin {
public:
    QStringList revealed;
    QStringList copied;
    bool revealFile(const QString& path) override {
        revealed << path;
        return true;
    }
    void copyText(const QString& text) override { copied << text; }
};

class FakeUrlLauncherPlugin : public UrlLauncherPlugin {
public:
    QList<QUrl> launched;
    bool answer = true;
    // Depends on the URL alone, not on `answer`, which decides only what launch reports after
    // recording the URL.
    bool canLaunch(const QUrl& url) const override { return url.isValid(); }
    bool launch(const QUrl& url) override {
        launched << url;
        return answer;
    }
};

class FakeDesktopNotifier : public DesktopNotifier {
public:
    struct Toast {
        int id;
        QString title;
        QString body;
        QString payload;
    };
    QList<Toast> shown;
    void show(int id, const QString& title, const QString& body, const QString& payload) override {
        // Appends without looking at the id, so showing id 7 twice leaves two entries and the test
        // sees both calls.
        shown.append({id, title, body, payload});
    }
    void setActivationHandler(std::function<void(QString)> handler) override { m_handler = std::move(handler); }
    // The user opens a toast.
    void activate(const QString& payload) {
        // The payload isn't looked up in `shown`, so a test can open a toast that was not shown in
        // this run.
        if (m_handler) m_handler(payload);
    }
    bool hasHandler() const { return bool(m_handler); }

private:
    std::function<void(QString)> m_handler;
};

class FakeDeviceCalendarPlugin : public DeviceCalendarPlugin {
public:
    QList<CalendarEntry> added;
    // When set, addEvent fails with this text and records nothing.
    std::optional<QString> failure;
    QCoro::Task<> addEvent(CalendarEntry entry) override {
        // Thrown inside a coroutine, so the failure is kept in the task and reaches the code that
        // awaits it, not the plain call.
        if (failure) throw std::runtime_error(failure->toStdString());
        added.append(std::move(entry));
        co_return;
    }
};

// Installed only by the tests that need a push client (the Linux host has none).
class FakePushMessagingClient : public PushMessagingClient {
public:
    std::optional<QString> nextToken;
    QCoro::Task<std::optional<QString>> token() override { co_return nextToken; }
    void setTokenChangedHandler(std::function<void(QString)> handler) override { m_handler = std::move(handler); }
    void renew(const QString& token) {
        // Stored before the handler runs, so a handler that asks for token() gets the new one.
        // Without a handler the token is still kept.
        nextToken = token;
        if (m_handler) m_handler(token);
    }
    void setMessageHandler(std::function<void(PushMessage)> handler) override { m_onMessage = std::move(handler); }
    void deliver(PushMessage message) {
        // A message delivered before a handler is set is dropped, not queued.
        if (m_onMessage) m_onMessage(std::move(message));
    }
    QString platform() const override { return QStringLiteral("windows"); }
    QString deviceName() const override { return QStringLiteral("veltra-app"); }

private:
    std::function<void(QString)> m_handler;
    std::function<void(PushMessage)> m_onMessage;
};

// Owns the fakes by value while the registry is given their raw addresses. A reference from get()
// is good only until the next reinstall(), so fetch it again after that.
struct FakePlugins {
    FakeConnectivityPlugin connectivity;
    FakeFileSelectionPlugin fileSelection;
    FakeGeolocationPlugin geolocation;
    FakePrintingPlugin printing;
    FakeSharingPlugin sharing;
    FakeUrlLauncherPlugin urlLauncher;
    FakeDesktopNotifier desktopNotifier;
    FakeDeviceCalendarPlugin deviceCalendar;

    // The set installed for the current test.
    static FakePlugins& get();
    // Replaces the set by a fresh one and installs it (done before every test).
    static void reinstall();
};
