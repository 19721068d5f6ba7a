// The cashier's "Paies à confirmer" tab against a back end that keeps two validated months with a
// cash register and a bank account: the toolbar's search, filters and sort, a tranche made
// available (and one refused with fresh figures), a withdrawal validated with its slip, a reversal
// with its reason, the reminder of a whole month, the pending badge count, plain server texts and
// the layout of the tab and of the tranche page.
#include "core/network/network_test_fixture.h"

#include "features/payroll_runs/presentation/widgets/payroll_confirm_table_kit.h"
#include "features/payroll_runs/presentation/widgets/payroll_tranche_confirm_page.h"
#include "features/payroll_runs/presentation/widgets/treasury_payroll_confirmations_tab.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/media/pdf_block.h"
#include "core/media/pdf_document.h"
#include "core/navigation/snack_bar.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/money_cents.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <mutex>

namespace {

// Handed to the tab in open() and expected back as degree_school_id in the query of the load.
const QString kSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");

JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }
// A body that is no JSON object reads as an empty one, so a comparison with the expected fields
// fails without stopping the run.
JsonObject body(const RecordedRequest& r) {
    const auto parsed = JsonText::parse(r.body);
    return parsed && parsed->is_object() ? parsed->as_object() : JsonObject{};
}
// The shape of the successful answers here: success, data, and a message only when there is one.
// The tests wait for that message in the snack bar.
FakeResponse envelope(const Json& data, const QString& message = {}) {
    JsonObject out{{"success", true}, {"data", data}};
    if (!message.isEmpty()) out["message"] = JsonValue::fromQString(message);
    return FakeApiServer::json(JsonText::toBytes(out));
}

// A real document rather than placeholder bytes, because the preview loads it and the test
// measures its page. Landscape makes the width greater than the height.
QByteArray slipPdf() {
    PdfDocument doc(PdfPageFormat::a4Landscape());
    doc.add(PdfParagraph::heading(QStringLiteral("Fiche de retrait")));
    return doc.build();
}

// Two validated months. March: a cash register (two agents owed, one already made available and
// waiting for withdrawal) and a bank account (the first agent again, waiting for a transfer).
// February: the cash register only, everything made available.
const char* kRows = R"([
  {"period":{"uuid":"per-mar","name":"Mars 2026"},"currency_symbol":"FC","pending_destinations_count":2,
   "destinations":[
     {"key":"caisse:1","label":"Caisse principale","destination_type":"caisse","destination_id":1,
      "can_confirm":true,"can_settle":true,"available_balance":100000,"balance":100000,"reserved_amount":0,
      "paid_amount":0,"due_amount":80000,"remaining_amount":80000,
      "agents":[
        {"agent_name":"<b>X</b>","user_id":"u1","due_amount":30000,"paid_amount":0,"remaining_amount":30000,
         "pending_withdrawal_amount":0},
        {"agent_name":"Béatrice Kasongo","user_id":"u2","due_amount":50000,"paid_amount":0,
         "remaining_amount":50000,"made_available_amount":50000,"pending_withdrawal_amount":50000,
         "pending_payment_ids":["pay-11","pay-12"],"disbursement_id":"disb-2"}],
      "history":[{"motif":"<i>Fonds insuffisants</i>","mode_label":"50 %","confirmed_by_name":"Caissier"}]},
     {"key":"treasury_account:7","label":"Banque","destination_type":"treasury_account","destination_id":7,
      "can_confirm":true,"can_settle":true,"available_balance":500000,"due_amount":20000,"remaining_amount":5000,
      "agents":[
        {"agent_name":"<b>X</b>","user_id":"u1","due_amount":20000,"paid_amount":15000,"remaining_amount":5000,
         "made_available_amount":15000,"pending_withdrawal_amount":15000,"pending_payment_ids":["pay-21"],
         "disbursement_id":"disb-3"}]}]},
  {"period":{"uuid":"per-feb","name":"Février 2026"},"currency_symbol":"FC","pending_destinations_count":98,
   "destinations":[
     {"key":"caisse:1","label":"Caisse principale","destination_type":"caisse","destination_id":1,
      "can_confirm":true,"available_balance":100000,"due_amount":10000,"remaining_amount":0,
      "agents":[{"agent_name":"Agent Soldé","user_id":"u3","due_amount":10000,"paid_amount":10000,
                 "remaining_amount":0}]}]}])";

