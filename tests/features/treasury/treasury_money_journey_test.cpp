// Money as the finance page shows it, against the stateful treasury fake and its request log: each
// currency's transfers listed, summed and written in that currency only; the balances that the
// next form reads after every action that moves money; a cash-out above the register's balance
// refused by the form and by the validation, with the balance in the words.
#include "core/network/network_test_fixture.h"
#include "support/fake_treasury_backend.h"

#include "features/treasury/presentation/pages/financial_treasury_page.h"
#include "features/treasury/presentation/pages/treasury_movement_form_page.h"
#include "features/treasury/presentation/widgets/treasury_dashboard_tab.h"
#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"
#include "features/treasury/presentation/widgets/treasury_movement_list.h"

#include "features/schools/presentation/state/degree_school_cubit.h"

#include "shell/treasury_payroll_hooks.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/utils/json_parse.h"
#include "core/utils/preferences.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// This uuid appears again as plain text in the school JSON of SetUp. The two must stay equal,
// because the backend is built with this one and the page gets its school from the other.
constexpr const char* kSection = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
constexpr const char* kFc = "c0c0c0c0-1111-4222-8333-444455556666";
constexpr const char* kUsd = "c1c1c1c1-1111-4222-8333-444455556666";
constexpr const char* kR1 = "a1a1a1a1-1111-4222-8333-444455556666";
constexpr const char* kA1 = "b1b1b1b1-1111-4222-8333-444455556666";
constexpr const char* kAgent = "d1d1d1d1-1111-4222-8333-444455556666";

// Lets a test publish the school directly through emitState, with default-constructed lookups in
// place of real ones.
class ManualDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    ManualDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

// Derives a version 5 UUID from the name, so the same name gives the same id on every call. A test
// can therefore rebuild the path of a request, such as the approval of "big", without storing the
// id.
QString U(const QString& name) { return QUuid::createUuidV5(QUuid(), name).toString(QUuid::WithoutBraces); }
Json text(const QString& s) { return Json(JsonValue::fromQString(s)); }

// Serves for cash-ins and cash-outs alike; the list it is put in decides which one it is. The
// amount is in whole currency units, not cents, so 600 means 600 FC. Every movement is tied to
// register kR1, whose balance the tests follow.
JsonObject movement(const QString& name, const QString& title, double amount, const QString& status,
                    const char* currency = kFc) {
    JsonObject m;
    m["uuid"] = text(U(name));
    m["title"] = text(title);
    m["amount"] = amount;
    m["status"] = text(status);
    m["currency_id"] = currency;
    m["cash_register_id"] = kR1;
    m["created_at"] = "2026-03-10T09:00:00Z";
    return m;
}

// Goes from the register to the account, so for the register it is an outflow. The flat ids and
// the nested objects name the same two ends and the same currency; change them together.
JsonObject transfer(const QString& name, double amount, const QString& status, const char* currency,
                    const char* symbol) {
    JsonObject t;
    t["uuid"] = text(U(name));
    t["type"] = "caisse_to_compte";
    t["amount"] = amount;
    t["status"] = text(status);
    t["cash_register_id"] = kR1;
    t["treasury_account_id"] = kA1;
    t["currency_id"] = currency;
    t["currency"] = JsonObject{{"uuid", currency}, {"symbol", symbol}};
    t["cash_register"] = JsonObject{{"uuid", kR1}, {"name", "Caisse centrale"}};
    t["treasury_account"] = JsonObject{{"uuid", kA1}, {"name", "Banque Rawbank"}};
    t["created_at"] = "2026-03-11T09:00:00Z";
    return t;
}

