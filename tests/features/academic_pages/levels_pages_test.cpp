// The levels pages as their users meet them: the super admin's catalogue of the selected section
// (create with the suggested order, edit, delete with its confirmation and row spinner, sorting,
// the local search and the one sent without a section, the app bar's button), and the school's
// paged list searched by the server after a pause.
#include "academic_pages_test_support.h"

#include "features/academic_pages/presentation/pages/all_levels_page.h"
#include "features/academic_pages/presentation/pages/levels_page.h"
#include "features/academic_pages/presentation/widgets/create_level_form.h"

#include "core/widgets/catalogue_sort_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_bar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace AcademicPages;

namespace {

// Sections of the fake catalogue: levels 1 and 2 belong to the first, level 3 to the second. The
// uuids are also the last segment of the /levels/degree/ paths the tests count.
constexpr const char* kPrimaire = "d1000000-0000-4000-8000-000000000001";
constexpr const char* kSecondaire = "d2000000-0000-4000-8000-000000000002";

// Goes through fromJson like a server answer; no "id" is set, so a section here is known by its
// uuid and title alone.
DegreeModel degree(const char* uuid, const QString& title) {
    JsonObject o;
    o["uuid"] = uuid;
    o["title"] = JsonValue::fromQString(title);
    return DegreeModel::fromJson(o);
}

// An absent order or abbreviation leaves its key out of the row instead of sending null, which is
// how the tests get levels "without" one. The degree is given by uuid alone; the nested object is
// added elsewhere when a test needs it.
JsonObject levelRow(qint64 id, const QString& title, std::optional<qint64> order, const char* degreeUuid,
                    const QString& abbreviation = {}) {
    JsonObject o;
    o["id"] = id;
    // The id is padded to twelve digits: 2 gives a0000000-0000-4000-8000-000000000002, the uuid
    // the edit and delete tests expect in the request path.
    o["uuid"] = JsonValue::fromQString(QStringLiteral("a0000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')));
    o["title"] = JsonValue::fromQString(title);
    if (!abbreviation.isEmpty()) o["abbreviation"] = JsonValue::fromQString(abbreviation);
    if (order) o["order"] = *order;
    o["degree_id"] = degreeUuid;
    return o;
}

// The levels the server keeps, with their degree nested as "with=degree" asks.
class LevelsBackEnd {
public:
    // The server's threads run handlers that read this state: they end before it goes, a late
    // answer still on the wire included.
    ~LevelsBackEnd() { m_server.stop(); }
    // The collection keeps the rows, and the two GET routes registered after it read them back
    // through list(), so a level created or edited by a test shows up in the page's next load.
    explicit LevelsBackEnd(FakeApiServer& server) : m_server(server) {
        server.addCollection("/levels",
                             {levelRow(1, QStringLiteral("1ère année"), 1, kPrimaire, QStringLiteral("1ère")),
                              levelRow(2, QStringLiteral("2ème année"), 2, kPrimaire),
                              levelRow(3, QStringLiteral("7ème année"), 7, kSecondaire, QStringLiteral("7è"))},
                             {.defaultPerPage = 1000});
        server.on("GET", "/levels", [this](const RecordedRequest& r) { return list(r, {}); });
        // The section is the last path segment: /levels/degree/d1… hands "d1…" to list(), while
        // the plain /levels route hands it an empty text, meaning no filter on the section.
        server.on("GET", "/levels/degree/*",
                  [this](const RecordedRequest& r) { return list(r, r.relativePath.section(u'/', -1)); });
    }
    // Rows are read from the collection on every call, not cached. An empty degreeUuid keeps all
    // sections, an empty search keeps all titles; otherwise the title must contain the search,
    // whatever its case.
    FakeResponse list(const RecordedRequest& r, const QString& degreeUuid) {
        const QString search = r.query.value(QStringLiteral("search")).toLower();
        JsonArray rows;
        // The loop copies the row on purpose: the nested degree added below belongs to the answer,
        // and the row kept by the collection stays as it was stored.
        for (JsonObject row : m_server.collectionRows(QStringLiteral("/levels"))) {
            const QString rowDegree = text(row, "degree_id");
            if (!degreeUuid.isEmpty() && rowDegree != degreeUuid) continue;
            if (!search.isEmpty() && !text(row, "title").toLower().contains(search)) continue;
            JsonObject nested;
            nested["uuid"] = JsonValue::fromQString(rowDegree);
            nested["title"] = rowDegree == QLatin1String(kPrimaire) ? "Primaire" : "Secondaire";
            row["degree"] = nested;
            rows.push_back(Json(row));
        }
        return FakeApiServer::json(envelope(Json(rows)));
    }

private:
    // Held by reference and used by the destructor, so the server has to outlive this object.
    FakeApiServer& m_server;
};

// The super admin's page on a fake server. SetUp() prepares the window, and a test calls open()
// itself because the section selected at that moment decides the first load.
class AllLevelsPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // A layout built with a parent widget installs itself on it and is owned by it; open()
        // finds it again through host.layout().
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        // The cubit is provided on the host before open() builds the page as the host's child, so
        // it is already there when the page is constructed.
        Scope::provide<SectionCubit>(&host, &sections);
    }
    // The section is set before the page exists, so that the first load is already the one wanted.
    // Pass a section that has levels: the wait below ends on a non-empty list and would time out
    // otherwise. A failed ASSERT here leaves this helper, not the test that called it.
    void open(std::optional<DegreeModel> section) {
        sections.set(std::move(section));
        page = new AllLevelsPage(&host);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->levels().isEmpty(); }));
    }
    TailwindDataTable* table() const { return page->table(); }
    int degreeLoads() const { return server.count("GET", QStringLiteral("/levels/degree/") + kPrimaire); }

    // Declaration order matters: members are destroyed from the last to the first, so the window
    // goes first, then the cubit, then the back end stops the server, and the server object goes
    // last.
    FakeApiServer server;
    LevelsBackEnd backEnd{server};
    ManualSectionCubit sections;
    QWidget host;
    // Owned by the host, its parent; the test must not delete it.
    AllLevelsPage* page = nullptr;
};

