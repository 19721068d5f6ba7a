// The detail of a catalogue record, opened from the catalogue tab against a stateful fake back
// end: a grade's linked components and their value dialog, a component's associations, and the
// edit form's saves (what they send, what they keep).
#include "core/network/network_test_fixture.h"

#include "features/payroll/presentation/state/payroll_reference_lists.h"
#include "features/payroll/presentation/widgets/payroll_catalog_tab.h"
#include "features/payroll/presentation/widgets/payroll_component_rules_section.h"
#include "features/payroll/presentation/widgets/payroll_config_detail.h"
#include "features/payroll/presentation/widgets/payroll_formula_builder.h"
#include "features/payroll/presentation/widgets/payroll_linked_components_card.h"
#include "features/payroll/presentation/widgets/payroll_rule_dialogs.h"

#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/snack_bar.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "payroll_catalog_test_support.h"
#include "support/layout_check.h"

#include <boost/json.hpp>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <mutex>

namespace {

// Shared by the reference lists and the grade detail built by hand in one test, so both work for
// the same school.
const QString kSchool = QStringLiteral("ds-1");

// The literal must be valid JSON with an object at the top: the parse result is dereferenced
// without a check.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }
QString str(const Json& value) { return JsonText::toString(value); }
// Goes with each collection registered here. The currency, settings and rules routes instead wrap
// their payload in "success" and "data".
FakeCollectionOptions bareList() {
    FakeCollectionOptions o;
    o.bareList = true;
    return o;
}

// The rules of components, as the payroll server keeps them: listed and added under their
// component, updated and deleted by their own id.
struct RulesStore {
    // Held by each rules handler for its whole run, so that taking an id and appending the rule
    // stay one step if requests overlap.
    std::mutex mutex;
    // Keyed by the id that stands in the request path: a call to /payroll/components/c-sb/rules
    // reads or fills "c-sb". Tests seed it before open(), since the details fetch from it.
    QMap<QString, QList<JsonObject>> byComponent;
    // Starts above the ids that the tests write by hand (1, 5, 9), so an added rule cannot share
    // one. The first rule added gets id 100 and uuid "r-100".
    int next = 100;
    // Makes a deletion answer with success false and leave the rule in place.
    bool refuseDelete = false;
    // Makes POST and PUT answer 500 before the store is touched; listing and deleting go on
    // working.
    bool failWrites = false;
};

// Wraps a payload the way the rules routes answer. The status can be changed because a created
// rule is answered with 201.
FakeResponse envelope(const Json& data, int status = 200) {
    JsonObject body;
    body["success"] = true;
    body["data"] = data;
    return FakeApiServer::json(JsonText::toBytes(body), status);
}

// Joins the fake server, the rules store and the catalogue tab under test. A test seeds `rules`,
// calls open() with its grades and components, and then acts through widgets found by object name,
// checking both what is shown and what the server received.
class PayrollConfigDetailTest : public NetworkTest {
protected:
    // Registers what does not depend on a test's data; open() adds the grades, the components and
    // the rules routes.
    void SetUp() override {
        useCloud(server.baseUrl());
        // With no component category on offer from the server, a category seen in an edit form,
        // such as "OLD" further down, can come only from the record itself.
        for (const char* path : {"/payroll/functions", "/payroll/staff-categories", "/payroll/component-categories"})
            server.addCollection(path, {}, bareList());
        server.on("GET", "/currencies/degree-school/*", [](const RecordedRequest&) {
            return FakeApiServer::json(
                R"({"success":true,"data":[{"uuid":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0","code":"EUR","title":"Euro","symbol":"€"}]})");
        });
        // The id must equal the uuid of the currency served above. That match is what lets the
        // tests expect amounts written as "2000 EUR (€)".
        server.on("GET", "/payroll/settings", [](const RecordedRequest&) {
            return FakeApiServer::json(
                R"({"success":true,"data":{"payroll_currency_id":"0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"}})");
        });
    }
    // The tab goes first, so that no widget is left to send requests, then the server stops while
    // `rules`, which its handlers reach through `this`, still exists. The base class cleans up
    // last.
    void TearDown() override {
        tab.reset();
        server.stop();
        NetworkTest::TearDown();
    }
    // Serves the rules store over HTTP. The handlers read it at each request, so a flag set in the
    // middle of a test acts from the next request on.
    void routeRules() {
        server.on("GET", "/payroll/components/*/rules", [this](const RecordedRequest& r) {
            std::lock_guard lock(rules.mutex);
            JsonArray list;
            // Splitting "/payroll/components/c-sb/rules" at the slashes gives an empty first part,
            // so index 3 is "c-sb". value() returns an empty list for a component with no entry
            // and adds nothing to the map, so an unseeded component answers with no rules and not
            // with an error.
            for (const JsonObject& rule : rules.byComponent.value(r.relativePath.split('/')[3])) list.push_back(rule);
            return envelope(list);
        });
        server.on("POST", "/payroll/components/*/rules", [this](const RecordedRequest& r) {
            std::lock_guard lock(rules.mutex);
            // Returns before an id is taken or a rule stored, so a refused save followed by a
            // second try leaves one rule and not two.
            if (rules.failWrites) return FakeApiServer::json(R"({"message":"Erreur serveur"})", 500);
            JsonObject rule = JsonText::parse(r.body)->as_object();
            // The answer carries the id and uuid given here, which the client needs in order to
            // change or delete the rule later.
            const int id = rules.next++;
            rule["id"] = id;
            rule["uuid"] = JsonValue::fromQString(QStringLiteral("r-%1").arg(id));
            // Unlike value() in the listing, operator[] creates the component's list when this is
            // its first rule.
            rules.byComponent[r.relativePath.split('/')[3]].append(rule);
            return envelope(rule, 201);
        });
        // A partial update: fields that are sent replace the stored ones and the others stay.
        server.on("PUT", "/payroll/rules/*", [this](const RecordedRequest& r) {
            std::lock_guard lock(rules.mutex);
            if (rules.failWrites) return FakeApiServer::json(R"({"message":"Erreur serveur"})", 500);
            const QString key = r.relativePath.split('/').last();
            // Starts as the body sent and becomes the merged rule when one matches. For an id the
            // store does not hold, the body is echoed with success. This is the case of "r-5" in
            // the grade test, which came inside its component and was never put in the store.
            JsonObject answer = JsonText::parse(r.body)->as_object();
            // The key may be the uuid or the numeric id read as text, so both /payroll/rules/r-100
            // and /payroll/rules/100 find the same rule. The path names no component, hence the
            // search through all the lists.
            for (auto& list : rules.byComponent)
                for (JsonObject& rule : list)
                    if (JsonParse::asText(rule, "uuid") == key || JsonParse::asText(rule, "id") == key) {
                        for (const auto& entry : answer) rule[entry.key()] = entry.value();
                        answer = rule;
                    }
            return envelope(answer);
        });
        // Matches by uuid alone, unlike the update above. Deleting an unknown uuid removes nothing
        // and still answers success.
        server.on("DELETE", "/payroll/rules/*", [this](const RecordedRequest& r) {
            std::lock_guard lock(rules.mutex);
            if (rules.refuseDelete) return FakeApiServer::json(R"({"success":false,"message":"Règle verrouillée"})");
            const QString key = r.relativePath.split('/').last();
            for (auto& list : rules.byComponent)
                list.removeIf([&](const JsonObject& rule) { return JsonParse::asText(rule, "uuid") == key; });
            return FakeApiServer::json(R"({"success":true,"data":null})");
        });
    }
    // The collections and rules routes are in place before the tab is built, because its first
    // load asks for them. A failed ASSERT in this helper leaves the helper and not the calling
    // test, which then goes on.
    void open(const QList<JsonObject>& grades, const QList<JsonObject>& components) {
        server.addCollection("/payroll/grades", grades, bareList());
        server.addCollection("/payroll/components", components, bareList());
        routeRules();
        tab = std::make_unique<PayrollCatalogTab>(&references, nullptr);
        // clickTile() works from the rectangles of the rows on screen, so the tab needs a real
        // size and must be shown before a tile can be clicked.
        tab->resize(1000, 800);
        tab->show();
        ASSERT_TRUE(TestSupport::waitUntil([this] { return !tab->isLoading(); }));
    }
    // Looked up again at each call, since a detail comes and goes during a test. It is null when
    // none is open.
    PayrollConfigDetail* detail() const { return tab->findChild<PayrollConfigDetail*>(); }
    // Empty when no bar is showing, so a wait for a message can poll it from the start.
    QString snack() const {
        QLabel* bar = SnackBar::current(tab.get());
        return bar ? bar->text() : QString();
    }
    // Compares the whole text. A message still showing from an earlier action would satisfy the
    // wait at once, so two waits for the same text need another message in between.
    bool waitSnack(const QString& text) {
        return TestSupport::waitUntil([&] { return snack() == text; });
    }
    // Follows the user's path through the tile's detail action. As in open(), a failed ASSERT does
    // not stop the test, which is why callers check detail() themselves.
    void openFromTile(const QString& list, const QString& code) {
        ASSERT_TRUE(PayrollCatalogTest::clickTile(tab.get(), list, code, PayrollCatalogRow::detail));
    }
    // Leaves out labels that are hidden inside `within`. isVisibleTo() asks whether a label would
    // show if `within` were shown, so the result does not depend on the window around it.
    QStringList texts(QWidget* within, const QString& name) const {
        QStringList out;
        for (QLabel* label : within->findChildren<QLabel*>(name))
            if (label->isVisibleTo(within)) out << label->text();
        return out;
    }
    // The body of the last such request, once one was received.
    JsonObject bodyOf(const QString& method, const QString& path) const {
        // The wait covers requests sent after a click returns. On a timeout an empty object comes
        // back, so the comparison fails with "{}" and last() is never called on an empty list.
        if (!TestSupport::waitUntil([&] { return server.count(method, path) > 0; })) return {};
        return JsonText::parse(server.requests(method, path).last().body)->as_object();
    }
    // Adds up the listings of all components, whichever one was asked for.
    int rulesGets() const {
        int n = 0;
        for (const RecordedRequest& r : server.requests())
            if (r.method == "GET" && r.relativePath.endsWith("/rules")) ++n;
        return n;
    }

    FakeApiServer server;
    RulesStore rules;
    // The tab keeps working with the address of this object, so it is declared before `tab`:
    // members are destroyed in reverse order and the lists outlive their user.
    PayrollReferenceLists references{kSchool, PayrollRemoteDataSource()};
    std::unique_ptr<PayrollCatalogTab> tab;
};

