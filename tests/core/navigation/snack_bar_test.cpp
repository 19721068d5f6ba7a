// Snack bars show their text as plain text, may carry one action button, and a second message
// waits for the first to have been read instead of replacing it at once.
#include "core/navigation/snack_bar.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

namespace {

// These tests follow the turns of the messages, which the other tests skip.
struct SnackBarTurns {
    // Member initialisers run before the constructor body, so this keeps the earlier value before
    // the next line overwrites it.
    const int before = SnackBar::minReadMs();
    SnackBarTurns() { SnackBar::setMinReadMs(SnackBar::kMinReadMs); }
    // Restoring in the destructor also covers a test left early by a failed ASSERT.
    ~SnackBarTurns() { SnackBar::setMinReadMs(before); }
};

TEST(SnackBarTest, ServerTextIsShownAsPlainText) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    SnackBar::error(&window, QStringLiteral("« <b>Maths</b> » refusé"));
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    // QLabel's default format guesses, and would render the <b> as bold; the format has to be set
    // explicitly for the tags to appear as typed.
    EXPECT_EQ(bar->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar->text(), QStringLiteral("« <b>Maths</b> » refusé"));
}

TEST(SnackBarTest, Action_ButtonBesideThePlainText_PressRunsItOnceAndCloses) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    SnackBar::error(&window, QStringLiteral("Sans action"));
    // A message without an action has no button, and the lookup gives null rather than a leftover
    // one.
    EXPECT_FALSE(SnackBar::currentAction(&window));

    int pressed = 0;
    SnackBar::showWithAction(&window, QStringLiteral("Retrait <i>validé</i>"),
                             {QStringLiteral("Imprimer la fiche"), [&] { ++pressed; }}, SnackBar::Kind::Success, 10000);
    // A QPointer, because the bar is deleted during the test: it turns null then, which the wait
    // below relies on.
    QPointer<QLabel> bar = SnackBar::current(&window);
    QPushButton* action = SnackBar::currentAction(&window);
    ASSERT_TRUE(bar && action);
    EXPECT_EQ(bar->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar->text(), QStringLiteral("Retrait <i>validé</i>"));
    EXPECT_EQ(action->text(), QStringLiteral("Imprimer la fiche"));
    EXPECT_TRUE(action->isVisible());
    // The text is laid out clear of the button, which stays inside the bar.
    const QRect textArea = bar->contentsRect().adjusted(bar->margin(), bar->margin(), -bar->margin(), -bar->margin());
    // What is left of the label after its contents margins and its own margin is where the text
    // may be drawn; it must end before the button starts.
    EXPECT_LT(textArea.right(), action->geometry().left());
    EXPECT_TRUE(bar->rect().contains(action->geometry()));

    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    // The bar stops being the current one as soon as the action is pressed, even if the label
    // itself is deleted a little later.
    EXPECT_FALSE(SnackBar::current(&window));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !bar; }));
    // Counted again once the bar is destroyed, so that neither closing nor deletion can run the
    // action a second time.
    EXPECT_EQ(pressed, 1);
}

TEST(SnackBarTest, Action_BarLeavesAfterItsDurationWithoutRunningIt) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    bool pressed = false;
    // The 300 ms keep the wait short; the bar must then leave by itself, and leaving is not a
    // press.
    SnackBar::showWithAction(&window, QStringLiteral("Fiche prête"),
                             {QStringLiteral("Ouvrir"), [&] { pressed = true; }}, SnackBar::Kind::Info, 300);
    QPointer<QLabel> bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !bar; }));
    EXPECT_FALSE(pressed);
}

TEST(SnackBarTest, PersistentAction_OutlivesItsDuration_UntilPressedOrANewerMessageIsRead) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    int pressed = 0;
    SnackBar::Action print{QStringLiteral("Imprimer la fiche"), [&] { ++pressed; }};
    // A persistent action makes the bar ignore its duration: it is given 200 ms below and is still
    // watched 600 ms later.
    print.persistent = true;
    SnackBar::showWithAction(&window, QStringLiteral("Retrait de paie validé"), print, SnackBar::Kind::Success, 200);
    QPointer<QLabel> bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    // Well past its duration it is still there, with its button.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return bar && bar->isVisible(); }, 600));
    QTest::mouseClick(SnackBar::currentAction(&window), Qt::LeftButton);
    // Persistence does not change the press: it runs the action once and the bar goes.
    EXPECT_EQ(pressed, 1);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !bar; }));

    SnackBar::showWithAction(&window, QStringLiteral("Retrait de paie validé"), print, SnackBar::Kind::Success, 200);
    bar = SnackBar::current(&window);
    // A persistent bar still gives way to a newer message, otherwise it would block the ones that
    // follow.
    SnackBar::error(&window, QStringLiteral("Erreur réseau"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !bar; }));
    ASSERT_TRUE(SnackBar::current(&window));
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Erreur réseau"));
    // Still the one press from the first half: being replaced does not run the action.
    EXPECT_EQ(pressed, 1);
}