// Back end state shared by the request handlers and the tests. The handlers that read or change
// the rows hold the mutex, and so must a test that edits them while the server runs.
struct ConfirmationsBackend {
    std::mutex mutex;
    // Parsed anew for each test, as the fixture is built for each one: figures changed by a test
    // do not reach the next.
    JsonArray rows = JsonText::parse(QByteArray(kRows))->as_array();
    bool refuseConfirm = false;

    // Two of the handlers keep a pointer to this object, so it must live as long as the server may
    // call them. TearDown stops the server before the fixture's members are destroyed.
    void install(FakeApiServer& server) {
        // Answers with the rows as they are now, so a load after a confirmation or a refusal shows
        // the figures it left.
        server.on("GET", "/payroll/confirmations", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            return envelope(rows);
        });
        server.on("POST", "/payroll/periods/*/confirm-destination", [this](const RecordedRequest&) {
            std::lock_guard lock(mutex);
            // The balance drops inside the refusal itself. The read made just before the
            // confirmation therefore still agrees with the screen, and the request gets as far as
            // the 422 without a conflict dialog.
            if (refuseConfirm) {
                // The balance moved meanwhile: refused, and the next load shows the new figure.
                rows[0].as_object()["destinations"].as_array()[0].as_object()["available_balance"] = 1000;
                return FakeApiServer::json(R"({"success":false,"message":"Solde insuffisant pour cette caisse."})",
                                           422);
            }
            auto& dest = rows[0].as_object()["destinations"].as_array()[0].as_object();
            // A fixed result, not worked out from the request: half of the 80 000 remaining, which
            // suits the tranche of 50 % in the test. The available balance stays at 100 000.
            dest["remaining_amount"] = 40000;
            return envelope(JsonObject{}, QStringLiteral("Tranche mise à disposition : 40 000 FC"));
        });
        server.on("POST", "/payroll/disbursement-payments/*/settle", [](const RecordedRequest& r) {
            // The last part but one of the path is the payment, so ".../pay-12/settle" gives
            // "pay-12". The message shown thus tells which payment was settled last.
            return envelope(JsonObject{},
                            QStringLiteral("Retrait validé (%1)").arg(r.relativePath.section(u'/', -2, -2)));
        });
        server.on("POST", "/payroll/disbursement-payments/*/revert", [](const RecordedRequest&) {
            return envelope(JsonObject{}, QStringLiteral("Mise à disposition annulée."));
        });
        server.on("POST", "/payroll/periods/*/notify-remaining", [](const RecordedRequest&) {
            return envelope(JsonObject{}, QStringLiteral("2 agent(s) notifié(s)"));
        });
        server.on("GET", "/payroll/withdrawal-slip.pdf", [](const RecordedRequest&) {
            FakeResponse pdf;
            pdf.body = slipPdf();
            pdf.contentType = QStringLiteral("application/pdf");
            return pdf;
        });
    }
};

