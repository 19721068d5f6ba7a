// One result awaited by every caller that asked the same thing while it was on its way: the first
// caller asks and finishes it; the others co_await a Wait on it and then read the result or the
// failure. SessionAnswers (answers kept for a session) shares its requests through it, and a data
// source whose screens ask the same read at once does through SharedReads below.
#pragma once

#include "core/network/api_client.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QString>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

template <class T>
struct SharedResult {
    bool done = false;
    std::optional<T> answer;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiting;

    // Awaited by name (`SharedResult<T>::Wait wait{entry}; co_await wait;`): GCC 12 mis-destroys
    // aggregate temporaries inside a co_await expression.
    struct Wait {
        std::shared_ptr<SharedResult> entry;
        bool await_ready() const { return entry->done; }
        void await_suspend(std::coroutine_handle<> h) { entry->waiting.push_back(h); }
        void await_resume() const {}
    };

    // Done: every waiter resumes from the event loop, so that the asker finishes its own step first.
    void finish() {
        done = true;
        std::vector<std::coroutine_handle<>> resumed;
        resumed.swap(waiting);
        for (std::coroutine_handle<> h : resumed)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
};

using SharedAnswer = SharedResult<ApiResponse>;

// Reads keyed by what they ask: a read asked while the same one is on its way awaits that one and
// gets a copy of its answer or its failure; once it ended, the next read asks again (nothing is
// kept). Lives on the UI thread, as the pages that ask; hold one as a function-local static.
template <class T>
class SharedReads {
public:
    // `ask` makes the read (a callable giving a QCoro::Task<T>); it is called only when no read
    // with `key` is on its way.
    template <class Ask>
    QCoro::Task<T> share(QString key, Ask ask) {
        if (const std::shared_ptr<SharedResult<T>> shared = m_inFlight.value(key)) {
            typename SharedResult<T>::Wait wait{shared};
            co_await wait;
            if (shared->error) std::rethrow_exception(shared->error);
            T copy = *shared->answer;
            co_return copy;
        }
        auto entry = std::make_shared<SharedResult<T>>();
        m_inFlight.insert(key, entry);
        try {
            QCoro::Task<T> read = ask();
            entry->answer = co_await std::move(read);
        } catch (...) {
            entry->error = std::current_exception();
        }
        if (m_inFlight.value(key) == entry) m_inFlight.remove(key);
        entry->finish();
        if (entry->error) std::rethrow_exception(entry->error);
        T copy = *entry->answer;
        co_return copy;
    }

private:
    QHash<QString, std::shared_ptr<SharedResult<T>>> m_inFlight;
};

// Resumes the awaiting coroutine from the event loop, as an answer from the network does: a reader
// handed an answer that is already at hand does not finish inside its caller's step, so a guard
// that drops a second load while the first is on its way still drops it.
struct NextTurn {
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const {}
};
