// The profile editor: which fields are required, what a save sends, the server's field errors
// under their fields, other failures, and the date picker.
#include "profile_test_fixture.h"

#include "core/navigation/snack_bar.h"
#include "core/utils/json_parse.h"
#include "core/widgets/custom_text_field.h"
#include "features/auth/presentation/widgets/edit_profile_sheet.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace ProfileTestData;

namespace {

// The path ends in the user's uuid, so a user opened for a save must carry `kUserUuid`, or the
// request misses the scripted route.
const QString kPath = QStringLiteral("/user-degree-assignments/update-with-person/") + kUserUuid;

// `json` must be the text of a JSON object, since the parse result is used without a check.
UserModel userFrom(const QByteArray& json) { return UserModel::fromJson(JsonText::parse(json)->get_object()); }

// Shows the sheet over a host page and records how it ended. `done` turns true once the sheet
// completes and `result` then holds the saved user, so `done` with an empty `result` means it was
// closed without saving.
class EditProfileSheetTest : public ProfileUiTest {
protected:
    void SetUp() override {
        ProfileUiTest::SetUp();
        host = show(new QWidget);
    }

    // Opens the editor for `user` over the host page.
    EditProfileSheet* open(const QByteArray& user) {
        // Cleared on each opening, so a test that opens the sheet several times waits for the
        // latest one to close and not for an earlier one.
        result.reset();
        done = false;
        // The fixture's own receiver: a sheet still open when the test ends completes while the
        // window (a base member) is destroyed, after this fixture's members are gone.
        QCoro::connect(showEditProfileSheet(host, userFrom(user)), &receiver, [this](std::optional<UserModel> saved) {
            result = std::move(saved);
            done = true;
        });
        sheet = shown<EditProfileSheet>(host);
        EXPECT_TRUE(sheet);
        return sheet;
    }
    // Gives null when no field has that object name; callers use the result directly, so a renamed
    // field shows up as a crash rather than a failed check.
    CustomTextField* field(const char* name) const {
        return sheet->findChild<CustomTextField*>(QString::fromLatin1(name));
    }
    // Goes through key events so that the sheet sees an edit as it would from a user. Everything
    // is selected first, so the first key replaces the old text. An empty text needs Backspace,
    // because `keyClicks` with no characters would send nothing and leave the old value.
    void type(const char* name, const QString& text) {
        QLineEdit* edit = field(name)->lineEdit();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(edit, text);
    }
    void saveAndWait() {
        click(sheet->findChild<QWidget*>(QStringLiteral("saveButton")));
        // A destroyed sheet counts as finished, since a successful save closes it. When the local
        // checks refuse the save, `isSaving()` is already false and the wait ends at once.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet || !sheet->isSaving(); }));
    }
    JsonObject sentPerson() const {
        const auto body = JsonText::parse(server.requests(QStringLiteral("PUT"), kPath).last().body);
        return JsonParse::field(body->get_object(), "person").as_object();
    }

    QWidget* host = nullptr;
    // A `QPointer` turns null when the sheet is deleted, which `saveAndWait` relies on.
    QPointer<EditProfileSheet> sheet;
    std::optional<UserModel> result;
    bool done = false;
    QObject receiver;  // last: destroyed before `result` and `done`
};

}  // namespace

TEST_F(EditProfileSheetTest, Open_StoredValues_MakeThoseFieldsRequired) {
    open(fullUser());

    EXPECT_EQ(field("emailField")->text(), QStringLiteral("awa@ecole.example"));
    EXPECT_EQ(field("dateOfBirthField")->text(), QStringLiteral("2001-05-03"));
    // The item's data holds the code that is sent to the server, so this check does not depend on
    // the displayed label.
    EXPECT_EQ(sheet->findChild<QComboBox*>(QStringLiteral("genderCombo"))->currentData().toString(), QStringLiteral("female"));
    for (const char* key : {"email", "phone", "person.last_name", "person.first_name", "person.gender",
                            "person.birth.date_of_birth", "person.birth.place_of_birth", "person.address.number",
                            "person.address.avenue", "person.address.commune"})
        EXPECT_TRUE(sheet->isRequired(QString::fromLatin1(key))) << key;
    // The middle name is the exception: it stays optional, and its label therefore has no star.
    EXPECT_FALSE(sheet->isRequired(QStringLiteral("person.middle_name")));
    EXPECT_EQ(field("emailField")->label(), QStringLiteral("Email *"));
    EXPECT_EQ(field("middleNameField")->label(), QStringLiteral("Post-nom"));

    // No save is attempted here: emptying a required field must show its error straight away.
    type("emailField", QString());
    type("communeField", QString());
    EXPECT_EQ(sheet->errorFor(QStringLiteral("email")), QStringLiteral("Email requis"));
    EXPECT_EQ(sheet->errorFor(QStringLiteral("person.address.commune")), QStringLiteral("Commune requise"));
}

