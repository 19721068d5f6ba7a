// The personnel tab against a fake back end that pages the degree school's assignments and keeps
// the payroll profiles (a sync lays its fields over the agent's profile): the merged rows and what
// they miss, filters and paging in memory, the selection, and the bulk changes.
#include "core/network/network_test_fixture.h"

#include "features/payroll/presentation/state/payroll_reference_lists.h"
#include "features/payroll/presentation/widgets/payroll_bulk_edit_dialog.h"
#include "features/payroll/presentation/widgets/payroll_person_detail.h"
#include "features/payroll/presentation/widgets/payroll_personnel_tab.h"

#include "core/navigation/snack_bar.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/tailwind_data_table.h"
#include "support/layout_check.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <mutex>

namespace {

// The school whose lists the tab loads. It comes back in the expected request paths and as
// degree_school_id in the sync bodies.
const QString kSchool = QStringLiteral("ds-1");

// For literals only, as the parse result is dereferenced without a check.
JsonObject obj(const char* json) { return JsonText::parse(QByteArray(json))->as_object(); }

// Wraps data the way the fake back end answers a successful call. The success flag is true
// whatever the status, so the refusal of a sync is built without this helper.
FakeResponse envelope(const Json& data, int status = 200) {
    JsonObject body;
    body["success"] = true;
    body["data"] = data;
    return FakeApiServer::json(JsonText::toBytes(body), status);
}

// Fills each field that the list of missing information looks at, so an agent with this profile
// counts as complete. A test that needs an incomplete agent uses one without such a profile.
JsonObject completeProfile(const QString& userId, const QString& matricule) {
    JsonObject p = obj(R"({"grade":{"uuid":"g1","name":"Licencié"},"payroll_function":{"uuid":"f1","name":"Enseignant"},
                          "staff_category":{"uuid":"c1","name":"Personnel enseignant"},"payroll_staff_category_id":"c1",
                          "family_status":"married","children_count":2,"hire_date":"2015-03-05"})");
    p["user_id"] = JsonValue::fromQString(userId);
    p["matricule"] = JsonValue::fromQString(matricule);
    return p;
}

// The degree school's agents and their payroll profiles, as the servers keep them.
struct Backend {
    // Held by the handlers that read or change the lists, and by a test that changes them once the
    // tab is open.
    std::mutex mutex;
    // One entry per role held, not per agent, so an agent may appear more than once.
    QList<JsonObject> assignments;
    QList<JsonObject> profiles;
    // User ids whose sync is refused with status 422, leaving their profile as it was.
    QSet<QString> failingSync;
    int syncDelayMs = 0;
};