class TreasuryMoneyJourney : public NetworkTest {
protected:
    // The school is set and the cubit provided on the host before any page exists, since open()
    // creates the page inside that host. The preferences go to a temporary file, so that no saved
    // setting carries over, and the hooks are reset here and in TearDown because they are one
    // shared instance.
    void SetUp() override {
        useCloud(server.baseUrl());
        Preferences::instance().setFilePath(TestSupport::tempDir() + QStringLiteral("/prefs.ini"));
        TreasuryPayrollHooks::instance().reset();
        // The layout is given the host as parent, which installs it and makes the host its owner;
        // open() adds the page to it.
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        cubit.set(DegreeSchoolModel::fromJson(*JsonText::parse(
            QByteArray(R"({"id":3,"uuid":"9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f","title":"Humanités"})"))));
        Scope::provide<DegreeSchoolCubit>(&host, &cubit);
        // The common starting point is one currency, a register with 1 000 FC and an account with
        // 5 000 FC. A test changes this state before open(), so that the first load already sees
        // it.
        auto& s = backend.state();
        s.currencies = {FakeTreasuryBackend::makeCurrency(kFc, "FC", "Franc congolais", "FC", true)};
        s.registers = {FakeTreasuryBackend::makeRegister(kR1, "Caisse centrale", "C1", {{kFc, 1000.0}}, true, true)};
        s.accounts = {FakeTreasuryBackend::makeAccount(kA1, "Banque Rawbank", {{kFc, 5000.0}})};
        s.agents = {FakeTreasuryBackend::makeAgent(kAgent, "Awa Mbuyi")};
    }
    // Dialogs that a failed test left open are closed first, since they are top-level windows that
    // the next test could find. The page is deleted before the server stops, so it does not live
    // on without its backend; deleting it is harmless when open() was never called.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible()) w->close();
        delete page;
        TreasuryPayrollHooks::instance().reset();
        server.stop();
        NetworkTest::TearDown();
    }

    // A failed ASSERT inside this helper leaves the helper, not the test that called it.
    void open() {
        page = new FinancialTreasuryPage(&host, AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}));
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return ready(); }, 10000));
    }
    // A null page counts as not ready, so a wait ends in a timeout and not in a crash. All three
    // flags must be down, because loading, reloading and a running action are reported separately.
    bool ready() const { return page && !page->isLoading() && !page->isReloading() && !page->isBusy(); }
    // Returns a visible marker for an unknown label, so a failed comparison shows that the card is
    // missing and not that its value is empty.
    QString card(const QString& label) const {
        for (const auto& [l, v] : page->dashboardView()->cardTexts())
            if (l == label) return v;
        return QStringLiteral("(absent)");
    }
    // With no bar on screen the text is empty, which lets a wait poll this method from the moment
    // the action starts.
    QString snack() const {
        QLabel* bar = SnackBar::current(page);
        return bar ? bar->text() : QString();
    }
    // A popup menu is a top-level widget, so it is looked up in the application and not under the
    // page. The check on visibility skips menus that are closed but not yet deleted.
    static QMenu* shownMenu() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible() && m->objectName() == QLatin1String("movementMenu"))
                return m;
        return nullptr;
    }
    // Takes the path of a user: opens the row's menu, finds the entry by its object name and
    // triggers it. The row is an index into the rows shown now, so look it up again after a reload
    // or a filter.
    void choose(TreasuryMovementListFrame* frame, int row, const QString& value) {
        ASSERT_TRUE(frame->openActions(row));
        QMenu* menu = shownMenu();
        ASSERT_TRUE(menu);
        QAction* action = menu->findChild<QAction*>(QStringLiteral("movementMenu_") + value);
        ASSERT_TRUE(action) << value.toStdString();
        action->trigger();
        menu->close();
    }
    // The row of `frame` whose title is `title`.
    static int rowOf(TreasuryMovementListFrame* frame, const QString& title) {
        const QList<TreasuryMovementEntry>& rows = frame->shownRows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].item->card.title == title) return i;
        // Callers must rule out -1 before they index the rows with the result.
        return -1;
    }
    // What the next transfer form says the register holds, read from the form itself.
    QString transferSourceBalance() {
        // Opens a new form on each call and closes it again, so the balance is the one the page
        // would offer at that moment and no form is left over the lists. The text is copied before
        // closeForm, after which the label may be gone.
        page->openCreateForm();
        TreasuryMovementFormPage* form = page->form();
        if (!form) return QStringLiteral("(no form)");
        QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("typeTile_transfer")), Qt::LeftButton);
        const QString shown = form->findChild<QLabel*>(QStringLiteral("formSourceBalance"))->text();
        page->closeForm();
        return shown;
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // host goes before the cubit it was given, and the backend before the server it was built on.
    FakeApiServer server;
    FakeTreasuryBackend backend{server, kSection};
    ManualDegreeSchoolCubit cubit;
    QWidget host;
    QPointer<FinancialTreasuryPage> page;
};

}  // namespace

