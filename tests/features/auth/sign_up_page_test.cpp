/*
 * Walks the three-step school registration (administrator, school, address) with real widgets and
 * a fake server, and checks the body sent, the moves between steps and the page that follows.
 * Opening the page loads cities and regimes; "Suivant" checks the current step, and on the last
 * one the same button sends the registration. A refusal that names fields brings the wizard back
 * to the earliest step concerned, while an accepted one goes on to the profile and the
 * registration status, which choose the next page. The helpers share one page pointer, so a test
 * opens the page before it fills anything. Answers that differ from the fixture's defaults must be
 * set before the request they serve.
 */
#include "registration_pages_fixture.h"

#include "support/layout_check.h"
#include "support/wheel_audit.h"

#include "core/utils/json_parse.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/gps_location_picker.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/phone_number_field.h"
#include "core/widgets/wheel_guard.h"
#include "features/auth/presentation/pages/registration_email_verification_page.h"
#include "features/auth/presentation/pages/school_registration_pending_page.h"
#include "features/auth/presentation/pages/sign_up_page.h"
#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/auth/presentation/widgets/school_form_fields.h"
#include "features/auth/presentation/widgets/sign_up_form_fields.h"
#include "features/auth/presentation/widgets/sign_up_step_indicator.h"

#include <boost/json.hpp>

#include <QComboBox>
#include <QToolButton>

using namespace AuthTestData;
using namespace AccountPagesData;

namespace {

// Two cities of different shape: the first has a uuid and a country, the second has neither. The
// tests choose the second, shown as "Matadi (Kongo-Central)" and sent as city 3, so the optional
// parts must not be needed.
const QByteArray kCities = envelope(R"([
    {"id":1,"uuid":"8e1f7a10-2b3c-4d5e-8f90-a1b2c3d4e5f6","title":"Kinshasa","code":"KIN",
     "province":{"id":10,"title":"Kinshasa"},"country":{"id":1,"title":"RD Congo"}},
    {"id":3,"title":"Matadi","code":"MAT","province":{"id":12,"title":"Kongo-Central"}}])");
// The regime has both an id and a uuid, and the registration is expected to send the uuid.
const QByteArray kRegimes = envelope(R"([{"id":4,"uuid":"2d7c1e0a-5b6f-4a3e-9c8d-7e6f5a4b3c2d","title":"Privé"}])");

// Fixture of the wizard tests. It serves the lists the page loads and keeps the open page for the
// helpers, which fill the steps with values that pass the page's checks.
class SignUpPageTest : public RegistrationPagesTest {
protected:
    void SetUp() override {
        // The base goes first, as it prepares what the lines below add to; a test can still
        // replace any of these answers afterwards.
        RegistrationPagesTest::SetUp();
        server.onJson("GET", "/cities", kCities);
        server.onJson("GET", "/regimes/active", kRegimes);
        // The pages that follow a registration read their support contacts: none here.
        server.onJson("GET", "/customer-support", envelope("{}"));
    }