TEST_F(PayrollConfigDetailTest, GradeDetail_LinkedComponents_OverrideDefinedThenChangedInPlace) {
    const JsonObject grade = obj(R"({"id":1,"uuid":"g-1","code":"A1","name":"Grade A1"})");
    // SB is tied to every grade; PX holds a rule for this grade (code in lower case, with a second
    // condition) and comes with its rules; ZZ has a rule for another grade only; NOID cannot be asked.
    const QList<JsonObject> components{
        obj(R"({"id":1,"uuid":"c-sb","code":"SB","name":"Salaire de base","type":"earning","amount_source":"grade_base"})"),
        obj(R"({"id":2,"uuid":"c-px","code":"PX","name":"Prime X","type":"earning","rules":[
            {"id":5,"uuid":"r-5","name":"Prime A1 directeur","scope":"grade","priority":120,"value_type":"amount","amount":2000,
             "is_active":true,"conditions":[{"field":"grade_code","operator":"eq","value":"a1"},
                                            {"field":"function_code","operator":"eq","value":"DIR"}]}]})"),
        obj(R"({"id":3,"uuid":"c-zz","code":"ZZ","name":"Autre","type":"earning"})"),
        obj(R"({"code":"NOID","name":"Sans id"})"),
    };
    // This rule is in the store and not in the component, so it becomes known only through a
    // request. Its condition names B2 while the grade is A1, so ZZ is fetched and then left out.
    rules.byComponent["c-zz"] = {obj(R"({"id":9,"uuid":"r-9","conditions":[{"field":"grade_code","value":"B2"}]})")};
    open({grade}, components);

    openFromTile("gradesList", "A1");
    ASSERT_TRUE(detail());
    EXPECT_EQ(detail()->findChild<QLabel*>("configDetailKind")->text(), "Grade");
    auto* card = detail()->findChild<PayrollLinkedComponentsCard*>();
    ASSERT_TRUE(card);
    // Of the four components two remain: PX by its rule for A1 and SB by its amount source. ZZ and
    // NOID drop out.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !card->isLoading() && card->entries().size() == 2; }));
    // New tiles show on the next turn of the event loop.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // PX comes before SB although the component list has SB first. The button indexes below
        // rest on this order: 0 is PX, 1 is SB.
        return texts(card, "linkedTileTitle") == QStringList({"PX — Prime X", "SB — Salaire de base"});
    })) << texts(card, "linkedTileTitle").join(", ").toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return texts(card, "linkedTileValue") == QStringList({"2000 EUR (€)", "Non défini"});
    }));
    // One rules request per component that came without its rules and has an id.
    EXPECT_EQ(rulesGets(), 2);

    // Define SB for this grade: the value must read before "Enregistrer" is offered.
    QList<QPushButton*> buttons = card->findChildren<QPushButton*>("linkedEdit");
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), "Définir");
    buttons[1]->click();
    auto* dialog = card->findChild<PayrollOverrideDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("overrideSubtitle")->text(), "Personnalisation pour Grade A1");
    EXPECT_EQ(dialog->findChild<QLabel*>("overrideAmountLabel")->text(), "Montant * (EUR (€))");
    auto* save = dialog->findChild<QPushButton*>("ruleDialogSave");
    // Typed text that is no number leaves the save button off.
    QTest::keyClicks(dialog->findChild<QLineEdit*>("overrideAmount"), "abc");
    EXPECT_FALSE(save->isEnabled());
    // The space groups thousands and the comma marks the decimals, so this must be sent as 1000.5.
    dialog->findChild<QLineEdit*>("overrideAmount")->setText(QStringLiteral("1 000,50"));
    EXPECT_TRUE(save->isEnabled());

    // A failing server keeps the dialog open with its value.
    rules.failWrites = true;
    // The message awaited next is the one in the body of the 500 answer, which shows that the
    // server's own text reaches the user.
    save->click();
    ASSERT_TRUE(waitSnack("Erreur serveur"));
    ASSERT_TRUE(card->findChild<PayrollOverrideDialog*>());
    EXPECT_EQ(dialog->findChild<QLineEdit*>("overrideAmount")->text(), "1 000,50");
    rules.failWrites = false;
    // Counted before the click, so that the reload caused by the save shows as an increase however
    // soon it comes. The same pattern is used for the back step at the end.
    const int gradeLoads = server.count("GET", "/payroll/grades");
    save->click();
    ASSERT_TRUE(waitSnack("Valeur personnalisée enregistrée"));
    // Two POSTs were received, the refused one and this one; bodyOf() reads the last. The rule's
    // name is the grade's name, and its condition holds the grade's code.
    EXPECT_EQ(
        str(bodyOf("POST", "/payroll/components/c-sb/rules")),
        R"({"name":"Grade A1","scope":"grade","priority":100,"value_type":"amount","amount":1000.5,"is_active":true,"conditions":[{"field":"grade_code","operator":"eq","value":"A1"}]})");
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return texts(card, "linkedTileValue") == QStringList({"2000 EUR (€)", "1000.5 EUR (€)"});
    }));
    // The catalogue is told and reloads.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/payroll/grades") > gradeLoads; }));

    // Change PX's value: only the value changes, its conditions stay as they are.
    card->findChildren<QPushButton*>("linkedEdit")[0]->click();
    // Looked up again, as the earlier pointer belongs to the dialog that was saved. The button was
    // fetched afresh too, since the tiles have been updated since `buttons` was filled.
    dialog = card->findChild<PayrollOverrideDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("overrideAmount")->text(), "2000");
    auto* type = dialog->findChild<QComboBox*>("overrideType");
    // Qt emits activated() when a user picks an entry and not on setCurrentIndex(), so the signal
    // is emitted by hand next. Without it, code that listens for a user's choice would not swap
    // the amount field for the rate field.
    type->setCurrentIndex(type->findData("rate"));
    type->activated(type->currentIndex());
    EXPECT_FALSE(dialog->findChild<QLineEdit*>("overrideAmount")->isVisible());
    QTest::keyClicks(dialog->findChild<QLineEdit*>("overrideRate"), "2,5");
    dialog->findChild<QPushButton*>("ruleDialogSave")->click();
    // The dialog closes once the save has succeeded, so its absence marks the end of the request.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !card->findChild<PayrollOverrideDialog*>(); }));
    // Neither the old amount of 2000 nor the two conditions are sent. Sending conditions built
    // from the grade alone would lose the second one, on the function code DIR.
    EXPECT_EQ(str(bodyOf("PUT", "/payroll/rules/r-5")), R"({"value_type":"rate","rate":2.5})");

    // Back: the detail closes and the catalogue reloads.
    const int loads = server.count("GET", "/payroll/grades");
    // handle() returns true when something took the back step, here the open detail.
    EXPECT_TRUE(AppBackDispatcher::instance().handle());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !detail(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/payroll/grades") > loads; }));
    EXPECT_TRUE(tab->findChild<QWidget*>("gradesList")->isVisible());
}

