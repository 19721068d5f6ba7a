// The finance page as a cashier, an administrator and a read-only user meet it, against the
// stateful treasury fake and its request log: the first load and its waves, a cash-out recorded
// then validated, duplicates and races, account contexts and periods, errors in French, the cash
// flow, the payroll hook, a 10,000-movement list and the layout at three widths.
#include "core/widgets/numeric_field.h"
#include "core/network/network_test_fixture.h"
#include "support/fake_treasury_backend.h"
#include "support/layout_check.h"

#include "features/treasury/presentation/pages/financial_treasury_page.h"
#include "features/treasury/presentation/pages/treasury_movement_form_page.h"
#include "features/treasury/presentation/widgets/treasury_cash_flow_tab.h"
#include "features/treasury/presentation/widgets/treasury_dashboard_tab.h"
#include "features/treasury/presentation/widgets/treasury_list_toolbar.h"
#include "features/treasury/presentation/widgets/treasury_movement_list.h"

#include "features/schools/presentation/state/degree_school_cubit.h"

#include "shell/treasury_payroll_hooks.h"

#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/utils/json_parse.h"
#include "core/utils/preferences.h"
#include "core/widgets/line_area_chart.h"

#include <boost/json.hpp>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>
#include <QListView>
#include <QScrollBar>

namespace {

// Plays whole sessions on the finance page against a stateful fake: a test seeds the backend,
// opens the page under a role, acts on its widgets, then checks the screen, the request log and
// the records the fake holds. SetUp seeds two registers, one account, one approved cash-in and a
// cash flow; open() replaces the current page by a new one over the same server state, so one test
// can pass from cashier to administrator. Answers arrive through the event loop, so waits go
// through ready(), the snack bar or the request log, and delays or refusals set on the backend
// open the short windows in which races are tried.
constexpr const char* kSection = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
constexpr const char* kFc = "c0c0c0c0-1111-4222-8333-444455556666";
constexpr const char* kUsd = "c1c1c1c1-1111-4222-8333-444455556666";
// The first register is the one movement() books on unless told otherwise; the second is there to
// show that another context lists other records.
constexpr const char* kR1 = "a1a1a1a1-1111-4222-8333-444455556666";
constexpr const char* kR2 = "a2a2a2a2-1111-4222-8333-444455556666";
constexpr const char* kA1 = "b1b1b1b1-1111-4222-8333-444455556666";
constexpr const char* kAgent = "d1d1d1d1-1111-4222-8333-444455556666";

// Publishing nullopt through set() is how a test takes the section away while the page is open.
class ManualDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    ManualDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

// The uuid in this text must stay equal to kSection, which the fake backend is built with and
// which the request paths checked below contain.
DegreeSchoolModel section() {
    return DegreeSchoolModel::fromJson(
        *JsonText::parse(QByteArray(R"({"id":3,"uuid":"9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f","title":"Humanités"})")));
}

// A record uuid named by a word, as the back end's uuids are.
QString U(const QString& name) { return QUuid::createUuidV5(QUuid(), name).toString(QUuid::WithoutBraces); }

// The parse result is dereferenced unchecked and as_object() throws on another kind of value, so
// the text must be valid JSON with an object at its root.
JsonObject obj(const QByteArray& json) { return JsonText::parse(json)->as_object(); }
JsonObject bodyOf(const RecordedRequest& r) { return JsonText::parse(r.body)->as_object(); }
Json text(const QString& s) { return Json(JsonValue::fromQString(s)); }

// Waits for a visible dialog of that name and gives null when the wait runs out, so the caller has
// to assert before using it.
QDialog* openDialog(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
        return found != nullptr;
    });
    return found;
}

// A popup menu is a window of its own, so it is looked for among the top-level widgets. There is
// no wait here: call it once openActions() has returned true.
QMenu* shownMenu() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible() && m->objectName() == QLatin1String("movementMenu"))
            return m;
    return nullptr;
}

// Takes any widget so that it serves both the line edits and the multi-line reason. A line edit
// has its text selected first and replaced; in a QPlainTextEdit the keys add to what is there.
void typeInto(QWidget* edit, const QString& text) {
    ASSERT_TRUE(edit);
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
    QTest::keyClicks(edit, text);
}

// Builds a movement as the back end lists it. The word given as uuid goes through U(), which
// yields the same uuid for the same word, so a test can name the record again in a path. An empty
// register leaves the key out, as the credit records do.
JsonObject movement(const QString& uuid, const QString& title, double amount, const QString& status,
                    const QString& reg = QString::fromLatin1(kR1)) {
    JsonObject m;
    m["uuid"] = text(U(uuid));
    m["title"] = text(title);
    m["amount"] = amount;
    m["status"] = text(status);
    m["currency_id"] = kFc;
    if (!reg.isEmpty()) m["cash_register_id"] = text(reg);
    m["created_at"] = "2026-03-10T09:00:00Z";
    return m;
}

// The page is held by a QPointer, which turns null when the page is destroyed, so deleting it in a
// test body, in open() and again in TearDown does no harm.
class FinancePageJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // The page stores the chosen register or account in the preferences, so these are pointed
        // at a file in the temporary directory.
        Preferences::instance().setFilePath(TestSupport::tempDir() + QStringLiteral("/prefs.ini"));
        // The hooks live in a singleton that outlasts a test, and one test fills them with lambdas
        // that capture its local variables. Left in place they would refer to variables that are
        // gone, so they are reset here and in TearDown.
        TreasuryPayrollHooks::instance().reset();
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        cubit.set(section());
        Scope::provide<DegreeSchoolCubit>(&host, &cubit);
        auto& s = backend.state();
        s.currencies = {FakeTreasuryBackend::makeCurrency(kFc, "FC", "Franc congolais", "FC", true)};
        // The first register holds 100 FC and the approved cash-in below brings 1000, which is
        // where the 1 100 FC of the dashboard comes from. It also carries the flag of the register
        // taking student payments, which makes it the default context.
        s.registers = {FakeTreasuryBackend::makeRegister(kR1, "Caisse centrale", "C1", {{kFc, 100.0}}, false, true),
                       FakeTreasuryBackend::makeRegister(kR2, "Caisse annexe & Cantine", "C2", {{kFc, 20.0}})};
        s.accounts = {FakeTreasuryBackend::makeAccount(kA1, "Banque Rawbank", {{kFc, 500.0}})};
        s.agents = {FakeTreasuryBackend::makeAgent(kAgent, "Awa Mbuyi")};
        s.cashIns = {
            movement(QStringLiteral("in-1"), QStringLiteral("Don des parents"), 1000, QStringLiteral("approved"))};
        // The totals differ from the sum of the points, so a test can tell which of the two is
        // shown: student payments add up to 100 + 300 = 400 in the points and stand at 999 in the
        // totals. The net follows the totals, 1004 - 40 = 964.
        s.cashFlow = obj(R"({"from":"2025-04-01","to":"2026-03-15","points":[
            {"label":"Janvier 2026","inflows":{"student_payments":100,"other_cash_in":5,"loan_repayments":0},
             "outflows":{"cash_out":40,"loan_disbursements":0}},
            {"label":"Février","inflows":{"student_payments":300,"other_cash_in":0,"loan_repayments":0},
             "outflows":{"cash_out":0,"loan_disbursements":0}}],
            "totals":{"inflows":{"student_payments":999,"other_cash_in":5,"loan_repayments":0,"total":1004},
                      "outflows":{"cash_out":40,"loan_disbursements":0,"total":40},"net":964}})");
    }
    // The page goes first, while the hooks and the server it uses still exist; the base class
    // cleans up last.
    void TearDown() override {
        delete page;
        TreasuryPayrollHooks::instance().reset();
        server.stop();
        NetworkTest::TearDown();
    }

    // May be called again within a test: the old page is deleted and a new one built, while the
    // server keeps what was recorded.
    void open(AgentPermissions permissions) {
        delete page;
        page = new FinancialTreasuryPage(&host, permissions);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return ready(); }, 10000));
    }
    // The first load, a reload and a running action each have their own flag, and all three must
    // be down. Without a page the answer is false, so a wait does not end on a deleted one.
    bool ready() const { return page && !page->isLoading() && !page->isReloading() && page->isBusy() == false; }
    static AgentPermissions admin() { return AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}); }
    static AgentPermissions cashier() { return AgentPermissions::fromRoleNames({QStringLiteral("caissier")}); }

    QString snack() const {
        QLabel* bar = SnackBar::current(page);
        return bar ? bar->text() : QString();
    }
    // Waits for the exact text, so an earlier message still on screen is waited out and not taken
    // for a failure.
    bool snackShows(const QString& text) const {
        return TestSupport::waitUntil([&] { return snack() == text; });
    }
    // A missing card gives "(absent)" and not an empty text, so it can't be mistaken for a card
    // without a value.
    QString card(const QString& label) const {
        for (const auto& [l, v] : page->dashboardView()->cardTexts())
            if (l == label) return v;
        return QStringLiteral("(absent)");
    }
    // Opens a shown row's menu and chooses `value` in it.
    void choose(TreasuryMovementListFrame* frame, int row, const QString& value) {
        // openActions() refuses a busy row, so this also checks that the row is free. A failed
        // assertion leaves this helper only, and the calling test goes on.
        ASSERT_TRUE(frame->openActions(row));
        QMenu* menu = shownMenu();
        ASSERT_TRUE(menu);
        QAction* action = menu->findChild<QAction*>(QStringLiteral("movementMenu_") + value);
        ASSERT_TRUE(action) << value.toStdString();
        // trigger() runs the action without a click and leaves the menu open, so it is closed by
        // hand; a menu still visible would be found by the next shownMenu().
        action->trigger();
        menu->close();
    }
    // Keeps the order of the log, which the comparison of the two waves depends on.
    QStringList paths(const QString& method) const {
        QStringList out;
        for (const RecordedRequest& r : server.requests())
            if (r.method == method) out << r.relativePath;
        return out;
    }

    // The server is declared before the backend built on it, and the cubit before the host whose
    // scope refers to it, so that each outlives what uses it.
    FakeApiServer server;
    FakeTreasuryBackend backend{server, kSection};
    ManualDegreeSchoolCubit cubit;
    QWidget host;
    QPointer<FinancialTreasuryPage> page;
};

}  // namespace

