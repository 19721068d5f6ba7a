// While a write sent from a dialog is in flight, the dialog stays: its buttons are off, Esc, Enter
// and the close icon do nothing; after the answer everything is as before. The client holds the
// window of every write the user sends; a page's own actions and background writes hold nothing.
#include "core/navigation/write_in_flight.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"
#include "support/write_hold_audit.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

TEST(WriteInFlight, DialogWithAWriteInFlight_StaysUntilItEnds_ThenAsBefore) {
    QWidget page;
    auto* dialog = new QDialog(&page);
    auto* layout = new QVBoxLayout(dialog);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
    auto* confirm = new QPushButton(QStringLiteral("Rembourser"), dialog);
    auto* off = new QPushButton(QStringLiteral("Déjà éteint"), dialog);
    off->setEnabled(false);
    confirm->setToolTip(QStringLiteral("Rembourser le prêt"));
    layout->addWidget(cancel);
    layout->addWidget(confirm);
    layout->addWidget(off);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    std::optional<WriteInFlight> busy;
    busy.emplace(dialog);
    std::optional<WriteInFlight> second;
    second.emplace(dialog);  // two at once: the dialog is free only when both have ended
    EXPECT_TRUE(WriteInFlight::holds(dialog));
    EXPECT_TRUE(WriteInFlight::holds(&page));  // a page asks about the dialogs and forms it holds
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(cancel->isEnabled() || confirm->isEnabled());
    // A button turned off says why it waits.
    EXPECT_EQ(cancel->toolTip(), WriteInFlight::kHeldText);
    EXPECT_EQ(confirm->toolTip(), WriteInFlight::kHeldText);

    busy.reset();
    EXPECT_TRUE(WriteInFlight::holds(dialog));
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    second.reset();
    EXPECT_FALSE(WriteInFlight::holds(&page));
    EXPECT_TRUE(cancel->isEnabled() && confirm->isEnabled());
    EXPECT_TRUE(cancel->toolTip().isEmpty());
    EXPECT_EQ(confirm->toolTip(), QStringLiteral("Rembourser le prêt"));  // its own, given back
    EXPECT_FALSE(off->isEnabled());  // what was off before stays off
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
}

// The hold gives back only what it took: a button the page turns off or on while the answer is
// awaited (nothing left to save, a retry offered) keeps the page's state at the answer.
TEST(WriteInFlight, PageChangesButtonsDuringTheHold_EachKeepsThePagesStateAtTheAnswer) {
    QWidget page;
    auto* dialog = new QDialog(&page);
    auto* layout = new QVBoxLayout(dialog);
    struct Case {
        const char* name;
        bool enabledBefore;
        std::function<void(QPushButton*)> duringHold;
        bool enabledAfter;
    };
    const QList<Case> cases{
        {"untouched", true, nullptr, true},
        {"offBefore", false, nullptr, false},
        {"turnedOffByThePage", true, [](QPushButton* b) { b->setEnabled(false); }, false},
        {"turnedOnByThePage", false, [](QPushButton* b) { b->setEnabled(true); }, true},
        {"offThenOnAgain", true,
         [](QPushButton* b) {
             b->setEnabled(false);
             b->setEnabled(true);
         },
         true},
        {"onThenOffAgain", true,
         [](QPushButton* b) {
             b->setEnabled(true);
             b->setEnabled(false);
         },
         false},
        {"hiddenAndOff", true,
         [](QPushButton* b) {
             b->setVisible(false);
             b->setDisabled(true);
         },
         false},
    };
    QList<QPushButton*> buttons;
    for (const Case& c : cases) {
        auto* button = new QPushButton(QString::fromLatin1(c.name), dialog);
        button->setEnabled(c.enabledBefore);
        layout->addWidget(button);
        buttons << button;
    }
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));

    std::optional<WriteInFlight> busy;
    busy.emplace(dialog);
    for (QPushButton* button : buttons) EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    for (int i = 0; i < cases.size(); ++i)
        if (cases[i].duringHold) cases[i].duringHold(buttons[i]);
    busy.reset();

    for (int i = 0; i < cases.size(); ++i) EXPECT_EQ(buttons[i]->isEnabled(), cases[i].enabledAfter) << cases[i].name;
    // Given back, a button follows its dialog again as any other.
    dialog->setEnabled(false);
    dialog->setEnabled(true);
    EXPECT_TRUE(buttons[0]->isEnabled());
    EXPECT_FALSE(buttons[2]->isEnabled());
    dialog->reject();
}

