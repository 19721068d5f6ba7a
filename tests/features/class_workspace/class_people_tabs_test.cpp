// The titular and leavers tabs against the back end: the section's teachers once per user, saving
// the titular, the refusals; the leavers' query, one request per pause of typing, the last text
// winning, the motive labels and dates, and a failure shown over rows already listed.
#include "class_workspace_test_support.h"

#include "features/class_workspace/presentation/widgets/class_inactive_registrations_tab.h"
#include "features/class_workspace/presentation/widgets/class_titular_tab.h"

#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/tailwind_data_table.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace ClassWorkspaceTests;

namespace {

// The class detail and the list of leavers share one address, so the helpers below tell them apart
// by the query. Tests change `backEnd` or replace a route to set up each situation.
class ClassPeopleTabs : public WorkspaceFixture {
protected:
    void SetUp() override {
        WorkspaceFixture::SetUp();
        // The two roles get overlapping lists. One teacher is in both under different names, and
        // one entry has neither id nor UUID, so five entries must come down to three choices.
        server.on("GET", "/user-degree-assignments/degree-school/*", [](const RecordedRequest& request) {
            if (request.query.value("role") == "enseignant")
                return FakeApiServer::json(QString::fromUtf8(R"({"success":true,"data":[
                    {"user":{"uuid":"%1","name":"M. Kabila","email":"kabila@ecole.cd"}},
                    {"user":{"id":42,"person":{"first_name":"Awa"}}},
                    {"user":{"person":{"first_name":"Sans identifiant"}}}]})")
                                               .arg(kTeacher)
                                               .toUtf8());
            return FakeApiServer::json(QString::fromUtf8(R"({"success":true,"data":[
                    {"user":{"uuid":"%1","name":"M. Kabila, ancien rôle"}},
                    {"user":{"id":43,"email":"t43@ecole.cd"}}]})")
                                           .arg(kTeacher)
                                           .toUtf8());
        });
        server.on("PUT", "/class-rooms/*", [this](const RecordedRequest& request) {
            JsonObject saved = backEnd.classRoom;
            // `user_id` repeats what was sent, but the teacher returned is Awa whatever the
            // choice, so tests that check the name after a save have to choose her. The stored
            // class is left unchanged, and a later reload still returns the old titular.
            saved["user_id"] = parseObject(request.body).at("user_id");
            saved["teacher"] = JsonObject{{"id", 42}, {"name", "Awa"}};
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", saved}}));
        });
    }
    ClassTitularTab* titularTab() {
        open();
        workspace->showTab("titulaire");
        auto* tab = qobject_cast<ClassTitularTab*>(workspace->pane("titulaire"));
        EXPECT_TRUE(tab);
        // Returning only once teachers are listed lets the callers pick from the combo box at
        // once.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !tab->teachers().isEmpty(); }));
        return tab;
    }
    // Chooses `name` in the list, saves, and waits for the save to be confirmed.
    bool chooseAndSaveTitular(ClassTitularTab* tab, const QString& name) {
        auto* choice = child<QComboBox>("teacherChoice");
        const int index = choice->findText(name);
        choice->setCurrentIndex(index);
        // Qt sends `activated` only for a choice made by the user, not for `setCurrentIndex`, so
        // the signal is emitted by hand to make the tab notice the selection.
        emit choice->activated(index);
        QTest::mouseClick(child<QPushButton>("saveTitularButton"), Qt::LeftButton);
        // The result is false when the confirmation never shows, which is also how a name missing
        // from the list ends up.
        return TestSupport::waitUntil([&] { return snack(tab) == "Titulaire mis à jour"; });
    }
    int leaverRequests() {
        int n = 0;
        // Ordinary reads of the class use the same path, and only this query value marks a request
        // for leavers.
        for (const auto& r : server.requests("GET", "/class-rooms/" + kClass))
            if (r.query.value("registrations_status") == "inactive") ++n;
        return n;
    }
    // Later matches overwrite earlier ones, so the last request wins. With no request the map is
    // empty and every value read from it is an empty string.
    QMap<QString, QString> lastLeaversQuery() {
        QMap<QString, QString> out;
        for (const auto& r : server.requests("GET", "/class-rooms/" + kClass))
            if (r.query.value("registrations_status") == "inactive") out = r.query;
        return out;
    }
};

