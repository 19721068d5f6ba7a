// Pull to refresh: a wheel pull past the top, a drag down from the top and F5 start the action
// once; a pull while it runs is ignored; the spinner shows until the action ends.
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

void wheel(QWidget* target, int dy) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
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

TEST(RefreshScrollArea, WheelPullPastTheTop_RunsOnceWhileRunning) {
    Harness h;
    QSignalSpy finished(h.area, &RefreshScrollArea::refreshFinished);

    // One notch is not a pull; a second one within the pause is.
    wheel(h.area->viewport(), 120);
    EXPECT_EQ(h.runs, 0);
    wheel(h.area->viewport(), 120);
    EXPECT_EQ(h.runs, 1);
    EXPECT_TRUE(h.area->isRefreshing());
    EXPECT_TRUE(h.area->indicator()->isVisible());

    // Pulling again while it runs does nothing.
    wheel(h.area->viewport(), 240);
    QTest::keyClick(h.area, Qt::Key_F5);
    EXPECT_EQ(h.runs, 1);

    h.gate.start(0);
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_FALSE(h.area->indicator()->isVisible());
}

// A wheel gesture goes on after its refresh (a flick gives many steps): it refreshes once. Scrolling
// up to the top is not a pull either; a new gesture at the top is.
TEST(RefreshScrollArea, OneWheelGesture_RefreshesOnceAndOnlyWhenItBeganAtTheTop) {
    Harness h;
    QSignalSpy finished(h.area, &RefreshScrollArea::refreshFinished);
    wheel(h.area->viewport(), 120);
    wheel(h.area->viewport(), 120);
    ASSERT_EQ(h.runs, 1);
    h.gate.start(0);
    ASSERT_TRUE(finished.wait(2000));
    for (int i = 0; i < 6; ++i) wheel(h.area->viewport(), 120);  // the same gesture goes on
    EXPECT_EQ(h.runs, 1);

    QTest::qWait(450);  // a pause ends the gesture
    h.area->verticalScrollBar()->setValue(60);
    for (int i = 0; i < 8; ++i) wheel(h.area->viewport(), 120);  // scrolled up to the top, then on
    EXPECT_TRUE(h.area->verticalScrollBar()->value() == h.area->verticalScrollBar()->minimum());
    EXPECT_EQ(h.runs, 1);

    QTest::qWait(450);
    wheel(h.area->viewport(), 120);
    wheel(h.area->viewport(), 120);
    EXPECT_EQ(h.runs, 2);
}

TEST(RefreshScrollArea, PullOnlyAtTheTop_DragAndF5) {
    Harness h;
    // Scrolled down: wheeling up scrolls back first.
    h.area->verticalScrollBar()->setValue(100);
    wheel(h.area->viewport(), 240);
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
