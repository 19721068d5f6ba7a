// The degree-school form: the degrees it offers, the defaults taken from the school, the create
// and update requests, the logo sent after a save, and the refusals.
#include "school_flow_fixture.h"

#include "support/fake_plugins.h"

#include "features/auth/presentation/widgets/address_form_fields.h"
#include "features/schools/presentation/pages/create_degree_school_page.h"

#include "core/network/session_answers.h"
#include "core/widgets/custom_text_field.h"

#include <boost/json.hpp>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

using namespace FlowData;

namespace {

// Anything but a JSON string gives an empty text, so an id sent as a number fails the comparison.
// The callers use at(), which throws on a missing key, so a field compared with "" must still be
// present.
QString text(const Json& value) { return value.is_string() ? QString::fromUtf8(value.as_string().c_str()) : QString(); }

// A real 8 by 8 PNG encoded in memory, so the tests need no file on disk. The buffer writes into
// bytes, which is declared first and so outlives it.
QByteArray pngBytes() {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The same uuid is written out inside kDegrees and in the detail answers; change them together,
// since the create test compares the sent degree_id with this one.
const QByteArray kSecUuid = "f0f0f0f0-2222-4222-8222-222222222222";
// Sent out of order on purpose of the sort check: the order values 3, 1, 2 must put Maternelle
// before Secondaire in the form. Secondaire alone has a uuid.
const QByteArray kDegrees =
    envelope(R"([{"id":112,"uuid":"f0f0f0f0-2222-4222-8222-222222222222","title":"Secondaire","code":"SEC","order":3},)"
             R"({"id":110,"title":"Primaire","order":1},{"id":111,"title":"Maternelle","order":2}])");
const QByteArray kCities = envelope(R"([{"id":3,"uuid":"c1c1c1c1-1111-4111-8111-111111111111","title":"Kinshasa"}])");

// Tests route their answers, call open, then wait on settled before touching the form. The page is
// pushed on the fixture's navigator, and what it returns on closing lands in result, so a filled
// result means the page closed and an empty one that it is still open.
class CreateDegreeSchoolPageTest : public SchoolFlowTest {
protected:
    void SetUp() override {
        SchoolFlowTest::SetUp();
        server.onJson("GET", "/degrees", kDegrees);
        server.onJson("GET", "/cities", kCities);
        // Primaire is already organised.
        server.onJson(
            "GET", "/schools/*/degrees",
            envelope(R"([{"id":10,"uuid":")" + kDsUuid1 +
                     R"(","title":"EP","school_id":1,"degree_id":110,"degree":{"id":110,"title":"Primaire"}}])"));
    }
    // Without an edited record the page creates; with one it updates. It can be called several
    // times in a test, each call starting a new page.
    void open(std::optional<DegreeSchoolModel> edited = std::nullopt, int width = 1280,
              const QByteArray& schoolJson = school(1, kSchoolUuidA, "Lycée Umoja")) {
        // Replaces whatever an earlier call left on the stack, so that find and tap cannot reach
        // the old page's widgets.
        navigator->replaceAll(new QWidget);
        const auto parsed = JsonText::parse(schoolJson);
        page = new CreateDegreeSchoolPage(QString::fromLatin1(kSchoolUuidA), SchoolModel::fromJson(*parsed), {},
                                          std::move(edited));
        // Cleared before the push, or the outcome of an earlier page would satisfy the next wait.
        result.reset();
        // The coroutine takes its values as parameters because these are kept in its frame,
        // whereas captures would die with the temporary lambda while it is still suspended. The
        // pointer to result stays valid as it is a member of the fixture.
        [](Navigator* nav, QWidget* route, std::optional<QVariant>* out) -> QCoro::Task<> {
            *out = co_await nav->pushForResult(route);
        }(navigator.get(), page, &result);
        stack->resize(width, 800);
        stack->show();
    }
    // Waits for the degrees, the cities and the detail together, since the form is complete once
    // all three are in. A page already deleted never counts as settled.
    bool settled() {
        return TestSupport::waitUntil([this] {
            return page && !page->isLoadingDegrees() && !page->isLoadingCities() && !page->isLoadingDetail();
        });
    }
    // Chooses by the label shown, code included, as in "Secondaire (SEC)". A failed ASSERT leaves
    // this helper but not the test that called it.
    void chooseDegree(const QString& label) {
        auto* combo = find<QComboBox>("degreeSchoolDegreeDropdown");
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(label);
        ASSERT_GE(index, 0) << label.toStdString();
        combo->setCurrentIndex(index);
    }
    CustomTextField* field(const QString& name) { return find<CustomTextField>(name); }
    // The record as a list would hand it over. Its title differs from the one in the detail
    // answer, so a test can tell which of the two filled the form.
    static DegreeSchoolModel edited() {
        const auto parsed = JsonText::parse(
            R"({"id":20,"uuid":")" + kDsUuid2 +
            R"(","title":"Ancien titre","school_id":1,"degree_id":112,)"
            R"("motto":"Paix","logo_url":"https://cdn.example/logo.png",)"
            R"("degree":{"id":112,"uuid":"f0f0f0f0-2222-4222-8222-222222222222","title":"Secondaire","code":"SEC"}})");
        return DegreeSchoolModel::fromJson(*parsed);
    }
    // Becomes null when the page is deleted, so a check made after it closes does not read freed
    // memory.
    QPointer<CreateDegreeSchoolPage> page;
    std::optional<QVariant> result;
};

