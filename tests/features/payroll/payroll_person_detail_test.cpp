// One agent's payroll detail against a fake back end: the profile card and its save (what goes
// with it: the function only when changed, the payment accounts and split), the net pay split
// rules, the agent's removal, and the advances and loans panels.
#include "core/widgets/numeric_field.h"
#include "core/network/network_test_fixture.h"

#include "features/payroll/presentation/widgets/payroll_agent_debts_section.h"
#include "features/payroll/presentation/widgets/payroll_person_detail.h"
#include "features/payroll/presentation/widgets/payroll_person_payment_section.h"

#include "shell/agent_permissions.h"

#include "core/navigation/snack_bar.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <mutex>

namespace {

// The school id handed to the widget. It comes back in the removal path and as degree_school_id in
// the bodies sent, so the literal "ds-1" in those checks must match it.
const QString kSchool = QStringLiteral("ds-1");

// The parse result is dereferenced unchecked, so the literal must be valid JSON with an object at
// its root.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }
// The parsed value is held in a local because the loop walks an array inside it; a temporary there
// could be gone before the first element is read.
QList<JsonObject> list(const char* json) {
    QList<JsonObject> out;
    const Json parsed = *JsonText::parse(QByteArray(json));
    for (const Json& v : parsed.as_array()) out << v.as_object();
    return out;
}

// Wraps data the way the routes below answer a success. Refusals don't go through here: they send
// a bare message with a 4xx or 5xx status.
FakeResponse envelope(const Json& data, int status = 200) {
    JsonObject body;
    body["success"] = true;
    body["data"] = data;
    return FakeApiServer::json(JsonText::toBytes(body), status);
}

const char* kGrades = R"([{"uuid":"g1","id":1,"name":"Licencié"},{"uuid":"g2","name":"Gradué"}])";
// f1 is the main function in the save test, f2 the one it changes to, and f3 the secondary one
// that has to survive the change.
const char* kFunctions =
    R"([{"uuid":"f1","name":"Enseignant"},{"uuid":"f2","name":"Directeur"},{"uuid":"f3","name":"Surveillant"}])";
const char* kCategories = R"([{"uuid":"c1","name":"Personnel enseignant"}])";

// What the fake back end remembers and the switches that make it misbehave. Route handlers and
// test bodies both use it, so a test takes the mutex before flipping a switch or adding a record,
// and closes that scope before waiting on the app.
struct Backend {
    std::mutex mutex;
    bool noCurrency = false;
    // The create is refused before anything is stored, unlike dropCreate, where the record is
    // stored and only the answer is lost.
    bool failCreate = false;
    bool dropCreate = false;
    bool refuseSync = false;
    QList<JsonObject> advances;
    // Counts reads of the advances list, so a test can prove that the list was fetched again and
    // not just redrawn.
    int advanceGets = 0;
};

class PayrollPersonDetailTest : public NetworkTest {
protected:
    // The token and the signed-in user are stored before any widget exists. The default user is an
    // admin; a test that needs another role must overwrite it before calling open().
    void SetUp() override {
        useCloud(server.baseUrl());
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        TokenStorage::saveUserData(obj(R"({"id":1,"uuid":"u-admin","role":"admin"})"));
        // One account of each type: the payment dialog may offer the bank and the mobile money
        // ones as channels, but not the cash one.
        server.on("GET", "/treasury-accounts", [](const RecordedRequest&) {
            return envelope(JsonArray{obj(R"({"uuid":"ta-bank","type":"bank","name":"Rawbank","provider":"RB"})"),
                                      obj(R"({"uuid":"ta-mm","type":"mobile_money","name":"M-Pesa"})"),
                                      obj(R"({"uuid":"ta-cash","type":"cash","name":"Caisse"})")});
        });
        server.on("GET", "/payroll/settings", [this](const RecordedRequest&) {
            std::lock_guard lock(backend.mutex);
            // Still a success answer, only without a payroll currency, so the app must notice the
            // absence itself and can't rely on an error.
            if (backend.noCurrency) return envelope(JsonObject{{"degree_school_id", "ds-1"}});
            return envelope(obj(
                R"({"payroll_currency_id":"cur-1","payroll_currency":{"code":"CDF","symbol":"FC","title":"Franc congolais"}})"));
        });
        server.on("GET", "/payroll/loans", [](const RecordedRequest&) { return envelope(JsonArray{}); });
        server.on("GET", "/payroll/advances", [this](const RecordedRequest&) {
            std::lock_guard lock(backend.mutex);
            ++backend.advanceGets;
            JsonArray out;
            for (const JsonObject& a : backend.advances) out.push_back(a);
            return envelope(out);
        });
        server.on("POST", "/payroll/advances", [this](const RecordedRequest& r) {
            std::lock_guard lock(backend.mutex);
            // Returns before the row is added, so a refused create leaves the list as it was.
            if (backend.failCreate) return FakeApiServer::json(R"({"message":"Erreur serveur"})", 500);
            JsonObject row = JsonText::parse(r.body)->as_object();
            // The number is taken before the row is appended: an empty list gives adv-1, the next
            // create adv-2.
            row["uuid"] = JsonValue::fromQString(QStringLiteral("adv-%1").arg(backend.advances.size() + 1));
            row["status"] = "awaiting_disbursement";
            backend.advances << row;
            FakeResponse answer = envelope(row, 201);
            // The record is kept, but the answer never reaches the app.
            answer.dropConnection = backend.dropCreate;
            return answer;
        });
        server.on("DELETE", "/payroll/advances/*", [this](const RecordedRequest& r) {
            std::lock_guard lock(backend.mutex);
            // The last path segment is the record id: "/payroll/advances/adv-1" gives "adv-1". An
            // unknown id removes nothing and still gets a success.
            const QString id = r.relativePath.split('/').last();
            backend.advances.removeIf([&](const JsonObject& a) { return JsonParse::asText(a, "uuid") == id; });
            return FakeApiServer::json(R"({"success":true,"data":null})");
        });
        // The saved profile: what was sent, with ids given to new accounts and their split lines.
        server.on("POST", "/payroll/profiles/sync", [this](const RecordedRequest& r) {
            {
                std::lock_guard lock(backend.mutex);
                if (backend.refuseSync) return FakeApiServer::json(R"({"message":"Le matricule est déjà pris"})", 422);
            }
            JsonObject saved = JsonText::parse(r.body)->as_object();
            if (JsonArray* accounts = saved["bank_accounts"].if_array())
                for (Json& a : *accounts)
                    if (!a.as_object().contains("uuid")) a.as_object()["uuid"] = "acc-new";
            if (JsonArray* splits = saved["payment_splits"].if_array())
                for (Json& s : *splits)
                    if (s.as_object()["destination_id"].is_null()) s.as_object()["destination_id"] = "acc-new";
            return envelope(saved);
        });
        server.on("DELETE", "/user-degree-assignments/user/*/degree-school/*",
                  [](const RecordedRequest&) { return FakeApiServer::json(R"({"success":true,"data":{}})"); });
    }
    // The widget goes first, while the server is still up, and the base class cleans up last.
    void TearDown() override {
        detail.reset();
        server.stop();
        NetworkTest::TearDown();
    }
    // Builds and shows the widget, then waits for its first loads. The default agent has a blank
    // phone on the user and a real one on the person, to exercise the fallback. A null profile
    // stands for an agent who has none yet.
    void open(std::optional<JsonObject> profile,
              const char* agent = R"({"user":{"uuid":"u-7","email":"ana@ecole.test","phone":" ",
                                                      "person":{"gender":"F","phone":"+243 81"}}})",
              const QString& name = QStringLiteral("Ana Mbala")) {
        detail = std::make_unique<PayrollPersonDetail>(
            kSchool, PayrollRemoteDataSource(), "u-7", name, obj(agent), profile, list(kGrades), list(kFunctions),
            list(kCategories), [this] { ++backs; }, [this] { ++saves; });
        detail->resize(1000, 900);
        detail->show();
        // Waits for the payment and advances sections, which load on their own. A failed ASSERT
        // here leaves open() only; the calling test carries on.
        ASSERT_TRUE(TestSupport::waitUntil(
            [this] { return !detail->paymentSection()->isLoading() && !detail->advancesSection()->isLoading(); }));
    }
    // Gives an empty string while no bar is shown, so it can be polled inside waitUntil without a
    // null check. It looks at the page; a bar inside the create dialog is read by dialogSnack in
    // the advances test.
    QString snack() const {
        QLabel* bar = SnackBar::current(detail.get());
        return bar ? bar->text() : QString();
    }
    // Reads a row of the profile card in view mode by its index; the row must exist, since the
    // lookup isn't checked.
    QString view(int row) const {
        return detail->findChild<QLabel*>(QStringLiteral("profileValue%1").arg(row))->text();
    }
    // Looks for QAbstractButton so that push buttons and tool buttons both match.
    // QAbstractButton::click() does nothing on a disabled button, which the save test relies on.
    void click(QWidget* root, const char* name) {
        auto* w = root->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(w) << name;
        w->click();
    }
    // Waits until at least one save has arrived, then returns the newest body, or an empty object
    // on timeout. If the test has already saved once, call server.clearRequests() first, or the
    // wait ends at once on the old request.
    JsonObject lastSync() const {
        if (!TestSupport::waitUntil([this] { return server.count("POST", "/payroll/profiles/sync") > 0; })) return {};
        return JsonText::parse(server.requests("POST", "/payroll/profiles/sync").last().body)->as_object();
    }
    // Keeps the object's own order, so comparing the result checks the order of the keys as well
    // as their names.
    QStringList keysOf(const JsonObject& o) const {
        QStringList out;
        for (const auto& e : o) out << QString::fromStdString(std::string(e.key()));
        return out;
    }
    // Leaves out hidden percent fields, so an index here counts visible fields and not accounts:
    // with acc-2 inactive, index 1 is the third account.
    QList<QLineEdit*> percentFields() const {
        QList<QLineEdit*> out;
        for (QLineEdit* e : detail->findChildren<QLineEdit*>("paymentPercent"))
            if (e->isVisibleTo(detail.get())) out << e;
        return out;
    }

    // The routes capture the fixture and use backend. Members are destroyed in reverse order, but
    // TearDown has already reset the widget and stopped the server by then.
    FakeApiServer server;
    Backend backend;
    std::unique_ptr<PayrollPersonDetail> detail;
    // Counts calls of the two callbacks given to the widget: one for leaving the page, one for a
    // successful save.
    int backs = 0;
    int saves = 0;
};