// Opens the tab against a fake server and offers ways to read what it shows and to answer its
// dialogs. The callbacks given to the tab only record: reloads counts the page reloads asked for,
// pending holds the last count reported.
class PayrollConfirmationsJourney : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // Waits for the token to be stored, since the first load must already carry it as its
        // Bearer header.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton-caisse")));
        TokenStorage::saveUserData(obj(R"({"id":3,"uuid":"u-caisse","role":"caissier"})"));
        backend.install(server);
    }
    void TearDown() override {
        // A dialog a test leaves open, such as the reversal in the narrow layout, would otherwise
        // be found by visibleDialog() in the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->close();
        // The tab goes before the server stops, so that it is no longer there to send requests to
        // a closed port.
        tab.reset();
        server.stop();
        NetworkTest::TearDown();
    }

    // The width decides between tables and cards, so it is set before the tab is first shown.
    void open(int width = 1280) {
        TreasuryPayrollTabInputs inputs;
        inputs.degreeSchoolUuid = kSchool;
        inputs.reloadPage = [this] { ++reloads; };
        inputs.reportPendingCount = [this](int count) { pending = count; };
        tab = std::make_unique<TreasuryPayrollConfirmationsTab>(inputs);
        tab->resize(width, 900);
        tab->show();
        // Waiting for the end of loading alone is not enough: the rows must have arrived too,
        // since the tests address them by index.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && !tab->rows().isEmpty(); }, 10000));
    }
    // Gives an empty text while no bar is shown, so it can be polled until the expected message
    // comes.
    QString snack() const {
        QLabel* label = SnackBar::current(tab.get());
        return label ? label->text() : QString();
    }
    // The PDF preview is a QDialog as well; it is left out so that it is not taken for a
    // confirmation or for the box shown while the slip is prepared.
    static QDialog* visibleDialog() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !qobject_cast<AppPdfPreviewDialog*>(d))
                return d;
        return nullptr;
    }
    // Polls because dialogs open only after a request or a turn of the event loop. Null after ten
    // seconds, which the caller must check.
    static QDialog* dialogNamed(const QString& name) {
        QDialog* found = nullptr;
        TestSupport::waitUntil(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
                return found != nullptr;
            },
            10000);
        return found;
    }
    // Has to return void, as ASSERT_TRUE and FAIL leave the function with a plain return.
    static void pressInDialog(const QString& text) {
        QDialog* dialog = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil([&] { return (dialog = visibleDialog()) != nullptr; }, 10000));
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text) {
                // Returns right after the click, which may close the dialog whose buttons are
                // being walked through.
                b->click();
                return;
            }
        FAIL() << "no button " << text.toStdString();
    }
    // The agents shown per destination, "period/destination: names".
    QStringList shown() const {
        QStringList out;
        // The visible list holds indexes into data(), not copies: row, then destination, then
        // agent. A filter that hides an agent therefore shows as a missing index in d.agents.
        for (const auto& v : tab->visible()) {
            const auto& row = tab->data().rows[v.row];
            for (const auto& d : v.destinations) {
                QStringList names;
                for (int a : d.agents)
                    names
                        << JsonParse::asText(row.destinations[d.destination].agents[a].map, "agent_name").value_or("");
                out << row.periodUuid + u'/' + row.destinations[d.destination].key + QStringLiteral(": ") +
                           names.join(u',');
            }
        }
        return out;
    }

    FakeApiServer server;
    ConfirmationsBackend backend;
    std::unique_ptr<TreasuryPayrollConfirmationsTab> tab;
    int reloads = 0;
    // Starts below zero so that a reported count of 0 differs from no report at all.
    int pending = -1;
};

}  // namespace

// Each query starts from an empty one, so that a filter is tested alone and nothing is left from
// the step before.
TEST_F(PayrollConfirmationsJourney, ToolbarFiltersAndSorts) {
    open();
    EXPECT_EQ(pending, 100);  // 2 + 98: the finance page shows "99+"
    const RecordedRequest load = server.requests("GET", "/payroll/confirmations").value(0);
    EXPECT_EQ(load.query.value("degree_school_id"), kSchool);
    EXPECT_EQ(load.header("Authorization"), "Bearer jeton-caisse");

    TreasuryListQuery q;
    q.search = QStringLiteral("fonds insuffisants");  // a tranche's motif, accents and case folded
    tab->setQuery(q);
    // The motif is in the history of March's cash register; the bank and February have no such
    // text and drop out.
    ASSERT_EQ(tab->visible().size(), 1);
    ASSERT_EQ(tab->visible()[0].destinations.size(), 1);
    EXPECT_EQ(tab->visible()[0].destinations[0].tranches, QList<int>{0});

    q = {};
    q.status = QStringLiteral("to_withdraw");
    tab->setQuery(q);
    // Agents are kept by the money waiting for them: 50 000 for Béatrice at the cash register, 15
    // 000 for the first agent at the bank. That same first agent has 0 waiting at the cash
    // register and disappears there.
    EXPECT_EQ(shown(), (QStringList{"per-mar/caisse:1: Béatrice Kasongo", "per-mar/treasury_account:7: <b>X</b>"}));

    q = {};
    // The category is compared with destination_type, so a month without a bank account goes away
    // whole.
    q.category = QStringLiteral("treasury_account");
    tab->setQuery(q);
    EXPECT_EQ(shown(), QStringList{"per-mar/treasury_account:7: <b>X</b>"});

    q = {};
    q.sort = QStringLiteral("remaining");
    q.ascending = true;
    tab->setQuery(q);
    // The order changes within a month only: the bank with 5 000 comes before the cash register
    // with 80 000, while February stays last although nothing remains there.
    EXPECT_EQ(shown(), (QStringList{"per-mar/treasury_account:7: <b>X</b>",
                                    "per-mar/caisse:1: <b>X</b>,Béatrice Kasongo", "per-feb/caisse:1: Agent Soldé"}));
}

