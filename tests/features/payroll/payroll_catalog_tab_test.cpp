// The payroll catalogue tab against a stateful fake back end: the load and its failures, the
// simple records' dialog, deletion, the payroll currency card, the components pane, and the
// component form opened in place.
#include "core/widgets/numeric_field.h"
#include "core/network/network_test_fixture.h"

#include "features/payroll/presentation/state/payroll_reference_lists.h"
#include "features/payroll/presentation/widgets/payroll_catalog_tab.h"
#include "features/payroll/presentation/widgets/payroll_component_form_page.h"
#include "features/payroll/presentation/widgets/payroll_formula_builder.h"
#include "features/payroll/presentation/widgets/payroll_simple_form_dialog.h"

#include "core/navigation/snack_bar.h"
#include "core/utils/json.h"
#include "payroll_catalog_test_support.h"
#include "support/layout_check.h"

#include <boost/json.hpp>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <utility>

namespace {

const QString kSchool = QStringLiteral("ds-1");
// The same uuid is written out in the JSON literals of the settings answer and of the currency
// lists; they have to change together.
const QString kEuroUuid = QStringLiteral("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0");

// For literals known to hold a JSON object: the parse result is dereferenced and read as an object
// without a check.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }

// One call of the callback given to the tab, kept so that a test can count the calls and compare
// their values.
struct CurrencyCall {
    QString id, symbol, label;
};

// Runs the tab against a fake server that keeps its collections, so a record written by the tab
// shows up in the next list it reads. A test fills the data members first and then calls open or
// openLoaded; the flags can still be changed later, because the handlers read them at each
// request.
class PayrollCatalogTabTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        FakeCollectionOptions bare;
        bare.bareList = true;
        // An answer returned here takes the place of the write, and nullopt lets it go through.
        // The hook captures the fixture, so a test can refuse one save and accept the next by
        // flipping refuseWrites.
        bare.beforeWrite = [this](const RecordedRequest& req) -> std::optional<FakeResponse> {
            if (refuseWrites)
                return FakeApiServer::json(
                    R"({"message":"Le code existe déjà","errors":{"code":["Le code existe déjà"]}})", 422);
            (void)req;
            return std::nullopt;
        };
        // These four lists, the components, the currencies and the settings are the seven requests
        // of one load.
        for (const char* path :
             {"/payroll/grades", "/payroll/functions", "/payroll/staff-categories", "/payroll/component-categories"})
            server.addCollection(path, {}, bare);
        server.addCollection("/payroll/components", components, bare);
        // The body is read from the member at each request, so a test may set currencies at any
        // point before it opens the tab.
        server.on("GET", "/currencies/degree-school/*",
                  [this](const RecordedRequest&) { return FakeApiServer::json(currencies); });
        // No payroll currency is chosen at the start, which is the state the currency card test
        // begins from.
        server.on("GET", "/payroll/settings", [](const RecordedRequest&) {
            return FakeApiServer::json(R"({"success":true,"data":{"payroll_currency_id":null}})");
        });
        // The answer is the euro whatever the request asked for, so what the tab sent has to be
        // checked on the recorded request.
        server.on("PUT", "/payroll/settings", [](const RecordedRequest&) {
            return FakeApiServer::json(
                R"({"success":true,"data":{"payroll_currency_id":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0",
                "payroll_currency":{"code":"EUR","symbol":"€","title":"Euro"}}})");
        });
    }
    void TearDown() override {
        // The tab has to go first. Its callback writes to currencyCalls, which is declared after
        // the tab and would otherwise be destroyed before it, and no widget is left to react when
        // the server stops.
        tab.reset();
        server.stop();
        NetworkTest::TearDown();
    }

    // Registering the path again replaces the rows and the options given before. These options
    // have no beforeWrite hook, so refuseWrites does not reach the components once the tab has
    // been opened.
    void seedComponents(const QList<JsonObject>& rows) {
        FakeCollectionOptions bare;
        bare.bareList = true;
        server.addCollection("/payroll/components", rows, bare);
    }
    // Returns while the load is still running, which lets a test look at the loading state;
    // openLoaded is for the tests that need the lists.
    void open() {
        // SetUp ran before the test body could fill components, so the rows are registered again
        // here.
        seedComponents(components);
        tab = std::make_unique<PayrollCatalogTab>(
            &references, [this](const QString& id, const QString& symbol, const QString& label) {
                currencyCalls.append({id, symbol, label});
            });
        tab->resize(1000, 800);
        // Without this the isVisible checks would fail throughout, since a child of a window that
        // is not shown does not count as visible.
        tab->show();
    }
    void openLoaded() {
        open();
        ASSERT_TRUE(TestSupport::waitUntil([this] { return !tab->isLoading(); }));
    }
    QWidget* current() const { return tab->findChild<QStackedWidget*>("payrollCatalogStack")->currentWidget(); }
    // With no message on screen this is an empty text, which the form tests use to wait until
    // something has been said.
    QString snack() const {
        QLabel* bar = SnackBar::current(tab.get());
        return bar ? bar->text() : QString();
    }
    // The whole text has to match. An earlier message with the same words, if still shown, would
    // satisfy the wait at once.
    bool waitSnack(const QString& text) {
        return TestSupport::waitUntil([&] { return snack() == text; });
    }
    // Null when there is no dialog. A dialog just closed may still be found for a moment, which is
    // why some tests also ask whether it is visible.
    PayrollSimpleFormDialog* dialog() const { return tab->findChild<PayrollSimpleFormDialog*>(); }
    // Looks for the common base class, so push buttons and tool buttons are both found by name.
    // QAbstractButton::click does nothing on a disabled button, as for a user.
    void click(QWidget* within, const QString& name) {
        auto* button = within->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name.toStdString();
        button->click();
    }
    QStringList titles(const QString& list) const { return PayrollCatalogTest::titles(tab.get(), list); }
    // The action is one of the row's constants, such as edit or remove, or 0 for a tap on the tile
    // itself.
    void clickTile(const QString& list, const QString& code, int action) {
        ASSERT_TRUE(PayrollCatalogTest::clickTile(tab.get(), list, code, action)) << list.toStdString();
    }
    JsonObject lastBody() const { return JsonText::parse(server.last()->body)->as_object(); }

    FakeApiServer server;
    QByteArray currencies = R"({"success":true,"data":[]})";
    QList<JsonObject> components;
    bool refuseWrites = false;
    // Declared before the tab, which keeps a pointer to it, so that it outlives the tab.
    PayrollReferenceLists references{kSchool, PayrollRemoteDataSource()};
    std::unique_ptr<PayrollCatalogTab> tab;
    QList<CurrencyCall> currencyCalls;
};

