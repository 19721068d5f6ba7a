// An agent's detail opened from the agents list and driven as a user does: every role of the
// person, the sign-in state, editing and saving (and the rules that stop a save), and the removal
// from the section with its confirmation, refused and then accepted.
#include "support/layout_check.h"
#include "support/request_repeats.h"
#include "support/test_support.h"

#include "features/staff/presentation/pages/agent_detail_content.h"
#include "features/staff/presentation/pages/agents_page.h"
#include "features/staff/presentation/state/agent_teaching_assignment_section_state.h"
#include "features/staff/presentation/widgets/agent_edit_form.h"
#include "features/staff/presentation/widgets/agent_teaching_assignment_section.h"

#include "core/widgets/refresh_scroll_area.h"

#include <QCheckBox>

#include "staff_journey_fixture.h"

#include <cmath>

namespace {

// Adds nothing to the shared staff fixture; it only gives these tests a suite name of their own.
class AgentDetailJourney : public StaffJourney {};

// Value labels are found by object name, "info_" plus the caption shown, so changing a caption in
// the page breaks the lookup. An absent field gives null.
QLabel* info(QWidget* root, const QString& label) { return root->findChild<QLabel*>("info_" + label); }

// Opens the agent in the first row and returns once its data has arrived. The list must already
// have a row. On failure it returns null with the failure already recorded, so callers assert the
// pointer before using it.
AgentDetailContent* openFirstAgent(AgentsPage& page, FakeApiServer& server) {
    // Taken before the click, so that the wait below needs a new request and is not satisfied by
    // an earlier one to the same path.
    const int before = server.count("GET", "/user-degree-assignments/degree-school/" + kDegreeSchool);
    const QRect cell = page.table()->view()->visualRect(page.table()->model()->index(0, 1));
    // visualRect gives viewport coordinates, so the click has to go to the viewport. Sent to the
    // view itself, it would be off by the header and frame.
    QTest::mouseClick(page.table()->view()->viewport(), Qt::LeftButton, {}, cell.center());
    AgentDetailContent* detail = page.detail();
    // ASSERT_TRUE works only in functions returning void, hence the EXPECT followed by an explicit
    // return.
    EXPECT_TRUE(detail);
    if (!detail) return nullptr;
    // All three conditions matter. Not loading could also be true before the load begins, and a
    // request that was counted may not have been answered yet.
    EXPECT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", "/user-degree-assignments/degree-school/" + kDegreeSchool) > before &&
               detail->agent().has_value() && !detail->isLoading();
    }));
    return detail;
}

TEST_F(AgentDetailJourney, Detail_EveryRoleOfThePersonAndBackReloadsTheList) {
    auto page = openPage();
    AgentDetailContent* detail = openFirstAgent(*page, server);
    ASSERT_TRUE(detail);
    const auto load = server.requests("GET", "/user-degree-assignments/degree-school/" + kDegreeSchool).last();
    EXPECT_EQ(load.query.value("with"), "user.person,user.birth,user.address,role,degreeSchool,degreeSchoolRole");
    // The detail asks for the full set of assignments rather than one page, otherwise a role of
    // this person on a later page could be missed.
    EXPECT_FALSE(load.query.contains("paginate"));

    auto* title = detail->findChild<QLabel*>("agentDetailName");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Jean Mukendi Kabasele");
    auto* roles = detail->findChild<QLabel*>("agentRolesLine");
    ASSERT_TRUE(roles);
    EXPECT_EQ(roles->text(), "Agent · Enseignant · Caissier");
    auto* initials = detail->findChild<QLabel*>("agentInitials");
    ASSERT_TRUE(initials);
    // Taken from the first and last words: "Jean Mukendi Kabasele" gives JK and the middle name is
    // left out.
    EXPECT_EQ(initials->text(), "JK");
    ASSERT_TRUE(info(detail, "Nom"));
    EXPECT_EQ(info(detail, "Nom")->text(), "Kabasele");
    EXPECT_EQ(info(detail, "Sexe")->text(), "Masculin");
    EXPECT_EQ(info(detail, "Compte")->text(), "Actif");
    EXPECT_EQ(info(detail, "Fonctions")->text(), "Agent, Enseignant, Caissier");
    // A field with no value still has its label and shows a dash instead of disappearing.
    EXPECT_EQ(info(detail, "Commune")->text(), QStringLiteral("—"));

    // Counted just before going back, so the wait requires a list load caused by the return
    // itself.
    const int before = listLoads();
    click(detail, "agentBackButton");
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !page->detail() && !page->isLoading() && listLoads() == before + 1; }));
    EXPECT_EQ(page->table()->model()->rowCount(), 12);
}

