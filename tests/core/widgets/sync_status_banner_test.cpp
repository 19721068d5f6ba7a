/*
 * Checks the sync banner against the real SyncCoordinator and a local store, with the banner at
 * the top of a navigator's first page. A test seeds queued changes and conflicts, has the
 * coordinator recount, then reads the banner's text, buttons and drawn colour. Taps are followed
 * to their effect: a request posted and its result in the snack bar, or a page pushed. The
 * coordinator is a singleton that outlives each test, so the fixture sets its mode and scope at
 * the start and clears its step hook at the end.
 */
#include "core/widgets/sync_status_banner.h"

#include "core/local/sync/sync_flush_result.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_conflict_store.h"
#include "core/local/sync_coordinator.h"
#include "core/navigation/navigator.h"
#include "core/navigation/snack_bar.h"
#include "core/presentation/pages/sync_conflicts_page.h"
#include "core/widgets/loading_indicator.h"
#include "support/layout_check.h"
#include "support/local_store_test.h"

#include <qcoro/qcorotimer.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

class SyncStatusBannerTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        useCloud();
        serveStudents();
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));  // nothing flushes alone
        coordinator().setActiveScope(QStringLiteral("A"), {QStringLiteral("A")});
        auto* layout = new QVBoxLayout(home);
        layout->setContentsMargins(0, 0, 0, 0);
        banner = new SyncStatusBanner(home);
        layout->addWidget(banner);
        layout->addStretch();
        navigator.push(home);
        stack.resize(800, 600);
        stack.show();
    }
    // The hook is removed and release is set before the base class tears down, so a flush held by
    // a test is not left waiting on the flag.
    void TearDown() override {
        coordinator().setStepHookForTests({});
        release = true;
        LocalStoreTest::TearDown();
    }

    static SyncCoordinator& coordinator() { return SyncCoordinator::instance(); }

    // Stores the given numbers of queued students (M-0, M-1 and so on) and of conflicts (uuid-0,
    // uuid-1), all in scope A for the students. The recount comes after the writes so that it
    // includes them, and pending events run before the caller looks at the banner.
    void given(int pending, int conflicts) {
        for (int i = 0; i < pending; ++i) queueStudent(QStringLiteral("M-%1").arg(i), QStringLiteral("A"));
        for (int i = 0; i < conflicts; ++i)
            TestSupport::await(SyncConflictStore::add(QStringLiteral("student"), QStringLiteral("uuid-%1").arg(i),
                                                      object(R"({"matricule":"DUP-1"})"),
                                                      object(R"({"error":"duplicate_matricule"})")));
        TestSupport::await(coordinator().refreshPendingCount());
        QCoreApplication::processEvents();
    }
    QPushButton* button(const char* name) const { return banner->findChild<QPushButton*>(QLatin1String(name)); }
    // Visibility relative to the banner, so it reports the button's own state even when the banner
    // itself is hidden.
    bool shown(const char* name) const { return button(name)->isVisibleTo(banner); }
    QString text() const { return banner->findChild<QLabel*>(QStringLiteral("syncStatusText"))->text(); }
    // Reads the colour actually drawn, one pixel in from the top left corner.
    QRgb stripPixel() const { return banner->grab().toImage().pixel(1, 1); }
    // Gives an empty string both when there is no snack bar and when it is hidden.
    QString snack() {
        QLabel* bar = SnackBar::current(&stack);
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    QStackedWidget stack;
    // Declared after the stack it points to: members are built in this order and destroyed in
    // reverse.
    Navigator navigator{&stack};
    QWidget* home = new QWidget;
    SyncStatusBanner* banner = nullptr;
    // Polled by the step hook of the sending test; true lets the held flush go on.
    bool release = false;
};

}  // namespace