TEST_F(PayrollPersonDetailTest, NoProfile_NoticeListsSix_ViewShowsDashesZerosAndYes) {
    open(std::nullopt);
    EXPECT_EQ(detail->findChild<QLabel*>("personDetailMissing")->text(),
              "Informations manquantes : Profil paie, Grade, Fonction, Catégorie, État civil, Date d’engagement");
    EXPECT_EQ(detail->findChild<QLabel*>("personGender")->text(), "Féminin");
    // The user's phone is a single space, which counts as missing, so the person's number is
    // shown.
    EXPECT_EQ(detail->findChild<QLabel*>("personPhone")->text(), "+243 81");
    EXPECT_EQ(view(0), "—");
    EXPECT_EQ(view(2), "—");
    EXPECT_EQ(view(3), "—");
    EXPECT_EQ(view(6), "—");
    EXPECT_EQ(view(7), "0");
    EXPECT_EQ(view(9), "Oui");
    EXPECT_EQ(view(10), "Oui");
    EXPECT_EQ(detail->findChild<QLabel*>("paymentNoAccount")->text(),
              "Aucun compte — tout le net ira à la caisse principale.");
    // No account takes a share, so the main cash desk keeps 100 - 0 = 100 %.
    EXPECT_EQ(detail->findChild<QLabel*>("paymentCaisseValue")->text(), "100 %");
    EXPECT_EQ(detail->findChild<QLabel*>("paymentCaisseName")->text(), "Caisse principale · CDF (FC)");
}

