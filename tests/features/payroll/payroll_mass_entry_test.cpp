// The mass entry of a manual-input component against a fake payroll server that keeps its pay
// runs: the prefill from the chosen period, a period change, and a save (what each calculation
// carries, what the server kept, how many requests it took).
#include "core/network/network_test_fixture.h"

#include "features/payroll/presentation/state/payroll_reference_lists.h"
#include "features/payroll/presentation/widgets/payroll_catalog_tab.h"
#include "features/payroll/presentation/widgets/payroll_config_detail.h"
#include "features/payroll/presentation/widgets/payroll_manual_mass_entry_page.h"

#include "core/navigation/snack_bar.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/widgets/numeric_field.h"
#include "payroll_catalog_test_support.h"
#include "support/layout_check.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <mutex>

namespace {

const QString kSchool = QStringLiteral("ds-1");

// For literals that hold a JSON object: the parse result is used without a check.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }

// Wraps data as the payroll routes answer when they succeed. The body says success whatever the
// status, so the failing read of the runs is written out by hand instead.
FakeResponse envelope(const Json& data, int status = 200) {
    JsonObject body;
    body["success"] = true;
    body["data"] = data;
    return FakeApiServer::json(JsonText::toBytes(body), status);
}

// The pay runs of each period as the payroll server keeps them, and how it answers.
struct RunsStore {
    // Held by the handlers, and by a test that changes the store once the page is open. What is
    // written in SetUp or before open() needs no lock, because no request has been made yet.
    std::mutex mutex;
    // By period uuid, with one run per agent: a calculation replaces the agent's earlier run.
    QMap<QString, QList<JsonObject>> byPeriod;
    // Slows the reading of one period's runs, so a test can look at the page while it waits or
    // make one answer arrive after another.
    QMap<QString, int> delayMs;
    // Periods whose runs answer with a 500 when read; calculations are not affected.
    QSet<QString> failing;
    QSet<QString> dropsHs;  // agents whose HS amount the server does not keep (not aligned)
    // Slows the calculations, so that the progress text stays up long enough to be seen.
    int calculateDelayMs = 0;
};

class PayrollMassEntryTest : public NetworkTest {
protected:
    // Sets up the routes and the stored runs before a page exists. The data is chosen for its
    // differences: an agent who is not aligned, a closed period between two drafts, and pay lines
    // from several sources.
    void SetUp() override {
        useCloud(server.baseUrl());
        server.on("GET", "/payroll/profiles", [](const RecordedRequest&) {
            return envelope(JsonArray{obj(R"({"user_id":"u1","agent_name":"Alain"})"),
                                      obj(R"({"user_id":"u2","agent_name":"Béa","matricule":"MX-2"})"),
                                      obj(R"({"user_id":"u3","agent_name":"Chloé"})"),
                                      obj(R"({"user_id":"u4","agent_name":"Non aligné","is_aligned":false})")});
        });
        // Listed out of order on purpose of the choice to be made: February is the latest period
        // still in draft, and January, though later than December, is closed.
        server.on("GET", "/payroll/periods", [](const RecordedRequest&) {
            return envelope(
                JsonArray{obj(R"({"uuid":"p-dec","name":"Décembre 2024","status":"draft","year":2024,"month":12})"),
                          obj(R"({"uuid":"p-jan","name":"Janvier 2025","status":"closed","year":2025,"month":1})"),
                          obj(R"({"uuid":"p-feb","name":"Février 2025","status":"draft","year":2025,"month":2})")});
        });
        server.on("GET", "/payroll/runs", [this](const RecordedRequest& r) {
            const QString period = r.query.value("payroll_period_id");
            // Held until the answer is built. The delay is handed over in the answer rather than
            // slept here, so a slow period does not keep the lock from other requests.
            std::unique_lock lock(runs.mutex);
            FakeResponse answer = runs.failing.contains(period)
                                      ? FakeApiServer::json(R"({"message":"Lecture des paies impossible"})", 500)
                                      : [&] {
                                            JsonArray list;
                                            for (const JsonObject& run : runs.byPeriod.value(period))
                                                list.push_back(run);
                                            return envelope(list);
                                        }();
            answer.delayMs = runs.delayMs.value(period);
            return answer;
        });
        // Stands in for the server's calculation: the inputs received become the lines of the
        // agent's run, and nothing else does.
        server.on("POST", "/payroll/runs/calculate", [this](const RecordedRequest& r) {
            const JsonObject body = JsonText::parse(r.body)->as_object();
            const QString period = JsonParse::asText(body, "payroll_period_id").value_or(QString());
            const QString user = JsonParse::asText(body, "user_id").value_or(QString());
            std::unique_lock lock(runs.mutex);
            JsonArray items;
            // A body without inputs gives a run with no lines.
            if (const JsonObject* inputs = JsonParse::field(body, "inputs").if_object())
                for (const auto& entry : *inputs) {
                    JsonObject line;
                    line["code"] = entry.key();
                    // For an agent in dropsHs the request succeeds but the HS amount comes back as
                    // 0. The page can notice this only by comparing the answer with what it sent.
                    line["amount"] = runs.dropsHs.contains(user) && entry.key() == "HS" ? Json(0) : entry.value();
                    line["calculation_details"] = JsonObject{{"source", "input"}};
                    items.push_back(line);
                }
            JsonObject run{{"user_id", JsonValue::fromQString(user)}, {"items", items}};
            QList<JsonObject>& list = runs.byPeriod[period];
            // The old run goes as a whole, so an input that is not sent again is lost. This is
            // what obliges the page to send an agent's other typed amounts along with HS.
            list.removeIf([&](const JsonObject& x) { return JsonParse::asText(x, "user_id") == user; });
            list.append(run);
            FakeResponse answer = envelope(run);
            answer.delayMs = runs.calculateDelayMs;
            return answer;
        });
        // Alain has a typed HS, another typed input and a line that comes from his grade. Béa's HS
        // is under code_snapshot in lower case, with 0 as amount and 3000 as raw amount. Chloé's
        // HS is computed by a formula, so it must not be taken for a typed one.
        runs.byPeriod["p-feb"] = {
            obj(R"({"user_id":"u1","items":[{"code":"HS","amount":2500,"calculation_details":{"source":"input"}},
                                             {"code":"PRIME","amount":700,"calculation_details":{"source":"input"}},
                                             {"code":"BASE","amount":900,"calculation_details":{"source":"grade"}}]})"),
            obj(R"({"user_id":"u2","items":[{"code_snapshot":"hs","amount":0,
                     "calculation_details":{"source":"non_aligned_input_kept","raw_amount_before_eligibility":3000}}]})"),
            obj(R"({"user_id":"u3","items":[{"code":"HS","amount":400,"calculation_details":{"source":"formula"}}]})"),
        };
        // A single amount, 111, that February does not have, so a cell showing it proves that
        // December's runs were read.
        runs.byPeriod["p-dec"] = {
            obj(R"({"user_id":"u3","items":[{"code":"HS","amount":111,"calculation_details":{"source":"input"}}]})")};
    }
    // The page goes first, while the server it may still be waiting on is there; the server stops
    // before the base fixture is taken down.
    void TearDown() override {
        page.reset();
        server.stop();
        NetworkTest::TearDown();
    }
    // Waits for two things: the page's own loading and the runs of the chosen period. Cells and
    // the save button can be read only after both.
    void open() {
        page = std::make_unique<PayrollManualMassEntryPage>(
            kSchool, "HS", "Heures supplémentaires", PayrollRemoteDataSource(), [] {}, QStringLiteral("USD ($)"));
        page->resize(900, 700);
        page->show();
        ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isLoading() && page->isPeriodReady(); }));
    }
    QTableView* grid() const { return page->findChild<QTableView*>("massEntryGrid"); }
    QComboBox* periods() const { return page->findChild<QComboBox*>("massEntryPeriod"); }
    QPushButton* save() const { return page->findChild<QPushButton*>("massEntrySave"); }
    // Types into the cell of shown row `row` as a user does: click it, replace its text, Enter.
    void typeCell(int row, const QString& text) {
        const QModelIndex index = grid()->model()->index(row, 1);
        grid()->setCurrentIndex(index);
        grid()->edit(index);
        // The editor is looked for again until it is visible, since the view makes it for the edit
        // and it may not be there at once.
        QLineEdit* editor = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] {
            editor = grid()->findChild<QLineEdit*>("massEntryCellEditor");
            return editor && editor->isVisible();
        }));
        // The old text is removed by a key press of its own. Typing an empty string sends no key,
        // so without this typeCell(0, "") would leave the prefilled amount in place.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Qt emits activated when a user picks an entry, not when code sets the index, so it is
    // emitted by hand after the change.
    void choosePeriod(const QString& uuid) {
        const int index = periods()->findData(uuid);
        periods()->setCurrentIndex(index);
        emit periods()->activated(index);
    }
    // Empty when no bar is up, so it can be polled while waiting for a message.
    QString snack() const {
        QLabel* bar = SnackBar::current(page.get());
        return bar ? bar->text() : QString();
    }
    // In the order in which the server recorded them, since its last clearRequests(). The tests
    // rely on that order to tell the agents apart.
    QList<JsonObject> calculateBodies() const {
        QList<JsonObject> out;
        for (const RecordedRequest& r : server.requests("POST", "/payroll/runs/calculate"))
            out << JsonText::parse(r.body)->as_object();
        return out;
    }

    FakeApiServer server;
    RunsStore runs;
    std::unique_ptr<PayrollManualMassEntryPage> page;
};

