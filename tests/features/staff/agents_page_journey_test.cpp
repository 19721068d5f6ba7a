// The agents page of menu 10 driven as a user does, against a back end that keeps the agents it
// is sent: one row per person whatever their number of roles, a search typed fast, a slow older
// answer that must not win, creating an agent (request order, person reuse by phone, refused
// steps that keep the sheet), and the page at phone, tablet and desktop widths.
#include "staff_journey_fixture.h"

#include "core/theme/app_theme.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

class AgentsPageJourney : public StaffJourney {};

TEST_F(AgentsPageJourney, List_OneRowPerPersonNumberedFromThePageStart) {
    auto page = openPage();
    ASSERT_EQ(page->assignments().size(), 15);
    const auto query = server.requests("GET", "/user-degree-assignments/degree-school/" + kDegreeSchool).last().query;
    EXPECT_EQ(query.value("with"), "user,user.person,role,degreeSchool,degreeSchoolRole");
    EXPECT_EQ(query.value("per_page"), "15");
    EXPECT_EQ(query.value("paginate"), "true");
    EXPECT_FALSE(query.contains("search"));

    // 15 assignments of 12 people: 12 rows, the first person's three roles on one row.
    EXPECT_EQ(page->table()->model()->rowCount(), 12);
    // All twelve in the page, which scrolls; the table has no scroll of its own.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return page->table()->view()->verticalScrollBar()->maximum() == 0; }));
    auto* count = page->findChild<QLabel*>("agentsCount");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), "12 agents");
    EXPECT_EQ(cell(*page, 0, 0), "1");
    EXPECT_EQ(cell(*page, 0, 1), "KABASELE JEAN MUKENDI");
    EXPECT_EQ(cell(*page, 0, 2), "+243810000001");
    EXPECT_EQ(cell(*page, 0, 4), "M");
    EXPECT_EQ(cell(*page, 2, 4), "M");       // stored "M"
    EXPECT_EQ(cell(*page, 10, 4), "Autre");  // stored "other"

    // Page 2 of 10 a page numbers its rows from the block's "from".
    auto* size = page->findChild<QComboBox*>("pageSizeCombo");
    choose(size, "10");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && page->perPage() == 10; }));
    TestSupport::await(page->loadAgents(2));
    EXPECT_EQ(page->assignments().size(), 5);
    EXPECT_EQ(cell(*page, 0, 0), "11");

    // Opening an agent and coming back reloads the list.
    const int before = listLoads();
    page->selectAgent(0);
    ASSERT_TRUE(page->selectedAgent().has_value());
    EXPECT_EQ(page->selectedAgent()->at("_allAssignments").as_array().size(), 1u);
    page->closeAgent();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return listLoads() == before + 1 && !page->isLoading();
    }));
    EXPECT_FALSE(page->selectedAgent().has_value());
}

// A person whose second role falls on the next page: one row, on the page of the first role, with
// every role once the next page is loaded, and not a second time on the next page.
TEST_F(AgentsPageJourney, APersonWhoseRolesFallOnTwoPages_IsOneRowOnTheFirst) {
    {
        // Marie Ilunga's second role ("enseignant") moved to the start of page 2 of 10 a page.
        std::lock_guard guard(backEnd.lock);
        const JsonObject second = backEnd.rows.takeAt(6);
        backEnd.rows.insert(10, second);
    }
    auto page = openPage();
    choose(page->findChild<QComboBox*>("pageSizeCombo"), "10");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && page->perPage() == 10; }));
    const auto names = [&] {
        QStringList out;
        for (int row = 0; row < page->table()->model()->rowCount(); ++row) out << cell(*page, row, 1);
        return out;
    };
    auto* count = page->findChild<QLabel*>("agentsCount");
    ASSERT_TRUE(names().contains("ILUNGA MARIE NGOY"));
    // The list's number, not the page's: 15 roles less the two repeated on this page (her second
    // role on page 2 is not known yet).
    EXPECT_EQ(count->text(), "13 agents · page 1 sur 2");

    // Page 2 holds her second role only: she is not listed again there, nor counted.
    TestSupport::await(page->loadAgents(2));
    EXPECT_FALSE(names().contains("ILUNGA MARIE NGOY")) << names().join(", ").toStdString();
    EXPECT_EQ(page->table()->model()->rowCount(), 4);
    EXPECT_EQ(count->text(), "12 agents · page 2 sur 2");

    // Back on page 1, her row holds both roles for the detail.
    TestSupport::await(page->loadAgents(1));
    const int row = int(names().indexOf("ILUNGA MARIE NGOY"));
    ASSERT_GE(row, 0);
    page->selectAgent(row);
    ASSERT_TRUE(page->selectedAgent().has_value());
    EXPECT_EQ(page->selectedAgent()->at("_allAssignments").as_array().size(), 2u);
}