// Three saves on one form and one on a fresh page: an invalid number blocked locally, a refusal
// from the server, a success, then a changed function.
TEST_F(PayrollPersonDetailTest, Save_KeysInOrder_UnchangedFunctionNotSent_ChangedFunctionKeepsTheOthers) {
    open(obj(R"({"uuid":"pr-1","matricule":"M-1","payroll_grade_id":"g1","payroll_functions":[
                  {"uuid":"f1","name":"Enseignant","pivot":{"counts_for_salary":true}},{"uuid":"f3","name":"Surveillant","counts_for_salary":false}],
                 "payroll_staff_category_id":"c1","family_status":"married","children_count":1,"hire_date":"2015-03-05",
                 "seniority_years":7.9})"));
    // 7.9 years is cut down to 7, not rounded to 8.
    EXPECT_EQ(view(2), "7 an(s)");
    // Only f1 appears in this row, although the profile also carries f3, which doesn't count for
    // salary.
    EXPECT_EQ(view(4), "Enseignant");
    EXPECT_EQ(view(6), "Marié(e), 1 enfant");
    click(detail.get(), "personDetailEdit");
    auto* spouses = detail->findChild<QLineEdit*>("profileSpouses");
    spouses->clear();
    QTest::keyClicks(spouses, "-2a1");  // kept as typed, said under the field: "Enregistrer" off
    EXPECT_EQ(spouses->text(), "-2a1");
    EXPECT_EQ(NumericField::shownMessage(spouses), "« -2a1 » n'est pas un nombre entier");
    EXPECT_FALSE(detail->findChild<QWidget*>("personDetailSave")->isEnabled());
    click(detail.get(), "personDetailSave");
    // The button is disabled, so the click is ignored; watching for 200 ms also catches a request
    // that would leave late.
    EXPECT_TRUE(TestSupport::staysTrue([this] { return server.count("POST", "/payroll/profiles/sync") == 0; }, 200));
    spouses->setText("21");
    // A refusal keeps the form and what was typed.
    {
        std::lock_guard lock(backend.mutex);
        backend.refuseSync = true;
    }
    click(detail.get(), "personDetailSave");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "Le matricule est déjà pris"; }));
    EXPECT_TRUE(detail->isEditing());
    EXPECT_EQ(spouses->text(), "21");
    EXPECT_EQ(saves, 0);
    {
        std::lock_guard lock(backend.mutex);
        backend.refuseSync = false;
    }
    // The refused save is still on record. Without this, lastSync() could return its body before
    // the new one arrives.
    server.clearRequests();
    click(detail.get(), "personDetailSave");
    const JsonObject body = lastSync();
    // Neither payroll_function_id nor payroll_functions is in the list, because the function
    // wasn't touched. The accounts and the split are sent even though this profile has none.
    EXPECT_EQ(keysOf(body), QStringList({"user_id", "degree_school_id", "payroll_grade_id", "payroll_staff_category_id",
                                         "family_status", "matricule", "hire_date", "children_count", "spouse_count",
                                         "is_aligned", "is_payroll_eligible", "bank_accounts", "payment_splits"}));
    EXPECT_EQ(JsonText::toString(body.at("hire_date")), R"("2015-03-05")");
    EXPECT_EQ(JsonText::toString(body.at("spouse_count")), "21");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "Profil paie enregistré"; }));
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(detail->isEditing());

    // Now the main function changes: the other one stays.
    server.clearRequests();
    // Destroys the first page before the next is built; assigning in open() alone would construct
    // the new widget while the old one still lives.
    detail.reset();
    open(obj(
        R"({"uuid":"pr-1","payroll_function_id":"f1","payroll_functions":[{"uuid":"f1"},{"uuid":"f3","counts_for_salary":false}]})"));
    click(detail.get(), "personDetailEdit");
    auto* function = detail->findChild<QComboBox*>("profileFunction");
    function->setCurrentIndex(function->findData("f2"));
    // QComboBox emits activated only on a user's choice, not on setCurrentIndex, so the signal is
    // sent by hand.
    emit function->activated(function->currentIndex());
    click(detail.get(), "personDetailSave");
    const JsonObject changed = lastSync();
    EXPECT_EQ(JsonText::toString(changed.at("payroll_function_id")), R"("f2")");
    // f2 takes the place of f1 and counts for salary; f3 stays in the list with its false flag
    // unchanged.
    EXPECT_EQ(
        JsonText::toString(changed.at("payroll_functions")),
        R"([{"payroll_function_id":"f2","counts_for_salary":true},{"payroll_function_id":"f3","counts_for_salary":false}])");
}