TEST_F(AgentDetailJourney, Edit_RulesStopTheSaveThenTheUpdateGoesOutAndTheListShowsIt) {
    auto page = openPage();
    AgentDetailContent* detail = openFirstAgent(*page, server);
    ASSERT_TRUE(detail);
    click(detail, "editAgentButton");
    AgentEditForm* form = detail->editForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->isVisible(); }));
    auto* caissier = form->findChild<QCheckBox*>("editRole_caissier");
    ASSERT_TRUE(caissier);
    EXPECT_TRUE(caissier->isChecked());
    EXPECT_TRUE(form->findChild<QCheckBox*>("editRole_enseignant")->isChecked());

    // A 7-character password is refused before anything is sent.
    const int before = int(server.requests().size());
    type(form, "editPasswordField", "secret1");
    // The confirmation matches, so the length is the only password rule that can fail: "secret1"
    // has 7 characters and 8 are required.
    type(form, "editPasswordConfirmField", "secret1");
    click(detail, "saveAgentButton");
    auto* passwordError = form->findChild<QLabel*>("editPasswordFieldError");
    ASSERT_TRUE(passwordError);
    EXPECT_EQ(passwordError->text(), "Le mot de passe doit contenir au moins 8 caractères");
    EXPECT_EQ(snack(page.get()), "Veuillez corriger les erreurs dans le formulaire");
    EXPECT_EQ(snackKind(page.get()), "validation");
    EXPECT_EQ(int(server.requests().size()), before);

    // A pull to refresh while editing keeps what was typed.
    type(form, "editFirstNameField", "Jean-Pierre");
    auto* scroll = detail->findChild<RefreshScrollArea*>();
    ASSERT_TRUE(scroll);
    // The refresh must end normally, so its indicator does not hang, yet neither overwrite the
    // typed name nor send a request while the form is open.
    scroll->refresh();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !scroll->isRefreshing(); }));
    EXPECT_EQ(form->findChild<QLineEdit*>("editFirstNameField")->text(), "Jean-Pierre");
    EXPECT_EQ(int(server.requests().size()), before);

    // Emptying both fields withdraws the password change. The update must then leave the key out
    // rather than send an empty password.
    type(form, "editPasswordField", "");
    type(form, "editPasswordConfirmField", "");
    type(form, "editEmailField", "jean.kabasele@ecole.cd ");
    // The box was checked, as verified above, so one click removes the role. The update carries
    // the complete list of roles that remain, not the difference.
    caissier->click();
    click(detail, "saveAgentButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()) == "Agent mis à jour avec succès"; }));
    const auto puts =
        server.requests("PUT", "/user-degree-assignments/update-with-person/a0000000-0000-4000-8000-000000000001");
    // One save gives one update. The earlier refused attempt must not have been queued and sent
    // along with it.
    ASSERT_EQ(puts.size(), 1);
    const JsonObject body = parse(puts.first().body);
    EXPECT_EQ(body.at("role_names"), (JsonArray{"agent", "enseignant"}));
    EXPECT_FALSE(body.contains("email"));  // typed again as stored (the space trimmed): unchanged
    EXPECT_FALSE(body.contains("password"));
    EXPECT_EQ(str(body, "degree_school_id"), kDegreeSchool);
    EXPECT_EQ(str(body.at("person").as_object(), "first_name"), "Jean-Pierre");

    // Back to the list, reloaded with the new name.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->detail() && !page->isLoading(); }));
    // The list writes the last name first and in capitals, unlike the title of the detail, which
    // starts with the first name.
    EXPECT_EQ(cell(*page, 0, 1), "KABASELE JEAN-PIERRE MUKENDI");
}

