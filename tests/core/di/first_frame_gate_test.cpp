// The gate that holds the credential store back until the splash has painted: every waiter goes
// on exactly once, whichever comes first of the wait, the first paint and the fallback.
#include "support/test_support.h"

#include "core/di/first_frame_gate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

// Starts a wait and counts how many times the waiter went on.
std::shared_ptr<int> startWaiter() {
    auto resumed = std::make_shared<int>(0);
    [](std::shared_ptr<int> count) -> QCoro::Task<> {
        co_await FirstFrameGate::wait();
        ++*count;
    }(resumed);
    return resumed;
}

class FirstFrameGateTest : public ::testing::Test {
protected:
    void SetUp() override { FirstFrameGate::resetForTests(); }
    void TearDown() override { FirstFrameGate::resetForTests(); }
    // Long enough never to decide a test on a loaded machine: the fallback is not what these wait for.
    static constexpr int kNoFallbackMs = 60'000;
};

TEST_F(FirstFrameGateTest, WaitBeforeFirstPaint_GoesOnOnceAfterThePaint) {
    FirstFrameGate::close(kNoFallbackMs);
    const auto first = startWaiter();
    const auto second = startWaiter();
    EXPECT_TRUE(TestSupport::staysTrue([&] { return *first == 0 && *second == 0; }, 100));

    FirstFrameGate::open();
    // Not inside the paint that opened it: on the next turn of the event loop.
    EXPECT_EQ(*first, 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *first == 1 && *second == 1; }, 5000));
    EXPECT_TRUE(FirstFrameGate::isOpen());

    // Further paints open it again: nobody goes on twice.
    FirstFrameGate::open();
    EXPECT_TRUE(TestSupport::staysTrue([&] { return *first == 1 && *second == 1; }, 100));
}

TEST_F(FirstFrameGateTest, WaitAfterFirstPaint_GoesOnWithoutSuspending) {
    FirstFrameGate::close(kNoFallbackMs);
    FirstFrameGate::open();
    // Between the paint and the release that it queued: released with the others.
    const auto queued = startWaiter();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *queued == 1; }, 5000));

    // After the release: at once, with no event loop turn.
    const auto late = startWaiter();
    EXPECT_EQ(*late, 1);
    // A start has one first frame: closing again afterwards holds nobody back.
    FirstFrameGate::close(kNoFallbackMs);
    EXPECT_TRUE(FirstFrameGate::isOpen());
    EXPECT_EQ(*startWaiter(), 1);
}

TEST_F(FirstFrameGateTest, NoPaintEver_FallbackReleasesEveryWaiterOnce) {
    FirstFrameGate::close(50);
    const auto first = startWaiter();
    const auto second = startWaiter();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return *first == 1 && *second == 1; }, 5000));
    EXPECT_TRUE(FirstFrameGate::isOpen());
    // A paint that comes after the fallback changes nothing.
    FirstFrameGate::open();
    EXPECT_TRUE(TestSupport::staysTrue([&] { return *first == 1 && *second == 1; }, 100));
}

TEST_F(FirstFrameGateTest, NeverClosed_WaitIsDoneAtOnce) { EXPECT_EQ(*startWaiter(), 1); }

}  // namespace