TEST_F(PayrollPersonDetailTest, Split_SumOver100Refused_NewAccountSentWithChannel_CancelDropsEdits) {
    // One share is text ("60") and the other a number (40): both forms have to be read. The shares
    // add up to 100, but acc-2 is inactive.
    open(obj(R"({"uuid":"pr-1","bank_accounts":[
                  {"uuid":"acc-1","treasury_account_id":"ta-bank","account_number":"0001","account_name":"Ana"},
                  {"uuid":"acc-2","treasury_account_id":"ta-mm","account_number":"+24381","account_name":"Ana","is_active":false}],
                 "payment_splits":[{"destination_type":"agent_bank_account","destination_id":"acc-1","allocation_type":"percent","value":"60"},
                                   {"destination_type":"agent_bank_account","destination_id":"acc-2","allocation_type":"percent","value":40}]})"));
    PayrollPersonPaymentSection* pay = detail->paymentSection();
    EXPECT_EQ(detail->findChild<QLabel*>("paymentCaisseValue")->text(), "40 %");  // the inactive account takes nothing
    click(detail.get(), "personDetailEdit");
    // Reactivate the mobile account: it starts at 0.
    QList<QToolButton*> toggles = detail->findChildren<QToolButton*>("paymentAccountToggle");
    ASSERT_EQ(toggles.size(), 2);
    toggles[1]->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return percentFields().size() == 2; })) << percentFields().size();
    QList<QLineEdit*> fields = percentFields();
    EXPECT_EQ(fields[1]->text(), "0");
    fields[1]->clear();
    // The comma is a decimal separator: 60 + 40.001 = 100.001. An excess of a thousandth is
    // refused and not rounded away.
    QTest::keyClicks(fields[1], "40,001");
    EXPECT_EQ(detail->findChild<QLabel*>("paymentSplitError")->text(),
              "La somme des pourcentages (100.001 %) dépasse 100 %. Réduisez une ligne.");
    click(detail.get(), "personDetailSave");
    ASSERT_TRUE(TestSupport::waitUntil(
        [this] { return snack() == "La somme des pourcentages (100.001 %) dépasse 100 %. Réduisez une ligne."; }));
    EXPECT_EQ(server.count("POST", "/payroll/profiles/sync"), 0);
    EXPECT_TRUE(detail->isEditing());

    // "Annuler" drops the split edits: the profile shows again.
    click(detail.get(), "personDetailCancel");
    EXPECT_FALSE(pay->splitError());
    EXPECT_EQ(detail->findChild<QLabel*>("paymentCaisseValue")->text(), "40 %");

    // A new account on the free channel (the mobile one) at 30 %.
    click(detail.get(), "personDetailEdit");
    // -1 asks for a new account and not an edit. The coroutine is attached, not awaited, because
    // the lines below still have to fill in the dialog it opens.
    QCoro::connect(pay->editAccount(-1), pay, [] {});
    QDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (dialog = pay->findChild<QDialog*>("paymentAccountDialog")) && dialog->isVisible(); }));
    auto* channel = dialog->findChild<QComboBox*>("accountChannel");
    ASSERT_EQ(channel->count(), 1);  // the bank channel already has an active account; cash is no channel
    // acc-2 also uses M-Pesa, but cancelling made it inactive again, so the channel is free.
    EXPECT_EQ(channel->currentText(), "MM — M-Pesa");
    EXPECT_EQ(dialog->findChild<QLabel*>("accountNumberLabel")->text(), "Numéro de téléphone *");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(dialog, {390, 800}), QStringList());
    click(dialog, "accountSave");  // empty fields: nothing happens
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QLineEdit*>("accountNumber")->setText("+243 99");
    dialog->findChild<QLineEdit*>("accountHolder")->setText("Ana M.");
    click(dialog, "accountSave");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return pay->accountCount() == 3; }));
    // Fetched again after the cancel and the new account: index 0 is acc-1 and index 1 the new
    // one, while acc-2 is inactive and has no visible field.
    fields = percentFields();
    ASSERT_EQ(fields.size(), 2);
    // Selecting first makes the typed 30 replace what the field holds instead of being added to
    // it.
    fields[1]->selectAll();
    QTest::keyClicks(fields[1], "30");
    click(detail.get(), "personDetailSave");
    const JsonObject body = lastSync();
    // The new account has no id yet, so its line carries a null destination and is identified by
    // treasury_account_id. The inactive acc-2 gets no line at all.
    EXPECT_EQ(
        JsonText::toString(body.at("payment_splits")),
        R"([{"destination_type":"agent_bank_account","destination_id":"acc-1","treasury_account_id":"ta-bank","allocation_type":"percent","value":60.0,"sort_order":0,"is_active":true},)"
        R"({"destination_type":"agent_bank_account","destination_id":null,"treasury_account_id":"ta-mm","allocation_type":"percent","value":30.0,"sort_order":1,"is_active":true}])");
    // An inactive account is still sent in full, flagged is_active false, and keeps its place in
    // the list.
    EXPECT_EQ(
        JsonText::toString(body.at("bank_accounts").as_array()[1]),
        R"({"uuid":"acc-2","treasury_account_id":"ta-mm","account_number":"+24381","account_name":"Ana","is_active":false,"is_primary":false})");
    // After the save the new account is known by its id and keeps its share.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !detail->isEditing(); }));
    // 100 - 60 - 30 = 10. This holds only if the share was matched to the id the server gave the
    // new account.
    EXPECT_EQ(detail->findChild<QLabel*>("paymentCaisseValue")->text(), "10 %");
}