// Runs the real tab against the fake server. SetUp fills the backend and registers the handlers,
// open() creates the tab and waits for its first load, and the tests then act on the widgets and
// check both what is shown and which requests arrived. The data is 231 assignments for 230 users
// and 201 profiles, which makes 231 rows: 30 agents without a profile, one profile without an
// assignment, and 200 complete agents.
class PayrollPersonnelTabTest : public NetworkTest {
protected:
    void SetUp() override {
        // The address, token and signed-in user are set before a tab exists, because the tab
        // starts to load as soon as open() creates it.
        useCloud(server.baseUrl());
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        TokenStorage::saveUserData(obj(R"({"id":1,"uuid":"u-admin","role":"admin"})"));
        // 230 assignments over three pages; the first agent holds two roles.
        for (int i = 0; i < 230; ++i) {
            JsonObject a;
            // The number is padded to three digits, so name order is also number order and the
            // tests can tell which agent stands on which page.
            const QString id = QStringLiteral("u%1").arg(i, 3, 10, QChar(u'0'));
            a["user"] = JsonObject{
                {"uuid", JsonValue::fromQString(id)},
                {"person", JsonObject{{"full_name", JsonValue::fromQString(
                                                        QStringLiteral("Agent %1").arg(i, 3, 10, QChar(u'0')))}}}};
            a["role"] = JsonObject{{"title", "Enseignant"}};
            backend.assignments << a;
            if (i == 0) {
                // The same user with another role: one more assignment, but no further row.
                JsonObject second = a;
                second["role"] = JsonObject{{"title", "Préfet des études"}};
                backend.assignments << second;
            }
        }
        // Agents 200 to 229 get no profile, which makes them the 30 incomplete ones at the head of
        // the list.
        for (int i = 0; i < 200; ++i)
            backend.profiles << completeProfile(QStringLiteral("u%1").arg(i, 3, 10, QChar(u'0')),
                                                QStringLiteral("MAT-%1").arg(i));
        // This agent has a profile but no assignment, and the profile holds none of the payroll
        // fields.
        backend.profiles << obj(R"({"user_id":"u-orphan","agent_name":"Zadig Sans Poste"})");
        server.on("GET", "/user-degree-assignments/degree-school/*", [this](const RecordedRequest& r) {
            std::lock_guard lock(backend.mutex);
            const int page = r.query.value("page").toInt();
            const int perPage = r.query.value("per_page").toInt();
            const int total = int(backend.assignments.size());
            JsonArray rows;
            // Pages count from 1. With 100 per page, page 3 starts at index 200 and stops at 231,
            // giving 31 rows, and a page past the end gives an empty list.
            for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i)
                rows.push_back(backend.assignments[i]);
            // last_page is rounded up: (231 + 99) / 100 = 3.
            JsonObject paged{{"current_page", page},
                             {"data", rows},
                             {"last_page", (total + perPage - 1) / perPage},
                             {"per_page", perPage},
                             {"total", total}};
            return envelope(paged);
        });
        // The profiles come in a single answer, without paging, so one request to this path means
        // one load of the tab.
        server.on("GET", "/payroll/profiles", [this](const RecordedRequest&) {
            std::lock_guard lock(backend.mutex);
            JsonArray list;
            for (const JsonObject& p : backend.profiles) list.push_back(p);
            return envelope(list);
        });
        server.on("POST", "/payroll/profiles/sync", [this](const RecordedRequest& r) {
            const JsonObject body = JsonText::parse(r.body)->as_object();
            const QString user = JsonParse::asText(body, "user_id").value_or(QString());
            std::lock_guard lock(backend.mutex);
            FakeResponse answer;
            // The refusal comes before anything is written, so a failed agent keeps its stored
            // profile.
            if (backend.failingSync.contains(user)) {
                answer = FakeApiServer::json(R"({"message":"Profil verrouillé"})", 422);
            } else {
                JsonObject* held = nullptr;
                for (JsonObject& p : backend.profiles)
                    if (JsonParse::asText(p, "user_id") == user) held = &p;
                // An agent without a profile gets one at its first sync, and its user_id comes
                // from the body. The pointer is taken after the append, since growing the list may
                // move its items.
                if (!held) {
                    backend.profiles.append(JsonObject{});
                    held = &backend.profiles.last();
                }
                // Only the keys in the body are overwritten, and the rest of the stored profile
                // stays. That is why a bulk change may send a single flag.
                for (const auto& entry : body) (*held)[entry.key()] = entry.value();
                answer = envelope(*held);
            }
            answer.delayMs = backend.syncDelayMs;
            return answer;
        });
        // The second grade has no uuid and no name, just a numeric id and a code, to cover a
        // record that must be chosen by its id.
        server.on("GET", "/payroll/grades", [](const RecordedRequest&) {
            return envelope(
                JsonArray{obj(R"({"uuid":"g1","code":"L2","name":"Licencié"})"), obj(R"({"id":2,"code":"G3"})")});
        });
        server.on("GET", "/payroll/functions", [](const RecordedRequest&) {
            return envelope(JsonArray{obj(R"({"uuid":"f1","name":"Enseignant"})")});
        });
        // No profile belongs to c2, so filtering on it must give an empty list.
        server.on("GET", "/payroll/staff-categories", [](const RecordedRequest&) {
            return envelope(JsonArray{obj(R"({"uuid":"c1","name":"Personnel enseignant"})"),
                                      obj(R"({"uuid":"c2","name":"Personnel administratif"})")});
        });
        // These lists are empty but answered, so a screen that asks for them gets a well-formed
        // reply.
        for (const char* path : {"/payroll/advances", "/payroll/loans", "/treasury-accounts"})
            server.on("GET", path, [](const RecordedRequest&) { return envelope(JsonArray{}); });
        server.on("GET", "/payroll/settings", [](const RecordedRequest&) { return envelope(JsonObject{}); });
    }
    // The tab goes first, while the server and the reference lists it uses still exist.
    void TearDown() override {
        tab.reset();
        server.stop();
        NetworkTest::TearDown();
    }
    // The wait asks for rows as well as for the end of loading, so a tab that shows nothing cannot
    // pass. A failed assertion here ends only this helper, not the calling test.
    void open(int width = 1280) {
        tab = std::make_unique<PayrollPersonnelTab>(&references);
        tab->resize(width, 900);
        tab->show();
        ASSERT_TRUE(TestSupport::waitUntil([this] { return !tab->isLoading() && !tab->rows().isEmpty(); }));
    }
    // Gives an empty text when no message is shown, so the tests can poll it without a null check.
    QString snack() const {
        QLabel* bar = SnackBar::current(tab.get());
        return bar ? bar->text() : QString();
    }
    // pageItems() holds positions in rows(), after filtering and paging, so each one is looked up
    // there.
    QStringList pageNames() const {
        QStringList out;
        for (int i : tab->pageItems()) out << tab->rows()[i].displayName;
        return out;
    }
    // The agent cell texts of the table, as drawn.
    QStringList tableAgents() const {
        QStringList out;
        // Column 2 holds the agent's name, and column 1 the row number read below.
        for (const TailwindTableRow& row : tab->table()->model()->rows()) out << row.cells.value(2).text;
        return out;
    }
    // The row number drawn in shown row `row`.
    QString shownNumber(int row) const {
        // Goes through data() with the display role, as the view does when it draws the cell.
        TailwindTableModel* model = tab->table()->model();
        return model->data(model->index(row, 1), Qt::DisplayRole).toString();
    }
    // A click on the heading's box, or on the box of shown row `row`, as the user does.
    void clickHeaderBox() {
        // The rectangle is used in the coordinates of the header's viewport, so the click must go
        // to that viewport and not to the header. An empty rectangle would make the click land
        // nowhere useful.
        const QRect box = tab->table()->headerBoxRect();
        ASSERT_FALSE(box.isEmpty());
        QTest::mouseClick(tab->table()->view()->horizontalHeader()->viewport(), Qt::LeftButton, {}, box.center());
    }
    void clickRowBox(int row) {
        const QRect box = tab->table()->rowBoxRect(row);
        ASSERT_FALSE(box.isEmpty());
        QTest::mouseClick(tab->table()->view()->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Selects by user id without clicking, so the agents need not be on the shown page. The order
    // given here is also the order in which the bulk changes are sent.
    void select(const QStringList& userIds) {
        for (const QString& id : userIds) tab->toggleSelect(id, true);
    }
    // The bodies are in the order of the recorded requests, which lets a test check that agents
    // are handled in turn.
    QList<JsonObject> syncBodies() const {
        QList<JsonObject> out;
        for (const RecordedRequest& r : server.requests("POST", "/payroll/profiles/sync"))
            out << JsonText::parse(r.body)->as_object();
        return out;
    }
    // findChild returns null for an unknown name and the callers use the result at once, so a
    // renamed widget must be renamed here too.
    template <typename T>
    T* child(const char* name) const {
        return tab->findChild<T*>(QString::fromLatin1(name));
    }

    // Its handlers use the backend below, which is destroyed before the server. TearDown must
    // therefore stop the server explicitly.
    FakeApiServer server;
    Backend backend;
    // Must outlive the tab, which is given its address. Members are destroyed in reverse order, so
    // it has to stay declared above the tab.
    PayrollReferenceLists references{kSchool, PayrollRemoteDataSource()};
    std::unique_ptr<PayrollPersonnelTab> tab;
};

TEST_F(PayrollPersonnelTabTest, Load_AllPagesMergedByUser_MissingFirst_NoticeSearchAndPaging) {
    open();
    // 231 assignments at 100 per page take three requests.
    EXPECT_EQ(server.count("GET", "/user-degree-assignments/degree-school/ds-1"), 3);
    const RecordedRequest first = server.requests("GET", "/user-degree-assignments/degree-school/ds-1").first();
    EXPECT_EQ(first.query.value("per_page"), "100");
    EXPECT_EQ(first.query.value("with"), "user,user.person,role");
    // 230 users (one holding two roles) and the profile without assignment.
    ASSERT_EQ(tab->rows().size(), 231);
    EXPECT_EQ(tab->rows().first().displayName, "Agent 200");  // 30 without profile, then the orphan, then complete
    EXPECT_EQ(tab->rows()[30].displayName, "Zadig Sans Poste");
    // This agent has a profile, so "Profil paie" is not in the list but the hire date is, unlike
    // for the agents without any profile.
    EXPECT_EQ(tab->rows()[30].missing,
              QStringList({"Grade", "Fonction", "Catégorie", "État civil", "Date d’engagement"}));
    EXPECT_EQ(child<QLabel>("personnelNoticeText")->text(), "31 agent(s) avec des informations paie manquantes");
    EXPECT_EQ(tableAgents().size(), 15);
    EXPECT_EQ(shownNumber(0), "1");
    // Agent 200 misses five things, but the cell names only the first three.
    EXPECT_EQ(tab->table()->model()->rows().first().cells[7].text, "Profil paie, Grade, Fonction");

    // "Voir": the incomplete agents from page 1.
    tab->setPage(2);
    child<QPushButton>("personnelNoticeSee")->click();
    // The button both sets the filter and leaves page 2: 30 agents without a profile and the
    // orphan make 31.
    EXPECT_EQ(tab->pagination().total, 31);
    EXPECT_EQ(tab->pagination().currentPage, 1);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is emitted by hand.
    child<QComboBox>("personnelStatus")->setCurrentIndex(0);
    emit child<QComboBox>("personnelStatus")->activated(0);

    // The second role and the matricule are searchable.
    child<QLineEdit>("personnelSearch")->setText("préfet");
    // Only the second role of this agent holds the word, so the search covers all the roles
    // gathered on the row.
    EXPECT_EQ(pageNames(), QStringList({"Agent 000"}));
    child<QLineEdit>("personnelSearch")->setText("mat-199");
    EXPECT_EQ(pageNames(), QStringList({"Agent 199"}));
    child<QLineEdit>("personnelSearch")->setText("personne ne");
    // A search without a match shows the empty area with its text instead of an empty table.
    EXPECT_TRUE(child<QWidget>("personnelEmptyArea")->isVisible());
    EXPECT_EQ(child<QLabel>("personnelEmpty")->text(), "Aucun agent trouvé pour ces filtres.");
    child<QLineEdit>("personnelSearch")->clear();

    // Page 2 numbers on from 16; the row's cells as the agent's profile gives them.
    tab->setPage(3);
    // Page 3 starts after 2 × 15 rows, at number 31. That is index 30, where the orphan stands,
    // last of the incomplete agents.
    EXPECT_EQ(shownNumber(0), "31");
    EXPECT_EQ(tableAgents().first(), "Zadig Sans Poste");
    tab->setPage(4);
    const TailwindTableRow& complete = tab->table()->model()->rows().first();
    EXPECT_EQ(complete.cells[3].text, "Licencié");
    EXPECT_EQ(complete.cells[6].text, "Marié(e), 2 enfants");
    // A complete agent has a badge in the column where the others have the text of what they miss.
    ASSERT_TRUE(complete.cells[7].badge);
    EXPECT_EQ(complete.cells[7].badge->text, "Complet");

    // Category filter.
    QComboBox* category = child<QComboBox>("personnelCategory");
    // The data of each choice is the category id, here one that no agent has.
    category->setCurrentIndex(category->findData("c2"));
    emit category->activated(category->currentIndex());
    EXPECT_EQ(tab->pagination().total, 0);
}

TEST_F(PayrollPersonnelTabTest, Selection_KeptAcrossPagesAndFilters_DroppedAfterReloadWithoutAgent) {
    open();
    tab->setPage(2);
    clickRowBox(0);
    ASSERT_EQ(tab->selected().size(), 1);
    const QString picked = tab->selected().first();
    // The clicked box must select the agent shown in that row, so the user id is looked up through
    // the page's positions.
    EXPECT_EQ(picked, tab->rows()[tab->pageItems().first()].userId);
    tab->setPage(1);
    // The heading's box: a clear page is ticked whole, a mixed or full page unticked whole; the
    // agent of page 2 stays.
    EXPECT_EQ(tab->table()->headerCheckState(), Qt::Unchecked);
    clickHeaderBox();
    EXPECT_EQ(tab->table()->headerCheckState(), Qt::Checked);
    // The 15 agents of page 1 and the one picked on page 2.
    EXPECT_EQ(tab->selected().size(), 16);
    clickRowBox(3);
    EXPECT_EQ(tab->table()->headerCheckState(), Qt::PartiallyChecked);
    EXPECT_EQ(child<QLabel>("personnelBulkCount")->text(), "15 sélectionné(s)");
    // On a mixed page this click unticks the 14 agents still ticked instead of ticking the missing
    // one.
    clickHeaderBox();
    EXPECT_EQ(tab->table()->headerCheckState(), Qt::Unchecked);
    EXPECT_EQ(tab->selected(), QStringList({picked}));
    // A tap on the row ticks it too.
    tab->table()->model()->rowAt(0).onSelectChanged();
    // The agent from page 2 and the one just tapped. The next call toggles the same row back, so
    // the checks after it start from the single picked agent.
    EXPECT_EQ(tab->selected().size(), 2);
    tab->table()->model()->rowAt(0).onSelectChanged();
    child<QLineEdit>("personnelSearch")->setText("zadig");
    // The search hides the picked agent, but filtering does not touch the selection, and the count
    // goes on including agents out of sight.
    EXPECT_EQ(tab->selected(), QStringList({picked}));
    EXPECT_EQ(child<QLabel>("personnelBulkCount")->text(), "1 sélectionné(s)");
    child<QLineEdit>("personnelSearch")->clear();
    tab->toggleSelect(QStringLiteral("u-orphan"), true);

    // The agent leaves the degree school: the next load drops it from the selection.
    {
        // The lock lives in its own block and must be released before the reload, since the
        // handlers wait for the same mutex.
        std::lock_guard lock(backend.mutex);
        // The orphan has no assignment, so removing its profile removes the agent altogether.
        backend.profiles.removeIf([](const JsonObject& p) { return JsonParse::asText(p, "user_id") == u"u-orphan"; });
    }
    TestSupport::await(tab->reload());
    EXPECT_EQ(tab->selected(), QStringList({picked}));
}

TEST_F(PayrollPersonnelTabTest, BulkAlign_OnlyTheFlagSentToEachAgentInTurn_ThenOneReload) {
    open();
    // An agent without a profile, a complete one and the orphan. This is not the order of the
    // list, so the bodies below show that the pass follows the order of selection.
    select({"u201", "u000", "u-orphan"});
    // Forgets the requests of the first load, so the counts below cover the bulk pass alone.
    server.clearRequests();
    child<QPushButton>("personnelBulkAlign")->click();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "3 agent(s) mis à jour"; }));
    const QList<JsonObject> bodies = syncBodies();
    ASSERT_EQ(bodies.size(), 3);
    // Nothing but the two ids and the changed flag is sent. Sending other fields would overwrite
    // what the server holds.
    EXPECT_EQ(JsonText::toString(bodies[0]), R"({"user_id":"u201","degree_school_id":"ds-1","is_aligned":true})");
    EXPECT_EQ(JsonParse::asText(bodies[1], "user_id"), "u000");
    EXPECT_EQ(JsonParse::asText(bodies[2], "user_id"), "u-orphan");
    // One reload for the whole pass, not one for each agent.
    EXPECT_EQ(server.count("GET", "/payroll/profiles"), 1);
    EXPECT_TRUE(tab->selected().isEmpty());
    EXPECT_FALSE(child<QWidget>("personnelBulkBar")->isVisible());
}

