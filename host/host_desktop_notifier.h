// Desktop toasts through the freedesktop notification service (org.freedesktop.Notifications on
// the session bus). A toast opened by the user ("default" action) brings the program's window to
// the front (with the activation token the server sent with the click, when it sends one) and
// hands its payload back. The body is escaped only for a server that reads markup in it.
#pragma once

#include "platform/plugins.h"

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

class HostDesktopNotifier : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    explicit HostDesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void show(int id, const QString& title, const QString& body, const QString& payload) override;
    void setActivationHandler(std::function<void(QString payload)> handler) override { m_handler = std::move(handler); }
    // What raising the program's window is; given the desktop's activation token ("" when none).
    void setWindowActivator(std::function<void(QString token)> activator) { m_activator = std::move(activator); }

    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onActivationToken(uint id, const QString& token);
    void onClosed(uint id, uint reason);

private:
    struct Toast {
        QString title, body, payload;
    };
    void askCapabilities();
    void send(const Toast& toast);

    QDBusConnection m_bus;
    std::optional<bool> m_bodyMarkup;  // unknown until the server answered its capabilities
    bool m_asking = false;
    QList<Toast> m_waiting;            // shown before the capabilities were known
    QHash<uint, QString> m_payloads;   // by the server's id, while the toast exists
    QHash<uint, QString> m_tokens;     // activation tokens of the click being handled
    std::function<void(QString)> m_handler;
    std::function<void(QString)> m_activator;
    bool m_refusalLogged = false;
};
