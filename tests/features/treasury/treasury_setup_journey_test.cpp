// The set-up page of registers, accounts and transfers as a manager, an administrator and a
// read-only user meet it, against the stateful treasury fake and its request log.
#include "core/network/network_test_fixture.h"
#include "support/fake_treasury_backend.h"
#include "support/layout_check.h"

#include "features/treasury/presentation/pages/treasury_config_page.h"
#include "features/treasury/presentation/widgets/treasury_setup_hub.h"
#include "features/treasury/presentation/widgets/treasury_transfer_dialog.h"

#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/utils/json_parse.h"
#include "core/widgets/colored_badge.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

namespace {

// The section the fake back end is built for. The uuid is written out again in section(), and the
// two must stay the same for the page's requests to match the back end.
constexpr const char* kSection = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
// The one currency seeded in SetUp. The balances of the registers and accounts refer to it by this
// id.
constexpr const char* kFc = "c0c0c0c0-1111-4222-8333-444455556666";
constexpr const char* kR1 = "a1a1a1a1-1111-4222-8333-444455556666";
constexpr const char* kR2 = "a2a2a2a2-1111-4222-8333-444455556666";
constexpr const char* kA1 = "b1b1b1b1-1111-4222-8333-444455556666";

// Lets a test choose the current section directly instead of resolving it through lookups, which
// are left empty here. std::nullopt stands for no section.
class ManualDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    ManualDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

DegreeSchoolModel section() {
    return DegreeSchoolModel::fromJson(
        *JsonText::parse(QByteArray(R"({"id":3,"uuid":"9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f","title":"Humanités"})")));
}

// The type defaults to QWidget, which is all a click needs; name the type to read a text or a
// state. A null root gives null, so a lookup under a widget that does not exist does not crash by
// itself.
template <typename T = QWidget>
T* child(const QWidget* root, const QString& name) {
    return root ? root->findChild<T*>(name) : nullptr;
}

// Waits for a visible dialog with this object name, since it may open a moment after the click.
// Returns null when the wait runs out, which is why callers assert the result. The search goes by
// name, so an earlier dialog of the same name has to be gone first.
QDialog* openDialog(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
        return found != nullptr;
    });
    return found;
}

// An empty text when no bar is shown, so it can be polled inside waitUntil before the bar appears.
QString snackText(QWidget* anchor) {
    QLabel* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// Replaces the content through real key events, as a user would, so the field's editing signals
// fire. An empty text would only select what is there. The ASSERT leaves this helper, not the
// calling test.
void typeInto(QLineEdit* edit, const QString& text) {
    ASSERT_TRUE(edit);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Returns a copy, because the parsed value is a temporary. The request must carry a JSON object,
// as nothing is checked here.
JsonObject bodyOf(const RecordedRequest& r) { return JsonText::parse(r.body)->as_object(); }

// Shows the real page in a host window against the stateful fake. SetUp provides the section and
// seeds the data, open() builds the page and waits for it, and the helpers then act on hub. Data a
// test wants in the first load has to be placed in backend.state() before open().
class TreasurySetupJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The host takes ownership of this layout, and open() finds it again through
        // host.layout().
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        // The section is set before the page exists, so the first load already finds one.
        cubit.set(section());
        // The cubit is offered on the host, which is why the page is created with the host as its
        // parent.
        Scope::provide<DegreeSchoolCubit>(&host, &cubit);
        auto& s = backend.state();
        s.currencies = {FakeTreasuryBackend::makeCurrency(kFc, "FC", "Franc congolais", "FC", true)};
        // Row 0 is kR1 with 100 FC and row 1 is kR2 with 20 FC. The tests address registers by
        // these positions and count on the 100 FC in the transfer checks.
        s.registers = {FakeTreasuryBackend::makeRegister(kR1, "Caisse centrale", "C1", {{kFc, 100.0}}, false, true),
                       FakeTreasuryBackend::makeRegister(kR2, "Caisse annexe & Cantine", "C2", {{kFc, 20.0}})};
        s.accounts = {FakeTreasuryBackend::makeAccount(kA1, "Banque Rawbank", {{kFc, 500.0}})};
    }

    // The page starts loading by itself. This returns once the hub exists and has finished
    // loading, so it does not suit tests where no hub is expected. As with any ASSERT in a helper,
    // a timeout ends open() but not the test.
    void open(AgentPermissions permissions) {
        page = new TreasuryConfigPage(&host, permissions);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page->hub() && !page->hub()->isLoading(); }));
        hub = page->hub();
    }
    // Three kinds of user: the administrator may also delete, the cashier manages without
    // deleting, and the visitor has no action at all.
    static AgentPermissions admin() { return AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}); }
    static AgentPermissions cashier() { return AgentPermissions::fromRoleNames({QStringLiteral("caissier")}); }
    static AgentPermissions readOnly() { return AgentPermissions::fromRoleNames({QStringLiteral("visiteur")}); }

    // Hidden widgets are skipped, and a QTabWidget hides the pages that are not current. The tab
    // holding the rows must therefore be selected before they are counted.
    QList<QWidget*> rows(const QString& name) const {
        QList<QWidget*> out;
        for (QWidget* w : hub->findChildren<QWidget*>(name))
            if (w->isVisibleTo(hub)) out << w;
        return out;
    }
    // Both halves are needed: isLoading() is still false before the reload starts, and the request
    // is counted before its answer is shown. Read the count before the click that causes the
    // reload, or a fast reload is already included and the wait never ends well.
    bool reloaded(int before) const { return server.count("GET", "/cash-registers") > before && !hub->isLoading(); }
    // Triggers the menu action directly, without opening the menu. The row is a position in the
    // visible list, and value() gives null for a row that is missing, which the first ASSERT
    // catches.
    void triggerRegisterMenu(int row, const QString& value) {
        auto* button = child<QToolButton>(rows("registerRow").value(row), "registerMenu");
        ASSERT_TRUE(button);
        QAction* action = button->menu()->findChild<QAction*>(QStringLiteral("registerMenu_") + value);
        ASSERT_TRUE(action) << value.toStdString();
        action->trigger();
    }

    FakeApiServer server;
    // Declared after the server it is attached to, and therefore destroyed before it.
    FakeTreasuryBackend backend{server, kSection};
    ManualDegreeSchoolCubit cubit;
    // Declared after the cubit and the servers, so it is destroyed first and takes the page with
    // it while everything the page uses is still alive.
    QWidget host;
    TreasuryConfigPage* page = nullptr;
    TreasurySetupHub* hub = nullptr;
};

