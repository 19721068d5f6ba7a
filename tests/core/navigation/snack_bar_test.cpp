// Snack bars show their text as plain text.
#include "core/navigation/snack_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

namespace {

TEST(SnackBarTest, ServerTextIsShownAsPlainText) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    SnackBar::error(&window, QStringLiteral("« <b>Maths</b> » refusé"));
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar->text(), QStringLiteral("« <b>Maths</b> » refusé"));
}

}  // namespace
