// Creating a school: the checks of the form, the request built from it with the address, the
// server's refusals (with their field messages), and what a success does.
#include "school_flow_fixture.h"

#include "features/auth/presentation/state/auth_bloc.h"
#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/schools/presentation/pages/create_school_page.h"

#include "core/widgets/custom_text_field.h"

#include <boost/json.hpp>

#include <QComboBox>
#include <QLineEdit>

using namespace FlowData;

namespace {

// A value that is not a JSON string gives an empty QString, so a wrong type shows up as a failed
// comparison and not as an exception. A missing key still throws earlier, in the at() of the
// caller.
QString text(const Json& value) { return value.is_string() ? QString::fromUtf8(value.as_string().c_str()) : QString(); }

// The session holder, published by hand.
class TestAuthBloc : public AuthBloc {
public:
    // The four collaborators are null because states are only pushed in through set(), so a test
    // must not call an operation that would need one of them.
    TestAuthBloc() : AuthBloc(nullptr, nullptr, nullptr, nullptr) {}
    void set(AuthState state) { emitState(std::move(state)); }
};

// The order matters: the dropdown is chosen by position, so index 0 is Kinshasa and index 1 is
// Matadi.
const QByteArray kCities =
    envelope(R"([{"id":3,"uuid":"c1c1c1c1-1111-4111-8111-111111111111","title":"Kinshasa"},)"
             R"({"id":4,"uuid":"c2c2c2c2-2222-4222-8222-222222222222","title":"Matadi"}])");

class CreateSchoolPageTest : public SchoolFlowTest {
protected:
    void SetUp() override {
        SchoolFlowTest::SetUp();
        // The factory is what fills in auth, so the Scope::of lookup below has to come before
        // auth->set(), which would otherwise dereference a null pointer.
        Scope::provideRoot<AuthBloc>([this] {
            auto* bloc = new TestAuthBloc;
            auth = bloc;
            return bloc;
        });
        Scope::of<AuthBloc>(nullptr);
        UserModel user;
        user.id = QStringLiteral("7");
        auth->set(AuthAuthenticated{user});
        server.onJson("GET", "/cities", kCities);
    }
    // Can be called several times in one test: the routes of the former call are replaced and the
    // old result is dropped before the new page is pushed.
    void open(int width = 1280) {
        navigator->replaceAll(new QWidget);
        page = new CreateSchoolPage;
        result.reset();
        // The lambda captures nothing and takes what it needs as parameters. Parameters are kept
        // in the coroutine frame, while captures would die with the temporary lambda at the first
        // suspension.
        [](Navigator* nav, QWidget* route, std::optional<QVariant>* out) -> QCoro::Task<> {
            *out = co_await nav->pushForResult(route);
        }(navigator.get(), page, &result);
        stack->resize(width, 800);
        stack->show();
    }
    // Two is the number of entries in kCities. Waiting for both the visible fields and the full
    // list matters because chooseCity() uses an index into that list.
    bool citiesShown() {
        return TestSupport::waitUntil([this] {
            auto* address = find<AddressFormFields>("schoolAddressFields");
            return address && address->isVisible() && address->cities().size() == 2;
        });
    }
    // Replaces the whole content, so an empty value clears the field. The ASSERT leaves this
    // helper alone; the calling test goes on after it.
    void type(const QString& field, const QString& value) {
        auto* f = find<CustomTextField>(field);
        ASSERT_NE(f, nullptr) << field.toStdString();
        f->lineEdit()->clear();
        // QTest types ASCII only: accented letters go in as text.
        f->lineEdit()->setFocus();
        f->lineEdit()->insert(value);
    }
    // QComboBox emits activated for a user's choice and not for setCurrentIndex(), so the signal
    // is sent by hand to take the same path as a click.
    void chooseCity(int index) {
        QComboBox* combo = find<AddressFormFields>("schoolAddressFields")->cityDropdown();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The padding around the name and the commune is deliberate: the request test expects "Lycée
    // Umoja" and "Gombe" from it. Index 1 picks Matadi, whose uuid that test looks for in city_id.
    void fillValidForm() {
        type("schoolNameField", "  Lycée Umoja  ");
        chooseCity(1);
        type("communeField", " Gombe ");
        type("avenueField", "Liberté");
    }
    QString fieldError(const QString& name) { return find<CustomTextField>(name)->errorText(); }

    TestAuthBloc* auth = nullptr;
    QPointer<CreateSchoolPage> page;
    // Stays empty as long as the route is open, which lets a test tell a page still waiting for
    // the user from one closed with a value.
    std::optional<QVariant> result;
};

TEST_F(CreateSchoolPageTest, ValidForm_PostsTrimmedFieldsWithAddress_SelectsSchoolAndClosesWithTrue) {
    server.onJson("POST", "/schools", envelope(school(5, kSchoolUuidB, "Lycée Umoja")));
    open();
    ASSERT_TRUE(citiesShown());
    fillValidForm();
    type("schoolEmailField", "   ");
    // Eight characters is the shortest number accepted; the field checks below refuse seven.
    type("schoolPhoneField", "12345678");
    find<AddressFormFields>("schoolAddressFields")->setCoordinates("-4.32", "15.31", "");

    ASSERT_TRUE(tap("createSchoolSubmitButton"));

    ASSERT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }));
    EXPECT_EQ(*result, QVariant(true));
    const auto sent = server.requests("POST", "/schools");
    ASSERT_EQ(sent.size(), 1);
    const auto body = JsonText::parse(sent.first().body);
    ASSERT_TRUE(body && body->is_object());
    const auto& object = body->as_object();
    EXPECT_EQ(text(object.at("name")), "Lycée Umoja");
    EXPECT_EQ(text(object.at("city_id")), "c2c2c2c2-2222-4222-8222-222222222222");
    EXPECT_EQ(text(object.at("commune")), "Gombe");
    EXPECT_EQ(text(object.at("avenue")), "Liberté");
    EXPECT_EQ(text(object.at("phone")), "12345678");
    EXPECT_FALSE(object.contains("email"));  // blanks only: not sent
    EXPECT_FALSE(object.contains("number"));
    EXPECT_DOUBLE_EQ(object.at("lat").to_number<double>(), -4.32);
    EXPECT_FALSE(object.contains("altitude"));
    EXPECT_NE(object.at("uuid"), object.at("address_uuid"));
    EXPECT_EQ(sent.first().headers.value("authorization"), "Bearer jeton");
    // The selected school is awaited on its own, since the route's result does not prove that the
    // root holder has already changed.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return rootSchool()->state().has_value(); }));
    EXPECT_EQ(rootSchool()->state()->id, 5);
}