TEST_F(PayrollCatalogTabTest, EmptyCatalogue_RingOnlyUntilLoaded_ThenLists) {
    open();
    // Checked straight after open, before any wait has let the answers in; once they are handled,
    // the ring is gone.
    EXPECT_EQ(current()->findChild<QWidget*>("payrollCatalogLoading") != nullptr, true);
    EXPECT_FALSE(tab->findChild<QWidget*>("payrollCurrencyCard")->isVisible());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !tab->isLoading(); }));
    EXPECT_TRUE(tab->findChild<QWidget*>("payrollCurrencyCard")->isVisible());
    EXPECT_TRUE(tab->findChild<QLabel*>("gradesEmpty")->isVisible());
    EXPECT_EQ(tab->findChild<QLabel*>("payrollNoCurrency")->text(),
              "Aucune devise d’école. Crée d’abord une devise dans Paramètres → Devises.");
    EXPECT_FALSE(tab->findChild<QWidget*>("payrollCurrencyCombo")->isVisible());
    EXPECT_EQ(tab->findChild<QTabWidget*>("payrollCatalogSubTabs")->count(), 5);
    // Seven requests at once, the currencies included.
    EXPECT_EQ(server.count("GET", "/currencies/degree-school/ds-1"), 1);
}

TEST_F(PayrollCatalogTabTest, Grade_CreateEditAndDelete) {
    openLoaded();
    click(tab.get(), "gradesAdd");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->windowTitle(), "Nouveau grade");
    // A blank code keeps the dialog open and sends nothing.
    QTest::keyClicks(dialog()->findChild<QLineEdit*>("field_name"), "Grade A1");
    click(dialog(), "payrollSimpleFormSave");
    EXPECT_TRUE(dialog()->isVisible());
    // The name alone was typed, so the form stopped the save before any request left.
    EXPECT_EQ(server.count("POST", "/payroll/grades"), 0);

    // The spaces around the code are typed on purpose: the body sent below holds "A1" without
    // them.
    QTest::keyClicks(dialog()->findChild<QLineEdit*>("field_code"), "  A1 ");
    click(dialog(), "payrollSimpleFormSave");
    ASSERT_TRUE(waitSnack("Grade créé"));
    // The closed dialog may not have been deleted yet, so either its absence or its being hidden
    // is accepted.
    EXPECT_FALSE(dialog() && dialog()->isVisible());
    // The request is looked up by method and path, because the list is read again after a save and
    // the last request is then a GET.
    const JsonObject created = JsonText::parse(server.requests("POST", "/payroll/grades").last().body)->as_object();
    // Comparing the whole text checks the order of the keys and also that the description left
    // blank is not sent at all.
    EXPECT_EQ(JsonText::toString(created),
              R"({"degree_school_id":"ds-1","code":"A1","name":"Grade A1","is_active":true})");
    EXPECT_EQ(titles("gradesList"), QStringList({"A1 — Grade A1"}));

    // Edit: the description cleared is sent empty, is_active is left as stored.
    server.addCollection(
        "/payroll/grades",
        {obj(R"({"id":1,"uuid":"g-1","code":"A1","name":"Grade A1","description":"Ancien","is_active":false})")}, [] {
            FakeCollectionOptions o;
            o.bareList = true;
            return o;
        }());
    // The tab still shows the rows of its previous load, so the record just placed on the server
    // appears only after a reload.
    TestSupport::await(tab->reload());
    clickTile("gradesList", "A1", PayrollCatalogRow::edit);
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->windowTitle(), "Modifier grade");
    dialog()->findChild<QPlainTextEdit*>("field_description")->clear();
    click(dialog(), "payrollSimpleFormSave");
    ASSERT_TRUE(waitSnack("Grade mis à jour"));
    // A GET as the last request shows that the list was read again after the PUT and before the
    // message appeared.
    EXPECT_EQ(server.last()->method, "GET");
    const RecordedRequest put = server.requests("PUT", "/payroll/grades/g-1").last();
    // An edit sends the changed fields alone. Had is_active been sent with a default of true, the
    // stored false would have been lost.
    EXPECT_EQ(JsonText::toString(*JsonText::parse(put.body)), R"({"description":""})");

    clickTile("gradesList", "A1", PayrollCatalogRow::remove);
    QDialog* confirm = nullptr;
    // The confirmation opens some time after the click, so the wait looks for it repeatedly and
    // keeps the pointer it finds.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return (confirm = tab->findChild<QDialog*>("confirmDialog")) != nullptr; }));
    EXPECT_EQ(confirm->findChild<QLabel*>("dialogTitle")->text(), "Supprimer ?");
    confirm->findChild<QPushButton*>("confirmButton")->click();
    ASSERT_TRUE(waitSnack("Supprimé"));
    // The record is addressed by its uuid, g-1, and not by its numeric id.
    EXPECT_EQ(server.count("DELETE", "/payroll/grades/g-1"), 1);
    EXPECT_TRUE(titles("gradesList").isEmpty());
}

