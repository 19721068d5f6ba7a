// Snack bars show their text as plain text, and a second message waits for the first to have been
// read instead of replacing it at once.
#include "core/navigation/snack_bar.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QWidget>

namespace {

// These tests follow the turns of the messages, which the other tests skip.
struct SnackBarTurns {
    const int before = SnackBar::minReadMs();
    SnackBarTurns() { SnackBar::setMinReadMs(SnackBar::kMinReadMs); }
    ~SnackBarTurns() { SnackBar::setMinReadMs(before); }
};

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
    const SnackBarTurns turns;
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
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] {
            QLabel* bar = SnackBar::current(&window);
            return bar && bar->text() == QStringLiteral("Traitement partiel : refusé");
        },
        1000));
}

TEST(SnackBarTest, AMessageArrivingAfterTheShownOneWasRead_ReplacesItAtOnce) {
    const SnackBarTurns turns;
    QWidget window;
    window.resize(600, 400);
    window.show();
    SnackBar::success(&window, QStringLiteral("Enregistré"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return clock.elapsed() > SnackBar::kMinReadMs + 100; }));
    ASSERT_TRUE(SnackBar::current(&window));
    SnackBar::error(&window, QStringLiteral("Échec"));
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Échec"));
    EXPECT_EQ(window.findChildren<QLabel*>(QStringLiteral("snackBar")).size(), 1);
}

}  // namespace
