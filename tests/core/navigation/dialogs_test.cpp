/*
 * Opens dialogs and snack bars on real widgets and checks how they end. A coroutine awaiting
 * Dialogs::open or Dialogs::confirm is suspended while the dialog is up and resumes when it is
 * accepted, answered or destroyed. It writes its outcome into a std::optional, so an empty one
 * means that it is still waiting. The last test covers ClickShield, whose interval is shared by
 * the process and has to be put back afterwards.
 */
#include "core/navigation/dialogs.h"
#include "core/navigation/click_shield.h"
#include "core/navigation/snack_bar.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

TEST(Dialogs, Open_AwaitedResult_ReturnedWithoutNestedLoop) {
    QWidget parent;
    parent.show();
    auto* dialog = new QDialog(&parent);
    std::optional<int> result;
    // The coroutine outlives the lambda object, so it works on copied pointer parameters instead
    // of captures; the optional they point to stays in the test.
    auto task = [](QDialog* d, std::optional<int>* out) -> QCoro::Task<> { *out = co_await Dialogs::open(d); }(dialog,
                                                                                                               &result);
    // Reaching this line with the dialog visible shows that open suspended the caller and gave
    // control back, instead of spinning a loop until the dialog closed.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(result);
    dialog->accept();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QDialog::Accepted);
}

TEST(Dialogs, Open_DialogDestroyedWhileOpen_CompletesRejected) {
    auto* parent = new QWidget;
    parent->show();
    auto* dialog = new QDialog(parent);
    std::optional<int> result;
    auto task = [](QDialog* d, std::optional<int>* out) -> QCoro::Task<> { *out = co_await Dialogs::open(d); }(dialog,
                                                                                                               &result);
    // The dialog is a child of parent and goes with it without accept or reject being called, so
    // the waiting caller must be ended by the destruction itself.
    delete parent;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
    // A dialog that vanishes counts as refused, so callers need no third outcome.
    EXPECT_EQ(*result, QDialog::Rejected);
}

// A page awaiting its dialog checks its guard when it resumes: deleted with its dialog, the guard
// must already say so (resumed inside the page's destructor, it still pointed at a dying page).
TEST(Dialogs, Open_OwnerDeletedWhileOpen_ResumesOnceTheOwnerIsGone) {
    auto* page = new QWidget;
    page->show();
    auto* dialog = new QDialog(page);
    std::optional<bool> ownerAliveOnResume;
    auto task = [](QWidget* owner, QDialog* d, std::optional<bool>* out) -> QCoro::Task<> {
        // Lives in the coroutine frame and is taken before the suspension, so it can tell on
        // resuming whether the owner is gone.
        QPointer<QWidget> self(owner);
        const int code = co_await Dialogs::open(d);
        Q_UNUSED(code);
        *out = !self.isNull();
    }(page, dialog, &ownerAliveOnResume);

    delete page;

    // The caller must not resume during the delete above, so its answer is awaited through the
    // event loop.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ownerAliveOnResume.has_value(); }));
    EXPECT_FALSE(*ownerAliveOnResume);
}

TEST(Dialogs, Confirm_ClickConfirm_True) {
    QWidget parent;
    parent.show();
    std::optional<bool> answer;
    auto task = [](QWidget* p, std::optional<bool>* out) -> QCoro::Task<> {
        *out = co_await Dialogs::confirm(p, QStringLiteral("Quitter"), QStringLiteral("Quitter l'application ?"),
                                         QStringLiteral("Quitter"));
    }(&parent, &answer);
    // confirm builds its dialog below the given parent, so the button can be found there by object
    // name.
    auto* button = parent.findChild<QPushButton*>(QStringLiteral("confirmButton"));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked without waiting: the click itself closes the dialog and resumes the caller.
    ASSERT_TRUE(answer);
    EXPECT_TRUE(*answer);
}