TEST_F(ClassPeopleTabs, Titular_TeachersOncePerUser_SaveSendsTheChoice) {
    ClassTitularTab* tab = titularTab();
    const auto asked = server.requests("GET", "/user-degree-assignments/degree-school/" + kDegreeSchool);
    QStringList roles;
    for (const auto& r : asked) roles << r.query.value("role");
    roles.sort();  // both roles are asked together: their order on the wire is free
    EXPECT_EQ(roles, (QStringList{"enseignant", "teacher"}));
    QStringList names;
    for (const TitularChoice& t : tab->teachers()) names << t.name;
    // The entries of "enseignant" come first whichever answer arrives first, and the first name
    // seen for a user is kept. "Sans identifiant" is missing because it has nothing to be saved
    // under, and the last teacher is shown by email for want of a name.
    EXPECT_EQ(names, (QStringList{"M. Kabila", "Awa", "t43@ecole.cd"}));
    EXPECT_EQ(child<QLabel>("titularName")->text(), "Aucun titulaire");

    // Nothing chosen: refused before any request.
    QTest::mouseClick(child<QPushButton>("saveTitularButton"), Qt::LeftButton);
    EXPECT_EQ(snack(tab), "Veuillez sélectionner un enseignant");
    // Zero requests shows that the refusal is decided in the tab and not by the server.
    EXPECT_EQ(server.count("PUT", "/class-rooms/" + kClass), 0);

    ASSERT_TRUE(chooseAndSaveTitular(tab, "Awa"));
    const JsonObject body = parseObject(server.requests("PUT", "/class-rooms/" + kClass).last().body);
    EXPECT_EQ(JsonParse::asText(body, "uuid"), kClass);
    EXPECT_EQ(JsonParse::asText(body, "user_id"), "42");
    EXPECT_TRUE(TestSupport::waitUntil([&] { return child<QLabel>("titularName")->text() == "Awa"; }))
        << child<QLabel>("titularName")->text().toStdString();
}

// A pull to refresh while the teachers are read waits for that read: the ring turns until the
// list is there, and no second read is sent.
TEST_F(ClassPeopleTabs, Titular_PullToRefreshWhileTheTeachersLoad_WaitsForThatRead) {
    server.on("GET", "/user-degree-assignments/degree-school/*", [](const RecordedRequest&) {
        FakeResponse response = FakeApiServer::json(R"({"success":true,"data":[{"user":{"id":42,"name":"Awa"}}]})");
        // The delay keeps both reads pending long enough for the refresh to start in the middle of
        // them.
        response.delayMs = 300;
        return response;
    });
    const QString path = "/user-degree-assignments/degree-school/" + kDegreeSchool;
    open();
    workspace->showTab("titulaire");
    auto* tab = qobject_cast<ClassTitularTab*>(workspace->pane("titulaire"));
    ASSERT_TRUE(tab);
    auto* area = tab->findChild<RefreshScrollArea*>();
    ASSERT_TRUE(area);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", path) == 2; }));  // both roles
    // This guards the scenario itself: if the teachers were already listed, the refresh below
    // would not overlap any read.
    ASSERT_TRUE(tab->teachers().isEmpty());
    area->refresh();
    EXPECT_TRUE(area->isRefreshing());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !area->isRefreshing(); }));
    // Both roles return the same user 42, so two answers still make one choice.
    EXPECT_EQ(tab->teachers().size(), 1);
    EXPECT_EQ(server.count("GET", path), 2);
}

// The opener lists each class with its titular: a save asks it to read its list again. The tabs
// stay as they were (a save changes the class, not who may see what).
TEST_F(ClassPeopleTabs, Titular_Saved_TheOpenerReloadsItsList_TheTabsStay) {
    int reloads = 0;
    ClassRoomDetailContent::Options options;
    options.onReload = [&] { ++reloads; };
    open(options);
    ASSERT_TRUE(waitForStudents());
    workspace->showTab("titulaire");
    auto* tab = qobject_cast<ClassTitularTab*>(workspace->pane("titulaire"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab && !tab->teachers().isEmpty(); }));
    // The keys, the pane and the number of detail reads are noted before the save, so that any
    // rebuilding of the workspace would show up as a difference.
    const QStringList keys = workspace->visibleTabKeys();
    QWidget* studentsPane = workspace->pane("eleves");
    const int details = detailRequests();
    ASSERT_TRUE(chooseAndSaveTitular(tab, "Awa"));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(workspace->visibleTabKeys(), keys);
    EXPECT_EQ(workspace->activeTabKey(), "titulaire");
    // The same address means that the students' pane survived, along with whatever it was showing.
    EXPECT_EQ(workspace->pane("eleves"), studentsPane);
    // No new read of the class follows the save; the answer to the save is enough to update the
    // view.
    EXPECT_EQ(detailRequests(), details);
    EXPECT_EQ(child<QLabel>("classTitle")->text(), "6e/A");
}

