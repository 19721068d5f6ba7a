#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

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
    auto task = [](QDialog* d, std::optional<int>* out) -> QCoro::Task<> { *out = co_await Dialogs::open(d); }(dialog, &result);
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
    auto task = [](QDialog* d, std::optional<int>* out) -> QCoro::Task<> { *out = co_await Dialogs::open(d); }(dialog, &result);
    delete parent;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return result.has_value(); }));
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
        QPointer<QWidget> self(owner);
        const int code = co_await Dialogs::open(d);
        Q_UNUSED(code);
        *out = !self.isNull();
    }(page, dialog, &ownerAliveOnResume);

    delete page;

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
    auto* button = parent.findChild<QPushButton*>(QStringLiteral("confirmButton"));
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(*answer);
}

TEST(SnackBar, Show_ReplacesPreviousAndCarriesKind) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    SnackBar::success(&window, QStringLiteral("Enregistré"));
    SnackBar::error(&window, QStringLiteral("Échec"));
    QLabel* bar = SnackBar::current(&window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), QStringLiteral("Échec"));
    EXPECT_EQ(bar->property("kind").toString(), QStringLiteral("error"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return SnackBar::current(&window) == bar; }));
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

    ASSERT_TRUE(TestSupport::waitUntil([&] { return SnackBar::current(&shortWindow) == nullptr; }, 3500));
    EXPECT_GE(clock.elapsed(), 1900);
    // 2 s later the default bar (4 s) is still up
    EXPECT_NE(SnackBar::current(&defaultWindow), nullptr);
}
