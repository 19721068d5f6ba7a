/*
 * Runs the session's calls into other subsystems through slots that may be empty. The static
 * methods read the shared instance's slots and pass them to one of two wrappers: guarded() for
 * coroutines, runGuarded() for plain functions. Both skip an empty slot and log a std::exception
 * under the given name, so the session carries on.
 */
#include "core/di/session_hooks.h"

#include "core/utils/log.h"

#include <exception>

namespace {
// A slot's failure stays in its subsystem: the session goes on.
template <typename F>
QCoro::Task<> guarded(const char* name, F slot) {
    // The slot is held by value in this coroutine's frame, so it and its captures outlive a
    // suspension even if reset() empties the hooks meanwhile.
    if (!slot) co_return;
    try {
        co_await slot();
    } catch (const std::exception& e) {
        Log::warning(
            QStringLiteral("[Session] %1 a échoué: %2").arg(QString::fromLatin1(name), QString::fromUtf8(e.what())));
    } catch (...) {
        Log::warning(QStringLiteral("[Session] %1 a échoué").arg(QString::fromLatin1(name)));
    }
}
}  // namespace

SessionHooks& SessionHooks::instance() {
    static SessionHooks hooks;
    return hooks;
}

QCoro::Task<> SessionHooks::registerPush() {
    return guarded("registerWithBackend", instance().registerPushWithBackend);
}

QCoro::Task<> SessionHooks::deactivatePush(std::optional<EndedSession> ended) {
    auto slot = instance().deactivatePushOnLogout;
    // An empty slot must be caught before wrapping: the lambda below would make a non-empty
    // function, and calling the empty slot inside it would log a failure instead of doing nothing.
    if (!slot) return guarded("deactivateOnLogout", std::function<QCoro::Task<>()>());
    return guarded("deactivateOnLogout", std::function<QCoro::Task<>()>([slot, ended] { return slot(ended); }));
}

QCoro::Task<> SessionHooks::refreshUnread() { return guarded("refreshUnreadCount", instance().refreshUnreadCount); }

QCoro::Task<> SessionHooks::startRealtime(QString userId) {
    auto slot = instance().startNotificationRealtime;
    // Same early test as in deactivatePush(), for the same reason.
    if (!slot) return guarded("NotificationRealtimeService.start", std::function<QCoro::Task<>()>());
    return guarded("NotificationRealtimeService.start",
                   std::function<QCoro::Task<>()>([slot, userId] { return slot(userId); }));
}

namespace {
void runGuarded(const char* name, const std::function<void()>& slot) {
    if (!slot) return;
    try {
        slot();
    } catch (const std::exception& e) {
        Log::warning(
            QStringLiteral("[Session] %1 a échoué: %2").arg(QString::fromLatin1(name), QString::fromUtf8(e.what())));
    }
}
}  // namespace

void SessionHooks::clearTimetableJob() {
    runGuarded("TimetableGenerationController.clear", instance().clearTimetableGeneration);
}

void SessionHooks::warmUpHome() { runGuarded("warmUpHomeReads", instance().warmUpHomeReads); }

void SessionHooks::reset() { *this = SessionHooks(); }
