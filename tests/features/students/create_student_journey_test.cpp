// The create-student card of the students page driven as a secretary uses it: a full sheet sent
// online, a matricule the server knows turning the card into the enrolment of that student, a
// creation without network kept and replayed once, and the online-only mode refusing it. Every
// request the server receives is checked.
#include "support/date_picker_driver.h"
#include "support/local_store_test.h"

#include "students_journey_back_end.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/presentation/pages/students_page.h"
#include "features/students/presentation/state/students_cubit.h"
#include "features/students/presentation/widgets/create_student_form.h"
#include "features/students/presentation/widgets/student_list_card.h"
#include "features/students/presentation/widgets/student_class_cascade.h"
#include "features/students/students_feature.h"

#include "shell/shell_registry.h"

#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_coordinator.h"
#include "core/navigation/app_back_dispatcher.h"
#include "core/navigation/snack_bar.h"
#include "core/network/server_reachability.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/widgets/identification_sheet_row.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace StudentsJourney;

namespace {

// Each test drives the real page against the fake server and checks two sides: what the user sees
// on the card, and what the server received or the local queue holds. The helpers reach the
// widgets by object name, so renaming a widget in the form breaks them.
class CreateStudentJourney : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        // This is state of the class, not of an object, so it outlives a single test in the same
        // process and has to be cleared for each one.
        StudentsLocalFirstDataSource::resetPrefetchedScopes();
        useCloud();
        setNetwork(true);
        // The mode is set each time because the service is a single shared instance, and the
        // online-only test below changes it.
        TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode));
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        backEnd.install(server);
        serveStudents();  // POST /students, the matricule look-up (DUP-1 known), the enrolment
        // The reply holds the same single student whatever has been posted, with a total of 1. A
        // second row in the page's list can therefore only come from the creations waiting on the
        // device. The row is copied under backEnd.lock, and the reply is built after the lock is
        // released.
        server.on("GET", "/students", [this](const RecordedRequest&) {
            JsonArray rows;
            {
                std::lock_guard guard(backEnd.lock);
                rows.push_back(backEnd.student);
            }
            JsonObject page{{"current_page", 1}, {"data", rows}, {"from", 1}, {"last_page", 1},
                            {"per_page", 15},    {"to", 1},      {"total", 1}};
            return FakeApiServer::json(bytes(JsonObject{{"success", true}, {"data", page}}));
        });
        server.onJson("GET", "/academic-structure/class-rooms-context", R"({"success":true,"data":{}})");
        // The page takes its degree school from this scope, so the cubit must be provided and its
        // school selected before a page is built. The uuid selected here is the one expected as
        // degree_school_id in the creations.
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        DegreeSchoolModel ds;
        ds.id = 7;
        ds.uuid = kDegreeSchool;
        ds.title = QStringLiteral("Secondaire");
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
        TokenStorage::saveUserData(boost::json::parse(R"({"id":1,"uuid":"u-admin","role":"admin"})").as_object());
        // The registry is shared by the whole process; it is emptied first so that the students
        // feature is registered once, and openCard then finds the add action through it.
        ShellRegistry::clear();
        StudentsFeature::registerAll();
    }
    void TearDown() override {
        server.stop();  // its handlers read backEnd, which goes before the base's server
        ShellRegistry::clear();
        // Drops the degree school cubit, so that the school chosen in one test, as in
        // DegreeSchoolChanged, is not seen by the next.
        Scope::resetRoot();
        LocalStoreTest::TearDown();
    }

    // The page with its list loaded and the card opened by the app bar's add action.
    CreateStudentForm* openCard(StudentsPage& page, int width = 1280) {
        page.resize(width, 900);
        page.show();
        // A step that fails or runs out of time gives nullptr instead of a failure, because an
        // ASSERT cannot be used in a function that returns a value. The callers check the result
        // with ASSERT_TRUE(form).
        if (!TestSupport::waitUntil([&] { return !page.cubit()->state().students.isEmpty(); })) return nullptr;
        if (!ShellRegistry::runCreateAction(MenuId::students)) return nullptr;
        CreateStudentForm* form = page.createForm();
        if (!form || !TestSupport::waitUntil([&] { return form->isVisible(); })) return nullptr;
        // the cascade's levels come after the first frame
        if (!TestSupport::waitUntil([&] { return !form->cascade()->levels().isEmpty(); })) return nullptr;
        return form;
    }

    // Replaces what the field holds, as typing over a selection does; an empty text therefore
    // clears it. A missing field is reported and ends this helper, but the calling test goes on.
    static void type(QWidget* root, const char* name, const QString& text) {
        auto* field = root->findChild<QLineEdit*>(name);
        ASSERT_TRUE(field) << name;
        field->setFocus();
        field->selectAll();
        field->insert(text);
    }

    static void choose(QWidget* root, const char* name, const QVariant& value) {
        auto* combo = root->findChild<QComboBox*>(name);
        ASSERT_TRUE(combo) << name;
        // The entries of a combo may arrive from the server after the choice made in the one
        // before it, so the wait covers both its being enabled and its holding the value.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return combo->isEnabled() && combo->findData(value) >= 0; })) << name;
        const int index = combo->findData(value);
        combo->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand to reach handlers that listen to it.
        emit combo->activated(index);
    }

    // Niveau Sixième, option Générale, class 6e B.
    static void chooseClassB(CreateStudentForm* form) {
        // The order matters: the options depend on the level and the classes on both. The values
        // are the numeric ids held by the combos, while the server later receives the class's
        // uuid, kClassB.
        choose(form, "cascadeLevelCombo", 1);
        choose(form, "cascadeOptionCombo", 10);
        choose(form, "cascadeClassCombo", 4);
    }

    // The spaces around the values are deliberate: they must be trimmed in what is sent and yet
    // stay in the fields. The middle name is made of blanks only and must count as not given. The
    // mother's name and the birth date are left alone, as is the class, which chooseClassB picks.
    static void fillIdentity(CreateStudentForm* form, const QString& matricule) {
        type(form, "matriculeField", matricule);
        type(form, "createLastName", QStringLiteral(" Tshisekedi "));
        type(form, "createMiddleName", QStringLiteral("   "));
        type(form, "createFirstName", QStringLiteral(" Félix "));
        type(form, "createBirthPlace", QStringLiteral(" Kinshasa "));
        type(form, "createFatherName", QStringLiteral("Étienne"));
        choose(form, "createGenderCombo", QStringLiteral("male"));
    }

    // Returns as soon as the click is delivered, while the look-up and the creation go on behind
    // it. Callers have to wait for their outcome, such as the card closing.
    static void clickSave(CreateStudentForm* form) {
        auto* save = form->findChild<QPushButton*>("createSaveButton");
        ASSERT_TRUE(save);
        ASSERT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
    }

    // The confirmation of an existing student, once open.
    static QDialog* confirmation(CreateStudentForm* form) {
        QDialog* dialog = nullptr;
        // The dialog exists only once the look-up has answered, so it is searched again at every
        // turn. Callers get nullptr if it never shows.
        TestSupport::waitUntil([&] {
            dialog = form->findChild<QDialog*>("existingStudentDialog");
            return dialog && dialog->isVisible();
        });
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    // isVisibleTo(form) tells whether the row itself is hidden within the card, whatever the state
    // of the windows above it. A missing field counts as not shown.
    static bool rowShown(CreateStudentForm* form, const char* fieldName) {
        auto* field = form->findChild<QWidget*>(fieldName);
        return field && field->isVisibleTo(form);
    }

    // Reads what reached the server, so a creation kept in the queue does not appear here until it
    // has been sent.
    QList<JsonObject> postedStudents() {
        QList<JsonObject> out;
        for (const RecordedRequest& r : server.requests("POST", "/students")) out << bodyOf(r);
        return out;
    }

    BackEnd backEnd;
};

}  // namespace