TEST(TreasuryConfigRights, ReadOnlyNothing_VeltraAdmin_FinanceManages) {
    struct Case {
        AgentPermissions p;
        bool canManage, isAdmin;
    };
    // The read-only flag overrides the role: the same role gives both rights without the flag and
    // neither with it.
    AgentPermissions veltraReadOnly = AgentPermissions::fromRoleNames({QStringLiteral("veltra")});
    veltraReadOnly.isReadOnly = true;
    const QList<Case> cases{
        {AgentPermissions::fromRoleNames({QStringLiteral("caissier")}), true, false},
        {AgentPermissions::fromRoleNames({QStringLiteral("veltra")}), true, true},
        {AgentPermissions::fromRoleNames({QStringLiteral("visiteur")}), false, false},
        {veltraReadOnly, false, false},
    };
    for (const Case& c : cases) {
        const TreasuryConfigPage::Rights r = TreasuryConfigPage::rightsFor(c.p);
        EXPECT_EQ(r.canManage, c.canManage) << c.p.roleNames.values().join(',').toStdString();
        EXPECT_EQ(r.isAdmin, c.isAdmin) << c.p.roleNames.values().join(',').toStdString();
    }
}

TEST(TreasurySetupRows, SubtitlesBalancesAndMenus) {
    CashRegisterModel reg;
    reg.code = "C1";
    reg.isPrimary = reg.receivesStudentPayments = true;
    reg.isActive = false;
    // The parts are joined with " · ", and a mark appears only when it applies: "Inactive" is
    // there because isActive is false.
    EXPECT_EQ(TreasurySetupHub::registerSubtitle(reg), "C1 · Caisse principale · Paiements élèves · Inactive");
    // The register that is already primary is not offered "primary". Once isPrimary is cleared
    // below, the entry appears.
    EXPECT_EQ(TreasurySetupHub::registerMenuValues(reg, true, false), QStringList({"edit"}));
    reg.isPrimary = false;
    EXPECT_EQ(TreasurySetupHub::registerMenuValues(reg, true, false), QStringList({"edit", "primary"}));
    // The two rights act separately: with the second alone, the menu holds "delete" and nothing
    // else.
    EXPECT_EQ(TreasurySetupHub::registerMenuValues(reg, false, true), QStringList({"delete"}));

    // Three shapes of a balance: no symbol but a code, an empty symbol with a grouped amount given
    // as text, and an amount that is not a number.
    const QList<JsonObject> balances{
        *JsonText::parse(QByteArray(R"({"currency_code":"USD","balance":"12.5"})"))->if_object(),
        *JsonText::parse(QByteArray(R"({"currency_code":"FC","currency_symbol":"","balance":"1 500"})"))->if_object(),
        *JsonText::parse(QByteArray(R"({"balance":"abc"})"))->if_object()};
    const QList<TreasuryBalanceEntry> entries = TreasurySetupHub::parseBalances(balances);
    ASSERT_EQ(entries.size(), 3);
    // Without a symbol key the code stands in for it, while an empty symbol that was sent stays
    // empty, as the second entry shows.
    EXPECT_EQ(entries[0].symbol, "USD");
    EXPECT_EQ(entries[0].amount->cents(), 1250);
    EXPECT_EQ(entries[1].symbol, "");
    EXPECT_EQ(entries[1].amount->cents(), 150000);  // "1 500" is 1 500, not 0
    EXPECT_FALSE(entries[2].amount);                // unreadable: shown "—", never 0
    // With no balances at all, the single total is used instead and gives one entry, its symbol
    // trimmed.
    const QList<TreasuryBalanceEntry> fallback = TreasurySetupHub::parseBalances({}, MoneyCents::parse("250"), " FC ");
    ASSERT_EQ(fallback.size(), 1);
    EXPECT_EQ(fallback[0].symbol, "FC");

    TreasuryAccountModel account;
    account.type = "crypto";
    account.provider = "";
    account.accountNumber = "0991";
    // An unknown type reads as a bank account, and the empty provider leaves no stray separator.
    EXPECT_EQ(TreasurySetupHub::accountSubtitle(account), "Banque · 0991");

    TreasuryTransferModel t = TreasuryTransferModel::fromJson(
        *JsonText::parse(
             QByteArray(
                 R"({"type":"weird","amount":1500,"note":"Dépôt","cash_register":{"name":"A"},"treasury_account":{"name":"B"}})"))
             ->if_object());
    // An unknown type falls back to the direction from register to account, and the names come
    // from the embedded records.
    EXPECT_EQ(TreasurySetupHub::transferFirstLine(t), "Caisse → Compte · A → B");
    // No currency was given, so the line says so instead of showing a bare amount.
    EXPECT_EQ(TreasurySetupHub::transferSecondLine(t), "1 500 (devise inconnue) · Motif: Dépôt");
}