    SignUpPage* open() {
        navigator->push(AccountPagesData::standIn("testSignInPage"));
        page = new SignUpPage;
        navigator->push(page);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return !page->addressFields()->cities().isEmpty(); }));
        settle();
        return page;
    }
    // Finds the field by its object name and gives its inner line edit. A wrong name gives a null
    // field, which is dereferenced at once. The phone is reached through the school fields
    // instead.
    QLineEdit* edit(const char* name) const { return page->findChild<CustomTextField*>(name)->lineEdit(); }
    CustomTextField* field(const char* name) const { return page->findChild<CustomTextField*>(name); }
    void click(const char* name) const { QTest::mouseClick(page->findChild<QPushButton*>(name), Qt::LeftButton); }

    // The spaces around the name and the e-mail are deliberate: they show that the request is
    // trimmed while the fields keep what was typed. The password and its confirmation must be
    // equal for the step to pass.
    void fillUserStep() {
        type(edit("signUpNameField"), QStringLiteral("  Awa Mbuyi  "));
        type(edit("signUpEmailField"), QStringLiteral(" awa@ecole.example "));
        type(edit("signUpPasswordField"), kPassword);
        type(edit("signUpPasswordConfirmationField"), kPassword);
    }
    // The school e-mail is left blank, which the step allows, and the phone is typed without its
    // country code: 812345678 is sent as +243812345678.
    void fillSchoolStep() {
        type(edit("schoolNameField"), QStringLiteral(" EP Lumière "));
        type(page->schoolFields()->phoneField()->lineEdit(), QStringLiteral("812345678"));
    }
    // Needs the cities to be loaded, since it chooses one by its displayed text. The house number
    // stays empty, so it must be missing from the body.
    void fillAddressStep() {
        choose(page->addressFields()->cityDropdown(), QStringLiteral("Matadi (Kongo-Central)"));
        type(edit("communeField"), QStringLiteral(" Gombe "));
        type(edit("avenueField"), QStringLiteral("Av. de la Paix"));
    }
    // Expects a page just opened on its first step. The ASSERT leaves only this helper, not the
    // test that called it.
    void goToAddressStep() {
        fillUserStep();
        click("signUpNextButton");
        fillSchoolStep();
        click("signUpNextButton");
        ASSERT_EQ(page->currentStep(), 2);
    }

    // Parses the last registration sent; with none it gives an empty object, in which every key
    // reads as absent.
    JsonObject registerBody() const {
        const auto requests = server.requests("POST", "/register");
        if (requests.isEmpty()) return {};
        return JsonText::parse(requests.last().body).value_or(Json()).as_object();
    }
    // A missing key gives "<absent>", so it cannot be mistaken for a key sent with an empty text.
    static QString text(const JsonObject& o, const char* key) {
        return JsonParse::asText(o, key).value_or(QStringLiteral("<absent>"));
    }

    // The page under test, null until a test opens one. The helpers read it without a check, and
    // it must not be used once the navigator has replaced the page.
    SignUpPage* page = nullptr;
};

}  // namespace

TEST_F(SignUpPageTest, Wizard_ThreeValidSteps_SendsOneRegistrationWithTrimmedAndOptionalValues) {
    // given the registration accepted and the school waiting for approval
    server.onJson("POST", "/register", loginAnswer());
    server.onJson("GET", "/auth/me", envelope(userJson(R"("degree_assignments":[{"id":1}])")));
    server.onJson("GET", "/register/status", statusAnswer("pending"));
    open();

    // when the three steps are filled (no school e-mail, no number, a latitude and an unreadable
    // longitude typed by hand, a regime chosen) and sent
    fillUserStep();
    click("signUpNextButton");
    EXPECT_EQ(page->currentStep(), 1);
    // The circle of the first step is "done" only once its checks passed; it stays "current" when
    // they refuse.
    EXPECT_EQ(page->findChild<SignUpStepIndicator*>()->circle(0)->property("state").toString(), "done");
    fillSchoolStep();
    choose(page->schoolFields()->regimeDropdown(), QStringLiteral("Privé"));
    click("signUpNextButton");
    fillAddressStep();
    auto* gps = page->addressFields()->gpsPicker();
    gps->setCoordinates(QStringLiteral(" -4.325 "), QStringLiteral("15,3"), QString());
    // The same button serves all steps, and its label tells that the next press sends the form.
    EXPECT_EQ(page->findChild<CustomButton*>("signUpNextButton")->label(), "S'inscrire");
    click("signUpNextButton");

    // then one request carries the values as the wizard reads them
    ASSERT_TRUE(TestSupport::waitUntil([this] { return server.count("POST", "/register") == 1; }));
    const JsonObject body = registerBody();
    EXPECT_EQ(text(body, "name"), "Awa Mbuyi");
    EXPECT_EQ(text(body, "email"), "awa@ecole.example");
    EXPECT_EQ(text(body, "password"), kPassword);
    EXPECT_EQ(text(body, "password_confirmation"), kPassword);
    EXPECT_EQ(text(body, "school_name"), "EP Lumière");
    // Empty optional values are left out altogether rather than sent as empty texts; the same
    // holds for the number and the altitude below.
    EXPECT_FALSE(body.contains("school_email"));
    EXPECT_EQ(text(body, "phone"), "+243812345678");
    EXPECT_EQ(text(body, "city_id"), "3");
    EXPECT_EQ(text(body, "commune"), "Gombe");
    EXPECT_EQ(text(body, "avenue"), "Av. de la Paix");
    EXPECT_FALSE(body.contains("number"));
    // The latitude was given as " -4.325 " and arrives as a number. An unreadable value would fall
    // back to 0 and fail the comparison.
    EXPECT_DOUBLE_EQ(JsonParse::asDouble(body.at("lat")).value_or(0), -4.325);
    EXPECT_FALSE(body.contains("long"));  // "15,3" is not a number
    EXPECT_FALSE(body.contains("altitude"));
    EXPECT_EQ(text(body, "regime_uuid"), "2d7c1e0a-5b6f-4a3e-9c8d-7e6f5a4b3c2d");

    // and the waiting session replaces the page by the pending page, under the same degree holder
    ASSERT_TRUE(TestSupport::waitUntil([this] { return qobject_cast<SchoolRegistrationPendingPage*>(top()); }));
    EXPECT_EQ(Scope::of<DegreeCubit>(top()), rootDegree());
    EXPECT_EQ(navigator->depth(), 2);
    EXPECT_FALSE(passwordLogged());
}