// One level catalogue goes through its whole life here, and the steps depend on each other: the
// edit and the delete address rows by their position in the table left by the step before.
TEST_F(AllLevelsPageTest, SectionLevels_CreateEditDelete_WithTheExactRequests) {
    open(degree(kPrimaire, QStringLiteral("Primaire")));
    const RecordedRequest first = server.requests("GET", QStringLiteral("/levels/degree/") + kPrimaire).first();
    EXPECT_EQ(first.query.value("with"), "degree");
    // The third level of the catalogue belongs to the other section and must not appear.
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"1ère année", "2ème année"}));
    // Level 2 was sent without an abbreviation, which the table shows as a dash.
    EXPECT_EQ(columnTexts(table(), 2), QStringList({"1ère", "—"}));
    EXPECT_EQ(child<QLabel>(page, "levelsCount")->text(), "2 niveaux");

    // Create: the suggested order follows the highest one; a blank title is refused before any request.
    AllLevelsPage::showAddForm();
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QLabel>(page->form(), "levelFormTitle")->text(), "Nouveau niveau");
    auto* order = child<CustomTextField>(page->form(), "levelOrderField");
    // The highest order in the section is 2, so 3 is suggested; order 7 of the other section does
    // not count.
    EXPECT_EQ(order->text(), "3");
    // Three spaces are not an empty field, so this checks that the title is trimmed before it is
    // judged.
    typeText(child<CustomTextField>(page->form(), "levelTitleField")->lineEdit(), QStringLiteral("   "));
    click(child(page->form(), "levelFormSave"));
    EXPECT_EQ(child<CustomTextField>(page->form(), "levelTitleField")->errorText(), "Le titre est requis");
    EXPECT_EQ(server.count("POST", "/levels"), 0);

    // typeText() adds to what the field holds, so the three spaces have to be removed first.
    child<CustomTextField>(page->form(), "levelTitleField")->lineEdit()->clear();
    typeText(child<CustomTextField>(page->form(), "levelTitleField")->lineEdit(), QStringLiteral("3ème année"));
    // Fourteen characters are typed and the field keeps the first ten: "3èmeannée-long" becomes
    // "3èmeannée-", which the counter reports as 10/10.
    typeText(child<CustomTextField>(page->form(), "levelAbbreviationField")->lineEdit(),
             QStringLiteral("3èmeannée-long"));
    EXPECT_EQ(child<CustomTextField>(page->form(), "levelAbbreviationField")->text(), "3èmeannée-");
    EXPECT_EQ(child<QLabel>(page->form(), "levelAbbreviationCounter")->text(), "10/10");
    order->lineEdit()->clear();
    // The spaces around the digit must not make it invalid: the body below carries the number 3.
    typeText(order->lineEdit(), QStringLiteral(" 3 "));
    click(child(page->form(), "levelFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Niveau créé avec succès"));
    ASSERT_EQ(server.count("POST", "/levels"), 1);
    const Json created = parse(server.requests("POST", "/levels").first().body);
    // Compares the whole list of keys, so a field added to or dropped from the request fails here.
    // The uuid is part of it: the client names the level before the server has answered.
    EXPECT_EQ(keysOf(created), QStringList({"uuid", "title", "abbreviation", "order", "degree_id"}));
    EXPECT_EQ(text(created.at("title")), "3ème année");
    EXPECT_EQ(created.at("order").to_number<qint64>(), 3);
    // The form has no field for the section; it comes from the one selected when the page was
    // opened.
    EXPECT_EQ(text(created.at("degree_id")), kPrimaire);
    // The third row comes from a reload: the collection kept the posted level, and its degree_id
    // lets it through the section's filter.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table()->model()->rowCount() == 3; }));
    EXPECT_FALSE(page->isFormShown());

    // Edit from a row tap; the emptied abbreviation is sent as "" so the server clears it.
    clickRow(table(), 0);
    ASSERT_TRUE(page->form());
    EXPECT_EQ(child<QLabel>(page->form(), "levelFormTitle")->text(), "Modifier le niveau");
    EXPECT_EQ(child<CustomTextField>(page->form(), "levelAbbreviationField")->text(), "1ère");
    child<CustomTextField>(page->form(), "levelAbbreviationField")->lineEdit()->clear();
    click(child(page->form(), "levelFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Niveau modifié avec succès"));
    // value(0) gives an empty request when no PUT matched, so a wrong path shows up as failed
    // checks rather than as an out-of-range access.
    const RecordedRequest put = server.requests("PUT", "/levels/a0000000-0000-4000-8000-000000000001").value(0);
    const Json updated = parse(put.body);
    // at() needs the key to be present, so this tells an abbreviation sent as "" from one left out
    // of the body.
    EXPECT_EQ(text(updated.at("abbreviation")), "");
    EXPECT_EQ(text(updated.at("degree_id")), kPrimaire);
    // The snack can show before the reloaded rows are in the table, hence the wait on the cell
    // itself.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cell(table(), 0, 2) == "—"; }));

    // Delete: confirmation, a spinner in the row until the list reloads.
    server.on("DELETE", "/levels/*", [](const RecordedRequest&) {
        FakeResponse response = FakeApiServer::json(R"({"success":true,"data":null})");
        // The delay keeps the request running long enough for the spinner to be seen; with an
        // immediate answer the row could be back to normal before the test looks.
        response.delayMs = 300;
        return response;
    });
    // Row 1 is "2ème année", level 2: the question, the snack and the path of the DELETE must all
    // name that level.
    clickAction(table(), 1, QStringLiteral("delete"));
    QString question;
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer le niveau"), true, &question));
    EXPECT_EQ(question, "Êtes-vous sûr de vouloir supprimer le niveau \"2ème année\" ?");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(table(), "levelDeleting") != nullptr; }));
    // An empty rectangle means the row offers no delete action, so a second delete cannot be
    // started while the first one runs.
    EXPECT_TRUE(table()->actionRect(1, QStringLiteral("delete")).isEmpty());
    ASSERT_TRUE(waitForSnack(page, "Niveau \"2ème année\" supprimé avec succès"));
    EXPECT_EQ(server.requests("DELETE", "/levels/a0000000-0000-4000-8000-000000000002").size(), 1);
    // The reload (the fake keeps the row) ends the spinner.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !table()->actionRect(1, QStringLiteral("delete")).isEmpty(); }));
}

