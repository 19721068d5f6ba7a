/*
 * Shows desktop toasts and routes their activation. initialize() must come first: it hooks the
 * notifier's activation to dispatch(), which picks the handler by the payload's kind or falls back
 * to the general one.
 */
#include "core/notifications/local_notification_service.h"

#include "platform/plugin_registry.h"

LocalNotificationService& LocalNotificationService::instance() {
    static LocalNotificationService service;
    return service;
}

void LocalNotificationService::initialize(TapHandler onTap) {
    if (m_initialized) return;
    m_initialized = true;
    m_onTap = std::move(onTap);
    if (DesktopNotifier* notifier = Plugins::registry().desktopNotifier)
        notifier->setActivationHandler([](QString payload) { LocalNotificationService::instance().dispatch(payload); });
}

void LocalNotificationService::show(int id, const QString& title, const QString& body, const QString& payload) {
    if (!m_initialized) return;
    if (DesktopNotifier* notifier = Plugins::registry().desktopNotifier) notifier->show(id, title, body, payload);
}

void LocalNotificationService::registerPayloadKind(const QString& kind, std::function<void(QString)> handler) {
    m_kinds.insert(kind, std::move(handler));
}

void LocalNotificationService::dispatch(const QString& payload) const {
    const qsizetype colon = payload.indexOf(u':');
    // Splits at the first colon: "note:a:b" gives kind "note" and value "a:b". An empty kind
    // (":5"), a blank value ("note: ") or an unknown kind falls through to the general handler,
    // which gets no value.
    if (colon > 0) {
        const auto handler = m_kinds.value(payload.left(colon));
        const QString value = payload.mid(colon + 1).trimmed();
        if (handler && !value.isEmpty()) {
            handler(value);
            return;
        }
    }
    if (m_onTap) m_onTap(std::nullopt);
}

void LocalNotificationService::resetForTests() {
    m_initialized = false;
    m_onTap = {};
    m_kinds.clear();
}