TEST_F(SignUpPageTest, NextStep_InvalidAdministratorStep_StaysAndShowsTheMessages) {
    open();
    // Every field breaks its own rule: " A " counts 1 character once trimmed, "court" has 5 of the
    // 8 required, and "autre" differs from it. All four messages must show after one press, not
    // one at a time.
    type(edit("signUpNameField"), QStringLiteral(" A "));
    type(edit("signUpEmailField"), QStringLiteral("pas-un-email"));
    type(edit("signUpPasswordField"), QStringLiteral("court"));
    type(edit("signUpPasswordConfirmationField"), QStringLiteral("autre"));

    click("signUpNextButton");

    EXPECT_EQ(page->currentStep(), 0);
    EXPECT_EQ(page->findChild<SignUpStepIndicator*>()->circle(0)->property("state").toString(), "current");
    EXPECT_EQ(field("signUpNameField")->errorText(), "Le nom doit contenir au moins 2 caractères");
    EXPECT_EQ(field("signUpEmailField")->errorText(), "Email invalide");
    EXPECT_EQ(field("signUpPasswordField")->errorText(), "Le mot de passe doit contenir au moins 8 caractères");
    EXPECT_EQ(field("signUpPasswordConfirmationField")->errorText(), "Les mots de passe ne correspondent pas");
    EXPECT_TRUE(page->findChild<QWidget*>("signUpFooter")->isVisible());
    // There is nothing before the first step, so its back button is hidden.
    EXPECT_FALSE(page->findChild<QWidget*>("signUpPreviousButton")->isVisible());
}