TEST_F(CreateSchoolPageTest, FieldChecks_NameLengthPhoneLengthAndEmail_NothingSent) {
    struct Case {
        const char* name;
        const char* email;
        const char* phone;
        const char* field;
        const char* message;
    };
    // The lengths count after trimming: "  AB  " is six characters typed but two kept, so it is
    // refused, while "ABC" with three passes and lets the next check speak. "1234567" is one digit
    // short of the minimum.
    const Case cases[] = {
        {"   ", "", "", "schoolNameField", "Le nom de l'école est requis"},
        {"  AB  ", "", "", "schoolNameField", "Le nom de l'école doit contenir au moins 3 caractères"},
        {"ABC", "pas-un-email", "", "schoolEmailField", "Email invalide"},
        {"ABC", "", "1234567", "schoolPhoneField", "Le numéro de téléphone doit contenir au moins 8 caractères"},
    };
    open();
    ASSERT_TRUE(citiesShown());
    fillValidForm();
    // All three fields are written again for each case, so a bad value from the case before cannot
    // cause the message. City and address stay valid from fillValidForm().
    for (const Case& c : cases) {
        type("schoolNameField", c.name);
        type("schoolEmailField", c.email);
        type("schoolPhoneField", c.phone);
        ASSERT_TRUE(tap("createSchoolSubmitButton"));
        EXPECT_EQ(fieldError(c.field), c.message) << c.field;
    }
    EXPECT_EQ(server.count("POST", "/schools"), 0);
}

