// Owned by a page: while enabled, the page's handler is offered the back press first.
#pragma once

#include "core/navigation/app_back_dispatcher.h"

#include <QObject>

class NestedBackScope : public QObject {
    Q_OBJECT
public:
    NestedBackScope(QObject* owner, AppBackDispatcher::Handler handler, bool enabled = false);
    ~NestedBackScope() override;

    // Switching on again makes this scope the newest entry.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // A new handler serves at once without registering again.
    void setHandler(AppBackDispatcher::Handler handler) { m_handler = std::move(handler); }
    bool isRegistered() const { return static_cast<bool>(m_entry); }

private:
    void syncRegistration();
    void unregister();

    AppBackDispatcher::Handler m_handler;
    bool m_enabled;
    AppBackDispatcher::Entry m_entry;
};