TEST_F(AgentDetailJourney, Removal_RefusedKeepsTheDetailThenConfirmedShowsTheServerMessage) {
    // Set before the page opens and switched off halfway, so the same button meets first a refusal
    // and then an acceptance.
    backEnd.refuseRemoval = true;
    auto page = openPage();
    AgentDetailContent* detail = openFirstAgent(*page, server);
    ASSERT_TRUE(detail);

    // Dismissed: nothing sent.
    click(detail, "deleteAgentButton");
    QDialog* dialog = waitDialog("confirmDialog");
    ASSERT_TRUE(dialog);
    click(dialog, "cancelButton");
    // A request could leave slightly after the dialog closes, so the absence is watched for 100 ms
    // instead of being checked once.
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return requestsUnder("DELETE", "/user-degree-assignments/user/").isEmpty(); }, 100));

    click(detail, "deleteAgentButton");
    // Each click on the delete button opens a dialog of its own, so the pointer is fetched again
    // and the one from before is not reused.
    dialog = waitDialog("confirmDialog");
    ASSERT_TRUE(dialog);
    click(dialog, "confirmButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKind(page.get()) == "error"; }));
    EXPECT_EQ(snack(page.get()), "Agent lié à des paiements en cours.");
    // The message can appear while the detail is still busy. The next attempt waits until it can
    // be operated again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !detail->isBusy(); }));
    // The same object, not a rebuilt one: a refusal leaves the user where they were.
    EXPECT_EQ(page->detail(), detail);

    backEnd.refuseRemoval = false;
    click(detail, "deleteAgentButton");
    dialog = waitDialog("confirmDialog");
    ASSERT_TRUE(dialog);
    click(dialog, "confirmButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()) == "Agent retiré de cette section."; }));
    const auto deletes = requestsUnder("DELETE", "/user-degree-assignments/user/");
    // One refused and one accepted. The cancelled dialog adds none.
    ASSERT_EQ(deletes.size(), 2);
    EXPECT_EQ(deletes.last().relativePath,
              "/user-degree-assignments/user/a0000000-0000-4000-8000-000000000001/degree-school/" + kDegreeSchool);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->detail() && !page->isLoading(); }));
    // One fewer than the 12 rows of the full list, which shows that the list was read again after
    // the removal.
    EXPECT_EQ(page->table()->model()->rowCount(), 11);
}

TEST_F(AgentDetailJourney, OpeningATeacher_AsksEachThingOnce) {
    // The agent gives French and maths in both classes, of one level and one option.
    {
        // The lock is held only inside this block. It must be released before the page opens,
        // since the test data is shared under it.
        std::lock_guard guard(teaching.lock);
        int n = 0;
        // Two classes times two courses make four assignments. The counter goes up before use, so
        // their ids end in 951 to 954 and stay distinct.
        for (const char* classRoom : {"c4000000-0000-4000-8000-000000000041", "c4000000-0000-4000-8000-000000000042"})
            for (const char* course : {"c0000000-0000-4000-8000-000000000061", "c0000000-0000-4000-8000-000000000062"})
                teaching.holders << JsonObject{
                    {"uuid", QStringLiteral("40000000-0000-4000-8000-00000000095%1").arg(++n).toStdString()},
                    {"course_id", course},
                    {"class_room_id", classRoom},
                    {"user_id", "a0000000-0000-4000-8000-000000000001"},
                    {"status", "active"}};
    }
    auto page = openPage();
    // Marks where the list's own requests end. Only reads made after this point, while opening the
    // teacher, are examined for repeats.
    const int from = int(server.requests().size());
    AgentDetailContent* detail = openFirstAgent(*page, server);
    ASSERT_TRUE(detail);
    detail->tabBar()->setCurrentIndex(1);
    AgentTeachingAssignmentSection* teachingSection = detail->teachingSection();
    ASSERT_TRUE(teachingSection);
    // Waits for the four rows and also for the course details, which load separately; reads that
    // start late then still fall within the check.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return teachingSection->findChildren<QWidget*>("assignmentRow").size() == 4 &&
               !teachingSection->state()->isLoadingCourseMetas();
    }));
    // Four rows that share courses, classes, a level and an option must not lead to the same read
    // once per row. Comparing with an empty list prints the repeated ones on failure.
    EXPECT_EQ(RequestRepeats::repeated(RequestRepeats::settledReads(server, from)), QStringList());
    // Each course's class reads under its title: at least 4.5:1 against the block it stands on.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    for (QWidget* row : teachingSection->findChildren<QWidget*>("assignmentRow")) {
        auto* label = row->findChild<QLabel*>("assignmentClass");
        ASSERT_TRUE(label && label->isVisible() && !label->text().isEmpty());
        // Style sheet colours reach the palette only when the widget is polished, so this must
        // come before the colours are read.
        label->ensurePolished();
        const QColor text = label->palette().color(QPalette::WindowText);
        const QColor under = label->palette().color(QPalette::AlternateBase);
        const double a = luminance(text), b = luminance(under);
        // The lighter of the two goes on top, so the ratio is at least 1 whether the text is dark
        // on light or light on dark.
        EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5)
            << label->text().toStdString() << " " << text.name().toStdString() << " on " << under.name().toStdString();
    }
}

