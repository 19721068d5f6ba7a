/*
 * Drives the floating player host through a real controller and checks the widgets that result,
 * with a fake player and a fake browser launcher in place of the web. Tests change the controller
 * or send mouse events to parts found by object name, then read back geometry, visibility and
 * controller state. The fixture's 1000 x 700 host is the basis of most expected numbers: the bar
 * is 40 px high and the video under it is 16:9. The player is created through a factory when a
 * video opens, kept across layout changes and further videos, and destroyed on close. When it
 * cannot be created, or fails later, the video goes to the browser.
 */
#include "core/media/youtube_floating_player_overlay.h"

#include "core/media/youtube_floating_player_controller.h"
#include "core/navigation/snack_bar.h"
#include "support/fake_plugins.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {

const QString kLink = QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ");
const QString kOtherLink = QStringLiteral("https://youtu.be/abcdefghijk");

// Stands in for the web player: records what it is asked to load.
class FakePlayer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Holds the first id, put there by the fixture's factory, followed by the ids passed to
    // loadVideo, so it gives the full order of videos this widget received.
    QStringList loads;
    // Invokable by name through the meta-object, since the factory hands the player over as a
    // plain QWidget*.
    Q_INVOKABLE void loadVideo(const QString& videoId) { loads << videoId; }
};

// A player whose helper fails once it was built.
class FailingPlayer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    Q_INVOKABLE void loadVideo(const QString&) {}
signals:
    // Emitted by the test itself, after the host has received the widget, to play a failure that
    // comes later than creation.
    void unavailable();
};

// Gives each test a fresh controller, a shown host with a page below the player, and a factory
// that counts its calls and can be told to fail.
class YoutubeFloatingPlayerHostTest : public ::testing::Test {
protected:
    // The host must be sized and shown here: the expected positions are computed from 1000 x 700,
    // and isVisible() stays false for children of a hidden window.
    void SetUp() override {
        host = std::make_unique<YoutubeFloatingPlayerHost>(nullptr, &controller, factory());
        auto* stack = new QStackedWidget;
        stack->setObjectName(QStringLiteral("rootNavigator"));
        page = new QWidget;
        stack->addWidget(page);
        host->setChild(stack);
        host->resize(1000, 700);
        host->show();
    }

    YoutubeFloatingPlayerHost::PlayerFactory factory() {
        // Counts the call before it may fail, so `created` is the number of attempts, not of
        // players. A null result means that no embedded player is available. The first id is
        // recorded here because creation, not loadVideo, delivers it.
        return [this](QWidget* parent, const QString& id) -> QWidget* {
            ++created;
            if (failCreation) return nullptr;
            auto* player = new FakePlayer(parent);
            player->loads << id;
            return player;
        };
    }

    // Searches all descendants of the host by object name. The result is null when no such child
    // exists or when it is not a T.
    template <typename T = QWidget>
    T* part(const char* name) const {
        return host->findChild<T*>(QLatin1String(name));
    }
    // False both for a part that was never created and for one that is hidden, so tests need not
    // know which of the two applies.
    bool shown(const char* name) const { return part(name) && part(name)->isVisible(); }
    // Null when there is no player, and also when the player is of another class.
    FakePlayer* player() const { return qobject_cast<FakePlayer*>(host->player()); }

