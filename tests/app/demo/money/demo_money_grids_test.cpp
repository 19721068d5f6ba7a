// The mass-entry grids against the demo back end show what the server kept: the payroll grid after
// its save and when opened again (and it refuses negative hours), the fee amounts after theirs; and a
// class amount brought below what pupils already paid asks first, naming how many, and is sent
// only once confirmed.
#include "../demo_money_screens.h"
#include "support/demo_walk_parts.h"
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "features/payroll/payroll_catalog_test_support.h"

#include "core/navigation/snack_bar.h"
#include "core/widgets/numeric_field.h"
#include "features/fees/presentation/widgets/fee_amounts_model.h"
#include "features/fees/presentation/widgets/school_fee_config_workspace.h"
#include "features/payroll/presentation/widgets/payroll_config_detail.h"
#include "features/payroll/presentation/widgets/payroll_manual_mass_entry_page.h"
#include "features/payroll_runs/presentation/pages/payroll_page.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {


// Drives two editable grids in a real window against a server started for each test, and checks
// both the text the cells hold and the writes the server recorded. SetUp starts the server before
// the app is given its address, and TearDown ends the run with the window. Each test signs in,
// opens its page from the menu, then types into cells and clicks save. Recorded writes are cleared
// before the step under test, so that a non-empty list can only come from what follows. The two
// grids are edited differently: payroll through typeCell, which commits with Enter, and fees
// through an editor left open.
class DemoMoneyGridsTest : public ::testing::Test, protected DemoWalkParts {
protected:
    void SetUp() override {
        // A failure here leaves SetUp at once, so the app never begins with the address of a
        // server that did not start; GoogleTest then skips the test body but still runs TearDown.
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override { AppRun::end(window); }

    QWidget* openMenu(int menuIndex) { return pages.openMenu(menuIndex); }
    static void click(QWidget* w) { DemoPageWalk::click(w); }
    QString snack() {
        // With no bar on screen this gives an empty text, so a wait on the message's beginning
        // keeps polling instead of crashing.
        QLabel* bar = SnackBar::current(&window);
        return bar ? bar->text() : QString();
    }

    static QTableView* gridOf(PayrollManualMassEntryPage* entry) {
        return entry->findChild<QTableView*>(QStringLiteral("massEntryGrid"));
    }
    // Types into a row's cell as the user does: the cell opened, its text replaced, Enter.
    static void typeCell(QTableView* grid, int row, const QString& text) {
        // Column 1 is the amount column of this grid. The editor is looked up right after edit(),
        // without a wait, so it has to open synchronously.
        const QModelIndex index = grid->model()->index(row, 1);
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        // This ends typeCell only, not the test that called it: the caller goes on and its own
        // checks on the cell then fail too.
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Reads the edit value rather than the displayed text: "1 500,5" typed in a cell is compared
    // as "1500.5".
    static QString cell(QTableView* grid, int row) { return grid->model()->index(row, 1).data(Qt::EditRole).toString(); }
};

TEST_F(DemoMoneyGridsTest, PayrollMassEntry_SavedThenOpenedAgain_ShowsWhatTheServerKept_NegativeHoursRefused) {
    ASSERT_TRUE(pages.signIn(DemoAccounts::of(DemoAccount::Role::administrator)));
    auto* payroll = qobject_cast<PayrollPage*>(openMenu(MenuIds::index(MenuId::humanResources)));
    ASSERT_TRUE(payroll);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !payroll->isBooting(); }, 30'000));
    PayrollManualMassEntryPage* entry = DemoMoneyScreens::openMassEntry(payroll, QStringLiteral("HS"));
    ASSERT_TRUE(entry) << ScreenState::describe().toStdString();
    QTableView* grid = gridOf(entry);
    // Rows 0 and 1 are both typed into below, hence at least two.
    ASSERT_TRUE(grid && grid->model()->rowCount() >= 2);
    auto* save = entry->findChild<QPushButton*>(QStringLiteral("massEntrySave"));

    // Three hours taken off: kept as typed, named, the save off, nothing sent.
    server.clearWrites();
    typeCell(grid, 0, QStringLiteral("-3"));
    EXPECT_EQ(cell(grid, 0), QStringLiteral("-3"));
    EXPECT_EQ(grid->model()->index(0, 1).data(NumericField::ErrorRole).toString(),
              QStringLiteral("Le montant ne peut pas être négatif"));
    EXPECT_FALSE(save->isEnabled());
    // Clicked although it is off, to show that the click itself sends nothing.
    click(save);
    // The list must stay empty for the whole 500 ms; a single look right after the click would
    // miss a request sent a moment later.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.writes().isEmpty(); }, 500));

    // Replaces the refused "-3" in the same row, without which the save would stay off.
    typeCell(grid, 0, QStringLiteral("250"));
    // Typed the French way, a space between thousands and a comma for decimals.
    typeCell(grid, 1, QStringLiteral("1 500,5"));
    ASSERT_TRUE(save->isEnabled());
    click(save);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack().startsWith(QStringLiteral("Enregistré : ")); }, 60'000))
        << snack().toStdString();
    // The message alone does not end the wait: the cells are read only once the save is over and
    // the period is ready again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !entry->isApplying() && entry->isPeriodReady(); }, 30'000));
    // After the save, the cells are the server's answer (read back from the period's runs).
    EXPECT_EQ(cell(grid, 0), QStringLiteral("250"));
    EXPECT_EQ(cell(grid, 1), QStringLiteral("1500.5"));