TEST(WriteInFlight, HolderGoneFirst_NothingLeftBehind) {
    auto* dialog = new QDialog;
    std::optional<WriteInFlight> busy;
    busy.emplace(dialog);
    delete dialog;
    busy.reset();  // must not touch the dialog
    SUCCEED();
}

// ---- Every write the user sends holds the window it came from, without the screen asking ----

namespace {

// A back end that keeps the answer of every write until the test lets it go.
class HeldServer {
public:
    HeldServer() {
        const FakeApiServer::Handler held = [this](const RecordedRequest&) {
            while (!m_released.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return FakeApiServer::json(R"({"success":true,"data":{"id":1}})", 201);
        };
        server.on(QStringLiteral("POST"), QStringLiteral("/**"), held);
        server.on(QStringLiteral("PUT"), QStringLiteral("/**"), held);
        server.on(QStringLiteral("DELETE"), QStringLiteral("/**"), held);
        auto& base = ApiBaseUrlService::instance();
        base.resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        base.init();
    }
    ~HeldServer() {
        release();
        server.stop();
    }
    void release() { m_released = true; }
    int writes() const { return int(server.requests().size()); }

    FakeApiServer server;

private:
    std::atomic<bool> m_released{false};
};

// A dialog as a screen builds one: a field, "Annuler" and a submit that sends `send` on each press.
struct WritingDialog {
    explicit WritingDialog(QWidget* page, std::function<QCoro::Task<ApiResponse>()> send) {
        dialog = new QDialog(page);
        dialog->setObjectName(QStringLiteral("writingDialog"));
        auto* layout = new QVBoxLayout(dialog);
        field = new QLineEdit(dialog);
        cancel = new QPushButton(QStringLiteral("Annuler"), dialog);
        submit = new QPushButton(QStringLiteral("Enregistrer"), dialog);
        submit->setDefault(true);
        layout->addWidget(field);
        layout->addWidget(cancel);
        layout->addWidget(submit);
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        // No guard of its own: the hold is what keeps the second press from sending again.
        const auto sendOnce = [this, send] {
            QCoro::connect(send(), dialog.data(), [this](const ApiResponse&) {
                answered = true;
                dialog->accept();
            });
        };
        QObject::connect(submit, &QPushButton::clicked, dialog, sendOnce);
        QObject::connect(field, &QLineEdit::returnPressed, dialog, sendOnce);
    }
    QPointer<QDialog> dialog;
    QLineEdit* field;
    QPushButton* cancel;
    QPushButton* submit;
    bool answered = false;
};

}  // namespace

TEST(WriteInFlight, WriteSentFromADialog_EscCloseCancelEnterAndASecondClickKeepItAndSendNothing) {
    WriteHoldAudit::setEnabled(false);  // the test drives the dialog itself
    HeldServer back;
    QWidget page;
    page.show();
    WritingDialog form(&page, [] {
        const Json body = JsonObject{{"amount", 5}};
        return ApiClient().post(QStringLiteral("/payments"), body);
    });
    form.dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.dialog));

    QTest::mouseClick(form.submit, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return back.writes() == 1; }));
    EXPECT_TRUE(WriteInFlight::holds(form.dialog));
    QTest::mouseDClick(form.submit, Qt::LeftButton);
    QTest::mouseRelease(form.submit, Qt::LeftButton);
    QTest::mouseClick(form.submit, Qt::LeftButton);
    QTest::keyClick(form.field, Qt::Key_Return);
    QTest::keyClick(form.field, Qt::Key_Escape);
    QTest::mouseClick(form.cancel, Qt::LeftButton);
    form.dialog->close();
    EXPECT_TRUE(form.dialog->isVisible());
    EXPECT_FALSE(form.submit->isEnabled() || form.cancel->isEnabled());
    // What the user types meanwhile is kept.
    QTest::keyClicks(form.field, QStringLiteral("12"));
    EXPECT_EQ(form.field->text(), QStringLiteral("12"));

    back.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form.answered; }));
    EXPECT_FALSE(form.dialog && form.dialog->isVisible());
    EXPECT_EQ(back.writes(), 1);
    EXPECT_FALSE(WriteInFlight::holds(&page));
}