TEST_F(CreateStudentJourney, FullSheetOnline_OnePostWithClientIdsTrimmedValuesAndTheBirthGiven) {
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    // The number is typed with spaces around it; both the look-up's path and the posted
    // registration_number must carry the trimmed "NEW-7".
    fillIdentity(form, QStringLiteral(" NEW-7 "));

    // The birth date through the picker.
    auto* dateButton = form->findChild<QPushButton*>("createBirthDateButton");
    ASSERT_TRUE(dateButton);
    EXPECT_EQ(dateButton->text(), IdentificationSheetRow::dots());
    QTest::mouseClick(dateButton, Qt::LeftButton);
    QDialog* picker = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        picker = form->findChild<QDialog*>("datePickerDialog");
        return picker && picker->isVisible();
    }));
    auto* calendar = picker->findChild<QCalendarWidget*>("datePickerCalendar");
    auto* ok = picker->findChild<QPushButton*>("datePickerOk");
    ASSERT_TRUE(calendar && ok);
    // A birth date can be chosen from 1950 up to today, never in the future.
    EXPECT_EQ(calendar->minimumDate(), QDate(1950, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate::currentDate());
    calendar->setSelectedDate(QDate(2013, 5, 17));
    QTest::mouseClick(ok, Qt::LeftButton);
    // Selecting a day in the calendar is not enough: the form takes the date only when OK is
    // pressed.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->birthDate() == QDate(2013, 5, 17); }));
    EXPECT_EQ(dateButton->text(), "17/05/2013");

    chooseClassB(form);
    // Counted before the save, because opening the page has already loaded the list; only a higher
    // count afterwards proves that it was read again.
    const int listLoads = server.count("GET", "/students");
    clickSave(form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isCreateFormOpen(); }));

    // The look-up of the matricule, then one creation.
    EXPECT_EQ(server.count("GET", "/students/registration-number/NEW-7"), 1);  // asked once, by the card
    const QList<JsonObject> posts = postedStudents();
    ASSERT_EQ(posts.size(), 1);
    const JsonObject& p = posts[0];
    // These ids are in the request itself, so they are made on the device before the server has
    // said anything. One missing or malformed id names itself in the failure through the key.
    for (const char* key : {"uuid", "person_uuid", "student_id_uuid", "registration_uuid", "birth_uuid"})
        EXPECT_TRUE(JsonParse::isUuid(JsonParse::asText(p, key))) << key;
    EXPECT_EQ(JsonParse::asText(p, "registration_number"), QStringLiteral("NEW-7"));
    EXPECT_EQ(JsonParse::asText(p, "last_name"), QStringLiteral("Tshisekedi"));
    EXPECT_EQ(JsonParse::asText(p, "first_name"), QStringLiteral("Félix"));
    // The middle name was typed as three spaces. An optional value that is blank is left out of
    // the body, not sent as an empty string; the same goes for the mother's name, which was never
    // typed.
    EXPECT_FALSE(p.contains("middle_name"));
    EXPECT_EQ(JsonParse::asText(p, "gender"), QStringLiteral("male"));
    EXPECT_EQ(JsonParse::asText(p, "father_name"), QStringLiteral("Étienne"));
    EXPECT_FALSE(p.contains("mother_name"));
    // The object is compared whole, so an extra key would fail too. The button shows 17/05/2013,
    // while the server gets the date as 2013-05-17 and the place without its spaces.
    EXPECT_EQ(p.at("birth").as_object(), object(R"({"date":"2013-05-17","place":"Kinshasa"})"));
    EXPECT_EQ(JsonParse::asText(p, "class_room_id"), kClassB);
    EXPECT_EQ(JsonParse::asText(p, "degree_school_id"), kDegreeSchool);
    EXPECT_EQ(JsonParse::asText(p, "school_year_id"), kYear);
    // the list is asked again; the snack bar says so
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/students") > listLoads; }));
    QLabel* snack = SnackBar::current(&page);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->text(), "Élève ajouté avec succès");
}