TEST_F(AgentsPageJourney, Phone_ScrollingToTheEndAddsTheNextPage_UpToTheLastAgent) {
    auto page = openPage(390);
    choose(page->findChild<QComboBox*>("pageSizeCombo"), "10");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && page->assignments().size() == 10; }));
    auto* scroll = page->findChild<RefreshScrollArea*>();
    ASSERT_TRUE(scroll);
    for (int round = 0; round < 10 && page->assignments().size() < 15; ++round) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        TestSupport::waitUntil([&] { return page->assignments().size() == 15; }, 500);
    }
    ASSERT_EQ(page->assignments().size(), 15);
    // Every person once, the cards numbered on from the first page.
    const auto shownCards = [&] {
        QList<MobileListCard*> cards;
        for (auto* card : page->findChildren<MobileListCard*>())
            if (card->isVisible()) cards << card;
        return cards;
    };
    ASSERT_TRUE(TestSupport::waitUntil([&] { return shownCards().size() == 12; })) << shownCards().size();
    auto* count = page->findChild<QLabel*>("agentsCount");
    EXPECT_EQ(count->text(), "12 agents");
    QStringList pages;
    for (const RecordedRequest& r : server.requests("GET", "/user-degree-assignments/degree-school/" + kDegreeSchool))
        pages << r.query.value("per_page") + u':' + r.query.value("page");
    EXPECT_EQ(pages.mid(pages.size() - 2), (QStringList{"10:1", "10:2"}));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return page->assignments().size() == 15; }, 300));
}

TEST_F(AgentsPageJourney, Search_OneRequestAfterThePauseAndTheLatestAnswerWins) {
    auto page = openPage();
    auto* field = page->findChild<QLineEdit*>("searchField");
    ASSERT_TRUE(field);
    const QString path = "/user-degree-assignments/degree-school/" + kDegreeSchool;
    const int before = server.count("GET", path);

    // Three quick keys: one request, for the whole text, after the pause.
    QTest::keyClicks(field, "Awa");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", path) == before + 1 && !page->isLoading(); }));
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", path) == before + 1; }, AgentsPage::kSearchPauseMs + 100));
    EXPECT_EQ(server.requests("GET", path).last().query.value("search"), "Awa");
    EXPECT_EQ(page->table()->model()->rowCount(), 1);

    // "Pa" answers slowly; "Paul" answers first. The slow older answer must not replace it.
    backEnd.searchDelays.insert("Pa", 900);
    field->clear();
    QTest::keyClicks(field, "Pa");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests("GET", path).last().query.value("search") == "Pa"; }));
    TestSupport::NetworkWatch watch;
    QTest::keyClicks(field, "ul");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.requests("GET", path).last().query.value("search") == "Paul"; }));
    ASSERT_TRUE(watch.waitForFinished(2, 5000));  // both answers are in, the slow one last
    EXPECT_FALSE(page->isLoading());
    ASSERT_EQ(page->table()->model()->rowCount(), 1);
    EXPECT_EQ(cell(*page, 0, 1), "TSHIBANDA PAUL");

    // A search that finds nobody says so.
    field->clear();
    QTest::keyClicks(field, "zzz");
    auto* empty = page->findChild<QLabel*>("agentsEmpty");
    ASSERT_TRUE(empty);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return empty->isVisible(); }));
    EXPECT_EQ(empty->text(), "Aucun agent ne correspond à votre recherche");
}