TEST_F(PayrollPersonnelTabTest, BulkPass_SecondOfThreeFails_FirstKeptThirdNotSent_SelectionStays) {
    open();
    {
        std::lock_guard lock(backend.mutex);
        // Done after open(), so the first load is over and only the sync of this agent is refused.
        backend.failingSync.insert("u001");
    }
    select({"u000", "u001", "u002"});
    server.clearRequests();
    child<QPushButton>("personnelBulkExclude")->click();
    // The message of the server's refusal is what the user reads.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "Profil verrouillé"; }));
    const QList<JsonObject> bodies = syncBodies();
    // u000 was accepted and u001 refused. The pass stops there, so u002 is not sent.
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(JsonText::toString(bodies[0]),
              R"({"user_id":"u000","degree_school_id":"ds-1","is_payroll_eligible":false})");
    EXPECT_EQ(server.count("GET", "/payroll/profiles"), 0);
    // The whole selection stays, including u000 which is already changed, so the user can start
    // the pass again without picking the agents anew.
    EXPECT_EQ(tab->selected(), QStringList({"u000", "u001", "u002"}));
    EXPECT_FALSE(tab->isLoading());
}

TEST_F(PayrollPersonnelTabTest, BulkDialog_UntouchedSendsNothing_ChosenValuesSentInOrder) {
    open();
    select({"u000", "u001"});
    server.clearRequests();
    // The task is started and not awaited: the test has to go on and press the dialog's buttons
    // while it is open.
    QCoro::connect(tab->openBulkPayrollEdit(), tab.get(), [] {});
    PayrollBulkEditDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (dialog = tab->findChild<PayrollBulkEditDialog*>()) && dialog->isVisible(); }));
    EXPECT_EQ(dialog->findChild<QLabel*>("bulkTitle")->text(), "Infos paie — 2 agent(s)");
    // Both agents have 2 children, yet the field is blank. The dialog does not show current
    // values, and blank means unchanged.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("bulkChildren")->text(), "");
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("bulkChangeAligned")->isChecked());
    dialog->findChild<QPushButton*>("bulkApply")->click();
    // Applying without a choice ends with this message, no request, and the selection intact.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "Aucune modification sélectionnée"; }));
    EXPECT_EQ(server.count("POST", "/payroll/profiles/sync"), 0);
    EXPECT_EQ(tab->selected().size(), 2);

    QCoro::connect(tab->openBulkPayrollEdit(), tab.get(), [] {});
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (dialog = tab->findChild<PayrollBulkEditDialog*>()) && dialog->isVisible(); }));
    auto* grade = dialog->findChild<QComboBox*>("bulkGrade");
    // The grade that has only the numeric id 2. Its id is held as the text "2" and is sent that
    // way.
    grade->setCurrentIndex(grade->findData("2"));
    auto* family = dialog->findChild<QComboBox*>("bulkFamily");
    family->setCurrentIndex(family->findData("widowed"));
    // The dialog writes this status with spaces around the slash, unlike the list cells.
    EXPECT_EQ(family->currentText(), "Veuf / Veuve");
    dialog->findChild<QCheckBox*>("bulkChangeHire")->setChecked(true);
    // A ticked date box without a date: the press does nothing.
    dialog->findChild<QPushButton*>("bulkApply")->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->findChild<QWidget*>("bulkHirePick")->setFocus();
    QTest::mouseClick(dialog->findChild<QWidget*>("bulkHirePick"), Qt::LeftButton);
    // The picker is a child of the bulk dialog, so it is looked up there and not under the tab.
    QDialog* picker = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (picker = dialog->findChild<QDialog*>("datePickerDialog")) && picker->isVisible(); }));
    picker->findChild<QCalendarWidget*>("datePickerCalendar")->setSelectedDate(QDate(2015, 3, 5));
    picker->findChild<QPushButton*>("datePickerOk")->click();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return dialog->findChild<QLabel*>("bulkHireDate")->text() == "05/03/2015"; }));
    // The spaces around a count are ignored, whereas "deux" on the next line cannot be read as a
    // number.
    dialog->findChild<QLineEdit*>("bulkChildren")->setText(" 2 ");
    dialog->findChild<QLineEdit*>("bulkSpouses")->setText("deux");
    // One box says that the flag is to change and the other gives its value. This keeps "set to
    // false" apart from "leave as it is".
    dialog->findChild<QCheckBox*>("bulkChangeEligible")->setChecked(true);
    dialog->findChild<QCheckBox*>("bulkEligible")->setChecked(false);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(dialog, {390, 800}), QStringList());
    // A count that does not read is said, never dropped from what is sent.
    dialog->findChild<QPushButton*>("bulkApply")->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLabel*>("bulkMessage")->text(), "« deux » n'est pas un nombre entier");
    EXPECT_TRUE(syncBodies().isEmpty());
    // A blank count is valid again and means no change, so the next press goes through.
    dialog->findChild<QLineEdit*>("bulkSpouses")->clear();
    dialog->findChild<QPushButton*>("bulkApply")->click();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "2 agent(s) mis à jour"; }));
    const QList<JsonObject> bodies = syncBodies();
    ASSERT_EQ(bodies.size(), 2);
    // There is no key for the spouses or for is_aligned, which were left alone. The count is sent
    // as a number and the grade id as text.
    EXPECT_EQ(JsonText::toString(bodies[1]),
              R"({"user_id":"u001","degree_school_id":"ds-1","payroll_grade_id":"2","family_status":"widowed",)"
              R"("hire_date":"2015-03-05","children_count":2,"is_payroll_eligible":false})");
}