TEST_F(TreasurySetupJourney, Admin_CreatesMarksPrimaryAndDeletesARegister) {
    open(admin());
    // value(0) gives an empty request when none was sent, so the comparison fails instead of
    // crashing.
    const RecordedRequest currencies = server.requests("GET", "/currencies").value(0);
    EXPECT_EQ(currencies.query.value("degree_school_id"), kSection);
    EXPECT_EQ(server.requests("GET", "/treasury-transfers").value(0).query,
              (QMap<QString, QString>{{"degree_school_id", kSection}}));
    EXPECT_EQ(rows("registerRow").size(), 2);
    EXPECT_EQ(child<QLabel>(hub, "registersTitle")->text(), "Caisses · 2");

    // Create: blank code does nothing; trimmed values are sent.
    int before = server.count("GET", "/cash-registers");
    QTest::mouseClick(child(hub, "registersAdd"), Qt::LeftButton);
    QDialog* dialog = openDialog("registerDialog");
    ASSERT_TRUE(dialog);
    typeInto(child<QLineEdit>(dialog, "registerCode"), "   ");
    typeInto(child<QLineEdit>(dialog, "registerName"), "  Caisse sud ");
    QTest::mouseClick(child(dialog, "registerSave"), Qt::LeftButton);
    // A code made of spaces is refused on the spot and the dialog stays. Had it been sent, it
    // would be the first POST, and the check for "C3" below would read that one.
    EXPECT_TRUE(dialog->isVisible());
    typeInto(child<QLineEdit>(dialog, "registerCode"), " C3 ");
    child<QCheckBox>(dialog, "registerReceivesStudents")->setChecked(true);
    QTest::mouseClick(child(dialog, "registerSave"), Qt::LeftButton);
    // The list is read again after the create, which is when the new row can be counted.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloaded(before); }));
    const JsonObject created = bodyOf(server.requests("POST", "/cash-registers").value(0));
    EXPECT_EQ(JsonParse::asText(created, "code"), QString("C3"));
    EXPECT_EQ(JsonParse::asText(created, "name"), QString("Caisse sud"));
    EXPECT_EQ(JsonParse::asText(created, "degree_school_id"), QString(kSection));
    EXPECT_EQ(rows("registerRow").size(), 3);

    // Mark the second register primary.
    before = server.count("GET", "/cash-registers");
    // Row 1 is kR2, which is not primary yet, so the entry exists in its menu.
    triggerRegisterMenu(1, "primary");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(hub) == "Caisse principale définie"; }));
    EXPECT_EQ(server.count("POST", QStringLiteral("/cash-registers/%1/mark-primary").arg(kR2)), 1);
    EXPECT_TRUE(JsonParse::field(backend.registers()[1], "is_primary").as_bool());
    // The message can appear before the reload is over. Waiting for it here keeps the next menu
    // from being taken from rows about to be replaced.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloaded(before); }));

    // Delete the first: "Annuler" sends nothing, "Supprimer" deletes.
    triggerRegisterMenu(0, "delete");
    QDialog* confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(child<QLabel>(confirm, "dialogTitle")->text(), "Supprimer la caisse");
    QTest::mouseClick(child(confirm, "cancelButton"), Qt::LeftButton);
    // The cancelled dialog must be gone before the next one is looked up, since openDialog
    // searches by name and could find this one again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !confirm->isVisible(); }));
    EXPECT_EQ(server.count("DELETE", QStringLiteral("/cash-registers/%1").arg(kR1)), 0);
    // Counted again because the earlier reload would already satisfy the wait.
    before = server.count("GET", "/cash-registers");
    triggerRegisterMenu(0, "delete");
    confirm = openDialog("confirmDialog");
    ASSERT_TRUE(confirm);
    QTest::mouseClick(child(confirm, "confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloaded(before); }));
    EXPECT_EQ(server.count("DELETE", QStringLiteral("/cash-registers/%1").arg(kR1)), 1);
    EXPECT_EQ(rows("registerRow").size(), 2);
}

TEST_F(TreasurySetupJourney, Accounts_NeedACurrency_CreatedWithoutCurrencyOrBlankKeys) {
    // Emptied before open(), so that the hub loads without a currency.
    backend.state().currencies.clear();
    open(admin());
    // The tabs are registers 0, accounts 1 and transfers 2.
    child<QTabWidget>(hub, "hubTabs")->setCurrentIndex(1);
    QTest::mouseClick(child(hub, "accountsAdd"), Qt::LeftButton);
    EXPECT_EQ(snackText(hub), "Créez d’abord une devise.");
    // The absence of a dialog has to hold for a while: a single look could come before it opens.
    EXPECT_TRUE(TestSupport::staysTrue([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == "accountDialog") return false;
        return true;
    }));

    {
        // The page has already talked to the server, so the lists are now changed under the back
        // end's lock. Before open() they are filled without it.
        std::lock_guard lock(backend.state().mutex);
        backend.state().currencies = {FakeTreasuryBackend::makeCurrency(kFc, "FC", "Franc", "FC")};
    }
    TestSupport::await(page->load());  // as a section change would
    // Taken from the page again after the load, so that no pointer from before it is used.
    hub = page->hub();
    // Counted after the load above, whose own request would otherwise pass for the reload that
    // follows the save.
    const int before = server.count("GET", "/cash-registers");
    QTest::mouseClick(child(hub, "accountsAdd"), Qt::LeftButton);
    QDialog* dialog = openDialog("accountDialog");
    ASSERT_TRUE(dialog);
    auto* type = child<QComboBox>(dialog, "accountType");
    // The label of the provider field follows the type chosen: an operator for the second type, a
    // bank for the first.
    type->setCurrentIndex(1);
    EXPECT_EQ(child<QLabel>(dialog, "accountProviderLabel")->text(), "Opérateur");
    type->setCurrentIndex(0);
    EXPECT_EQ(child<QLabel>(dialog, "accountProviderLabel")->text(), "Banque");
    typeInto(child<QLineEdit>(dialog, "accountName"), "Equity");
    // Spaces alone count as no provider, so the key must be missing from the body checked below.
    typeInto(child<QLineEdit>(dialog, "accountProvider"), "   ");
    QTest::mouseClick(child(dialog, "accountSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloaded(before); }));
    QStringList keys;
    // bodyOf returns the object by value, and the range-for keeps that value alive for the whole
    // loop.
    for (const auto& e : bodyOf(server.requests("POST", "/treasury-accounts").value(0)))
        keys << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    EXPECT_EQ(keys, QStringList({"degree_school_id", "type", "name", "is_active", "uuid"}));
    EXPECT_EQ(child<QTabWidget>(hub, "hubTabs")->currentIndex(), 1);  // the tab stays after a reload
}

TEST_F(TreasurySetupJourney, Transfer_BoundsChecksAndRefusalKeepTheDialogOpen) {
    open(cashier());
    child<QTabWidget>(hub, "hubTabs")->setCurrentIndex(2);
    QTest::mouseClick(child(hub, "transfersAdd"), Qt::LeftButton);
    // A QPointer turns null when the dialog is deleted, which the end of the test waits for. A
    // plain pointer would dangle there.
    QPointer<TreasuryTransferDialog> dialog = qobject_cast<TreasuryTransferDialog*>(openDialog("transferDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(child<QPushButton>(hub, "transfersAdd")->isEnabled());  // one flow at a time
    auto* amount = child<QLineEdit>(dialog, "transferAmount");
    auto* confirm = child<QPushButton>(dialog, "transferConfirm");
    // The source defaults to the first register, whose 100 FC set the limit for the amounts typed
    // next.
    EXPECT_EQ(child<QLabel>(dialog, "transferBalance")->text(), "100 FC (FC)");

    // One cent above the balance is refused, and the button is disabled before any click.
    typeInto(amount, "100,01");
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(child<QLabel>(dialog, "transferAmountError")->text(), "Dépasse le solde disponible (100 FC)");
    typeInto(amount, "0");
    EXPECT_FALSE(confirm->isEnabled());
    EXPECT_EQ(child<QLabel>(dialog, "transferAmountError")->text(), "Montant invalide");
    typeInto(amount, "100");  // exactly the balance passes
    EXPECT_TRUE(confirm->isEnabled());

    auto* reason = child<QPlainTextEdit>(dialog, "transferReason");
    // Two characters, one below the minimum. Unlike the amount, the reason is checked on the
    // click, so the button stays enabled and a message explains the refusal.
    reason->setPlainText("ok");
    QTest::mouseClick(confirm, Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(dialog, "transferMessage")->text(), "Indiquez un motif (au moins 3 caractères)");
    EXPECT_TRUE(dialog->isVisible());

    // The server refuses: the message shows in the dialog, everything typed stays.
    backend.setBeforeWrite([](const RecordedRequest& r) -> std::optional<FakeResponse> {
        // An answer returned here is sent instead of the normal handling, so nothing is recorded.
        // std::nullopt lets the request through.
        if (r.relativePath == "/treasury-transfers")
            return FakeApiServer::json(R"({"success":false,"message":"Caisse <b>clôturée</b>"})", 422);
        return std::nullopt;
    });
    reason->setPlainText("Dépôt banque");
    QTest::mouseClick(confirm, Qt::LeftButton);
    // The message about the reason may still be visible at this point, so isSubmitting() is what
    // makes the wait last until the server has answered.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return child<QLabel>(dialog, "transferMessage")->isVisible() && !dialog->isSubmitting(); }));
    EXPECT_EQ(child<QLabel>(dialog, "transferMessage")->text(), "Caisse <b>clôturée</b>");
    // Plain text, so that tags in a server message are shown as characters and not rendered.
    EXPECT_EQ(child<QLabel>(dialog, "transferMessage")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(amount->text(), "100");
    EXPECT_EQ(reason->toPlainText(), "Dépôt banque");

    // Removes the refusal. The same dialog is confirmed again without typing anything anew.
    backend.setBeforeWrite(nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return snackText(hub) == "Transfert enregistré — en attente de validation"; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialog; }));
    const QList<RecordedRequest> posts = server.requests("POST", "/treasury-transfers");
    // The refused request and the accepted one.
    ASSERT_EQ(posts.size(), 2);
    // The note and the ids come from the dialog's fields, and a whole amount is written with one
    // decimal, 100.0. The comparison is on the exact bytes, so the order of the keys counts too.
    EXPECT_EQ(
        posts[1].body,
        QStringLiteral(
            R"({"type":"caisse_to_compte","amount":100.0,"note":"Dépôt banque","cash_register_id":"%1","treasury_account_id":"%2","currency_id":"%3"})")
            .arg(kR1, kA1, kFc)
            .toUtf8());
    // The transfers tab was selected at the start, without which rows() would not see this row.
    EXPECT_EQ(rows("transferRow").size(), 1);
    EXPECT_TRUE(child<QPushButton>(hub, "transfersAdd")->isEnabled());
}

TEST_F(TreasurySetupJourney, Transfer_SameEndRefusedBeforeAnyRequest) {
    open(cashier());
    QTest::mouseClick(child(hub, "transfersAdd"), Qt::LeftButton);
    auto* dialog = qobject_cast<TreasuryTransferDialog*>(openDialog("transferDialog"));
    ASSERT_TRUE(dialog);
    child<QComboBox>(dialog, "transferType")->setCurrentIndex(2);  // Caisse → Caisse
    auto* dest = child<QComboBox>(dialog, "transferDestRegister");
    // The proposed destination is already another register than the source. Choosing index 0 below
    // makes both ends kR1.
    EXPECT_EQ(dest->currentData().toString(), kR2);
    dest->setCurrentIndex(0);
    typeInto(child<QLineEdit>(dialog, "transferAmount"), "10");
    child<QPlainTextEdit>(dialog, "transferReason")->setPlainText("Réassort");
    QTest::mouseClick(child(dialog, "transferConfirm"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(dialog, "transferMessage")->text(),
              "La source et la destination doivent être différentes.");
    // The dialog refuses by itself, so the server has seen no transfer at all.
    EXPECT_EQ(server.count("POST", "/treasury-transfers"), 0);
    QTest::mouseClick(child(dialog, "transferCancel"), Qt::LeftButton);
    // Cancelling ends the flow in the hub as well, not just the dialog.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !hub->isTransferring(); }));
}

// Checks the draft without any window. When several things are wrong one message is returned, so
// the expected text also fixes which check comes first.
TEST(TreasuryTransferDraft, DirectionChecksInOrder) {
    // A register with 50 in kFc, enough for the amount of 10 used in each case.
    const auto reg = [](const char* uuid) {
        CashRegisterModel r;
        r.uuid = QString::fromLatin1(uuid);
        r.balances = {
            *JsonText::parse(QStringLiteral(R"({"currency_id":"%1","balance":50})").arg(kFc).toUtf8())->if_object()};
        return r;
    };
    TreasuryTransferDraft d;
    d.currencyId = QString(kFc);
    d.amountText = "10";
    d.reasonText = "Motif";
    struct Case {
        QString type;
        QList<CashRegisterModel> registers;
        QList<TreasuryAccountModel> accounts;
        std::optional<QString> expected;
    };
    // This account has no balances, so it counts as holding 0.
    TreasuryAccountModel acc;
    acc.uuid = QString(kA1);
    // From an account, the balance is what fails first: with no account, or one without balances,
    // the 10 asked exceeds the 0 available. From a single register the 10 passes against its 50,
    // and the missing second register is reported. With two registers nothing is wrong and the
    // result is std::nullopt.
    const QList<Case> cases{
        {"caisse_to_compte", {reg(kR1)}, {}, QStringLiteral("Caisse et compte requis")},
        {"compte_to_caisse", {reg(kR1)}, {}, QStringLiteral("Montant supérieur au solde disponible (0).")},
        {"caisse_to_caisse", {reg(kR1)}, {}, QStringLiteral("Il faut au moins deux caisses")},
        {"caisse_to_caisse", {reg(kR1), reg(kR2)}, {}, std::nullopt},
        {"compte_to_compte", {}, {acc}, QStringLiteral("Montant supérieur au solde disponible (0).")},
    };
    for (const Case& c : cases) {
        // initial() picks the ends from the lists given. The currency is set by hand afterwards,
        // because the list of currencies is empty here.
        TreasuryTransferDraft x = TreasuryTransferDraft::initial(c.registers, c.accounts, {});
        x.type = c.type;
        x.currencyId = d.currencyId;
        x.amountText = d.amountText;
        x.reasonText = d.reasonText;
        EXPECT_EQ(x.check(c.registers, c.accounts), c.expected) << c.type.toStdString();
    }
    TreasuryTransferDraft big = d;
    // Twenty-three digits, more than a 64-bit integer holds. The draft must answer with the limit
    // and not with a wrapped or truncated amount.
    big.amountText = "15011505011501202012020";
    EXPECT_EQ(big.check({reg(kR1)}, {acc}), QStringLiteral("Montant trop élevé (maximum 100 000 000 000)"));
}

TEST_F(TreasurySetupJourney, ReadOnlyUser_SeesNoActionAnywhere) {
    open(readOnly());
    EXPECT_FALSE(child(hub, "registersAdd")->isVisibleTo(hub));
    EXPECT_FALSE(child(hub, "accountsAdd")->isVisibleTo(hub));
    EXPECT_FALSE(child(hub, "transfersAdd")->isVisibleTo(hub));
    // findChildren returns hidden widgets too, so an empty result means these buttons do not exist
    // for this user, not merely that they are out of sight.
    EXPECT_TRUE(hub->findChildren<QToolButton*>("registerMenu").isEmpty());
    EXPECT_TRUE(hub->findChildren<QToolButton*>("accountDelete").isEmpty());
    // For a user with rights, a click on the row opens the editor. Here it must open nothing.
    QTest::mouseClick(rows("registerRow").value(0), Qt::LeftButton);
    EXPECT_TRUE(TestSupport::staysTrue([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == "registerDialog") return false;
        return true;
    }));
}

TEST_F(TreasurySetupJourney, NoSection_FrenchErrorWithRetry_ThenTheHub) {
    // Replaces the section set in SetUp before the page is built. open() is not used, since it
    // waits for a hub that does not come without a section.
    cubit.set(std::nullopt);
    page = new TreasuryConfigPage(&host, admin());
    host.layout()->addWidget(page);
    host.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "configError")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "configError")->text(), "Section non résolue (UUID requis).");
    // Without a section no request is sent, as the lists could not be asked for.
    EXPECT_EQ(server.count("GET", "/currencies"), 0);
    cubit.set(section());  // a section chosen elsewhere reloads the page
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->hub() && !page->hub()->isLoading(); }));
    // Exactly one read: the failed start sent none, and the new section caused a single load.
    EXPECT_EQ(server.count("GET", "/currencies"), 1);
}