TEST_F(PayrollConfirmationsJourney, ATrancheMadeAvailableAndOneRefused) {
    open();
    // Month and destination by index: March, cash register.
    tab->confirm(0, 0);
    PayrollTrancheConfirmPage* page = tab->tranchePage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->isVisible(); }));
    page->findChild<QAbstractButton*>("trancheMode_percent")->click();
    page->findChild<QPushButton*>("tranchePreset_50")->click();
    // One line per agent still owed, the share of this tranche in its column.
    auto* table = page->findChild<PcResponsiveTable*>();
    ASSERT_TRUE(table && table->textView());
    QAbstractItemModel* lines = table->textView()->model();
    // Béatrice has a line although her money was made available earlier, because her remaining
    // amount is still 50 000.
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(lines->index(0, 0).data().toString(), "<b>X</b>");
    // Uses the application's own formatter, so the expected text has the same separators as the
    // table. Amounts are held in cents, hence the factor of 100.
    const auto fc = [](qint64 units) { return MoneyCents::ofCents(units * 100)->withSymbol(QStringLiteral("FC")); };
    EXPECT_EQ(lines->index(0, 3).data().toString(), fc(15000));  // 50 % of 30 000
    EXPECT_EQ(lines->index(1, 3).data().toString(), fc(25000));  // 50 % of 50 000
    EXPECT_FALSE(page->confirmButton()->isEnabled());            // partial: the motif is compulsory
    // Typed key by key so that the page reacts as it would to a user and enables the button.
    QTest::keyClicks(page->findChild<QPlainTextEdit*>("trancheMotif"), QStringLiteral("Fonds insuffisants"));
    ASSERT_TRUE(page->confirmButton()->isEnabled());
    EXPECT_TRUE(page->confirmButton()->text().endsWith("Mettre à disposition"));
    page->confirmButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Tranche mise à disposition : 40 000 FC"; }, 10000));
    const RecordedRequest sent = server.requests("POST", "/payroll/periods/per-mar/confirm-destination").value(0);
    // The request carries the mode and the 50 typed, not the amount it comes to; working out the
    // 40 000 is left to the server.
    EXPECT_EQ(body(sent), obj(R"({"destination_type":"caisse","destination_id":1,"mode":"percent","value":50.0,
                                  "motif":"Fonds insuffisants"})"));
    // Success closes the page and asks the surrounding page to reload once.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloads == 1 && !tab->tranchePage(); }, 10000));
    EXPECT_EQ(server.count("GET", "/payroll/confirmations"), 3);  // opened, read again before the confirm, after

    // Refused: the page stays open with the destination's new figures and what was typed.
    backend.refuseConfirm = true;
    tab->confirm(0, 0);
    page = tab->tranchePage();
    ASSERT_TRUE(page);
    // The other mode, so that the check after the refusal covers the mode chosen as well as the
    // texts.
    page->findChild<QAbstractButton*>("trancheMode_fixed")->click();
    QTest::keyClicks(page->findChild<QLineEdit*>("trancheValue"), QStringLiteral("100"));
    QTest::keyClicks(page->findChild<QPlainTextEdit*>("trancheMotif"), QStringLiteral("Avance"));
    ASSERT_TRUE(page->confirmButton()->isEnabled());
    page->confirmButton()->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Solde insuffisant pour cette caisse."; }, 10000));
    // Three loads so far, one more before this confirmation and one after its refusal make five.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/payroll/confirmations") == 5; }, 10000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->tranchePage() && !tab->tranchePage()->isBusy(); }));
    // Taken again from the tab, so the checks below hold whether the page was kept or built anew
    // with the new figures.
    page = tab->tranchePage();
    // This is the new balance, not the old one: 1 000 FC are 100 000 cents, whereas the earlier
    // 100 000 FC would read 10 000 000.
    EXPECT_EQ(page->figures().available.cents(), 100000);
    EXPECT_EQ(page->mode(), "fixed");
    EXPECT_EQ(page->findChild<QLineEdit*>("trancheValue")->text(), "100");
    // Still the one reload of the first tranche: a refusal does not reload the surrounding page.
    EXPECT_EQ(reloads, 1);
}