TEST_F(CreateDegreeSchoolPageTest, DegreeLabel_TitleAndCodeCombinations) {
    // Both parts are trimmed before they are joined: " Secondaire " with no code gives
    // "Secondaire", a code alone stands without brackets, and two blanks give an empty label.
    const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
        {{"Secondaire", "SEC"}, "Secondaire (SEC)"},
        {{" Secondaire ", ""}, "Secondaire"},
        {{"", "SEC"}, "SEC"},
        {{" ", " "}, ""},
    };
    for (const auto& [input, expected] : cases) {
        DegreeModel degree;
        degree.title = QString::fromUtf8(input.first);
        degree.code = QString::fromUtf8(input.second);
        EXPECT_EQ(CreateDegreeSchoolPage::degreeLabel(degree), QString::fromUtf8(expected));
    }
}

TEST_F(CreateDegreeSchoolPageTest, Create_OffersFreeDegreesWithSchoolDefaults_PostsThenUploadsLogo) {
    // The answer has degree_id 112 but no degree object, so the degree found in the result at the
    // end has to come from the choice made in the form.
    server.onJson("POST", "/degree-schools",
                  envelope(R"({"id":30,"uuid":"d3d3d3d3-3333-4333-8333-333333333333","title":"Lycée Umoja",)"
                           R"("school_id":1,"degree_id":112})"));
    server.onJson("POST", "/degree-schools/*/logo",
                  envelope(R"({"id":30,"uuid":"d3d3d3d3-3333-4333-8333-333333333333","title":"Lycée Umoja",)"
                           R"("logo_url":"https://cdn.example/l.png"})"));
    open();
    ASSERT_TRUE(settled());
    // Three degrees less Primaire, matched through degree id 110, leave two, and the lowest order
    // comes first.
    ASSERT_EQ(page->offeredDegrees().size(), 2);  // Primaire is taken
    EXPECT_EQ(page->offeredDegrees()[0].title, "Maternelle");
    EXPECT_EQ(field("degreeSchoolTitleField")->text(), "Lycée Umoja");
    EXPECT_EQ(page->cityRef(), "c1c1c1c1-1111-4111-8111-111111111111");
    EXPECT_EQ(server.count("GET", "/schools/my-schools"), 0);  // the handed school had its address

    chooseDegree("Secondaire (SEC)");
    // Set before the tap, as the fake picker hands over this file when asked. The bytes are given
    // directly and the path is empty.
    FakePlugins::get().fileSelection.nextFile = PickedFile{QString(), QStringLiteral("logo.png"), pngBytes()};
    ASSERT_TRUE(tap("degreeSchoolLogoButton"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !page->logoPreview().isEmpty(); }));
    EXPECT_EQ(find<QPushButton>("degreeSchoolLogoButton")->text(), "Changer le logo");
    field("degreeSchoolMottoField")->setText("   ");
    // A coordinate that is no number is said under its field, never dropped from what is sent.
    find<AddressFormFields>("degreeSchoolAddressFields")->setCoordinates("nord", "15.3", "");
    ASSERT_TRUE(tap("degreeSchoolSubmitButton"));
    auto* latitude = page->findChild<CustomTextField*>("latitudeField");
    ASSERT_TRUE(latitude);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return latitude->errorText() == "« nord » n'est pas un nombre"; }));
    EXPECT_EQ(server.count("POST", "/degree-schools"), 0);
    // The longitude stays while the latitude is emptied: an empty coordinate is allowed and is
    // simply left out, unlike one that cannot be read.
    find<AddressFormFields>("degreeSchoolAddressFields")->setCoordinates("", "15.3", "");
    ASSERT_TRUE(tap("degreeSchoolSubmitButton"));

    // The page closes after the logo upload, not after the create, which is why the result can
    // already hold the logo address.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }));
    const auto sent = server.requests("POST", "/degree-schools");
    ASSERT_EQ(sent.size(), 1);
    const auto body = JsonText::parse(sent.first().body);
    const auto& object = body->as_object();
    EXPECT_EQ(text(object.at("title")), "Lycée Umoja");
    // References go out as uuids, not as the numeric ids 1, 112 and 3 that the same records carry.
    EXPECT_EQ(text(object.at("school_id")), QString::fromLatin1(kSchoolUuidA));
    EXPECT_EQ(text(object.at("degree_id")), QString::fromLatin1(kSecUuid));
    EXPECT_EQ(text(object.at("city_id")), "c1c1c1c1-1111-4111-8111-111111111111");
    EXPECT_EQ(text(object.at("commune")), "Gombe");
    EXPECT_FALSE(object.contains("motto"));  // blank: not sent on create
    EXPECT_FALSE(object.contains("lat"));    // not given
    // to_number throws when the value is not a number, so this also checks that the longitude was
    // not sent as text.
    EXPECT_DOUBLE_EQ(object.at("long").to_number<double>(), 15.3);
    // The path uses the uuid from the create answer, so the upload cannot start before the section
    // exists.
    const auto uploads = server.requests("POST", "/degree-schools/d3d3d3d3-3333-4333-8333-333333333333/logo");
    ASSERT_EQ(uploads.size(), 1);
    ASSERT_EQ(uploads.first().files.size(), 1);
    EXPECT_EQ(uploads.first().files.first().name, "logo");
    EXPECT_EQ(uploads.first().files.first().contentType, "image/png");
    ASSERT_TRUE(result->canConvert<DegreeSchoolModel>());
    const DegreeSchoolModel saved = result->value<DegreeSchoolModel>();
    EXPECT_EQ(saved.logoUrl, "https://cdn.example/l.png");
    ASSERT_TRUE(saved.degree.has_value());
    // Neither answer carried a degree, so this title shows that the page completed the saved model
    // itself.
    EXPECT_EQ(saved.degree->title, "Secondaire");
}

