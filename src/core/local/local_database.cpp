/*
 * Runs jobs one at a time on a single thread that owns the SQLite connection. post() adds a job to
 * the queue and wakes the thread; the job stores its result in the awaiter and then queues the
 * coroutine's resumption to the UI thread.
 */
#include "core/local/local_database.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

struct LocalDatabase::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    SqliteConnection connection;
    std::unique_ptr<QThread> thread;

    void loop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                if (jobs.empty()) break;  // stopping, and every queued job has run
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Run with the mutex released, so post() does not block the UI thread during a long
            // job.
            job(connection);
        }
        connection.close();
    }
};

LocalDatabase::LocalDatabase() : m_worker(std::make_unique<Worker>()) {
    Worker* worker = m_worker.get();
    // The thread uses a bare pointer to the worker; the destructor waits for the thread to end
    // before the worker is freed.
    worker->thread.reset(QThread::create([worker] { worker->loop(); }));
    worker->thread->setObjectName(QStringLiteral("veltra-sqlite"));
    worker->thread->start();
}

LocalDatabase::~LocalDatabase() {
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->stopping = true;
    }
    m_worker->wake.notify_one();
    m_worker->thread->wait();
}

QCoro::Task<> LocalDatabase::run(std::function<void(SqliteConnection&)> job) {
    // JobAwaiter keeps its result in an optional, which cannot hold void, so a dummy true is
    // returned.
    std::function<bool(SqliteConnection&)> wrapped = [job = std::move(job)](SqliteConnection& c) {
        job(c);
        return true;
    };
    JobAwaiter<bool> awaiter(*this, std::move(wrapped));
    co_await awaiter;
}

void LocalDatabase::post(Job job) {
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->jobs.push_back(std::move(job));
    }
    m_worker->wake.notify_one();
}

// Must stay the job's last step: once resumed, the coroutine may destroy the awaiter the job
// writes to.
void LocalDatabase::resumeOnUiThread(std::coroutine_handle<> handle) {
    // Every caller awaits on the UI thread; the resumption is queued to it, never run here.
    // Past the application's end nothing waits any more.
    if (!QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}
