// Helpers shared by every test: awaiting tasks, waiting for conditions, per-test resets.
#pragma once

#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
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

// `ms` stretched as every wait is under the sanitizers (VELTRA_TEST_TIMEOUT_SCALE): the bound for
// "this step takes at most so long" checks.
int scaledMs(int ms);

// Processes events until `condition` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Processes events for `windowMs` and checks `condition` throughout; false as soon as it stops
// holding. For "nothing more happens" checks, where there is no event to wait for.
bool staysTrue(const std::function<bool()>& condition, int windowMs = 200);

// Waits until the app has no request on the wire for a moment: what the screen shows has had
// every answer it asked for (an error too), e.g. before its layout is judged.
bool waitUntilNetworkSettles(int timeoutMs = 10'000);

// Counts the replies of the app's network manager that have finished (answered, failed or
// aborted), so a test waits for a late answer to have been handled instead of sleeping past it.
// A reply's own finished handlers (the awaiting coroutine) have run when the count moves.
class NetworkWatch {
public:
    NetworkWatch();
    ~NetworkWatch();
    NetworkWatch(const NetworkWatch&) = delete;
    NetworkWatch& operator=(const NetworkWatch&) = delete;

    int finished() const { return int(m_paths->size()); }
    // How many finished replies had a URL path ending with `pathEnd` ("/register/status").
    int finished(const QString& pathEnd) const;
    // Wait until `count` replies (of that path, when given) have finished since the watch started.
    bool waitForFinished(int count, int timeoutMs = 5000) const;
    bool waitForFinished(const QString& pathEnd, int count = 1, int timeoutMs = 5000) const;

private:
    std::shared_ptr<QStringList> m_paths = std::make_shared<QStringList>();
    QList<QMetaObject::Connection> m_connections;
};

// A reset that runs before every test (singletons of a subsystem register theirs).
void addReset(std::function<void()> reset);
void runResets();

// A fresh folder per test, removed at the end of the process.
QString tempDir();

// The app's light theme (its style sheet, palette and font) for one test, the application's own
// given back after it: a test that measures a page as the app draws it leaves the next ones as
// they were.
class AppThemeForTest {
public:
    AppThemeForTest();
    ~AppThemeForTest();
    AppThemeForTest(const AppThemeForTest&) = delete;
    AppThemeForTest& operator=(const AppThemeForTest&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> m_saved;
};

}  // namespace TestSupport
