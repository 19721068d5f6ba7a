#include "features/notifications/presentation/state/notifications_controller.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/log.h"
#include "core/utils/signal_wait.h"


#include <QPointer>

#include <chrono>

namespace {

QString sessionKey() {
    return ApiBaseUrlService::instance().active() + u'\n' + TokenStorage::cachedToken().value_or(QString());
}

constexpr qint64 kFreshMs = 60'000;

}  // namespace

NotificationsController& NotificationsController::instance() {
    static NotificationsController controller;
    return controller;
}

QCoro::Task<> NotificationsController::waitUntilCompleted(quint64 ticket) {
    // The controller lives for the whole run; the time limit only guards against a lost signal.
    // Each wait owns its connection: fetches that end at once (the server known unreachable) emit
    // several times in one turn.
    const std::chrono::milliseconds limit = std::chrono::seconds(60);
    while (m_completed < ticket) {
        const bool ended = co_await SignalWait::next(this, &NotificationsController::refreshEnded, limit);
        if (!ended) break;
    }
}

QCoro::Task<> NotificationsController::refreshUnreadCount() {
    const quint64 ticket = ++m_requested;
    if (m_inFlight) {
        // The running fetch may have started before this call: wait for the one that follows it.
        co_await waitUntilCompleted(ticket);
        co_return;
    }
    m_inFlight = true;
    while (m_completed < m_requested) {
        const quint64 covers = m_requested;
        const NotificationsRemoteDataSource remote = m_remote;
        const QString session = sessionKey();
        m_fetchingFor = session;
        try {
            const int count = co_await remote.fetchUnreadCount();
            m_unreadCount = count;
            m_readFor = session;
            m_readAt.start();
            emit changed();
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("NotificationsController.refreshUnreadCount: ") + QString::fromUtf8(e.what()));
        }
        m_completed = covers;
        emit refreshEnded();
    }
    m_inFlight = false;
}

QCoro::Task<> NotificationsController::refreshUnreadCountUnlessFresh() {
    const QString session = sessionKey();
    if (m_readAt.isValid() && m_readAt.elapsed() < kFreshMs && m_readFor == session) co_return;
    co_await refreshUnreadCountJoining();
}

QCoro::Task<> NotificationsController::refreshUnreadCountJoining() {
    const QString session = sessionKey();
    if (m_inFlight && m_fetchingFor == session) {
        // A count of this session is being read: its answer is fresh enough, no run is added.
        co_await waitUntilCompleted(m_requested);
        co_return;
    }
    co_await refreshUnreadCount();
}

void NotificationsController::setUnreadCount(int count) {
    if (count == m_unreadCount) return;
    m_unreadCount = count;
    emit changed();
}

void NotificationsController::decrementUnread() {
    if (m_unreadCount <= 0) return;
    --m_unreadCount;
    emit changed();
}

void NotificationsController::clearUnread() {
    if (m_unreadCount == 0) return;
    m_unreadCount = 0;
    emit changed();
}

void NotificationsController::resetForTests() {
    m_unreadCount = 0;
    m_completed = m_requested;
    m_readFor.clear();
    m_readAt.invalidate();
}