TEST_F(EditProfileSheetTest, Open_EmptyProfile_LeavesAllButTheNamesOptional) {
    // Malformed on purpose: "M" is not one of the combo's codes and `birth` is a text instead of
    // an object. Both must be read as having no value, which leaves their fields optional.
    open(R"({"id":5,"person":{"gender":"M","birth":"x"}})");

    EXPECT_EQ(field("emailField")->label(), QStringLiteral("Email"));
    EXPECT_EQ(field("lastNameField")->label(), QStringLiteral("Nom *"));
    EXPECT_EQ(sheet->findChild<QComboBox*>(QStringLiteral("genderCombo"))->currentData().toString(), QString());
    for (const char* key : {"email", "phone", "person.gender", "person.birth.date_of_birth", "person.address.number"})
        EXPECT_FALSE(sheet->isRequired(QString::fromLatin1(key))) << key;

    // No answer is scripted for the PUT, because the two missing names must stop the save before
    // any request leaves.
    saveAndWait();
    EXPECT_EQ(sheet->errorFor(QStringLiteral("person.last_name")), QStringLiteral("Nom requis"));
    EXPECT_EQ(sheet->errorFor(QStringLiteral("person.first_name")), QStringLiteral("Prénom requis"));
    EXPECT_EQ(sheet->errorFor(QStringLiteral("email")), QString());
    EXPECT_TRUE(server.requests().isEmpty());

    // An optional field may stay empty, but once filled its form is still checked: "awa.ecole" has
    // no @.
    type("emailField", QStringLiteral("awa.ecole"));
    EXPECT_EQ(sheet->errorFor(QStringLiteral("email")), QStringLiteral("Email invalide"));
}

TEST_F(EditProfileSheetTest, Save_Values_SendsTrimmedTextsAndClosesWithTheServersUser) {
    // This answer carries no user, so the one handed back has to come from the `/auth/me` request
    // that follows the save.
    server.onJson(QStringLiteral("PUT"), kPath, R"({"success":true})");
    server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(userJson(person(R"("first_name":"Marc")"))));
    open(R"({"id":12,"uuid":")" + kUserUuid.toUtf8() + R"(","person":{"middle_name":"Kanku"}})");
    type("lastNameField", QStringLiteral("  Ilunga "));
    type("firstNameField", QStringLiteral("Marc"));
    // Only spaces, which trim to nothing. The key is then absent from the body below, even though
    // the user was opened with "Kanku".
    type("middleNameField", QStringLiteral("   "));
    type("placeOfBirthField", QStringLiteral(" Lubumbashi "));
    type("phoneField", QStringLiteral(" +243 99 "));
    QComboBox* gender = sheet->findChild<QComboBox*>(QStringLiteral("genderCombo"));
    gender->setCurrentIndex(gender->findData(QStringLiteral("other")));
    // Qt emits `activated` only for a choice made by the user, not for `setCurrentIndex`, so the
    // signal is sent by hand to stand for that choice.
    emit gender->activated(gender->currentIndex());

    saveAndWait();

    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(JsonParse::asText(*result->person, "first_name"), QStringLiteral("Marc"));
    // The whole body is compared as text, so key order and left-out keys are checked too. " +243
    // 99 " is sent as "+243 99" at the top level, `birth` holds just the place, and there is no
    // email, middle name or address.
    const auto body = JsonText::parse(server.requests(QStringLiteral("PUT"), kPath).last().body)->get_object();
    EXPECT_EQ(JsonText::toString(body),
              QStringLiteral(R"({"phone":"+243 99","person":{"last_name":"Ilunga","first_name":"Marc","gender":"other",)"
                             R"("birth":{"place_of_birth":"Lubumbashi"}}})"));
}

