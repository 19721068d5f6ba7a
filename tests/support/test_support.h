// Helpers shared by every test: awaiting tasks, waiting for conditions, per-test resets.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

namespace TestSupport {

// Runs the event loop until the task completes (tests only: the app never blocks like this).
template <typename T>
T await(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}
inline void await(QCoro::Task<>&& task) { QCoro::waitFor(std::move(task)); }

// Processes events until `condition` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// A reset that runs before every test (singletons of a subsystem register theirs).
void addReset(std::function<void()> reset);
void runResets();

// A fresh folder per test, removed at the end of the process.
QString tempDir();

}  // namespace TestSupport
