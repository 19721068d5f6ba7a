// One result awaited by every caller that asked the same thing while it was on its way: the first
// caller asks and finishes it; the others co_await a Wait on it and then read the result or the
// failure. SessionAnswers (answers kept for a session) shares its requests through it, and a data
// source whose screens ask the same read at once can too.
#pragma once

#include "core/network/api_client.h"

#include <QCoreApplication>
#include <QMetaObject>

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