TEST_F(TreasurySetupJourney, Layout_EveryTabAndDialogFits) {
    auto& st = backend.state();
    // Long names and a negative balance with decimals give the rows their widest content. Added
    // before open(), so that the first load shows them.
    st.registers << FakeTreasuryBackend::makeRegister(
        "a3a3a3a3-1111-4222-8333-444455556666", "Caisse du complexe scolaire Saint-Joseph, bâtiment administratif",
        "CSJ-ADMIN-01", {{kFc, -1250.75}}, true, true);
    JsonObject transfer;
    transfer["uuid"] = "t1";
    transfer["type"] = "caisse_to_compte";
    transfer["amount"] = 1500000.5;
    transfer["note"] = "Dépôt hebdomadaire des recettes de la cantine et des frais de bibliothèque";
    transfer["created_at"] = "2026-03-14T09:30:00Z";
    // The transfer embeds the full records of its two ends, which supply the names shown in its
    // row.
    transfer["cash_register"] = st.registers[0];
    transfer["treasury_account"] = st.accounts[0];
    st.transfers << transfer;
    open(admin());
    auto* tabs = child<QTabWidget>(hub, "hubTabs");
    for (int tab = 0; tab < 3; ++tab) {
        tabs->setCurrentIndex(tab);
        EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList()) << "onglet " << tab;
    }
    // Back to the starting size after the checks at several widths, so that the dialogs open over
    // a normal window.
    host.resize(1280, 900);

    // The dialogs, at their own size and on a phone-wide screen.
    const auto check = [](const QString& name) {
        QDialog* dialog = openDialog(name);
        // A missing dialog is reported as a line of text: a fatal gtest assertion cannot be used
        // in a lambda that returns a value.
        if (!dialog) return QStringList{name + QStringLiteral(" absent")};
        // Read before the checks at other sizes, so the third one still uses the dialog's own
        // width.
        const QSize natural = dialog->sizeHint();
        QStringList out = LayoutCheck::problemsAtWidth(dialog, natural.width(), natural.height());
        for (const QString& line : LayoutCheck::problemsAtWidth(dialog, 390, 844))  // a phone screen
            out << QStringLiteral("390px: ") + line;
        for (const QString& line : LayoutCheck::problemsAtWidth(dialog, natural.width(), 520))  // a short window
            out << QStringLiteral("520px high: ") + line;
        // Closes the dialog so that the next one can be opened from the hub.
        dialog->reject();
        return out;
    };
    tabs->setCurrentIndex(0);
    QTest::mouseClick(child(hub, "registersAdd"), Qt::LeftButton);
    EXPECT_EQ(check("registerDialog"), QStringList());
    tabs->setCurrentIndex(1);
    QTest::mouseClick(child(hub, "accountsAdd"), Qt::LeftButton);
    EXPECT_EQ(check("accountDialog"), QStringList());
    tabs->setCurrentIndex(2);
    QTest::mouseClick(child(hub, "transfersAdd"), Qt::LeftButton);
    EXPECT_EQ(check("transferDialog"), QStringList());
}