TEST_F(FinancePageJourney, Cashier_FirstLoadInTwoWaves_RecordsACashOut_ValidatorApprovesIt) {
    open(cashier());
    // The first load: currencies, registers and accounts, then the six lists and the cash flow.
    const QStringList gets = paths(QStringLiteral("GET"));
    const QString s = QString::fromLatin1(kSection);
    const QStringList first{QStringLiteral("/currencies"), QStringLiteral("/cash-registers"),
                            QStringLiteral("/treasury-accounts")};
    const QStringList second{QStringLiteral("/financial-dashboard/degree-school/") + s,
                             QStringLiteral("/cash-ins/degree-school/") + s,
                             QStringLiteral("/cash-outs/degree-school/") + s,
                             QStringLiteral("/loans/degree-school/") + s,
                             QStringLiteral("/user-degree-assignments/degree-school/") + s,
                             QStringLiteral("/treasury-transfers"),
                             QStringLiteral("/financial-dashboard/degree-school/") + s + QStringLiteral("/cash-flow")};
    // Three requests in the first wave and seven in the second. Each wave is compared as a set,
    // because its requests may arrive in any order, but none of the second may come among the
    // first three.
    ASSERT_EQ(gets.size(), 10) << gets.join(u' ').toStdString();
    EXPECT_EQ(QSet<QString>(gets.begin(), gets.begin() + 3), QSet<QString>(first.begin(), first.end()));
    EXPECT_EQ(QSet<QString>(gets.begin() + 3, gets.end()), QSet<QString>(second.begin(), second.end()));
    // The principal register (the one taking student payments) is stored for the section.
    Preferences& prefs = Preferences::instance();
    // The section's uuid is part of the key, so each section keeps its own context. Nothing was
    // stored before this test's page opened: the page chose the register itself and wrote its
    // kind, id and label.
    EXPECT_EQ(prefs.getString(QStringLiteral("treasury_ctx_kind_v2_") + s), QStringLiteral("cash_register"));
    EXPECT_EQ(prefs.getString(QStringLiteral("treasury_ctx_id_v2_") + s), QString::fromLatin1(kR1));
    EXPECT_EQ(prefs.getString(QStringLiteral("treasury_ctx_label_v2_") + s), QStringLiteral("Caisse centrale"));
    // 100 held by the register plus the approved cash-in of 1000.
    EXPECT_EQ(card(QStringLiteral("Solde caisse")), QStringLiteral("1 100 FC"));

    // "Nouveau mouvement caisse" → "Sortie", title, amount, reason → "Créer" pressed twice.
    FinancialTreasuryPage::openCreateDialog();
    TreasuryMovementFormPage* form = page->form();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("typeTile_cash_out")), Qt::LeftButton);
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formTitleField")), QStringLiteral("Achat craies"));
    // Within what the register holds (1 100 FC): a cash-out cannot take more.
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formAmount")), QStringLiteral("1 000,50"));
    typeInto(form->findChild<QPlainTextEdit*>(QStringLiteral("formReason")), QStringLiteral("Fournitures"));
    auto* create = form->findChild<QPushButton*>(QStringLiteral("formSubmit"));
    EXPECT_EQ(create->text(), QStringLiteral("Créer"));
    // The second call comes while the first is still running and must be dropped; the single POST
    // counted below proves it.
    form->submit();
    form->submit();
    ASSERT_TRUE(snackShows(QStringLiteral("Enregistré — en attente de validation")));
    // After a save the form closes and the page reloads, so both are awaited before the counts are
    // read.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->form() && ready(); }));
    ASSERT_EQ(server.count("POST", "/cash-outs"), 1);
    const JsonObject body = bodyOf(server.requests("POST", "/cash-outs").first());
    QStringList keys;
    for (const auto& e : body) keys << QString::fromUtf8(e.key().data(), qsizetype(e.key().size()));
    // An empty beneficiary is still sent, as null. The uuid is made on the client's side, which
    // lets a create be sent again and be recognised as the same movement.
    EXPECT_EQ(keys, (QStringList{"title", "amount", "reason", "exit_type", "beneficiary", "degree_school_id",
                                 "currency_id", "cash_register_id", "uuid"}));
    EXPECT_EQ(body.at("amount").as_double(), 1000.5);
    EXPECT_EQ(JsonParse::asText(body, "exit_type"), QStringLiteral("cash_out"));
    EXPECT_TRUE(body.at("beneficiary").is_null());
    EXPECT_EQ(JsonParse::asText(body, "cash_register_id"), QString::fromLatin1(kR1));
    EXPECT_EQ(page->tabs()->badgeText(FinancialTreasuryPage::cashOutsTab), QStringLiteral("1"));
    // The reload after the save asked only what it changed: its list, and the balances it moves.
    EXPECT_EQ(server.count("GET", "/cash-registers"), 2);
    EXPECT_EQ(server.count("GET", QStringLiteral("/cash-ins/degree-school/") + s), 1);

    // A validator: "Valider" pressed twice sends one approval, with no body.
    open(admin());
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    TreasuryMovementListFrame* outs = page->cashOutFrame(0);
    ASSERT_EQ(outs->shownRows().size(), 1);
    // The form gave the record its uuid when it was saved, so it is read back from the backend to
    // build the approval path.
    const QString uuid = JsonParse::asText(backend.cashOuts().first(), "uuid").value_or(QString());
    // Emptied here so that the counts below cover the approval and its reload, not the two page
    // openings.
    server.clearRequests();
    choose(outs, 0, QStringLiteral("approve"));
    EXPECT_FALSE(outs->openActions(0));  // busy: its menu does not open again
    // Goes round the menu and calls the action directly: the page itself has to drop a second
    // approval while the first is running.
    page->runRowAction(outs->shownRows().first().item, QStringLiteral("approve"));
    ASSERT_TRUE(snackShows(QStringLiteral("Sortie validée")));
    // The message may come before the reload is over, so the row's new status is awaited before
    // the cards are read.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return ready() && outs->shownRows().size() == 1 &&
               outs->shownRows().first().status == QLatin1String("approved");
    }));
    const QList<RecordedRequest> approvals =
        server.requests("POST", QStringLiteral("/cash-outs/") + uuid + QStringLiteral("/approve"));
    ASSERT_EQ(approvals.size(), 1);
    EXPECT_TRUE(approvals.first().body.isEmpty());
    // The approval moves the money: 1 100 - 1 000,5 = 99,5.
    EXPECT_EQ(card(QStringLiteral("Solde caisse")), QStringLiteral("99,5 FC"));
    EXPECT_EQ(card(QStringLiteral("Total sorties")), QStringLiteral("1 000,5 FC"));
    EXPECT_EQ(card(QStringLiteral("Validations en attente")), QStringLiteral("0"));
    // The reload must leave the user on the tab where the action was made.
    EXPECT_EQ(page->tabs()->currentIndex(), int(FinancialTreasuryPage::cashOutsTab));
    // The validation moved money: the registers' balances are asked again.
    EXPECT_EQ(server.count("GET", "/cash-registers"), 1);
}