TEST_F(TreasuryMoneyJourney, Transfers_EachCurrencyListsCountsAndWritesOnlyItsOwn) {
    auto& s = backend.state();
    // Dollars are added beside the francs of SetUp. The two dollar transfers and the franc one
    // share the same register and account, so nothing but the currency can keep them apart.
    s.currencies << FakeTreasuryBackend::makeCurrency(kUsd, "USD", "Dollar américain", "$");
    s.transfers = {transfer(QStringLiteral("t-usd-ok"), 500, QStringLiteral("approved"), kUsd, "$"),
                   transfer(QStringLiteral("t-usd-wait"), 200, QStringLiteral("pending_validation"), kUsd, "$"),
                   transfer(QStringLiteral("t-fc-wait"), 5000, QStringLiteral("pending_validation"), kFc, "FC")};
    open();
    TreasuryMovementListFrame* transfers = page->transferFrame();
    // Reads the rows again on each call, so the same lambda serves before and after the change of
    // currency.
    const auto amounts = [&] {
        QStringList out;
        for (const TreasuryMovementEntry& e : transfers->shownRows()) out << e.item->card.amountText();
        return out;
    };

    // Francs: the francs transfer alone, in francs; nothing in dollars is summed or waits.
    EXPECT_EQ(amounts(), QStringList{"5 000 FC"});
    EXPECT_EQ(transfers->toolbar()->summaryText(), QStringLiteral("1 transfert · Validé 0 FC · En attente 5 000 FC"));
    EXPECT_EQ(card(QStringLiteral("Transferts sorties")), QStringLiteral("0 FC"));
    // The badge counts the transfers that wait: the one for 5 000 FC here, and further down the
    // one for 200 $ but not the approved 500 $.
    EXPECT_EQ(page->tabs()->badgeText(FinancialTreasuryPage::transfersTab), QStringLiteral("1"));

    // Dollars: the two dollar transfers, in dollars, the validated one counted once.
    page->onCurrencyChosen(QString::fromLatin1(kUsd));
    // Waits for the new symbol as well, because ready() alone could still be true from the state
    // before the choice.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ready() && page->currencySymbol() == QLatin1String("$"); }));
    QStringList shown = amounts();
    // Sorted as text, so the test does not depend on the order of the list.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"200 $", "500 $"}));
    EXPECT_EQ(transfers->toolbar()->summaryText(), QStringLiteral("2 transferts · Validé 500 $ · En attente 200 $"));
    EXPECT_EQ(card(QStringLiteral("Transferts sorties")), QStringLiteral("500 $"));
    EXPECT_EQ(page->tabs()->badgeText(FinancialTreasuryPage::transfersTab), QStringLiteral("1"));
    // The server is asked for every currency's transfers; the page keeps each one's apart.
    for (const RecordedRequest& r : server.requests("GET", "/treasury-transfers"))
        EXPECT_FALSE(r.query.contains(QStringLiteral("currency_id")));
}

