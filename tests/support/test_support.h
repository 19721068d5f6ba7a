// Helpers shared by every test: awaiting tasks, waiting for conditions, per-test resets.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <ostream>

// GoogleTest prints QStrings as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace TestSupport {

namespace detail {
// QCoro::waitFor never returns when the task throws; these keep the exception for the caller.
template <typename T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr* error) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}
inline QCoro::Task<bool> catchingVoid(QCoro::Task<> task, std::exception_ptr* error) {
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}
}  // namespace detail

// Runs the event loop until the task completes (tests only: the app never blocks like this).
// An exception of the task is rethrown here.
template <typename T>
T await(QCoro::Task<T>&& task) {
    std::exception_ptr error;
    std::optional<T> result = QCoro::waitFor(detail::catching(std::move(task), &error));
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}
inline void await(QCoro::Task<>&& task) {
    std::exception_ptr error;
    QCoro::waitFor(detail::catchingVoid(std::move(task), &error));
    if (error) std::rethrow_exception(error);
}

// Processes events until `condition` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// A reset that runs before every test (singletons of a subsystem register theirs).
void addReset(std::function<void()> reset);
void runResets();

// A fresh folder per test, removed at the end of the process.
QString tempDir();

}  // namespace TestSupport