// February opens by itself as the latest draft, although January's closed period is also in the
// list. An amount is prefilled when a person typed it; u3's 400 comes from a formula and leaves
// the cell empty.
TEST_F(PayrollMassEntryTest, Boot_LatestOpenPeriodChosen_PrefilledFromInputLinesOnly) {
    open();
    // the period's status in words, never its stored code
    EXPECT_EQ(periods()->currentText(), "Février 2025 · Brouillon");
    EXPECT_EQ(periods()->itemText(1), "Janvier 2025 · Clôturée");
    EXPECT_EQ(page->shownAgentCount(), 3);  // the agent not aligned has no row
    EXPECT_EQ(page->cellText("u1"), "2500");
    EXPECT_EQ(page->cellText("u2"), "3000");  // kept for a non-aligned agent, amount before eligibility
    EXPECT_EQ(page->cellText("u3"), "");      // a computed line is not a typed amount
    // Counts u1 and u2, the cells that hold an amount.
    EXPECT_EQ(page->findChild<QLabel*>("massEntryFilled")->text(), "2 rempli(s)");
    EXPECT_TRUE(page->findChild<QLabel*>("massEntryNote")->text().endsWith("Case vide = 0. (USD ($))"));

    // The search reads the matricule too, whatever the case.
    page->findChild<QLineEdit*>("massEntrySearch")->setText("mx-");
    EXPECT_EQ(page->shownAgentCount(), 1);
    page->findChild<QLineEdit*>("massEntrySearch")->setText("zzz");
    EXPECT_EQ(page->findChild<QLabel*>("massEntryEmpty")->text(), "Aucun résultat.");
}