TEST(SnackBarTest, ShortText_OnOneLine_LongTextWrapsWithinTheWindow) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    SnackBar::success(&window, QStringLiteral("Devise créée avec succès"));
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    // One line of text with the label's margin above and below, plus 4 px of tolerance. A second
    // line would add a whole line spacing and exceed it.
    const int oneLine = bar->fontMetrics().lineSpacing() + 2 * bar->margin() + 4;
    EXPECT_LE(bar->height(), oneLine);
    // The room inside the margins must hold the full advance of the text, so the bar is not made
    // too narrow for it.
    EXPECT_GE(bar->contentsRect().width() - 2 * bar->margin(),
              bar->fontMetrics().horizontalAdvance(QStringLiteral("Devise créée avec succès")));

    SnackBar::error(&window, QStringLiteral("Le serveur a refusé l'opération. ").repeated(6));
    bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    // At most 568 px, which leaves 32 px of the window's width free.
    EXPECT_LE(bar->width(), 600 - 32);
    EXPECT_GT(bar->height(), oneLine);
    // Taller than one line is not enough: the height must cover all the lines that the text needs
    // at this width, or the last would be cut.
    EXPECT_GE(bar->height(), bar->heightForWidth(bar->width()));
}

TEST(SnackBarTest, SecondMessageWaitsItsTurn_DuplicatesAreNotQueued) {
    // Has to be a named object: a temporary would be destroyed at the end of this statement and
    // the reading time would be gone before the first message.
    const SnackBarTurns turns;
    QWidget window;
    window.resize(600, 400);
    window.show();
    QElapsedTimer clock;
    clock.start();
    SnackBar::success(&window, QStringLiteral("2 élèves marqués"));
    SnackBar::error(&window, QStringLiteral("Traitement partiel : refusé"));
    // The same text and kind as the message already waiting, so it adds nothing to the queue.
    SnackBar::error(&window, QStringLiteral("Traitement partiel : refusé"));
    // The success message is still up right after the calls: the error is held back until it has
    // been shown long enough.
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("2 élèves marqués"));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Looked up again on every pass, with a null check, because the bar changes while waiting.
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
    // Goes 100 ms past the minimum reading time, so the first message no longer holds back a newer
    // one.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return clock.elapsed() > SnackBar::kMinReadMs + 100; }));
    // The first bar must still be up here; had it already left, the error would merely fill an
    // empty window and prove nothing about replacing.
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
    // Third in line: the success message is shown, the action message waits, and this one waits
    // behind it.
    SnackBar::show(&window, QStringLiteral("Liste actualisée"));
    // The first bar has no button; the action travels with its own message.
    EXPECT_FALSE(SnackBar::currentAction(&window));
    // A button can only appear with the second message, so finding one means that its turn has
    // come.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return SnackBar::currentAction(&window) != nullptr; }));
    EXPECT_EQ(SnackBar::current(&window)->text(), QStringLiteral("Retrait validé"));

    QTest::mouseClick(SnackBar::currentAction(&window), Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    // Read with no wait in between: the press ends the bar's turn early, and the next message does
    // not sit out the reading time of the one just closed.
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), QStringLiteral("Liste actualisée"));
}

// A dialog of `size` whose foot holds "Annuler" and "Enregistrer", opened window-modal over `window`.
QDialog* openFormDialog(QWidget* window, QSize size) {
    // The dialog is a child of the window; a caller may delete it earlier, which also takes it off
    // the window's list of children.
    auto* dialog = new QDialog(window);
    auto* column = new QVBoxLayout(dialog);
    // The stretch pushes the buttons down to the foot of the dialog, where a bar placed low would
    // meet them.
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(new QPushButton(QStringLiteral("Annuler"), dialog));
    row->addWidget(new QPushButton(QStringLiteral("Enregistrer"), dialog));
    column->addLayout(row);
    dialog->resize(size);
    dialog->setWindowModality(Qt::WindowModal);
    // Shows the dialog and returns at once, unlike exec, so the test can go on while it is open.
    dialog->open();
    return dialog;
}

// Gives a widget's rectangle in the coordinates of its window, so that widgets with different
// parents can be compared.
QRect inWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

TEST(SnackBarTest, MessageOfAPageCoveredByADialog_IsShownOnTheDialog) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    QDialog* dialog = openFormDialog(&window, QSize(700, 560));
    // The page saves (a PDF from a detail sheet) and says where: it is read on the dialog over it.
    SnackBar::success(&window, QStringLiteral("PDF téléchargé : /tmp/Bulletin-paie-agent.pdf"));
    // Asked for with the page's window, though the bar stands on the dialog: the lookup follows
    // the message to where it is shown.
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    // A bar on the page would lie under the dialog, where it could be hidden.
    EXPECT_EQ(bar->window(), dialog);
    EXPECT_TRUE(bar->isVisible());
    dialog->close();
    delete dialog;
}