TEST_F(PayrollConfigDetailTest, GradeWithoutCode_NoRequest_EmptyText_EditSendsTheNameChanged) {
    open({obj(R"({"id":1,"uuid":"g-1","name":"Sans code","is_active":false})")}, {});
    // Opens the detail from the record itself, without going through a tile.
    tab->openDetail(PayrollConfigKind::grade, obj(R"({"id":1,"uuid":"g-1","name":"Sans code","is_active":false})"));
    ASSERT_TRUE(detail());
    auto* card = detail()->findChild<PayrollLinkedComponentsCard*>();
    // Lets the event loop run once, so that a request queued by the card has a chance to go out
    // before the requests are counted.
    QTest::qWait(0);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return card->findChild<QLabel*>("linkedEmpty")->isVisible(); }));
    EXPECT_EQ(server.count("GET", "/payroll/components"), 1);  // the catalogue's load only
    EXPECT_EQ(detail()->findChild<QLabel*>("configDetailActive")->text(), "Non");

    detail()->findChild<QToolButton*>("configDetailEdit")->click();
    ASSERT_TRUE(detail()->isEditing());
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return detail()->findChild<QLabel*>("configDetailReference")->text() ==
               "Référentiel grade. Les montants des composants liés se personnalisent ci-dessous (en EUR (€)).";
    }));
    // The spaces around the name must be gone both from the body sent and from the title shown
    // afterwards.
    detail()->findChild<QLineEdit*>("configDetailNameEdit")->setText(QStringLiteral("  Grade renommé "));
    detail()->findChild<QToolButton*>("configDetailSave")->click();
    ASSERT_TRUE(waitSnack("Enregistré"));
    // The other fields were not touched, so is_active, stored as false, is not sent.
    EXPECT_EQ(str(bodyOf("PUT", "/payroll/grades/g-1")), R"({"name":"Grade renommé"})");
    EXPECT_FALSE(detail()->isEditing());
    EXPECT_EQ(detail()->findChild<QLabel*>("configDetailName")->text(), "Grade renommé");

    // A record without uuid and id: saving sends nothing.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading(); }));
    tab->openDetail(PayrollConfigKind::category, obj(R"({"code":"ENS","name":"Enseignants"})"));
    detail()->setEditing(true);
    // Despite its name this counts requests of all methods. That is why the tab had to finish
    // loading first: a reload still running would move the total.
    const int puts = int(server.requests().size());
    // Waits for the save itself to finish and not for a message, so the count taken next includes
    // whatever it may have sent.
    TestSupport::await(detail()->save());
    EXPECT_EQ(int(server.requests().size()), puts);
    EXPECT_TRUE(detail()->isEditing());
}