TEST_F(PayrollCatalogTabTest, RefusedCreate_KeepsDialogWithValues) {
    openLoaded();
    // Set once the lists are loaded, as the hook concerns the writes.
    refuseWrites = true;
    click(tab.get(), "functionsAdd");
    QTest::keyClicks(dialog()->findChild<QLineEdit*>("field_code"), "DIR");
    QTest::keyClicks(dialog()->findChild<QLineEdit*>("field_name"), "Directeur");
    click(dialog(), "payrollSimpleFormSave");
    // The text comes from the server's 422 answer and is shown to the user as it stands.
    ASSERT_TRUE(waitSnack("Le code existe déjà"));
    ASSERT_TRUE(dialog());
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->findChild<QLineEdit*>("field_code")->text(), "DIR");
    // The button has to be usable again after a refusal, since the second try below is made from
    // the same dialog.
    EXPECT_TRUE(dialog()->findChild<QPushButton*>("payrollSimpleFormSave")->isEnabled());
    refuseWrites = false;
    click(dialog(), "payrollSimpleFormSave");
    ASSERT_TRUE(waitSnack("Fonction créée"));
    // The refused request counts as well, so one refusal and one success make two.
    EXPECT_EQ(server.count("POST", "/payroll/functions"), 2);
}

TEST_F(PayrollCatalogTabTest, Group_OrderNotANumber_SentAsZero) {
    openLoaded();
    // A text that is no number, such as "abc", is sent as 0, and " 7 " as 7 once its spaces are
    // dropped.
    for (const auto& [typed, sent] : QList<std::pair<QString, int>>{{"abc", 0}, {" 7 ", 7}, {"", 0}}) {
        click(tab.get(), "groupsAdd");
        QTest::keyClicks(dialog()->findChild<QLineEdit*>("field_code"), "PR");
        QTest::keyClicks(dialog()->findChild<QLineEdit*>("field_name"), "Primes");
        QTest::keyClicks(dialog()->findChild<QLineEdit*>("field_sort_order"), typed);
        click(dialog(), "payrollSimpleFormSave");
        // Waits for the dialog to be gone and not just hidden; otherwise the lookups of the next
        // round could find the old one.
        ASSERT_TRUE(TestSupport::waitUntil([this] { return !dialog(); }));
        EXPECT_EQ(JsonText::parse(server.requests("POST", "/payroll/component-categories").last().body)
                      ->as_object()
                      .at("sort_order"),
                  sent)
            << typed.toStdString();
    }
}

TEST_F(PayrollCatalogTabTest, FailedLoads_FullPageOnlyWithoutGradesAndComponents) {
    // The failure is told by success false in the body, with no error status given. One failed
    // list out of the seven is enough to make the load fail.
    server.on("GET", "/payroll/functions", [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Paie indisponible"})");
    });
    openLoaded();
    // Neither grades nor components are there to show, so the error takes the whole page, with the
    // server's own message.
    EXPECT_EQ(tab->findChild<QLabel*>("payrollCatalogError")->text(), "Paie indisponible");
    EXPECT_TRUE(tab->findChild<QPushButton*>("payrollCatalogRetry")->isVisible());

    // With components listed, a failed reload keeps showing them without a message.
    server.addCollection("/payroll/components",
                         {obj(R"({"id":1,"code":"SB","name":"Salaire de base","type":"earning"})")}, [] {
                             FakeCollectionOptions o;
                             o.bareList = true;
                             return o;
                         }());
    server.on("GET", "/payroll/functions",
              [](const RecordedRequest&) { return FakeApiServer::json(R"({"success":true,"data":[]})"); });
    tab->findChild<QPushButton*>("payrollCatalogRetry")->click();
    // Both conditions are needed, because a retry that failed again would also have stopped
    // loading.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !tab->isLoading() && !tab->error(); }));
    EXPECT_EQ(titles("componentsList"), QStringList({"SB — Salaire de base"}));
    server.on("GET", "/payroll/functions", [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Paie indisponible"})");
    });
    TestSupport::await(tab->reload());
    // The error is still kept by the tab after this reload; what changes is that the page does not
    // show it while there are components to list.
    EXPECT_TRUE(tab->error());
    EXPECT_EQ(titles("componentsList"), QStringList({"SB — Salaire de base"}));
    EXPECT_FALSE(tab->findChild<QLabel*>("payrollCatalogError")->isVisible());
}

