#include "core/media/youtube_floating_player_controller.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

const QString kLink = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
const QString kOtherLink = QStringLiteral("https://youtu.be/abcdefghijk");
const QSizeF kWindow(1000, 700);

using Mode = YoutubePlayerDisplayMode;

TEST(YoutubeFloatingPlayerController, Play_VideoLink_OpensLargeWithTrimmedTitle) {
    YoutubeFloatingPlayerController controller;
    QSignalSpy changed(&controller, &YoutubeFloatingPlayerController::changed);

    EXPECT_TRUE(controller.play(kLink, QStringLiteral("  Les fractions  ")));

    EXPECT_TRUE(controller.isVisible());
    EXPECT_EQ(controller.videoId(), QStringLiteral("dQw4w9WgXcQ"));
    EXPECT_EQ(controller.title(), QStringLiteral("Les fractions"));
    EXPECT_EQ(controller.displayMode(), Mode::expanded);
    EXPECT_EQ(changed.count(), 1);
}

TEST(YoutubeFloatingPlayerController, Play_BlankTitle_UsesDefaultTitle) {
    YoutubeFloatingPlayerController controller;
    controller.play(kLink, QStringLiteral("   "));
    EXPECT_EQ(controller.title(), QStringLiteral("Vidéo YouTube"));
}

TEST(YoutubeFloatingPlayerController, Play_LinkWithoutVideo_ChangesNothing) {
    // given an open player
    YoutubeFloatingPlayerController controller;
    controller.play(kLink, QStringLiteral("Cours"));
    controller.minimize();
    QSignalSpy changed(&controller, &YoutubeFloatingPlayerController::changed);

    // when a link that names no video is played
    const bool played = controller.play(QStringLiteral("https://example.org/cours.pdf"), QStringLiteral("Autre"));

    // then it answers false and the open video stays as it was
    EXPECT_FALSE(played);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(controller.videoId(), QStringLiteral("dQw4w9WgXcQ"));
    EXPECT_EQ(controller.title(), QStringLiteral("Cours"));
    EXPECT_EQ(controller.displayMode(), Mode::mini);
}

TEST(YoutubeFloatingPlayerController, ModeChanges_FollowOpenState) {
    YoutubeFloatingPlayerController controller;
    QSignalSpy changed(&controller, &YoutubeFloatingPlayerController::changed);

    // closed: reducing or enlarging does nothing
    controller.minimize();
    controller.expand();
    controller.toggleExpanded();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(controller.displayMode(), Mode::expanded);

    // open: large <-> small
    controller.play(kLink, {});
    controller.toggleExpanded();
    EXPECT_EQ(controller.displayMode(), Mode::mini);
    controller.toggleExpanded();
    EXPECT_EQ(controller.displayMode(), Mode::expanded);
    controller.minimize();
    EXPECT_EQ(controller.displayMode(), Mode::mini);

    // a second video while small: replaced, and large again
    controller.play(kOtherLink, QStringLiteral("Deuxième"));
    EXPECT_EQ(controller.videoId(), QStringLiteral("abcdefghijk"));
    EXPECT_EQ(controller.displayMode(), Mode::expanded);
    EXPECT_EQ(changed.count(), 5);
}

TEST(YoutubeFloatingPlayerController, Close_SmallPanelPlaceAndWidthSurvive) {
    // given a small panel moved and widened
    YoutubeFloatingPlayerController controller;
    controller.play(kLink, {});
    controller.minimize();
    controller.resizeMini(kWindow, 400);
    controller.updateMiniOffset(QPointF(300, 200), kWindow);

    // when the player is closed, then everything but the panel's place and width is reset
    controller.close();
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(controller.videoId(), std::nullopt);
    EXPECT_EQ(controller.title(), std::nullopt);
    EXPECT_EQ(controller.displayMode(), Mode::expanded);
    EXPECT_EQ(controller.miniOffset(), QPointF(300, 200));
    EXPECT_EQ(controller.miniWidth(), 400);

    // and the next video opens large, the small panel still where it was
    controller.play(kOtherLink, {});
    controller.minimize();
    EXPECT_EQ(controller.miniOffset(), QPointF(300, 200));
}

TEST(YoutubeFloatingPlayerController, InitialState_ClosedLargeWithDefaultPanel) {
    YoutubeFloatingPlayerController controller;
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(controller.displayMode(), Mode::expanded);
    EXPECT_EQ(controller.miniOffset(), QPointF(16, 120));
    EXPECT_EQ(controller.miniWidth(), 280);
}

struct OffsetCase {
    QPointF wanted;
    QPointF expected;
};

TEST(YoutubeFloatingPlayerController, UpdateMiniOffset_PastEdges_KeepsWholePanelInside) {
    // given a 280-wide panel (40 + 157.5 high) in a 1000 x 700 window
    const OffsetCase cases[] = {
        {{300, 200}, {300, 200}},      // inside: unchanged
        {{-50, -10}, {0, 0}},          // past the top-left corner
        {{5000, 5000}, {720, 502.5}},  // past the bottom-right corner: bar and video inside
        {{720, 502.5}, {720, 502.5}},  // exactly at the edge
        {{-1, 600}, {0, 502.5}},
    };
    for (const OffsetCase& c : cases) {
        YoutubeFloatingPlayerController controller;
        QSignalSpy changed(&controller, &YoutubeFloatingPlayerController::changed);
        controller.updateMiniOffset(c.wanted, kWindow);
        EXPECT_EQ(controller.miniOffset(), c.expected) << c.wanted.x() << "," << c.wanted.y();
        EXPECT_EQ(changed.count(), 1);
    }
}

TEST(YoutubeFloatingPlayerController, UpdateMiniOffset_PanelLargerThanWindow_PinnedTopLeft) {
    YoutubeFloatingPlayerController controller;
    controller.updateMiniOffset(QPointF(50, 50), QSizeF(200, 100));
    EXPECT_EQ(controller.miniOffset(), QPointF(0, 0));
}

TEST(YoutubeFloatingPlayerController, ResizeMini_ClampsWidthAndBringsPanelBackInside) {
    const struct {
        double wanted;
        double expected;
    } cases[] = {{100, 180}, {180, 180}, {500, 500}, {920, 920}, {5000, 920}};
    for (const auto& c : cases) {
        YoutubeFloatingPlayerController controller;
        controller.resizeMini(kWindow, c.wanted);
        EXPECT_EQ(controller.miniWidth(), c.expected) << c.wanted;
    }

    // a panel in the bottom-right corner that grows is moved back inside
    YoutubeFloatingPlayerController controller;
    controller.updateMiniOffset(QPointF(5000, 5000), kWindow);
    controller.resizeMini(kWindow, 920);
    EXPECT_EQ(controller.miniOffset(), QPointF(80, 142.5));  // 1000 - 920, 700 - (40 + 517.5)
}

TEST(YoutubeFloatingPlayerController, ResizeMini_WindowNarrowerThanMinimum_KeepsMinimumWidth) {
    // 92 % of 150 is below the 180 minimum: the minimum wins, and the panel sits at the left edge
    YoutubeFloatingPlayerController controller;
    controller.resizeMini(QSizeF(150, 400), 300);
    EXPECT_EQ(controller.miniWidth(), 180);
    EXPECT_EQ(controller.miniOffset().x(), 0);
}

}  // namespace