// The answer of the create is lost after the server recorded it: the client checks with the same
// uuid before saying anything, and the movement is recorded once.
TEST_F(FinancePageJourney, CreateWhoseAnswerWasLost_CheckedWithTheSameUuid_RecordedOnce) {
    int lost = 0;
    backend.setAfterWrite([&](const RecordedRequest& r, FakeResponse& response) {
        // The hook runs after the write, so the record exists when the connection is dropped. The
        // counter limits this to the first POST: lost is 0 then, and 1 or more for those that
        // follow.
        if (r.method == QLatin1String("POST") && r.relativePath == QLatin1String("/cash-ins") && lost++ == 0)
            response.dropConnection = true;
    });
    open(cashier());
    FinancialTreasuryPage::openCreateDialog();
    TreasuryMovementFormPage* form = page->form();
    ASSERT_TRUE(form);
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formTitleField")), QStringLiteral("Vente uniformes"));
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formAmount")), QStringLiteral("12,5"));
    form->submit();
    ASSERT_TRUE(snackShows(QStringLiteral("Enregistré — en attente de validation")));
    const QList<RecordedRequest> posts = server.requests("POST", "/cash-ins");
    ASSERT_EQ(posts.size(), 2);  // the lost one, and the check that sent it again
    // The uuid must be the same in both requests; with a new one the second would count as another
    // movement and be recorded beside the first.
    EXPECT_EQ(JsonParse::asText(bodyOf(posts[0]), "uuid"), JsonParse::asText(bodyOf(posts[1]), "uuid"));
    EXPECT_EQ(bodyOf(posts[0]).at("amount").as_double(), 12.5);
    EXPECT_EQ(backend.cashIns().size(), 2);  // the seeded one and this one, once
}

TEST_F(FinancePageJourney, ContextSwitchWhileTheOldLoadIsLate_EndsOnTheNewContext) {
    // One cash-out on each register: whichever context is shown, the list has one row, and its
    // title tells which register it came from.
    backend.state().cashOuts = {
        movement(QStringLiteral("o-r1"), QStringLiteral("Sortie R1"), 10, QStringLiteral("pending")),
        movement(QStringLiteral("o-r2"), QStringLiteral("Sortie R2"), 20, QStringLiteral("pending"),
                 QString::fromLatin1(kR2))};
    open(cashier());
    ASSERT_EQ(page->cashOuts().size(), 1);
    // The register's own reload is late; the switch to the annex register overtakes it.
    backend.setDelay([](const RecordedRequest& r) {
        // Reads for the first register take 600 ms while those for the second are answered at
        // once, so the answers come back in the opposite order to the requests.
        return r.query.value(QStringLiteral("cash_register_id")) == QLatin1String(kR1) ? 600 : 0;
    });
    TestSupport::NetworkWatch watch;
    const QString outsPath = QStringLiteral("/cash-outs/degree-school/") + kSection;
    // Counted before the reload, so that the wait below sees the old context's own request leave.
    // Switching earlier would leave no late answer to drop.
    const int sentBefore = server.count("GET", outsPath);
    page->loadAll(true);
    // Once the old context's lists are on their way, the user picks the annex register.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", outsPath) == sentBefore + 1; }));
    // Arrives in the middle of the reload, with the kind, the id and the label that the page will
    // store.
    page->onTreasuryContextChanged(
        {TreasuryContextKind::cashRegister, QString::fromLatin1(kR2), QStringLiteral("Caisse annexe & Cantine")});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ready() && page->context()->id == QLatin1String(kR2); }, 10000));
    // Wait for the late answers of the first context to have arrived and been dropped.
    ASSERT_TRUE(watch.waitForFinished(outsPath, 2, 10000));
    // Both contexts would give one row, so the size alone does not settle it; the title checked
    // next does. The 300 ms leave time for a late answer to be applied if it were going to be.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return page->cashOuts().size() == 1; }, 300));
    EXPECT_EQ(page->cashOuts().first().title, QStringLiteral("Sortie R2"));
    EXPECT_EQ(page->context()->id, QString::fromLatin1(kR2));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("treasury_ctx_id_v2_") + kSection),
              QString::fromLatin1(kR2));
}

TEST_F(FinancePageJourney, AccountContext_NoCashInsCreditsOrCashFlow_CashOutsByAccount) {
    // Stored before open(), so the page starts on the account and no register context comes first
    // to add requests to the log.
    TreasuryContextStorage::save(QString::fromLatin1(kSection), {TreasuryContextKind::treasuryAccount,
                                                                 QString::fromLatin1(kA1), QStringLiteral("Banque")});
    open(cashier());
    const QString s = QString::fromLatin1(kSection);
    // An account has no cash-ins, credits or cash flow of its own here: these reads must not be
    // sent at all, which is more than showing an empty tab.
    EXPECT_EQ(server.count("GET", QStringLiteral("/cash-ins/degree-school/") + s), 0);
    EXPECT_EQ(server.count("GET", QStringLiteral("/loans/degree-school/") + s), 0);
    EXPECT_EQ(
        server.count("GET", QStringLiteral("/financial-dashboard/degree-school/") + s + QStringLiteral("/cash-flow")),
        0);
    const RecordedRequest outs = server.requests("GET", QStringLiteral("/cash-outs/degree-school/") + s).first();
    // The list is filtered by account or by register, not by both, so the register's key must be
    // missing from the query.
    EXPECT_EQ(outs.query.value(QStringLiteral("treasury_account_id")), QString::fromLatin1(kA1));
    EXPECT_FALSE(outs.query.contains(QStringLiteral("cash_register_id")));
    EXPECT_NE(card(QStringLiteral("Solde compte")), QStringLiteral("(absent)"));
    // The tab is opened before its label is looked for, since a tab's content is built when the
    // tab is first shown.
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashInsTab);
    ASSERT_TRUE(page->findChild<QLabel*>(QStringLiteral("cashInsAccountText")));
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("cashInsAccountText"))->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("cashInsAccountText"))->text(),
              QStringLiteral("Les mouvements de compte sont dans l'onglet Transferts."));
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::loansTab);
    ASSERT_TRUE(page->findChild<QLabel*>(QStringLiteral("loansAccountText")));
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("loansAccountText"))->isVisible());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("loansAccountText"))->text(),
              QStringLiteral("Les crédits agents concernent la caisse, pas ce compte."));
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    EXPECT_EQ(page->cashOutFrame(0)->emptyLabel()->text(), QStringLiteral("Aucune sortie sur ce compte"));
    // A new movement from the cash-outs tab of an account opens as a transfer.
    FinancialTreasuryPage::openCreateDialog();
    ASSERT_TRUE(page->form());
    // The same button on the same tab proposes a cash-out when the context is a register.
    EXPECT_EQ(page->form()->movementType(), QStringLiteral("transfer"));
}

TEST_F(FinancePageJourney, VanishedStoredRegister_FallsBackToThePrincipalOne_AndStoresIt) {
    // The stored id matches neither of the seeded registers. The page must choose as it does when
    // nothing is stored, then overwrite the entry so that it does not point at a missing register
    // any more.
    TreasuryContextStorage::save(QString::fromLatin1(kSection), {TreasuryContextKind::cashRegister,
                                                                 QStringLiteral("gone"), QStringLiteral("Vieille")});
    open(cashier());
    EXPECT_EQ(page->context()->id, QString::fromLatin1(kR1));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("treasury_ctx_id_v2_") + kSection),
              QString::fromLatin1(kR1));
}