TEST_F(PayrollMassEntryTest, Save_OtherInputsSentEmptiedPrefillAsZero_KeptAmountChecked_NPlusTwoRequests) {
    // Béa's calculation will succeed while her amount is not kept, which the page must count as a
    // failure.
    runs.dropsHs.insert("u2");
    runs.calculateDelayMs = 150;
    open();
    typeCell(0, "");      // Alain: the prefilled 2500 emptied, so 0 on the server
    typeCell(1, "5000");  // Béa: the server will not keep it
    typeCell(2, "12,5");  // Chloé
    // The emptied cell counts as well: clearing a prefilled amount is a change that has to reach
    // the server.
    EXPECT_EQ(save()->text(), "Enregistrer (3)");
    // From here the record holds the save alone: one read of the runs, three calculations and one
    // refill, the five requests counted below.
    server.clearRequests();

    save()->click();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->progressText() == "Enregistrement 1/3…"; }));
    EXPECT_FALSE(save()->isEnabled());
    EXPECT_FALSE(page->findChild<QWidget*>("massEntryBack")->isEnabled());
    {
        // Set once the calculations are under way. The read that comes before them is over by
        // then, so the delay falls on the refill and leaves time to look at the cells before it
        // arrives.
        std::unique_lock lock(runs.mutex);
        runs.delayMs["p-feb"] = 600;  // the refill after the save
    }
    ASSERT_TRUE(TestSupport::waitUntil(
        [this] {
            return snack() ==
                   "Terminé : 2 ok, 1 échec(s). Montant non conservé (0.0 au lieu de 5000). Vérifiez Aligné / "
                   "type saisie manuelle.";
        },
        10000));
    // While the runs are read again, the cells already show what the answers kept (never empty).
    EXPECT_FALSE(page->isPeriodReady());
    // The server holds 0 for both u1 and u2, and a 0 is shown as an empty cell.
    EXPECT_EQ(page->cellText("u1"), "");
    EXPECT_EQ(page->cellText("u2"), "");
    EXPECT_EQ(page->cellText("u3"), "12.5");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isApplying() && page->isPeriodReady(); }));

    const QList<JsonObject> bodies = calculateBodies();
    ASSERT_EQ(bodies.size(), 3);
    // PRIME goes along because it is a typed input that the new run would otherwise lose. BASE
    // stays out because it comes from the grade. The emptied HS is sent as 0 rather than left out.
    EXPECT_EQ(JsonText::toString(bodies[0]),
              R"({"payroll_period_id":"p-feb","user_id":"u1","inputs":{"PRIME":700,"HS":0}})");
    EXPECT_EQ(JsonText::toString(bodies[1]), R"({"payroll_period_id":"p-feb","user_id":"u2","inputs":{"HS":5000}})");
    EXPECT_EQ(JsonText::toString(bodies[2]), R"({"payroll_period_id":"p-feb","user_id":"u3","inputs":{"HS":12.5}})");
    // One read of the period's runs before the calculations, one refill after them.
    EXPECT_EQ(server.count("GET", "/payroll/runs"), 2);
    EXPECT_EQ(server.requests().size(), 3 + 2);
    // The refill shows what the server kept.
    EXPECT_EQ(page->cellText("u1"), "");
    EXPECT_EQ(page->cellText("u2"), "");
    EXPECT_EQ(page->cellText("u3"), "12.5");
}