// Editing sends the four fields; a refusal stays in the dialog, as written, with what was typed.
TEST_F(TreasurySetupJourney, EditRegister_RefusalKeptInTheDialog_ThenTheChangedNameSent) {
    open(cashier());
    // Row 1 is kR2, so the PUT requests are looked up under that id below.
    QTest::mouseClick(rows("registerRow").value(1), Qt::LeftButton);  // a tap edits
    // A QPointer, because the dialog may be deleted once the save succeeds; the wait after the
    // second save allows for both a null and a hidden dialog.
    QPointer<QDialog> dialog = openDialog("registerDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(child<QLineEdit>(dialog, "registerCode")->text(), "C2");
    EXPECT_EQ(child<QLineEdit>(dialog, "registerName")->text(), "Caisse annexe & Cantine");
    // The space at the end is typed on purpose: it must stay in the field after a refusal and be
    // missing from what is sent.
    typeInto(child<QLineEdit>(dialog, "registerName"), "Caisse du bloc B ");
    // Refuses just the PUT, so the other requests of the page go on as usual.
    backend.setBeforeWrite([](const RecordedRequest& r) -> std::optional<FakeResponse> {
        if (r.method == "PUT") return FakeApiServer::json(R"({"success":false,"message":"Nom <b>déjà</b> pris"})", 422);
        return std::nullopt;
    });
    QTest::mouseClick(child(dialog, "registerSave"), Qt::LeftButton);
    auto* message = child<QLabel>(dialog, "registerMessage");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return message->isVisible(); }));
    EXPECT_EQ(message->text(), "Nom <b>déjà</b> pris");
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(child<QLineEdit>(dialog, "registerName")->text(), "Caisse du bloc B ");

    backend.setBeforeWrite(nullptr);
    const int before = server.count("GET", "/cash-registers");
    QTest::mouseClick(child(dialog, "registerSave"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloaded(before); }));
    const QList<RecordedRequest> puts = server.requests("PUT", QStringLiteral("/cash-registers/%1").arg(kR2));
    // The refused save and the repeated one. The second body holds the name alone, because the
    // code was left as it was.
    ASSERT_EQ(puts.size(), 2);
    EXPECT_EQ(puts[1].body.toStdString(), R"({"name":"Caisse du bloc B"})");  // the name changed, trimmed
    EXPECT_EQ(JsonParse::asText(backend.registers()[1], "name"), QString("Caisse du bloc B"));
}

