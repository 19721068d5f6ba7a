#include "features/notifications/presentation/state/notifications_controller.h"

#include "core/utils/log.h"

#include <qcoro/qcorosignal.h>

#include <QPointer>

#include <chrono>

NotificationsController& NotificationsController::instance() {
    static NotificationsController controller;
    return controller;
}

QCoro::Task<> NotificationsController::refreshUnreadCount() {
    const quint64 ticket = ++m_requested;
    if (m_inFlight) {
        // The running fetch may have started before this call: wait for the one that follows it.
        // The controller lives for the whole run; the time limit only guards against a lost signal.
        while (m_completed < ticket) {
            const auto ended = co_await qCoro(this, &NotificationsController::refreshEnded, std::chrono::seconds(60));
            if (!ended) break;
        }
        co_return;
    }
    m_inFlight = true;
    while (m_completed < m_requested) {
        const quint64 covers = m_requested;
        const NotificationsRemoteDataSource remote = m_remote;
        try {
            const int count = co_await remote.fetchUnreadCount();
            m_unreadCount = count;
            emit changed();
        } catch (const std::exception& e) {
            Log::warning(QStringLiteral("NotificationsController.refreshUnreadCount: ") + QString::fromUtf8(e.what()));
        }
        m_completed = covers;
        emit refreshEnded();
    }
    m_inFlight = false;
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
}
