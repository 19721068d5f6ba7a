// The guard of the home contents' requests: a request whose failure, of any kind, only leaves its
// value unset, so one failing answer never fails the page.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

namespace HomeSafeRequest {

template <typename T>
QCoro::Task<std::optional<T>> run(QCoro::Task<T> task) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace HomeSafeRequest