TEST_F(CreateDegreeSchoolPageTest, Create_MissingChoices_RefusedWithTheirMessages) {
    open();
    ASSERT_TRUE(settled());
    // Spaces alone count as no title. Title and degree are both missing, and one tap must report
    // both without sending anything.
    field("degreeSchoolTitleField")->setText("  ");
    ASSERT_TRUE(tap("degreeSchoolSubmitButton"));
    EXPECT_EQ(field("degreeSchoolTitleField")->errorText(), "Le titre est requis");
    EXPECT_TRUE(find("degreeSchoolDegreeError")->isVisible());
    EXPECT_EQ(server.count("POST", "/degree-schools"), 0);

    // Every degree already organised: the box says so and saving names the missing section.
    server.onJson("GET", "/schools/*/degrees",
                  envelope(R"([{"id":10,"title":"A","degree":{"id":110,"title":"Primaire"}},)"
                           R"({"id":11,"title":"B","degree":{"id":111,"title":"Maternelle"}},)"
                           R"({"id":12,"title":"C","degree_id":")" +
                           kSecUuid + R"(","degree":{"id":112,"uuid":")" + kSecUuid + R"(","title":"Secondaire"}}])"));
    SessionAnswers::clear();  // organised elsewhere meanwhile: the next session reads the new list
    // The first two rows name their degree by numeric id and the third also by uuid, and together
    // they take all three degrees, so nothing is left to offer.
    open();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(find("degreeSchoolAllConfigured")->isVisible());
    // The title is filled from the school again, so the section is the one thing missing, and this
    // time it is reported in the snack.
    ASSERT_TRUE(tap("degreeSchoolSubmitButton"));
    EXPECT_EQ(snack(), "Veuillez sélectionner une section");
    EXPECT_EQ(server.count("POST", "/degree-schools"), 0);
}