// A create whose answer is lost is sent again with the same uuid: the back end holds one register.
// The answer of the register's create is lost after the server recorded it: the client checks
// with the same uuid before saying anything, the dialog closes and the register is there once.
TEST_F(TreasurySetupJourney, CreateRegister_AnswerLost_CheckedWithTheSameUuid_RecordedOnce) {
    open(admin());
    // Counts the creates so that one answer is lost. The counter stands last in the condition: &&
    // stops early, so other writes do not use it up.
    std::atomic<int> dropped{0};
    backend.setAfterWrite([&](const RecordedRequest& r, FakeResponse& answer) {
        if (r.method == "POST" && r.relativePath == "/cash-registers" && dropped++ == 0) answer.dropConnection = true;
    });
    QTest::mouseClick(child(hub, "registersAdd"), Qt::LeftButton);
    QPointer<QDialog> dialog = openDialog("registerDialog");
    ASSERT_TRUE(dialog);
    typeInto(child<QLineEdit>(dialog, "registerCode"), "C3");
    typeInto(child<QLineEdit>(dialog, "registerName"), "Caisse sud");
    const int before = server.count("GET", "/cash-registers");
    QTest::mouseClick(child(dialog, "registerSave"), Qt::LeftButton);
    // The dialog closes without a second click, which means the repeated request came from the
    // client and not from the user.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloaded(before); }));
    const QList<RecordedRequest> posts = server.requests("POST", "/cash-registers");
    ASSERT_EQ(posts.size(), 2);  // the lost one, and the check that sent it again
    EXPECT_EQ(JsonParse::asText(bodyOf(posts[0]), "uuid"), JsonParse::asText(bodyOf(posts[1]), "uuid"));
    // The two seeded registers and the new one. Both requests reached the back end, and the shared
    // uuid kept the second from adding a fourth.
    EXPECT_EQ(backend.registers().size(), 3);
    EXPECT_EQ(rows("registerRow").size(), 3);
}

// A lost answer to a transfer: the list is read again, and the transfer found there closes the
// dialog as accepted instead of being sent a second time.
TEST_F(TreasurySetupJourney, Transfer_AnswerLost_FoundInTheReloadedList_NotSentTwice) {
    open(cashier());
    // Runs after the transfer is recorded, so the back end holds it while the client hears
    // nothing. Each such answer is dropped, so success cannot come from a second attempt.
    backend.setAfterWrite([](const RecordedRequest& r, FakeResponse& answer) {
        if (r.relativePath == "/treasury-transfers") answer.dropConnection = true;
    });
    QTest::mouseClick(child(hub, "transfersAdd"), Qt::LeftButton);
    QPointer<TreasuryTransferDialog> dialog = qobject_cast<TreasuryTransferDialog*>(openDialog("transferDialog"));
    ASSERT_TRUE(dialog);
    typeInto(child<QLineEdit>(dialog, "transferAmount"), "40");
    child<QPlainTextEdit>(dialog, "transferReason")->setPlainText("Dépôt du jour");
    QTest::mouseClick(child(dialog, "transferConfirm"), Qt::LeftButton);
    // The same message as for an answered transfer: the user does not see that the answer was
    // lost.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return snackText(hub) == "Transfert enregistré — en attente de validation"; }));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return !dialog; }));
    // A transfer has no uuid to recognise a repeat by, so a second request could have recorded it
    // twice. One request and one record show it was found by reading the list.
    EXPECT_EQ(server.count("POST", "/treasury-transfers"), 1);
    EXPECT_EQ(backend.transfers().size(), 1);
}

