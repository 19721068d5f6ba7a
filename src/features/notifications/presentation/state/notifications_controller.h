// The app-wide number of unread notifications. Every change goes through it; listeners follow
// changed(). A refresh asked while one runs is not dropped: one more run follows the current one,
// so the caller always ends with a count read after its request.
#pragma once

#include "features/notifications/data/datasources/notifications_remote_datasource.h"

#include <qcoro/qcorotask.h>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class NotificationsController : public QObject {
    Q_OBJECT
public:
    static NotificationsController& instance();

    int unreadCount() const { return m_unreadCount; }
    bool isRefreshing() const { return m_inFlight; }

    // Never fails: a failed fetch is a console line and the count keeps its value. Completes when
    // a fetch started after this call has ended.
    QCoro::Task<> refreshUnreadCount();
    // For a bell that appears: a count read for this session less than a minute ago is taken as it
    // is (the real-time events and the list keep it current); otherwise as refreshUnreadCount().
    QCoro::Task<> refreshUnreadCountUnlessFresh();
    // For a session that begins (sign-in starts the poll and asks the count at once): a count of
    // this session being read is awaited, no second read is added; otherwise as refreshUnreadCount().
    QCoro::Task<> refreshUnreadCountJoining();
    void setUnreadCount(int count);
    void decrementUnread();
    void clearUnread();

    // Tests: back to 0 with no refresh pending.
    void resetForTests();

signals:
    void changed();
    void refreshEnded();

private:
    NotificationsController() = default;
    // Ends once the fetch that answers `ticket` has ended.
    QCoro::Task<> waitUntilCompleted(quint64 ticket);

    int m_unreadCount = 0;
    bool m_inFlight = false;
    quint64 m_requested = 0;  // tickets handed out to callers
    quint64 m_completed = 0;  // the last ticket a finished fetch answers
    NotificationsRemoteDataSource m_remote;
    QString m_readFor;         // the session the last count was read with
    QElapsedTimer m_readAt;    // when it was read
    QString m_fetchingFor;     // the session of the count being read
};
