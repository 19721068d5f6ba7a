// Snack bars show their text as plain text, and may carry one action button.
#include "core/navigation/snack_bar.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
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

}  // namespace
