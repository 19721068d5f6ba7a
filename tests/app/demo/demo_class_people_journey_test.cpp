// Classes, students and staff against the demo back end (the real veltra-demo-server, a process of
// its own): a roll call taken on a Thursday stays in the week after saving; the girls of a class
// are the girls; an agent created with his person keeps his names, is found by his contact and
// given to the other section, while a contact nobody has finds nobody. The server's own request
// log says what was asked.
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "features/attendance/presentation/utils/attendance_clock.h"
#include "features/attendance/presentation/widgets/attendance_session_tab.h"
#include "features/attendance/presentation/widgets/attendance_tab_parts.h"
#include "features/attendance/presentation/widgets/class_attendance_week_table.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/staff/presentation/widgets/existing_person_views.h"
#include "features/students/data/datasources/students_remote_datasource.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

namespace {

// Reads one member of a JSON value as text. A string comes back without quotes and another kind of
// value goes through JsonText::toString. A value that is no object, or that lacks the key, gives
// an empty string, which the tests catch with isEmpty().
QString text(const Json& value, const char* key) {
    const JsonObject* o = value.if_object();
    const Json* v = o ? o->if_contains(key) : nullptr;
    if (!v) return {};
    return v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
}

// Searches all the application's widgets, since a sheet opened by a click is not handed back to
// the test. It gives null while no visible dialog bears the name, so a wait can call it again
// until the sheet is open.
QDialog* shownDialog(const QString& name) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->objectName() == name)
            return dialog;
    return nullptr;
}

// One server process serves the whole suite, so a test may find what an earlier one wrote. That is
// why the new agent's address is random and the roll call compares its summary with the one read
// just before.
class DemoClassPeopleJourney : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = std::make_unique<QTemporaryDir>();
        s_server = std::make_unique<DemoServerProcess>(QStringLiteral(VELTRA_DEMO_SERVER_BINARY), s_dir->path());
        // The result is kept instead of asserted here, so that SetUp can fail each test with the
        // server's own output.
        s_started = s_server->start();
    }
    static void TearDownTestSuite() {
        // The server goes before the directory it was given, because QTemporaryDir deletes its
        // files when it is destroyed.
        s_server.reset();
        s_dir.reset();
    }

    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(s_started) << s_server->output().toStdString();
        ApiBaseUrlService::instance().resetForTests(s_server->baseUrl(), QStringLiteral("veltraschool.example"));
        // The administrator's session in the primary section, as the app keeps it.
        ApiClient client;
        const QString loginUrl = ApiEndpoints::login();
        const Json body(JsonObject{{"email", "admin@ecole-demo.test"}, {"password", "demo-admin"}});
        const ApiResponse login = TestSupport::await(client.post(loginUrl, body));
        const QString token = text(login.data.at("data"), "access_token");
        ASSERT_FALSE(token.isEmpty());
        // The later requests pass no token themselves, so the session has to be stored before the
        // class rooms are read.
        TestSupport::await(TokenStorage::saveToken(token));
        const Json& user = login.data.at("data").at("user");
        section = text(user.at("primary_degree_school"), "uuid");
        school = text(user.at("primary_school"), "uuid");
        TokenStorage::setDegreeSchoolUuid(section);
        const QString roomsUrl = ApiEndpoints::classRoomsByDegreeSchool(section);
        const ApiResponse rooms = TestSupport::await(client.get(roomsUrl));
        const Json& data = rooms.data.at("data");
        // A list comes either directly under "data" or one level deeper, beside its paging. Both
        // shapes are read here, and the demo school must have at least one class room.
        const Json& room = data.is_array() ? data.as_array().front() : data.at("data").as_array().front();
        classRoom = text(room, "uuid");
        classTitle = text(room, "title");
        // The sign-in and the class room read are dropped from the logs, so what a test finds
        // there was asked after SetUp.
        s_server->clearReads();
        s_server->clearFailures();
    }
    // The clock is shared by the whole process. Without this, the Friday fixed by the roll call
    // test would still hold in the tests that follow.
    void TearDown() override { AttendanceClock::setForTests({}); }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
    static inline std::unique_ptr<DemoServerProcess> s_server;
    static inline bool s_started = false;
    QString section, school, classRoom, classTitle;
};