TEST_F(SignUpPageTest, SchoolStep_OptionalFieldsCheckedOnlyWhenFilled_PreviousKeepsValues) {
    open();
    fillUserStep();
    click("signUpNextButton");

    // an e-mail and a phone left blank are not checked; a blank name is
    click("signUpNextButton");
    EXPECT_EQ(page->currentStep(), 1);
    EXPECT_EQ(field("schoolNameField")->errorText(), "Le nom de l'école est requis");
    EXPECT_TRUE(field("schoolEmailField")->errorText().isEmpty());
    EXPECT_TRUE(page->schoolFields()->phoneField()->errorText().isEmpty());

    // a typed phone too short is refused by the phone check
    type(page->schoolFields()->phoneField()->lineEdit(), QStringLiteral("81"));
    // Two characters where three are needed, so this press gives the length message and no longer
    // the one for a blank name.
    type(edit("schoolNameField"), QStringLiteral("EP"));
    click("signUpNextButton");
    EXPECT_EQ(field("schoolNameField")->errorText(), "Le nom de l'école doit contenir au moins 3 caractères");
    EXPECT_FALSE(page->schoolFields()->phoneField()->errorText().isEmpty());

    // going back keeps what was typed
    click("signUpPreviousButton");
    EXPECT_EQ(page->currentStep(), 0);
    // The spaces are still there: trimming applies to the values sent, not to the field.
    EXPECT_EQ(field("signUpNameField")->text(), "  Awa Mbuyi  ");
}

TEST_F(SignUpPageTest, Regimes_LoadFailure_HidesTheRegimeChoice) {
    // Replaces the fixture's answer before the page opens, because the page asks for its regimes
    // when it is created.
    server.onJson("GET", "/regimes/active", R"({"success":false,"message":"Indisponible"})", 500);
    open();
    fillUserStep();
    click("signUpNextButton");
    EXPECT_FALSE(page->schoolFields()->regimeDropdown()->isVisible());

    // with regimes the first entry is "none"
    server.onJson("GET", "/regimes/active", kRegimes);
    // A second page is opened to load the list afresh; the first one keeps its failed load. The
    // count of 2 is the "none" entry plus the single regime served.
    auto* other = new SignUpPage;
    navigator->push(other);
    ASSERT_TRUE(TestSupport::waitUntil([other] { return other->schoolFields()->regimeDropdown()->count() == 2; }));
    EXPECT_EQ(other->schoolFields()->regimeDropdown()->itemText(0), SchoolFormFields::kNoRegime);
}

// One refusal by the server and where it must lead: the step shown afterwards and the field that
// carries the message. The name becomes the end of the test's name.
struct ServerErrorCase {
    const char* name;
    QByteArray errors;  // the "errors" object of the 422 answer
    int expectedStep;
    const char* fieldName;  // the field that shows the first message, "" for none
    QString expectedMessage;
};
// Prints the case by its name in failure messages; GoogleTest finds it because it shares the
// struct's namespace.
void PrintTo(const ServerErrorCase& c, std::ostream* os) { *os << c.name; }

class SignUpServerErrorTest : public SignUpPageTest, public ::testing::WithParamInterface<ServerErrorCase> {};

// Sends a valid form from the last step, so any move to an earlier step is caused by the server's
// errors and not by the page's own checks.
TEST_P(SignUpServerErrorTest, Rejection_MovesToTheEarliestStepWithAnError_AndShowsItUnderItsField) {
    const ServerErrorCase& c = GetParam();
    // The case gives only the "errors" object; the last character closes the answer around it.
    server.onJson("POST", "/register", R"({"message":"Les données sont invalides.","errors":)" + c.errors + '}', 422);
    open();
    goToAddressStep();
    fillAddressStep();

    click("signUpNextButton");

    ASSERT_TRUE(TestSupport::waitUntil([this] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), "Les données sont invalides.");
    EXPECT_EQ(snackKind(), "error");
    EXPECT_EQ(page->currentStep(), c.expectedStep);
    // An error for a field the wizard does not show has no message to look for: the bar and the
    // unchanged step are the whole result.
    if (QString::fromLatin1(c.fieldName).isEmpty()) return;
    settle();
    // The phone is not a CustomTextField that can be looked up by name, so this name only selects
    // the branch that reads the phone widget.
    if (QString::fromLatin1(c.fieldName) == "schoolPhoneField") {
        auto* phone = page->schoolFields()->phoneField();
        EXPECT_EQ(phone->errorText(), c.expectedMessage);
        EXPECT_FALSE(page->schoolFields()->phoneCaption()->styleSheet().isEmpty());  // caption in the error colour
    } else {
        EXPECT_EQ(field(c.fieldName)->errorText(), c.expectedMessage);
    }
}