// The connection fails before the server records anything: the dialog keeps everything, and
// "Confirmer" comes back once the list shows that nothing was recorded.
TEST_F(TreasurySetupJourney, Transfer_ConnectionLostBeforeRecording_KeptForARetry) {
    open(cashier());
    std::atomic<int> refused{0};
    backend.setBeforeWrite([&](const RecordedRequest& r) -> std::optional<FakeResponse> {
        // The first transfer request finds refused at 0 and loses its connection. The next one
        // finds 1 and goes through. The path is tested first, so other writes do not count.
        if (r.relativePath != "/treasury-transfers" || refused++ > 0) return std::nullopt;
        FakeResponse lost;
        lost.dropConnection = true;
        return lost;
    });
    QTest::mouseClick(child(hub, "transfersAdd"), Qt::LeftButton);
    QPointer<TreasuryTransferDialog> dialog = qobject_cast<TreasuryTransferDialog*>(openDialog("transferDialog"));
    ASSERT_TRUE(dialog);
    // Taken before the click, to prove further down that the list was read again before the dialog
    // offered a retry.
    const int transfersRead = server.count("GET", "/treasury-transfers");
    typeInto(child<QLineEdit>(dialog, "transferAmount"), "12,5");
    child<QPlainTextEdit>(dialog, "transferReason")->setPlainText("Dépôt du jour");
    auto* confirm = child<QPushButton>(dialog, "transferConfirm");
    QTest::mouseClick(confirm, Qt::LeftButton);
    auto* message = child<QLabel>(dialog, "transferMessage");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return message->isVisible() && !dialog->isSubmitting(); }));
    // Only the end is compared, as the text before it describes the connection failure.
    EXPECT_TRUE(message->text().endsWith("Le transfert n'a pas été enregistré : vous pouvez réessayer."))
        << message->text().toStdString();
    // The claim that nothing was recorded rests on this new read of the list.
    EXPECT_GT(server.count("GET", "/treasury-transfers"), transfersRead);
    EXPECT_EQ(child<QLineEdit>(dialog, "transferAmount")->text(), "12,5");
    EXPECT_TRUE(confirm->isEnabled());

    // The second request carries the amount and reason still in the dialog, and it is the one that
    // gets recorded, as 12.5.
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialog; }));
    EXPECT_EQ(server.count("POST", "/treasury-transfers"), 2);
    ASSERT_EQ(backend.transfers().size(), 1);
    EXPECT_EQ(JsonText::toString(backend.transfers()[0].at("amount")), "12.5");
}

// Each direction sends its two end keys, in the client's order, and never a uuid.
TEST_F(TreasurySetupJourney, TransferDirections_EachSendsItsTwoEnds) {
    // No page is opened here. The fixture serves for its server and seeded data, and the drafts go
    // straight to the client.
    auto& st = backend.state();
    // A second account is needed for the transfer between accounts, whose two ends must differ.
    st.accounts << FakeTreasuryBackend::makeAccount("b2b2b2b2-1111-4222-8333-444455556666", "M-Pesa", {{kFc, 50.0}});
    const QList<CashRegisterModel> registers{CashRegisterModel::fromJson(st.registers[0]),
                                             CashRegisterModel::fromJson(st.registers[1])};
    const QList<TreasuryAccountModel> accounts{TreasuryAccountModel::fromJson(st.accounts[0]),
                                               TreasuryAccountModel::fromJson(st.accounts[1])};
    const QList<CurrencyModel> currencies{CurrencyModel::fromJson(st.currencies[0])};
    // The expected end keys in the order they are sent. cash_register_id names the source when
    // leaving a register but the destination for compte_to_caisse, and in the same way an account
    // that is the source goes into from_treasury_account_id.
    const QList<std::pair<QString, QStringList>> cases{
        {"caisse_to_compte", {"cash_register_id", "treasury_account_id"}},
        {"compte_to_caisse", {"cash_register_id", "from_treasury_account_id"}},
        {"caisse_to_caisse", {"cash_register_id", "to_cash_register_id"}},
        {"compte_to_compte", {"treasury_account_id", "from_treasury_account_id"}},
    };
    const TreasuryRemoteDataSource remote;
    for (const auto& [type, ends] : cases) {
        TreasuryTransferDraft draft = TreasuryTransferDraft::initial(registers, accounts, currencies);
        draft.type = type;
        draft.amountText = "10";
        draft.reasonText = "Réassort";
        // The draft must pass its own checks before it is sent: 10 is below the 100 FC of the
        // first register and the 500 FC of the first account.
        ASSERT_EQ(draft.check(registers, accounts), std::nullopt) << type.toStdString();
        TestSupport::await(remote.createTreasuryTransfer(draft.request()));
        const JsonObject sent = bodyOf(*server.last());
        QStringList keys;
        for (const auto& e : sent) keys << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
        EXPECT_EQ(keys, QStringList({"type", "amount", "note"}) + ends + QStringList({"currency_id"}))
            << type.toStdString();
        // Picks the key that holds the source. For compte_to_caisse the type starts with "compte",
        // so from_treasury_account_id is read and must be kA1.
        const bool fromRegister = type.startsWith("caisse");
        const QString source =
            JsonParse::asText(sent, fromRegister ? "cash_register_id" : "from_treasury_account_id").value();
        EXPECT_EQ(source, fromRegister ? QString(kR1) : QString(kA1)) << type.toStdString();
    }
}