// Every list, total and flow of the page follows the period chosen: the "Mois" window goes to the
// lists, the dashboard, the transfers and the cash flow alike.
TEST_F(FinancePageJourney, Period_TheWindowGoesToListsDashboardTransfersAndCashFlow_IntervalToAll) {
    open(cashier());
    const QString s = QString::fromLatin1(kSection);
    const QString listPath = QStringLiteral("/cash-ins/degree-school/") + s;
    const QString flowPath = QStringLiteral("/financial-dashboard/degree-school/") + s + QStringLiteral("/cash-flow");
    // A loaded machine may not have sent the cash-flow read yet when the page says it is ready.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", listPath) > 0 && server.count("GET", flowPath) > 0; }));
    // These look into the log at each call, so the same names give the newest request again once
    // the period has changed.
    const auto lastList = [&] { return server.requests("GET", listPath).last(); };
    const auto lastFlow = [&] { return server.requests("GET", flowPath).last(); };
    const QString dashboardPath = QStringLiteral("/financial-dashboard/degree-school/") + s;
    const auto lastDashboard = [&] { return server.requests("GET", dashboardPath).last(); };
    const auto lastTransfers = [&] { return server.requests("GET", QStringLiteral("/treasury-transfers")).last(); };
    // The expected dates come from a default selection, the one the page opens with, so no
    // calendar date is written into the test. Both ends are optional and are expected to be set
    // here.
    const auto [from, to] = TreasuryPeriodSelection{}.listDateRange();
    for (const RecordedRequest& read : {lastList(), lastFlow(), lastDashboard(), lastTransfers()}) {
        EXPECT_EQ(read.query.value(QStringLiteral("date_from")), *from) << read.path.toStdString();
        EXPECT_EQ(read.query.value(QStringLiteral("date_to")), *to) << read.path.toStdString();
    }
    EXPECT_EQ(lastFlow().query.value(QStringLiteral("granularity")), QStringLiteral("month"));

    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("periodChip_custom")), Qt::LeftButton);
    QDialog* picker = openDialog(QStringLiteral("dateRangePickerDialog"));
    ASSERT_TRUE(picker);
    // The calendars are set directly; the interval is applied by the click on OK.
    picker->findChild<QCalendarWidget*>(QStringLiteral("dateRangeStartCalendar"))->setSelectedDate(QDate(2026, 1, 5));
    picker->findChild<QCalendarWidget*>(QStringLiteral("dateRangeEndCalendar"))->setSelectedDate(QDate(2026, 2, 20));
    QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("dateRangePickerOk")), Qt::LeftButton);
    // The first wait covers the page's own state, the one after it the cash-flow request, which
    // may leave later than the moment the page reports itself ready.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return ready() && page->period().granularity == TreasuryPeriodGranularity::custom; }));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return lastFlow().query.value(QStringLiteral("date_from")) == QStringLiteral("2026-01-05"); }));
    EXPECT_EQ(lastDashboard().query.value(QStringLiteral("date_from")), QStringLiteral("2026-01-05"));
    EXPECT_EQ(lastTransfers().query.value(QStringLiteral("date_to")), QStringLiteral("2026-02-20"));
    EXPECT_EQ(lastList().query.value(QStringLiteral("date_from")), QStringLiteral("2026-01-05"));
    EXPECT_EQ(lastList().query.value(QStringLiteral("date_to")), QStringLiteral("2026-02-20"));
    EXPECT_EQ(lastFlow().query.value(QStringLiteral("date_from")), QStringLiteral("2026-01-05"));
    EXPECT_EQ(lastFlow().query.value(QStringLiteral("granularity")), QStringLiteral("custom"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("periodRange"))->text(), QStringLiteral("05/01/26 — 20/02/26"));
}

TEST_F(FinancePageJourney, NoRegister_NoCurrency_NoSection_SayWhatIsMissing) {
    // Without a register the page has no context to load, so it shows an error that says where to
    // create one, along with a retry button.
    backend.state().registers.clear();
    open(cashier());
    EXPECT_EQ(
        page->error(),
        QStringLiteral("Aucune caisse configurée. Créez la caisse principale dans « Config. caisses & comptes »."));
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("financeRetry"))->isVisible());
    {
        // The backend reads this state when it answers and the page is already open, so it is
        // changed under its mutex. The braces release the lock before the click below sends new
        // requests.
        std::lock_guard lock(backend.state().mutex);
        // The register is back but the currencies are gone: the retry gets past the first obstacle
        // and meets the next one.
        backend.state().registers = {FakeTreasuryBackend::makeRegister(kR1, "Caisse centrale", "C1", {}, false, true)};
        backend.state().currencies.clear();
    }
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("financeRetry")), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ready() && !page->error(); }));
    FinancialTreasuryPage::openCreateDialog();
    // A missing currency does not stop the page from loading; it stops the form from opening, and
    // a message gives the reason.
    EXPECT_FALSE(page->form());
    EXPECT_TRUE(snackShows(QStringLiteral("Aucune devise configurée pour ce degré scolaire.")));

    // The section is taken away while the page is open, so the page has to react to the cubit and
    // not only at its creation.
    cubit.set(std::nullopt);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return page->error() == QStringLiteral("Section non résolue (UUID requis)."); }));
}

TEST_F(FinancePageJourney, Errors_RefusedSaveKeepsTheForm_MarkupShownPlain_CashFlowFailureOnlyInFlux) {
    backend.state().cashOuts = {
        movement(QStringLiteral("o-1"), QStringLiteral("<b>x</b>"), 10, QStringLiteral("pending"))};
    // Set after the backend's own routes, this answer takes over for the cash flow alone, with the
    // star standing for the section.
    server.on("GET", QStringLiteral("/financial-dashboard/degree-school/*/cash-flow"), [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Flux indisponible"})", 500);
    });
    backend.setBeforeWrite([](const RecordedRequest& r) -> std::optional<FakeResponse> {
        // The path is compared whole, so the refusal covers the creation of a cash-out and not the
        // longer paths of its approval or rejection.
        if (r.relativePath == QLatin1String("/cash-outs"))
            return FakeApiServer::json(R"({"success":false,"message":"<b>Plafond</b> dépassé"})", 422);
        return std::nullopt;
    });
    open(cashier());
    EXPECT_FALSE(page->error());  // the cash flow failed alone
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return page->cashFlowView()->findChild<QLabel*>(QStringLiteral("cashFlowError"))->text() ==
               QStringLiteral("Flux indisponible");
    }));
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    // The title comes from the server with markup in it and must reach the card character for
    // character.
    EXPECT_EQ(page->cashOutFrame(0)->shownRows().first().item->card.title, QStringLiteral("<b>x</b>"));

    FinancialTreasuryPage::openCreateDialog();
    TreasuryMovementFormPage* form = page->form();
    ASSERT_TRUE(form);
    // Opened from the cash-outs tab of a register, the form starts on that type, so no tile is
    // clicked here.
    EXPECT_EQ(form->movementType(), QStringLiteral("cash_out"));
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formTitleField")), QStringLiteral("Achat"));
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formAmount")), QStringLiteral("50"));
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formBeneficiary")), QStringLiteral("Librairie"));
    form->submit();
    ASSERT_TRUE(snackShows(QStringLiteral("<b>Plafond</b> dépassé")));
    // Left to its automatic format, a QLabel would take this text for markup and show the word in
    // bold without its tags.
    EXPECT_EQ(SnackBar::current(page)->textFormat(), Qt::PlainText);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSubmitting(); }));
    // The same pointer as before the save: the form was kept, not closed and built again with
    // copied values.
    EXPECT_EQ(page->form(), form);
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("formTitleField"))->text(), QStringLiteral("Achat"));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("formBeneficiary"))->text(), QStringLiteral("Librairie"));
    // "1,2,3", 0 and more than two decimals are refused under the field, as typed; nothing is sent.
    const QList<std::pair<const char*, QString>> refused{
        {"1,2,3", QStringLiteral("« 1,2,3 » n'est pas un montant")},
        {"0", QStringLiteral("Le montant doit être supérieur à 0")},
        {"12,345", QStringLiteral("« 12,345 » n'est pas un montant")},
    };
    for (const auto& [bad, message] : refused) {
        // typeInto selects the old text first, so each case replaces the one before.
        typeInto(form->findChild<QLineEdit*>(QStringLiteral("formAmount")), QString::fromLatin1(bad));
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("formAmountError"))->text(), message) << bad;
        EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("formSubmit"))->isEnabled()) << bad;
        // Called directly although the button is off: the form must refuse by itself, whichever
        // way the save is asked for.
        form->submit();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSubmitting(); }));
    }
    // A title past the form's bound stays whole as typed and is refused with that bound.
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formAmount")), QStringLiteral("50"));
    // The phrase has 21 characters; 13 copies make 273 and the cut leaves 270, which is 15 past
    // the bound of 255. The cut falls inside a word, so trimming would not change the length.
    const QString longTitle = QStringLiteral("Achat de fournitures ").repeated(13).left(270);
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formTitleField")), longTitle);
    form->submit();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSubmitting(); }));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("formTitleField"))->text(), longTitle);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("formTitleError"))->text(),
              QStringLiteral("Au plus 255 caractères (270 saisis)"));
    // The one request is the create refused with 422 at the start; none of the later attempts
    // reached the server.
    EXPECT_EQ(server.count("POST", "/cash-outs"), 1);
}