// A value that cannot be a pay line is refused in the grid, as the fee grid refuses its cells:
// kept as typed, marked, counted, and the save stays off (nothing is sent) until it is corrected.
// Hours, amounts and counts earned are never negative.
TEST_F(PayrollMassEntryTest, Save_CellOutOfBoundsUnreadableOrNegative_KeptMarkedCountedSaveOff) {
    // Starts from the prefilled grid, with u1 at 2500 and u2 at 3000; the three cells are then
    // given one kind of refusal each.
    open();
    typeCell(1, "123456789012");
    typeCell(2, "1o0");
    EXPECT_EQ(page->cellText("u2"), "123456789012");
    EXPECT_EQ(page->cellText("u3"), "1o0");  // every character kept: never read as 10
    const QModelIndex cell = grid()->model()->index(1, 1);
    // 123,456,789,012 is above the limit of 100,000,000,000 that the message names. The same text
    // serves as tooltip, so the reason can be read from the cell.
    EXPECT_EQ(cell.data(NumericField::ErrorRole).toString(), "Montant trop élevé (maximum 100 000 000 000)");
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), "Montant trop élevé (maximum 100 000 000 000)");
    EXPECT_EQ(grid()->model()->index(2, 1).data(NumericField::ErrorRole).toString(), "« 1o0 » n'est pas un montant");
    EXPECT_EQ(page->findChild<QLabel*>("massEntryRefused")->text(), "2 montants à corriger");
    typeCell(0, "-3");  // three hours taken off the pay: refused
    EXPECT_EQ(grid()->model()->index(0, 1).data(NumericField::ErrorRole).toString(),
              "Le montant ne peut pas être négatif");
    // A refused cell is not a filled one: with all three refused the count is 0, although none of
    // them is empty.
    EXPECT_EQ(page->findChild<QLabel*>("massEntryFilled")->text(), "0 rempli(s)");
    EXPECT_EQ(page->findChild<QLabel*>("massEntryRefused")->text(), "3 montants à corriger");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
    server.clearRequests();

    EXPECT_FALSE(save()->isEnabled());
    // click() does nothing on a disabled button, and the short watch below makes sure that no
    // request leaves later either.
    save()->click();
    EXPECT_TRUE(TestSupport::staysTrue([this] { return server.requests().isEmpty(); }, 200));

    typeCell(0, "2500");
    // The grouping space is dropped and the comma read as the decimal point, which gives 1500.5 in
    // the body.
    typeCell(1, "1 500,5");
    typeCell(2, "");
    EXPECT_TRUE(save()->isEnabled());
    save()->click();
    // Two agents, not three. Chloé's cell is empty and had no prefill, so there is nothing to send
    // for her; Alain's 2500 is sent although it equals the prefill.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "Enregistré : 2 agent(s)."; }, 10000));
    const QList<JsonObject> bodies = calculateBodies();
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(JsonText::toString(bodies[1]), R"({"payroll_period_id":"p-feb","user_id":"u2","inputs":{"HS":1500.5}})");
}

