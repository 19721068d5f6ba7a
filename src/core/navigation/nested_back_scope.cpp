/*
 * Registers the handler with the back dispatcher while the scope is enabled; m_entry records the
 * registration, and destruction withdraws it.
 */
#include "core/navigation/nested_back_scope.h"

NestedBackScope::NestedBackScope(QObject* owner, AppBackDispatcher::Handler handler, bool enabled)
    : QObject(owner), m_handler(std::move(handler)), m_enabled(enabled) {
    syncRegistration();
}

NestedBackScope::~NestedBackScope() { unregister(); }

void NestedBackScope::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    syncRegistration();
}

void NestedBackScope::syncRegistration() {
    if (!m_enabled) {
        unregister();
        return;
    }
    if (m_entry) return;
    // The lambda looks up m_handler at each call, which lets setHandler() swap it in place; an
    // empty handler answers false.
    m_entry = AppBackDispatcher::instance().push([this] { return m_handler ? m_handler() : false; });
}

void NestedBackScope::unregister() {
    if (!m_entry) return;
    AppBackDispatcher::instance().remove(m_entry);
    m_entry.reset();
}
