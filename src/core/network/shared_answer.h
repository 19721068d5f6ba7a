// One answer awaited by every caller that asked the same thing while it was on its way: the first
// caller asks and finishes it; the others co_await a Wait on it and then read the answer or the
// failure. ApiClient (identical GETs in flight) and SessionAnswers (answers kept for a session)
// share their requests through it.
#pragma once

#include "core/network/api_client.h"

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

struct SharedAnswer {
    bool done = false;
    std::optional<ApiResponse> answer;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiting;

    // Awaited by name (`SharedAnswer::Wait wait{entry}; co_await wait;`): GCC 12 mis-destroys
    // aggregate temporaries inside a co_await expression.
    struct Wait {
        std::shared_ptr<SharedAnswer> entry;
        bool await_ready() const { return entry->done; }
        void await_suspend(std::coroutine_handle<> h) { entry->waiting.push_back(h); }
        void await_resume() const {}
    };

    // Done: every waiter resumes from the event loop, so that the asker finishes its own step first.
    void finish();
};