TEST_F(FinancePageJourney, CashFlowTab_FromTheServersTotals_MarkersAndLabels) {
    open(cashier());
    TreasuryCashFlowTab* flux = page->cashFlowView();
    // The tab is not the current one, so isVisible() would be false. isVisibleTo() asks whether
    // the label would show if the tab did.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return flux->findChild<QLabel*>(QStringLiteral("cashFlowPeriod"))->isVisibleTo(flux); }));
    EXPECT_EQ(flux->findChild<QLabel*>(QStringLiteral("cashFlowPeriod"))->text(),
              QStringLiteral("Période : 01/04/2025 → 15/03/2026"));
    QStringList titles, totals;
    for (QLabel* l : flux->findChildren<QLabel*>(QStringLiteral("seriesTitle"))) titles << l->text();
    for (QLabel* l : flux->findChildren<QLabel*>(QStringLiteral("seriesTotal"))) totals << l->text();
    // The titles are compared as a list, so the order of the series counts. The indexes used below
    // depend on it: 0 is the student payments, 2 the credit repayments.
    EXPECT_EQ(titles, (QStringList{"Paiements élèves", "Entrées caisse", "Remboursements crédit", "Sorties caisse",
                                   "Crédits agents"}));
    // Header totals come from "totals", not from the points (100 + 300).
    EXPECT_EQ(totals.first(), QStringLiteral("999 FC"));
    const QList<LineAreaChart*> charts = flux->findChildren<LineAreaChart*>(QStringLiteral("seriesChart"));
    ASSERT_EQ(charts.size(), 5);
    EXPECT_TRUE(charts[0]->style().showMarkers);
    // The highest point of the series is 300, and the axis ends a fifth above it: 300 * 1.2 = 360.
    EXPECT_DOUBLE_EQ(charts[0]->style().maxY, 360.0);
    // "Janvier 2026": the month whole, its year on two digits.
    EXPECT_EQ(charts[0]->bottomLabels().first().second, QStringLiteral("Janvier 26"));
    // A series with no amount shows its text in place of the chart.
    QList<QLabel*> empties = flux->findChildren<QLabel*>(QStringLiteral("seriesEmpty"));
    // The repayments are 0 in both points, so the text takes the place of the chart. Visibility is
    // asked relative to the series' own widget, as the tab is still hidden.
    EXPECT_TRUE(empties[2]->isVisibleTo(flux->findChildren<QWidget*>(QStringLiteral("cashFlowSeries"))[2]));
    EXPECT_EQ(empties[2]->text(), QStringLiteral("Aucun mouvement sur cette période"));
    QStringList breakdown;
    for (QLabel* l : flux->findChildren<QLabel*>(QStringLiteral("breakdownTitle"))) breakdown << l->text();
    EXPECT_EQ(breakdown, (QStringList{"Total entrées", "Total sorties", "Solde net"}));
    const QList<QLabel*> amounts = flux->findChildren<QLabel*>(QStringLiteral("breakdownAmount"));
    // Net of the totals: 1004 - 40 = 964.
    EXPECT_EQ(amounts.last()->text(), QStringLiteral("964 FC"));

    // Thirteen points: no markers; no points at all: the empty text.
    JsonObject many = backend.state().cashFlow;
    JsonArray points;
    // The January point thirteen times over, one more than the last count that still gets markers;
    // the two seeded points had them.
    for (int i = 0; i < 13; ++i) points.push_back(many.at("points").as_array()[0]);
    many["points"] = points;
    backend.setCashFlow(many);
    // Awaited to its end, so the charts can be read on the next line. The chart pointers taken
    // earlier are used again, which means that a new load updates the widgets in place.
    TestSupport::await(page->loadCashFlow(QString::fromLatin1(kSection), QString::fromLatin1(kFc)));
    EXPECT_FALSE(charts[0]->style().showMarkers);
    many["points"] = JsonArray();
    backend.setCashFlow(many);
    TestSupport::await(page->loadCashFlow(QString::fromLatin1(kSection), QString::fromLatin1(kFc)));
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashFlowTab);  // opened again: read again
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return ready() && flux->findChild<QLabel*>(QStringLiteral("cashFlowEmpty"))->isVisible(); }));
    EXPECT_EQ(flux->findChild<QLabel*>(QStringLiteral("cashFlowEmpty"))->text(),
              QStringLiteral("Aucune donnée sur cette période"));
}

namespace {

// Stands for the confirmations tab: each load reports the count of two confirmations, as the
// real tab does once its answer is in.
class FakeConfirmationsTab : public QLabel {
public:
    // The base class is initialised before the members, so the uuid is read for the label before
    // the inputs are moved away. The counter belongs to the test, which learns from it how many
    // loads the page asked for.
    FakeConfirmationsTab(TreasuryPayrollTabInputs inputs, QWidget* parent, int* loads)
        : QLabel(inputs.degreeSchoolUuid, parent), m_inputs(std::move(inputs)), m_loads(loads) {
        load();
    }
    void load() {
        ++*m_loads;
        // Reports from the event loop, once the constructor has returned, as a network answer
        // would. With this as context object, the call is dropped if the tab is destroyed first.
        QTimer::singleShot(0, this, [this] {
            // One count is a number and the other a text; both must be added up, 2 + 1 = 3, which
            // is the badge expected in the test below.
            m_inputs.reportPendingCount(TreasuryPayrollHooks::pendingCount(
                {obj(R"({"pending_destinations_count":2})"), obj(R"({"pending_destinations_count":"1"})")}));
        });
    }

private:
    TreasuryPayrollTabInputs m_inputs;
    int* m_loads;
};

}  // namespace