// A refused delete sends no success to reload from, so the row's spinner has to end by itself. The
// server's own message is shown, and both levels stay in the list.
TEST_F(AllLevelsPageTest, FailedDelete_GivesTheRowItsActionsBack) {
    open(degree(kPrimaire, QStringLiteral("Primaire")));
    server.onJson("DELETE", "/levels/*", R"({"success":false,"message":"Niveau utilisé par des classes"})", 422);
    clickAction(table(), 0, QStringLiteral("delete"));
    ASSERT_TRUE(answerConfirm(QStringLiteral("Supprimer le niveau"), true));
    ASSERT_TRUE(waitForSnack(page, "Niveau utilisé par des classes"));
    // The actions are awaited because the snack and the end of the spinner need not come in the
    // same turn of the event loop.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !table()->actionRect(0, QStringLiteral("delete")).isEmpty(); }));
    EXPECT_EQ(table()->model()->rowCount(), 2);
}

// Follows one card through a held request, a refusal and a second try. The same form object must
// serve throughout, since the level's uuid has to survive the refusal.
TEST_F(AllLevelsPageTest, RefusedCreate_KeepsTheCardAsTyped_TheRetryIsTheSameLevel) {
    open(degree(kPrimaire, QStringLiteral("Primaire")));
    // The first create is held until the test has seen the card saving, then refused.
    // Shared with the server's thread, which may outlive a failed test body.
    auto posts = std::make_shared<std::atomic<int>>(0);
    // Atomic because the test's thread sets it while the server's thread polls it. The handler
    // copies the shared pointers, so both values live as long as either side needs them.
    auto answerFirst = std::make_shared<std::atomic<bool>>(false);
    server.on("POST", "/levels", [posts, answerFirst](const RecordedRequest&) {
        // The counter is raised before it is compared: the first POST sees 1 and goes on to wait,
        // the second sees 2 and succeeds at once.
        if (++*posts > 1) return FakeApiServer::json(R"({"success":true,"data":{"id":9,"title":"3ème année"}})");
        // The wait is bounded at 2000 rounds of 5 ms, about ten seconds, so a test that fails
        // before raising the flag does not hold the server's thread for good.
        for (int waited = 0; !*answerFirst && waited < 10000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return FakeApiServer::json(R"({"success":false,"message":"Titre déjà utilisé"})", 422);
    });
    AllLevelsPage::showAddForm();
    ASSERT_TRUE(page->form());
    typeText(child<CustomTextField>(page->form(), "levelTitleField")->lineEdit(), QStringLiteral("3ème année"));

    // While the request runs the card can neither be sent again nor closed.
    click(child(page->form(), "levelFormSave"));
    // The answer is still held at this point, so the checks that follow look at a card that is
    // certainly saving, without depending on timing.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page->form(), "levelFormSpinner")->isVisible(); }));
    EXPECT_TRUE(page->form()->isSaving());
    EXPECT_FALSE(child(page->form(), "levelFormSave")->isEnabled());
    EXPECT_FALSE(child(page->form(), "levelFormCancel")->isEnabled());
    *answerFirst = true;

    // Refused: the server's message, and the card stays open with what was typed.
    ASSERT_TRUE(waitForSnack(page, "Titre déjà utilisé"));
    // Waits for the card itself: the message may be visible a moment before the buttons are
    // enabled again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->form()->isSaving(); }));
    EXPECT_TRUE(page->isFormShown());
    EXPECT_EQ(child<CustomTextField>(page->form(), "levelTitleField")->text(), "3ème année");
    EXPECT_EQ(child<QPushButton>(page->form(), "levelFormSave")->text(), "Enregistrer");
    EXPECT_TRUE(child(page->form(), "levelFormSave")->isEnabled());
    EXPECT_TRUE(child(page->form(), "levelFormCancel")->isEnabled());
    EXPECT_FALSE(child(page->form(), "levelFormSpinner")->isVisible());

    // The retry names the same level, so a create the server did keep is not made twice.
    click(child(page->form(), "levelFormSave"));
    ASSERT_TRUE(waitForSnack(page, "Niveau créé avec succès"));
    const QList<RecordedRequest> sent = server.requests("POST", "/levels");
    ASSERT_EQ(sent.size(), 2);
    // Checked first because two missing uuids would also compare equal on the next line.
    EXPECT_FALSE(text(parse(sent[0].body).at("uuid")).isEmpty());
    EXPECT_EQ(text(parse(sent[1].body).at("uuid")), text(parse(sent[0].body).at("uuid")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isFormShown(); }));
}