TEST_F(DemoClassPeopleJourney, RollCallTakenOnAThursday_StaysInItsWeekAfterSaving) {
    // This week's Friday: Monday to Friday can be called.
    const QDate friday = QDate::currentDate().addDays(5 - QDate::currentDate().dayOfWeek());
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday. A Wednesday adds 5 - 3 = 2 days and a
    // Sunday goes back 2, so the clock stands on the Friday of the current week whatever day the
    // test runs.
    AttendanceClock::setForTests([friday] { return friday; });
    const QDate thursday = friday.addDays(-1);
    AttendanceSessionTab tab(AttendanceTabHost{classRoom, std::nullopt, std::nullopt, classTitle});
    tab.resize(1300, 900);
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading() && !tab.isRefreshing(); }, 20000));
    ASSERT_FALSE(tab.grid()->rows().isEmpty());
    // Kept to show after saving that the summary was counted again.
    const QString before = tab.summaryChips()->chipText(0);

    // "Nouvel appel" → Thursday → the first student absent → "Enregistrer".
    QTest::mouseClick(tab.findChild<QPushButton*>("newCallButton"), Qt::LeftButton);
    QDialog* sheet = nullptr;
    // The predicate stores the dialog it finds, so a wait that succeeds also leaves `sheet`
    // non-null for the click below.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return (sheet = shownDialog(QStringLiteral("bottomSheet"))) != nullptr; }));
    // The days are numbered from Monday as 0, so 3 is Thursday. The draft's date is checked
    // against it below.
    QTest::mouseClick(sheet->findChild<QPushButton*>("callDay_3"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab.draft().has_value(); }));
    ASSERT_EQ(tab.draft()->date, thursday);
    const QString student = tab.grid()->rows().first().key;
    const QRect cell = tab.grid()->cellRect(ClassAttendanceWeekTable::kDraftKey, student);
    // The click goes to the middle of the cell's rectangle, in the grid's own coordinates, and one
    // click must turn the new cell into "A".
    QTest::mouseClick(tab.grid(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(tab.grid()->cellText(ClassAttendanceWeekTable::kDraftKey, student), "A");
    QTest::mouseClick(tab.findChild<QPushButton*>("saveAttendanceButton"), Qt::LeftButton);
    // Three conditions together mark the end of saving: nothing is left to send, the week has been
    // read again, and the draft has given way to a saved roll call.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !tab.hasPendingChanges() && !tab.isRefreshing() && !tab.draft().has_value(); }, 20000));

    // The week read again holds the Thursday's roll call, marked as it was saved.
    const auto& days = tab.grid()->days();
    // Guards the index 3 used below, again Thursday counted from Monday.
    ASSERT_GE(days.size(), 4);
    ASSERT_FALSE(days[3].columns.isEmpty()) << "jeudi sans appel après l'enregistrement";
    // A day can hold several roll calls, one to a column, and the one just saved is looked for in
    // the last.
    EXPECT_EQ(tab.grid()->cellText(days[3].columns.last().key, student), "A");
    EXPECT_NE(tab.summaryChips()->chipText(0), before);
    // The app asked the week by its bounds, the Monday as its day.
    const QString monday = friday.addDays(-4).toString(Qt::ISODate);
    // With a Friday the 14th the request must carry from_date on the 10th and to_date on the 15th,
    // the day after the Friday.
    bool weekRead = false;
    for (const QString& read : s_server->reads())
        if (read.startsWith("/attendance-sessions/context") && read.contains("from_date=" + monday) &&
            read.contains("to_date=" + friday.addDays(1).toString(Qt::ISODate)))
            weekRead = true;
    EXPECT_TRUE(weekRead) << s_server->reads().join('\n').toStdString();
    EXPECT_TRUE(s_server->failures().isEmpty()) << s_server->failures().join('\n').toStdString();
}

TEST_F(DemoClassPeopleJourney, GirlsOfAClass_AreGirls) {
    const StudentsRemoteDataSource source;
    StudentsListQuery query;
    query.classRoomId = classRoom;
    query.gender = QStringLiteral("female");
    // A page of 100 is meant to hold the whole class, because the two list sizes are compared
    // below.
    query.perPage = 100;
    const QString relations = QStringLiteral("person");
    const std::optional<QString> degreeSchool = section;
    const StudentsResponseModel girls = TestSupport::await(source.getStudents(degreeSchool, relations, query));
    // Only the gender is dropped, so the second answer differs from the first by that filter
    // alone.
    query.gender.reset();
    const StudentsResponseModel all = TestSupport::await(source.getStudents(degreeSchool, relations, query));
    ASSERT_FALSE(girls.data.isEmpty());
    // Strictly fewer girls than students shows that the filter removed someone, so the class must
    // hold others too.
    EXPECT_LT(girls.data.size(), all.data.size());
    // A student without a person or a gender gives an empty text and fails here instead of being
    // passed over.
    for (const StudentModel& s : girls.data)
        EXPECT_EQ(s.person ? s.person->gender.value_or(QString()).toLower() : QString(), "female")
            << s.displayName().toStdString();
    // The log proves that the filter travelled to the server and was not merely applied to a full
    // list in the app.
    bool asked = false;
    for (const QString& read : s_server->reads()) asked = asked || read.contains("gender=female");
    EXPECT_TRUE(asked);
}

TEST_F(DemoClassPeopleJourney, AgentCreatedWithHisPerson_FoundByContact_GivenToTheOtherSection) {
    // Eight hexadecimal digits of a new UUID make the address unlikely to meet an account already
    // in the shared store.
    const QString email =
        QStringLiteral("agent.%1@ecole-demo.test").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    AuthRemoteDataSource auth;
    CreateUserWithPersonRequest request;
    request.degreeSchoolId = section;
    request.lastName = QStringLiteral("Kabasele");
    request.firstName = QStringLiteral("Jeanne");
    request.middleName = QStringLiteral("Mukendi");
    request.gender = QStringLiteral("female");
    request.roleNames = {QStringLiteral("enseignant")};
    request.createLoginAccount = true;
    request.email = email;
    request.password = QStringLiteral("motdepasse1");
    request.passwordConfirmation = QStringLiteral("motdepasse1");
    const JsonObject created = TestSupport::await(auth.createUserWithPersonForDegreeSchool(request));
    EXPECT_FALSE(text(created, "user_uuid").isEmpty());

    // The contact finds him, with the names sent inside his person.
    const std::optional<QString> byEmail = email;
    const std::optional<QString> noPhone;
    const std::optional<JsonObject> found = TestSupport::await(auth.lookupUserByContact(byEmail, noPhone));
    ASSERT_TRUE(found.has_value());
    // at() throws when the key is missing, so an answer without its person ends the test here.
    const Json& person = found->at("person");
    EXPECT_EQ(text(person, "last_name"), "Kabasele");
    EXPECT_EQ(text(person, "first_name"), "Jeanne");
    EXPECT_EQ(text(person, "middle_name"), "Mukendi");
    EXPECT_EQ(text(*found, "email"), email);
    EXPECT_TRUE(found->at("existing_assignments").is_array());
    // Each assignment names its school and its role where the sheet's cards read them.
    const QList<JsonObject> held = ExistingPersonViews::existingAssignments(*found);
    ASSERT_FALSE(held.isEmpty());
    // Parent handed to the cards. It is never shown, since the labels can be read without that.
    QWidget cards;
    for (const JsonObject& assignment : held) {
        QWidget* card = ExistingPersonViews::assignmentCard(assignment, &cards);
        const auto* school = card->findChild<QLabel*>("existingAssignmentSchool");
        const auto* role = card->findChild<QLabel*>("existingAssignmentRole");
        ASSERT_TRUE(school && role);
        // A dash in place of the school counts as an assignment whose school could not be read.
        EXPECT_NE(school->text(), QStringLiteral("—"));
        EXPECT_FALSE(school->text().isEmpty());
        EXPECT_EQ(role->text(), QStringLiteral("Enseignant"));
    }

    // A contact nobody has: nobody, not an empty account.
    const std::optional<QString> unknown = QStringLiteral("personne@nulle-part.test");
    EXPECT_FALSE(TestSupport::await(auth.lookupUserByContact(unknown, noPhone)).has_value());

    // The same person given to the other section, under his own uuid: listed there once.
    QString other;
    const QList<DegreeSchoolModel> sections =
        TestSupport::await(auth.getSchoolDegrees(school, QStringLiteral("degree")));
    // Takes a section that is not the working one. If there were several, the last would be kept.
    for (const DegreeSchoolModel& ds : sections)
        if (ds.uuid && *ds.uuid != section) other = *ds.uuid;
    ASSERT_FALSE(other.isEmpty());
    const QString userUuid = text(*found, "uuid");
    TestSupport::await(auth.assignExistingUserToDegreeSchool(other, {QStringLiteral("enseignant")}, userUuid));
    const UserDegreeAssignmentsRemoteDataSource assignments;
    const QList<JsonObject> staff =
        TestSupport::await(assignments.getUserDegreeAssignmentsByDegreeSchool(other, QStringLiteral("user.person")));
    // Exactly one is wanted: zero would mean that the assignment was not kept, two that the person
    // was listed twice.
    int listed = 0;
    for (const JsonObject& a : staff)
        if (a.contains("user") && text(a.at("user"), "uuid") == userUuid) ++listed;
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(s_server->failures().isEmpty()) << s_server->failures().join('\n').toStdString();
}

}  // namespace