// The balance fell since the tab was read (another desk paid out): the confirmation shows the
// figure now held beside the one shown, and goes on only with the server's.
TEST_F(PayrollConfirmationsJourney, BalanceFellMeanwhile_ConfirmShowsIt_GoesOnWithTheServers) {
    // The tab must have loaded the 100 000 first; changed any earlier, the balance shown and the
    // balance held would agree and no dialog would open.
    open();
    {
        // Locked for this block only, because the handler of the next load needs the same mutex to
        // answer.
        std::lock_guard lock(backend.mutex);
        backend.rows[0].as_object()["destinations"].as_array()[0].as_object()["available_balance"] = 3430;
    }
    tab->confirm(0, 0);
    PayrollTrancheConfirmPage* page = tab->tranchePage();
    ASSERT_TRUE(page);
    page->findChild<QAbstractButton*>("trancheMode_fixed")->click();
    QTest::keyClicks(page->findChild<QLineEdit*>("trancheValue"), QStringLiteral("100"));
    QTest::keyClicks(page->findChild<QPlainTextEdit*>("trancheMotif"), QStringLiteral("Avance"));
    page->confirmButton()->click();
    // The read before the confirmation brings 3 430 against the 100 000 on screen, and the dialog
    // asks before anything is posted.
    QDialog* conflict = dialogNamed(QStringLiteral("editConflictDialog"));
    ASSERT_TRUE(conflict) << "confirmed on the balance shown";
    EXPECT_EQ(conflict->findChild<QLabel*>("editConflictField")->text(), "Disponible");
    // Keeps the digits alone, so "3 430 FC" becomes "3430" whatever blank separates the groups.
    const auto digits = [](const QString& t) {
        QString out;
        for (QChar c : t)
            if (c.isDigit()) out += c;
        return out;
    };
    EXPECT_EQ(digits(conflict->findChild<QLabel*>("editConflictServer")->text()), "3430");
    EXPECT_EQ(digits(conflict->findChild<QLabel*>("editConflictMine")->text()), "100000");
    EXPECT_EQ(server.count("POST", "/payroll/periods/per-mar/confirm-destination"), 0);

    // "Annuler": nothing is sent; again, and on with the server's figure: the tranche goes.
    QTest::mouseClick(conflict->findChild<QPushButton*>("editConflictCancel"), Qt::LeftButton);
    // The page has to be free again before its button can take the second click.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->tranchePage() && !tab->tranchePage()->isBusy(); }));
    EXPECT_EQ(server.count("POST", "/payroll/periods/per-mar/confirm-destination"), 0);
    // Mode, amount and motif were kept through the cancel, so nothing is typed again. The balance
    // still differs, so the dialog returns.
    tab->tranchePage()->confirmButton()->click();
    conflict = dialogNamed(QStringLiteral("editConflictDialog"));
    ASSERT_TRUE(conflict);
    QTest::mouseClick(conflict->findChild<QPushButton*>("editConflictTakeServer"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("POST", "/payroll/periods/per-mar/confirm-destination") == 1; }, 10000));
}

TEST_F(PayrollConfirmationsJourney, WithdrawalSettledWithItsSlipThenAReversal) {
    open();
    QTest::qWait(0);
    // The coroutine stops at its dialog, so it is started without being awaited: waiting here
    // would keep the test from pressing the button. Agent 1 is Béatrice, who has two payments
    // pending.
    QCoro::connect(tab->settleAgent(0, 0, 1), tab.get(), [] {});
    pressInDialog(QStringLiteral("Valider retrait"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Retrait validé (pay-12)"; }, 10000));
    QStringList settled;
    for (const RecordedRequest& r : server.requests())
        if (r.relativePath.endsWith("/settle")) settled << r.relativePath;
    // One request for each pending payment, in the order of pending_payment_ids. The snack bar
    // above names pay-12 because it was the last.
    EXPECT_EQ(settled, (QStringList{"/payroll/disbursement-payments/pay-11/settle",
                                    "/payroll/disbursement-payments/pay-12/settle"}));
    // The bar stays until dismissed; its action opens the slip of the last payment.
    QPushButton* print = SnackBar::currentAction(tab.get());
    ASSERT_TRUE(print);
    EXPECT_EQ(print->text(), "Imprimer la fiche");
    // Watched for a while, as a bar that closes by itself would take the print button with it.
    ASSERT_TRUE(TestSupport::staysTrue([&] { return SnackBar::currentAction(tab.get()) != nullptr; }, 300));
    print->click();
    AppPdfPreviewDialog* preview = nullptr;
    // The preview opens only once the slip has been fetched, and visibleDialog() leaves previews
    // out, hence this search of its own.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) preview = d;
            return preview != nullptr;
        },
        10000));
    EXPECT_EQ(preview->title(), "Fiche de paie — retrait");
    // Both the accented letter and the blank turn into a hyphen: "Béatrice Kasongo" gives
    // "B-atrice-Kasongo".
    EXPECT_EQ(preview->fileName(), "Fiche-retrait-B-atrice-Kasongo.pdf");
    const RecordedRequest slip = server.requests("GET", "/payroll/withdrawal-slip.pdf").value(0);
    EXPECT_EQ(slip.query.value("payment_id"), "pay-12");
    EXPECT_TRUE(slip.query.contains("tz_offset"));
    QPdfDocument* document = preview->document();
    // The page size can be read only after the document has finished loading.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return document->status() == QPdfDocument::Status::Ready; }));
    EXPECT_GT(document->pagePointSize(0).width(), document->pagePointSize(0).height());  // A4 landscape
    preview->close();

    // Second destination, first agent: the bank transfer with the single payment pay-21.
    QCoro::connect(tab->revertAgent(0, 1, 0), tab.get(), [] {});
    QDialog* dialog = dialogNamed("revertDialog");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->findChild<QPlainTextEdit*>("revertReason"));
    dialog->findChild<QPlainTextEdit*>("revertReason")->insertPlainText(QStringLiteral("Compte bloqué"));
    dialog->findChild<QPushButton*>("revertConfirm")->click();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("POST", "/payroll/disbursement-payments/pay-21/revert") == 1; }, 10000));
    EXPECT_EQ(body(server.requests("POST", "/payroll/disbursement-payments/pay-21/revert").value(0)),
              obj(R"({"reason":"Compte bloqué"})"));
    // One reload for the withdrawal and one for the reversal.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return reloads == 2; }, 10000));
}

