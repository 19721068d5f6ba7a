// Desktop toasts through the freedesktop notification service (org.freedesktop.Notifications on
// the session bus). A toast opened by the user ("default" action) hands its payload back.
#pragma once

#include "platform/plugins.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

class HostDesktopNotifier : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    explicit HostDesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void show(int id, const QString& title, const QString& body, const QString& payload) override;
    void setActivationHandler(std::function<void(QString payload)> handler) override { m_handler = std::move(handler); }

    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QHash<uint, QString> m_payloads;  // by the server's id, while the toast exists
    std::function<void(QString)> m_handler;
    bool m_refusalLogged = false;
};