    // Sends one press, move and release with explicit global positions (a real drag).
    static void drag(QWidget* target, QPoint from, QPoint by) {
        const QPointF local = from;
        // Taken once, before the press. The panel may move under the pointer during the drag, so
        // mapping again later would distort the distance; this way the global movement is exactly
        // `by`.
        const QPointF global = target->mapToGlobal(from);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // A move has no button that caused it, only the left one held down; the release is the
        // reverse, caused by the left button with none held any more. sendEvent delivers at once,
        // so the result can be checked as soon as drag returns.
        QMouseEvent move(QEvent::MouseMove, local + by, global + by, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, local + by, global + by, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }

    // Declared before the host so that it is destroyed after it: the host is given a pointer to
    // this controller.
    YoutubeFloatingPlayerController controller;
    std::unique_ptr<YoutubeFloatingPlayerHost> host;
    // Owned by the stacked widget, which becomes its parent in addWidget.
    QWidget* page = nullptr;
    int created = 0;
    bool failCreation = false;
};

// Building the host must not call the factory; the player is created only once there is a video.
TEST_F(YoutubeFloatingPlayerHostTest, Closed_NoPlayerAndNothingShown) {
    EXPECT_EQ(host->player(), nullptr);
    EXPECT_EQ(created, 0);
    EXPECT_FALSE(shown("youtubePlayerPanel"));
    EXPECT_FALSE(shown("youtubePlayerBarrier"));
    EXPECT_TRUE(page->isVisible());
}

TEST_F(YoutubeFloatingPlayerHostTest, Play_ShowsLargePanelCentredOverBarrier) {
    // when a video is played in a 1000 x 700 window
    controller.play(kLink, QStringLiteral("Les fractions"));

    // then the player is built for it, large, centred, 12 % from the top, above a barrier
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->loads, QStringList{QStringLiteral("dQw4w9WgXcQ")});
    EXPECT_TRUE(shown("youtubePlayerBarrier"));
    EXPECT_EQ(part("youtubePlayerBarrier")->geometry(), QRect(0, 0, 1000, 700));
    const QRect panel = part("youtubePlayerPanel")->geometry();
    // An 820 px panel leaves (1000 - 820) / 2 = 90 on each side, and 12 % of 700 is 84.
    EXPECT_EQ(panel.topLeft(), QPoint(90, 84));
    EXPECT_EQ(panel.width(), 820);
    // 820 * 9 / 16 = 461.25, rounded to 461.
    EXPECT_EQ(part("youtubePlayerVideo")->geometry(), QRect(0, 40, 820, 461));  // 16:9 under the 40 px bar
    EXPECT_TRUE(shown("youtubePlayerHint"));
    EXPECT_EQ(part<QLabel>("youtubePlayerHint")->text(),
              QStringLiteral("Réduire pour naviguer tout en continuant la lecture"));
    EXPECT_EQ(part<QLabel>("youtubePlayerTitle")->text(), QStringLiteral("Les fractions"));
    EXPECT_EQ(part<QToolButton>("youtubePlayerToggleButton")->toolTip(), QStringLiteral("Réduire"));
    EXPECT_EQ(part<QToolButton>("youtubePlayerCloseButton")->toolTip(), QStringLiteral("Fermer"));
    EXPECT_FALSE(part<QToolButton>("youtubePlayerToggleButton")->icon().isNull());
    EXPECT_FALSE(part<QToolButton>("youtubePlayerCloseButton")->icon().isNull());
    EXPECT_FALSE(shown("youtubePlayerDragHandle"));
    EXPECT_FALSE(shown("youtubePlayerResizeHandle"));
}

// At 800 px there is no side margin left, but the 12 % from the top still holds: 600 * 0.12 = 72.
TEST_F(YoutubeFloatingPlayerHostTest, Play_NarrowWindow_PanelTakesWholeWidth) {
    host->resize(800, 600);
    controller.play(kLink, {});
    EXPECT_EQ(part("youtubePlayerPanel")->geometry().topLeft(), QPoint(0, 72));
    EXPECT_EQ(part("youtubePlayerPanel")->width(), 800);
}