// Everything but the city is filled in, so the missing choice is the one reason for the refusal.
// The snack is read right after the tap, without waiting.
TEST_F(CreateSchoolPageTest, NoCity_SnackAndCityMessage_NoRequest) {
    open();
    ASSERT_TRUE(citiesShown());
    type("schoolNameField", "Lycée Umoja");
    type("communeField", "Gombe");
    type("avenueField", "Liberté");
    ASSERT_TRUE(tap("createSchoolSubmitButton"));
    EXPECT_EQ(snack(), "Veuillez sélectionner une ville");
    EXPECT_EQ(server.count("POST", "/schools"), 0);
}

TEST_F(CreateSchoolPageTest, ServerRefuses422_SnackAndFieldMessages_FormKeptForRetry) {
    server.onJson("POST", "/schools",
                  R"({"message":"Les données sont invalides.","errors":{"name":["Ce nom est déjà pris."],)"
                  R"("avenue":["Avenue inconnue."]}})",
                  422);
    open();
    ASSERT_TRUE(citiesShown());
    fillValidForm();
    ASSERT_TRUE(tap("createSchoolSubmitButton"));
    // Both conditions are needed: the message alone could be seen while the page is still saving,
    // and the retry below needs a page that accepts a new submit.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !snack().isEmpty() && page && !page->isSaving(); }));
    // The answer's own message wins over the first field message.
    EXPECT_EQ(snack(), "Les données sont invalides.");
    EXPECT_EQ(fieldError("schoolNameField"), "Ce nom est déjà pris.");
    EXPECT_EQ(fieldError("avenueField"), "Avenue inconnue.");
    EXPECT_EQ(find<CustomTextField>("schoolNameField")->text(), "  Lycée Umoja  ");
    EXPECT_FALSE(result.has_value());

    // The second answer replaces the refusal for the same route. City and commune are not entered
    // again, so the retry also proves that the first attempt left them in place; the count of 2 is
    // the refused request plus the accepted one.
    server.onJson("POST", "/schools", envelope(school(5, kSchoolUuidB, "Lycée Umoja")));
    type("schoolNameField", "Lycée Umoja II");
    type("avenueField", "Kasa-Vubu");
    ASSERT_TRUE(tap("createSchoolSubmitButton"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }));
    EXPECT_EQ(server.count("POST", "/schools"), 2);
}

TEST_F(CreateSchoolPageTest, SignedOutOrBadLatitude_FailsBeforeAnyRequest) {
    open();
    ASSERT_TRUE(citiesShown());
    fillValidForm();
    find<AddressFormFields>("schoolAddressFields")->setCoordinates("nord", "", "");
    ASSERT_TRUE(tap("createSchoolSubmitButton"));
    auto* latitude = page->findChild<CustomTextField*>("latitudeField");
    ASSERT_TRUE(latitude);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return latitude->errorText() == "« nord » n'est pas un nombre"; }));
    EXPECT_EQ(server.count("POST", "/schools"), 0);

    auth->set(AuthUnauthenticated{});
    // The coordinates are emptied so that the latitude can no longer be what stops the submit,
    // leaving the missing session as the cause.
    find<AddressFormFields>("schoolAddressFields")->setCoordinates("", "", "");
    ASSERT_TRUE(tap("createSchoolSubmitButton"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return snack() == "Utilisateur non authentifié"; }));
    EXPECT_EQ(server.count("POST", "/schools"), 0);
    EXPECT_TRUE(TestSupport::waitUntil([this] { return page && !page->isSaving(); }));
}

TEST_F(CreateSchoolPageTest, CitiesFail_ErrorWithRetry_ThenAddressShown) {
    // Replaces the good answer given in SetUp(), and must do so before open(), as the page asks
    // for the cities when it opens. The good answer is put back before the retry is tapped.
    server.onJson("GET", "/cities", R"({"message":"Service indisponible"})", 503);
    open();
    ASSERT_TRUE(TestSupport::waitUntil([this] {
        QWidget* w = find("createSchoolCitiesError");
        return w && w->isVisible();
    }));
    server.onJson("GET", "/cities", kCities);
    ASSERT_TRUE(tap("createSchoolCitiesRetryButton"));
    EXPECT_TRUE(citiesShown());
}

TEST_F(CreateSchoolPageTest, LaidOutCleanlyAtEveryWidth) {
    for (const int width : {390, 800, 1280}) {
        open(width);
        ASSERT_TRUE(citiesShown());
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << width;
    }
}

}  // namespace