TEST_F(PayrollMassEntryTest, PeriodChange_CellsEmptiedSaveOffUntilRunsLoad_FailureOffersRetry) {
    open();
    // An amount typed and not saved, which must not follow into the next period.
    typeCell(2, "800");
    {
        std::lock_guard lock(runs.mutex);
        // The delay leaves time to check the emptied grid before the failing answer arrives.
        runs.delayMs["p-dec"] = 400;
        runs.failing.insert("p-dec");
    }
    choosePeriod("p-dec");
    // At once: nothing of February stands under December, and nothing can be saved.
    EXPECT_EQ(page->cellText("u1"), "");
    EXPECT_EQ(page->cellText("u3"), "");
    EXPECT_FALSE(save()->isEnabled());
    auto* banner = page->findChild<QWidget*>("massEntryPrefillBanner");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return banner->isVisible(); }));
    EXPECT_EQ(page->findChild<QLabel*>("massEntryPrefillError")->text(), "Lecture des paies impossible");
    // Save stays off after the failure because the empty cells mean that the runs were not read,
    // not that the amounts are 0.
    EXPECT_FALSE(save()->isEnabled());
    EXPECT_EQ(page->cellText("u3"), "");

    {
        std::lock_guard lock(runs.mutex);
        // Only the failure is lifted. The 400 ms delay still holds, so the retry has to be waited
        // for.
        runs.failing.clear();
    }
    page->findChild<QPushButton*>("massEntryPrefillRetry")->click();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->isPeriodReady(); }));
    EXPECT_EQ(page->cellText("u3"), "111");
    EXPECT_TRUE(save()->isEnabled());

    // The period picked last wins, whatever answer comes last.
    {
        std::lock_guard lock(runs.mutex);
        // Makes December's answer arrive after February's, so that an answer out of date comes
        // last.
        runs.delayMs["p-dec"] = 500;
    }
    choosePeriod("p-feb");
    choosePeriod("p-dec");
    choosePeriod("p-feb");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->isPeriodReady() && page->cellText("u1") == "2500"; }));
    // The December answer, later, changes nothing.
    ASSERT_TRUE(
        TestSupport::staysTrue([this] { return page->isPeriodReady() && page->cellText("u1") == "2500"; }, 800));
    // Would read 111 if December's runs had been applied.
    EXPECT_EQ(page->cellText("u3"), "");
}

// The save reads the runs again first, to learn each agent's other inputs. Without them a
// calculation would wipe those amounts, so none is sent and the agents count as failed: the one
// typed here and the two prefilled.
TEST_F(PayrollMassEntryTest, Save_RunsUnreadable_NothingCalculated_AgentsCountedFailed) {
    open();
    typeCell(2, "10");
    {
        // Set after open(), so the prefill has worked and the failure meets the save's own read.
        std::lock_guard lock(runs.mutex);
        runs.failing.insert("p-feb");
    }
    save()->click();
    ASSERT_TRUE(TestSupport::waitUntil(
        [this] { return snack() == "Terminé : 0 ok, 3 échec(s). Lecture des paies impossible"; }));
    EXPECT_EQ(server.count("POST", "/payroll/runs/calculate"), 0);
}