// The rows cover the choice of step and of message. E-mail (step 0) with commune (step 2) leads to
// 0; commune and avenue share step 2, where the avenue's message is checked. Both phone keys feed
// one field, and "phone" wins although "school_phone" comes first in the answer. An unknown field
// leaves the wizard on step 2, from which it was sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignUpServerErrorTest,
    ::testing::Values(ServerErrorCase{"EmailAndCommune",
                                      R"({"email":["Email déjà utilisé."],"commune":["Commune inconnue."]})", 0,
                                      "signUpEmailField", QStringLiteral("Email déjà utilisé.")},
                      ServerErrorCase{"CommuneAndAvenue",
                                      R"({"commune":["Commune inconnue."],"avenue":["Avenue inconnue."]})", 2,
                                      "avenueField", QStringLiteral("Avenue inconnue.")},
                      ServerErrorCase{"SchoolPhoneOnly", R"({"school_phone":["Numéro déjà pris."]})", 1,
                                      "schoolPhoneField", QStringLiteral("Numéro déjà pris.")},
                      ServerErrorCase{"PhoneWinsOverSchoolPhone", R"({"school_phone":["B"],"phone":["A"]})", 1,
                                      "schoolPhoneField", QStringLiteral("A")},
                      ServerErrorCase{"UnknownFieldOnly", R"({"lat":["Latitude invalide."]})", 2, "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignUpPageTest, ServerMessage_StaysUntilTheFieldIsEdited_ThenTheWizardGoesOn) {
    server.onJson("POST", "/register",
                  R"({"message":"Les données sont invalides.","errors":{"email":["Email déjà utilisé."],)"
                  R"("commune":["Commune inconnue."]}})",
                  422);
    open();
    goToAddressStep();
    fillAddressStep();
    click("signUpNextButton");
    // The refused registration was sent from step 2, so reaching step 0 shows that the answer has
    // been handled.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->currentStep() == 0; }));
    settle();

    // a field that shows a server message refuses "Suivant" until it is edited
    EXPECT_EQ(field("signUpEmailField")->errorText(), "Email déjà utilisé.");
    // The address itself is well formed, so only the server's message can hold this step back.
    click("signUpNextButton");
    EXPECT_EQ(page->currentStep(), 0);

    // editing it removes the message; the other step keeps its own
    edit("signUpEmailField")->selectAll();
    type(edit("signUpEmailField"), QStringLiteral("direction@ecole.example"));
    // The stored error goes away together with the text under the field; if it stayed, the next
    // press would be refused again.
    EXPECT_FALSE(page->fieldErrors().contains("email"));
    EXPECT_TRUE(field("signUpEmailField")->errorText().isEmpty());
    // Two presses, from step 0 to 1 and from 1 to 2; the school step still holds the values typed
    // earlier.
    click("signUpNextButton");
    click("signUpNextButton");
    ASSERT_EQ(page->currentStep(), 2);
    EXPECT_EQ(field("communeField")->errorText(), "Commune inconnue.");

    // the commune's first edit removes its message and the field's own check applies again
    edit("communeField")->selectAll();
    // Deleting the selected text is a single edit that leaves the field empty, so it removes the
    // server's message and also makes the field's own check fail.
    QTest::keyClick(edit("communeField"), Qt::Key_Delete);
    EXPECT_TRUE(page->fieldErrors().isEmpty());
    EXPECT_FALSE(page->addressFields()->validate());
    EXPECT_EQ(field("communeField")->errorText(), "La commune est requise");
}

TEST_F(SignUpPageTest, Rejection_WithoutFieldErrors_KeepsTheStepAndShowsTheMessageEachTime) {
    server.onJson("POST", "/register", R"({"success":false,"message":"Serveur en maintenance."})", 503);
    open();
    goToAddressStep();
    fillAddressStep();

    click("signUpNextButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snackText() == "Serveur en maintenance."; }));
    // a second identical failure shows its snack bar again
    SnackBar::current(window.get())->setText(QString());
    // While the page is busy the button is hidden behind the indicator, so the second press has to
    // wait for the end of the first attempt.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isBusy(); }));
    click("signUpNextButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snackText() == "Serveur en maintenance."; }));

    EXPECT_EQ(page->currentStep(), 2);
    EXPECT_TRUE(page->fieldErrors().isEmpty());
    // Both presses reached the server, so the second message comes from a second answer.
    EXPECT_EQ(server.count("POST", "/register"), 2);
}

TEST_F(SignUpPageTest, Busy_WhileTheRegistrationRuns_ButtonsGiveWayToTheIndicatorAndFieldsAreOff) {
    server.on("POST", "/register", [](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(R"({"success":false,"message":"Refusé."})", 400);
        // The answer is held for 400 ms so that the busy page can be looked at.
        r.delayMs = 400;
        return r;
    });
    open();
    goToAddressStep();
    fillAddressStep();

    click("signUpNextButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->isBusy(); }));

    EXPECT_TRUE(page->findChild<LoadingIndicator*>("signUpLoading")->isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>("signUpNextButton")->isVisible());
    EXPECT_FALSE(edit("communeField")->isEnabled());
    EXPECT_FALSE(page->addressFields()->cityDropdown()->isEnabled());
    // The fields of the steps not shown are switched off too, not only those of the current one.
    EXPECT_FALSE(edit("signUpEmailField")->isEnabled());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->isBusy(); }));
    EXPECT_TRUE(edit("communeField")->isEnabled());
    // One press gave one registration, also after the form came back.
    EXPECT_EQ(server.count("POST", "/register"), 1);
}

TEST_F(SignUpPageTest, Cities_LoadFailure_ShowsTheErrorWithRetry_AndNoCityIsRefused) {
    server.onJson("GET", "/cities", R"({"success":false,"message":"Service des villes indisponible"})", 500);
    // Opens the page by hand, because open() waits for cities that will not come here.
    navigator->push(AccountPagesData::standIn("testSignInPage"));
    page = new SignUpPage;
    navigator->push(page);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find<QLabel>("citiesError")->text().startsWith("Erreur: "); }));
    EXPECT_EQ(find<QLabel>("citiesError")->text(), "Erreur: Service des villes indisponible");

    // without cities the last step refuses with the red snack bar
    goToAddressStep();
    // The address fields are hidden while the cities are missing, so the step is sent as it is,
    // without being filled.
    EXPECT_FALSE(page->addressFields()->isVisible());
    click("signUpNextButton");
    EXPECT_EQ(snackText(), "Veuillez sélectionner une ville");
    // The refusal comes from the page itself: nothing was sent.
    EXPECT_EQ(server.count("POST", "/register"), 0);

    // "Réessayer" loads them again
    server.onJson("GET", "/cities", kCities);
    click("citiesRetryButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->addressFields()->isVisible(); }));
    // Both cities of the second answer are there, so the retry replaced the failed load without
    // reopening the page.
    EXPECT_EQ(page->addressFields()->cities().size(), 2);
}

