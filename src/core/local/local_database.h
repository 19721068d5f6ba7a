// The local SQLite database on its own thread. Every call is a job run on that one thread, in the
// order the calls were made; the caller co_awaits the job's result on the UI thread. Jobs take and
// give values only (no QObject crosses the thread); a job's exception reaches the awaiting caller.
// Name the job before the co_await: GCC 12 destroys a lambda temporary written inside a co_await
// expression twice.
//
//     std::function<int(SqliteConnection&)> job = [key](SqliteConnection& c) {
//         return c.exec(QStringLiteral("DELETE FROM list_cache WHERE cache_key = ?"), {key});
//     };
//     const int n = co_await db.run<int>(std::move(job));
#pragma once

#include "core/local/sqlite_connection.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class LocalDatabase {
public:
    using Job = std::function<void(SqliteConnection&)>;

    LocalDatabase();
    // Finishes the queued jobs, closes the file and stops the thread.
    ~LocalDatabase();
    LocalDatabase(const LocalDatabase&) = delete;
    LocalDatabase& operator=(const LocalDatabase&) = delete;

    // Runs `job` on the database thread. The job must not touch UI-thread objects.
    template <class T>
    QCoro::Task<T> run(std::function<T(SqliteConnection&)> job) {
        JobAwaiter<T> awaiter(*this, std::move(job));
        co_return co_await awaiter;
    }
    QCoro::Task<> run(std::function<void(SqliteConnection&)> job);

    // How many callers wait for a job of theirs: queued, running, or done and not yet resumed.
    int waitingCount() const { return m_waiting.load(); }

    // True once a job opened the file (set on the database thread).
    bool isOpen() const { return m_open.load(); }
    void setOpen(bool open) { m_open.store(open); }

private:
    template <class T>
    class JobAwaiter {
    public:
        JobAwaiter(LocalDatabase& db, std::function<T(SqliteConnection&)> job) : m_db(db), m_job(std::move(job)) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            ++m_db.m_waiting;
            m_db.post([this, handle](SqliteConnection& connection) {
                try {
                    m_result.emplace(m_job(connection));
                } catch (...) {
                    m_error = std::current_exception();
                }
                LocalDatabase::resumeOnUiThread(handle);
            });
        }
        T await_resume() {
            --m_db.m_waiting;
            if (m_error) std::rethrow_exception(m_error);
            return std::move(*m_result);
        }

    private:
        LocalDatabase& m_db;
        std::function<T(SqliteConnection&)> m_job;
        std::optional<T> m_result;
        std::exception_ptr m_error;
    };

    void post(Job job);
    static void resumeOnUiThread(std::coroutine_handle<> handle);

    struct Worker;
    std::unique_ptr<Worker> m_worker;
    std::atomic<bool> m_open{false};
    std::atomic<int> m_waiting{0};
};