TEST_F(TreasuryMoneyJourney, Balances_TheNextFormReadsThemAfterEveryActionThatMovesMoney) {
    auto& s = backend.state();
    // The pending 600 and 300 do not touch the balance yet, but the approved 100 does: the
    // register starts at 1 000 - 100 = 900 FC.
    s.cashOuts = {movement(QStringLiteral("out-1"), QStringLiteral("Achat craies"), 600, QStringLiteral("pending")),
                  movement(QStringLiteral("out-2"), QStringLiteral("Réparation"), 100, QStringLiteral("approved"))};
    s.cashIns = {movement(QStringLiteral("in-1"), QStringLiteral("Vente tenues"), 300, QStringLiteral("pending"))};
    open();
    EXPECT_EQ(transferSourceBalance(), QStringLiteral("Solde source : 900 FC"));

    // One action on one movement, with the balance expected after it. The row is found by its
    // title, since its position may change between steps.
    struct Step {
        const char* what;
        int tab;
        const char* title;
        const char* action;
        const char* balance;
    };
    // The steps build on each other and cannot be reordered: 900 - 600 = 300 once the cash-out is
    // validated, 300 + 300 = 600 with the cash-in, and 600 + 100 = 700 when the deleted cash-out
    // gives its money back.
    for (const Step& step : {Step{"cash-out validated", FinancialTreasuryPage::cashOutsTab, "Achat craies", "approve",
                                  "Solde source : 300 FC"},
                             Step{"cash-in validated", FinancialTreasuryPage::cashInsTab, "Vente tenues", "approve",
                                  "Solde source : 600 FC"},
                             Step{"approved cash-out deleted", FinancialTreasuryPage::cashOutsTab, "Réparation",
                                  "delete", "Solde source : 700 FC"}}) {
        // Adds the name of the step to every failure in this round of the loop.
        SCOPED_TRACE(step.what);
        // Empties the request log, so the counts below belong to this step alone.
        server.clearRequests();
        page->tabs()->setCurrentIndex(step.tab);
        TreasuryMovementListFrame* frame =
            step.tab == FinancialTreasuryPage::cashOutsTab ? page->cashOutFrame(0) : page->cashInFrame(0);
        const int row = rowOf(frame, QString::fromUtf8(step.title));
        ASSERT_GE(row, 0);
        choose(frame, row, QString::fromLatin1(step.action));
        // Deleting asks for a confirmation first, while the approvals in this test go straight
        // through. The dialog is polled for among the top-level widgets until it is visible, then
        // accepted through its button.
        if (QLatin1String(step.action) == QLatin1String("delete")) {
            QDialog* confirm = nullptr;
            ASSERT_TRUE(TestSupport::waitUntil([&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == "confirmDialog")
                        confirm = d;
                return confirm != nullptr;
            }));
            confirm->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        }
        // Waiting for ready() alone could succeed before the reload has begun. The count shows
        // that the registers were read again after the action, and the next line that the accounts
        // were too, once each.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return ready() && server.count("GET", "/cash-registers") == 1; }));
        EXPECT_EQ(server.count("GET", "/treasury-accounts"), 1);
        EXPECT_EQ(transferSourceBalance(), QString::fromUtf8(step.balance));
    }
}