TEST_F(AgentDetailJourney, EntryWithoutUserKey_SaysSoAndSendsNothing) {
    const int before = int(server.requests().size());
    // Built directly, without the list page, from an entry that has a role but nothing to identify
    // a user by. With no key there is nothing to ask for, so an error must take the place of a
    // load.
    AgentDetailContent detail(JsonObject{{"role", JsonObject{{"name", "agent"}}}}, [] {});
    detail.show();
    auto* error = detail.findChild<QLabel*>("agentDetailError");
    ASSERT_TRUE(error);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(), "ID utilisateur introuvable");
    EXPECT_TRUE(TestSupport::staysTrue(
        [&] { return server.count("GET", "/user-degree-assignments/degree-school/" + kDegreeSchool) == 0; }, 100));
    (void)before;
}

TEST_F(AgentDetailJourney, Layout_ViewAndEditFitPhoneTabletAndDesktop) {
    auto page = openPage();
    AgentDetailContent* detail = openFirstAgent(*page, server);
    ASSERT_TRUE(detail);
    // Returns the problems found as texts, so a failure lists them. The view is measured first,
    // then the edit form with its coordinates toggle clicked, because each state has a layout of
    // its own.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
    click(detail, "editAgentButton");
    click(detail->editForm(), "editCoordinatesToggle");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
}

TEST(AgentDetailTexts, NamesInitialsAccountAndDegreeSchool) {
    auto obj = [](const char* json) { return boost::json::parse(json).as_object(); };
    EXPECT_EQ(AgentDetailContent::agentName(obj(R"({"user":{"person":{"first_name":"Xa","last_name":"Yb"}}})")),
              "Xa Yb");
    EXPECT_EQ(AgentDetailContent::initials("Xa Yb"), "XY");
    // A person without any name gives "N/A". Its initials are then the single letter N, while an
    // empty text gives A.
    EXPECT_EQ(AgentDetailContent::agentName(obj(R"({"user":{}})")), "N/A");
    EXPECT_EQ(AgentDetailContent::initials("N/A"), "N");
    EXPECT_EQ(AgentDetailContent::initials(""), "A");
    // An email alone does not prove an account: an explicit false or a pending sign-in method
    // overrides it.
    EXPECT_FALSE(AgentDetailContent::hasLoginAccount(obj(R"({"user":{"has_login_account":false,"email":"a@b.cd"}})")));
    EXPECT_FALSE(AgentDetailContent::hasLoginAccount(obj(R"({"user":{"auth_method":"pending","email":"a@b.cd"}})")));
    EXPECT_TRUE(AgentDetailContent::hasLoginAccount(obj(R"({"user":{"auth_method":"password","email":"a@b.cd"}})")));
    // An empty uuid counts as missing, so the numeric id is used, as text.
    EXPECT_EQ(AgentDetailContent::agentDegreeSchoolId(obj(R"({"degree_school":{"uuid":"","id":7}})")), "7");
    // An empty title falls back to the name, and an entry without a role object to role_name. The
    // repeated caissier is listed once, at its first place.
    EXPECT_EQ(AgentDetailContent::agentRoles({obj(R"({"role":{"title":"","name":"caissier"}})"),
                                              obj(R"({"role_name":"dd"})"), obj(R"({"role":{"name":"caissier"}})")}),
              (QStringList{"caissier", "dd"}));
}

}  // namespace