TEST_F(PayrollPersonnelTabTest, BulkDialog_PassStoppedByAFailure_NextOpeningKeepsWhatWasAsked) {
    open();
    {
        std::lock_guard lock(backend.mutex);
        backend.failingSync.insert("u001");
    }
    select({"u000", "u001"});
    QCoro::connect(tab->openBulkPayrollEdit(), tab.get(), [] {});
    PayrollBulkEditDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (dialog = tab->findChild<PayrollBulkEditDialog*>()) && dialog->isVisible(); }));
    auto* grade = dialog->findChild<QComboBox*>("bulkGrade");
    grade->setCurrentIndex(grade->findData("g1"));
    dialog->findChild<QLineEdit*>("bulkChildren")->setText("3");
    dialog->findChild<QCheckBox*>("bulkChangeAligned")->setChecked(true);
    dialog->findChild<QCheckBox*>("bulkAligned")->setChecked(false);
    dialog->findChild<QPushButton*>("bulkApply")->click();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "Profil verrouillé"; }));
    // Waits until the first dialog is gone, so that the lookup after the second opening cannot
    // find the old one.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !tab->findChild<PayrollBulkEditDialog*>(); }));

    QCoro::connect(tab->openBulkPayrollEdit(), tab.get(), [] {});
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (dialog = tab->findChild<PayrollBulkEditDialog*>()) && dialog->isVisible(); }));
    // The refused pass left its choices behind, and the new dialog starts from them instead of
    // blank fields.
    EXPECT_EQ(dialog->findChild<QComboBox*>("bulkGrade")->currentText(), "Licencié");
    EXPECT_EQ(dialog->findChild<QLineEdit*>("bulkChildren")->text(), "3");
    EXPECT_TRUE(dialog->findChild<QCheckBox*>("bulkChangeAligned")->isChecked());
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("bulkAligned")->isChecked());
    // changes() holds just the chosen fields. The user and school ids are not part of it.
    EXPECT_EQ(JsonText::toString(dialog->changes()),
              R"({"payroll_grade_id":"g1","children_count":3,"is_aligned":false})");
    // Counts are 0 to 99, as on an agent's details: what is no count stays as typed and is named,
    // and is not sent.
    auto* children = dialog->findChild<QLineEdit*>("bulkChildren");
    children->clear();
    children->setFocus();
    // Typed key by key, since setText does not go through a line edit's validator. All three
    // characters must stay in the field.
    QTest::keyClicks(children, "a-2");
    EXPECT_EQ(children->text(), "a-2");
    EXPECT_FALSE(dialog->findChild<QPushButton*>("bulkApply")->isEnabled());
    dialog->findChild<QLineEdit*>("bulkSpouses")->setText("100");
    // 100 is just above the upper limit, so neither count is in the changes while the other two
    // choices remain.
    EXPECT_EQ(JsonText::toString(dialog->changes()), R"({"payroll_grade_id":"g1","is_aligned":false})");
    dialog->findChild<QPushButton*>("bulkCancel")->click();
}

