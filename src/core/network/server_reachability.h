// Whether our back end answers. The network link can be up while the server is not (stopped,
// restarting, its machine off): the app learns it from its own requests. A request to the active
// base URL that ends without any answer (refused, cut, never connected) marks the server
// unreachable; the next answer of any status marks it back and tells the listeners once, so what
// waited for it (the queue of offline writes, a form that fell back to its kept lists) can go on.
//
// While the server is unreachable, reads to it fail at once (ApiClient) instead of each waiting for
// its own connection to fail, and the server is asked again every few seconds (a GET of the
// signed-in user: any status is an answer), so nobody has to act for its return to be noticed.
//
//     connect(&ServerReachability::instance(), &ServerReachability::serverBack, this, [this] { reload(); });
//     ServerReachability::instance().setWaiting(this, true);
#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QString>

class QTimer;

class ServerReachability : public QObject {
    Q_OBJECT
public:
    static ServerReachability& instance();

    // What ApiClient saw of one request to the active base URL.
    void noteAnswer(const QString& baseUrl);
    void noteNoAnswer(const QString& baseUrl);

    bool isUnreachable() const { return m_unreachable; }
    // Whether the server of `baseUrl` is the one found unreachable.
    bool isUnreachable(const QString& baseUrl) const { return m_unreachable && baseUrl == m_baseUrl; }

    // `waiter` wants to hear the return (serverBack); the server is asked again every
    // probeIntervalMs() while it is unreachable, waiter or not.
    void setWaiting(QObject* waiter, bool waiting);
    bool isWaiting(const QObject* waiter) const { return m_waiters.contains(waiter); }

    int probeIntervalMs() const { return m_probeIntervalMs; }

    // Tests: reachable, nobody waiting, nothing noted and no probe until enableForTests().
    void resetForTests();
    void enableForTests(int probeIntervalMs);

signals:
    // The server answered again after it had been unreachable.
    void serverBack();
    void unreachable();

private:
    ServerReachability();
    void syncProbe();
    QCoro::Task<> probe();

    bool m_enabled = true;
    bool m_unreachable = false;
    bool m_probing = false;
    QString m_baseUrl;  // the server found unreachable
    int m_probeIntervalMs = 5'000;
    QHash<const QObject*, QMetaObject::Connection> m_waiters;
    QTimer* m_timer;
};
