// Two people on one record: A has an edit form open on it (the app's own form, its client), B
// saves a change of another field by HTTP, A saves: B's change is still on the server beside A's.
// When B changed the very field A changes, A's save shows the conflict with both values and the
// server keeps what A chose. And a validated cash-out that a cashier's stale list still shows
// waiting is neither edited nor deleted from that list, which then shows it as it is.
#include "two_clients/two_clients_fixture.h"

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/state/scope.h"
#include "core/widgets/custom_text_field.h"
#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/create_level_form.h"
#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/classes_page/presentation/widgets/class_room_form.h"
#include "features/communication/data/datasources/announcements_remote_datasource.h"
#include "features/communication_pages/presentation/pages/announcements_page.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/staff/presentation/pages/agent_detail_content.h"
#include "features/staff/presentation/utils/agent_display.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/students/presentation/widgets/student_class_cascade.h"
#include "features/students/presentation/widgets/student_info_tab.h"
#include "features/treasury/presentation/pages/financial_treasury_page.h"
#include "features/treasury/presentation/widgets/treasury_movement_list.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using TwoClients::rowsOf;
using TwoClients::text;

// The path under /api/v1 of a catalogue URL.
QString rel(const QString& url) { return url.mid(url.indexOf(QLatin1String("/api/v1")) + 7); }

// Follows the keys one level at a time and gives an empty string when a step is not an object, a
// key is missing or the last value is null, so a lookup on a partial record fails a comparison
// instead of throwing. With {"teacher":{"uuid":"x"}} the path teacher, uuid gives x; with
// {"teacher":null} it gives an empty string.
QString at(const Json& record, std::initializer_list<const char*> path) {
    const Json* v = &record;
    for (const char* key : path) {
        const JsonObject* o = v->if_object();
        if (!o || !o->contains(key)) return {};
        // Only the pointer moves down; nothing of the record is copied until the final string is
        // built, so the pointer stays good for the length of the call.
        v = &o->at(key);
    }
    if (v->is_null()) return {};
    // A string comes out without its JSON quotes, so it compares directly with literals and ids;
    // other kinds of value come out as their JSON text.
    return v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
}