// The number looked up by the user (Return in its field) and found free is not asked again by the
// save; a number changed after the look-up is.
TEST_F(CreateStudentJourney, NumberLookedUpFirst_TheSaveDoesNotAskItAgain) {
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    fillIdentity(form, QStringLiteral("NEW-8"));
    auto* matricule = form->findChild<QLineEdit*>("matriculeField");
    ASSERT_TRUE(matricule);
    QTest::keyClick(matricule, Qt::Key_Return);
    // The request reaches the server before the card has handled the answer. Waiting for the count
    // alone would let the save start while the look-up is still running, so isLookingUp() is
    // awaited as well.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/students/registration-number/NEW-8") == 1 && !form->isLookingUp(); }));
    chooseClassB(form);
    clickSave(form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isCreateFormOpen(); }));
    // Still 1 after the save: the answer found with Return was reused.
    EXPECT_EQ(server.count("GET", "/students/registration-number/NEW-8"), 1);
    ASSERT_EQ(postedStudents().size(), 1);
    EXPECT_EQ(JsonParse::asText(postedStudents()[0], "registration_number"), QStringLiteral("NEW-8"));

    CreateStudentForm* again = openCard(page);
    ASSERT_TRUE(again);
    fillIdentity(again, QStringLiteral("NEW-9"));
    auto* field = again->findChild<QLineEdit*>("matriculeField");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !again->isLookingUp(); }));
    // "NEW-9" was found free, but that answer belongs to that number only. Once the field says
    // "NEW-10" the save has to ask again.
    type(again, "matriculeField", QStringLiteral("NEW-10"));
    chooseClassB(again);
    clickSave(again);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isCreateFormOpen(); }));
    EXPECT_EQ(server.count("GET", "/students/registration-number/NEW-10"), 1);  // the changed number, asked by the save
}

TEST_F(CreateStudentJourney, EmptySheet_RowMessagesAndNothingSent) {
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    clickSave(form);
    QStringList errors;
    // The messages are gathered with their row labels and compared as one list, so a row refused
    // without reason fails as surely as a missing message. The gender's label carries no star, yet
    // a choice is required there too.
    for (IdentificationSheetRow* row : form->findChildren<IdentificationSheetRow*>())
        if (!row->error().isEmpty()) errors << row->labelText() + " → " + row->error();
    EXPECT_EQ(errors, (QStringList{"MATRICULE * → Ce champ est requis", "1. NOM * → Ce champ est requis",
                                   "3. PRENOM * → Ce champ est requis", "6. SEXE → Veuillez sélectionner le sexe",
                                   "14. NIVEAU * → Requis", "15. OPTION * → Requis", "16. CLASSE * → Requis"}));
    EXPECT_FALSE(form->isSubmitting());
    EXPECT_EQ(server.count("POST", "/students"), 0);
    // The empty rows stop the save before the look-up, so not even a GET for the matricule goes
    // out.
    EXPECT_EQ(server.requests("GET", "/students/registration-number/").size(), 0);

    // Each message goes as soon as its row is filled, before any new save.
    const auto errorOf = [&](const QString& label) {
        for (IdentificationSheetRow* row : form->findChildren<IdentificationSheetRow*>())
            if (row->labelText() == label) return row->error();
        // A row that is not found gives this text and not an empty string, which would pass for a
        // row without an error.
        return QStringLiteral("(absent)");
    };
    type(form, "createLastName", QStringLiteral("Tshisekedi"));
    EXPECT_EQ(errorOf("1. NOM *"), QString());
    // Filling the last name clears its own message and leaves the others standing.
    EXPECT_EQ(errorOf("3. PRENOM *"), "Ce champ est requis");
    type(form, "matriculeField", QStringLiteral("NEW-3"));
    EXPECT_EQ(errorOf("MATRICULE *"), QString());
    choose(form, "createGenderCombo", QStringLiteral("female"));
    EXPECT_EQ(errorOf("6. SEXE"), QString());
    // Choosing a level goes through the cascade and not through a text field, yet its row's
    // message must go in the same way.
    choose(form, "cascadeLevelCombo", 1);
    EXPECT_EQ(errorOf("14. NIVEAU *"), QString());
}