// A reload of the class that was asked before the save and answers after it (the old titular)
// does not put the old titular back; the students' pages stay known through the save.
TEST_F(ClassPeopleTabs, Titular_SavedWhileAReloadIsOnTheWire_TheSavedTitularStays) {
    ClassTitularTab* tab = titularTab();
    ASSERT_TRUE(waitForStudents());
    // Set only after the first load, so that just the reload started below is slow.
    backEnd.detailDelayMs = 400;
    ClassWorkspaceState* state = workspace->state();
    // The reload is started without being awaited, and the empty continuation merely lets it run
    // on its own. The next line makes sure it is still under way when the save begins.
    QCoro::connect(state->loadClassRoomDetail(), state, [] {});
    ASSERT_TRUE(state->isLoadingClassRoomDetail());
    ASSERT_TRUE(chooseAndSaveTitular(tab, "Awa"));
    // Checked both here and after the reload ends, because either step could wipe the paging data.
    EXPECT_TRUE(state->registrationsMeta().has_value());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !state->isLoadingClassRoomDetail(); }));
    // The late answer still carries the class without a titular, so applying it whole would bring
    // back "Aucun titulaire".
    EXPECT_EQ(child<QLabel>("titularName")->text(), "Awa");
    EXPECT_TRUE(state->registrationsMeta().has_value());
}

TEST_F(ClassPeopleTabs, Titular_TheClassTitularWithoutTheRight_SeesTheNoticeOnly) {
    signIn(QString::fromUtf8(R"({"id":9,"uuid":"%1","role":"enseignant"})").arg(kTeacher).toUtf8().constData());
    // Makes the signed-in teacher the titular of this class. That is enough to see the tab but not
    // to change the titular.
    backEnd.teacherIsUser = true;
    open();
    ASSERT_TRUE(waitForStudents());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return workspace->visibleTabKeys().contains("titulaire"); }));
    workspace->showTab("titulaire");
    auto* tab = qobject_cast<ClassTitularTab*>(workspace->pane("titulaire"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->teachers().isEmpty(); }));
    EXPECT_EQ(child<QLabel>("titularName")->text(), "M. Kabila");
    EXPECT_TRUE(child("titularNotice")->isVisible());
    EXPECT_EQ(child<QLabel>("titularNotice")->text(),
              QStringLiteral("Seul un administrateur peut modifier le titulaire de la classe."));
    // The button exists but is hidden, so the check is on visibility and not on presence.
    EXPECT_FALSE(child("saveTitularButton")->isVisible());
}

TEST_F(ClassPeopleTabs, Titular_ChoicesFromRows_NameFallbacks) {
    // Each row tests one rule: " u1 " is trimmed, which makes the next row a duplicate; then the
    // email stands in for the name, "N/A" for a user with only an id, and a user without any
    // identifier is dropped.
    const auto rows = QList<JsonObject>{parseObject(R"({"user":{"uuid":" u1 ","person":{"first_name":"Awa"}}})"),
                                        parseObject(R"({"user":{"uuid":"u1","name":"Doublon"}})"),
                                        parseObject(R"({"user":{"id":7,"email":"x@y.cd"}})"),
                                        parseObject(R"({"user":{"id":8}})"), parseObject(R"({"user":{}})")};
    const auto choices = ClassTitularTab::choicesFrom(rows);
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0], (TitularChoice{"u1", "Awa", std::nullopt}));
    EXPECT_EQ(choices[1].name, "x@y.cd");
    EXPECT_EQ(choices[2].name, "N/A");
}