TEST_F(SignUpPageTest, Session_VerificationNeededOrSignedIn_ReplacesThePage) {
    // an unverified e-mail: the verification page
    server.onJson("POST", "/register", loginAnswer());
    server.onJson("GET", "/auth/me", envelope(userJson(R"("degree_assignments":[{"id":1}])")));
    // Still pending, but with the e-mail not verified: the verification page comes before the
    // waiting page of the first test.
    server.onJson("GET", "/register/status", statusAnswer("pending", "EP Lumière", false));
    open();
    goToAddressStep();
    fillAddressStep();
    click("signUpNextButton");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return qobject_cast<RegistrationEmailVerificationPage*>(top()); }));
    EXPECT_EQ(Scope::of<DegreeCubit>(top()), rootDegree());

    // an approved school: the home page
    server.onJson("GET", "/register/status", envelope(R"({"registration_status":"approved","can_access":true})"));
    // Clears the pages of the first half, so that the second registration starts from a fresh
    // wizard.
    navigator->replaceAll(AccountPagesData::standIn("testSignInPage"));
    open();
    goToAddressStep();
    fillAddressStep();
    click("signUpNextButton");
    // The top route is tested for null first, as the condition is evaluated again and again while
    // routes change.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return top() && top()->objectName() == "testHomePage"; }));
}