// Saved from the bottom of a long sheet, the first refused row comes into view with its field
// focused; pressed again, nothing moves.
TEST_F(CreateStudentJourney, RefusedSaveAtTheBottom_FirstRefusedRowScrolledIntoViewAndFocused) {
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    // Made lower than the 900 pixels set by openCard, so that the sheet is longer than the view
    // and the save button and the first name cannot be seen together.
    page.resize(1280, 500);
    fillIdentity(form, QStringLiteral("NEW-9"));
    // Every other required row is filled, which makes this one the first and only row refused.
    type(form, "createFirstName", QString());  // "3. PRENOM" left empty
    chooseClassB(form);
    QScrollArea* scroll = nullptr;
    // The scroll area stands somewhere above the form, so the parents are climbed until one is
    // found; the ASSERT below catches the case where there is none.
    for (QWidget* w = form->parentWidget(); w && !scroll; w = w->parentWidget()) scroll = qobject_cast<QScrollArea*>(w);
    auto* save = form->findChild<QPushButton*>("createSaveButton");
    auto* firstName = form->findChild<QLineEdit*>("createFirstName");
    ASSERT_TRUE(scroll && save && firstName);
    scroll->ensureWidgetVisible(save, 0, 0);
    // The row's rectangle is moved into the viewport's coordinates and must lie wholly inside it;
    // a row cut off at the edge does not count. The field's parents are climbed first, because it
    // is the entire row, with label and message, that must be seen.
    const auto rowInView = [&] {
        QWidget* row = firstName->parentWidget();
        while (row && !qobject_cast<IdentificationSheetRow*>(row)) row = row->parentWidget();
        if (!row) return false;
        const QRect shown(row->mapTo(scroll->viewport(), QPoint(0, 0)), row->size());
        return scroll->viewport()->rect().contains(shown);
    };
    // Without this the test would prove nothing: the row has to be out of view before the save
    // brings it back.
    ASSERT_FALSE(rowInView());

    clickSave(form);
    ASSERT_TRUE(TestSupport::waitUntil(rowInView));
    EXPECT_EQ(QApplication::focusWidget(), firstName);
    // The row is already in view and focused here, so a second refused save must leave the bar at
    // this value. The position is watched for a while because a scroll could begin after the click
    // returns.
    const int settled = scroll->verticalScrollBar()->value();
    clickSave(form);
    EXPECT_TRUE(TestSupport::staysTrue([&] { return scroll->verticalScrollBar()->value() == settled; }, 100));
    EXPECT_EQ(server.count("POST", "/students"), 0);
}

// The birth date picked in the calendar's header and grid with the mouse is the one sent.
TEST_F(CreateStudentJourney, BirthDatePickedThroughTheHeader_IsTheDatePosted) {
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    fillIdentity(form, QStringLiteral("NEW-8"));
    QTest::mouseClick(form->findChild<QPushButton*>("createBirthDateButton"), Qt::LeftButton);
    QDialog* picker = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        picker = form->findChild<QDialog*>("datePickerDialog");
        return picker && picker->isVisible();
    }));
    auto* calendar = picker->findChild<QCalendarWidget*>("datePickerCalendar");
    ASSERT_TRUE(calendar);
    // The day is clicked last, once the grid shows March 2010; picked earlier it would be a cell
    // of another month. The three steps must give 2010-03-09 in the form and in the posted body.
    DatePickerDriver::chooseMonthWithMouse(calendar, 3);
    DatePickerDriver::typeYear(calendar, 2010);
    DatePickerDriver::clickDay(calendar, 9);
    QTest::mouseClick(picker->findChild<QPushButton*>("datePickerOk"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->birthDate().has_value(); }));
    EXPECT_EQ(form->birthDate(), QDate(2010, 3, 9));

    chooseClassB(form);
    clickSave(form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isCreateFormOpen(); }));
    const QList<JsonObject> posts = postedStudents();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].at("birth").as_object(), object(R"({"date":"2010-03-09","place":"Kinshasa"})"));
}