TEST_F(PayrollCatalogTabTest, CurrencyCard_ChooseSavesSettingsAndTellsThePage) {
    currencies =
        R"({"success":true,"data":[{"uuid":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0","code":"EUR","title":"Euro","symbol":"€"},
                                            {"id":5,"code":"XX"}]})";
    openLoaded();
    auto* combo = tab->findChild<QComboBox*>("payrollCurrencyCombo");
    ASSERT_EQ(combo->count(), 1);  // a currency without uuid is not offered
    EXPECT_EQ(combo->itemText(0), "EUR (€) — Euro");
    // The settings hold no currency, so the card must not preselect the one available, and the
    // hint asks for a choice.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(tab->findChild<QLabel*>("payrollCurrencyHint")->isVisible());
    // Counted before the choice and compared after it, to show that saving the currency does not
    // load the lists again.
    const int gets = server.count("GET", "/payroll/grades");
    // Setting the index from code would not emit activated, which Qt keeps for a choice made by
    // the user, so the signal is emitted directly.
    combo->activated(0);
    ASSERT_TRUE(
        waitSnack("Devise de paie enregistrée. Revois les montants des composants pour cette devise ; "
                  "l’historique reste inchangé."));
    EXPECT_EQ(JsonText::toString(*JsonText::parse(server.requests("PUT", "/payroll/settings").last().body)),
              QStringLiteral(R"({"degree_school_id":"ds-1","payroll_currency_id":"%1"})").arg(kEuroUuid));
    // One choice gives one call, with the uuid, the symbol and the full label.
    ASSERT_EQ(currencyCalls.size(), 1);
    EXPECT_EQ(currencyCalls[0].id, kEuroUuid);
    EXPECT_EQ(currencyCalls[0].symbol, "€");
    EXPECT_EQ(currencyCalls[0].label, "EUR (€) — Euro");
    EXPECT_EQ(server.count("GET", "/payroll/grades"), gets);  // no catalogue reload
    EXPECT_FALSE(tab->findChild<QLabel*>("payrollCurrencyHint")->isVisible());
    // The field label is the short form, code and symbol, without the title shown in the list.
    EXPECT_EQ(tab->payrollCurrencyFieldLabel(), "EUR (€)");
}

TEST_F(PayrollCatalogTabTest, ComponentsPane_GroupedByOrder_OthersUngrouped) {
    // Each row stands for one case: a known group, no group with manual input, an unknown group
    // code, a deduction, an employer contribution, and a record with neither type nor mode whose
    // code looks like markup.
    components = {
        obj(R"({"id":1,"code":"SB","name":"Salaire","type":"earning","category":"BASE","calculation_type":"fixed"})"),
        obj(R"({"id":2,"code":"HS","name":"Heures","type":"earning","calculation_type":"input","is_active":false})"),
        obj(R"({"id":3,"code":"PX","name":"Prime X","type":"earning","category":"ZZ","calculation_type":"rule_based"})"),
        obj(R"({"id":4,"code":"IPR","name":"Impôt","type":"deduction","category":"TAX","is_taxable":true,"calculation_type":"formula"})"),
        obj(R"({"id":5,"code":"CNSS","name":"Patronale","type":"employer_contribution"})"),
        obj(R"({"id":6,"code":"<b>X</b>","name":"Sans type"})"),
    };
    // The first load finds no groups; they are added afterwards and read by the reload. Their sort
    // orders are texts, "2" and "x", so the tab also has to cope with an order that is not a
    // number.
    openLoaded();
    server.addCollection("/payroll/component-categories",
                         {obj(R"({"id":1,"code":"BASE","name":"Base","sort_order":"2"})"),
                          obj(R"({"id":2,"code":"TAX","name":"Impôts","sort_order":"x"})")},
                         [] {
                             FakeCollectionOptions o;
                             o.bareList = true;
                             return o;
                         }());
    TestSupport::await(tab->reload());
    // With false the headings are returned along with the tiles. Under Gains come the known group
    // by its name, the unknown ZZ by its code, then the components without a group; Autres takes
    // the remaining types and has no group headings.
    EXPECT_EQ(PayrollCatalogTest::titles(tab.get(), "componentsList", false),
              QStringList({"Gains", "Base", "SB — Salaire", "ZZ", "PX — Prime X", "Sans catégorie", "HS — Heures",
                           "Retenues", "Impôts", "IPR — Impôt", "Autres", "CNSS — Patronale", "<b>X</b> — Sans type"}));
    // A rule-based component reads "Fixe" like a fixed one. A missing group is left out, while a
    // missing type or mode shows a dash, so the last row reads "— · —".
    EXPECT_EQ(PayrollCatalogTest::subtitles(tab.get(), "componentsList"),
              QStringList({"Gain · Base · Fixe", "Gain · ZZ · Fixe", "Gain · Saisie manuelle · Inactif",
                           "Retenue · Impôts · Formule · Imposable", "Charge employeur · —", "— · —"}));
    // Deductions show the minus icon, an inactive component a grey one.
    QStringList icons;
    // Headings are skipped, and a star marks a greyed icon so that one list of texts can check
    // both.
    for (const PayrollCatalogRow& row : PayrollCatalogTest::list(tab.get(), "componentsList")->rows())
        if (row.kind == PayrollCatalogRow::Kind::tile) icons << row.icon + (row.dimIcon ? "*" : "");
    EXPECT_EQ(icons, QStringList({"add_circle_outline", "add_circle_outline", "add_circle_outline*",
                                  "remove_circle_outline", "add_circle_outline", "add_circle_outline"}));
    // Checks the consistency of the model now and on its later changes, and ends the program at
    // the first violation. It lives until the end of the test, so the tap below is covered too.
    QAbstractItemModelTester tester(PayrollCatalogTest::list(tab.get(), "componentsList")->listModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A tap on a tile opens its detail.
    clickTile("componentsList", "IPR", 0);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return tab->findChild<QWidget*>("payrollConfigDetail") != nullptr; }));
}