TEST_F(FinancePageJourney, PayrollHook_AbsentUntilRegistered_ThenBadgeAndSlipPrint) {
    JsonObject tranche =
        movement(QStringLiteral("pay-1"), QStringLiteral("Paie mars"), 300, QStringLiteral("pending_validation"));
    // This flag sets the record apart from an ordinary cash-out: it changes who may approve it,
    // the message shown afterwards and the slip offered for printing.
    tranche["is_payroll_tranche"] = true;
    tranche["beneficiary"] = "Awa Mbuyi";
    backend.state().cashOuts = {tranche};
    open(cashier());
    EXPECT_EQ(page->tabs()->count(), 6);
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    EXPECT_FALSE(page->cashOutFrame(0)->shownRows().first().item->card.canPrint);
    // The hooks are set after this page is gone, so that the page built by the next open() finds
    // them from the start. The QPointer is null by then, and deleting null does nothing.
    delete page;

    QStringList printed;
    auto& hooks = TreasuryPayrollHooks::instance();
    int tabLoads = 0;
    hooks.createConfirmationsTab = [&tabLoads](TreasuryPayrollTabInputs inputs, QWidget* parent) -> QWidget* {
        return new FakeConfirmationsTab(std::move(inputs), parent, &tabLoads);
    };
    // The cast holds because the factory just above is the only source of these tabs.
    hooks.reloadConfirmationsTab = [](QWidget* tab) { static_cast<FakeConfirmationsTab*>(tab)->load(); };
    // The parameters are taken by value, as suits a coroutine that may go on after its caller. It
    // awaits nothing and writes down one "agent|id" line per call, so the size of the list is the
    // number of slips printed.
    hooks.printWithdrawalSlip = [&printed](QPointer<QWidget>, std::optional<QString> agent,
                                           QString id) -> QCoro::Task<> {
        printed << agent.value_or(QString()) + u'|' + id;
        co_return;
    };
    // A manager without the validation right validates a payroll tranche.
    open(cashier());
    // Six tabs without the hook, seven with it.
    ASSERT_EQ(page->tabs()->count(), 7);
    EXPECT_EQ(page->tabs()->bar()->tabText(FinancialTreasuryPage::payrollTab), QStringLiteral("Paies à confirmer"));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return page->tabs()->badgeText(FinancialTreasuryPage::payrollTab) == QLatin1String("3"); }));
    EXPECT_EQ(tabLoads, 1) << "opening the page loads the confirmations once";
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    // choose() asserts that the entry is in the menu, so this line also checks that a cashier is
    // offered the approval of this kind of record.
    choose(page->cashOutFrame(0), 0, QStringLiteral("approve"));
    ASSERT_TRUE(snackShows(QStringLiteral("Retrait de paie validé")));
    // The button in the snack bar is the first way to print the slip; the row's own button, tried
    // below, is the second and goes through the same hook.
    QPushButton* print = SnackBar::currentAction(page);
    ASSERT_TRUE(print);
    EXPECT_EQ(print->text(), QStringLiteral("Imprimer la fiche"));
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return printed.size() == 1; }));
    EXPECT_EQ(printed.first(), QStringLiteral("Awa Mbuyi|") + U("pay-1"));
    // Once approved, the row prints from its own button and offers only its hint.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return ready() && page->cashOutFrame(0)->shownRows().first().item->card.canPrint; }));
    page->cashOutFrame(0)->print(0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return printed.size() == 2; }));
    EXPECT_EQ(page->cashOutFrame(0)->shownRows().first().item->card.unavailableHint,
              QStringLiteral("Retrait de paie validé — non modifiable"));
}

TEST_F(FinancePageJourney, Credits_RepayOnTheRemainingAmount_DeleteWarns_RefusedValidationKeepsTheList) {
    JsonObject open1 =
        movement(QStringLiteral("loan-1"), QStringLiteral("Crédit Awa"), 100, QStringLiteral("open"), QString());
    // 100 were lent and 12.5 are still owed: the smaller figure is the one that the card, the
    // summary and the repayment limit must use.
    open1["remaining_amount"] = 12.5;
    JsonObject pending = movement(QStringLiteral("loan-2"), QStringLiteral("Crédit Zoé"), 40,
                                  QStringLiteral("pending_validation"), QString());
    backend.state().loans = {open1, pending};
    open(admin());
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::loansTab);
    TreasuryMovementListFrame* loans = page->loanFrame();
    ASSERT_EQ(loans->shownRows().size(), 2);
    // Rows are looked up by uuid and not by position, because the list is built again after each
    // action and its order may change. Gives -1 when the credit is not shown.
    const auto rowOf = [&](const QString& uuid) {
        for (int i = 0; i < loans->shownRows().size(); ++i)
            if (std::get<LoanModel>(loans->shownRows()[i].item->record).uuid == U(uuid)) return i;
        return -1;
    };
    EXPECT_EQ(loans->shownRows()[rowOf("loan-1")].item->card.amountCaption, QStringLiteral("Reste dû"));
    // The two sums are kept apart: 12,5 still owed on the open credit, 40 on the one that waits
    // for validation.
    EXPECT_TRUE(loans->toolbar()->summaryText().contains(QStringLiteral("Reste dû 12,5 FC · En attente 40 FC")))
        << loans->toolbar()->summaryText().toStdString();

    choose(loans, rowOf("loan-1"), QStringLiteral("repay"));
    QDialog* dialog = openDialog(QStringLiteral("repayDialog"));
    ASSERT_TRUE(dialog);
    auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("repayAmount"));
    // The field starts with the full amount owed, written with a point and two decimals, while the
    // text typed by the user may have a comma.
    EXPECT_EQ(amount->text(), QStringLiteral("12.50"));
    // Nothing above what remains (a register cannot take back money it never lent), nothing at 0,
    // nothing that does not read: said under the field as typed, "Enregistrer" off, nothing sent.
    const QList<std::pair<const char*, QString>> refused{
        {"0", QStringLiteral("Le montant doit être supérieur à 0")},
        {"abc", QStringLiteral("« abc » n'est pas un montant")},
        {"12,51", QStringLiteral("Le montant dépasse le reste dû (12,5 FC)")},
        {"200", QStringLiteral("Le montant dépasse le reste dû (12,5 FC)")},
    };
    // The limit is exact to the cent: 12,51 is refused against 12,50 owed. Each click on the
    // disabled button must do nothing, and the count of 0 checked further down covers these clicks
    // together.
    for (const auto& [bad, message] : refused) {
        amount->clear();
        QTest::keyClicks(amount, QString::fromLatin1(bad));
        EXPECT_EQ(amount->text(), QString::fromLatin1(bad));
        EXPECT_EQ(NumericField::shownMessage(amount), message) << bad;
        EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("repayConfirm"))->isEnabled()) << bad;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("repayConfirm")), Qt::LeftButton);
    }
    // Nothing typed: "Enregistrer" says it.
    amount->clear();
    // An empty field does not switch the button off as a wrong amount does: the click goes through
    // and the message in the dialog explains what is missing.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("repayConfirm")), Qt::LeftButton);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("repayMessage"))->text(), QStringLiteral("Saisissez le montant remboursé"));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return dialog->isVisible(); }, 100));
    EXPECT_EQ(server.count("POST", QStringLiteral("/loans/") + U("loan-1") + QStringLiteral("/repay")), 0);
    // Exactly what is owed, which is still allowed and brings the rest to 0, so the credit is
    // expected to close.
    amount->setText(QStringLiteral("12,5"));
    QPushButton* confirm = dialog->findChild<QPushButton*>(QStringLiteral("repayConfirm"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTest::mouseClick(confirm, Qt::LeftButton);  // off while the first runs
    ASSERT_TRUE(snackShows(QStringLiteral("Remboursement enregistré")));
    ASSERT_EQ(server.count("POST", QStringLiteral("/loans/") + U("loan-1") + QStringLiteral("/repay")), 1);
    // The whole body is compared, so it carries the amount as a number and nothing else.
    EXPECT_EQ(JsonText::toBytes(bodyOf(
                  server.requests("POST", QStringLiteral("/loans/") + U("loan-1") + QStringLiteral("/repay")).first())),
              QByteArray(R"({"amount":12.5})"));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return ready() && page->loans().first().status == QLatin1String("closed"); }));

    backend.setBeforeWrite([](const RecordedRequest& r) -> std::optional<FakeResponse> {
        // Matches any approval path and lets other writes through.
        if (r.relativePath.endsWith(QLatin1String("/approve")))
            return FakeApiServer::json(R"({"success":false,"message":"Solde caisse insuffisant"})", 422);
        return std::nullopt;
    });
    choose(loans, rowOf("loan-2"), QStringLiteral("approve"));
    ASSERT_TRUE(snackShows(QStringLiteral("Solde caisse insuffisant")));
    EXPECT_EQ(server.count("POST", QStringLiteral("/loans/") + U("loan-2") + QStringLiteral("/approve")), 1);
    // Refused: the list is read again and still shows the credit waiting.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ready() && rowOf("loan-2") >= 0; }));

    choose(loans, rowOf("loan-2"), QStringLiteral("delete"));
    const QString warning = QStringLiteral(
        "Supprimer « Crédit Zoé » ? La sortie caisse et les remboursements liés seront aussi supprimés.");
    // The dialog is recognised by a label with exactly this text, so finding it also checks the
    // wording of the warning, with the credit's title in it.
    QDialog* confirmDelete = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                for (QLabel* l : d->findChildren<QLabel*>())
                    if (l->text() == warning) confirmDelete = d;
        return confirmDelete != nullptr;
    }));
    // reject() is the negative answer, after which no DELETE may follow.
    confirmDelete->reject();
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return server.count("DELETE", QStringLiteral("/loans/") + U("loan-2")) == 0; }, 100));
}