TEST(SnackBar, Show_ReplacesPreviousAndCarriesKind) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    SnackBar::success(&window, QStringLiteral("Enregistré"));
    // Takes over at once because the minimum reading time is not in force here; the tests in
    // snack_bar_test.cpp that need it switch it on with SnackBarTurns.
    SnackBar::error(&window, QStringLiteral("Échec"));
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), QStringLiteral("Échec"));
    EXPECT_EQ(bar->property("kind").toString(), QStringLiteral("error"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return SnackBar::current(&window) == bar; }));
    // The replaced bar must be gone as a widget too, not merely hidden behind the new one.
    EXPECT_EQ(window.findChildren<QLabel*>(QStringLiteral("snackBar")).size(), 1);
}

TEST(SnackBar, Duration_ShortBarGoesFirstAndTheDefaultStays) {
    QWidget shortWindow;
    QWidget defaultWindow;
    for (QWidget* w : {&shortWindow, &defaultWindow}) {
        w->resize(400, 300);
        w->show();
    }
    QElapsedTimer clock;
    clock.start();
    SnackBar::success(&shortWindow, QStringLiteral("Copié"), 2000);
    SnackBar::show(&defaultWindow, QStringLiteral("Enregistré"));

    // The limit of 3500 ms stays below the 4 s of the default bar, so even a slow wait ends while
    // that bar should still be up.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return SnackBar::current(&shortWindow) == nullptr; }, 3500));
    // 100 ms less than the requested 2000, as slack for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 1900);
    // 2 s later the default bar (4 s) is still up
    EXPECT_NE(SnackBar::current(&defaultWindow), nullptr);
}

// A double click on a dialog's "OK": the first click closes it, the second press lands on the
// window behind, where a button lies under the same spot. It must not be pressed.
TEST(Dialogs, Open_ClosedByAClick_TheSecondPressNeverReachesTheWindowBehind) {
    QWidget parent;
    parent.resize(400, 300);
    auto* behind = new QPushButton(QStringLiteral("Derrière"), &parent);
    // Fills the whole window, so a press at any point of it would land on this button.
    behind->setGeometry(parent.rect());
    parent.show();
    int pressedBehind = 0;
    QObject::connect(behind, &QPushButton::clicked, [&] { ++pressedBehind; });
    auto* dialog = new QDialog(&parent);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setGeometry(10, 10, 80, 30);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->resize(100, 50);
    std::optional<int> result;
    auto task = [](QDialog* d, std::optional<int>* out) -> QCoro::Task<> { *out = co_await Dialogs::open(d); }(dialog,
                                                                                                               &result);
    // Moved after opening, because opening places the dialog over its window.
    dialog->move(parent.mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialog->isVisible(); }));
    // Taken in screen coordinates before the click, while the dialog still stands there; it is
    // mapped into the button behind for the second press.
    const QPoint spot = ok->mapToGlobal(ok->rect().center());

    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(result);
    QTest::mouseClick(behind, Qt::LeftButton, {}, behind->mapFromGlobal(spot));
    EXPECT_EQ(pressedBehind, 0);
    // Elsewhere, or once the moment has passed, the window behind answers as usual.
    QTest::mouseClick(behind, Qt::LeftButton, {}, QPoint(5, 5));
    // Only the corner click counted: the shield covers the spot of the closing click, not the
    // whole window.
    EXPECT_EQ(pressedBehind, 1);
    // With an interval of 1 ms the shield runs out almost at once, so the same spot can be pressed
    // again without a real double-click delay.
    ClickShield::setIntervalForTests(1);
    ASSERT_TRUE(TestSupport::waitUntil([] { return !ClickShield::isActive(); }));
    QTest::mouseClick(behind, Qt::LeftButton, {}, behind->mapFromGlobal(spot));
    EXPECT_EQ(pressedBehind, 2);
    // Puts back the system's double-click interval, since the setting outlives this test.
    ClickShield::setIntervalForTests(QApplication::doubleClickInterval());
}
