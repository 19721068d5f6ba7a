/*
 * Checks that callers asking while a load runs are served by that one run, and that its end, its
 * failure, a detach or the loss of the owner still lets them return. The fixture's load numbers
 * its starts, waits at a gate, then writes ten times its own number, so the value a caller sees
 * tells which run served it. The tests start the coroutines without awaiting them: each runs on
 * the test's stack up to its first suspension, and the event loop has to turn after the gate opens
 * before any caller is done.
 */
#include "core/state/shared_load.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

#include <QAction>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace {

// A load that ends only when the test opens its gate. The gate is an action's public signal, sent
// from the event loop: a timer's timeout is a private signal, whose hidden argument a coroutine
// awaiting it cannot bind.
struct Gate {
    QAction action;
    // The trigger waits for the event loop, so open() returns before any load resumes. A signal is
    // not remembered: only loads already waiting when it is sent get past the gate.
    void open() { QTimer::singleShot(0, &action, &QAction::trigger); }
};

struct Caller {
    bool done = false;
    // Differs from the 0 that `value` starts with, so a caller that never returned is told from
    // one that returned before the load wrote.
    int seen = -1;
    QString error;
};

QCoro::Task<> ask(SharedLoad* shared, SharedLoad::Load load, const int* value, Caller* caller) {
    try {
        co_await shared->run(load);
        caller->seen = *value;
    } catch (const std::exception& e) {
        caller->error = QString::fromUtf8(e.what());
    }
    // Set last and on both paths, so a test that sees `done` can read `seen` or `error`.
    caller->done = true;
}

class SharedLoadTest : public ::testing::Test {
protected:
    SharedLoad shared;
    Gate gate;
    int started = 0;
    int value = 0;
    bool fail = false;
    // Reads into `value`, as an owner's load fills its members.
    SharedLoad::Load load = [this]() -> QCoro::Task<> {
        // Taken before the wait: when two loads wait together, `started` is 2 for both by the time
        // they resume, while `mine` is still 1 and 2.
        const int mine = ++started;
        // After this wait the body reaches `this` through the closure it was called on, which
        // therefore has to live until the load ends.
        co_await qCoro(&gate.action, &QAction::triggered);
        if (fail) throw std::runtime_error("Serveur indisponible");
        value = 10 * mine;
    };
};

TEST_F(SharedLoadTest, CallsMeanwhile_ShareOneLoad_AndEachReturnsWithItsAnswer) {
    Caller first, second, third;
    ask(&shared, load, &value, &first);
    ask(&shared, load, &value, &second);
    ask(&shared, load, &value, &third);
    EXPECT_TRUE(shared.isRunning());
    EXPECT_TRUE(TestSupport::staysTrue([&] { return !first.done && !second.done && !third.done; }, 50))
        << "no caller goes on before the load has read its answer";
    gate.open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first.done && second.done && third.done; }));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(first.seen, 10);
    EXPECT_EQ(second.seen, 10);
    EXPECT_EQ(third.seen, 10);
    EXPECT_FALSE(shared.isRunning());

    // Once it has ended, the next call reads again.
    Caller later;
    ask(&shared, load, &value, &later);
    gate.open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return later.done; }));
    EXPECT_EQ(started, 2);
    EXPECT_EQ(later.seen, 20);
}

TEST_F(SharedLoadTest, LoadFails_EveryCallerGetsTheFailure_AndTheNextCallTriesAgain) {
    fail = true;
    Caller first, second;
    ask(&shared, load, &value, &first);
    ask(&shared, load, &value, &second);
    gate.open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first.done && second.done; }));
    EXPECT_EQ(first.error, "Serveur indisponible");
    EXPECT_EQ(second.error, "Serveur indisponible");
    EXPECT_FALSE(shared.isRunning());

    fail = false;
    Caller retry;
    ask(&shared, load, &value, &retry);
    gate.open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return retry.done; }));
    EXPECT_EQ(started, 2);
    EXPECT_TRUE(retry.error.isEmpty());
    // The failed run used number 1 without writing a value, so the retry is run 2 and gives 20.
    EXPECT_EQ(retry.seen, 20);
}

TEST_F(SharedLoadTest, Detached_TheOldLoadsCallersStillReturn_AndTheNextCallStartsAnother) {
    Caller old;
    ask(&shared, load, &value, &old);
    shared.detach();
    EXPECT_FALSE(shared.isRunning());
    Caller fresh, joined;
    ask(&shared, load, &value, &fresh);
    bool joinReturned = false;
    // Captures nothing: its pointers are parameters, which are copied into the coroutine's frame,
    // while captures would stay in the closure.
    const auto join = [](SharedLoad* s, bool* returned) -> QCoro::Task<> {
        co_await s->join();
        *returned = true;
    };
    join(&shared, &joinReturned);
    // The detached run and the fresh one make two; join() waits for a run and starts none.
    EXPECT_EQ(started, 2);
    gate.open();  // both loads wait on the same gate
    ASSERT_TRUE(TestSupport::waitUntil([&] { return old.done && fresh.done && joinReturned; }));
    EXPECT_TRUE(old.error.isEmpty());
    EXPECT_TRUE(fresh.error.isEmpty());
}

TEST_F(SharedLoadTest, OwnerGoneWhileItRuns_TheCallersStillReturn) {
    auto owned = std::make_unique<SharedLoad>();
    Caller first, second;
    ask(owned.get(), load, &value, &first);
    ask(owned.get(), load, &value, &second);
    // Both callers are suspended inside run() here, so what resumes them cannot live in the
    // destroyed object.
    owned.reset();
    gate.open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return first.done && second.done; }));
    EXPECT_EQ(started, 1);
}

TEST_F(SharedLoadTest, JoinWithNothingRunning_ReturnsAtOnce) {
    bool returned = false;
    const auto join = [](SharedLoad* s, bool* r) -> QCoro::Task<> {
        co_await s->join();
        *r = true;
    };
    join(&shared, &returned);
    // Checked without turning the event loop, so join() has to finish without suspending.
    EXPECT_TRUE(returned);
    EXPECT_EQ(started, 0);
}

}  // namespace
