/*
 * Keeps one flag and one base URL for the server last found silent, and turns request outcomes
 * into signals sent only on a change. Failures set the flag and arm a single-shot timer; its probe
 * goes through ApiClient, whose note of an answer clears the flag and stops the timer.
 */
#include "core/network/server_reachability.h"

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/utils/log.h"

#include <QPointer>
#include <QTimer>

ServerReachability& ServerReachability::instance() {
    static ServerReachability reachability;
    return reachability;
}

ServerReachability::ServerReachability() : m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { probe(); });
}

void ServerReachability::noteAnswer(const QString& baseUrl) {
    if (!m_enabled || !m_unreachable || baseUrl != m_baseUrl) return;
    m_unreachable = false;
    m_waiters.clear();  // each waiter heard it; one still waiting says so again
    syncProbe();
    Log::info(QStringLiteral("[ApiClient] ✅ le serveur répond de nouveau"));
    emit serverBack();
}

void ServerReachability::noteNoAnswer(const QString& baseUrl) {
    if (!m_enabled) return;
    // A failure at another base URL counts as news even while already unreachable; repeats for the
    // same one emit nothing.
    const bool news = !m_unreachable || baseUrl != m_baseUrl;
    m_unreachable = true;
    m_baseUrl = baseUrl;
    if (!news) return;
    Log::warning(QStringLiteral("[ApiClient] ⚠️ le serveur ne répond pas"));
    syncProbe();
    emit unreachable();
}

void ServerReachability::setWaiting(QObject* waiter, bool waiting) {
    if (!waiter) return;
    if (waiting == m_waiters.contains(waiter)) return;
    if (waiting) {
        // The connection is kept as the value so that a waiter that stops waiting can be
        // disconnected.
        m_waiters.insert(waiter, connect(waiter, &QObject::destroyed, this, [this, waiter] {
                             m_waiters.remove(waiter);
                             syncProbe();
                         }));
    } else {
        disconnect(m_waiters.take(waiter));
    }
    syncProbe();
}

void ServerReachability::syncProbe() {
    const bool wanted = m_enabled && m_unreachable && m_probeIntervalMs > 0;
    if (!wanted) {
        m_timer->stop();
        return;
    }
    // A running timer is left alone, so repeated calls never postpone the probe. During a probe
    // nothing is armed: with 5000 ms, the next one starts 5 s after the last ended.
    if (!m_timer->isActive() && !m_probing) m_timer->start(m_probeIntervalMs);
}

QCoro::Task<> ServerReachability::probe() {
    if (m_probing || !m_unreachable) co_return;
    m_probing = true;
    try {
        // Whatever the status, the answer itself is what is noted (by the client).
        const ApiClient client;
        const ApiRequestOptions options{.askWhileUnreachable = true};
        co_await client.get(ApiEndpoints::me(), {}, options);
    } catch (const std::exception&) {
    }
    // Must come before syncProbe(), which arms nothing while this is true.
    m_probing = false;
    syncProbe();
}

void ServerReachability::resetForTests() {
    for (const QMetaObject::Connection& c : std::as_const(m_waiters)) disconnect(c);
    m_waiters.clear();
    m_unreachable = false;
    m_baseUrl.clear();
    m_enabled = false;
    m_timer->stop();
}

// Arms no timer itself; the next noteNoAnswer() does, and an interval of 0 or less means no probe.
void ServerReachability::enableForTests(int probeIntervalMs) {
    m_enabled = true;
    m_probeIntervalMs = probeIntervalMs;
}
