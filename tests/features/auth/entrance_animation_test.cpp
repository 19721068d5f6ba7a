/*
 * Checks that an entrance animation holds a widget behind a graphics effect and removes the effect
 * at the end, that deleting the widget midway is harmless, and that nothing is attached when
 * animations are off. The fixture turns animations on for its cases and off again afterwards, as
 * the switch is global.
 */
#include "support/test_support.h"

#include "core/utils/animations.h"
#include "features/auth/presentation/widgets/entrance_animation.h"

#include <gtest/gtest.h>

#include <QGraphicsEffect>
#include <QLabel>
#include <QPointer>

namespace {

class EntranceAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { Animations::setEnabled(true); }
    void TearDown() override { Animations::setEnabled(false); }
};

}  // namespace

TEST_F(EntranceAnimationTest, ShownWidget_FadesInAfterItsDelay_ThenDrawsWithoutEffect) {
    QLabel label(QStringLiteral("Bloc"));
    EntranceAnimation::play(&label, {.durationMs = 60, .delayMs = 40});
    ASSERT_NE(label.graphicsEffect(), nullptr);  // waits, invisible, until shown
    label.show();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return label.graphicsEffect() == nullptr; }, 2000));
}

TEST_F(EntranceAnimationTest, WidgetClosedDuringItsEntrance_NothingRunsOnIt) {
    auto* label = new QLabel(QStringLiteral("Bloc"));
    QPointer<QLabel> guard(label);
    EntranceAnimation::play(label, {.durationMs = 200, .delayMs = 0});
    label->show();
    // The condition is never true, so this simply runs the event loop for 50 ms, which lands
    // inside the 200 ms entrance.
    TestSupport::waitUntil([] { return false; }, 50);
    delete label;
    TestSupport::waitUntil([] { return false; }, 300);  // the animation's ticks find nothing left
    EXPECT_TRUE(guard.isNull());
}

// Uses no fixture, so nothing turns animations on.
TEST(EntranceAnimation, AnimationsOff_LeavesTheWidgetAsItIs) {
    QLabel label(QStringLiteral("Bloc"));
    EntranceAnimation::play(&label, {.durationMs = 600});
    EXPECT_EQ(label.graphicsEffect(), nullptr);
}
