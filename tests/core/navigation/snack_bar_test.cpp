// Snack bars show their text as plain text, may carry one action button, and a second message
// waits for the first to have been read instead of replacing it at once.
#include "core/navigation/snack_bar.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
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

TEST(SnackBarTest, Action_ButtonBesideThePlainText_PressRunsItOnceAndCloses) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    SnackBar::error(&window, QStringLiteral("Sans action"));
    EXPECT_FALSE(SnackBar::currentAction(&window));

    int pressed = 0;
    SnackBar::showWithAction(&window, QStringLiteral("Retrait <i>validé</i>"),
                             {QStringLiteral("Imprimer la fiche"), [&] { ++pressed; }}, SnackBar::Kind::Success, 10000);
    QPointer<QLabel> bar = SnackBar::current(&window);
    QPushButton* action = SnackBar::currentAction(&window);
    ASSERT_TRUE(bar && action);
    EXPECT_EQ(bar->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar->text(), QStringLiteral("Retrait <i>validé</i>"));
    EXPECT_EQ(action->text(), QStringLiteral("Imprimer la fiche"));
    EXPECT_TRUE(action->isVisible());
    // The text is laid out clear of the button, which stays inside the bar.
    const QRect textArea = bar->contentsRect().adjusted(bar->margin(), bar->margin(), -bar->margin(), -bar->margin());
    EXPECT_LT(textArea.right(), action->geometry().left());
    EXPECT_TRUE(bar->rect().contains(action->geometry()));

    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(SnackBar::current(&window));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !bar; }));
    EXPECT_EQ(pressed, 1);
}

TEST(SnackBarTest, Action_BarLeavesAfterItsDurationWithoutRunningIt) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    bool pressed = false;
    SnackBar::showWithAction(&window, QStringLiteral("Fiche prête"),
                             {QStringLiteral("Ouvrir"), [&] { pressed = true; }}, SnackBar::Kind::Info, 300);
    QPointer<QLabel> bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !bar; }));
    EXPECT_FALSE(pressed);
}

TEST(SnackBarTest, ShortText_OnOneLine_LongTextWrapsWithinTheWindow) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    SnackBar::success(&window, QStringLiteral("Devise créée avec succès"));
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    const int oneLine = bar->fontMetrics().lineSpacing() + 2 * bar->margin() + 4;
    EXPECT_LE(bar->height(), oneLine);
    EXPECT_GE(bar->contentsRect().width() - 2 * bar->margin(),
              bar->fontMetrics().horizontalAdvance(QStringLiteral("Devise créée avec succès")));

    SnackBar::error(&window, QStringLiteral("Le serveur a refusé l'opération. ").repeated(6));
    bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_LE(bar->width(), 600 - 32);
    EXPECT_GT(bar->height(), oneLine);
    EXPECT_GE(bar->height(), bar->heightForWidth(bar->width()));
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

TEST(SnackBarTest, Action_WaitsItsTurnWithItsButton_PressingItShowsTheNextAtOnce) {
    const SnackBarTurns turns;
    QWidget window;
    window.resize(600, 400);
    window.show();
    int pressed = 0;
    SnackBar::success(&window, QStringLiteral("Paiement enregistré"));
    SnackBar::showWithAction(&window, QStringLiteral("Retrait validé"),
                             {QStringLiteral("Imprimer la fiche"), [&] { ++pressed; }}, SnackBar::Kind::Success, 10000);
    SnackBar::show(&window, QStringLiteral("Liste actualisée"));
    // The first bar has no button; the action travels with its own message.
    EXPECT_FALSE(SnackBar::currentAction(&window));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return SnackBar::currentAction(&window) != nullptr; }));
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Retrait validé"));

    QTest::mouseClick(SnackBar::currentAction(&window), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), QStringLiteral("Liste actualisée"));
}

}  // namespace