TEST_F(PayrollCatalogTabTest, Layout_FitsAtEveryWidth) {
    components = {obj(
        R"({"id":1,"code":"SB","name":"Salaire de base","type":"earning","description":"Une description assez longue pour passer sur plusieurs lignes quand la fenêtre est étroite"})")};
    currencies =
        R"({"success":true,"data":[{"uuid":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0","code":"EUR","title":"Euro","symbol":"€"}]})";
    openLoaded();
    // Each sub-tab is made current before it is measured, since the pages not shown would not be
    // judged in their visible state.
    for (int i = 0; i < 5; ++i) {
        tab->findChild<QTabWidget*>("payrollCatalogSubTabs")->setCurrentIndex(i);
        EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get()), QStringList()) << i;
    }
    // Without a component the form opens for a new one.
    tab->editComponent(std::nullopt);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get()), QStringList());
    // Editing a formula component: the builder inside the form, and the 560 px break of its rows.
    tab->editComponent(obj(R"({"id":1,"uuid":"c-1","code":"SB","name":"Salaire de base","type":"earning",
        "calculation_type":"formula","formula_versions":[{"expression":"seniority_years * 2"}]})"));
    // The builder is not necessarily there when editComponent returns, so the test waits for it
    // before measuring.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return tab->findChild<PayrollFormulaBuilder*>() != nullptr; }));
    // 559 and 560 lie on either side of the break, so both arrangements of the rows are measured
    // at their tightest point.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get(), {390, 559, 560, 800, 1280}), QStringList());
    // The form is opened in place of the lists, so it is closed before the test goes back to the
    // sub-tabs.
    tab->closeComponentForm();
    // The simple form dialog: 420 px at most, checked there and on the narrowest window.
    tab->findChild<QTabWidget*>("payrollCatalogSubTabs")->setCurrentIndex(0);
    click(tab.get(), "gradesAdd");
    ASSERT_TRUE(dialog());
    EXPECT_EQ(LayoutCheck::problemsAtWidths(dialog(), {390, 420}), QStringList());
}

// --- The component form, opened in place --------------------------------------------------------

class PayrollComponentFormTest : public PayrollCatalogTabTest {
protected:
    void SetUp() override {
        // The base comes first, as it points the client at the server and registers the
        // collections; the routes added here serve the paths below one component.
        PayrollCatalogTabTest::SetUp();
        server.on("POST", "/payroll/components/*/rules", [this](const RecordedRequest&) {
            // Read at each request, so a test can let the first rule fail and the second pass.
            if (failRules) return FakeApiServer::json(R"({"message":"Erreur serveur"})", 500);
            return FakeApiServer::json(R"({"success":true,"data":{"id":9}})", 201);
        });
        server.on("POST", "/payroll/components/*/formula-versions", [](const RecordedRequest&) {
            return FakeApiServer::json(R"({"success":true,"data":{"id":3}})", 201);
        });
    }
    // Null once the form has closed. The tests wait for that as the sign of a finished save,
    // because a failed one leaves the form open.
    PayrollComponentFormPage* form() const { return tab->findChild<PayrollComponentFormPage*>(); }
    void choose(const char* combo, const QString& value) {
        auto* box = form()->findChild<QComboBox*>(combo);
        const int index = box->findData(value);
        ASSERT_GE(index, 0) << combo;
        box->setCurrentIndex(index);
        box->activated(index);
    }
    bool failRules = false;
};