TEST_F(ClassPeopleTabs, Leavers_QueryLabelsDatesAndSearchPauses) {
    // Positions start at 0, so registration 4 is Nom05. Registration 6 gets the status alone, to
    // show how a missing motive is displayed.
    backEnd.registrations[4]["status"] = "inactive";
    backEnd.registrations[4]["deactivation_motif"] = "annuler";
    backEnd.registrations[4]["deactivated_at"] = "2024-03-05T10:00:00Z";
    backEnd.registrations[4]["deactivation_note"] = "Passé en 6e/B";
    backEnd.registrations[6]["status"] = "inactive";
    open();
    workspace->showTab("sorties");
    auto* tab = qobject_cast<ClassInactiveRegistrationsTab*>(workspace->pane("sorties"));
    ASSERT_TRUE(tab);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && tab->rows().size() == 2; }));
    const auto query = lastLeaversQuery();
    EXPECT_EQ(query.value("with"), "registrations");
    EXPECT_EQ(query.value("sort_by"), "deactivated_at");
    EXPECT_EQ(query.value("sort_order"), "desc");
    EXPECT_EQ(query.value("registrations_per_page"), "15");
    // Without a search text the parameter is left out altogether, not sent empty.
    EXPECT_FALSE(query.contains("search"));
    auto* model = tab->table()->model();
    EXPECT_EQ(model->index(0, 1).data().toString(), "NOM05 PRÉNOM");
    // The stored code "annuler" is shown as a readable label, and a missing motive as a dash two
    // lines further down.
    EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("Changement de classe (annulé)"));
    EXPECT_EQ(model->index(0, 4).data().toString(), "05/03/2024");
    EXPECT_EQ(model->index(0, 5).data().toString(), QStringLiteral("Passé en 6e/B"));
    EXPECT_EQ(model->index(1, 3).data().toString(), QStringLiteral("—"));

    // Typing fast sends one request after the pause, with the whole text.
    const int before = leaverRequests();
    // Keys come 20 ms apart, faster than the pause the field waits for, so five letters must not
    // become five requests.
    QTest::keyClicks(child<QLineEdit>("leaversSearch"), QStringLiteral("Nom05"), {}, 20);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return leaverRequests() == before + 1 && !tab->isLoading(); }));
    // Watching for another 500 ms catches a second request that would leave late, after the first
    // was already answered.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return leaverRequests() == before + 1; }, 500));
    EXPECT_EQ(lastLeaversQuery().value("search"), "Nom05");
    // A new search starts again from the first page, since a page number of the previous list
    // means nothing in the new one.
    EXPECT_EQ(lastLeaversQuery().value("registrations_page"), "1");
    EXPECT_EQ(tab->rows().size(), 1);

    // A failure with rows on screen is shown above them.
    server.on("GET", "/class-rooms/*", [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Serveur indisponible"})", 500);
    });
    TestSupport::await(tab->load());
    // This line sits with the table, unlike the full error view used when there are no rows to
    // keep.
    EXPECT_TRUE(child("leaversErrorLine")->isVisible());
    EXPECT_EQ(tab->rows().size(), 1);
}

TEST_F(ClassPeopleTabs, Leavers_ALateAnswerForAnOlderText_NeverReplacesTheLastOne) {
    for (int i : {1, 11, 12}) backEnd.registrations[i]["status"] = "inactive";  // Nom02, Nom12, Nom13
    // Only the exact text "Nom1" is slow. Its 1500 ms outlast the answer for "Nom12", and the last
    // wait of 2500 ms is long enough for it to arrive.
    backEnd.searchDelayMs.insert(QStringLiteral("Nom1"), 1500);
    open();
    workspace->showTab("sorties");
    auto* tab = qobject_cast<ClassInactiveRegistrationsTab*>(workspace->pane("sorties"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && tab->rows().size() == 3; }));
    const int before = leaverRequests();
    tab->setSearchText(QStringLiteral("Nom1"));
    // The first request must have left before the text changes; otherwise the typing pause would
    // merge the two and there would be no late answer to drop.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return leaverRequests() == before + 1; }));
    tab->setSearchText(QStringLiteral("Nom12"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return leaverRequests() == before + 2 && !tab->isLoading(); }));
    ASSERT_EQ(tab->rows().size(), 1);
    // The slow answer for "Nom1" (two rows) arrives afterwards and is dropped.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return tab->rows().size() == 1; }, 2500));
    // The row count alone could hide a swap for another single row, so the name is checked too.
    EXPECT_EQ(tab->table()->model()->index(0, 1).data().toString(), QStringLiteral("NOM12 PRÉNOM"));
}

