// Reading several answers at once: every request started together is awaited to its end (none is
// left running unseen), and the first failure in the order awaited is the one kept.
#pragma once

#include <qcoro/qcorotask.h>

#include <exception>

namespace Settle {

// Awaits `task` into `into`; its failure is kept in `failure` unless an earlier one is there. The
// caller awaits this at once, while the three outlive it.
template <typename T>
QCoro::Task<> into(QCoro::Task<T>& task, T& into, std::exception_ptr& failure) {
    try {
        into = co_await std::move(task);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

// The same for a task that answers nothing.
inline QCoro::Task<> into(QCoro::Task<>& task, std::exception_ptr& failure) {
    try {
        co_await std::move(task);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

}  // namespace Settle