TEST_F(PayrollMassEntryTest, ClosedPeriod_ReadOnly_AndLayoutAtEachWidth) {
    open();
    // January has no stored runs. An empty list is still an answer, so the period becomes ready,
    // and it is its closed status that keeps the cells and the save off.
    choosePeriod("p-jan");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->isPeriodReady(); }));
    EXPECT_FALSE(save()->isEnabled());
    EXPECT_FALSE(grid()->model()->flags(grid()->model()->index(0, 1)) & Qt::ItemIsEditable);
    // Back to an open period, so that the layout is checked with amounts in the cells and the page
    // in its editable state.
    choosePeriod("p-feb");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->isPeriodReady(); }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
}

// From the catalogue: a manual-input component's detail offers the grid, shown in its place.
TEST_F(PayrollMassEntryTest, ConfigDetail_InputComponent_OpensGridInPlaceAndBack) {
    // These collections answer with a plain list instead of the wrapped form of envelope().
    FakeCollectionOptions bare;
    bare.bareList = true;
    for (const char* path :
         {"/payroll/grades", "/payroll/functions", "/payroll/staff-categories", "/payroll/component-categories"})
        server.addCollection(path, {}, bare);
    // The name holds markup, so the titles further down can show that it is displayed as typed.
    // The calculation type "input" is what makes the detail offer the grid.
    server.addCollection(
        "/payroll/components",
        {obj(
            R"({"id":1,"uuid":"c-hs","code":"HS","name":"<b>Heures</b> sup","type":"earning","calculation_type":"input"})")},
        bare);
    server.on("GET", "/currencies/degree-school/*", [](const RecordedRequest&) { return envelope(JsonArray{}); });
    server.on("GET", "/payroll/settings", [](const RecordedRequest&) { return envelope(JsonObject{}); });
    // Declared before the tab, which keeps a pointer to it, so that it is destroyed after the tab.
    PayrollReferenceLists references(kSchool, PayrollRemoteDataSource());
    PayrollCatalogTab tab(&references, nullptr);
    tab.resize(1000, 800);
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    ASSERT_TRUE(PayrollCatalogTest::clickTile(&tab, "componentsList", "HS", PayrollCatalogRow::detail));
    PayrollConfigDetail* detail = nullptr;
    // The assignment inside the condition is intended: it keeps the detail for the lines below
    // once the search has found it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (detail = tab.findChild<PayrollConfigDetail*>()); }));
    EXPECT_EQ(detail->findChild<QLabel*>("manualAgentsTitle")->text(), "Saisie manuelle « <b>Heures</b> sup »");
    EXPECT_EQ(detail->findChild<QLabel*>("manualAgentsTitle")->textFormat(), Qt::PlainText);
    detail->findChild<QPushButton*>("manualAgentsOpen")->click();
    // Checked without a wait: the grid must exist as soon as the click returns, while its data may
    // come later.
    ASSERT_TRUE(detail->massEntry());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return detail->massEntry()->isPeriodReady(); }));
    EXPECT_EQ(detail->massEntry()->cellText("u1"), "2500");
    auto* title = detail->massEntry()->findChild<QLabel*>("massEntryTitle");
    EXPECT_EQ(title->text(), "<b>Heures</b> sup");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    // The button sits inside the page that its click closes. Giving it the focus first covers the
    // case where the page goes away while one of its own children holds the focus.
    detail->massEntry()->findChild<QWidget*>("massEntryBack")->setFocus();
    QTest::mouseClick(detail->massEntry()->findChild<QWidget*>("massEntryBack"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !detail->massEntry(); }));
    // The header is back, which shows that the grid had taken the detail's place and did not close
    // the detail with it.
    EXPECT_TRUE(detail->findChild<QWidget*>("configDetailHeader")->isVisible());
}

}  // namespace