TEST_F(ClassPeopleTabs, Failures_TitularAndLeaversSayWhatFailed_AndKeepWhatTheyHeld) {
    // Leavers: a first failure is the error view with the server's words and a retry.
    backEnd.leaversStatus = 500;
    open();
    workspace->showTab("sorties");
    auto* leavers = qobject_cast<ClassInactiveRegistrationsTab*>(workspace->pane("sorties"));
    // The wait covers both conditions, because the error shows only when the read has ended.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !leavers->isLoading() && child("leaversError")->isVisible(); }));
    EXPECT_EQ(child<QLabel>("leaversError")->text(), QStringLiteral("Erreur interne du serveur"));
    backEnd.leaversStatus = 200;
    backEnd.registrations[3]["status"] = "inactive";
    // The back end is repaired before this click, so the retry alone has to replace the error with
    // the table.
    QTest::mouseClick(child<QPushButton>("leaversRetry"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !leavers->isLoading() && leavers->rows().size() == 1; }));
    EXPECT_TRUE(child("leaversTable")->isVisible());

    // Titular: the list held stays when a reload fails; the save's failure keeps the choice.
    workspace->showTab("titulaire");
    auto* titular = qobject_cast<ClassTitularTab*>(workspace->pane("titulaire"));
    // The list must be complete before the route is made to fail, as the test is about keeping
    // what is already held.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return titular->teachers().size() == 3; }));
    server.on("GET", "/user-degree-assignments/degree-school/*", [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Erreur interne du serveur"})", 500);
    });
    TestSupport::await(titular->loadTeachers());
    EXPECT_TRUE(child("teachersError")->isVisible());
    EXPECT_EQ(child<QLabel>("teachersError")->text(), QStringLiteral("Impossible de charger les enseignants"));
    EXPECT_TRUE(child("teachersRetry")->isVisible());
    // The error and the three teachers are present together, so a failed reload does not empty the
    // choice.
    EXPECT_EQ(titular->teachers().size(), 3);

    server.on("PUT", "/class-rooms/*", [](const RecordedRequest&) {
        return FakeApiServer::json(R"({"success":false,"message":"Refusé par le serveur"})", 500);
    });
    // Selects by the id that would be sent, without going through the combo box.
    titular->selectTeacher(QStringLiteral("42"));
    TestSupport::await(titular->saveClassTeacher());
    EXPECT_EQ(snack(titular), QStringLiteral("Erreur lors de la mise à jour du titulaire"));
    EXPECT_EQ(SnackBar::current(titular)->property("kind").toString(), "error");
    // The choice survives the failure, so the user can save again without selecting anew, while
    // the name displayed stays that of the class as it was.
    EXPECT_EQ(titular->selectedTitularRouteId(), std::optional<QString>(QStringLiteral("42")));
    EXPECT_EQ(child<QLabel>("titularName")->text(), "Aucun titulaire");
    // A single request means that a refused save is not repeated on its own.
    EXPECT_EQ(server.count("PUT", "/class-rooms/" + kClass), 1);
}

TEST_F(ClassPeopleTabs, Leavers_EmptyStatesAndDates) {
    // A missing date and a blank one both give a dash, whereas text that is not a date is shown
    // unchanged rather than lost.
    EXPECT_EQ(ClassInactiveRegistrationsTab::formatDeactivatedAt(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(ClassInactiveRegistrationsTab::formatDeactivatedAt(QStringLiteral("  ")), QStringLiteral("—"));
    EXPECT_EQ(ClassInactiveRegistrationsTab::formatDeactivatedAt(QStringLiteral("hier")), "hier");
    open();
    workspace->showTab("sorties");
    auto* tab = qobject_cast<ClassInactiveRegistrationsTab*>(workspace->pane("sorties"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && child("leaversEmpty")->isVisible(); }));
    EXPECT_EQ(child<QLabel>("leaversEmpty")->text(), "Aucune inscription annulée pour cette classe");
    tab->setSearchText(QStringLiteral("Personne"));
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return lastLeaversQuery().value("search") == "Personne" && !tab->isLoading(); }));
    // The same label carries two messages: an empty class and an empty search result are told
    // apart by whether a text was entered.
    EXPECT_EQ(child<QLabel>("leaversEmpty")->text(), "Aucun élève ne correspond à votre recherche");
}

}  // namespace