// With a section, its levels are all on screen and typing filters them in place. Without one, the
// text typed earlier travels as the "search" of the load that the section change starts.
TEST_F(AllLevelsPageTest, WithASection_SearchFiltersOnScreenOnly_WithoutOne_TheNextLoadSendsIt) {
    open(degree(kPrimaire, QStringLiteral("Primaire")));
    // Counts requests of every kind, so any call made while typing shows up in the comparison
    // further down.
    const int before = int(server.requests().size());
    auto* field = child<CustomSearchBar>(page, "levelsSearch")->field();
    typeText(field, QStringLiteral("1èr"));
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"1ère année"}));
    // One match: the counter takes the singular, where two levels gave "2 niveaux".
    EXPECT_EQ(child<QLabel>(page, "levelsCount")->text(), "1 niveau");
    // The letter is added to the text already there, making "1èrz", which no title contains.
    typeText(field, QStringLiteral("z"));
    EXPECT_TRUE(child(page, "levelsEmpty")->isVisible());
    EXPECT_EQ(child<QLabel>(page, "levelsEmpty")->text(), "Aucun niveau trouvé");
    EXPECT_EQ(int(server.requests().size()), before);

    // No section: every level of every section; the search typed goes with that load.
    field->clear();
    // Typed while the section is still selected, so it filters the screen and sends nothing; the
    // next line is what starts the load.
    typeText(field, QStringLiteral("année"));
    sections.set(std::nullopt);
    // The count must be exactly 1: the change of section makes one request, not one for the
    // section and another for the search.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/levels") == 1 && !page->isLoading(); }));
    EXPECT_EQ(server.requests("GET", "/levels").first().query.value("search"), "année");
    EXPECT_EQ(server.requests("GET", "/levels").first().query.value("with"), "degree");
    // All three titles contain "année", so the search sent leaves every section's levels in the
    // list.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return table()->model()->rowCount() == 3; }));
}