TEST_F(CreateStudentJourney, KnownMatricule_ExistingModeConfirmedThenEnrolled) {
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    // "DUP-1" is the matricule that the back end knows, so its look-up returns a student and not a
    // free number.
    fillIdentity(form, QStringLiteral("DUP-1"));
    chooseClassB(form);

    // Submitting finds the matricule: the card shows that student and asks at once.
    clickSave(form);
    // The save looks the number up first, and the hit replaces the creation with this question.
    // Nothing may be posted before it is answered.
    QDialog* dialog = confirmation(form);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(form->existingStudent());
    // The typed identity no longer applies to the student found, so its rows are hidden behind the
    // notice; they are not cleared, as the return to them further down shows.
    EXPECT_FALSE(rowShown(form, "createLastName"));
    auto* notice = form->findChild<QWidget*>("existingStudentNotice");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisibleTo(form));
    auto* name = dialog->findChild<QLabel*>("existingName");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Ilunga Marie");
    EXPECT_EQ(dialog->findChildren<QWidget*>("existingRegistrationCard").size(), 1);

    // "Non, annuler": nothing sent, still the existing student's card.
    auto* no = dialog->findChild<QPushButton*>("existingNoButton");
    ASSERT_TRUE(no);
    QTest::mouseClick(no, Qt::LeftButton);
    auto* save = form->findChild<QPushButton*>("createSaveButton");
    ASSERT_TRUE(save);
    // The submission is still pending while the dialog is open and ends only after the refusal, so
    // the button and the counts are read once it is over.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->isSubmitting(); }));
    EXPECT_EQ(save->text(), "Inscrire l'élève");
    EXPECT_EQ(server.count("POST", "/registrations/existing-student"), 0);
    EXPECT_EQ(server.count("POST", "/students"), 0);

    // A click into the matricule brings the typed identity back.
    auto* matricule = form->findChild<QLineEdit*>("matriculeField");
    ASSERT_TRUE(matricule);
    QTest::mouseClick(matricule, Qt::LeftButton, {}, QPoint(4, matricule->height() / 2));
    // Leaving the existing student gives back the first card, with the button's first label and
    // the last name exactly as typed, spaces included. Trimming happens only in what is sent.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form->existingStudent(); }));
    EXPECT_TRUE(rowShown(form, "createLastName"));
    auto* lastName = form->findChild<QLineEdit*>("createLastName");
    ASSERT_TRUE(lastName);
    EXPECT_EQ(lastName->text(), " Tshisekedi ");
    EXPECT_EQ(save->text(), "Enregistrer");

    // Enter looks the matricule up again; this time the enrolment is confirmed.
    QTest::keyClick(matricule, Qt::Key_Return);
    // This look-up comes from Enter and not from a save, so it switches the card without opening
    // the confirmation; that needs the click below.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return form->existingStudent().has_value() && !form->isLookingUp(); }));
    clickSave(form);
    dialog = confirmation(form);
    ASSERT_TRUE(dialog);
    auto* yes = dialog->findChild<QPushButton*>("existingYesButton");
    ASSERT_TRUE(yes);
    QTest::mouseClick(yes, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isCreateFormOpen(); }));

    const QList<RecordedRequest> enrolments = server.requests("POST", "/registrations/existing-student");
    ASSERT_EQ(enrolments.size(), 1);
    const JsonObject body = bodyOf(enrolments[0]);
    // The enrolment names the student by the uuid the server already has, and carries the class
    // and year chosen before the matricule was recognised: the cascade keeps its choice through
    // both changes of mode.
    EXPECT_EQ(JsonParse::asText(body, "student_id"), QString::fromLatin1(kExistingUuid));
    EXPECT_EQ(JsonParse::asText(body, "class_room_id"), kClassB);
    EXPECT_EQ(JsonParse::asText(body, "school_year_id"), kYear);
    EXPECT_EQ(JsonParse::asText(body, "previous_registration_deactivation_motif"), QStringLiteral("annuler"));
    EXPECT_EQ(server.count("POST", "/students"), 0);  // no second record, no new matricule
    QLabel* snack = SnackBar::current(&page);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->text(), "Ilunga Marie inscrit(e) dans la classe avec succès");
}

TEST_F(CreateStudentJourney, NoNetwork_QueuedThenReplayedOnceWhenTheLinkReturns) {
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    fillIdentity(form, QStringLiteral("NEW-8"));
    chooseClassB(form);
    // The link is cut only now, because the levels, options and classes chosen above were read
    // from the server.
    setNetwork(false);
    clickSave(form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isCreateFormOpen(); }));
    // The card closes just as it does online; the difference lies in the queue, in the absence of
    // a POST and in the wording of the snack bar.
    EXPECT_EQ(server.count("POST", "/students"), 0);
    EXPECT_EQ(queuedMatricules(), QStringList{"NEW-8"});
    QLabel* snack = SnackBar::current(&page);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->text(), "Élève ajouté avec succès (en attente de synchronisation)");
    // The list, read from what is kept, shows the student waiting to be sent.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // Two rows: the one read from the server when the page opened, and the queued creation,
        // which comes first. The total follows, 1 + 1 = 2.
        const StudentsState& s = page.cubit()->state();
        return !s.isLoading && s.students.size() == 2;
    }));
    const StudentModel& first = page.cubit()->state().students.first();
    EXPECT_TRUE(first.pendingSync);
    ASSERT_TRUE(first.registrationNumber());
    EXPECT_EQ(*first.registrationNumber(), "NEW-8");
    EXPECT_EQ(page.cubit()->state().pagination->total, 2);

    // The link returns: the queued creation is sent once, and only once.
    SyncCoordinator::instance().startConnectivityListener();
    setNetwork(true);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return posted().size() == 1 && !SyncCoordinator::instance().isBusy(); }));
    // A second, explicit flush after the automatic one: had the creation stayed in the queue, it
    // would be sent again here and posted() would hold it twice.
    TestSupport::await(SyncCoordinator::instance().flushPending(true));
    EXPECT_EQ(posted(), QStringList{"NEW-8"});
    EXPECT_TRUE(queuedMatricules().isEmpty());
    const QList<JsonObject> posts = postedStudents();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(JsonParse::asText(posts[0], "class_room_id"), kClassB);
}