TEST_F(FinancePageJourney, TenThousandCashIns_SearchFiltersSortsBadges) {
    // The expected sums are kept in whole cents, as adding 0.1 thousands of times in floating
    // point would drift.
    qint64 approvedCents = 0;
    qint64 pendingCents = 0;
    {
        std::lock_guard lock(backend.state().mutex);
        QList<JsonObject>& ins = backend.state().cashIns;
        ins.clear();
        // Even rows are worth 20 cents and odd ones 10, and the first 150 are pending: 75 * 20 +
        // 75 * 10 = 2250 cents. The other 9850 give 4925 * 30 = 147750 cents. Each tenth row is a
        // student payment, 1000 in all, of which 15 are pending.
        for (int i = 0; i < 10000; ++i) {
            (i < 150 ? pendingCents : approvedCents) += i % 2 ? 10 : 20;
            JsonObject m = movement(
                QStringLiteral("in-%1").arg(i),
                i % 10 == 0 ? QStringLiteral("Paiement élève %1").arg(i) : QStringLiteral("Vente %1").arg(i),
                i % 2 ? 0.1 : 0.2, i < 150 ? QStringLiteral("pending_validation") : QStringLiteral("approved"));
            if (i % 10 == 0) m["entry_type"] = "student_payment";
            ins.append(m);
        }
    }
    open(admin());
    // The page opens on its dashboard: the other tabs' lists are built when they are first shown,
    // with the rows loaded before, and the page's badges are counted without them.
    for (int tab = FinancialTreasuryPage::cashInsTab; tab <= FinancialTreasuryPage::cashFlowTab; ++tab)
        EXPECT_FALSE(page->isTabBuilt(tab)) << tab;
    // The real count is 135; the badge stops at 99 and adds a plus sign.
    EXPECT_EQ(page->tabs()->badgeText(FinancialTreasuryPage::cashInsTab), QStringLiteral("99+"));
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashInsTab);
    EXPECT_TRUE(page->isTabBuilt(FinancialTreasuryPage::cashInsTab));
    EXPECT_FALSE(page->isTabBuilt(FinancialTreasuryPage::cashOutsTab));
    TreasuryMovementListFrame* all = page->cashInFrame(0);
    ASSERT_TRUE(all->isVisible());
    ASSERT_EQ(all->shownRows().size(), 10000);
    // 150 pending, 15 of them student payments: the page badge leaves those out, sub-tabs do not.
    EXPECT_EQ(page->tabs()->badgeText(FinancialTreasuryPage::cashInsTab), QStringLiteral("99+"));
    // 150 pending less the 15 student payments among them, rows 0, 10 and so on up to 140.
    EXPECT_EQ(page->pendingCashInCount(), 135);
    EXPECT_EQ(page->cashInSubTabs()->badgeText(0), QStringLiteral("150"));
    EXPECT_EQ(page->cashInSubTabs()->badgeText(3), QStringLiteral("15"));
    // Amounts of 0.10 and 0.20, summed apart in whole cents: 1 477,5 approved and 22,5 pending.
    const QString totals =
        QStringLiteral("Validé ") + MoneyCents::ofCents(approvedCents)->withSymbol(QStringLiteral("FC")) +
        QStringLiteral(" · En attente ") + MoneyCents::ofCents(pendingCents)->withSymbol(QStringLiteral("FC"));
    // Spelled out as well, so that the total built from the loop's own counters is checked against
    // fixed figures.
    EXPECT_EQ(totals, QStringLiteral("Validé 1 477,5 FC · En attente 22,5 FC"));
    EXPECT_TRUE(all->toolbar()->summaryText().contains(totals)) << all->toolbar()->summaryText().toStdString();

    TreasuryListQuery q;
    // Matches "Paiement élève 0" although the accents, the capitals and the order of the words
    // differ, which gives the 1000 student payments.
    q.search = QStringLiteral("Eleve PAIEMENT");
    all->onQueryChanged(q);
    EXPECT_EQ(all->shownRows().size(), 1000);
    // The one query of the tab filters the other sub-tabs too.
    EXPECT_EQ(page->cashInFrame(3)->shownRows().size(), 1000);
    // No row of this sub-tab fits the search. The text speaks of filters, so the user can tell an
    // empty result from an empty list.
    EXPECT_EQ(page->cashInFrame(4)->shownRows().size(), 0);
    EXPECT_EQ(page->cashInFrame(4)->emptyLabel()->text(), QStringLiteral("Aucun résultat pour ces filtres"));
    // The filter "pending" must take in the stored status "pending_validation". Together with the
    // search it leaves the 15 student payments among the first 150 rows.
    q.status.emplace(QStringLiteral("pending"));
    q.sort = QStringLiteral("name");
    q.ascending = true;
    all->onQueryChanged(q);
    ASSERT_EQ(all->shownRows().size(), 15);
    EXPECT_EQ(all->shownRows().first().item->card.title, QStringLiteral("Paiement élève 0"));
    // A student payment can't be changed from this list, and the row says where to do it.
    EXPECT_EQ(all->shownRows().first().item->card.unavailableHint,
              QStringLiteral("Paiement élève — supprimez-le depuis les paiements"));
}

TEST_F(FinancePageJourney, Layout_EveryTabAndTheFormAtThreeWidths) {
    backend.state().cashOuts = {movement(QStringLiteral("o-1"),
                                         QStringLiteral("Achat de fournitures scolaires pour le trimestre"), 1500.5,
                                         QStringLiteral("pending"))};
    open(admin());
    // Going through the tabs by index also builds each of them, since a tab's content is made when
    // it is first shown.
    for (int tab = 0; tab < page->tabs()->count(); ++tab) {
        page->tabs()->setCurrentIndex(tab);
        EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList()) << "tab " << tab;
    }
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    // The toolbar itself turns compact below 720 px.
    TreasuryListToolbar* toolbar = page->cashOutFrame(0)->toolbar();
    // The width taken by what surrounds the toolbar. Adding it to the wanted width resizes the
    // window so that the toolbar itself gets 719 and then 720, the two sides of its limit.
    const int around = host.width() - toolbar->width();
    for (int width : {719, 720}) {
        host.resize(width + around, 900);
        // The layout follows the resize through the event loop, so both the width and the compact
        // state are awaited.
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            return toolbar->width() == width && toolbar->isCompact() == (width < 720);
        })) << width
            << " toolbar " << toolbar->width();
    }
    FinancialTreasuryPage::openCreateDialog();
    ASSERT_TRUE(page->form());
    // Each type brings its own set of fields, so the widths are checked again after each tile.
    for (const char* type : {"cash_in", "cash_out", "loan", "transfer"}) {
        QTest::mouseClick(page->form()->findChild<QToolButton*>(QStringLiteral("typeTile_") + type), Qt::LeftButton);
        EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList()) << type;
    }
    // The back action closes the form on the tab it was opened from.
    page->closeForm();
    EXPECT_EQ(page->tabs()->currentIndex(), int(FinancialTreasuryPage::cashOutsTab));
}