TEST_F(TreasuryMoneyJourney, CashOut_AboveTheRegistersBalance_RefusedByTheFormAndTheValidation) {
    // The cash-out of 1 500 is above the 1 000 FC in the register, but as it is pending the
    // balance card still shows the full amount.
    backend.state().cashOuts = {
        movement(QStringLiteral("big"), QStringLiteral("Achat ordinateur"), 1500, QStringLiteral("pending"))};
    open();
    EXPECT_EQ(card(QStringLiteral("Solde caisse")), QStringLiteral("1 000 FC"));

    // The form shows the register's balance and refuses more than it.
    page->openCreateForm();
    TreasuryMovementFormPage* form = page->form();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("typeTile_cash_out")), Qt::LeftButton);
    auto* balance = form->findChild<QLabel*>(QStringLiteral("formCashBalance"));
    // The balance is waited for, as the label may be filled after the tile is clicked.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return balance->text() == QStringLiteral("Solde caisse : 1 000 FC"); }));
    EXPECT_TRUE(balance->isVisibleTo(form));
    auto* title = form->findChild<QLineEdit*>(QStringLiteral("formTitleField"));
    // The fields are filled with key events, so the text passes through the same input handling as
    // a user's typing.
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Achat projecteur"));
    auto* amount = form->findChild<QLineEdit*>(QStringLiteral("formAmount"));
    amount->setFocus();
    // One cent above the balance, the smallest excess there is, and typed with a grouping blank
    // and a decimal comma. If the amount were misread or the cents dropped, the limit would not
    // trigger.
    QTest::keyClicks(amount, QStringLiteral("1 000,01"));
    form->submit();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return form->findChild<QLabel*>(QStringLiteral("formAmountError"))->text() == QStringLiteral("Max. 1 000"); }));
    // The refusal comes from the form itself: no request to create the cash-out has left.
    EXPECT_EQ(server.count("POST", "/cash-outs"), 0);
    page->closeForm();

    // The validation of a cash-out above it is refused without asking the server, balance in the words.
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    // Row 0 is the cash-out of 1 500, the only one there is, since the form above created nothing.
    choose(page->cashOutFrame(0), 0, QStringLiteral("approve"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return snack() == QStringLiteral("La sortie dépasse le solde caisse (1 000 FC)."); }));
    // The path is rebuilt from the name through U, which gives the same id as the record in the
    // backend.
    EXPECT_EQ(server.count("POST", QStringLiteral("/cash-outs/") + U(QStringLiteral("big")) + QStringLiteral("/approve")),
              0);
    EXPECT_EQ(card(QStringLiteral("Solde caisse")), QStringLiteral("1 000 FC"));
}

TEST_F(TreasuryMoneyJourney, Reload_AfterAValidation_KeepsTheListsFilterAndScrollPosition) {
    auto& s = backend.state();
    // Forty rows make the list long enough to scroll. The number is padded to two digits, from
    // "Achat 00" to "Achat 39", and at 10 FC apiece a single approval stays far below the 1 000 FC
    // of the register.
    for (int i = 0; i < 40; ++i)
        s.cashOuts << movement(QStringLiteral("out-%1").arg(i), QStringLiteral("Achat %1").arg(i, 2, 10, QChar(u'0')), 10,
                               QStringLiteral("pending"));
    // Does not match the search, so a filter lost in the reload would show 41 rows and not 40.
    s.cashOuts << movement(QStringLiteral("other"), QStringLiteral("Réparation"), 10, QStringLiteral("pending"));
    open();
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    TreasuryMovementListFrame* frame = page->cashOutFrame(0);
    TreasuryListQuery query;
    query.search = QStringLiteral("Achat");
    frame->setQuery(query);
    ASSERT_EQ(int(frame->shownRows().size()), 40);
    QScrollBar* bar = frame->listView()->verticalScrollBar();
    // The scroll range is known only after the layout. Set earlier, the value would be clamped to
    // a smaller maximum and the final check of 400 would fail for the wrong reason.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bar->maximum() > 400; }));
    bar->setValue(400);

    const int row = rowOf(frame, QStringLiteral("Achat 20"));
    ASSERT_GE(row, 0);
    // Looks the row up again on each poll, because the reload may replace the rows, and accepts
    // that it is absent for a moment.
    const auto validated = [&] {
        const int at = rowOf(frame, QStringLiteral("Achat 20"));
        return at >= 0 && frame->shownRows()[at].status == QStringLiteral("approved");
    };
    choose(frame, row, QStringLiteral("approve"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ready() && validated(); }));
    // Lets events that are still queued, such as a late layout, run before the scroll position is
    // read; a jump they cause must show up in the checks.
    QApplication::processEvents();

    // The same list, still filtered, where the user left it.
    EXPECT_EQ(page->tabs()->currentIndex(), FinancialTreasuryPage::cashOutsTab);
    // Compares the pointers: the reload must refill the same frame and not build a new one, which
    // would also leave the frame and scroll bar held by this test out of use.
    EXPECT_EQ(page->cashOutFrame(0), frame);
    EXPECT_EQ(frame->toolbar()->query().search, QStringLiteral("Achat"));
    EXPECT_EQ(int(frame->shownRows().size()), 40);
    EXPECT_EQ(bar->value(), 400);
}