// Amounts with their (no-break) group separators read as plain spaces.
QString spaced(QString text) { return text.replace(QChar(0x202F), u' ').replace(QChar(0xA0), u' '); }

// In the wide layout the buttons are painted inside the cells of one view and are no widgets. The
// test therefore asks the table for an action and its rectangle, then clicks at that place in the
// viewport.
TEST_F(PayrollConfirmationsJourney, AgentRowsAreOneViewWhoseButtonsAClickPresses) {
    open(1330);
    tab->setDetailExpanded("per-mar", "caisse:1", true);
    // Looks for the visible one, because tables of an earlier build of the list may still exist as
    // hidden children.
    const auto agentTable = [&]() -> PcResponsiveTable* {
        for (auto* t : tab->findChildren<PcResponsiveTable*>(QStringLiteral("confirmationsAgentTable")))
            if (t->isVisible()) return t;
        return nullptr;
    };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return agentTable() && agentTable()->textView(); }, 10000));
    PcResponsiveTable* table = agentTable();
    QTableView* view = table->textView();
    ASSERT_EQ(view->model()->rowCount(), 2);
    // Nothing to validate for the first agent; the second one's money waits at the cash register.
    const auto statusOf = [&](int row) {
        // The column is found by its heading, so moving the columns does not break the test.
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == "Statut")
                return view->model()->index(row, c).data().toString();
        return QString();
    };
    EXPECT_EQ(statusOf(0), "En attente");
    EXPECT_EQ(statusOf(1), "Disponible");
    EXPECT_EQ(table->action(0, "confirmationsSettle"), nullptr);
    ASSERT_TRUE(table->action(1, "confirmationsSettle"));
    // The label carries the amount waiting for withdrawal, here the whole 50 000.
    EXPECT_EQ(spaced(table->action(1, "confirmationsSettle")->text), "Valider 50 000 FC");
    EXPECT_TRUE(table->action(1, "confirmationsRevert"));
    EXPECT_EQ(table->action(1, "confirmationsPrint"), nullptr);

    // A real click on the painted button opens the same confirmation as the button of a card.
    const QRect settle = table->actionRect(1, "confirmationsSettle");
    // Without this check, an empty rectangle would send the click to some other place in the view.
    ASSERT_FALSE(settle.isEmpty());
    // A click beside the buttons presses nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(settle.left() - 2, settle.center().y()));
    // Lets the event loop run, so that a dialog opened by the click would be there before its
    // absence is checked.
    QApplication::processEvents();
    EXPECT_EQ(visibleDialog(), nullptr);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, settle.center());
    pressInDialog(QStringLiteral("Valider retrait"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "Retrait validé (pay-12)"; }, 10000));
    // Counted one by one, since the message names the last payment only: each must be settled
    // exactly once.
    EXPECT_EQ(server.count("POST", "/payroll/disbursement-payments/pay-11/settle"), 1);
    EXPECT_EQ(server.count("POST", "/payroll/disbursement-payments/pay-12/settle"), 1);
    for (const RecordedRequest& r : server.requests("POST", "/payroll/disbursement-payments/pay-11/settle"))
        EXPECT_EQ(r.header("Authorization"), "Bearer jeton-caisse");
}