TEST_F(SignUpPageTest, BackAndSignInLink_CloseThePage) {
    open();
    QTest::mouseClick(page->findChild<QToolButton*>("signUpBackButton"), Qt::LeftButton);
    EXPECT_EQ(top()->objectName(), "testSignInPage");

    // The first wizard was closed by its back button, so a new one is opened to try the link.
    open();
    click("signUpSignInButton");
    EXPECT_EQ(top()->objectName(), "testSignInPage");
}

TEST_F(SignUpPageTest, Layout_EveryStepAtTheThreeWidths_NothingCutOrOverlapping) {
    open();
    // Checks the step now shown at a narrow, a middle and a wide window. It has to be called again
    // after each step, since only what is on screen at that moment can be measured.
    const auto checkAll = [this](const char* stepName) {
        for (int width : {390, 800, 1280}) {
            QStringList problems = LayoutCheck::problemsAtWidth(window.get(), width);
            // The shared location picker's one-line buttons are cut below 440 px (its own widget,
            // reported apart); everything else on the page must fit.
            problems.removeIf([](const QString& line) {
                return line.contains(QLatin1String("mapPickButton")) ||
                       line.contains(QLatin1String("manualEntryToggle"));
            });
            // The step's name and the problems are printed, as the line of the failure is the same
            // for all steps and widths.
            EXPECT_TRUE(problems.isEmpty()) << stepName << ": " << problems.join('\n').toStdString();
        }
    };
    checkAll("administrateur");
    fillUserStep();
    click("signUpNextButton");
    checkAll("école");
    fillSchoolStep();
    click("signUpNextButton");
    checkAll("adresse");
}

// A régime chosen in the school step, then the page scrolled with the wheel over the field that
// kept the focus of that choice: the choice stays.
TEST_F(SignUpPageTest, SchoolStep_ChoiceThenWheelOverTheField_TheChoiceStays) {
    WheelGuard::install();  // as the app does at start
    open();
    fillUserStep();
    click("signUpNextButton");
    ASSERT_EQ(page->currentStep(), 1);
    QComboBox* regime = page->schoolFields()->regimeDropdown();
    // Waits for the regime itself and not only the "none" entry: with a single entry there would
    // be nothing to choose and nothing for the wheel to change.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return regime->isVisible() && regime->count() == 2; }));

    const WheelAudit::Result chosen = WheelAudit::turnOverAfterChoice(window.get());
    EXPECT_EQ(chosen.changed, QStringList());
    // Guards the check above it: with no field turned over, the list of changed fields would be
    // empty for the wrong reason. The fields that could not be reached are printed to explain a
    // failure.
    EXPECT_GE(chosen.turnedOver, 1) << chosen.unreached.join(", ").toStdString();
    // "Privé" is the second entry and not the default one, so this shows both that the choice was
    // made and that the wheel did not undo it.
    EXPECT_EQ(regime->currentText(), QStringLiteral("Privé"));
    // and a field the user has not clicked keeps its value under the wheel
    EXPECT_EQ(WheelAudit::turnOverFields(window.get()).changed, QStringList());
}
