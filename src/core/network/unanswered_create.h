// A create that carries no client uuid cannot be told apart from a second one by the server: when
// its answer is lost (a time-out, a dropped connection) the record may exist. Before the failure
// is given, the list is read again and the record looked for; found, the create counts as done,
// so that the user's next press never makes a duplicate.
#pragma once

#include "core/network/api_exception.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace UnansweredCreate {

// Whether `e` came without an answer from the server: the write may have been done.
inline bool mayHaveLanded(const ApiException& e) { return !e.statusCode(); }

// Runs `send`. When it fails without an answer, `lookUp` reads the list again and gives the
// record `send` would have made, if there is one: that record is the result. Otherwise the failure
// of `send` is thrown (a failure of `lookUp` itself counts as not found).
template <typename T>
QCoro::Task<T> send(std::function<QCoro::Task<T>()> send, std::function<QCoro::Task<std::optional<T>>()> lookUp) {
    std::optional<ApiException> unanswered;
    try {
        co_return co_await send();
    } catch (const ApiException& e) {
        if (!mayHaveLanded(e) || !lookUp) throw;
        unanswered = e;
    }
    std::optional<T> found;
    try {
        found = co_await lookUp();
    } catch (...) {
    }
    if (found) co_return std::move(*found);
    throw *unanswered;
}

}  // namespace UnansweredCreate