TEST_F(PayrollPersonnelTabTest, Detail_OpenedInPlace_BackReloadsAndKeepsFiltersAndSelection) {
    open();
    select({"u005"});
    // Matches agents 000 to 009, so the list is filtered when the detail opens and the filter can
    // be checked on return.
    child<QLineEdit>("personnelSearch")->setText("agent 00");
    tab->openDetail(QStringLiteral("u000"));
    ASSERT_TRUE(tab->detail());
    EXPECT_EQ(tab->detail()->findChild<QLabel*>("personDetailName")->text(), "Agent 000");
    // From here on, the one counted load is the one caused by going back.
    server.clearRequests();
    tab->detail()->findChild<QWidget*>("personDetailBack")->setFocus();
    QTest::mouseClick(tab->detail()->findChild<QWidget*>("personDetailBack"), Qt::LeftButton);
    // The detail must be closed and the reload finished before the filter and selection are
    // checked.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !tab->detail() && !tab->isLoading(); }));
    EXPECT_EQ(server.count("GET", "/payroll/profiles"), 1);
    EXPECT_EQ(child<QLineEdit>("personnelSearch")->text(), "agent 00");
    EXPECT_EQ(tab->selected(), QStringList({"u005"}));
    EXPECT_EQ(tab->pagination().currentPage, 1);
}

