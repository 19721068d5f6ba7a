#include "host_desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <cstdio>

HostDesktopNotifier::HostDesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    m_bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void HostDesktopNotifier::show(int, const QString& title, const QString& body, const QString& payload) {
    if (!m_bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("veltra-school"));
    // The server may read the body as markup: what the server or a user wrote stays text.
    call << QStringLiteral("Veltra SCHOOL") << uint(0) << QStringLiteral("veltra-school") << title
         << body.toHtmlEscaped() << QStringList{QStringLiteral("default"), QStringLiteral("Ouvrir")} << hints
         << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, payload](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        if (reply.isError()) {
            // A desktop without a notification service says so once, not at every toast.
            if (!m_refusalLogged)
                std::fprintf(stderr, "Notification de bureau impossible : %s\n", qPrintable(reply.error().message()));
            m_refusalLogged = true;
            return;
        }
        m_refusalLogged = false;
        m_payloads.insert(reply.value(), payload);
    });
}

void HostDesktopNotifier::onActionInvoked(uint id, const QString& action) {
    const auto it = m_payloads.constFind(id);
    if (it == m_payloads.cend()) return;  // another program's toast
    if (action == QLatin1String("default") && m_handler) m_handler(*it);
}

void HostDesktopNotifier::onClosed(uint id, uint) { m_payloads.remove(id); }