// Saving a new component takes two requests, the component and then the rule holding its amount.
// When the second fails, the form has to remember that the first is done, or a retry would create
// the component twice.
TEST_F(PayrollComponentFormTest, NewFixedComponent_RuleFailure_RetrySendsOnlyTheRule) {
    openLoaded();
    click(tab.get(), "componentsAdd");
    ASSERT_TRUE(form());
    EXPECT_TRUE(form()->isVisible());
    QTest::keyClicks(form()->findChild<QLineEdit*>("componentCode"), "PRIME");
    QTest::keyClicks(form()->findChild<QLineEdit*>("componentName"), "Prime de fonction");
    // Typed the French way, with a space between thousands and a decimal comma: "50 000,5" is sent
    // as 50000.5.
    QTest::keyClicks(form()->findChild<QLineEdit*>("componentAmount"), "50 000,5");
    failRules = true;
    click(form(), "componentFormSave");
    // isSaving is also false before the save starts, so the request and the message are awaited as
    // well.
    ASSERT_TRUE(TestSupport::waitUntil([this] {
        return !form()->isSaving() && server.count("POST", "/payroll/components") == 1 && !snack().isEmpty();
    }));
    EXPECT_EQ(server.requests("POST", "/payroll/components").size(), 1);
    QByteArray ruleBody;
    // The path contains the id the server gave to the new component, so the rule is recognised by
    // the end of its path.
    for (const auto& r : server.requests())
        if (r.method == "POST" && r.relativePath.endsWith("/rules")) ruleBody = r.body;
    EXPECT_EQ(
        JsonText::toString(*JsonText::parse(ruleBody)),
        R"({"name":"Montant fixe","scope":"global","priority":100,"value_type":"amount","amount":50000.5,"is_active":true,"conditions":[]})");
    ASSERT_TRUE(form());  // still open, in create mode

    failRules = false;
    click(form(), "componentFormSave");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !form(); }));
    // Still one after the second press, so the retry went straight to the rule.
    EXPECT_EQ(server.requests("POST", "/payroll/components").size(), 1);  // no second component
    int rulePosts = 0;
    for (const auto& r : server.requests())
        if (r.method == "POST" && r.relativePath.endsWith("/rules")) ++rulePosts;
    // The failed request and the repeated one are both recorded.
    EXPECT_EQ(rulePosts, 2);
    const JsonObject created =
        JsonText::parse(server.requests("POST", "/payroll/components").first().body)->as_object();
    QStringList keys;
    // The key is a view with its own length and not a terminated string, so the length is passed
    // explicitly.
    for (const auto& entry : created) keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    // Fixes the complete set of fields sent for a new component, and their order; a field added to
    // the form has to be added here.
    EXPECT_EQ(keys, QStringList({"degree_school_id", "code", "name", "description", "type", "category", "applies_mode",
                                 "applies_to_staff_category_codes", "applies_to_grade_codes",
                                 "applies_to_function_codes", "calculation_type", "amount_source", "is_active",
                                 "is_taxable", "counts_toward_gross", "counts_toward_net", "is_assiette"}));
}

TEST_F(PayrollComponentFormTest, NewFixedComponent_AmountThatDoesNotRead_NothingSent) {
    openLoaded();
    click(tab.get(), "componentsAdd");
    QTest::keyClicks(form()->findChild<QLineEdit*>("componentCode"), "P");
    QTest::keyClicks(form()->findChild<QLineEdit*>("componentName"), "P");
    auto* amount = form()->findChild<QLineEdit*>("componentAmount");
    QTest::keyClicks(amount, "abc");
    // Kept as typed, said under the field; both saves off.
    EXPECT_EQ(amount->text(), "abc");
    EXPECT_EQ(NumericField::shownMessage(amount), "« abc » n'est pas un montant");
    // A text that is no amount turns the save off, so the click that follows has no effect.
    EXPECT_FALSE(form()->findChild<QWidget*>("componentFormSave")->isEnabled());
    click(form(), "componentFormSave");
    // That nothing is sent cannot be waited for, so the count is watched for 200 ms instead.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("POST", "/payroll/components") == 0; }, 200));
    // No amount: said at the save.
    amount->clear();
    // An empty field is not a reading error, so the button works again and the missing amount is
    // reported when saving.
    click(form(), "componentFormSave");
    ASSERT_TRUE(waitSnack("Indiquez un montant fixe."));
    EXPECT_EQ(server.count("POST", "/payroll/components"), 0);
    // An empty code shows "Requis" and sends nothing either.
    form()->findChild<QLineEdit*>("componentCode")->clear();
    click(form(), "componentFormSave");
    EXPECT_TRUE(form()->findChild<QLabel*>("componentCodeError")->isVisible());
}

TEST_F(PayrollComponentFormTest, Edit_KeepsLinksAndStoredValues_CodeNotSent) {
    // The group OLD is not among the groups on the server, and the amount depends on the grade. A
    // form that wrote back just what it can display would lose both.
    components = {obj(R"({"id":1,"uuid":"c-1","code":"PX","name":"Prime","type":"earning","category":"OLD",
                        "calculation_type":"rule_based","amount_source":"grade","applies_mode":"include",
                        "applies_to_grade_codes":["A1"],"is_active":true})")};
    openLoaded();
    clickTile("componentsList", "", PayrollCatalogRow::edit);
    ASSERT_TRUE(form());
    EXPECT_FALSE(form()->findChild<QLineEdit*>("componentCode")->isEnabled());
    // The amount is not prefilled; left empty it leaves the stored amount rule alone.
    EXPECT_TRUE(form()->findChild<QLineEdit*>("componentAmount")->isVisible());
    EXPECT_TRUE(form()->findChild<QLineEdit*>("componentAmount")->text().isEmpty());
    EXPECT_EQ(form()->findChild<QComboBox*>("componentGroup")->currentText(), "OLD");  // stored group kept
    form()->findChild<QPlainTextEdit*>("componentDescription")->setPlainText("Nouvelle description");
    click(form(), "componentFormSave");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !form(); }));
    ASSERT_TRUE(waitSnack("Composant mis à jour"));
    const JsonObject put = JsonText::parse(server.requests("PUT", "/payroll/components/c-1").last().body)->as_object();
    // The description is the one field changed and so the one field sent; the code, which cannot
    // be edited, is not in the body.
    EXPECT_EQ(JsonText::toString(put), R"({"description":"Nouvelle description"})");
    // Read from the server's own rows: the fields missing from the PUT have kept their stored
    // values.
    const JsonObject stored = server.collectionRows("/payroll/components").first();
    EXPECT_EQ(JsonText::toString(stored.at("amount_source")), "\"grade\"");
    EXPECT_EQ(JsonText::toString(stored.at("applies_to_grade_codes")), R"(["A1"])");
    // Goes through every recorded request, so with the amount left empty the rules were neither
    // written nor even read.
    for (const RecordedRequest& r : server.requests())
        EXPECT_FALSE(r.relativePath.endsWith("/rules")) << r.relativePath.toStdString();
}