    // Opened again: the same amounts, from the server.
    click(entry->findChild<QWidget*>(QStringLiteral("massEntryBack")));
    entry = DemoMoneyScreens::openMassEntry(payroll, QStringLiteral("HS"));
    ASSERT_TRUE(entry);
    // The grid is looked up again from the newly opened entry; the earlier pointer belongs to the
    // page just left.
    grid = gridOf(entry);
    EXPECT_EQ(cell(grid, 0), QStringLiteral("250"));
    EXPECT_EQ(cell(grid, 1), QStringLiteral("1500.5"));
}

TEST_F(DemoMoneyGridsTest, FeeAmount_LoweredBelowWhatPupilsPaid_AsksNamingHowMany_SentOnlyConfirmed) {
    ASSERT_TRUE(pages.signIn(DemoAccounts::of(DemoAccount::Role::administrator)));
    QWidget* fees = openMenu(MenuIds::index(MenuId::schoolFees));
    ASSERT_TRUE(fees);
    QPushButton* configure = DemoMoneyScreens::feeTypeConfigure(fees);
    ASSERT_TRUE(configure);
    click(configure);
    SchoolFeeConfigWorkspace* workspace = nullptr;
    auto* saveButton = ScreenState::waitFor<QPushButton>(QStringLiteral("saveAmountsButton"), 20'000);
    ASSERT_TRUE(saveButton);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            // Looked up at each pass, since the workspace may not exist yet. An enabled button is
            // not enough: at least one configured amount is needed to pick a class from.
            workspace = fees->findChild<SchoolFeeConfigWorkspace*>();
            return workspace && saveButton->isEnabled() && workspace->amountsModel()->configuredCount() > 0;
        },
        30'000));
    FeeAmountsModel* model = workspace->amountsModel();
    // The first class priced: its pupils have paid something towards it.
    QString key;
    // The empty key keeps the first match only, and the amount must exceed 1 so that typing 1
    // lowers it: with 0, 1 and 150 in that order, the key of 150 is taken.
    for (const QString& k : model->allKeys())
        if (key.isEmpty() && model->amount(k) > 1) key = k;
    ASSERT_FALSE(key.isEmpty());
    // Kept for the failure message at the end.
    const QString before = model->text(key);

    auto* view = workspace->findChild<QTableView*>(QStringLiteral("amountsView"));
    const QModelIndex index = model->index(model->rowOfKey(key), FeeAmountsModel::AmountColumn);
    view->scrollTo(index);
    view->setCurrentIndex(index);
    view->edit(index);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>(QStringLiteral("amountEditor")))
            if (e->isVisible()) editor = e;
        return editor != nullptr;
    }));
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    // No Enter follows, unlike in typeCell: the editor is still open when save is clicked, and the
    // typed 1 must be taken into account all the same.
    QTest::keyClicks(editor, QStringLiteral("1"));

    // Hidden dialogs are skipped, so the first question, once closed, is not mistaken for the
    // second one. Null means none is shown, which lets the waits poll it.
    const auto question = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->objectName() == u"confirmDialog")
                return d;
        return static_cast<QDialog*>(nullptr);
    };
    server.clearWrites();
    click(saveButton);
    QDialog* asked = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (asked = question()) != nullptr; }, 30'000));
    QString said;
    // The labels' texts are joined, so the sentence is found whichever label holds it.
    for (QLabel* label : asked->findChildren<QLabel*>()) said += label->text() + u'\n';
    // Accepts singular and plural, as in "1 élève a déjà payé plus que 1 " or "12 élèves ont déjà
    // payé plus que 1 ". The final space keeps an amount such as 10 from matching.
    static const QRegularExpression pupils(QStringLiteral("(\\d+) élèves? (ont|a) déjà payé plus que 1 "));
    EXPECT_TRUE(pupils.match(said).hasMatch()) << said.toStdString();
    EXPECT_TRUE(server.writes().isEmpty());
    click(asked->findChild<QPushButton*>(QStringLiteral("cancelButton")));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.writes().isEmpty(); }, 500));
    // Still "1" as typed; the last check waits for "1.00", which tells the server's text from the
    // user's.
    EXPECT_EQ(model->text(key), QStringLiteral("1"));  // what was typed stays

    // Nothing is typed again: the amount kept after the cancel is enough to raise the question a
    // second time.
    click(saveButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (asked = question()) != nullptr; }, 30'000));
    click(asked->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !server.writes().isEmpty(); }, 30'000));
    EXPECT_TRUE(server.writes().first().startsWith(QStringLiteral("POST /class-installments")))
        << server.writes().join(u' ').toStdString();
    // The grid then shows what the server kept.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return model->text(key) == QStringLiteral("1.00"); }, 30'000))
        << model->text(key).toStdString() << " (avant : " << before.toStdString() << ")";
}

}  // namespace