TEST_F(CreateDegreeSchoolPageTest, Create_ServerRefuses_SnackAndFormKept) {
    server.onJson("POST", "/degree-schools", R"({"message":"Cette section existe déjà."})", 409);
    open();
    ASSERT_TRUE(settled());
    chooseDegree("Maternelle");
    field("degreeSchoolTitleField")->setText("EM Umoja");
    ASSERT_TRUE(tap("degreeSchoolSubmitButton"));
    // Waits for the message and for the end of the save, so the form is not examined while the
    // request is still being finished.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return !snack().isEmpty() && !page->isSaving(); }));
    EXPECT_EQ(snack(), "Cette section existe déjà.");
    EXPECT_EQ(field("degreeSchoolTitleField")->text(), "EM Umoja");
    EXPECT_TRUE(find("degreeSchoolSubmitButton")->isVisible());
    EXPECT_FALSE(result.has_value());
}

TEST_F(CreateDegreeSchoolPageTest,
       Edit_FillsFromDetail_PutsWithoutDegreeAndClearsMotto_LogoFailureClosesWithWarningAndCachesNothing) {
    server.onJson(
        "GET", "/degree-schools/" + kDsUuid2,
        envelope(
            R"({"id":20,"uuid":")" + kDsUuid2 +
            R"(","title":"Institut Umoja","motto":"Paix",)"
            R"("degree":{"id":112,"uuid":"f0f0f0f0-2222-4222-8222-222222222222","title":"Secondaire","code":"SEC"},)"
            R"("addresses":[{"id":9,"commune":"Lingwala","avenue":"Kasa-Vubu","number":"12","city_id":4,)"
            R"("city":{"id":4,"uuid":"c9c9c9c9-9999-4999-8999-999999999999","title":"Mbanza-Ngungu"}}]})"));
    // The answer has an id, a uuid and a title, nothing more. The motto and the logo address
    // checked below must come from the form and the edited record.
    server.onJson("PUT", "/degree-schools/" + kDsUuid2,
                  envelope(R"({"id":20,"uuid":")" + kDsUuid2 + R"(","title":"Institut Umoja II"})"));
    server.onJson("POST", "/degree-schools/*/logo", R"({"message":"Trop grand"})", 413);
    open(edited());
    ASSERT_TRUE(settled());
    // The detail's title wins over "Ancien titre" from the record passed in.
    EXPECT_EQ(field("degreeSchoolTitleField")->text(), "Institut Umoja");
    EXPECT_EQ(field("degreeSchoolDegreeReadOnly")->text(), "Secondaire (SEC)");
    EXPECT_EQ(find<QPushButton>("degreeSchoolLogoButton")->text(), "Changer le logo");  // a remote logo exists
    // The address's city is missing from the list: it is added and chosen.
    EXPECT_EQ(page->cityRef(), "c9c9c9c9-9999-4999-8999-999999999999");
    // One city from the list plus the one taken from the address.
    EXPECT_EQ(page->cities().size(), 2);

    field("degreeSchoolTitleField")->setText("Institut Umoja II");
    // A blank motto means something else here than on create: there the key is left out, here it
    // is sent empty so that the stored "Paix" is erased.
    field("degreeSchoolMottoField")->setText("  ");
    const QByteArray logo = pngBytes();
    FakePlugins::get().fileSelection.nextFile = PickedFile{QString(), QStringLiteral("logo.png"), logo};
    ASSERT_TRUE(tap("degreeSchoolLogoButton"));
    // Compared with the picked bytes, not just tested for content, because this record already has
    // a logo of its own.
    ASSERT_TRUE(TestSupport::waitUntil([this, logo] { return page->logoPreview() == logo; }));
    ASSERT_TRUE(tap("degreeSchoolSubmitButton"));

    // The update has succeeded by the time the logo is refused with 413, so the page still closes
    // with a result and does not hold the user back.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return result.has_value(); }));
    const auto puts = server.requests("PUT", "/degree-schools/" + kDsUuid2);
    ASSERT_EQ(puts.size(), 1);
    const auto body = JsonText::parse(puts.first().body);
    const auto& object = body->as_object();
    EXPECT_EQ(text(object.at("title")), "Institut Umoja II");
    EXPECT_EQ(text(object.at("motto")), "");  // sent empty: clears it
    // The address left as it was is not sent again, nor the degree.
    EXPECT_FALSE(object.contains("number"));
    EXPECT_FALSE(object.contains("city_id"));
    EXPECT_FALSE(object.contains("degree_id"));
    const DegreeSchoolModel saved = result->value<DegreeSchoolModel>();
    EXPECT_EQ(saved.id, 20);
    EXPECT_EQ(saved.title, "Institut Umoja II");
    EXPECT_EQ(saved.motto, "");
    EXPECT_EQ(saved.logoUrl, "https://cdn.example/logo.png");  // kept from the edited record
    // The server has no logo: the user is warned and receipts here do not print the unsent one.
    EXPECT_EQ(snack(), "Le logo n'a pas pu être enregistré");
    // The cache may hold something else or nothing; what it must not hold is the picture the
    // server refused.
    EXPECT_NE(DegreeSchoolLogoCache::instance().peek(QString::fromLatin1(kDsUuid2)), logo);
}

