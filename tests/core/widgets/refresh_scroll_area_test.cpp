// Pull to refresh: a touchpad pull past the top, a drag down from the top and F5 start the action
// once; a pull while it runs is ignored; the spinner shows until the action ends. A mouse wheel
// never refreshes, at the top or on the way there.
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/loading_indicator.h"

#include "support/next_timeout.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <qcoro/qcorosignal.h>

namespace {

// A mouse notch: angles only, no phase.
void wheel(QWidget* target, int dy) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

// Two fingers on a touchpad: pixels (half a wheel unit each) in the phases of one gesture.
void swipe(QWidget* target, int dy, Qt::ScrollPhase phase = Qt::ScrollUpdate) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(0, dy / 2), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      phase, false);
    QCoreApplication::sendEvent(target, &event);
}

struct Harness {
    Harness() {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (int i = 0; i < 40; ++i) column->addWidget(new QLabel(QStringLiteral("Ligne %1").arg(i)));
        area = new RefreshScrollArea(content, [this]() -> QCoro::Task<> {
            ++runs;
            QTimer* g = &gate;
            co_await TestSupport::NextTimeout(g);
        });
        gate.setSingleShot(true);
        area->resize(300, 200);
        area->show();
    }
    ~Harness() {
        gate.start(0);
        TestSupport::waitUntil([this] { return !area->isRefreshing(); });
        delete area;
    }
    RefreshScrollArea* area;
    QTimer gate;
    int runs = 0;
};

}  // namespace

TEST(RefreshScrollArea, TouchpadPullPastTheTop_RunsOnceWhileRunning) {
    Harness h;
    QSignalSpy finished(h.area, &RefreshScrollArea::refreshFinished);

    // A short pull is not enough; going on past the threshold is.
    swipe(h.area->viewport(), 120, Qt::ScrollBegin);
    EXPECT_EQ(h.runs, 0);
    swipe(h.area->viewport(), 120);
    EXPECT_EQ(h.runs, 1);
    EXPECT_TRUE(h.area->isRefreshing());
    EXPECT_TRUE(h.area->indicator()->isVisible());

    // Pulling again while it runs does nothing.
    swipe(h.area->viewport(), 240, Qt::ScrollBegin);
    QTest::keyClick(h.area, Qt::Key_F5);
    EXPECT_EQ(h.runs, 1);

    h.gate.start(0);
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_FALSE(h.area->indicator()->isVisible());
}

// A mouse wheel is scrolling: turned up at the top, however long, or reaching the top, it never
// refreshes.
TEST(RefreshScrollArea, MouseWheelUpAtTheTop_NeverRefreshes) {
    Harness h;
    for (int i = 0; i < 8; ++i) wheel(h.area->viewport(), 120);
    QTest::qWait(450);  // a pause, then another turn up at the top
    for (int i = 0; i < 4; ++i) wheel(h.area->viewport(), 240);
    h.area->verticalScrollBar()->setValue(60);
    for (int i = 0; i < 8; ++i) wheel(h.area->viewport(), 120);  // scrolled up to the top, then on
    EXPECT_EQ(h.area->verticalScrollBar()->value(), h.area->verticalScrollBar()->minimum());
    EXPECT_EQ(h.runs, 0);
    EXPECT_FALSE(h.area->isRefreshing());
}

// A touchpad gesture goes on after its refresh (a flick gives many steps, then its momentum): it
// refreshes once. Swiping up to the top is not a pull either; a new gesture begun at the top is.
TEST(RefreshScrollArea, OneTouchpadGesture_RefreshesOnceAndOnlyWhenItBeganAtTheTop) {
    Harness h;
    QSignalSpy finished(h.area, &RefreshScrollArea::refreshFinished);
    swipe(h.area->viewport(), 120, Qt::ScrollBegin);
    swipe(h.area->viewport(), 120);
    ASSERT_EQ(h.runs, 1);
    h.gate.start(0);
    ASSERT_TRUE(finished.wait(2000));
    for (int i = 0; i < 6; ++i) swipe(h.area->viewport(), 120);  // the same gesture goes on
    for (int i = 0; i < 6; ++i) swipe(h.area->viewport(), 120, Qt::ScrollMomentum);
    EXPECT_EQ(h.runs, 1);

    h.area->verticalScrollBar()->setValue(60);
    swipe(h.area->viewport(), 120, Qt::ScrollBegin);  // begun below the top
    for (int i = 0; i < 8; ++i) swipe(h.area->viewport(), 120);
    EXPECT_TRUE(h.area->verticalScrollBar()->value() == h.area->verticalScrollBar()->minimum());
    EXPECT_EQ(h.runs, 1);

    swipe(h.area->viewport(), 120, Qt::ScrollBegin);
    swipe(h.area->viewport(), 120);
    EXPECT_EQ(h.runs, 2);
}

TEST(RefreshScrollArea, PullOnlyAtTheTop_DragAndF5) {
    Harness h;
    // Scrolled down: swiping up scrolls back first.
    h.area->verticalScrollBar()->setValue(100);
    swipe(h.area->viewport(), 240, Qt::ScrollBegin);
    EXPECT_EQ(h.runs, 0);

    // A drag down by more than the threshold from the top.
    h.area->verticalScrollBar()->setValue(0);
    QTest::mousePress(h.area->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
    QTest::mouseMove(h.area->viewport(), QPoint(150, 10 + RefreshScrollArea::kDragThreshold + 5));
    QTest::mouseRelease(h.area->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(150, 10 + RefreshScrollArea::kDragThreshold + 5));
    EXPECT_EQ(h.runs, 1);

    h.gate.start(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !h.area->isRefreshing(); }));
    QTest::keyClick(h.area, Qt::Key_F5);
    EXPECT_EQ(h.runs, 2);
}
