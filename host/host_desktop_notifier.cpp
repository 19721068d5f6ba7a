#include "host_desktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include <cstdio>
#include <utility>

HostDesktopNotifier::HostDesktopNotifier(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    m_bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    // Sent just before ActionInvoked by notification servers of protocol version 1.2.
    m_bus.connect(kService, kPath, kService, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(uint, QString)));
    m_bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void HostDesktopNotifier::show(int, const QString& title, const QString& body, const QString& payload) {
    if (!m_bus.isConnected()) return;
    const Toast toast{title, body, payload};
    if (m_bodyMarkup) {
        send(toast);
        return;
    }
    m_waiting.append(toast);
    askCapabilities();
}

// Whether the server reads the body as markup; asked once, before the first toast.
void HostDesktopNotifier::askCapabilities() {
    if (m_asking) return;
    m_asking = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        m_asking = false;
        // A server that cannot say is taken as one that reads markup: nothing is shown as markup then.
        m_bodyMarkup = reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
        const QList<Toast> waiting = std::exchange(m_waiting, {});
        for (const Toast& t : waiting) send(t);
    });
}

void HostDesktopNotifier::send(const Toast& toast) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("veltra-school"));
    // What the server or a user wrote stays text: escaped where the server would read it as markup.
    const QString body = m_bodyMarkup.value_or(true) ? toast.body.toHtmlEscaped() : toast.body;
    call << QStringLiteral("Veltra SCHOOL") << uint(0) << QStringLiteral("veltra-school") << toast.title << body
         << QStringList{QStringLiteral("default"), QStringLiteral("Ouvrir")} << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    const QString payload = toast.payload;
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

void HostDesktopNotifier::onActivationToken(uint id, const QString& token) {
    if (m_payloads.contains(id)) m_tokens.insert(id, token);
}

void HostDesktopNotifier::onActionInvoked(uint id, const QString& action) {
    const auto it = m_payloads.constFind(id);
    if (it == m_payloads.cend()) return;  // another program's toast
    const QString token = m_tokens.take(id);
    if (action != QLatin1String("default")) return;
    const QString payload = *it;
    // The window first: what the payload opens is then seen at once.
    if (m_activator) m_activator(token);
    if (m_handler) m_handler(payload);
}

void HostDesktopNotifier::onClosed(uint id, uint) {
    m_payloads.remove(id);
    m_tokens.remove(id);
}