// A failed list shows its French message with "Réessayer"; a refused action shows the server's
// text literally in the snack bar and leaves the lists as they were.
TEST_F(TreasurySetupJourney, Failures_ErrorViewWithRetry_RefusalInPlainText) {
    std::atomic<bool> accountsDown{true};
    // Registered after the back end's own route and takes its place, so the accounts fail until
    // the flag is cleared and then come back empty.
    server.on("GET", "/treasury-accounts", [&](const RecordedRequest&) {
        if (accountsDown) return FakeApiServer::json(R"({"success":false,"message":"Comptes indisponibles"})", 503);
        return FakeApiServer::json(R"({"success":true,"data":[]})");
    });
    // Built here rather than with open(), because the first load must end on the error view and
    // the test waits for that view.
    page = new TreasuryConfigPage(&host, admin());
    host.layout()->addWidget(page);
    host.show();
    // The accounts alone fail, yet the whole hub shows the error with the server's message.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->hub() && child(page->hub(), "hubError")->isVisible(); }));
    hub = page->hub();
    EXPECT_EQ(child<QLabel>(hub, "hubError")->text(), "Comptes indisponibles");
    accountsDown = false;
    // The retry loads the lists anew in the same hub, so the tabs appear and the two registers are
    // back.
    QTest::mouseClick(child(hub, "hubRetry"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(hub, "hubTabs")->isVisible(); }));
    EXPECT_EQ(rows("registerRow").size(), 2);

    backend.setBeforeWrite([](const RecordedRequest& r) -> std::optional<FakeResponse> {
        // Matches the end of the path, so the id of the register does not matter.
        if (r.relativePath.endsWith("/mark-primary"))
            return FakeApiServer::json(R"({"success":false,"message":"<b>Caisse</b> clôturée"})", 422);
        return std::nullopt;
    });
    const int before = server.count("GET", "/cash-registers");
    triggerRegisterMenu(1, "primary");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(hub) == "<b>Caisse</b> clôturée"; }));
    EXPECT_EQ(SnackBar::current(hub)->textFormat(), Qt::PlainText);
    // A reload could start a little later, so the count has to stay the same for a while.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", "/cash-registers") == before; }));
    EXPECT_FALSE(JsonParse::field(backend.registers()[1], "is_primary").as_bool());
}

}  // namespace

// A transfer carries no uuid: while it is on the wire, "Annuler", Esc and the close icon leave the
// dialog as it is; the answer closes it and the transfer is listed once.
TEST_F(TreasurySetupJourney, Transfer_WhileSent_TheDialogCannotBeClosed_ListedOnce) {
    open(cashier());
    child<QTabWidget>(hub, "hubTabs")->setCurrentIndex(2);
    // Delays the POST alone, which leaves time to try closing the dialog while the transfer is on
    // its way. The reads are answered at once.
    backend.setDelay([](const RecordedRequest& r) { return r.method == QLatin1String("POST") ? 400 : 0; });
    QTest::mouseClick(child(hub, "transfersAdd"), Qt::LeftButton);
    QPointer<TreasuryTransferDialog> dialog = qobject_cast<TreasuryTransferDialog*>(openDialog("transferDialog"));
    ASSERT_TRUE(dialog);
    typeInto(child<QLineEdit>(dialog, "transferAmount"), "40");
    child<QPlainTextEdit>(dialog, "transferReason")->setPlainText("Dépôt du jour");
    QTest::mouseClick(child(dialog, "transferConfirm"), Qt::LeftButton);
    // Already true right after the click, so the three attempts to close below do fall inside the
    // sending.
    ASSERT_TRUE(dialog->isSubmitting());
    QTest::mouseClick(child(dialog, "transferCancel"), Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    // The pointer is tested first: had the dialog been deleted, it would be null here.
    EXPECT_TRUE(dialog && dialog->isVisible() && dialog->isSubmitting());
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return snackText(hub) == "Transfert enregistré — en attente de validation"; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !dialog && !hub->isTransferring(); }));
    EXPECT_EQ(server.count("POST", "/treasury-transfers"), 1);
    EXPECT_EQ(backend.transfers().size(), 1);
    EXPECT_EQ(rows("transferRow").size(), 1);
}

namespace {

// Each transfer of the list says where it stands (a rejected one never reads as done, its reason
// in the tooltip), in its own currency; one whose currency was removed reads as such.
TEST_F(TreasurySetupJourney, TransfersList_EachShowsItsStatus_AndAnUnknownCurrencyMarked) {
    const auto transfer = [](const char* json) { return JsonText::parse(QByteArray(json))->as_object(); };
    // One transfer per status. The third names a currency_id that is not among the seeded
    // currencies and embeds no currency record, so its currency cannot be found.
    backend.state().transfers = {
        transfer(R"({"uuid":"7d0c1a52-0000-4000-8000-000000000001","type":"caisse_to_compte","amount":100,
            "status":"approved","currency":{"symbol":"FC"},"cash_register":{"name":"A"},"treasury_account":{"name":"B"}})"),
        transfer(R"({"uuid":"7d0c1a52-0000-4000-8000-000000000002","type":"caisse_to_compte","amount":50,
            "status":"rejected","rejection_reason":"Pièce manquante","currency":{"symbol":"FC"},
            "cash_register":{"name":"A"},"treasury_account":{"name":"B"}})"),
        transfer(R"({"uuid":"7d0c1a52-0000-4000-8000-000000000003","type":"caisse_to_compte","amount":20000,
            "status":"pending_validation","currency_id":"7d0c1a52-0000-4000-8000-0000000000ff",
            "cash_register":{"name":"A"},"treasury_account":{"name":"B"}})")};
    open(admin());
    child<QTabWidget>(hub, "hubTabs")->setCurrentIndex(2);
    const QList<QWidget*> listed = rows("transferRow");
    ASSERT_EQ(listed.size(), 3);
    QStringList statuses, amounts;
    for (QWidget* row : listed) {
        auto* badge = row->findChild<ColoredBadge*>(QStringLiteral("transferStatus"));
        ASSERT_TRUE(badge);
        statuses << badge->text();
        // Keeps the part before the first " · ", which is the amount with its currency, and drops
        // the reason and whatever else follows.
        amounts << child<QLabel>(row, "transferSecondLine")->text().section(QStringLiteral(" · "), 0, 0);
    }
    EXPECT_EQ(statuses, (QStringList{"Validé", "Rejeté", "En attente"}));
    EXPECT_EQ(amounts, (QStringList{"100 FC", "50 FC", "20 000 (devise inconnue)"}));
    // The row itself carries the reason, as its tooltip.
    EXPECT_EQ(listed[1]->toolTip(), "Motif du rejet : Pièce manquante");
    // Checked at a phone's width and at the desktop width. The problems are joined into one text,
    // so a failure lists them together.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host, {390, 1280}).join(u'\n'), QString());
}

}  // namespace