// A form that says it saved and closes: the message is not lost with the dialog, it moves to the
// page's window.
TEST(SnackBarTest, DialogClosedWhileItShowsThePagesMessage_TheMessageMovesToThePage) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    QDialog* dialog = openFormDialog(&window, QSize(700, 560));
    SnackBar::success(&window, QStringLiteral("Évaluation créée avec succès"));
    ASSERT_TRUE(SnackBar::current(&window));
    // Confirms that the message starts on the dialog, otherwise the move checked below would mean
    // nothing.
    EXPECT_EQ(SnackBar::current(&window)->window(), dialog);
    dialog->close();
    delete dialog;
    // The message may reach the page only after a turn of the event loop, so it is awaited and the
    // bar looked up anew.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return SnackBar::current(&window) != nullptr; }));
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->window(), &window);
    EXPECT_EQ(bar->text(), QStringLiteral("Évaluation créée avec succès"));
}

TEST(SnackBarTest, InADialog_TheBarCoversNoneOfItsButtons_AtEveryWidth) {
    // The same text can need more lines in a narrower dialog, which makes the bar taller and
    // brings it closer to the buttons.
    for (const QSize size : {QSize(460, 300), QSize(374, 240), QSize(700, 420)}) {
        QWidget window;
        window.resize(1280, 800);
        window.show();
        QDialog* dialog = openFormDialog(&window, size);
        // Addressed to the dialog itself, not to the window below it.
        SnackBar::error(dialog, QStringLiteral("Le remboursement de 200 $ dépasse le reste dû : il reste 150 $ à "
                                               "rembourser sur ce crédit."));
        QLabel* bar = SnackBar::current(dialog);
        ASSERT_TRUE(bar);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            EXPECT_FALSE(inWindow(bar).intersects(inWindow(button)))
                << size.width() << " px : la barre couvre « " << button->text().toStdString() << " »";
        // Avoiding the buttons must not push the bar over the dialog's edge, where it would be
        // cut.
        EXPECT_TRUE(dialog->rect().contains(inWindow(bar)));
        delete dialog;
    }
}

TEST(SnackBarTest, ActionBar_CloseButtonSendsItAway_WithoutRunningTheAction) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    int pressed = 0;
    SnackBar::Action print{QStringLiteral("Imprimer la fiche"), [&] { ++pressed; }};
    print.persistent = true;
    // No duration is given and the action is persistent, so the bar goes below because of the
    // click and not by running out of time.
    SnackBar::showWithAction(&window, QStringLiteral("Retrait validé — Joseph Ilunga"), print, SnackBar::Kind::Success);
    QPointer<QLabel> bar = SnackBar::current(&window);
    QToolButton* close = SnackBar::currentClose(&window);
    ASSERT_TRUE(bar && close);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(bar->rect().contains(close->geometry()));
    // The two buttons must not overlap, or a click meant to close could run the action.
    EXPECT_FALSE(close->geometry().intersects(SnackBar::currentAction(&window)->geometry()));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !bar; }));
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(SnackBar::current(&window));
}

TEST(SnackBarTest, ScopedBar_LeavesWithItsPage_HiddenOrGone) {
    QWidget window;
    window.resize(600, 400);
    auto* page = new QWidget(&window);
    page->resize(600, 400);
    window.show();
    SnackBar::Action print{QStringLiteral("Imprimer la fiche"), [] {}};
    print.persistent = true;
    // Ties the bar to the page: persistence then lasts only as long as the page is shown.
    print.scope = page;
    SnackBar::showWithAction(page, QStringLiteral("Retrait validé"), print, SnackBar::Kind::Success);
    QPointer<QLabel> bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    // The bar must first prove steady while the page is visible, so that its leaving can be put
    // down to the hiding.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return bar && bar->isVisible(); }, 200));
    page->hide();  // the user went to another page
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !bar; }));

    page->show();
    SnackBar::showWithAction(page, QStringLiteral("Retrait validé"), print, SnackBar::Kind::Success);
    bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    // Deletes the page while its window lives on; the bar belongs to the page's scope and must go
    // as well, without a hide() call.
    delete page;
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !bar; }));
    EXPECT_FALSE(SnackBar::current(&window));
}

TEST(SnackBarTest, DismissAll_TakesTheShownAndTheWaitingMessagesOfEveryWindow) {
    const SnackBarTurns turns;
    QWidget first;
    first.resize(600, 400);
    first.show();
    QWidget second;
    second.resize(600, 400);
    second.show();
    SnackBar::Action print{QStringLiteral("Imprimer la fiche"), [] {}};
    print.persistent = true;
    SnackBar::showWithAction(&first, QStringLiteral("Retrait de paie validé"), print, SnackBar::Kind::Success);
    // Waits behind the first message, because the reading time is in force; this gives dismissAll
    // a queued message to drop.
    SnackBar::error(&first, QStringLiteral("En attente"));
    // Each window has its own turns, so this one does not wait for the messages of the first.
    SnackBar::success(&second, QStringLiteral("Enregistré"));
    // Clears what is shown and what waits. The last check watches for the minimum reading time
    // plus 300 ms, long enough for the queued error to have had its turn if it had survived.
    SnackBar::dismissAll();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !SnackBar::current(&first) && !SnackBar::current(&second); }));
    // Nothing that waited comes back afterwards.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return !SnackBar::current(&first); }, SnackBar::kMinReadMs + 300));
}

}  // namespace
