/*
 * Checks, through a counter that lets a test emit any int, which states reach listeners and which
 * are dropped.
 */
#include "core/state/cubit.h"
#include "core/state/scope.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QWidget>

namespace {
class CounterCubit : public Cubit<int> {
public:
    CounterCubit() : Cubit<int>(0) {}
    void set(int v) { emitState(v); }
};
}  // namespace

TEST(Cubit, EmitState_EqualStateAfterFirst_NotPublishedAgain) {
    CounterCubit cubit;
    QSignalSpy spy(&cubit, &StateHolder::changed);
    cubit.set(0);  // first emission is published even when equal to the initial state
    cubit.set(0);
    cubit.set(3);
    // Three emissions give two signals, for the first 0 and for the 3: the second 0 equals the
    // state already published.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(cubit.state(), 3);
}

TEST(Cubit, Close_LaterStates_Ignored) {
    CounterCubit cubit;
    cubit.close();
    cubit.set(5);
    EXPECT_EQ(cubit.state(), 0);
}