TEST_F(EditProfileSheetTest, Save_FieldErrors_ShowUnderTheirFieldsUntilEdited) {
    // The server's names differ from the sheet's keys: "user.email" belongs to `email` and
    // "person.address.house_number" to `person.address.number`, while "avatar" has no field here.
    server.onJson(QStringLiteral("PUT"), kPath,
                  R"({"message":"Données invalides","errors":{"user.email":["Cet e-mail est déjà pris."],)"
                  R"("phone":["Numéro invalide."],"person.birth.date_of_birth":["Date trop récente."],)"
                  R"("person.address.house_number":["Numéro de maison invalide."],"avatar":["Image trop lourde."]}})",
                  422);
    open(fullUser());

    saveAndWait();

    EXPECT_FALSE(done);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->errorFor(QStringLiteral("email")), QStringLiteral("Cet e-mail est déjà pris."));
    EXPECT_EQ(sheet->errorFor(QStringLiteral("phone")), QStringLiteral("Numéro invalide."));
    EXPECT_EQ(sheet->errorFor(QStringLiteral("person.birth.date_of_birth")), QStringLiteral("Date trop récente."));
    EXPECT_EQ(sheet->errorFor(QStringLiteral("person.address.number")), QStringLiteral("Numéro de maison invalide."));
    // Five errors were sent and four are kept, as "avatar" matches no field. Since the others are
    // shown under their fields, no snack bar appears.
    EXPECT_EQ(sheet->serverErrors().size(), 4);
    EXPECT_FALSE(SnackBar::current(sheet));
    EXPECT_TRUE(sheet->findChild<QPushButton*>(QStringLiteral("cancelButton"))->isEnabled());

    // Editing a field drops the server's error for that field alone; the email keeps its own, as
    // the last check shows.
    type("phoneField", QStringLiteral("+243 81"));
    EXPECT_EQ(sheet->errorFor(QStringLiteral("phone")), QString());
    EXPECT_FALSE(sheet->serverErrors().contains(QStringLiteral("phone")));
    type("phoneField", QString());
    EXPECT_EQ(sheet->errorFor(QStringLiteral("phone")), QStringLiteral("Téléphone requis"));  // the local rule again
    EXPECT_EQ(sheet->errorFor(QStringLiteral("email")), QStringLiteral("Cet e-mail est déjà pris."));
}

TEST_F(EditProfileSheetTest, Save_OtherFailure_ShowsTheMessageAndKeepsWhatWasTyped) {
    // With no `errors` object there is no field to attach the failure to, so the message goes to a
    // snack bar on the sheet.
    server.onJson(QStringLiteral("PUT"), kPath, R"({"message":"Serveur en maintenance"})", 503);
    open(fullUser());
    type("avenueField", QStringLiteral("Lumumba"));

    saveAndWait();

    ASSERT_TRUE(SnackBar::current(sheet));
    EXPECT_EQ(SnackBar::current(sheet)->text(), QStringLiteral("Serveur en maintenance"));
    EXPECT_EQ(field("avenueField")->text(), QStringLiteral("Lumumba"));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(done);
}

TEST_F(EditProfileSheetTest, Saving_ButtonsDisabled_ThenCancelClosesWithNothing) {
    // The answer is held back for 300 ms so that the saving state lasts long enough to be
    // observed.
    server.on(QStringLiteral("PUT"), kPath, [](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(R"({"message":"Erreur"})", 500);
        r.delayMs = 300;
        return r;
    });
    open(fullUser());

    click(sheet->findChild<QWidget*>(QStringLiteral("saveButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet->isSaving(); }));
    auto* cancel = sheet->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("saveButton"))->isEnabled());
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("saveSpinner"))->isVisible());
    QTest::keyClick(sheet->window(), Qt::Key_Escape);  // no way out while the answer is awaited
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !sheet->isSaving(); }));

    // The failed save must have enabled the button again, otherwise this click would do nothing
    // and the wait below would run out.
    click(cancel);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    EXPECT_FALSE(result);
}

