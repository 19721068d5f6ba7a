// The app's drawn shapes are kept for the GUI thread, within their bound.
#include "core/widgets/shape_pixmaps.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QString>

#include <thread>

namespace {

QPixmap square(int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::red);
    return pm;
}

}  // namespace

TEST(ShapePixmaps, PastTheBound_TheOldestGoAndTheNewestStay) {
    // given a shape kept
    ShapePixmaps::insert(QStringLiteral("test|first"), square(16));
    QPixmap found;
    ASSERT_TRUE(ShapePixmaps::find(QStringLiteral("test|first"), &found));
    EXPECT_EQ(found.size(), QSize(16, 16));

    // when shapes of 64 KiB each are kept, more than the bound holds
    for (int i = 0; i < 12; ++i) ShapePixmaps::insert(QStringLiteral("test|large%1").arg(i), square(128));

    // then the first has gone and the last is there
    EXPECT_FALSE(ShapePixmaps::find(QStringLiteral("test|first"), &found));
    EXPECT_TRUE(ShapePixmaps::find(QStringLiteral("test|large11"), &found));
}

TEST(ShapePixmaps, OffTheGuiThread_NothingIsFound) {
    ShapePixmaps::insert(QStringLiteral("test|gui"), square(8));
    QPixmap out;
    bool found = true;
    std::thread worker([&] { found = ShapePixmaps::find(QStringLiteral("test|gui"), &out); });
    worker.join();
    EXPECT_FALSE(found);
}