TEST_F(SyncStatusBannerTest, Counts_TextColourAndButtonsFollowTheTable) {
    struct Case {
        int pending, conflicts;
        QString text;
        bool resolve, sync;
    } cases[] = {
        {0, 0, {}, false, false},
        {1, 2, QStringLiteral("1 modification en attente · 2 conflits à résoudre"), true, true},
        {3, 0, QStringLiteral("3 modifications en attente"), false, true},
        {0, 1, QStringLiteral("1 conflit à résoudre"), true, false},
    };
    // The text alone, through the static function: singular and plural, both parts joined, and
    // empty when there is nothing to report.
    for (const auto& c : cases) {
        EXPECT_EQ(SyncStatusBanner::summary(c.pending, c.conflicts), c.text);
    }
    // What the user sees, with the coordinator's real counts.
    EXPECT_FALSE(banner->isVisibleTo(home));

    // The same counts as cases[1], whose text is expected again below.
    given(1, 2);
    ASSERT_TRUE(banner->isVisibleTo(home));
    EXPECT_EQ(text(), cases[1].text);
    EXPECT_TRUE(shown("syncResolveButton"));
    EXPECT_TRUE(shown("syncNowButton"));
    EXPECT_EQ(stripPixel(), SyncStatusBanner::stripColour(true).rgb());
    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&stack, width), QStringList()) << width;
}

TEST_F(SyncStatusBannerTest, PendingOnly_TertiaryStripWithOnlySynchroniser) {
    given(3, 0);

    ASSERT_TRUE(banner->isVisibleTo(home));
    EXPECT_EQ(text(), QStringLiteral("3 modifications en attente"));
    EXPECT_FALSE(shown("syncResolveButton"));
    EXPECT_TRUE(shown("syncNowButton"));
    EXPECT_EQ(stripPixel(), SyncStatusBanner::stripColour(false).rgb());
    // Without this, the pixel checks could pass with one colour for both kinds of strip.
    EXPECT_NE(SyncStatusBanner::stripColour(false), SyncStatusBanner::stripColour(true));
    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&stack, width), QStringList()) << width;
}

TEST_F(SyncStatusBannerTest, Synchroniser_SecondTapWhileSending_DoesNothingThenResultShown) {
    // The mode stays offlineOnly from SetUp, so the flush in this test comes from the tap.
    setNetwork(true);
    given(1, 0);
    // Holds the flush at its first step, checking the flag every 5 ms while events keep running,
    // so the sending state can be examined. Once released, later steps pass straight through.
    coordinator().setStepHookForTests([this](SyncCoordinator::FlushStep, QString) -> QCoro::Task<> {
        while (!release) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    });

    QTest::mouseClick(button("syncNowButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([] { return SyncCoordinator::instance().isBusy(); }));
    EXPECT_TRUE(banner->isSending());
    EXPECT_FALSE(button("syncNowButton")->isEnabled());
    EXPECT_EQ(button("syncNowButton")->text(), QString());
    EXPECT_TRUE(banner->findChild<CircularSpinner*>(QStringLiteral("syncNowSpinner"))->isVisibleTo(banner));

    QTest::mouseClick(button("syncNowButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(snack(), QString());  // no "déjà en cours" from a second flush

    release = true;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !banner->isSending(); }));
    // Two taps, yet a single request went out.
    EXPECT_EQ(posted().size(), 1);
    EXPECT_EQ(snack(), (SyncFlushResult{1, 0, false, std::nullopt}).describe());
    // With its one change sent the count is back to zero, so the banner hides itself.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !banner->isVisibleTo(home); }));
}

TEST_F(SyncStatusBannerTest, Resoudre_PushesTheConflictsPage) {
    given(0, 2);

    QTest::mouseClick(button("syncResolveButton"), Qt::LeftButton);

    EXPECT_NE(qobject_cast<SyncConflictsPage*>(navigator.top()), nullptr);
    // The home page plus the conflicts page: the tap pushed exactly one.
    EXPECT_EQ(navigator.depth(), 2);
}