TEST_F(PayrollConfirmationsJourney, OpeningADetailBuildsThatDetailOnlyAndItsHeadingClosesIt) {
    open(1330);
    const auto visibleNamed = [&](const QString& name) {
        QList<QWidget*> out;
        for (auto* w : tab->findChildren<QWidget*>(name))
            if (w->isVisible()) out << w;
        return out;
    };
    // One table of destinations for each month, so two show that both are built.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return visibleNamed("confirmationsDestinationTable").size() == 2; }, 10000));
    // The pointers are kept for comparison: equal lists later mean the same widgets, not just as
    // many of them.
    const QList<QWidget*> tables = visibleNamed("confirmationsDestinationTable");
    tab->setDetailExpanded("per-mar", "treasury_account:7", true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return visibleNamed("confirmationsAgentTable").size() == 1; }, 10000));
    // The destinations' tables are the same widgets: only the opened detail was built.
    EXPECT_EQ(visibleNamed("confirmationsDestinationTable"), tables);
    QAbstractButton* heading = nullptr;
    // Every destination may have such a heading; the property tells which one is open.
    for (auto* b : tab->findChildren<QToolButton*>("confirmationsDetailHeader"))
        if (b->isVisible() && b->property("expanded").toBool()) heading = b;
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), QStringLiteral("Détail — Banque"));
    EXPECT_FALSE(heading->icon().isNull());
    heading->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return visibleNamed("confirmationsAgentTable").isEmpty(); }, 10000));
    EXPECT_EQ(visibleNamed("confirmationsDestinationTable"), tables);
    // Opened again after a search (the list built anew), it still opens.
    TreasuryListQuery query = tab->query();
    // Leaves only March's bank account, the destination that is opened again below.
    query.search = QStringLiteral("Banque");
    tab->setQuery(query);
    tab->setDetailExpanded("per-mar", "treasury_account:7", true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return visibleNamed("confirmationsAgentTable").size() == 1; }, 10000));
}

// At 390 pixels the agents are cards with real push buttons, the counterpart of the painted
// actions. They are found as children, and actionRect() is empty because nothing is painted in a
// view.
TEST_F(PayrollConfirmationsJourney, NarrowAgentCardsKeepRealButtons) {
    open(390);
    tab->setDetailExpanded("per-mar", "treasury_account:7", true);
    PcResponsiveTable* table = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            for (auto* t : tab->findChildren<PcResponsiveTable*>(QStringLiteral("confirmationsAgentTable")))
                if (t->isVisible()) table = t;
            return table != nullptr;
        },
        10000));
    EXPECT_TRUE(table->isCardMode());
    auto* settle = table->findChild<QPushButton*>("confirmationsSettle");
    ASSERT_TRUE(settle);
    // The amount waiting at the bank, 15 000, and not the 5 000 still owed.
    EXPECT_EQ(spaced(settle->text()), "Valider 15 000 FC");
    EXPECT_TRUE(table->findChild<QWidget*>("confirmationsRevert"));
    EXPECT_TRUE(table->findChild<QLabel*>("pcStatusBadge"));
    EXPECT_TRUE(table->actionRect(0, "confirmationsSettle").isEmpty());
    // The same action through the table's own entry point.
    EXPECT_TRUE(table->clickAction(0, "confirmationsRevert"));
    // The dialog is left open on purpose of the check alone; TearDown closes it.
    ASSERT_TRUE(dialogNamed("revertDialog"));
}

TEST_F(PayrollConfirmationsJourney, SlipFailureSaysWhyAndClosesThePreparingBox) {
    // Replaces the handler set up for the same path by SetUp, so it has to be registered after it
    // and before the slip is asked for.
    server.on("GET", "/payroll/withdrawal-slip.pdf", [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Fiche introuvable"})", 404);
    });
    open();
    // No payment is given, so the slip is requested by disbursement; with a payment, as after a
    // withdrawal, payment_id is sent.
    tab->printSlip(QStringLiteral("Agent"), QStringLiteral("disb-2"), std::nullopt);
    // Only the start is compared: the reason follows the colon.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack().startsWith("Fiche de retrait indisponible : "); }, 10000));
    EXPECT_EQ(server.requests("GET", "/payroll/withdrawal-slip.pdf").value(0).query.value("disbursement_id"), "disb-2");
    // The box shown during the preparation must go on failure too, or it would stay in front of
    // the tab.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return visibleDialog() == nullptr; }));
}

