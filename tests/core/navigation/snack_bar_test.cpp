// Snack bars show their text as plain text, and a second message waits for the first to have been
// read instead of replacing it at once.
#include "core/navigation/snack_bar.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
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

TEST(SnackBarTest, SecondMessageWaitsItsTurn_DuplicatesAreNotQueued) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    QElapsedTimer clock;
    clock.start();
    SnackBar::success(&window, QStringLiteral("2 élèves marqués"));
    SnackBar::error(&window, QStringLiteral("Traitement partiel : refusé"));
    SnackBar::error(&window, QStringLiteral("Traitement partiel : refusé"));
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("2 élèves marqués"));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QLabel* bar = SnackBar::current(&window);
        return bar && bar->text() == QStringLiteral("Traitement partiel : refusé");
    }));
    EXPECT_GE(clock.elapsed(), 1400);  // the first one could be read
    EXPECT_EQ(SnackBar::current(&window)->property("kind").toString(), "error");
    // The duplicate was dropped: nothing replaces the error before its own time is up.
    EXPECT_TRUE(TestSupport::staysTrue([&] {
        QLabel* bar = SnackBar::current(&window);
        return bar && bar->text() == QStringLiteral("Traitement partiel : refusé");
    }, 1000));
}

}  // namespace