TEST_F(EditProfileSheetTest, DatePicker_StoredDate_OpensOnItAndWritesTheChoice) {
    open(fullUser());
    QLineEdit* date = field("dateOfBirthField")->lineEdit();
    // The date cannot be typed, so it changes only through the picker, which opens from the field
    // itself or from its suffix button; both ways are used below.
    EXPECT_TRUE(date->isReadOnly());

    QTest::mouseClick(date, Qt::LeftButton);
    QDialog* picker = openedDialog(sheet, QStringLiteral("datePickerDialog"));
    ASSERT_TRUE(picker);
    auto* calendar = picker->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
    EXPECT_EQ(calendar->selectedDate(), QDate(2001, 5, 3));
    EXPECT_EQ(calendar->minimumDate(), QDate(1920, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate::currentDate());
    // Picked and then cancelled: the field must keep 2001-05-03, since a selection counts only
    // once it is confirmed.
    calendar->setSelectedDate(QDate(1999, 12, 31));
    click(picker->findChild<QPushButton*>(QStringLiteral("datePickerCancel")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !picker->isVisible(); }));
    EXPECT_EQ(date->text(), QStringLiteral("2001-05-03"));

    // The second way in, through the suffix button, this time confirmed with OK.
    click(field("dateOfBirthField")->findChild<QWidget*>(QStringLiteral("suffixButton")));
    picker = openedDialog(sheet, QStringLiteral("datePickerDialog"));
    ASSERT_TRUE(picker);
    picker->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2001, 5, 4));
    click(picker->findChild<QPushButton*>(QStringLiteral("datePickerOk")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return date->text() == QStringLiteral("2001-05-04"); }));
}

TEST(EditProfileSheetRules, InitialPickerDate_Texts_GiveADayWithinTheRange) {
    // Passed in as a fixed day, so the results do not depend on when the tests run.
    const QDate today(2025, 6, 15);
    EXPECT_EQ(EditProfileSheet::initialPickerDate(QStringLiteral("2001-05-03"), today), QDate(2001, 5, 3));
    // Only the year-month-day form is read. Another form, like an empty text, falls back to 1
    // January 2005.
    EXPECT_EQ(EditProfileSheet::initialPickerDate(QStringLiteral("03/05/2001"), today), QDate(2005, 1, 1));
    EXPECT_EQ(EditProfileSheet::initialPickerDate(QString(), today), QDate(2005, 1, 1));
    // A readable date outside the range is moved to the nearest end: 1900-02-01 becomes
    // 1920-01-01, and 2030-01-01 becomes `today`.
    EXPECT_EQ(EditProfileSheet::initialPickerDate(QStringLiteral("1900-02-01"), today), QDate(1920, 1, 1));
    EXPECT_EQ(EditProfileSheet::initialPickerDate(QStringLiteral("2030-01-01"), today), today);
}

TEST(EditProfileSheetRules, FieldKeyForServerName_Names_MapByTheFirstMatchingRule) {
    // Rule order shows in "phone_number": it contains both "phone" and "number", yet must map to
    // the address number and not to the phone. "email_confirmation" must map to nothing, so
    // containing "email" is not enough. Names are accepted with or without their "person." prefix.
    const QList<std::pair<const char*, std::optional<QString>>> cases{
        {"email", "email"},
        {"user.email", "email"},
        {"email_confirmation", std::nullopt},
        {"person.phone", "phone"},
        {"person.last_name", "person.last_name"},
        {"first_name", "person.first_name"},
        {"person.middle_name", "person.middle_name"},
        {"person.gender", "person.gender"},
        {"person.birth.place_of_birth", "person.birth.place_of_birth"},
        {"person.birth.date_of_birth", "person.birth.date_of_birth"},
        {"address.commune", "person.address.commune"},
        {"person.address.avenue", "person.address.avenue"},
        {"person.address.number", "person.address.number"},
        {"phone_number", "person.address.number"},
        {"avatar", std::nullopt}};
    for (const auto& [name, key] : cases)
        EXPECT_EQ(EditProfileSheet::fieldKeyForServerName(QString::fromLatin1(name)), key) << name;
}

TEST_F(EditProfileSheetTest, Layout_ThreeWidths_NothingCutOrOverlapping) {
    for (const int width : {390, 800, 1280}) {
        // The window is resized and its events processed before the sheet opens, so the sheet is
        // laid out against the new size.
        host->window()->resize(width, 844);
        QApplication::processEvents();
        open(fullUser());
        const QStringList problems = LayoutCheck::problems(sheet->window());
        EXPECT_TRUE(problems.isEmpty()) << width << ": " << problems.join('\n').toStdString();
        // The sheet takes 92 % of the window's height: 844 * 0.92 = 776.48, so with a tolerance of
        // 2 a height from 775 to 778 passes.
        EXPECT_NEAR(sheet->window()->height(), 844 * 0.92, 2);
        // Closed before the next width, so that each round examines a single sheet; `open` resets
        // `done` for the next wait.
        click(sheet->findChild<QPushButton*>(QStringLiteral("cancelButton")));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return done; }));
    }
}