TEST_F(PayrollConfirmationsJourney, ReminderOfAWholeMonthCountsEachAgentOnce) {
    open();
    // No destination index means the whole month; the coroutine waits on its dialog, which is
    // answered below.
    QCoro::connect(tab->notifyRemaining(0, std::nullopt), tab.get(), [] {});
    QDialog* dialog = dialogNamed("notifyRemainingDialog");
    ASSERT_TRUE(dialog);
    QString texts;
    // All labels are joined, so the count is found whichever label of the dialog holds it.
    for (QLabel* l : dialog->findChildren<QLabel*>()) texts += l->text() + u'\n';
    // <b>X</b> is owed by the cash register and the bank: one agent, two in all.
    EXPECT_TRUE(texts.contains("2 agent")) << texts.toStdString();
    dialog->findChild<QPushButton*>("notifyRemainingSend")->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack() == "2 agent(s) notifié(s)"; }, 10000));
    // A reminder for the whole month names no destination, so no field is expected in the body.
    EXPECT_EQ(body(server.requests("POST", "/payroll/periods/per-mar/notify-remaining").value(0)), JsonObject{});
}

// The names and motifs of the sample rows contain tags on purpose. Shown as rich text they would
// lose their tags and turn bold or italic.
TEST_F(PayrollConfirmationsJourney, ServerTextsStayPlainAndTheLayoutHolds) {
    open();
    tab->setDetailExpanded("per-mar", "caisse:1", true);
    QApplication::processEvents();
    // Counts the texts met in labels and views, because loops that find nothing would pass without
    // checking anything.
    int seen = 0;
    for (QLabel* l : tab->findChildren<QLabel*>())
        if (l->text().contains("<b>X</b>") || l->text().contains("<i>Fonds")) {
            ++seen;
            // The default format of a QLabel guesses from the content and would take this name for
            // rich text; it has to be set to plain.
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        }
    // Lines shown by a view are painted as plain text; their tooltips are escaped.
    for (QTableView* view : tab->findChildren<QTableView*>())
        for (int r = 0; r < view->model()->rowCount(); ++r)
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QModelIndex index = view->model()->index(r, c);
                if (!index.data().toString().contains("<b>X</b>") && !index.data().toString().contains("<i>Fonds"))
                    continue;
                ++seen;
                // Qt shows a tooltip as rich text when it looks like markup, so the tag must not
                // appear there unescaped.
                EXPECT_FALSE(index.data(Qt::ToolTipRole).toString().contains("<b>X"));
            }
    EXPECT_GT(seen, 0);
    // Tooltips of ordinary widgets follow the same rule, whatever text the widget itself shows.
    for (QWidget* w : tab->findChildren<QWidget*>())
        if (!w->toolTip().isEmpty()) {
            EXPECT_FALSE(w->toolTip().contains("<b>X")) << w->toolTip().toStdString();
        }

    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get(), {390, 800, 1030, 1280, 1330}), QStringList());
    // The destinations: cards when narrow, a table when wide enough.
    const auto destinationTable = [&]() -> PcResponsiveTable* {
        // The one shown (a list built again leaves its old tables until the event loop deletes them).
        for (auto* t : tab->findChildren<PcResponsiveTable*>(QStringLiteral("confirmationsDestinationTable")))
            if (t->isVisible()) return t;
        return nullptr;
    };
    // Called for the width it gives the tab; its list of problems is not needed here, as these
    // widths were checked above.
    LayoutCheck::problemsAtWidth(tab.get(), 390);
    ASSERT_TRUE(destinationTable());
    EXPECT_TRUE(destinationTable()->isCardMode());
    LayoutCheck::problemsAtWidth(tab.get(), 1330);
    ASSERT_TRUE(destinationTable());
    EXPECT_FALSE(destinationTable()->isCardMode());
    tab->confirm(0, 0);
    ASSERT_TRUE(tab->tranchePage());
    // Measured again with the tranche page open, which has its own layout inside the tab.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get(), {390, 520, 800, 900, 1280}), QStringList());
    // A partial tranche without its reason: the bar's message reads whole beside the buttons.
    tab->tranchePage()->setMode(QStringLiteral("percent"));
    // An amount without a motif brings up the message, which then takes room in the bar beside the
    // buttons.
    QTest::keyClicks(tab->tranchePage()->findChild<QLineEdit*>(QStringLiteral("trancheValue")), QStringLiteral("50"));
    auto* message = tab->tranchePage()->findChild<QLabel*>(QStringLiteral("trancheMessage"));
    ASSERT_EQ(message->text(), QStringLiteral("Motif obligatoire pour un paiement partiel."));
    // The same widths once more, now with the message shown: a bar that fits when empty may not
    // fit with this text.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get(), {390, 520, 800, 900, 1280}), QStringList());
}