TEST_F(PayrollPersonnelTabTest, Layout_CardsBelow600_TableAbove_EachWidth) {
    open(390);
    select({"u000"});
    EXPECT_TRUE(child<QWidget>("personnelCards")->isVisible());
    const QList<MobileListCard*> cards = tab->findChildren<MobileListCard*>("personnelCard");
    // A page holds 15 agents as cards too, so the width changes the layout and not the paging.
    ASSERT_EQ(cards.size(), 15);
    EXPECT_EQ(cards.first()->shownTitle(), "Agent 200");
    EXPECT_EQ(cards.first()->shownFieldLabels(), QStringList({"Grade", "Fonction", "Catégorie", "Manques"}));
    // 231 agents at 15 per page give 15 full pages and one with 6, so 16.
    EXPECT_EQ(child<QLabel>("personnelPageText")->text(), "Page 1 / 16");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(tab.get()), QStringList());
    tab->resize(1280, 900);
    // The change of layout may come after the resize call returns, so the test waits for the table
    // to show.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return tab->table()->isVisible(); }));
    // The table too is a pull-to-refresh area: pulling it down loads the personnel again.
    ASSERT_TRUE(tab->tableArea()->isVisible());
    EXPECT_TRUE(tab->tableArea()->isAncestorOf(tab->table()));
    server.clearRequests();
    tab->tableArea()->refresh();
    // A request for the profiles proves that the pull started a load, as the earlier ones were
    // cleared.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return server.count("GET", "/payroll/profiles") == 1; }));
}

}  // namespace