TEST_F(PayrollPersonDetailTest, Removal_Confirmed_DeletesAssignment_ThenBack) {
    open(std::nullopt);
    auto* remove = detail->findChild<QToolButton*>("personDetailDelete");
    ASSERT_TRUE(remove->isVisible());
    remove->click();
    QDialog* confirm = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Keeps the last visible dialog found among the top-level windows, so the confirmation
        // must be the only one open.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) confirm = d;
        return confirm != nullptr;
    }));
    EXPECT_EQ(confirm->windowTitle(), "Supprimer cet agent ?");
    QPushButton* yes = nullptr;
    for (QPushButton* b : confirm->findChildren<QPushButton*>())
        if (b->text() == "Supprimer") yes = b;
    ASSERT_TRUE(yes);
    yes->click();
    // The page is left through the callback, so the request count is read once the removal has
    // gone through.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return backs == 1; }));
    EXPECT_EQ(server.count("DELETE", "/user-degree-assignments/user/u-7/degree-school/ds-1"), 1);
    EXPECT_EQ(snack(), "Agent supprimé.");
}

TEST_F(PayrollPersonDetailTest, Advances_CreateChecks_FailuresKeepTheDialog_TimeoutReloadsBeforeResend) {
    open(std::nullopt);
    detail->findChild<QTabWidget*>("personDetailTabs")->setCurrentIndex(1);
    PayrollAgentDebtsSection* advances = detail->advancesSection();
    EXPECT_EQ(advances->findChild<QLabel*>("debtsEmpty")->text(),
              "Aucune avance sur salaire pour cet agent. Utilise le + en haut pour en ajouter.");
    click(detail.get(), "personDetailAddAdvance");
    QDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (dialog = advances->createDialog()) && dialog->isVisible(); }));
    EXPECT_EQ(dialog->findChild<QLineEdit*>("debtCurrency")->text(), "CDF (FC) — Franc congolais");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(dialog, {390, 800}), QStringList());
    // Captures the dialog variable by reference, so it also serves the second dialog once the
    // variable is reassigned.
    const auto typeIn = [&](const char* amount, const char* installment) {
        dialog->findChild<QLineEdit*>("debtAmountEdit")->setText(QString::fromLatin1(amount));
        dialog->findChild<QLineEdit*>("debtInstallmentEdit")->setText(QString::fromLatin1(installment));
    };
    const auto dialogSnack = [&] {
        QLabel* bar = SnackBar::current(dialog);
        return bar ? bar->text() : QString();
    };
    typeIn("1.000,50", "100");
    click(dialog, "debtSave");
    EXPECT_EQ(dialogSnack(), "« 1.000,50 » n'est pas un montant");
    typeIn("", "100");
    click(dialog, "debtSave");
    EXPECT_EQ(dialogSnack(), "Montant et mensualité requis");
    // 123 456 789 012 is above the limit of 100 000 000 000.
    typeIn("123456789012", "100");
    click(dialog, "debtSave");
    EXPECT_EQ(dialogSnack(), "Montant trop élevé (maximum 100 000 000 000)");
    // 100.01 against 100: one cent over is refused. Equal amounts pass, as the 500 and 500 further
    // down show.
    typeIn("100", "100,01");
    click(dialog, "debtSave");
    EXPECT_EQ(dialogSnack(), "La mensualité ne peut pas dépasser le montant");
    EXPECT_EQ(server.count("POST", "/payroll/advances"), 0);

    // A refusal: the dialog stays with what was typed.
    {
        std::lock_guard lock(backend.mutex);
        backend.failCreate = true;
    }
    // The space is accepted as a thousands separator: "150 000" is sent as the number 150000,
    // while the field keeps the text as typed.
    typeIn("150 000", "25000");
    dialog->findChild<QPlainTextEdit*>("debtReasonEdit")->setPlainText("  Rentrée  ");
    click(dialog, "debtSave");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return dialogSnack() == "Erreur serveur"; }));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit*>("debtAmountEdit")->text(), "150 000");

    // No answer at all: the record was made; the list is read and shown before another send.
    {
        std::lock_guard lock(backend.mutex);
        backend.failCreate = false;
        backend.dropCreate = true;
    }
    // Taken before the click, so that any later increase comes from the reload after the lost
    // answer.
    const int getsBefore = backend.advanceGets;
    click(dialog, "debtSave");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return advances->records().size() == 1; }, 10000));
    EXPECT_GT(backend.advanceGets, getsBefore);
    EXPECT_TRUE(dialog->isVisible());
    // One refused send and one unanswered send: the app doesn't repeat the create by itself, which
    // would have stored the advance twice.
    EXPECT_EQ(server.count("POST", "/payroll/advances"), 2);
    const JsonObject sent = JsonText::parse(server.requests("POST", "/payroll/advances").last().body)->as_object();
    EXPECT_EQ(
        JsonText::toString(sent),
        R"({"degree_school_id":"ds-1","user_id":"u-7","currency_id":"cur-1","amount":150000,"monthly_installment":25000,"reason":"Rentrée"})");

    // The user sees it and cancels; a clean success closes the dialog.
    click(dialog, "debtCancel");
    {
        std::lock_guard lock(backend.mutex);
        backend.dropCreate = false;
    }
    click(detail.get(), "personDetailAddAdvance");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (dialog = advances->createDialog()) && dialog->isVisible(); }));
    // A new dialog starts empty; nothing from the cancelled one is carried over.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("debtAmountEdit")->text(), "");
    typeIn("500", "500");
    click(dialog, "debtSave");
    ASSERT_TRUE(
        TestSupport::waitUntil([this] { return snack() == "Avance créée — en attente de décaissement caisse"; }));
    // Also waits for the create dialog to be gone, so that the search for the confirmation below
    // can't pick it up.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return advances->records().size() == 2 && !advances->createDialog(); }));
    // Awaiting the cashier, nothing deducted: deletable, after a confirmation.
    QList<QToolButton*> deletes = advances->findChildren<QToolButton*>("debtDelete");
    ASSERT_EQ(deletes.size(), 2);
    deletes.first()->click();
    QDialog* confirm = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) confirm = d;
        return confirm != nullptr;
    }));
    EXPECT_EQ(confirm->windowTitle(), "Supprimer l'avance ?");
    confirm->findChild<QPushButton*>("confirmButton")->click();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "Avance supprimée"; }));
    // The first delete button belongs to adv-1, so the cards follow the order of the server's
    // list.
    EXPECT_EQ(server.count("DELETE", "/payroll/advances/adv-1"), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return advances->records().size() == 1; }));
}

