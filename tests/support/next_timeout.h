#pragma once

#include <QObject>
#include <QTimer>

#include <coroutine>

namespace TestSupport {

// Resumes the awaiting coroutine at the next timeout of `timer`, started or not yet. QCoro's signal
// form binds timeout()'s private tag argument, which a queued call passes as a null reference.
class NextTimeout {
public:
    explicit NextTimeout(QTimer* timer) : m_timer(timer) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [waiting] { waiting.resume(); },
                         Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    void await_resume() const noexcept {}

private:
    QTimer* m_timer;
};

}  // namespace TestSupport