TEST_F(PayrollConfigDetailTest, ComponentDetail_AssociationsAdded_RefusedDeletionSaidAndKept) {
    // The markup in the name is there for the check at the end: a QLabel left on its default text
    // format would draw it in bold and hide the tags.
    const JsonObject component = obj(
        R"({"id":1,"uuid":"c-1","code":"PRIME","name":"<b>Prime</b>","type":"earning","calculation_type":"fixed"})");
    // Seeded before open() and without conditions, so its subtitle shows the scope, "global". The
    // rule added later has a condition and shows "grade_code=P" in that place.
    rules.byComponent["c-1"] = {obj(R"({"id":1,"uuid":"r-1","name":"Montant fixe","scope":"global","priority":100,
                                         "value_type":"amount","amount":50000.5,"is_active":true,"conditions":[]})")};
    open({}, {component});
    openFromTile("componentsList", "PRIME");
    ASSERT_TRUE(detail());
    auto* section = detail()->findChild<PayrollComponentRulesSection*>();
    ASSERT_TRUE(section);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !section->isLoading() && section->rules().size() == 1; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return texts(section, "ruleTitle") == QStringList({"Montant fixe"}); }));
    EXPECT_EQ(texts(section, "ruleSubtitle"), QStringList({"global · 50000.5"}));

    section->findChild<QPushButton*>("rulesAdd")->click();
    auto* dialog = section->findChild<PayrollAssociationDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLabel*>("ruleDialogTitle")->text(), "Associer une valeur");
    EXPECT_TRUE(dialog->findChild<QComboBox*>("associationScope")->isEnabled());
    auto* save = dialog->findChild<QPushButton*>("ruleDialogSave");
    // The spaces are typed on purpose: the body must hold "P" both in the condition and in the
    // name "Grade P".
    QTest::keyClicks(dialog->findChild<QLineEdit*>("associationCode"), " P ");
    // Read as every amount of the app: "1 000,50" is 1000.5; one that cannot be a pay line is named.
    QTest::keyClicks(dialog->findChild<QLineEdit*>("associationAmount"), "123456789012");
    // 123 456 789 012 is above the maximum of 100 000 000 000, so the amount reads as a number and
    // is still refused, with the reason shown.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(dialog->findChild<QLabel*>("ruleDialogMessage")->text(), "Montant trop élevé (maximum 100 000 000 000)");
    dialog->findChild<QLineEdit*>("associationAmount")->setText(QStringLiteral("1 000,50"));
    ASSERT_TRUE(save->isEnabled());
    EXPECT_FALSE(dialog->findChild<QLabel*>("ruleDialogMessage")->isVisible());
    save->click();
    ASSERT_TRUE(waitSnack("Association enregistrée"));
    EXPECT_EQ(
        str(bodyOf("POST", "/payroll/components/c-1/rules")),
        R"({"name":"Grade P","scope":"grade","priority":100,"value_type":"amount","amount":1000.5,"is_active":true,"conditions":[{"field":"grade_code","operator":"eq","value":"P"}]})");
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return texts(section, "ruleSubtitle") == QStringList({"global · 50000.5", "grade_code=P · 1000.5"});
    }));

    // A deletion the server refuses with a 200 and success false is said, and the rule stays.
    rules.refuseDelete = true;
    // Index 0 is the seeded rule r-1, listed before the one just added.
    section->findChildren<QToolButton*>("ruleDelete")[0]->click();
    ASSERT_TRUE(waitSnack("Règle verrouillée"));
    // The status alone would pass for success. The list may shrink only when the body says so too.
    EXPECT_EQ(section->rules().size(), 2);
    rules.refuseDelete = false;
    // The buttons are fetched again in case the tiles were rebuilt. The same rule is the target,
    // which makes two DELETE requests for r-1: one refused, one accepted.
    section->findChildren<QToolButton*>("ruleDelete")[0]->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return section->rules().size() == 1; }));
    EXPECT_EQ(server.count("DELETE", "/payroll/rules/r-1"), 2);

    // Server texts are shown as written.
    for (QLabel* label : detail()->findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

TEST_F(PayrollConfigDetailTest, LinkedComponent_AssociationScopeFixedByItsLink) {
    // The amount source ties this component to functions, so the dialog has one scope left to
    // offer and locks the choice.
    const JsonObject component =
        obj(R"({"id":1,"uuid":"c-1","code":"PF","name":"Prime de fonction","amount_source":"prime_function"})");
    open({}, {component});
    tab->openDetail(PayrollConfigKind::component, component);
    auto* section = detail()->findChild<PayrollComponentRulesSection*>();
    section->addAssociationRule();
    auto* dialog = section->findChild<PayrollAssociationDialog*>();
    auto* scope = dialog->findChild<QComboBox*>("associationScope");
    EXPECT_FALSE(scope->isEnabled());
    ASSERT_EQ(scope->count(), 1);
    EXPECT_EQ(scope->itemText(0), "Fonction");
    EXPECT_EQ(dialog->findChild<QLabel*>("associationCodeLabel")->text(), "Code fonction *");
    auto* type = dialog->findChild<QComboBox*>("associationType");
    // Index 1 is the rate, as the "value_type" sent below shows. As in the grade dialog,
    // activated() has to be emitted by hand.
    type->setCurrentIndex(1);
    type->activated(1);
    QTest::keyClicks(dialog->findChild<QLineEdit*>("associationCode"), "RECTRICE");
    QTest::keyClicks(dialog->findChild<QLineEdit*>("associationRate"), "3");
    dialog->findChild<QPushButton*>("ruleDialogSave")->click();
    ASSERT_TRUE(waitSnack("Association enregistrée"));
    // Differs from a grade rule in more than its condition: the name starts with "Fonction" and
    // the priority is 50 where a grade rule has 100.
    EXPECT_EQ(
        str(bodyOf("POST", "/payroll/components/c-1/rules")),
        R"({"name":"Fonction RECTRICE","scope":"function","priority":50,"value_type":"rate","rate":3,"is_active":true,"conditions":[{"field":"function_code","operator":"eq","value":"RECTRICE"}]})");
}

TEST_F(PayrollConfigDetailTest, ComponentEdit_KeepsLinksAndStoredValues_ChangedFormulaAddsAVersion) {
    // Several stored values are not in the form the edit fields use: a category missing from the
    // list, "derived" as calculation type, 1 as a flag and a formula without spaces. None of them
    // may be sent back merely because the form was opened and saved.
    const char* stored = R"({"id":1,"uuid":"c-1","code":"PRIME_X","name":"Prime X","type":"earning","category":"OLD",
        "calculation_type":"derived","amount_source":"grade","applies_mode":"include","applies_to_grade_codes":["A1"],
        "is_taxable":1,"formula_versions":[{"expression":"seniority_years*2"},{"expression":"1"}]})";
    const JsonObject grade = obj(R"({"id":1,"uuid":"g-1","code":"A1","name":"Grade A1"})");
    // The second component gives the formula builder a variable other than the edited component
    // itself.
    open({grade}, {obj(stored), obj(R"({"id":2,"uuid":"c-2","code":"SB","name":"Salaire","type":"earning"})")});
    server.on("POST", "/payroll/components/*/formula-versions",
              [](const RecordedRequest&) { return FakeApiServer::json(R"({"success":true,"data":{"id":3}})", 201); });
    openFromTile("componentsList", "PRIME_X");
    ASSERT_TRUE(detail());
    // Of the two versions stored, the first in the list is the one shown.
    EXPECT_EQ(detail()->findChild<QLabel*>("configDetailFormula")->text(), "seniority_years*2");
    EXPECT_EQ(detail()->findChild<QLabel*>("configDetailTaxable")->text(), "Non");  // 1 is not true
    detail()->findChild<QToolButton*>("configDetailEdit")->click();
    EXPECT_EQ(detail()->findChild<QComboBox*>("configDetailCategoryCombo")->currentText(), "OLD");
    // The stored "derived" is offered as "formula", yet the body sent below holds no calculation
    // type: showing it differently does not count as a change.
    EXPECT_EQ(detail()->findChild<QComboBox*>("configDetailModeCombo")->currentData().toString(), "formula");
    auto* builder = detail()->findChild<PayrollFormulaBuilder*>();
    ASSERT_TRUE(builder);
    EXPECT_FALSE(builder->findChild<QWidget*>("formulaVar_PRIME_X"));  // its own code is no variable
    // The builder writes the formula with its own spacing. Comparing it with the stored
    // "seniority_years*2" as plain text would report a change that nobody made.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return builder->expression() == "seniority_years * 2"; }));

    // A description edit: it goes alone, links and untouched values stay as stored; the spacing
    // alone adds no version.
    detail()->findChild<QPlainTextEdit*>("configDetailDescriptionEdit")->setPlainText(QStringLiteral("Nouvelle"));
    detail()->findChild<QToolButton*>("configDetailSave")->click();
    ASSERT_TRUE(waitSnack("Enregistré"));
    EXPECT_EQ(str(bodyOf("PUT", "/payroll/components/c-1")), R"({"description":"Nouvelle"})");
    EXPECT_EQ(server.count("POST", "/payroll/components/c-1/formula-versions"), 0);
    // Reads the record back from the fake server, so the links are checked as stored after the
    // update and not just as missing from the request.
    const JsonObject kept = server.collectionRows("/payroll/components").first();
    EXPECT_EQ(str(kept.at("amount_source")), "\"grade\"");
    EXPECT_EQ(str(kept.at("applies_to_grade_codes")), R"(["A1"])");
    EXPECT_EQ(detail()->findChild<QLabel*>("configDetailDescription")->text(), "Nouvelle");
    {
        // The component is still listed under the grade it is linked to.
        PayrollConfigDetail gradeDetail(
            PayrollConfigKind::grade, grade, kSchool, PayrollRemoteDataSource(), [] {}, [] {}, {}, QString("EUR (€)"));
        // Built apart from the tab and limited to this block, so the component's detail stays open
        // in the tab and its edit can continue below.
        gradeDetail.show();
        auto* card = gradeDetail.findChild<PayrollLinkedComponentsCard*>();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !card->isLoading() && !card->entries().isEmpty(); }));
        // The link is the grade code A1 in applies_to_grade_codes; losing it in the save above
        // would leave this card without PRIME_X.
        EXPECT_EQ(PayrollRecords::text(card->entries()[0].component, "code"), "PRIME_X");
    }

    // An invalid formula is refused before anything is sent; a valid change becomes a version.
    detail()->findChild<QToolButton*>("configDetailEdit")->click();
    // Leaves the formula ending in an operator, "seniority_years * 2 *", which cannot be read.
    // `builder` is the one found during the first edit, so the test relies on the form keeping it
    // between edits.
    builder->findChild<QAbstractButton*>("formulaOp_timesAdd")->click();
    const int puts = server.count("PUT", "/payroll/components/c-1");
    detail()->findChild<QToolButton*>("configDetailSave")->click();
    // This message also takes the place of the earlier "Enregistré", so the next wait for that
    // text can be met only by the second save.
    ASSERT_TRUE(waitSnack("Corrigez la formule avant d’enregistrer."));
    EXPECT_EQ(server.count("PUT", "/payroll/components/c-1"), puts);
    // Supplies the missing operand, which gives "seniority_years * 2 * SB".
    builder->findChild<QAbstractButton*>("formulaVar_SBAdd")->click();
    detail()->findChild<QToolButton*>("configDetailSave")->click();
    ASSERT_TRUE(waitSnack("Enregistré"));
    EXPECT_EQ(str(bodyOf("POST", "/payroll/components/c-1/formula-versions")),
              R"({"expression":"seniority_years * 2 * SB","effective_from":"2000-01-01","is_active":true})");
    EXPECT_EQ(detail()->findChild<QLabel*>("configDetailFormula")->text(), "seniority_years * 2 * SB");
}