TEST_F(PayrollPersonDetailTest, Debts_NoPayrollCurrency_NoDialog_CardsShowFiveRepayments) {
    {
        // The settings and the record must be in place before open(), which triggers the loading.
        std::lock_guard lock(backend.mutex);
        backend.noCurrency = true;
        // Mixes the forms an amount can take: a fraction, a text and a negative number. The blank
        // currency symbol forces the code to be used, and the reason holds markup.
        JsonObject loan = obj(R"({"uuid":"adv-1","status":"partial","amount":1234567.5,"remaining_amount":"150000.00",
                                  "monthly_installment":-12.3,"currency":{"symbol":" ","code":"CDF"},"reason":"<b>Soins</b>"})");
        JsonArray repayments;
        // Eight repayments, more than the five a card shows; remaining_after runs from 1000 down
        // to 300.
        for (int i = 0; i < 8; ++i)
            repayments.push_back(JsonObject{
                {"amount", 100}, {"remaining_after", 1000 - i * 100}, {"created_at", "2025-01-31T10:00:00Z"}});
        loan["repayments"] = repayments;
        backend.advances << loan;
    }
    TokenStorage::saveUserData(obj(R"({"id":2,"uuid":"u-rh","roles":[{"name":"rh"}]})"));
    open(std::nullopt);
    PayrollAgentDebtsSection* advances = detail->advancesSection();
    EXPECT_FALSE(advances->isAdmin());
    QStringList amounts;
    for (QLabel* l : advances->findChildren<QLabel*>("debtAmount")) amounts << l->text();
    // Thousands are grouped and a fraction gets two decimals, 1234567.5 becoming 1 234 567,50,
    // while the whole amount "150000.00" drops them.
    EXPECT_EQ(amounts, QStringList({"1 234 567,50", "-12,30", "150 000", "0"}));
    EXPECT_EQ(advances->findChildren<QLabel*>("debtRepayment").size(), 5);
    // The first repayment leaves 1000 - 0 * 100 = 1000. CDF is the code, used because the symbol
    // is only a space.
    EXPECT_EQ(advances->findChildren<QLabel*>("debtRepayment").first()->text(), "31/01/2025 −100 CDF reste 1 000");
    EXPECT_EQ(advances->findChild<QLabel*>("debtReason")->text(), "Motif : <b>Soins</b>");
    EXPECT_EQ(advances->findChild<QLabel*>("debtReason")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(advances->findChildren<QToolButton*>("debtDelete").isEmpty());  // paid out, not an admin
    QCoro::connect(advances->openCreateAdvance(), advances, [] {});
    ASSERT_TRUE(TestSupport::waitUntil(
        [this] { return snack() == "Configure d’abord la devise de paie dans RH → Paie → Configuration."; }));
    EXPECT_FALSE(advances->createDialog());
}