TEST_F(PayrollComponentFormTest, Edit_TypedFixedAmount_ChangesTheGlobalRuleOnly) {
    // The first component has a global rule to change, the second has none and needs a new one.
    components = {
        obj(R"({"id":1,"uuid":"c-1","code":"SB","name":"Salaire","type":"earning","calculation_type":"fixed"})"),
        obj(R"({"id":2,"uuid":"c-2","code":"PR","name":"Prime","type":"earning","calculation_type":"fixed"})")};
    // The grade rule comes first in the list, so picking the first rule instead of the global one
    // would change r-4 and fail below.
    server.on("GET", "/payroll/components/c-1/rules", [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":true,"data":[
            {"id":4,"uuid":"r-4","name":"Grade A1","scope":"grade","value_type":"amount","amount":9,"conditions":[{"field":"grade_code","value":"A1"}]},
            {"id":3,"uuid":"r-3","name":"Montant fixe","scope":"global","priority":100,"value_type":"amount","amount":50000,"is_active":true,"conditions":[]}]})");
    });
    server.on("GET", "/payroll/components/c-2/rules",
              [](const RecordedRequest&) { return FakeApiServer::json(R"({"success":true,"data":[]})"); });
    // Accepts a change to any rule; which one was really changed is checked by path afterwards.
    server.on("PUT", "/payroll/rules/*",
              [](const RecordedRequest&) { return FakeApiServer::json(R"({"success":true,"data":{"id":3}})"); });
    openLoaded();
    clickTile("componentsList", "", PayrollCatalogRow::edit);
    // A typed amount that cannot be one stays as typed and is said, never dropped nor sent.
    auto* amount = form()->findChild<QLineEdit*>("componentAmount");
    // The first text cannot be read as a number; the second can, but 123 456 789 012 is above the
    // maximum of 100 000 000 000.
    for (const auto& [typed, message] : std::initializer_list<std::pair<const char*, const char*>>{
             {"douze", "« douze » n'est pas un montant"},
             {"123456789012", "Montant trop élevé (maximum 100 000 000 000)"}}) {
        amount->clear();
        QTest::keyClicks(amount, typed);
        EXPECT_EQ(amount->text(), typed);
        EXPECT_EQ(NumericField::shownMessage(amount), QString::fromUtf8(message));
        EXPECT_FALSE(form()->findChild<QWidget*>("componentFormSave")->isEnabled()) << typed;
    }
    // The refused texts caused no write before the valid amount is entered.
    EXPECT_EQ(server.count("PUT", "/payroll/components/c-1"), 0);
    form()->findChild<QLineEdit*>("componentAmount")->setText(QStringLiteral("75 000"));
    click(form(), "componentFormSave");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !form(); }));
    EXPECT_EQ(server.count("PUT", "/payroll/components/c-1"), 0);  // the component itself is unchanged
    // Only the amount is sent, so the name, the priority and the conditions of the stored rule
    // stay as they are.
    EXPECT_EQ(JsonText::toString(*JsonText::parse(server.requests("PUT", "/payroll/rules/r-3").last().body)),
              R"({"amount":75000})");
    EXPECT_EQ(server.count("PUT", "/payroll/rules/r-4"), 0);

    // A component without a global rule gets one.
    clickTile("componentsList", "PR", PayrollCatalogRow::edit);
    // The space and the comma are read as before, which gives 1250.75 in the new rule.
    QTest::keyClicks(form()->findChild<QLineEdit*>("componentAmount"), "1 250,75");
    click(form(), "componentFormSave");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !form(); }));
    EXPECT_EQ(
        JsonText::toString(*JsonText::parse(server.requests("POST", "/payroll/components/c-2/rules").last().body)),
        R"({"name":"Montant fixe","scope":"global","priority":100,"value_type":"amount","amount":1250.75,"is_active":true,"conditions":[]})");
}