TEST_F(YoutubeFloatingPlayerHostTest, BarrierTapAndButtons_SwitchLayoutsWithSamePlayer) {
    controller.play(kLink, {});
    // Kept to prove by identity that changing layout does not rebuild the player, which would
    // restart the video.
    QWidget* first = host->player();

    // a tap on the barrier reduces the player to the small panel at its place
    QTest::mouseClick(part("youtubePlayerBarrier"), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(controller.displayMode(), YoutubePlayerDisplayMode::mini);
    EXPECT_FALSE(shown("youtubePlayerBarrier"));
    EXPECT_EQ(part("youtubePlayerPanel")->geometry(), QRect(16, 120, 280, 198));  // 40 + 157.5 rounded
    EXPECT_TRUE(shown("youtubePlayerDragHandle"));
    EXPECT_TRUE(shown("youtubePlayerResizeHandle"));
    EXPECT_FALSE(shown("youtubePlayerHint"));
    EXPECT_EQ(part<QToolButton>("youtubePlayerToggleButton")->toolTip(), QStringLiteral("Agrandir"));
    // the page below takes clicks again
    EXPECT_EQ(QApplication::widgetAt(host->mapToGlobal(QPoint(600, 600))), page);

    // a double click on the bar enlarges it; the first button reduces it again
    QTest::mouseDClick(part("youtubePlayerBar"), Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_EQ(controller.displayMode(), YoutubePlayerDisplayMode::expanded);
    QTest::mouseClick(part<QToolButton>("youtubePlayerToggleButton"), Qt::LeftButton);
    EXPECT_EQ(controller.displayMode(), YoutubePlayerDisplayMode::mini);
    QTest::mouseClick(part<QToolButton>("youtubePlayerToggleButton"), Qt::LeftButton);
    EXPECT_EQ(controller.displayMode(), YoutubePlayerDisplayMode::expanded);

    // all along, the same player kept playing
    EXPECT_EQ(host->player(), first);
    EXPECT_EQ(created, 1);
}

// The second id arrives through loadVideo on the existing widget, so the factory count stays at 1,
// and the reduced panel becomes large again.
TEST_F(YoutubeFloatingPlayerHostTest, SecondVideo_LoadedIntoSamePlayerAndShownLarge) {
    controller.play(kLink, {});
    controller.minimize();
    FakePlayer* first = player();

    controller.play(kOtherLink, QStringLiteral("Deuxième"));

    EXPECT_EQ(player(), first);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(first->loads, (QStringList{QStringLiteral("dQw4w9WgXcQ"), QStringLiteral("abcdefghijk")}));
    EXPECT_EQ(host->loadedVideoId(), QStringLiteral("abcdefghijk"));
    EXPECT_TRUE(shown("youtubePlayerBarrier"));
    EXPECT_EQ(part<QLabel>("youtubePlayerTitle")->text(), QStringLiteral("Deuxième"));
}

TEST_F(YoutubeFloatingPlayerHostTest, CloseButton_DestroysPlayerAndHidesEverything) {
    controller.play(kLink, {});
    // A QPointer turns null when its widget is destroyed, so it shows that the player is really
    // gone and not just hidden or forgotten by the host.
    QPointer<QWidget> running = host->player();

    QTest::mouseClick(part<QToolButton>("youtubePlayerCloseButton"), Qt::LeftButton);

    EXPECT_FALSE(controller.isVisible());
    EXPECT_TRUE(running.isNull());
    EXPECT_EQ(host->loadedVideoId(), std::nullopt);
    EXPECT_FALSE(shown("youtubePlayerPanel"));
    EXPECT_FALSE(shown("youtubePlayerBarrier"));

    // playing again builds a new player
    controller.play(kLink, {});
    EXPECT_EQ(created, 2);
}

TEST_F(YoutubeFloatingPlayerHostTest, DragBar_PastWindowEdge_StopsAtEdge) {
    controller.play(kLink, {});
    controller.minimize();

    // The panel starts at (16, 120), so a movement of (50, 30) puts it at (66, 150).
    drag(part("youtubePlayerBar"), QPoint(100, 20), QPoint(50, 30));
    EXPECT_EQ(part("youtubePlayerPanel")->geometry().topLeft(), QPoint(66, 150));

    drag(part("youtubePlayerBar"), QPoint(100, 20), QPoint(5000, 5000));
    // The furthest place for a 280 x 197.5 panel is 1000 - 280 = 720 and 700 - 197.5 = 502.5. The
    // controller keeps the half pixel while the widget needs whole ones, so the panel is checked
    // by its edges.
    EXPECT_EQ(controller.miniOffset(), QPointF(720, 502.5));
    const QRect panel = part("youtubePlayerPanel")->geometry();
    EXPECT_LE(panel.right(), host->rect().right());
    EXPECT_LE(panel.bottom(), host->rect().bottom());

    drag(part("youtubePlayerBar"), QPoint(100, 20), QPoint(-5000, -5000));
    EXPECT_EQ(part("youtubePlayerPanel")->geometry().topLeft(), QPoint(0, 0));
}

// The small panel's stored place must stay untouched too, or the drag would show up at the next
// reduction.
TEST_F(YoutubeFloatingPlayerHostTest, DragBar_WhileLarge_DoesNotMove) {
    controller.play(kLink, {});
    drag(part("youtubePlayerBar"), QPoint(100, 20), QPoint(50, 30));
    EXPECT_EQ(controller.miniOffset(), QPointF(16, 120));
    EXPECT_EQ(part("youtubePlayerPanel")->geometry().topLeft(), QPoint(90, 84));
}

TEST_F(YoutubeFloatingPlayerHostTest, ResizeHandle_HorizontalDrag_ResizesWithinBounds) {
    controller.play(kLink, {});
    controller.minimize();
    QWidget* handle = part("youtubePlayerResizeHandle");
    EXPECT_EQ(handle->size(), QSize(28, 28));

    // 280 + 120 = 400 wide, and 400 * 9 / 16 = 225 under the 40 px bar gives 265. The 40 px of
    // vertical movement change nothing.
    drag(handle, QPoint(14, 14), QPoint(120, 40));  // only the horizontal movement counts
    EXPECT_EQ(controller.miniWidth(), 400);
    EXPECT_EQ(part("youtubePlayerPanel")->geometry(), QRect(16, 120, 400, 265));  // 40 + 225

    // 400 - 1000 is raised to the minimum of 180; the next drag asks for 5180 and is cut to 920,
    // which is 92 % of the window. At that size the panel still fits from (16, 120), so it does
    // not move.
    drag(part("youtubePlayerResizeHandle"), QPoint(14, 14), QPoint(-1000, 0));
    EXPECT_EQ(controller.miniWidth(), 180);
    drag(part("youtubePlayerResizeHandle"), QPoint(14, 14), QPoint(5000, 0));
    EXPECT_EQ(controller.miniWidth(), 920);
    EXPECT_EQ(part("youtubePlayerPanel")->geometry().topLeft(), QPoint(16, 120));
}

TEST_F(YoutubeFloatingPlayerHostTest, WindowShrinks_PanelStaysUntilNextDrag) {
    controller.play(kLink, {});
    controller.minimize();
    // Still within the limits of (720, 502.5), so the offset is stored unchanged.
    controller.updateMiniOffset(QPointF(700, 500), host->size());

    host->resize(500, 400);
    EXPECT_EQ(part("youtubePlayerPanel")->geometry().topLeft(), QPoint(700, 500));

    // A drag of no distance is enough to have the place limited again, this time against the 500 x
    // 400 window.
    drag(part("youtubePlayerBar"), QPoint(100, 20), QPoint(0, 0));
    EXPECT_EQ(part("youtubePlayerPanel")->geometry().topLeft(), QPoint(220, 203));  // 500 - 280, 400 - 197.5 rounded
}

TEST_F(YoutubeFloatingPlayerHostTest, ApplicationInactive_LargePlayerIsReduced) {
    controller.play(kLink, {});
    // Emitting the application's own signal simulates the switch without needing the system to
    // change focus.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(controller.displayMode(), YoutubePlayerDisplayMode::mini);

    // back to active: stays small; going inactive while small changes nothing
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // Inactivity must reduce, not toggle: a toggle would make the small panel large again here.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationSuspended);
    EXPECT_EQ(controller.displayMode(), YoutubePlayerDisplayMode::mini);
    EXPECT_TRUE(controller.isVisible());
}

TEST_F(YoutubeFloatingPlayerHostTest, NoEmbeddedPlayer_OpensVideoInBrowser) {
    // Must be set before play, which is when the factory runs.
    failCreation = true;

    controller.play(kLink, {});

    // Comparing the whole list also proves that the video was opened once. The controller is
    // closed as well, so no empty panel remains.
    EXPECT_EQ(FakePlugins::get().urlLauncher.launched,
              QList<QUrl>{QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"))});
    EXPECT_FALSE(controller.isVisible());
    EXPECT_FALSE(shown("youtubePlayerPanel"));
    EXPECT_EQ(SnackBar::current(host.get()), nullptr);
}

TEST_F(YoutubeFloatingPlayerHostTest, NoEmbeddedPlayerAndBrowserFails_ShowsError) {
    failCreation = true;
    // Makes the launcher report failure, which leaves the message as the only sign for the user.
    FakePlugins::get().urlLauncher.answer = false;

    controller.play(kLink, {});

    ASSERT_NE(SnackBar::current(host.get()), nullptr);
    EXPECT_EQ(SnackBar::current(host.get())->text(), QStringLiteral("Impossible d'ouvrir la vidéo."));
}

// No change signal arrives after this second host is built, so it has to read the controller's
// current state itself. It is never shown, which is why geometry is checked and not visibility.
TEST_F(YoutubeFloatingPlayerHostTest, HostBuiltWhileVideoOpen_ShowsItAtOnce) {
    controller.play(kLink, {});
    controller.minimize();

    YoutubeFloatingPlayerHost second(nullptr, &controller, factory());
    second.resize(1000, 700);

    ASSERT_NE(second.player(), nullptr);
    EXPECT_EQ(second.loadedVideoId(), QStringLiteral("dQw4w9WgXcQ"));
    EXPECT_EQ(second.findChild<QWidget*>(QStringLiteral("youtubePlayerPanel"))->geometry(), QRect(16, 120, 280, 198));
}

}  // namespace

TEST_F(YoutubeFloatingPlayerHostTest, PlayerFailsAfterItWasBuilt_VideoGoesToTheBrowser) {
    // given a player that reports, once built, that it cannot run
    QPointer<FailingPlayer> failing;
    // Replaces the fixture's host while no video is open, so the old one has no player to take
    // down.
    host = std::make_unique<YoutubeFloatingPlayerHost>(nullptr, &controller,
                                                       [&failing](QWidget* parent, const QString&) -> QWidget* {
                                                           failing = new FailingPlayer(parent);
                                                           return failing;
                                                       });
    host->resize(1000, 700);
    host->show();
    controller.play(kLink, {});
    ASSERT_FALSE(failing.isNull());

    // when it says so
    emit failing->unavailable();

    // then the player goes and the video opens in the browser
    ASSERT_TRUE(TestSupport::waitUntil([&] { return failing.isNull(); }));
    EXPECT_EQ(host->player(), nullptr);
    EXPECT_FALSE(controller.isVisible());
    EXPECT_FALSE(shown("youtubePlayerPanel"));
    EXPECT_EQ(FakePlugins::get().urlLauncher.launched,
              QList<QUrl>{QUrl(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"))});
}

#include "youtube_floating_player_overlay_test.moc"