// The back end stops while the network stays up: the card still offers the levels, options and
// classes it was last given, the student is kept and queued, and once the server answers again
// (noticed by the app itself) the creation is sent and the list read again.
TEST_F(CreateStudentJourney, ServerStopped_CascadeFromTheStore_QueuedThenSentWhenTheServerAnswers) {
    // setNetwork is not used in this test: the link stays up while the server falls silent, so
    // both the loss and the return must be noticed by watching the server itself.
    ServerReachability::instance().enableForTests(100);
    SyncCoordinator::instance().startConnectivityListener();
    // the degree school's classes, their level and option named by uuid as the form's lists are
    server.onJson("GET", "/class-rooms/degree-school/*", R"({"success":true,"data":[
        {"id":3,"uuid":"c3c3c3c3-0000-4000-8000-000000000003","title":"6e A",
         "level":{"id":1,"uuid":"11111111-0000-4000-8000-000000000001","title":"Sixième"},
         "option":{"id":10,"uuid":"10101010-0000-4000-8000-000000000010","title":"Générale"}},
        {"id":4,"uuid":"c4c4c4c4-0000-4000-8000-000000000004","title":"6e B",
         "level":{"id":1,"uuid":"11111111-0000-4000-8000-000000000001","title":"Sixième"},
         "option":{"id":10,"uuid":"10101010-0000-4000-8000-000000000010","title":"Générale"}},
        {"id":5,"uuid":"c5c5c5c5-0000-4000-8000-000000000005","title":"5e A",
         "level":{"id":2,"uuid":"22222222-0000-4000-8000-000000000002","title":"Cinquième"},
         "option":{"id":10,"uuid":"10101010-0000-4000-8000-000000000010","title":"Générale"}}]})");
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);  // the lists are given once, online, no level or option chosen
    // The whole list of the degree school's classes must have been read before the server stops,
    // since it is the one the card falls back on. The wait is needed because openCard returns once
    // the levels are there.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", QStringLiteral("/class-rooms/degree-school/") + kDegreeSchool) == 1; }));
    // The filtered class list is asked for only after a level and option are chosen, which has not
    // happened, so the offline choice below cannot rest on it.
    EXPECT_EQ(server.count("GET", "/class-rooms"), 0);
    QTest::mouseClick(form->findChild<QPushButton*>("createCancelButton"), Qt::LeftButton);
    ASSERT_FALSE(page.isCreateFormOpen());

    server.setDown(true);
    ASSERT_TRUE(ShellRegistry::runCreateAction(MenuId::students));
    // The card is fetched from the page again, as the pointer from before the cancel need not be
    // the card now open.
    form = page.createForm();
    ASSERT_TRUE(form && TestSupport::waitUntil([&] { return form->isVisible(); }));
    // Both conditions are needed: the kept lists must be showing, and the attempt to load fresh
    // ones must be over. The longer limit leaves time for requests to fail against the stopped
    // server.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return form->cascade()->showsKeptLists() && !form->cascade()->isLoadingFilters(); }, 20000));
    EXPECT_FALSE(form->cascade()->filterError());
    auto* level = form->findChild<QComboBox*>("cascadeLevelCombo");
    ASSERT_TRUE(level);
    EXPECT_TRUE(level->isEnabled());
    EXPECT_GE(level->findData(1), 0);
    fillIdentity(form, QStringLiteral("NEW-11"));
    chooseClassB(form);  // the classes of that level and option, among the degree school's kept classes
    // The choice was made by number, and the kept class must still bring its uuid, which is what
    // the queued creation will send.
    EXPECT_EQ(form->cascade()->selectedClassRoom()->apiUuid(), kClassB);
    // Class 5 is in the kept list, but under level 2. Its absence from the combo shows that the
    // level filter is applied on the device while the server is silent.
    EXPECT_EQ(form->findChild<QComboBox*>("cascadeClassCombo")->findData(5), -1);  // 5e A is in another level
    clickSave(form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isCreateFormOpen(); }, 20000));
    EXPECT_EQ(queuedMatricules(), QStringList{"NEW-11"});
    EXPECT_TRUE(posted().isEmpty());
    QLabel* snack = SnackBar::current(&page);
    ASSERT_TRUE(snack);
    EXPECT_EQ(snack->text(), "Élève ajouté avec succès (en attente de synchronisation)");
    EXPECT_TRUE(ServerReachability::instance().isUnreachable());
    // The waiting student shows the class it was put in, and the kept class counts it.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const QList<StudentModel>& listed = page.cubit()->state().students;
        return !listed.isEmpty() && listed.first().pendingSync && !page.cubit()->state().isLoading;
    }));
    EXPECT_EQ(StudentListCard::classLabelOf(page.cubit()->state().students.first()), std::optional<QString>("6e B"));
    ASSERT_TRUE(ShellRegistry::runCreateAction(MenuId::students));
    form = page.createForm();
    ASSERT_TRUE(form && TestSupport::waitUntil([&] { return form->isVisible() && !form->cascade()->isLoadingFilters(); }));
    chooseClassB(form);
    auto* enrolled = form->findChild<QLabel*>("cascadeEnrolledLabel");
    ASSERT_TRUE(enrolled);
    // The classes in the server's reply give no number of students, so the 1 can only come from
    // the queued student placed in 6e B.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return enrolled->text() == QStringLiteral("1 élève inscrit"); }))
        << enrolled->text().toStdString();
    QTest::mouseClick(form->findChild<QPushButton*>("createCancelButton"), Qt::LeftButton);
    // Taken while the server is still down, so that a higher count later can only mean a read made
    // after its return.
    const int listReads = server.count("GET", "/students");

    server.setDown(false);
    // Comparing the whole list of posted matricules proves a single sending; the queue must be
    // empty too, which happens only after the server has accepted the creation.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return posted() == QStringList{"NEW-11"} && queuedMatricules().isEmpty(); }, 20000));
    const QList<JsonObject> posts = postedStudents();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(JsonParse::asText(posts[0], "class_room_id"), kClassB);
    EXPECT_EQ(JsonParse::asText(posts[0], "last_name"), QStringLiteral("Tshisekedi"));
    // the list is read again from the server once the student was accepted
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/students") > listReads && !page.cubit()->state().isLoading; }));
    // Leaves no request running when the page and the server are destroyed at the end of the test.
    EXPECT_TRUE(TestSupport::waitUntil([] { return ApiClient::inFlightCount() == 0; }));
}

