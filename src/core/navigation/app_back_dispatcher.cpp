/*
 * Keeps back handlers in order of registration and offers a back press to the newest one alone. If
 * that handler declines by returning false, older ones are not asked. The Entry returned by push()
 * is the key that remove() needs.
 */
#include "core/navigation/app_back_dispatcher.h"

#include "core/utils/log.h"

#include <QString>

AppBackDispatcher& AppBackDispatcher::instance() {
    static AppBackDispatcher dispatcher;
    return dispatcher;
}

AppBackDispatcher::Entry AppBackDispatcher::push(Handler handler) {
    auto entry = std::make_shared<BackEntry>(BackEntry{std::move(handler)});
    m_entries.push_back(entry);
    return entry;
}

// Matches by pointer identity, so entries can leave in any order and an unknown one changes
// nothing.
void AppBackDispatcher::remove(const Entry& entry) { m_entries.remove(entry); }

void AppBackDispatcher::clear() { m_entries.clear(); }

bool AppBackDispatcher::handle() {
    if (m_entries.empty()) return false;
    const Entry newest = m_entries.back();  // the handler may unregister itself
    try {
        return newest->handler && newest->handler();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[AppBackDispatcher] gestionnaire de retour en échec : %1").arg(e.what()));
        return false;
    } catch (...) {
        return false;
    }
}
