// A page left gives its freed memory back once the app is idle, once per burst of page changes.
#include "core/navigation/navigator.h"
#include "core/utils/idle_memory_trim.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <QTest>

TEST(IdleMemoryTrim, RoutesClosedInABurst_OneTrimOnceIdle) {
    QStackedWidget stack;
    Navigator navigator(&stack);
    navigator.push(new QWidget);
    navigator.push(new QWidget);
    const int before = IdleMemoryTrim::trimsForTests();

    // when two routes are closed one after the other
    navigator.pop();
    navigator.replace(new QWidget);

    // then nothing runs while the app is busy with them, and one trim once it is idle
    EXPECT_EQ(IdleMemoryTrim::trimsForTests(), before);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return IdleMemoryTrim::trimsForTests() > before; }, 10'000));
    QTest::qWait(TestSupport::scaledMs(100));
    EXPECT_EQ(IdleMemoryTrim::trimsForTests(), before + 1);
}