// The card opened while the server is stopped and nothing is kept: the lists come as soon as the
// server answers again, and what was typed meanwhile stays.
TEST_F(CreateStudentJourney, OpenedWhileTheServerIsStopped_ListsComeWhenItAnswersWhatWasTypedStays) {
    ServerReachability::instance().enableForTests(100);
    StudentsPage page;
    // openCard is not used here, because it waits for the cascade's levels and those cannot come
    // while the server is stopped. The student list, on the other hand, must load before the stop.
    page.resize(1280, 900);
    page.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.cubit()->state().students.isEmpty(); }));
    server.setDown(true);
    ASSERT_TRUE(ShellRegistry::runCreateAction(MenuId::students));
    CreateStudentForm* form = page.createForm();
    ASSERT_TRUE(form && TestSupport::waitUntil([&] { return form->isVisible(); }));
    // No card was opened earlier in this test, so no lists were kept: the cascade ends with an
    // error and no levels, unlike in the test above.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return form->cascade()->filterError().has_value() && !form->cascade()->isLoadingFilters(); }, 20000));
    EXPECT_TRUE(form->cascade()->levels().isEmpty());
    // Only the rows that do not depend on the server are filled; the class has to wait for its
    // lists.
    type(form, "matriculeField", QStringLiteral("NEW-12"));
    type(form, "createLastName", QStringLiteral("Kabila"));
    type(form, "createFirstName", QStringLiteral("Joseph"));
    choose(form, "createGenderCombo", QStringLiteral("male"));

    server.setDown(false);
    // Nothing is clicked between the server's return and this wait: the same open card fills its
    // cascade and drops the error without losing the typed rows.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !form->cascade()->levels().isEmpty() && !form->cascade()->filterError(); }, 20000));
    EXPECT_EQ(form->findChild<QLineEdit*>("createLastName")->text(), "Kabila");
    EXPECT_EQ(form->findChild<QLineEdit*>("matriculeField")->text(), "NEW-12");
    chooseClassB(form);
    clickSave(form);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isCreateFormOpen(); }));
    // The creation went straight to the server, so the time spent without it left nothing in the
    // queue.
    EXPECT_EQ(posted(), QStringList{"NEW-12"});
    EXPECT_TRUE(queuedMatricules().isEmpty());
}