TEST_F(AllLevelsPageTest, SortBySection_AndDirection_LevelsWithoutDegreeFirstThenLast) {
    // The rows carry a degree_id but no degree object, and the sort by section reads the object:
    // "A" is left without one and stands for a level whose section is unknown.
    QList<LevelModel> levels{LevelModel::fromJson(levelRow(1, "B", 2, kPrimaire)),
                             LevelModel::fromJson(levelRow(2, "A", std::nullopt, kPrimaire)),
                             LevelModel::fromJson(levelRow(3, "C", 1, kPrimaire))};
    levels[0].degree = degree(kSecondaire, QStringLiteral("Secondaire"));
    levels[2].degree = degree(kPrimaire, QStringLiteral("Primaire"));
    auto titles = [](const QList<LevelModel>& l) {
        QStringList out;
        for (const auto& x : l) out << x.title;
        return out;
    };
    AllLevelsPage::applySort(levels, QStringLiteral("degree"), true);
    // "A" has no section and comes first, then Primaire ("C"), then Secondaire ("B"). The
    // descending sort below turns this round, which puts "A" last.
    EXPECT_EQ(titles(levels), QStringList({"A", "C", "B"}));
    AllLevelsPage::applySort(levels, QStringLiteral("degree"), false);
    EXPECT_EQ(titles(levels), QStringList({"B", "C", "A"}));
    AllLevelsPage::applySort(levels, QStringLiteral("order"), true);
    // The same rule for a missing order: "A" has none and comes first, then "C" with 1 and "B"
    // with 2.
    EXPECT_EQ(titles(levels), QStringList({"A", "C", "B"}));

    // The same through the page's menu, every section shown.
    open(std::nullopt);
    auto* sort = child<CatalogueSortButton>(page, "catalogueSortButton");
    ASSERT_TRUE(sort);
    trigger(sort->sortMenu(), QStringLiteral("sortKey_degree"));
    trigger(sort->sortMenu(), QStringLiteral("sortDescending"));
    // Descending by section puts Secondaire on top. The two levels of Primaire are equal for this
    // key and still read 1ère then 2ème: the direction does not reverse them.
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"7ème année", "1ère année", "2ème année"}));
    EXPECT_TRUE(sort->action(QStringLiteral("degree"))->isChecked());
    EXPECT_TRUE(sort->action(QStringLiteral("desc"))->isChecked());
}