// When the detail cannot be read, the motto and degree still come from the record, but the title
// stays empty instead of showing "Ancien titre". As it is required, an immediate save is stopped
// and no update is sent.
TEST_F(CreateDegreeSchoolPageTest, Edit_DetailFails_TitleEmptyAndRequired) {
    server.onJson("GET", "/degree-schools/" + kDsUuid2, R"({"message":"Panne"})", 500);
    open(edited());
    // A failed detail must also end its loading state, or this wait would run out.
    ASSERT_TRUE(settled());
    EXPECT_EQ(field("degreeSchoolTitleField")->text(), "");
    EXPECT_EQ(field("degreeSchoolMottoField")->text(), "Paix");
    EXPECT_EQ(field("degreeSchoolDegreeReadOnly")->text(), "Secondaire (SEC)");
    ASSERT_TRUE(tap("degreeSchoolSubmitButton"));
    EXPECT_EQ(field("degreeSchoolTitleField")->errorText(), "Le titre est requis");
    EXPECT_EQ(server.count("PUT", "/degree-schools/" + kDsUuid2), 0);
}

TEST_F(CreateDegreeSchoolPageTest, LaidOutCleanlyAtEveryWidth) {
    for (const int width : {390, 800, 1280}) {
        // Each width gets a new page, and the check waits for its data because the loaded degrees
        // and cities are part of what is laid out.
        open(std::nullopt, width);
        ASSERT_TRUE(settled());
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << width;
    }
}

}  // namespace
