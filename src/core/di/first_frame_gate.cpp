#include "core/di/first_frame_gate.h"

#include <qcoro/qcorosignal.h>

#include <QObject>
#include <QTimer>

namespace {

// The gate is a latch that lives for the whole run: a waiter awaits its `released` signal, which
// is emitted once, from the event loop, when the gate opens or its fallback runs out. Nothing a
// waiter holds can be deleted or restarted under it, and a waiter that comes after the release
// never suspends.
class Latch : public QObject {
    Q_OBJECT
public:
    Latch() {
        m_fallback.setSingleShot(true);
        connect(&m_fallback, &QTimer::timeout, this, &Latch::release);
    }

    enum class State { neverClosed, closed, released };

    void close(int fallbackMs) {
        if (m_state != State::neverClosed) return;
        m_state = State::closed;
        m_fallback.start(std::max(0, fallbackMs));
    }
    void open() {
        if (m_state != State::closed || m_releaseQueued) return;
        // Never inside the paint that opens the gate: the waiting work resumes on the next turn.
        m_releaseQueued = true;
        QTimer::singleShot(0, this, &Latch::release);
    }
    bool isClosed() const { return m_state == State::closed; }
    void reset() {
        m_fallback.stop();
        m_releaseQueued = false;
        const bool hadWaiters = m_state == State::closed;
        m_state = State::neverClosed;
        // Waiters of an earlier test are let go rather than stranded.
        if (hadWaiters) emit released();
    }

signals:
    void released();

private:
    void release() {
        if (m_state != State::closed) return;
        m_state = State::released;
        m_fallback.stop();
        m_releaseQueued = false;
        emit released();
    }

    QTimer m_fallback;
    State m_state = State::neverClosed;
    bool m_releaseQueued = false;
};

Latch& latch() {
    static Latch instance;
    return instance;
}

}  // namespace

namespace FirstFrameGate {

void close(int fallbackMs) { latch().close(fallbackMs); }

void open() { latch().open(); }

bool isOpen() { return !latch().isClosed(); }

QCoro::Task<> wait() {
    Latch& gate = latch();
    if (!gate.isClosed()) co_return;
    co_await qCoro(&gate, &Latch::released);
}

void resetForTests() { latch().reset(); }

}  // namespace FirstFrameGate

#include "first_frame_gate.moc"