// Polls the application's windows until the conflict dialog is on screen and returns null once the
// time is up, so each caller asserts on the result before using it. The dialog stays owned by
// whoever opened it.
QDialog* conflictDialog(int timeoutMs = 20'000) {
    QDialog* found = nullptr;
    TestSupport::waitUntil(
        [&] {
            // The search goes through top-level windows by object name, so it does not depend on
            // which form or page opened the dialog. The visibility test leaves out a dialog that
            // was closed but still exists.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->objectName() == "editConflictDialog")
                    found = d;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// Replaces the whole text of a field: insert() first removes the selection, and the result still
// has to satisfy the field's validator, which setText() would bypass.
void retype(QLineEdit* field, const QString& value) {
    // A fatal assertion leaves this function only: the test is marked as failed, but its body goes
    // on with the next line.
    ASSERT_TRUE(field);
    field->setFocus();
    field->selectAll();
    field->insert(value);
}

// Puts both people on the server as administrators, A through the app and B through plain HTTP.
// Each test loads a record for A, hands her form to put(), lets B save with bSaves(), then presses
// A's own save button and reads the result back through B, so that the checks see the server's
// state and not A's screen.
class TwoClientsEditTest : public TwoClientsTest {
protected:
    void SetUp() override {
        TwoClientsTest::SetUp();
        // A fatal failure in the base set-up only returns from that function; without this test
        // the sign-ins would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(signInA(Role::administrator)) << ScreenState::describe().toStdString();
        ASSERT_TRUE(b.signIn(Role::administrator));
        // The section is taken from B's session and serves as the degree school id in the
        // catalogue URLs below; an empty one would make those paths meaningless, hence the
        // assertion.
        section = b.section();
        ASSERT_FALSE(section.isEmpty());
        holder.resize(1100, 900);
        // The layout installs itself on holder, which owns it from then on. put() reads it back
        // through layout() and needs it to be there.
        new QVBoxLayout(&holder);
        holder.show();
    }
    // The forms are deleted before the base class tears down, so none of them outlives what the
    // fixture provides; left to holder's destructor, they would go only after TearDown(). Only
    // direct children are listed because deleting a widget deletes its descendants too, and a
    // recursive list would then hold dangling pointers.
    void TearDown() override {
        holder.hide();
        for (QWidget* child : holder.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
        TwoClientsTest::TearDown();
    }
    // Adding the form to the layout makes it a child of holder, which takes over its ownership; a
    // test creates a form with new and never deletes it itself.
    void put(QWidget* form) { holder.layout()->addWidget(form); }
    // What B reads of a record, and the answer of B's save.
    Json read(const QString& path) { return b.record(path); }
    // B sends only the fields named in the change, so whatever else differs afterwards came from
    // A's save. The 200 is required because the comparisons that follow mean nothing if B's change
    // was not stored.
    void bSaves(const QString& path, const JsonObject& change) {
        const DemoHttpSession::Answer answer = b.put(path, change);
        ASSERT_EQ(answer.status, 200) << path.toStdString() << " : " << answer.message().toStdString();
    }

    QWidget holder;  // A's form, in a window of its own beside the app's
    QString section;
};

// --- the student sheet: B's telephone, A's address ------------------------------------------------

TEST_F(TwoClientsEditTest, StudentSheet_BSavesThePhone_ASavesTheAddress_BothKept_SamePhoneIsAConflict) {
    const JsonArray students = b.rows(QStringLiteral("/students?per_page=5"));
    ASSERT_FALSE(students.empty());
    const QString uuid = text(students.front(), "uuid");
    const QString path = QStringLiteral("/students/") + uuid;
    bSaves(path, {{"contact_phone", "0990000000"}});  // a telephone A loads, so her form has one to send back
    // This model is A's picture of the student at the moment of loading. The sheet is built from
    // it and not from a later read, so B's saves below are unknown to it.
    const StudentModel loaded = TestSupport::await(StudentsRemoteDataSource{ApiClient()}.getStudentDetail(
        uuid, QStringLiteral("user,person.birth,studentID,address,registrations,registrations.classRoom,"
                             "registrations.classRoom.level,registrations.classRoom.option,registrations.schoolYear")));
    auto* tab = new StudentInfoTab(loaded, {}, false);
    put(tab);
    // Both conditions are needed: edit mode is still on when the button is pressed, so a wait on
    // isSaving() alone could be satisfied before the save had begun.
    const auto save = [&] {
        click(tab->findChild<QPushButton*>("infoSaveButton"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving() && !tab->isEditing(); }, 30'000));
    };

    // Edit mode with the class cascade read (its three rows must be filled to save).
    const auto edit = [&] {
        click(tab->findChild<QToolButton*>("infoEditButton"));
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] {
                return tab->isEditing() && !tab->cascade()->isLoadingFilters() && !tab->cascade()->isLoadingClasses() &&
                       tab->cascade()->selectedClassRoom();
            },
            30'000));
    };
    // The order makes the test: the sheet is in edit mode with 0990000000, then B stores
    // 0990001111, then A types an address only. If the save sent the whole form, the telephone
    // would go back to 0990000000.
    edit();
    bSaves(path, {{"contact_phone", "0990001111"}});
    retype(tab->findChild<QLineEdit*>("infoAddress"), QStringLiteral("Avenue des Écoles 12"));
    save();
    Json now = read(path);
    EXPECT_EQ(text(now, "contact_phone"), "0990001111") << "A's save put back the phone A had loaded";
    EXPECT_EQ(text(now, "contact_address"), "Avenue des Écoles 12");

    // Both change the telephone: A sees the server's and her own, and takes the server's.
    bSaves(path, {{"contact_phone", "0990002222"}});
    // B's save came before edit mode this time. A conflict is still expected, so the comparison
    // must rest on what the sheet had loaded: were 0990002222 taken as the starting value on
    // entering edit mode, A's number would pass as an ordinary change.
    edit();
    retype(tab->findChild<QLineEdit*>("infoPhone"), QStringLiteral("0810003333"));
    // The save helper cannot be used here, since it waits for edit mode to end and that depends on
    // the answer given in the dialog.
    click(tab->findChild<QPushButton*>("infoSaveButton"));
    QDialog* dialog = conflictDialog();
    ASSERT_TRUE(dialog) << "no conflict shown";
    EXPECT_EQ(dialog->findChild<QLabel*>("editConflictText")->text(),
              "Cette fiche a été modifiée par une autre personne depuis son ouverture");
    EXPECT_EQ(dialog->findChild<QLabel*>("editConflictServer")->text(), "Sur le serveur : 0990002222");
    EXPECT_EQ(dialog->findChild<QLabel*>("editConflictMine")->text(), "Votre saisie : 0810003333");
    // Taking the server's value gives up 0810003333. Both the record and the sheet's field must
    // then hold 0990002222, which is why the two are checked separately.
    click(dialog->findChild<QPushButton*>("editConflictTakeServer"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving() && !tab->isEditing(); }, 30'000));
    now = read(path);
    EXPECT_EQ(text(now, "contact_phone"), "0990002222");
    EXPECT_EQ(tab->findChild<QLineEdit*>("infoPhone")->text(), "0990002222") << "the sheet shows what the server holds";
}

// --- a class: A renames it, B changes its titular -------------------------------------------------

TEST_F(TwoClientsEditTest, ClassForm_BChangesTheTitular_ARenames_BothKept) {
    const JsonArray rooms = b.rows(rel(ApiEndpoints::classRoomsByDegreeSchool(section)));
    ASSERT_FALSE(rooms.empty());
    const QString uuid = text(rooms.front(), "uuid");
    const QString path = QStringLiteral("/class-rooms/") + uuid;
    // The level, option and teacher are asked for with the class; the present titular is worked
    // out from this model a few lines below.
    const ClassRoomModel room = TestSupport::await(
        ClassRoomsRemoteDataSource().getClassRoomById(uuid, QStringLiteral("level,option,teacher")));
    const QList<ClassRoomTeacher> teachers = ClassRoomForm::teachersFrom(
        TestSupport::await(UserDegreeAssignmentsRemoteDataSource().getTeacherAssignmentsByDegreeSchool(section)));
    // Empty when no titular can be drawn from the class; it is then compared as an empty string,
    // and a teacher with a non-empty id counts as different.
    const std::optional<QString> titular = ClassRoomForm::teacherRouteIdFromClassRoom(room);
    QString other;
    // Keeps the last teacher who is not the present titular. B has to store a different one,
    // otherwise the final check would pass even if A's save had put the old titular back.
    for (const ClassRoomTeacher& t : teachers)
        if (t.routeId != titular.value_or(QString())) other = t.routeId;
    ASSERT_FALSE(other.isEmpty()) << "no other teacher";

    // The degree school comes from the app's own state, found from its window, and is copied so
    // that the host's callback can return it without going back to the cubit.
    auto* cubit = Scope::of<DegreeSchoolCubit>(&window);
    ASSERT_TRUE(cubit && cubit->state());
    const DegreeSchoolModel degreeSchool = *cubit->state();
    const QString sectionId = section;
    bool closed = false;
    // The host plays the part of the page around the form. Its members are filled by position, so
    // their order must follow the struct's. The last callback is how the form asks to be closed,
    // and setting the flag there is the only sign this test waits for.
    ClassRoomFormHost host{[] { return true; },
                           [degreeSchool] { return std::optional<DegreeSchoolModel>(degreeSchool); },
                           [sectionId]() -> QCoro::Task<std::optional<QString>> { co_return sectionId; },
                           [] { return QList<ClassRoomModel>(); },
                           [] { return QList<OptionModel>(); },
                           []() -> QCoro::Task<> { co_return; },
                           [&closed] { closed = true; }};
    auto* form = new ClassRoomForm(host);
    put(form);
    // The form's lists are awaited to the end before the class is put into it, and B saves only
    // after both, so the form holds the former titular when A presses save.
    TestSupport::await(form->loadFormData());
    form->editClassRoom(room);

    // The id sent as user_id is the one read back below as the teacher's uuid, so a teacher's
    // routeId and that uuid have to be the same value.
    bSaves(path, {{"user_id", JsonValue::fromQString(other)}});
    retype(form->findChild<QLineEdit*>("editName"), QStringLiteral("1re année A bis"));
    click(form->findChild<QPushButton*>("saveFormButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return closed; }, 30'000)) << "the form did not close";
    const Json now = read(path);
    EXPECT_EQ(text(now, "title"), "1RE ANNÉE A BIS");  // the form writes class names in capitals
    EXPECT_EQ(at(now, {"teacher", "uuid"}), other) << "A's save put back the titular A had loaded";
}

// --- a level: A renames it, B changes its order; then both rename it and A keeps hers --------------

TEST_F(TwoClientsEditTest, LevelForm_BChangesTheOrder_ARenames_BothKept_BothRenameAndAKeepsHers) {
    // Levels are listed by degree and not by section, so the id is taken from the degree inside
    // B's primary degree school.
    const QString degree = at(b.user(), {"primary_degree_school", "degree", "uuid"});
    ASSERT_FALSE(degree.isEmpty());
    const std::optional<QString> relations = QStringLiteral("degree");
    QList<LevelModel> levels = TestSupport::await(LevelsRemoteDataSource().getLevelsByDegree(degree, relations));
    ASSERT_FALSE(levels.isEmpty());
    LevelModel level = levels.first();
    // The degree is filled because the relation was requested above; selectSection() needs it on
    // the next lines.
    ASSERT_TRUE(level.degree);
    // The cubit is looked up from holder, the window the form will be put in, and the selection is
    // awaited before any form is opened.
    auto* sections = Scope::of<SectionCubit>(&holder);
    ASSERT_TRUE(sections);
    TestSupport::await(sections->selectSection(*level.degree));
    const QString uuid = level.apiRouteId();
    // Goes back to the server's list at each call, so the same helper shows the level after the
    // first save and again after the second. It gives a null value when the level is no longer
    // listed.
    const auto find = [&]() -> Json {
        for (const Json& row : b.rows(rel(ApiEndpoints::levelsByDegree(degree))))
            if (text(row, "uuid") == uuid) return row;
        return Json();
    };
    // The form keeps a reference to the caller's flag and sets it once saved. Each opening needs a
    // flag of its own: the first is already true by the time of the second save, and a wait on it
    // would end at once.
    const auto open = [&](const LevelModel& l, bool& saved) {
        auto* form = new CreateLevelForm(l, std::nullopt, [&saved] { saved = true; }, [] {});
        put(form);
        return form;
    };

    bool saved = false;
    CreateLevelForm* form = open(level, saved);
    // The order is changed after the form was opened, so the form still carries the old one while
    // the server holds 42.
    bSaves(QStringLiteral("/levels/") + uuid, {{"order", 42}});
    retype(form->findChild<CustomTextField*>("levelTitleField")->lineEdit(), QStringLiteral("Première année (A)"));
    click(form->findChild<QPushButton*>("levelFormSave"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return saved; }, 30'000));
    Json now = find();
    EXPECT_EQ(text(now, "title"), "Première année (A)");
    EXPECT_EQ(text(now, "order"), "42") << "A's save put back the order A had loaded";

    // The list is read again so that the second form starts from "Première année (A)" and order
    // 42. Opened on the first model, it would start from a title that A herself has already
    // replaced.
    levels = TestSupport::await(LevelsRemoteDataSource().getLevelsByDegree(degree, relations));
    for (const LevelModel& l : levels)
        if (l.apiRouteId() == uuid) level = l;
    bool savedAgain = false;
    form = open(level, savedAgain);
    bSaves(QStringLiteral("/levels/") + uuid, {{"title", "Titre de B"}});
    // Starting from "Première année (A)", the server now has "Titre de B" and the form "Titre de
    // A": both sides moved away from the loaded title and to different values, which is what makes
    // a conflict.
    retype(form->findChild<CustomTextField*>("levelTitleField")->lineEdit(), QStringLiteral("Titre de A"));
    click(form->findChild<QPushButton*>("levelFormSave"));
    QDialog* dialog = conflictDialog();
    ASSERT_TRUE(dialog) << "no conflict shown";
    EXPECT_EQ(dialog->findChild<QLabel*>("editConflictServer")->text(), "Sur le serveur : Titre de B");
    // The other answer from the one given in the student test: A's title overwrites B's, while the
    // order, which neither touched this time, must remain 42.
    click(dialog->findChild<QPushButton*>("editConflictKeepMine"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return savedAgain; }, 30'000));
    now = find();
    EXPECT_EQ(text(now, "title"), "Titre de A");
    EXPECT_EQ(text(now, "order"), "42");
}

// --- an announcement: A's new title, B's new content ------------------------------------------------

TEST_F(TwoClientsEditTest, Announcement_BChangesTheContent_AChangesTheTitle_BothKept) {
    const JsonArray announcements = b.rows(rel(ApiEndpoints::announcements()));
    ASSERT_FALSE(announcements.empty());
    const QString uuid = text(announcements.front(), "uuid");
    const QString path = QStringLiteral("/announcements/") + uuid;
    // The whole page is shown here and not a form alone, so its own first requests have to settle
    // before the announcement is opened for editing.
    auto* page = new AnnouncementsPage(nullptr, true);
    put(page);
    ASSERT_TRUE(TestSupport::waitUntilNetworkSettles(30'000));
    const AnnouncementModel loaded = TestSupport::await(AnnouncementsRemoteDataSource().getAnnouncementById(uuid));
    // Opens the editor directly on the model just read. B's new content is stored after this, so
    // the editor still holds the former one.
    page->editAnnouncement(loaded);

    // The content is a string that itself holds JSON. In the raw literal \n stays a backslash and
    // an n, which is the escape the inner JSON needs; a real line break there would make it
    // invalid. The check below compares the string exactly.
    const QString content = QStringLiteral(R"([{"insert":"Réunion des parents jeudi\n"}])");
    bSaves(path, {{"content", JsonValue::fromQString(content)}});
    retype(page->findChild<QLineEdit*>("announcementTitleField"), QStringLiteral("Réunion déplacée"));
    click(page->findChild<QPushButton*>("announcementSave"));
    // The page stays in place after a save, so its saving flag is watched instead of a close
    // callback; the second wait lets the remaining requests finish before B reads.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isSaving(); }, 30'000));
    ASSERT_TRUE(TestSupport::waitUntilNetworkSettles(30'000));
    const Json now = read(path);
    EXPECT_EQ(text(now, "title"), "Réunion déplacée");
    EXPECT_EQ(text(now, "content"), content) << "A's save put back the content A had loaded";
}

// --- an agent: A's post-nom, B's first name ---------------------------------------------------------

TEST_F(TwoClientsEditTest, AgentSheet_BChangesTheFirstName_AChangesThePostNom_BothKept) {
    const QString relations = QStringLiteral("user,user.person,user.birth,user.address,role,degreeSchool,degreeSchoolRole");
    // One user can have several assignments here; grouping them by user below gives one entry per
    // agent, as the agent sheet expects.
    const QList<JsonObject> entries =
        TestSupport::await(UserDegreeAssignmentsRemoteDataSource().getUserDegreeAssignmentsByDegreeSchool(section, relations));
    std::optional<AgentDisplay::AgentGroup> teacher;
    // Takes the first agent who is not the signed-in administrator, so that the test does not
    // rewrite the account it is using. The role is not looked at, whatever the variable is called.
    for (const AgentDisplay::AgentGroup& group : AgentDisplay::groupAgentsByUser(entries))
        if (at(group.entries.first(), {"user", "uuid"}) != at(b.user(), {"uuid"}) && !teacher) teacher = group;
    ASSERT_TRUE(teacher);
    // Two identifiers are kept: the key that B's update route takes, and the user's uuid, by which
    // the agent is found again in the list at the end.
    const QString user = AgentDisplay::agentUserKey(teacher->entries.first()).value_or(QString());
    const QString userUuid = at(teacher->entries.first(), {"user", "uuid"});
    auto* detail = new AgentDetailContent(AgentDisplay::agentMap(*teacher), [] {});
    put(detail);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !detail->isLoading(); }, 30'000));
    click(detail->findChild<QToolButton*>("editAgentButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return detail->isEditing(); }));

    // Only the first name is sent, nested under person, so B's request says nothing about the
    // post-nom that A is about to change.
    bSaves(QStringLiteral("/user-degree-assignments/update-with-person/") + user, {{"person", JsonObject{{"first_name", "Prénom de B"}}}});
    retype(detail->findChild<QLineEdit*>("editMiddleNameField"), QStringLiteral("Post-nom de A"));
    click(detail->findChild<QToolButton*>("saveAgentButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !detail->isBusy() && !detail->isEditing(); }, 30'000));
    ASSERT_TRUE(TestSupport::waitUntilNetworkSettles(30'000));
    Json person;
    // The agent is read back from the section's assignments with the person included. Should
    // several rows belong to the same user, the last one is kept; they describe the same person.
    for (const Json& row : b.rows(rel(ApiEndpoints::userDegreeAssignmentsByDegreeSchool(section)) + QStringLiteral("?with=user.person")))
        if (at(row, {"user", "uuid"}) == userUuid) person = row.at("user").at("person");
    EXPECT_EQ(text(person, "first_name"), "Prénom de B") << "A's save put back the first name A had loaded";
    EXPECT_EQ(text(person, "middle_name"), "Post-nom de A");
}

// --- a cashier's stale list: a cash-out validated meanwhile is neither edited nor deleted ----------

class TwoClientsStaleListTest : public TwoClientsTest {};

// Three sessions take part: A works in the app as a cashier, b prepares and reads over HTTP as a
// cashier, and admin validates over HTTP. The validation thus reaches the server without passing
// through A's app, which leaves her list out of date.
TEST_F(TwoClientsStaleListTest, ValidatedCashOut_EditedOrDeletedFromAStaleList_IsRefused_TheListShowsItValidated) {
    ASSERT_TRUE(signInA(Role::cashier)) << ScreenState::describe().toStdString();
    DemoHttpSession admin;
    // This session is created here and not by the fixture, so it has to be pointed at the port the
    // test's server listens on before it can sign in.
    admin.setPort(QUrl(server().baseUrl()).port());
    ASSERT_TRUE(admin.signIn(Role::administrator));
    ASSERT_TRUE(b.signIn(Role::cashier));
    // A second cash-out waiting, beside the one the demo school holds, for the deletion.
    const JsonArray listed = b.rows(rel(ApiEndpoints::cashOutsByDegreeSchool(b.section())));
    // Keeps the last row whose status begins with "pending"; the prefix accepts longer forms of
    // that status as well. The row is copied, since its amount is compared again after the refused
    // edit.
    JsonObject pending;
    for (const Json& row : listed)
        if (text(row, "status").startsWith(QLatin1String("pending"))) pending = row.as_object();
    ASSERT_FALSE(pending.empty()) << "no cash-out waiting in the demo school";
    // The currency and cash register are borrowed from the existing cash-out, so the new one
    // refers to records the server already has.
    JsonObject copy{{"title", "Achat de craies"}, {"amount", 25}, {"reason", "Classe de 6e"},
                    {"degree_school_id", JsonValue::fromQString(b.section())}, {"exit_type", "cash_out"},
                    {"currency_id", pending.at("currency_id")}, {"cash_register_id", pending.at("cash_register_id")}};
    const DemoHttpSession::Answer made = b.post(rel(ApiEndpoints::cashOuts()), copy);
    ASSERT_EQ(made.status, 201) << made.message().toStdString();
    const QString edited = text(pending, "uuid"), deleted = text(made.data(), "uuid");

    QWidget* opened = openMenu(MenuId::treasury);
    ASSERT_TRUE(opened) << ScreenState::describe().toStdString();
    auto* page = ScreenState::waitFor<FinancialTreasuryPage>(QStringLiteral("financialTreasuryPage"));
    ASSERT_TRUE(page);
    // Loading and reloading are two separate flags, and both have to be down before the rows are
    // looked at.
    const auto ready = [&] { return !page->isLoading() && !page->isReloading(); };
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    ASSERT_TRUE(TestSupport::waitUntil(ready, 30'000));
    TreasuryMovementListFrame* outs = page->cashOutFrame(0);
    // Gives the position among the rows shown, or -1. A row can hold another kind of record than a
    // cash-out, hence the get_if. It is worked out at each use, because a list read again may be
    // in another order.
    const auto rowOf = [&](const QString& uuid) {
        for (int i = 0; i < outs->shownRows().size(); ++i)
            if (const auto* o = std::get_if<CashOutModel>(&outs->shownRows()[i].item->record); o && o->uuid == uuid) return i;
        return -1;
    };
    // Reads what the page holds, not the server: the gap between the two is the subject of this
    // test. The text for a missing row makes a failure message readable.
    const auto statusShown = [&](const QString& uuid) {
        for (const CashOutModel& o : page->cashOuts())
            if (o.uuid == uuid) return o.status;
        return QStringLiteral("(absente)");
    };
    ASSERT_GE(rowOf(edited), 0);
    ASSERT_GE(rowOf(deleted), 0);
    const auto choose = [&](const QString& uuid, const QString& action) {
        ASSERT_TRUE(outs->openActions(rowOf(uuid)));
        QMenu* menu = nullptr;
        // A menu closed by an earlier choice may still exist, so only the visible one counts.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible() && m->objectName() == "movementMenu") menu = m;
        ASSERT_TRUE(menu);
        QAction* chosen = menu->findChild<QAction*>(QStringLiteral("movementMenu_") + action);
        ASSERT_TRUE(chosen) << action.toStdString();
        // Triggering an action from code does not close its menu as a user's click would, so it is
        // closed explicitly on the next line.
        chosen->trigger();
        menu->close();
    };

    const auto validate = [&](const QString& uuid) {
        const DemoHttpSession::Answer approved = admin.post(rel(ApiEndpoints::approveCashOut(uuid)), {});
        ASSERT_EQ(approved.status, 200) << approved.message().toStdString();
    };

    // The administrator validates it; the cashier's list still shows it waiting.
    validate(edited);
    // Confirms that the list really is out of date. Had it already been refreshed, the attempt
    // below would no longer start from a stale row.
    EXPECT_TRUE(treasuryStatusIsPending(statusShown(edited)));

    // "Modifier" then a new amount: refused, the list read again shows it validated.
    choose(edited, QStringLiteral("edit"));
    auto* form = ScreenState::waitFor<QWidget>(QStringLiteral("treasuryMovementForm"));
    ASSERT_TRUE(form);
    retype(form->findChild<QLineEdit*>("formAmount"), QStringLiteral("12000"));
    click(form->findChild<QPushButton*>("formSubmit"));
    // Two waits in turn: the form has to go away although the edit was refused, and only then is
    // the list given time to show the validated status.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !ScreenState::shown(QStringLiteral("treasuryMovementForm")) && ready(); }, 30'000))
        << "the form stayed open";
    ASSERT_TRUE(TestSupport::waitUntil([&] { return treasuryStatusIsApproved(statusShown(edited)); }, 30'000))
        << "the list still shows « " << statusShown(edited).toStdString() << " »";
    Json held;
    for (const Json& row : b.rows(rel(ApiEndpoints::cashOutsByDegreeSchool(b.section()))))
        if (text(row, "uuid") == edited) held = row;
    EXPECT_TRUE(treasuryStatusIsApproved(text(held, "status")));
    EXPECT_EQ(text(held, "amount"), text(pending, "amount")) << "the validated cash-out was changed";

    // "Supprimer" from a list read before the validation: the validated cash-out stays.
    ASSERT_TRUE(TestSupport::waitUntil(ready, 30'000));
    // The refused edit made the page read its list again, at a time when this second cash-out was
    // still waiting. It is validated only now, after that read, so that its row is stale in turn.
    ASSERT_TRUE(treasuryStatusIsPending(statusShown(deleted)));
    validate(deleted);
    choose(deleted, QStringLiteral("delete"));
    QDialog* confirm = dialogNamed(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(confirm);
    click(confirm->findChild<QPushButton*>("confirmButton"));
    ASSERT_TRUE(TestSupport::waitUntil(ready, 30'000));
    // Stays false when the row is gone and also when it is there without being approved, so the
    // one check covers both.
    bool stillThere = false;
    for (const Json& row : b.rows(rel(ApiEndpoints::cashOutsByDegreeSchool(b.section()))))
        if (text(row, "uuid") == deleted) stillThere = treasuryStatusIsApproved(text(row, "status"));
    EXPECT_TRUE(stillThere) << "the validated cash-out was deleted";
}

// --- the administrator's decision rests on the amount the server holds, and a tab opened again is read again ---

TEST_F(TwoClientsStaleListTest, CashOutAmountLoweredMeanwhile_ValiderShowsTheServersAmount_AndValidatesIt) {
    ASSERT_TRUE(signInA(Role::administrator)) << ScreenState::describe().toStdString();
    ASSERT_TRUE(b.signIn(Role::cashier));
    const JsonArray existing = b.rows(rel(ApiEndpoints::cashOutsByDegreeSchool(b.section())));
    ASSERT_FALSE(existing.empty()) << "no cash-out in the demo school";
    // Any cash-out serves as a model, whatever its status, because only its currency and cash
    // register are used. This is a reference into the array above, which has to stay alive as long
    // as it is read.
    const JsonObject& like = existing.front().as_object();
    JsonObject pending{{"title", "Réfection du toit"}, {"amount", 20}, {"reason", "Saison des pluies"},
                       {"degree_school_id", JsonValue::fromQString(b.section())}, {"exit_type", "cash_out"},
                       {"currency_id", like.at("currency_id")}, {"cash_register_id", like.at("cash_register_id")}};
    const DemoHttpSession::Answer recorded = b.post(rel(ApiEndpoints::cashOuts()), pending);
    ASSERT_EQ(recorded.status, 201) << recorded.message().toStdString();
    const QString uuid = text(recorded.data(), "uuid");
    const QString path = rel(ApiEndpoints::cashOutDetail(uuid));

    ASSERT_TRUE(openMenu(MenuId::treasury)) << ScreenState::describe().toStdString();
    auto* page = ScreenState::waitFor<FinancialTreasuryPage>(QStringLiteral("financialTreasuryPage"));
    ASSERT_TRUE(page);
    const auto ready = [&] { return !page->isLoading() && !page->isReloading(); };
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    ASSERT_TRUE(TestSupport::waitUntil(ready, 30'000));
    // Looks in the page's own data, so it tells whether the tab was read again and not merely
    // whether the server has the record.
    const auto listed = [&](const QString& id) {
        for (const CashOutModel& o : page->cashOuts())
            if (o.uuid == id) return true;
        return false;
    };

    // A cash-out recorded while A looks at the cash-ins is in the list when A comes back to it.
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashInsTab);
    ASSERT_TRUE(TestSupport::waitUntil(ready, 30'000));
    JsonObject another{{"title", "Achat d'enveloppes"}, {"amount", 15}, {"reason", "Secrétariat"},
                       {"degree_school_id", JsonValue::fromQString(b.section())}, {"exit_type", "cash_out"},
                       {"currency_id", pending.at("currency_id")}, {"cash_register_id", pending.at("cash_register_id")}};
    const DemoHttpSession::Answer made = b.post(rel(ApiEndpoints::cashOuts()), another);
    ASSERT_EQ(made.status, 201) << made.message().toStdString();
    page->tabs()->setCurrentIndex(FinancialTreasuryPage::cashOutsTab);
    // Being ready is not enough, since that can hold before the new read has started; the wait
    // also asks for the new row, which can only come from a read made after it was recorded.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return ready() && listed(text(made.data(), "uuid")); }, 30'000))
        << "the cash-outs tab shows the list as read before";

    // B lowers the amount; A's list still shows the old one and A chooses "Valider".
    const DemoHttpSession::Answer changed = b.put(path, {{"amount", 10}});
    // The amount is lowered only after the tab has been read again. Earlier, that read would have
    // brought in 10 and there would be nothing to disagree about; now the list shows 20 and the
    // server holds 10.
    ASSERT_EQ(changed.status, 200) << changed.message().toStdString();
    TreasuryMovementListFrame* outs = page->cashOutFrame(0);
    int row = -1;
    for (int i = 0; i < outs->shownRows().size(); ++i)
        if (const auto* o = std::get_if<CashOutModel>(&outs->shownRows()[i].item->record); o && o->uuid == uuid) row = i;
    ASSERT_GE(row, 0);
    ASSERT_TRUE(outs->openActions(row));
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible() && m->objectName() == "movementMenu") menu = m;
    ASSERT_TRUE(menu);
    QAction* approve = menu->findChild<QAction*>(QStringLiteral("movementMenu_approve"));
    ASSERT_TRUE(approve);
    approve->trigger();
    menu->close();

    // A guarded pointer, because the dialog may be deleted once answered and the wait below still
    // looks at it.
    QPointer<QDialog> dialog = conflictDialog();
    ASSERT_TRUE(dialog) << "the approval went on the amount shown";
    const QString server = dialog->findChild<QLabel*>("editConflictServer")->text();
    const QString shown = dialog->findChild<QLabel*>("editConflictMine")->text();
    // Drops the label, currency and separators, so that "Affiché : 20" followed by a currency sign
    // gives 20. Decimals would be kept as digits, 10,00 giving 1000, so the check also relies on
    // whole amounts being shown without them.
    const auto digits = [](const QString& t) {
        QString out;
        for (QChar c : t)
            if (c.isDigit()) out += c;
        return out;
    };
    EXPECT_TRUE(server.startsWith(QLatin1String("Sur le serveur : "))) << server.toStdString();
    EXPECT_EQ(digits(server), "10") << server.toStdString();
    // The wording differs from the edit forms' "Votre saisie", as A typed nothing here: the second
    // value is the amount her list displayed.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Affiché : "))) << shown.toStdString();
    EXPECT_EQ(digits(shown), "20") << shown.toStdString();
    // Accepting the server's amount carries the approval through, so no second trip through the
    // menu is made before the status is checked.
    click(dialog->findChild<QPushButton*>("editConflictTakeServer"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ready() && (!dialog || !dialog->isVisible()); }, 30'000));
    ASSERT_TRUE(TestSupport::waitUntilNetworkSettles(30'000));
    Json held;
    for (const Json& r : b.rows(rel(ApiEndpoints::cashOutsByDegreeSchool(b.section()))))
        if (text(r, "uuid") == uuid) held = r;
    EXPECT_TRUE(treasuryStatusIsApproved(text(held, "status"))) << text(held, "status").toStdString();
    // Converted to a number before comparing, so that 10 and 10.0 in the JSON are both accepted;
    // the approval must leave B's amount in place and not bring back 20.
    EXPECT_EQ(held.at("amount").to_number<double>(), 10.0);
}

}  // namespace