TEST_F(PayrollComponentFormTest, FormulaMode_InvalidRefused_ChangedFormulaAddsAVersion_NoSelfReference) {
    // The stored mode "derived" has to open as "formula". Of the two versions the first one listed
    // is the formula shown, not the "1" after it.
    components = {obj(R"({"id":1,"uuid":"c-1","code":"PRIME_X","name":"Prime X","type":"earning",
                        "calculation_type":"derived","formula_versions":[{"expression":"seniority_years*2"},{"expression":"1"}]})"),
                  obj(R"({"id":2,"uuid":"c-2","code":"SB","name":"Salaire","type":"earning"})")};
    openLoaded();
    clickTile("componentsList", "", PayrollCatalogRow::edit);
    ASSERT_TRUE(form());
    EXPECT_EQ(form()->findChild<QComboBox*>("componentMode")->currentData().toString(), "formula");
    auto* builder = form()->findChild<PayrollFormulaBuilder*>();
    ASSERT_TRUE(builder);
    EXPECT_FALSE(builder->findChild<QWidget*>("formulaVar_PRIME_X"));  // its own code is no variable
    EXPECT_TRUE(builder->findChild<QWidget*>("formulaVar_SB"));
    // The builder writes the formula with its own spacing, "seniority_years * 2" for the stored
    // "seniority_years*2", so the save has to compare more than the raw texts.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return builder->expression() == "seniority_years * 2"; }));

    // Unchanged but for spacing: nothing is written, neither the component nor a version.
    click(form(), "componentFormSave");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !form(); }));
    EXPECT_EQ(server.count("POST", "/payroll/components/c-1/formula-versions"), 0);
    EXPECT_EQ(server.count("PUT", "/payroll/components/c-1"), 0);

    clickTile("componentsList", "", PayrollCatalogRow::edit);
    // The first builder went away with the closed form, so the pointer has to be fetched again
    // from the new one.
    builder = form()->findChild<PayrollFormulaBuilder*>();
    // The operator must be added after the stored formula has been read in, or it would not follow
    // the existing terms.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !builder->tokens().isEmpty(); }));
    // Leaves the formula ending in a times sign with nothing to multiply by, which is the invalid
    // state the save must refuse.
    click(builder, "formulaOp_timesAdd");
    const int puts = server.count("PUT", "/payroll/components/c-1");
    click(form(), "componentFormSave");
    ASSERT_TRUE(waitSnack("Corrigez la formule avant d’enregistrer."));
    // The formula is checked before anything is written, so a refusal does not leave the component
    // half saved.
    EXPECT_EQ(server.count("PUT", "/payroll/components/c-1"), puts);

    // Supplies the missing operand, and the same open form can now be saved.
    click(builder, "formulaVar_SBAdd");
    click(form(), "componentFormSave");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !form(); }));
    const JsonObject version =
        JsonText::parse(server.requests("POST", "/payroll/components/c-1/formula-versions").last().body)->as_object();
    // A changed formula is added as a new version with a fixed start date; the versions already
    // stored are not rewritten.
    EXPECT_EQ(JsonText::toString(version),
              R"({"expression":"seniority_years * 2 * SB","effective_from":"2000-01-01","is_active":true})");
}

}  // namespace

// Catalogue records and components carry no client uuid: when the answer to their creation is
// lost, the list is read again and the code looked for; found, the save is done and nothing is
// sent a second time (a second grade or component would be a duplicate).
TEST_F(PayrollCatalogTabTest, CreateAnswerLost_FoundByItsCode_OneRecordShownOnce) {
    FakeCollectionOptions lost;
    lost.bareList = true;
    // Shared, so that copies of the handler made on the way to the server keep looking at the same
    // flag.
    auto lose = std::make_shared<bool>(true);
    // exchange returns the old value and stores false, so the first POST loses its answer and
    // later ones do not. The method is tested first, so a GET does not use up the flag.
    lost.loseAnswer = [lose](const RecordedRequest& r) { return r.method == "POST" && std::exchange(*lose, false); };
    // Done before the tab opens, which is possible for the grades because open registers only the
    // components again.
    server.addCollection("/payroll/grades", {}, lost);
    openLoaded();
    click(tab.get(), "gradesAdd");
    ASSERT_TRUE(dialog());
    QTest::keyClicks(dialog()->findChild<QLineEdit*>("field_code"), "A1");
    QTest::keyClicks(dialog()->findChild<QLineEdit*>("field_name"), "Grade A1");
    click(dialog(), "payrollSimpleFormSave");
    // The user sees the ordinary success message; the lost answer does not show.
    ASSERT_TRUE(waitSnack("Grade créé"));
    EXPECT_FALSE(dialog() && dialog()->isVisible());
    EXPECT_EQ(server.count("POST", "/payroll/grades"), 1);
    EXPECT_EQ(titles("gradesList"), QStringList({"A1 — Grade A1"}));
}

TEST_F(PayrollComponentFormTest, NewComponent_AnswerLost_FoundByItsCode_OnlyTheRuleFollows) {
    FakeCollectionOptions lost;
    lost.bareList = true;
    auto lose = std::make_shared<bool>(true);
    lost.loseAnswer = [lose](const RecordedRequest& r) { return r.method == "POST" && std::exchange(*lose, false); };
    openLoaded();
    // Has to come after openLoaded, which registers the components again and would replace these
    // options.
    server.addCollection("/payroll/components", {}, lost);
    click(tab.get(), "componentsAdd");
    ASSERT_TRUE(form());
    QTest::keyClicks(form()->findChild<QLineEdit*>("componentCode"), "PRIME");
    QTest::keyClicks(form()->findChild<QLineEdit*>("componentName"), "Prime de fonction");
    QTest::keyClicks(form()->findChild<QLineEdit*>("componentAmount"), "100");
    click(form(), "componentFormSave");
    // One press of the save button is enough: the component is found by its code and the form goes
    // on to the rule by itself.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !form(); }));
    EXPECT_EQ(server.count("POST", "/payroll/components"), 1);
    // Counts the records kept by the server, beyond the requests sent, to show that no duplicate
    // was stored.
    EXPECT_EQ(server.collectionRows("/payroll/components").size(), 1);
    int rulePosts = 0;
    for (const auto& r : server.requests())
        if (r.method == "POST" && r.relativePath.endsWith("/rules")) ++rulePosts;
    EXPECT_EQ(rulePosts, 1);  // the amount's rule, on the component found
}