TEST(WriteInFlight, FormInsideAPage_HeldWhileItsWriteRuns_ThePageAroundStaysFree) {
    WriteHoldAudit::setEnabled(false);
    HeldServer back;
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* pageAction = new QPushButton(QStringLiteral("Actualiser"), &page);
    auto* card = new QFrame(&page);
    WriteInFlight::markForm(card);
    auto* cardLayout = new QVBoxLayout(card);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), card);
    auto* save = new QPushButton(QStringLiteral("Enregistrer"), card);
    cardLayout->addWidget(cancel);
    cardLayout->addWidget(save);
    layout->addWidget(pageAction);
    layout->addWidget(card);
    bool cancelled = false;
    int sent = 0;
    QObject::connect(cancel, &QPushButton::clicked, card, [&] { cancelled = true; });
    QObject::connect(save, &QPushButton::clicked, card, [&] {
        ++sent;
        const Json body = JsonObject{{"title", "6e"}};
        QCoro::connect(ApiClient().put(QStringLiteral("/levels/7"), body), card, [](const ApiResponse&) {});
    });
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return back.writes() == 1; }));
    EXPECT_TRUE(WriteInFlight::holds(card));
    QTest::mouseClick(save, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(pageAction->isEnabled());

    back.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !WriteInFlight::holds(card); }));
    EXPECT_TRUE(save->isEnabled() && cancel->isEnabled());
}

TEST(WriteInFlight, BackgroundWritesAndPageActions_HoldNothing) {
    WriteHoldAudit::setEnabled(false);
    HeldServer back;
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* rowDelete = new QPushButton(QStringLiteral("Supprimer"), &page);
    layout->addWidget(rowDelete);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QObject::connect(rowDelete, &QPushButton::clicked, &page, [&page] {
        QCoro::connect(ApiClient().del(QStringLiteral("/levels/7")), &page, [](const ApiResponse&) {});
    });

    // A page's own action: no dialog, no form around the button.
    QTest::mouseClick(rowDelete, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return back.writes() == 1; }));
    EXPECT_FALSE(WriteInFlight::holds(&page));

    // A read mark sent while a dialog is open leaves the dialog free.
    auto* dialog = new QDialog(&page);
    auto* close = new QPushButton(QStringLiteral("Fermer"), dialog);
    (new QVBoxLayout(dialog))->addWidget(close);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QCoro::connect(ApiClient().post(QStringLiteral("/notifications/4/read")), dialog, [](const ApiResponse&) {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return back.writes() == 2; }));
    EXPECT_FALSE(WriteInFlight::holds(dialog));
    EXPECT_TRUE(close->isEnabled());
    dialog->reject();
}

// The main window and the back action wait for a write like its dialog does: closing the window
// mid-write asks to wait and closes it with the answer (or keeps it, when the user says so); the
// back action is held with a message until the answer.
TEST(WriteInFlight, MainWindowClosedDuringAWrite_WaitsAndClosesWithTheAnswer) {
    WriteHoldAudit::setEnabled(false);
    HeldServer back;
    QWidget window;
    WriteInFlight::holdWindowClose(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WritingDialog form(&window, [] {
        const Json body = JsonObject{{"title", "Achat"}};
        return ApiClient().post(QStringLiteral("/cash-outs"), body);
    });
    form.dialog->open();
    QTest::mouseClick(form.submit, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return back.writes() == 1; }));
    EXPECT_GT(WriteInFlight::runningCount(), 0);

    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(form.dialog->isVisible());
    QWidget* asking = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        asking = window.findChild<QWidget*>(QStringLiteral("windowCloseWaitDialog"));
        return asking && asking->isVisible();
    }));
    EXPECT_TRUE(WriteInFlight::holdBack(&window));  // the back action waits too

    back.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !window.isVisible(); }));
    EXPECT_TRUE(form.answered);  // the write's own code ran before the window went
    EXPECT_EQ(WriteInFlight::runningCount(), 0);
    EXPECT_FALSE(WriteInFlight::holdBack(&window));
}

TEST(WriteInFlight, MainWindowClosedDuringAWrite_KeptOpen_StaysAfterTheAnswer) {
    WriteHoldAudit::setEnabled(false);
    HeldServer back;
    QWidget window;
    WriteInFlight::holdWindowClose(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool answered = false;
    QCoro::connect(ApiClient().post(QStringLiteral("/cash-outs"), Json(JsonObject{{"title", "Achat"}})), &window,
                   [&](const ApiResponse&) { answered = true; });
    ASSERT_TRUE(TestSupport::waitUntil([&] { return back.writes() == 1; }));
    window.close();
    QAbstractButton* keep = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (keep = window.findChild<QAbstractButton*>(QStringLiteral("windowCloseKeepOpen"))) != nullptr; }));
    QTest::mouseClick(keep, Qt::LeftButton);
    back.release();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return answered; }));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return window.isVisible(); }, 200));
    window.close();  // nothing in flight: it goes at once
    EXPECT_FALSE(window.isVisible());
}