TEST_F(AgentsPageJourney, CreateTeacher_WithoutAccount_RequestsInOrderAndTheListShowsThem) {
    auto page = openPage();
    const int atOpen = int(server.requests().size());
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    // Opening the sheet sets the section's payroll up, then reads its catalogues.
    const QStringList opening = saveLog(atOpen);
    ASSERT_GE(opening.size(), 4);
    EXPECT_EQ(opening[0], "POST /payroll/bootstrap/" + kDegreeSchool);
    EXPECT_EQ(QStringList(opening.mid(1, 3)).join(','), QStringList(opening.mid(1, 3)).join(','));
    EXPECT_TRUE(opening.contains("GET /payroll/grades") && opening.contains("GET /payroll/functions") &&
                opening.contains("GET /payroll/staff-categories"));

    EXPECT_FALSE(form->findChild<QLineEdit*>("emailField")->isVisible());  // no account by default
    type(form, "lastNameField", "Mbala");
    type(form, "firstNameField", "Claire");
    type(form, "phoneNumberLocalField", "998877665");
    choose(form->findChild<QComboBox*>("genderCombo"), "Féminin");
    click(form, "role_enseignant");
    choose(form->findChild<QComboBox*>("gradeCombo"), "Licencié");
    choose(form->findChild<QComboBox*>("functionCombo"), "Enseignant");
    type(form, "childrenField", "2");

    const int atSave = int(server.requests().size());
    click(form, "saveButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()) == "Agent créé avec succès"; }));
    EXPECT_EQ(snackKind(page.get()), "success");
    EXPECT_EQ(saveLog(atSave), (QStringList{"GET /user-degree-assignments/lookup-contact",
                                            "POST /user-degree-assignments/create-with-person"}));
    const RecordedRequest lookup = server.requests("GET", "/user-degree-assignments/lookup-contact").last();
    EXPECT_EQ(lookup.query.value("phone"), "+243998877665");
    EXPECT_FALSE(lookup.query.contains("email"));

    const JsonObject body = parse(server.requests("POST", "/user-degree-assignments/create-with-person").last().body);
    EXPECT_EQ(str(body, "degree_school_id"), kDegreeSchool);
    EXPECT_EQ(body.at("role_names"), (JsonArray{"agent", "enseignant"}));
    EXPECT_EQ(body.at("user_degree_assignment_uuids").as_array().size(), 2u);
    EXPECT_EQ(str(body, "user_uuid").size(), 36);
    EXPECT_EQ(body.at("create_login_account"), false);
    EXPECT_FALSE(body.contains("email"));
    EXPECT_FALSE(body.contains("password"));
    EXPECT_EQ(str(body, "phone"), "+243998877665");
    EXPECT_EQ(str(body.at("person").as_object(), "last_name"), "Mbala");
    EXPECT_EQ(str(body.at("person").as_object(), "gender"), "female");
    // The payroll profile travels at the top level of the same request.
    EXPECT_EQ(body.at("is_aligned"), true);
    EXPECT_EQ(body.at("is_payroll_eligible"), true);
    EXPECT_EQ(str(body, "payroll_grade_id"), "g-1");
    EXPECT_EQ(str(body, "payroll_function_id"), "f-1");
    EXPECT_EQ(body.at("payroll_functions"),
              (JsonArray{JsonObject{{"payroll_function_id", "f-1"}, {"counts_for_salary", true}}}));
    EXPECT_EQ(body.at("children_count"), 2);
    EXPECT_FALSE(body.contains("payroll_staff_category_id"));
    EXPECT_FALSE(body.contains("hire_date"));

    // The card closes and the list, reloaded, shows her.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isCreateFormOpen() && !page->isLoading(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return cell(*page, 0, 1) == "MBALA CLAIRE"; }));
}

TEST_F(AgentsPageJourney, ExistingPerson_FoundByPhoneWithAnotherEmail_IsAssignedNotCreatedTwice) {
    backEnd.knownUsers << boost::json::parse(R"({"id":55,"uuid":"e0000000-0000-4000-8000-000000000055",
        "email":"c.mbala@autre-ecole.cd","phone":"+243998877665","name":"Claire Mbala",
        "person":{"full_name":"MBALA Claire","first_name":"Claire","last_name":"Mbala","gender":"Female",
                  "birth":{"date_of_birth":"1990-04-12","place_of_birth":"Lubumbashi"}},
        "existing_assignments":[{"school":{"name":"Institut Lumière"},
                                 "degree_school":{"degree_title":"Secondaire","title":"Humanités"},
                                 "role_title":"Enseignant"}]})")
                                  .as_object();
    backEnd.refusePayrollSync = true;
    auto page = openPage();
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    click(form, "accountSwitch");
    type(form, "emailField", "claire@ecole.cd");  // not the e-mail the person has elsewhere
    type(form, "phoneNumberLocalField", "998877665");
    click(form, "phoneLookupButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->isExistingUserMode() && !form->isLookupRunning(); }));

    // Existing mode: identity, password and coordinates hidden; the save assigns.
    EXPECT_FALSE(form->findChild<QLineEdit*>("lastNameField")->isVisible());
    EXPECT_FALSE(form->findChild<QLineEdit*>("passwordField")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("coordinatesToggle")->isVisible());
    EXPECT_FALSE(form->findChild<QWidget*>("accountSwitch")->isEnabled());
    EXPECT_EQ(form->findChild<QPushButton*>("saveButton")->text(), "Affecter à cette école");
    auto* name = form->findChild<QLabel*>("existingPersonName");
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->text().endsWith("MBALA Claire"));
    auto* school = form->findChild<QLabel*>("existingAssignmentSchool");
    ASSERT_TRUE(school);
    EXPECT_EQ(school->text(), "Institut Lumière");
    // The stored "Female" is not one of the values the sheet knows: no gender is taken.
    EXPECT_EQ(form->findChild<QComboBox*>("genderCombo")->currentIndex(), -1);

    // "Non, annuler" sends nothing and keeps the mode.
    const int before = int(server.requests().size());
    click(form, "saveButton");
    QDialog* dialog = waitDialog("existingPersonDialog");
    ASSERT_TRUE(dialog);
    click(dialog, "existingPersonNo");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSubmitting(); }));
    EXPECT_EQ(saveLog(before), QStringList());
    EXPECT_TRUE(form->isExistingUserMode());

    // "Oui, affecter": one id per role, no creation; the refused payroll profile is said.
    click(form, "role_caissier");
    click(form, "saveButton");
    dialog = waitDialog("existingPersonDialog");
    ASSERT_TRUE(dialog);
    click(dialog, "existingPersonYes");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()).contains("Profil paie non enregistré"); }));
    EXPECT_EQ(snackKind(page.get()), "validation");
    EXPECT_TRUE(snack(page.get()).startsWith("MBALA Claire affecté(e) à cette école avec 2 rôle(s)"));
    EXPECT_TRUE(snack(page.get()).contains("Grade inconnu pour cette section."));
    EXPECT_EQ(saveLog(before), (QStringList{"POST /user-degree-assignments/assign-existing", "POST /payroll/profiles/sync"}));
    const JsonObject assign = parse(server.requests("POST", "/user-degree-assignments/assign-existing").last().body);
    EXPECT_EQ(str(assign, "user_uuid"), "e0000000-0000-4000-8000-000000000055");
    EXPECT_EQ(assign.at("role_names"), (JsonArray{"agent", "caissier"}));
    EXPECT_EQ(assign.at("user_degree_assignment_uuids").as_array().size(), 2u);
    const JsonObject sync = parse(server.requests("POST", "/payroll/profiles/sync").last().body);
    EXPECT_EQ(str(sync, "user_id"), "e0000000-0000-4000-8000-000000000055");
    EXPECT_EQ(server.count("POST", "/user-degree-assignments/create-with-person"), 0);
}