// Writes whose dialog or form the user tries to close while the server works: Esc, the close
// icon, "Annuler" and the shell's back action do nothing until the answer, and the page applies
// it: one repayment, shown once, the credit closed and no longer offered for repayment; the
// rejection shown on its row; one movement from the form.
TEST_F(FinancePageJourney, WritesInFlight_DialogsAndForm_HeldUntilTheAnswer_AppliedOnce) {
    JsonObject owed = movement(QStringLiteral("loan-1"), QStringLiteral("Crédit Awa"), 100, QStringLiteral("open"), {});
    // The repayment made below covers exactly this amount, so the credit must end up closed.
    owed["remaining_amount"] = 12.5;
    backend.state().loans = {owed};
    backend.state().cashOuts = {
        movement(QStringLiteral("out-1"), QStringLiteral("Achat craies"), 30, QStringLiteral("pending_validation"))};
    open(admin());
    // Writes take 400 ms and reads none: this is the time in which the test tries to close the
    // dialogs and the form, while the reloads stay quick.
    backend.setDelay([](const RecordedRequest& r) { return r.method == QLatin1String("GET") ? 0 : 400; });
    // Three ways out in a row, the Escape key, the window's close and the cancel button, none of
    // which may work while the write is running.
    const auto tryToClose = [](QDialog* dialog, const QString& cancel) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        QTest::mouseClick(dialog->findChild<QPushButton*>(cancel), Qt::LeftButton);
    };
    // Tells whether the first row's menu holds an action, without running it. The menu is closed
    // again, or the next shownMenu() could find this one.
    const auto offered = [&](TreasuryMovementListFrame* frame, const QString& action) {
        if (!frame->openActions(0)) return false;
        QMenu* menu = shownMenu();
        const bool found = menu && menu->findChild<QAction*>(QStringLiteral("movementMenu_") + action);
        if (menu) menu->close();
        return found;
    };

    page->tabs()->setCurrentIndex(FinancialTreasuryPage::loansTab);
    choose(page->loanFrame(), 0, QStringLiteral("repay"));
    // A QPointer, because an accepted close may destroy the dialog: the check after tryToClose
    // then fails on null and does not read a dead object.
    QPointer<QDialog> repay = openDialog(QStringLiteral("repayDialog"));
    ASSERT_TRUE(repay);
    repay->findChild<QLineEdit*>(QStringLiteral("repayAmount"))->setText(QStringLiteral("12,5"));
    QTest::mouseClick(repay->findChild<QPushButton*>(QStringLiteral("repayConfirm")), Qt::LeftButton);
    tryToClose(repay, QStringLiteral("repayCancel"));
    EXPECT_TRUE(repay && repay->isVisible());
    ASSERT_TRUE(snackShows(QStringLiteral("Remboursement enregistré")));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return ready() && page->loans().first().status == QLatin1String("closed"); }));
    EXPECT_EQ(server.count("POST", QStringLiteral("/loans/") + U("loan-1") + QStringLiteral("/repay")), 1);
    EXPECT_FALSE(offered(page->loanFrame(), QStringLiteral("repay")));
    // A repayment also appears among the cash-ins as a movement linked to the credit, so counting
    // these shows whether it was applied twice on the page.
    int repayments = 0;
    for (const CashInModel& in : page->cashIns()) repayments += in.isLoanRepayment() ? 1 : 0;
    EXPECT_EQ(repayments, 1);

    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    choose(page->cashOutFrame(0), 0, QStringLiteral("reject"));
    QPointer<QDialog> reject = openDialog(QStringLiteral("rejectDialog"));
    ASSERT_TRUE(reject);
    reject->findChild<QPlainTextEdit*>(QStringLiteral("rejectReason"))->setPlainText(QStringLiteral("Doublon"));
    QTest::mouseClick(reject->findChild<QPushButton*>(QStringLiteral("rejectConfirm")), Qt::LeftButton);
    tryToClose(reject, QStringLiteral("rejectCancel"));
    EXPECT_TRUE(reject && reject->isVisible());
    ASSERT_TRUE(snackShows(QStringLiteral("Mouvement rejeté")));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return ready() && page->cashOuts().first().status == QLatin1String("rejected"); }));
    EXPECT_EQ(server.count("POST", QStringLiteral("/cash-outs/") + U("out-1") + QStringLiteral("/reject")), 1);

    // The form: the back press while "Créer" runs keeps it; the movement is recorded once.
    FinancialTreasuryPage::openCreateDialog();
    TreasuryMovementFormPage* form = page->form();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("typeTile_cash_in")), Qt::LeftButton);
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formTitleField")), QStringLiteral("Vente uniformes"));
    typeInto(form->findChild<QLineEdit*>(QStringLiteral("formAmount")), QStringLiteral("250"));
    // Read here and not assumed, since the repayment above has already added a cash-in to the
    // seeded one.
    const int before = int(backend.cashIns().size());
    form->submit();
    // The back press must fall between the arrival of the request and its delayed answer, so the
    // request is awaited first.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/cash-ins") == 1; }));
    EXPECT_TRUE(AppBackDispatcher::instance().handle());  // taken, and nothing happens
    EXPECT_EQ(page->form(), form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->form() && ready(); }));
    EXPECT_EQ(server.count("POST", "/cash-ins"), 1);
    EXPECT_EQ(backend.cashIns().size(), before + 1);
    // The server's count and the page's list are checked apart: a movement recorded once could
    // still be shown twice.
    int shown = 0;
    for (const CashInModel& in : page->cashIns()) shown += in.title == QLatin1String("Vente uniformes") ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

namespace {

// The lists keep the window's height: scrolled down, the header (register, currency, period) and
// the filters fold away and a 1280×800 window shows at least six whole cards; back at the top they
// show again. A short card takes less room than one with a note and both stamps.
TEST_F(FinancePageJourney, ScrolledList_FoldsTheHeader_SixCardsAt1280x800_BackAtTheTopItShows) {
    // Fourteen more cash-ins beside the seeded one make the list longer than the window, so that
    // there is something to scroll. Each has a reason, which makes its card taller than the
    // shortest kind.
    for (int i = 0; i < 14; ++i) {
        JsonObject m = movement(QStringLiteral("in-f%1").arg(i), QStringLiteral("Achat de fournitures"), 10 + i,
                                QStringLiteral("approved"));
        m["reason"] = "Fournitures du trimestre";
        backend.state().cashIns.append(m);
    }
    host.resize(1280, 744);  // an 800 px window less its app bar
    open(admin());
    page->tabs()->setCurrentIndex(1);
    TreasuryMovementListFrame* frame = page->cashInFrame(0);
    ASSERT_TRUE(frame);
    QListView* list = frame->listView();
    // Lets the pending layout events run, so that the sizes read below are the final ones.
    QCoreApplication::processEvents();
    // Counts the rows whose rectangle lies entirely inside the viewport; a card cut by its edge
    // does not count.
    const auto wholeCards = [&] {
        int whole = 0;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            if (list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)))) ++whole;
        return whole;
    };
    auto* places = page->findChild<QWidget*>(QStringLiteral("financePlaces"));
    ASSERT_TRUE(places);
    EXPECT_FALSE(page->headerFolded());
    EXPECT_TRUE(places->isVisible());
    EXPECT_TRUE(frame->toolbar()->filtersShown());

    // A short scroll of 40 from the top is already enough to fold the header.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 40);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->headerFolded(); }));
    // Folding gives the list more height, so the layout must settle again before the cards are
    // counted.
    QCoreApplication::processEvents();
    EXPECT_FALSE(places->isVisible());
    EXPECT_FALSE(frame->toolbar()->filtersShown());
    // The tabs stay when the rest of the header folds, as they are the way to the other lists.
    EXPECT_TRUE(page->tabs()->isVisible());
    EXPECT_GE(wholeCards(), 6);

    // Back at the minimum, not merely higher up: the header returns at the top of the list.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->minimum());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->headerFolded(); }));
    EXPECT_TRUE(places->isVisible());
    EXPECT_TRUE(frame->toolbar()->filtersShown());

    // a card without note nor stamp is shorter than the tallest one
    TreasuryMovementCardData shortCard;
    shortCard.title = QStringLiteral("Achat");
    shortCard.amount = MoneyCents::parse(QStringLiteral("10"));
    // Copied from the short card, so the note and the stamps are the only difference when both are
    // measured with the same font and width.
    TreasuryMovementCardData tall = shortCard;
    tall.note = QStringLiteral("Une note assez longue pour tenir sur deux lignes dans une carte étroite de téléphone");
    tall.recordedBy = QStringLiteral("Pascal Mutombo");
    tall.recordedAt = QStringLiteral("2026-03-10T09:00:00Z");
    tall.confirmedAt = QStringLiteral("2026-03-10T10:00:00Z");
    EXPECT_LT(TreasuryMovementCardDelegate::rowHeight(shortCard, list->font(), 360),
              TreasuryMovementCardDelegate::rowHeight(tall, list->font(), 360));
    // on a phone a title that does not fit beside its status keeps its line, the status under it
    TreasuryMovementCardData titled = shortCard;
    titled.title = QStringLiteral("Paie novembre 2026 — Joseph Ilunga");
    titled.status = QStringLiteral("approved");
    // The same card measured at two widths: at 1200 the title and the status share a line, at 360
    // the status moves below and adds to the height.
    EXPECT_GT(TreasuryMovementCardDelegate::rowHeight(titled, list->font(), 360),
              TreasuryMovementCardDelegate::rowHeight(titled, list->font(), 1200));
}

}  // namespace