TEST_F(PayrollConfigDetailTest, Layout_FitsAtEveryWidth) {
    // The long name puts pressure on the header at narrow widths.
    const JsonObject grade = obj(
        R"({"id":1,"uuid":"g-1","code":"A1","name":"Grade au nom assez long pour être coupé dans l’en-tête étroit"})");
    const JsonObject component =
        obj(R"({"id":1,"uuid":"c-1","code":"PRIME","name":"Prime","type":"earning","amount_source":"grade",
        "calculation_type":"formula","formula_versions":[{"expression":"seniority_years * 2"}]})");
    // One rule serves both halves of the test: it gives the grade's card its entry and the
    // component's section its row.
    rules.byComponent["c-1"] = {
        obj(R"({"id":1,"uuid":"r-1","name":"Grade A1","scope":"grade","value_type":"amount","amount":1000,
                                         "conditions":[{"field":"grade_code","operator":"eq","value":"A1"}]})")};
    open({grade}, {component});
    tab->openDetail(PayrollConfigKind::grade, grade);
    auto* card = detail()->findChild<PayrollLinkedComponentsCard*>();
    // The layout is measured once the data has arrived, since an empty card could fit where a
    // filled one does not. The section below is awaited for the same reason.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return card->entries().size() == 1; }));
    // The helper returns a description of each problem, so comparing with an empty list prints
    // what does not fit when the check fails.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get()), QStringList());
    // Opens the value dialog directly, with the entry's own rule, so it is measured with a value
    // filled in.
    card->editLinkedComponent(card->entries()[0].component, card->entries()[0].rule);
    // Dialogs are 420 px wide at most: checked at that width and on the narrowest window.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(card->findChild<PayrollOverrideDialog*>(), {390, 420}), QStringList());

    tab->openDetail(PayrollConfigKind::component, component);
    auto* section = detail()->findChild<PayrollComponentRulesSection*>();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return section->rules().size() == 1; }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get()), QStringList());
    // The edit form is measured separately, as it shows fields and a formula builder that the
    // reading view does not have.
    detail()->setEditing(true);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get()), QStringList());
    section->addAssociationRule();
    EXPECT_EQ(LayoutCheck::problemsAtWidths(section->findChild<PayrollAssociationDialog*>(), {390, 420}),
              QStringList());
}

}  // namespace