TEST_F(AgentsPageJourney, RefusedCreation_KeepsTheSheetNamesTheStepAndTheRetryIsTheSamePerson) {
    backEnd.refuseCreates = 1;
    auto page = openPage();
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    type(form, "lastNameField", "Kanku");
    type(form, "firstNameField", "Didier");
    type(form, "matriculeField", "MAT-042");
    click(form, "saveButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKind(page.get()) == "error"; }));
    EXPECT_EQ(snack(page.get()), "Erreur: Le nom est trop long. (étape : création de l'agent)");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSubmitting(); }));
    EXPECT_TRUE(page->isCreateFormOpen());
    EXPECT_EQ(form->findChild<QLineEdit*>("lastNameField")->text(), "Kanku");
    EXPECT_EQ(form->findChild<QLineEdit*>("matriculeField")->text(), "MAT-042");

    click(form, "saveButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()) == "Agent créé avec succès"; }));
    const auto creates = server.requests("POST", "/user-degree-assignments/create-with-person");
    ASSERT_EQ(creates.size(), 2);
    EXPECT_EQ(str(parse(creates[0].body), "user_uuid"), str(parse(creates[1].body), "user_uuid"));
    EXPECT_EQ(str(parse(creates[1].body), "matricule"), "MAT-042");
}

