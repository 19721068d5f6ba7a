#include "core/state/shared_load.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <vector>

struct SharedLoad::Flight {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiting;
};

namespace {

template <typename Flight>
struct Ended {
    std::shared_ptr<Flight> flight;
    bool await_ready() const { return flight->done; }
    void await_suspend(std::coroutine_handle<> h) { flight->waiting.push_back(h); }
    void await_resume() const {}
};

}  // namespace

SharedLoad::SharedLoad() = default;
SharedLoad::~SharedLoad() = default;

bool SharedLoad::isRunning() const { return m_flight && !m_flight->done; }

void SharedLoad::detach() { m_flight.reset(); }

QCoro::Task<> SharedLoad::wait(std::shared_ptr<Flight> flight) {
    Ended<Flight> ended{flight};  // named: GCC 12 mis-destroys aggregate temporaries in co_await
    co_await ended;
    if (flight->error) std::rethrow_exception(flight->error);
}

QCoro::Task<> SharedLoad::join() {
    if (!isRunning()) co_return;
    const std::shared_ptr<Flight> flight = m_flight;
    co_await wait(flight);
}

QCoro::Task<> SharedLoad::run(Load load) {
    if (isRunning()) {
        const std::shared_ptr<Flight> flight = m_flight;
        co_await wait(flight);
        co_return;
    }
    const auto flight = std::make_shared<Flight>();
    m_flight = flight;
    // From here on only `flight` is touched: the owner holding this object may be gone.
    try {
        co_await load();
    } catch (...) {
        flight->error = std::current_exception();
    }
    flight->done = true;
    std::vector<std::coroutine_handle<>> waiting;
    waiting.swap(flight->waiting);
    // The others go on from the event loop, once the caller that started the load has taken its
    // own step: the order in which the owner's members were filled stays the starter's.
    for (std::coroutine_handle<> h : waiting) {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [h] { h.resume(); }, Qt::QueuedConnection);
        else
            h.resume();
    }
    if (flight->error) std::rethrow_exception(flight->error);
}