// Three rules: an empty section starts at 1, known orders give the highest plus one, and levels
// without any order are counted instead.
TEST_F(AllLevelsPageTest, SuggestedOrder_Cases) {
    EXPECT_EQ(AllLevelsPage::suggestedOrder({}), 1);
    QList<LevelModel> ordered{LevelModel::fromJson(levelRow(1, "a", 1, kPrimaire)),
                              LevelModel::fromJson(levelRow(2, "b", 2, kPrimaire)),
                              LevelModel::fromJson(levelRow(3, "c", 5, kPrimaire))};
    // Orders 1, 2 and 5 give 6. Counting the levels would give 4, so the gap shows that the
    // highest order is what matters.
    EXPECT_EQ(AllLevelsPage::suggestedOrder(ordered), 6);
    QList<LevelModel> none{LevelModel::fromJson(levelRow(1, "a", std::nullopt, kPrimaire)),
                           LevelModel::fromJson(levelRow(2, "b", std::nullopt, kPrimaire)),
                           LevelModel::fromJson(levelRow(3, "c", std::nullopt, kPrimaire))};
    // With no order to start from, three levels make the next one the fourth.
    EXPECT_EQ(AllLevelsPage::suggestedOrder(none), 4);
}

// showAddForm() is static and works as a toggle on the open page, as the app bar's button does: a
// first call opens the form, a second one closes it.
TEST_F(AllLevelsPageTest, AppBarButton_OpensThenCloses_SectionChangeClosesTheForm_OrderChecked) {
    open(degree(kPrimaire, QStringLiteral("Primaire")));
    AllLevelsPage::showAddForm();
    ASSERT_TRUE(page->isFormShown());
    AllLevelsPage::showAddForm();
    EXPECT_FALSE(page->isFormShown());

    AllLevelsPage::showAddForm();
    ASSERT_TRUE(page->form());
    auto* order = child<CustomTextField>(page->form(), "levelOrderField");
    // Both texts look like numbers, and neither is a whole number from 0 up; the field reports
    // them after the click on save and nothing is sent.
    for (const QString& bad : {QStringLiteral("-1"), QStringLiteral("1.5")}) {
        order->lineEdit()->clear();
        typeText(order->lineEdit(), bad);
        click(child(page->form(), "levelFormSave"));
        EXPECT_EQ(order->errorText(), "Doit être un entier >= 0") << bad.toStdString();
    }
    // Letters stay as typed, in the form's words; an order no level can have is named.
    order->lineEdit()->clear();
    typeText(order->lineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(order->text(), "abc");
    // Here the message is present before any click, and the save button is disabled as well.
    EXPECT_EQ(order->errorText(), "Doit être un entier >= 0");
    EXPECT_FALSE(child(page->form(), "levelFormSave")->isEnabled());
    order->lineEdit()->clear();
    // Twelve digits are beyond a 32-bit integer. The message must speak of the limit of 100 000
    // and not say that the text is no integer, as it would if a failed conversion were taken for
    // letters.
    typeText(order->lineEdit(), QStringLiteral("123456789012"));
    click(child(page->form(), "levelFormSave"));
    EXPECT_EQ(order->errorText(), "Valeur trop élevée (maximum 100 000)");
    // Covers all the refused saves above at once.
    EXPECT_EQ(server.count("POST", "/levels"), 0);

    // Another section: the form would have saved into it; it closes and the list follows.
    const int loads = int(server.requests().size());
    sections.set(degree(kSecondaire, QStringLiteral("Secondaire")));
    // Checked without waiting: the form closes during set() itself, so nothing can be saved into
    // the new section in between.
    EXPECT_FALSE(page->isFormShown());
    // The request count is part of the condition because isLoading() may still be false from the
    // previous load when the wait begins.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return int(server.requests().size()) > loads && !page->isLoading(); }));
    EXPECT_EQ(columnTexts(table(), 1), QStringList({"7ème année"}));
}

TEST_F(AllLevelsPageTest, Layout_AtThreeWidths_TableAndCards) {
    open(degree(kPrimaire, QStringLiteral("Primaire")));
    // The form is opened first so that it is laid out and checked along with the list.
    AllLevelsPage::showAddForm();
    // Compared with an empty list rather than by size, so a failure prints the problems found.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    host.resize(390, 900);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "levelsCards")->isVisible(); }));
    EXPECT_TRUE(child(page, "levelMenu_1") != nullptr);
}

// ---- school side ----------------------------------------------------------------------------

class LevelsPageTest : public NetworkTest {
protected:
    // Twenty levels at fifteen a page make two pages, the second holding levels 16 to 20. The rows
    // have no nested degree, which is why the section's column reads "N/A".
    void SetUp() override {
        useCloud(server.baseUrl());
        for (int i = 1; i <= 20; ++i) rows << levelRow(i, QStringLiteral("Niveau %1").arg(i), i, kPrimaire);
        server.on("GET", QStringLiteral("/levels/degree/") + kPrimaire, [this](const RecordedRequest& r) {
            const QString search = r.query.value(QStringLiteral("search"));
            QList<JsonObject> shown;
            for (const JsonObject& row : rows)
                if (search.isEmpty() || text(row, "title").contains(search)) shown << row;
            FakeResponse response = FakeApiServer::json(paginated(shown, r));
            // One delay is used up per request on this route, in order of arrival; once the list
            // is empty, answers leave at once.
            response.delayMs = delays.isEmpty() ? 0 : delays.takeFirst();
            return response;
        });
        // The other section answers with a single level whatever is searched, enough to recognise
        // it by its title.
        server.on("GET", QStringLiteral("/levels/degree/") + kSecondaire, [this](const RecordedRequest& r) {
            return FakeApiServer::json(paginated({levelRow(50, QStringLiteral("7ème"), 7, kSecondaire)}, r));
        });
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        Scope::provide<DegreeSchoolCubit>(&host, &degreeSchools);
        degreeSchools.set(school(kPrimaire));
    }
    // Both schools made here share their id, uuid and title and differ by degree_id alone, so a
    // change from one to the other is a change of section and nothing else.
    static DegreeSchoolModel school(const char* degreeUuid) {
        JsonObject o;
        o["id"] = 3;
        o["uuid"] = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
        o["title"] = "École";
        o["degree_id"] = degreeUuid;
        return DegreeSchoolModel::fromJson(o);
    }
    void open() {
        page = new LevelsPage(&host);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->levels().isEmpty(); }));
    }
    // Counts the loads of the first section; those of the second go to another path and are looked
    // up separately.
    QList<RecordedRequest> loads() const {
        return server.requests("GET", QStringLiteral("/levels/degree/") + kPrimaire);
    }

    FakeApiServer server;
    QList<JsonObject> rows;
    // Milliseconds for the answers to come. Set it after open(), or the first load uses up the
    // first value.
    QList<int> delays;
    ManualDegreeSchoolCubit degreeSchools;
    QWidget host;
    LevelsPage* page = nullptr;
};