TEST_F(AgentsPageJourney, RefusedStep_LookupOrAssignment_KeepsTheSheetAndNamesTheStep) {
    backEnd.knownUsers << boost::json::parse(R"({"id":55,"uuid":"e0000000-0000-4000-8000-000000000055",
        "phone":"+243998877665","name":"Claire Mbala","person":{"full_name":"MBALA Claire"}})")
                              .as_object();
    auto page = openPage();
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    type(form, "lastNameField", "Mbala");
    type(form, "firstNameField", "Claire");
    type(form, "phoneNumberLocalField", "998877665");
    type(form, "matriculeField", "MAT-9");

    // The look-up made by the save is refused: nothing is created, the sheet is as typed.
    backEnd.refuseLookup = true;
    click(form, "saveButton");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackKind(page.get()) == "error"; }));
    EXPECT_EQ(snack(page.get()), "Erreur: Le numéro de téléphone est invalide. (étape : vérification du contact)");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSubmitting(); }));
    EXPECT_EQ(server.count("POST", "/user-degree-assignments/create-with-person"), 0);
    EXPECT_EQ(form->findChild<QLineEdit*>("lastNameField")->text(), "Mbala");
    EXPECT_EQ(form->findChild<QLineEdit*>("matriculeField")->text(), "MAT-9");

    // Next try finds the person; the assignment is refused and says so; the sheet stays open.
    backEnd.refuseLookup = false;
    backEnd.refuseAssign = true;
    click(form, "saveButton");
    QDialog* dialog = waitDialog("existingPersonDialog");
    ASSERT_TRUE(dialog);
    click(dialog, "existingPersonYes");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(page.get()).contains("affectation à la section"); }));
    EXPECT_EQ(snack(page.get()), "Erreur: Rôle inconnu pour cette section. (étape : affectation à la section)");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSubmitting(); }));
    EXPECT_TRUE(page->isCreateFormOpen());
    EXPECT_TRUE(form->isExistingUserMode());
    EXPECT_EQ(form->findChild<QLineEdit*>("matriculeField")->text(), "MAT-9");
    EXPECT_EQ(server.count("POST", "/user-degree-assignments/create-with-person"), 0);
    EXPECT_EQ(server.count("POST", "/payroll/profiles/sync"), 0);
}

struct BadInput {
    const char* name;
    std::function<void(AgentsPageJourney&, CreateAgentForm*)> fill;
    const char* errorField;  // the field whose message shows, or empty for a snack bar
    const char* message;
};

TEST_F(AgentsPageJourney, BadInput_NothingIsSentAndTheSheetSaysWhy) {
    auto page = openPage();
    const auto names = [](AgentsPageJourney&, CreateAgentForm* f) {
        type(f, "lastNameField", "Kanku");
        type(f, "firstNameField", "Didier");
    };
    const auto account = [names](AgentsPageJourney& t, CreateAgentForm* f) {
        names(t, f);
        click(f, "accountSwitch");
        type(f, "emailField", "didier@ecole.cd");
        type(f, "passwordField", "secret123");
        type(f, "passwordConfirmField", "secret123");
    };
    const QList<BadInput> cases = {
        {"password of 7", [account](AgentsPageJourney& t, CreateAgentForm* f) {
             account(t, f);
             type(f, "passwordField", "secret1");
             type(f, "passwordConfirmField", "secret1");
         }, "passwordFieldError", "Le mot de passe doit contenir au moins 8 caractères"},
        {"confirmation differs", [account](AgentsPageJourney& t, CreateAgentForm* f) {
             account(t, f);
             type(f, "passwordConfirmField", "secret124");
         }, "passwordConfirmFieldError", "Les mots de passe ne correspondent pas"},
        {"e-mail without @", [account](AgentsPageJourney& t, CreateAgentForm* f) {
             account(t, f);
             type(f, "emailField", "didier.ecole.cd");
         }, "emailFieldError", "Email invalide"},
        {"no last name", [](AgentsPageJourney&, CreateAgentForm* f) { type(f, "firstNameField", "Didier"); },
         "lastNameFieldError", "Le nom est requis"},
        {"no role", [names](AgentsPageJourney& t, CreateAgentForm* f) {
             names(t, f);
             click(f, "role_agent");
         }, "", "Veuillez sélectionner au moins un rôle"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        CreateAgentForm* form = openForm(*page);
        ASSERT_TRUE(form);
        c.fill(*this, form);
        const int before = int(server.requests().size());
        click(form, "saveButton");
        if (*c.errorField) {
            auto* error = form->findChild<QLabel*>(c.errorField);
            ASSERT_TRUE(error);
            EXPECT_TRUE(error->isVisible());
            EXPECT_EQ(error->text(), c.message);
        } else {
            EXPECT_EQ(snack(page.get()), c.message);
        }
        EXPECT_TRUE(TestSupport::staysTrue([&] { return int(server.requests().size()) == before; }, 100));
        AgentsPage::showAddForm();  // closes the card; the next case starts on a blank sheet
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isCreateFormOpen(); }));
    }

    // A latitude that is not a number stops the save before anything goes out.
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    names(*this, form);
    click(form, "coordinatesToggle");
    type(form, "communeField", "Gombe");
    type(form, "avenueField", "du Commerce");
    auto* city = form->findChild<QComboBox*>("cityDropdown");
    ASSERT_TRUE(city);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return city->findText("Kinshasa", Qt::MatchContains) >= 0; }));
    const int kinshasa = city->findText("Kinshasa", Qt::MatchContains);
    city->setCurrentIndex(kinshasa);
    emit city->activated(kinshasa);
    QWidget* latitudeHolder = form->findChild<QWidget*>("latitudeField");
    ASSERT_TRUE(latitudeHolder);
    auto* latitude = qobject_cast<QLineEdit*>(latitudeHolder);
    if (!latitude) latitude = latitudeHolder->findChild<QLineEdit*>();
    ASSERT_TRUE(latitude);
    latitude->setText("abc");
    const int before = int(server.requests().size());
    click(form, "saveButton");
    // Said under the field itself, as every number the form holds.
    auto* latitudeField = qobject_cast<CustomTextField*>(latitudeHolder);
    ASSERT_TRUE(latitudeField);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return latitudeField->errorText() == "« abc » n'est pas un nombre"; }));
    EXPECT_EQ(server.count("POST", "/user-degree-assignments/create-with-person"), 0);
    EXPECT_EQ(int(server.requests().size()), before);
}

