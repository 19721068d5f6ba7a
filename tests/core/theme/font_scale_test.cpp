#include "core/theme/font_scale.h"

#include <gtest/gtest.h>

namespace {

QFont pixels(int size) {
    QFont f;
    f.setPixelSize(size);
    return f;
}

QFont points(qreal size) {
    QFont f;
    f.setPointSizeF(size);
    return f;
}

}  // namespace

// The app's fonts are in pixels (pointSizeF() is -1 there): scaling the point size left them as
// they were, with a warning.
TEST(FontScale, ScalesInTheUnitOfTheFont) {
    QFont title = pixels(15);
    FontScale::scale(title, 1.4);
    EXPECT_EQ(title.pixelSize(), 21);

    QFont bold = points(10);
    FontScale::scale(bold, 1.2);
    EXPECT_DOUBLE_EQ(bold.pointSizeF(), 12);
    EXPECT_EQ(bold.pixelSize(), -1);

    QFont tiny = pixels(2);
    FontScale::scale(tiny, 0.1);
    EXPECT_EQ(tiny.pixelSize(), 1);  // never zero or below
}

// A badge or a small caption keeps a readable floor, in either unit (8 px is 6 pt).
TEST(FontScale, NeverUnderTheFloorGiven) {
    QFont badge = pixels(10);
    FontScale::scale(badge, 0.7, 9);
    EXPECT_EQ(badge.pixelSize(), 9);

    QFont caption = points(7);
    FontScale::scale(caption, 0.5, 8);
    EXPECT_DOUBLE_EQ(caption.pointSizeF(), 6);

    QFont large = pixels(15);
    FontScale::scale(large, 0.7, 9);
    EXPECT_EQ(large.pixelSize(), 11);  // 10.5 rounded
}

TEST(FontScale, SizeFromAnotherFontKeepsTheTargetsOtherTraits) {
    QFont small = points(9);
    small.setItalic(true);
    FontScale::setScaledSize(small, pixels(20), 0.85);
    EXPECT_EQ(small.pixelSize(), 17);
    EXPECT_TRUE(small.italic());
}
