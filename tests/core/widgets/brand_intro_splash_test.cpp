#include "support/test_support.h"

#include "core/theme/app_theme.h"
#include "core/utils/animations.h"
#include "core/widgets/brand_intro_splash.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImage>
#include <QTest>
#include <QTimer>

namespace {

class BrandIntroSplashTest : public ::testing::Test {
protected:
    void TearDown() override {
        BrandIntroSplash::setTimingsForTests(std::nullopt);
        Animations::setEnabled(false);
    }
    std::unique_ptr<BrandIntroSplash> make(bool hold) {
        auto splash = std::make_unique<BrandIntroSplash>([this] { ++finishedCalls; }, hold);
        splash->resize(400, 700);
        splash->show();
        return splash;
    }
    // Pixels brighter than the black page, inside the centre band where the name is written.
    static int litPixels(QWidget& w) {
        const QImage image = w.grab().toImage();
        int lit = 0;
        for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y)
            for (int x = 0; x < image.width(); ++x) lit += qGray(image.pixel(x, y)) > 40 ? 1 : 0;
        return lit;
    }
    int finishedCalls = 0;
};

}  // namespace

TEST_F(BrandIntroSplashTest, FontSize_WindowWidth_ClampedBetween28And52) {
    EXPECT_DOUBLE_EQ(BrandIntroSplash::fontSizeFor(200), 28.0);
    EXPECT_DOUBLE_EQ(BrandIntroSplash::fontSizeFor(311), 28.0);
    EXPECT_DOUBLE_EQ(BrandIntroSplash::fontSizeFor(400), 36.0);
    EXPECT_DOUBLE_EQ(BrandIntroSplash::fontSizeFor(578), 52.0);
    EXPECT_DOUBLE_EQ(BrandIntroSplash::fontSizeFor(1280), 52.0);
}

TEST_F(BrandIntroSplashTest, Sequence_NoHold_ReachesThePeakThenExitsAndFinishesOnce) {
    auto splash = make(false);
    EXPECT_DOUBLE_EQ(splash->value(), 0.0);
    EXPECT_EQ(litPixels(*splash), 0);  // nothing written before the sequence starts

    ASSERT_TRUE(TestSupport::waitUntil([&] { return finishedCalls == 1; }));
    EXPECT_DOUBLE_EQ(splash->value(), 1.0);
    EXPECT_TRUE(splash->isFinished());
    TestSupport::staysTrue([&] { return finishedCalls == 1; }, 20);
    EXPECT_EQ(finishedCalls, 1);
}

TEST_F(BrandIntroSplashTest, Sequence_Hold_StaysAtThePeakUntilReleased) {
    BrandIntroSplash::Timings t;
    t.holdPollMs = 10;
    BrandIntroSplash::setTimingsForTests(t);
    auto splash = make(true);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return splash->value() >= 0.85; }));
    // several hold polls go by
    TestSupport::staysTrue([&] { return splash->value() == 0.85 && finishedCalls == 0; }, 60);
    // held at the peak: the name and its underline are on screen, nothing finished
    EXPECT_DOUBLE_EQ(splash->value(), 0.85);
    EXPECT_EQ(finishedCalls, 0);
    EXPECT_GT(litPixels(*splash), 200);

    splash->setHold(false);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finishedCalls == 1; }));
    EXPECT_DOUBLE_EQ(splash->value(), 1.0);
}

TEST_F(BrandIntroSplashTest, Cap_HoldNeverReleased_FinishesAtTheCapWithoutExit) {
    BrandIntroSplash::Timings t;
    t.capMs = 150;
    BrandIntroSplash::setTimingsForTests(t);
    QElapsedTimer clock;
    clock.start();
    auto splash = make(true);

    ASSERT_TRUE(TestSupport::waitUntil([&] { return finishedCalls == 1; }));
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_DOUBLE_EQ(splash->value(), 0.85);  // cut at the peak, no exit animation

    // a late release changes nothing
    splash->setHold(false);
    TestSupport::staysTrue([&] { return finishedCalls == 1 && splash->value() == 0.85; }, 30);
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_DOUBLE_EQ(splash->value(), 0.85);
}

TEST_F(BrandIntroSplashTest, Cap_DefaultTimings_IsFourSeconds) {
    EXPECT_EQ(BrandIntroSplash::timings().capMs, 4000);
    EXPECT_EQ(BrandIntroSplash::timings().firstPhaseMs, 1850);
    EXPECT_EQ(BrandIntroSplash::timings().exitMs, 350);
    EXPECT_EQ(BrandIntroSplash::timings().holdPollMs, 60);
}

TEST_F(BrandIntroSplashTest, Animated_ReleasedDuringTheFirstPhase_ExitFollowsThePeak) {
    // given real animations on a shortened timeline
    Animations::setEnabled(true);
    BrandIntroSplash::Timings t;
    t.firstPhaseMs = 800;
    t.exitMs = 80;
    BrandIntroSplash::setTimingsForTests(t);
    auto splash = make(true);
    QList<double> seen;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { seen << splash->value(); });
    sampler.start(5);

    // when the hold ends while the letters are still coming in
    ASSERT_TRUE(TestSupport::waitUntil([&] { return splash->value() > 0.0; }, 2000));
    ASSERT_LT(splash->value(), 0.85);
    splash->setHold(false);

    // then the first phase runs to its end and the exit follows, values only growing
    ASSERT_TRUE(TestSupport::waitUntil([&] { return finishedCalls == 1; }, 2000));
    EXPECT_DOUBLE_EQ(splash->value(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(BrandIntroSplashTest, FirstPaintObserver_CalledOnceAtTheFirstPaint) {
    int calls = 0;
    BrandIntroSplash::setFirstPaintObserver([&calls] { ++calls; });
    auto splash = make(true);
    splash->grab();
    splash->grab();
    EXPECT_EQ(calls, 1);
    BrandIntroSplash::setFirstPaintObserver({});
}

// The app's fonts come just after the first frame. Glows drawn before, in a fallback face, are
// drawn again in the app's face once it is there.
TEST_F(BrandIntroSplashTest, FontsRegisteredWhilePlaying_TheNameIsDrawnAgainInTheAppFace) {
    BrandIntroSplash::Timings t;
    t.holdPollMs = 10;
    BrandIntroSplash::setTimingsForTests(t);
    QFontDatabase::removeAllApplicationFonts();
    auto early = make(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return early->value() >= 0.85; }));
    const QImage inFallback = early->grab().toImage();

    AppTheme::loadFonts();
    const QImage afterFonts = early->grab().toImage();
    auto late = make(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return late->value() >= 0.85; }));
    EXPECT_NE(inFallback, afterFonts);
    EXPECT_EQ(afterFonts, late->grab().toImage());
}