TEST_F(AgentsPageJourney, Layout_RealLengthEmailsAndTwoDigitRows_ShowWholeAtEachWidth) {
    // given e-mails and names as long as schools write them, on twelve rows
    {
        std::lock_guard guard(backEnd.lock);
        for (JsonObject& row : backEnd.rows) {
            JsonObject& user = row["user"].as_object();
            const QString name = str(user, "name");
            user["email"] = JsonValue::fromQString(name.toLower().replace(u' ', u'.') +
                                                   QStringLiteral(".mukendi-tshibangu@complexe-scolaire-mont-amba.cd"));
            user["name"] = JsonValue::fromQString(name + QStringLiteral(" Mukendi-Tshibangu"));
        }
    }
    auto page = openPage();
    // then no cell, heading or card text is cut
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
}

TEST_F(AgentsPageJourney, Layout_ListAndSheetFitPhoneTabletAndDesktop) {
    auto page = openPage();
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    click(form, "coordinatesToggle");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(page.get()), QStringList());
}

// The sheet on a phone with the app's own style and font (its fields are taller and padded): every
// field, the roles' frame and the buttons stay inside the 390 px window.
TEST_F(AgentsPageJourney, Phone_WithTheAppStyle_SheetFieldsAndRolesInsideTheWindow) {
    QWidget window;
    const AppTheme& theme = AppTheme::forMode(ThemeMode::light);
    AppTheme::loadFonts();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    window.setFont(font);
    window.setStyleSheet(theme.styleSheet());
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* page = new AgentsPage(&window);
    column->addWidget(page);
    window.resize(390, 800);
    window.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->assignments().isEmpty(); }));
    CreateAgentForm* form = openForm(*page);
    ASSERT_TRUE(form);
    const auto inside = [&](const char* name) {
        QWidget* w = form->findChild<QWidget*>(name);
        if (!w || !w->isVisible()) return false;
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        return inWindow.left() >= 0 && inWindow.right() < window.width();  // sideways: the page scrolls down
    };
    for (bool coordinates : {false, true}) {
        if (coordinates) click(form, "coordinatesToggle");
        EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, 390, 800).filter(QStringLiteral("plus large")), QStringList());
        EXPECT_EQ(LayoutCheck::widerThanTheirView(&window), QStringList());
        for (const char* name : {"rolesFrame", "role_charge_recouvrement_paiement_eleve", "lastNameField"})
            EXPECT_TRUE(inside(name)) << name;
    }
    // the wrapped title still ticks its box
    auto* box = form->findChild<QCheckBox*>("role_charge_recouvrement_paiement_eleve");
    ASSERT_TRUE(box && box->parentWidget());
    auto* text = box->parentWidget()->findChild<QLabel*>("checkBoxText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "Chargé de recouvrement paiement élève");
    const bool before = box->isChecked();
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_NE(box->isChecked(), before);
}

}  // namespace