TEST_F(CreateStudentJourney, OnlineOnlyServerUnreachable_RefusedAndTheCardKeepsWhatWasTyped) {
    // This undoes the automatic mode chosen in SetUp, in which the same loss of network would
    // queue the student.
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::onlineOnly));
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    // the server stops answering: look-ups and creations end without an answer
    server.on("GET", "/students/registration-number/*", [](const RecordedRequest&) {
        FakeResponse drop;
        // The connection is closed without a reply, so the look-up can neither find the number nor
        // report it free.
        drop.dropConnection = true;
        return drop;
    });
    fillIdentity(form, QStringLiteral("NET-9"));
    chooseClassB(form);
    setNetwork(false);
    clickSave(form);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            QLabel* snack = SnackBar::current(&page);
            return snack && snack->text() == QStringLiteral("Connexion requise pour créer un élève.") &&
                   !form->isSubmitting();
        },
        20000));  // the look-up's GET is retried before it gives up
    EXPECT_TRUE(page.isCreateFormOpen());
    auto* lastName = form->findChild<QLineEdit*>("createLastName");
    ASSERT_TRUE(lastName);
    EXPECT_EQ(lastName->text(), " Tshisekedi ");
    // The refusal costs the user nothing: the class and the typed name are still there. The empty
    // queue shows that this mode does not keep the creation for later either.
    EXPECT_EQ(form->cascade()->selectedClass(), 4);
    EXPECT_TRUE(queuedMatricules().isEmpty());
}

TEST_F(CreateStudentJourney, DegreeSchoolChanged_CascadeClearedAndReloadedTypedRowsKept) {
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    fillIdentity(form, QStringLiteral("NEW-5"));
    chooseClassB(form);
    // The cascade has already loaded its lists once or more, so the reload is measured from here;
    // exactly one more request is expected for one change of school.
    const int contexts = server.count("GET", "/academic-structure/filters-context");
    DegreeSchoolModel other;
    other.id = 8;
    other.uuid = QStringLiteral("eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee");
    other.title = QStringLiteral("Primaire");
    TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(other));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return server.count("GET", "/academic-structure/filters-context") == contexts + 1 &&
               !form->cascade()->isLoadingFilters();
    }));
    // The old level, option and class belong to the former school, so the choice is dropped and no
    // class is listed until a new level is chosen. The identity rows do not depend on the school
    // and stay.
    EXPECT_EQ(form->cascade()->selectedLevel(), std::nullopt);
    EXPECT_EQ(form->cascade()->selectedClass(), std::nullopt);
    EXPECT_TRUE(form->cascade()->classRooms().isEmpty());
    EXPECT_EQ(server.requests("GET", "/academic-structure/filters-context").last().query.value("degree_school_id"),
              other.uuid);
    auto* lastName = form->findChild<QLineEdit*>("createLastName");
    ASSERT_TRUE(lastName);
    EXPECT_EQ(lastName->text(), " Tshisekedi ");
}

TEST_F(CreateStudentJourney, Back_ClosesTheCardThenLeavesItToTheShell) {
    StudentsPage page;
    CreateStudentForm* form = openCard(page);
    ASSERT_TRUE(form);
    // The result says whether the press was used. The first closes the card; the second finds
    // nothing to close on this page and returns false, which leaves it to the shell.
    EXPECT_TRUE(AppBackDispatcher::instance().handle());
    EXPECT_FALSE(page.isCreateFormOpen());
    EXPECT_FALSE(AppBackDispatcher::instance().handle());
}

// Adds a width to the same set-up, so each value given at the end of the file runs as a test of
// its own, with a new page.
class CreateStudentLayout : public CreateStudentJourney, public ::testing::WithParamInterface<int> {};

TEST_P(CreateStudentLayout, EveryWidth_CardFitsTheWindow) {
    const int width = GetParam();
    StudentsPage page;
    CreateStudentForm* form = openCard(page, width);
    ASSERT_TRUE(form);
    // Lets the pending resize and layout events run, so that the positions read below are the
    // final ones.
    QCoreApplication::processEvents();
    for (const char* name : {"matriculeField", "createLastName", "createPhone", "cascadeClassCombo", "createSaveButton",
                             "createCancelButton", "createCloseButton"}) {
        auto* w = form->findChild<QWidget*>(name);
        ASSERT_TRUE(w) << name;
        // The widget's right edge in the page's coordinates; past the width it would be cut off or
        // need sideways scrolling.
        const QPoint right = w->mapTo(&page, QPoint(w->width(), 0));
        EXPECT_LE(right.x(), width) << name;
    }
    // Positions are compared in the page's coordinates because the two buttons need not share a
    // parent. A larger y means lower on the page, a smaller x further left.
    auto* save = form->findChild<QWidget*>("createSaveButton");
    auto* cancel = form->findChild<QWidget*>("createCancelButton");
    ASSERT_TRUE(save && cancel);
    // on mobile "Annuler" stands under the save button, elsewhere before it on one line
    if (width < 600)
        EXPECT_GT(cancel->mapTo(&page, QPoint()).y(), save->mapTo(&page, QPoint()).y());
    else
        EXPECT_LT(cancel->mapTo(&page, QPoint()).x(), save->mapTo(&page, QPoint()).x());
}

// One width under the limit of 600 tested above, where the buttons are stacked, and two over it,
// where they share a line.
INSTANTIATE_TEST_SUITE_P(Widths, CreateStudentLayout, ::testing::Values(390, 800, 1280));