TEST_F(LevelsPageTest, RowsNumberedFromTheServer_SearchSentOncePerPause_DegreeSchoolChangeGoesToPageOne) {
    open();
    EXPECT_EQ(loads().first().query.value("per_page"), "15");
    EXPECT_EQ(loads().first().query.value("with"), "degree");
    EXPECT_EQ(cell(page->table(), 0, 2), "N/A");  // no degree object in the rows
    click(page->table()->findChild<QWidget*>(QStringLiteral("pagePill_2")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentPage() == 2 && !page->isLoading(); }));
    // Numbering goes on across pages: fifteen rows on page 1, so the first row of page 2 is number
    // 16.
    EXPECT_EQ(cell(page->table(), 0, 0), "16");
    EXPECT_EQ(cell(page->table(), 0, 1), "Niveau 16");

    const int before = int(loads().size());
    typeText(child<CustomSearchBar>(page, "levelsSearch")->field(), QStringLiteral("Niveau 1"));
    // Eight characters are typed and a single request may follow them, once the typing has paused.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return int(loads().size()) == before + 1 && !page->isLoading(); }));
    // Watches for longer than one full pause, so a second search still waiting on the timer would
    // be caught.
    EXPECT_TRUE(
        TestSupport::staysTrue([&] { return int(loads().size()) == before + 1; }, LevelsPage::kSearchPauseMs + 100));
    EXPECT_EQ(loads().last().query.value("search"), "Niveau 1");
    // The search was typed on page 2 and asks for page 1, since the results may not reach a second
    // page.
    EXPECT_EQ(loads().last().query.value("page"), "1");
    EXPECT_EQ(page->levels().size(), 11);  // 1, 10…19

    // The search text is still in the field here; the new section must be asked for its first
    // page.
    degreeSchools.set(school(kSecondaire));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return page->levels().size() == 1 && page->levels().first().title == "7ème" && !page->isLoading(); }));
    EXPECT_EQ(server.requests("GET", QStringLiteral("/levels/degree/") + kSecondaire).last().query.value("page"), "1");
    EXPECT_EQ(cell(page->table(), 0, 2), "N/A");
}