TEST_F(PayrollPersonDetailTest, PlainNames_AndLayoutOfEachTabAndEditMode) {
    open(obj(R"({"uuid":"pr-1","matricule":"<i>M</i>","bank_accounts":[{"uuid":"acc-1","treasury_account_id":"ta-bank",
               "account_number":"0001","account_name":"<b>Ana</b>"}]})"),
         R"({"user":{"uuid":"u-7"}})", QStringLiteral("<i>Y</i>"));
    // text() returns the raw string whatever the format, so the PlainText check on the next line
    // is what proves the markup isn't rendered.
    EXPECT_EQ(detail->findChild<QLabel*>("personFullName")->text(), "<i>Y</i>");
    EXPECT_EQ(detail->findChild<QLabel*>("personFullName")->textFormat(), Qt::PlainText);
    EXPECT_EQ(detail->findChild<QLabel*>("personDetailName")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(detail->findChild<QLabel*>("paymentAccountLabel")->text().contains("(<b>Ana</b>)"));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(detail.get()), QStringList());
    click(detail.get(), "personDetailEdit");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(detail.get()), QStringList());
    // Edit mode is still on from the click above, so these two tabs are checked in that state.
    for (int tab : {1, 2}) {
        detail->findChild<QTabWidget*>("personDetailTabs")->setCurrentIndex(tab);
        EXPECT_EQ(LayoutCheck::problemsAtWidths(detail.get()), QStringList()) << tab;
    }
}

}  // namespace
