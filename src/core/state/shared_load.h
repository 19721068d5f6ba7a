// One load that every caller shares while it runs. The first call starts it; a call made while it
// runs starts none and returns when that same load ends (rethrowing its failure, if it failed); a
// call after the end starts a new one. The owner keeps what the load read in its own members, so
// every caller finds it there once its call returns. Several tabs asking a holder for the same
// data at once thus send one request and all see its answer, where a request counter bumped by
// the second caller would drop the first one's answer, and a plain "already loading" flag would
// send the second caller on before the data is there.
#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class SharedLoad {
public:
    SharedLoad();
    ~SharedLoad();
    SharedLoad(const SharedLoad&) = delete;
    SharedLoad& operator=(const SharedLoad&) = delete;

    using Load = std::function<QCoro::Task<>()>;

    bool isRunning() const;

    // Runs `load` unless a load runs already; either way returns when the running load has ended.
    // The owner may die meanwhile: `load` guards itself as any coroutine of the owner does, and
    // this call touches nothing of the owner after its first suspension. Name the load in a local
    // before awaiting this (GCC 12 mis-destroys temporaries made inside a co_await expression).
    QCoro::Task<> run(Load load);

    // Returns when the running load has ended, at once when none runs; starts nothing.
    QCoro::Task<> join();

    // The running load no longer serves later calls (what it reads changed: another class, newer
    // criteria); those who already wait on it still return when it ends. The next run starts anew.
    void detach();

private:
    struct Flight;
    static QCoro::Task<> wait(std::shared_ptr<Flight> flight);
    std::shared_ptr<Flight> m_flight;
};