// The table must take the height of its fifteen rows even in a window too low for them. The wait
// leaves the layout time to settle, and a failure prints the actual and needed heights.
TEST_F(LevelsPageTest, AFullPage_EveryRowInSight_ThePageScrollsNotTheTable) {
    open();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return everyRowInSight(page->table(), 15); }))
        << page->table()->height() << " px for " << page->table()->heightForRows(15);
}

TEST_F(LevelsPageTest, AnswersOutOfOrder_TheLastQueryWins) {
    open();
    // The first search answers long after the second one.
    delays = {600, 0};
    auto* field = child<CustomSearchBar>(page, "levelsSearch")->field();
    typeText(field, QStringLiteral("Niveau 2"));
    // The first search must have left before more is typed, otherwise the pause would merge both
    // texts into one request and nothing would arrive out of order.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads().last().query.value("search") == "Niveau 2"; }));
    // Added to the field's text, this makes the second search "Niveau 20".
    typeText(field, QStringLiteral("0"));
    TestSupport::NetworkWatch watch;
    // Waits for both requests to end, so the check below comes after the slow one too.
    ASSERT_TRUE(watch.waitForFinished(2, 3000));
    // "Niveau 2" matches levels 2 and 20, "Niveau 20" matches one. Two rows here would mean that
    // the late answer had replaced the newer one.
    ASSERT_EQ(page->levels().size(), 1);
    EXPECT_EQ(page->levels().first().title, "Niveau 20");
}

TEST_F(LevelsPageTest, PageSize_LoadsPageOne_EmptyStates_Layout) {
    open();
    // Starts from page 2 so that the return to page 1 can be seen when the size changes.
    click(page->table()->findChild<QWidget*>(QStringLiteral("pagePill_2")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentPage() == 2 && !page->isLoading(); }));
    auto* sizes = child<QComboBox>(page, "pageSizeCombo");
    sizes->setCurrentIndex(3);
    // QComboBox emits activated() for a choice made by the user and not for setCurrentIndex(), so
    // the test emits it to stand for the user's pick.
    emit sizes->activated(3);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->perPage() == 50 && !page->isLoading(); }));
    EXPECT_EQ(loads().last().query.value("page"), "1");
    // All twenty levels fit in a page of fifty.
    EXPECT_EQ(page->table()->model()->rowCount(), 20);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());

    // The server now has nothing to give, with or without a search; the two messages below differ
    // by the search text alone.
    rows.clear();
    typeText(child<CustomSearchBar>(page, "levelsSearch")->field(), QStringLiteral("x"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "levelsEmpty")->isVisible(); }));
    EXPECT_EQ(child<QLabel>(page, "levelsEmpty")->text(), "Aucun niveau trouvé");
    child<CustomSearchBar>(page, "levelsSearch")->field()->clear();
    // Clearing the field starts another load after the pause, and the text changes when that empty
    // answer arrives.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return child<QLabel>(page, "levelsEmpty")->text() == "Aucun niveau disponible pour ce degré"; }));
}

}  // namespace
