/*
 * Drives the address block of a form through its public calls, its signals and the child widgets
 * found by object name, and checks what the user would see. The fixture applies the light theme,
 * then make() builds the block inside a shown window; the other helpers go through the pointer
 * make() sets, so a test has to call it first. Four sample cities feed the list, which moves from
 * a loading entry to the full list, to a filtered one or to a single "nothing found" entry.
 * Further tests cover selection by id, server messages, the disabled state, the row layout and
 * reading values back.
 */
#include "support/layout_check.h"

#include "core/theme/app_theme.h"

#include <QVBoxLayout>
#include "support/test_support.h"

#include "core/utils/json.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/gps_location_picker.h"
#include "features/auth/presentation/widgets/address_form_fields.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The parse result is used unchecked, so the text given here must be a valid JSON object.
CityModel city(const QByteArray& json) { return CityModel::fromJson(JsonText::parse(json)->as_object()); }

// Four cities in the server's order: with and without uuid, province and country.
QList<CityModel> cities() {
    // The gaps matter. Only Kinshasa and Goma have a uuid, so Lubumbashi and Matadi are known by
    // their numeric id; Goma has no province, and Lubumbashi and Matadi no country. "Rwanda"
    // occurs only as Goma's country, so a hit on it proves that the country is searched.
    return {
        city(R"({"id":1,"uuid":"8e1f7a10-2b3c-4d5e-8f90-a1b2c3d4e5f6","title":"Kinshasa","code":"KIN",
                    "province":{"id":10,"title":"Kinshasa"},"country":{"id":1,"title":"RD Congo"}})"),
        city(R"({"id":2,"title":"Lubumbashi","code":"LUB","province":{"id":11,"title":"Haut-Katanga"}})"),
        city(R"({"id":3,"title":"Matadi","code":"MAT","province":{"id":12,"title":"Kongo Central"}})"),
        city(R"({"id":4,"uuid":"legacy-4","title":"Goma","code":"GOM","country":{"id":2,"title":"Rwanda voisin"}})")};
}

QStringList titles(const QList<CityModel>& list) {
    QStringList out;
    for (const auto& c : list) out << c.title;
    return out;
}

// Reads the rows as displayed. That includes the loading and "no city" rows, which
// filteredCities() does not hold.
QStringList entries(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

class AddressFormFieldsTest : public ::testing::Test {
protected:
    void SetUp() override { AppTheme::apply(ThemeMode::light); }  // sizes as the app has them
    // The window becomes the parent and deletes the block with itself, so tests never delete it.
    // Options are moved in, as the caller has no use for them afterwards.
    AddressFormFields* make(AddressFormFields::Options options = {}) {
        fields = new AddressFormFields(std::move(options), &window);
        // Laid out in the window, as an owner's form holds it: the block follows the window's width.
        if (!window.layout()) new QVBoxLayout(&window);
        window.layout()->addWidget(fields);
        window.resize(420, 900);
        // isVisible() is true only when the ancestors are shown too; without this the check that
        // the match count is visible could not pass.
        window.show();
        return fields;
    }
    // Key events make QLineEdit emit textEdited as well as textChanged, which setText() would not.
    // Clearing first lets a second search replace the first instead of extending it.
    void search(const QString& text) {
        QLineEdit* edit = fields->searchField()->lineEdit();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex(), so it is
    // emitted by hand. The index counts rows of the list as filtered now: after searching "mat",
    // row 0 is Matadi.
    void choose(int index) {
        fields->cityDropdown()->setCurrentIndex(index);
        emit fields->cityDropdown()->activated(index);
    }
    // Gives null when no child has that object name, and callers use the result directly; renaming
    // a field in the block means renaming it here.
    CustomTextField* field(const char* name) const { return fields->findChild<CustomTextField*>(name); }

    QWidget window;
    AddressFormFields* fields = nullptr;
};

struct FilterCase {
    const char* name;
    QString query;
    QStringList expected;
};
// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class AddressFilterTest : public AddressFormFieldsTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(AddressFilterTest, Search_KeepsCitiesWhoseTitleCodeProvinceOrCountryContainsIt) {
    make();
    fields->setCities(cities());
    search(GetParam().query);
    EXPECT_EQ(titles(fields->filteredCities()), GetParam().expected);
    // Holds for the case without matches too: an empty result still counts as filtering.
    EXPECT_TRUE(fields->isFiltering());
}

// The lambda's result ends the test name, so case names must be unique and made of ASCII letters
// and digits. Expected titles are compared as lists, hence in order: "a" occurs in all four titles
// and must return them as the server sent them.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressFilterTest,
    ::testing::Values(FilterCase{"TitleInCapitals", QStringLiteral("MATA"), {QStringLiteral("Matadi")}},
                      FilterCase{"Code", QStringLiteral("lub"), {QStringLiteral("Lubumbashi")}},
                      FilterCase{"Province", QStringLiteral("katanga"), {QStringLiteral("Lubumbashi")}},
                      FilterCase{"Country", QStringLiteral("rwanda"), {QStringLiteral("Goma")}},
                      FilterCase{"ManyInListOrder",
                                 QStringLiteral("a"),
                                 {QStringLiteral("Kinshasa"), QStringLiteral("Lubumbashi"), QStringLiteral("Matadi"),
                                  QStringLiteral("Goma")}},
                      // no trimming: a leading space matches only texts holding that space
                      FilterCase{"LeadingSpace", QStringLiteral(" central"), {QStringLiteral("Matadi")}},
                      FilterCase{"NoMatch", QStringLiteral("zzz"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddressFormFieldsTest, Search_CountAndEmptyResult_AreShownInTheList) {
    make();
    fields->setCities(cities());
    // Only Matadi contains "mat". Its row is the title with the province in brackets, which is how
    // the dropdown text differs from the model's title.
    search(QStringLiteral("mat"));
    auto* count = fields->findChild<QLabel*>("cityMatchCount");
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), "1 ville(s) trouvée(s)");
    EXPECT_EQ(entries(fields->cityDropdown()), QStringList{"Matadi (Kongo Central)"});

    search(QStringLiteral("zzz"));
    // The dropdown is never left blank: one explanatory row stands in for the cities, and the
    // count is hidden.
    EXPECT_EQ(entries(fields->cityDropdown()), QStringList{AddressFormFields::kNoCityFound});
    EXPECT_FALSE(count->isVisible());

    // clearing the search gives back the whole list in the server's order
    fields->searchField()->lineEdit()->clear();
    EXPECT_FALSE(fields->isFiltering());
    EXPECT_EQ(titles(fields->filteredCities()), titles(cities()));
}

TEST_F(AddressFormFieldsTest, NewCityList_IsFilteredByTheCurrentSearch) {
    make();
    EXPECT_EQ(entries(fields->cityDropdown()), QStringList{AddressFormFields::kLoadingCities});
    EXPECT_FALSE(fields->searchField()->lineEdit()->isEnabled());  // nothing to search yet

    // Keeps Kinshasa and Lubumbashi, neither of which contains "gom". The full list then arrives
    // without retyping, so Goma can only appear if setCities() applies the standing search again.
    fields->setCities(cities().mid(0, 2));
    search(QStringLiteral("gom"));
    EXPECT_TRUE(fields->filteredCities().isEmpty());
    fields->setCities(cities());
    EXPECT_EQ(titles(fields->filteredCities()), QStringList{"Goma"});
}

TEST_F(AddressFormFieldsTest, Selection_HeldAsNumericIdOrUuid_ResolvesToTheCityAndReportsItsRouteId) {
    // The selection is given before any city exists, and is resolved once the list arrives: "1"
    // finds Kinshasa by its numeric id, and the value reported is that city's uuid.
    make({.selectedCity = QStringLiteral("1")});
    fields->setCities(cities());
    EXPECT_EQ(fields->resolvedCityValue(), "8e1f7a10-2b3c-4d5e-8f90-a1b2c3d4e5f6");
    EXPECT_EQ(fields->cityDropdown()->currentText(), "Kinshasa (Kinshasa)");

    // a uuid that is not a valid UUID is the city's route id all the same
    fields->setSelectedCity(QStringLiteral("legacy-4"));
    EXPECT_EQ(fields->resolvedCityValue(), "legacy-4");
    // a city that is not in the list leaves the list without value, and the check says so
    fields->setSelectedCity(QStringLiteral("99"));
    EXPECT_FALSE(fields->resolvedCityValue());
    EXPECT_EQ(fields->cityDropdown()->currentIndex(), -1);
    // The empty commune and avenue would make validate() fail as well, so it is the error text
    // below that proves the city check.
    EXPECT_FALSE(fields->validate());
    EXPECT_EQ(fields->findChild<QLabel*>("cityError")->text(), AddressFormFields::kCityRequired);
}

TEST_F(AddressFormFieldsTest, ChoosingACity_ReportsItClearsTheSearchAndItsServerMessage) {
    make();
    fields->setCities(cities());
    fields->setFieldErrors({{QStringLiteral("city_id"), QStringLiteral("Ville inconnue.")}});
    EXPECT_EQ(fields->findChild<QLabel*>("cityError")->text(), "Ville inconnue.");
    // The spies start after the server message is set, so they record only what the search and the
    // choice cause.
    QSignalSpy changed(fields, &AddressFormFields::cityChanged);
    QSignalSpy edited(fields, &AddressFormFields::fieldEdited);

    search(QStringLiteral("mat"));
    choose(0);

    // Asserted rather than expected, because the next line indexes the first record.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toString(), "3");  // Matadi has no uuid: its numeric id
    EXPECT_TRUE(edited.contains(QVariantList{QStringLiteral("city_id")}));
    EXPECT_TRUE(fields->searchField()->text().isEmpty());
    // All four cities are back, so choosing has reset the filter and not just the search text.
    EXPECT_EQ(fields->filteredCities().size(), 4);
    EXPECT_TRUE(fields->findChild<QLabel*>("cityError")->text().isEmpty());
    EXPECT_EQ(fields->cityDropdown()->currentText(), "Matadi (Kongo Central)");

    // the entry without city reports none and clears the search too
    search(QStringLiteral("zzz"));
    // Row 0 is now the "no city" entry. It is reported like a choice, but with an empty value,
    // which removes the Matadi selection made above.
    choose(0);
    EXPECT_EQ(changed.last()[0].toString(), QString());
    EXPECT_FALSE(fields->selectedCity());
    EXPECT_TRUE(fields->searchField()->text().isEmpty());
}

TEST_F(AddressFormFieldsTest, ServerMessages_ShowAtOnce_AndTheFirstEditRemovesThem) {
    make();
    fields->setCities(cities());
    QSignalSpy edited(fields, &AddressFormFields::fieldEdited);
    fields->setFieldErrors({{QStringLiteral("commune"), QStringLiteral("Commune inconnue.")},
                            {QStringLiteral("number"), QStringLiteral("Numéro invalide.")}});
    EXPECT_EQ(field("communeField")->errorText(), "Commune inconnue.");
    EXPECT_EQ(field("numberField")->errorText(), "Numéro invalide.");

    // One key gives one edit and so exactly one report. Only the commune's message goes; the
    // number's message stays until that field is edited.
    QTest::keyClicks(field("communeField")->lineEdit(), QStringLiteral("G"));
    EXPECT_TRUE(field("communeField")->errorText().isEmpty());
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(edited[0][0].toString(), "commune");

    // the checks of the block: commune and avenue required, number optional, a city chosen
    EXPECT_FALSE(fields->validate());
    EXPECT_EQ(field("avenueField")->errorText(), "L'avenue est requise");
    EXPECT_EQ(field("numberField")->errorText(), "Numéro invalide.");  // still standing: not edited
}

TEST_F(AddressFormFieldsTest, Disabled_NoFieldSearchListNorGpsAcceptsInput) {
    make({.disabled = true});
    // Loading the cities normally opens the search, so this shows that a list arriving while the
    // block is disabled does not open it.
    fields->setCities(cities());
    EXPECT_FALSE(field("communeField")->lineEdit()->isEnabled());
    EXPECT_FALSE(field("avenueField")->lineEdit()->isEnabled());
    EXPECT_FALSE(field("numberField")->lineEdit()->isEnabled());
    EXPECT_FALSE(fields->searchField()->lineEdit()->isEnabled());
    EXPECT_FALSE(fields->cityDropdown()->isEnabled());
    // The picker has no input field to test here; its loading state is what marks it as blocked.
    EXPECT_TRUE(fields->gpsPicker()->isLoading());

    fields->setDisabled(false);
    EXPECT_TRUE(field("communeField")->lineEdit()->isEnabled());
    EXPECT_TRUE(fields->searchField()->lineEdit()->isEnabled());
    EXPECT_FALSE(fields->gpsPicker()->isLoading());
}

TEST_F(AddressFormFieldsTest, FormRowLayout_LabelsInTheRowsAndNoEditReports) {
    AddressFormFields::Options options;
    options.layout = AddressFormFields::Layout::formRow;
    // The labels are given by position: commune, avenue, number, search, city.
    options.labels = {QStringLiteral("9. COMMUNE"), QStringLiteral("10. AVENUE"), QStringLiteral("11. NUMÉRO"),
                      QStringLiteral("RECHERCHER UNE VILLE"), QStringLiteral("12. VILLE / CITÉ")};
    make(std::move(options));
    // make() leaves the window 420 wide, so it is widened before the row layout is measured.
    window.resize(1280, 900);
    fields->setCities(cities());
    QSignalSpy edited(fields, &AddressFormFields::fieldEdited);

    QStringList labels;
    for (auto* label : fields->findChildren<QLabel*>("addressRowLabel")) labels << label->text();
    EXPECT_EQ(labels,
              (QStringList{"9. COMMUNE", "10. AVENUE", "11. NUMÉRO", "RECHERCHER UNE VILLE", "12. VILLE / CITÉ"}));
    EXPECT_EQ(fields->findChildren<QLabel*>("addressRowLabel").first()->width(), 250);

    QTest::keyClicks(field("communeField")->lineEdit(), QStringLiteral("Gombe"));
    // In this layout typing still changes the value read by commune(), but fieldEdited stays
    // silent.
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(fields->commune(), "Gombe");
    const QStringList problems = LayoutCheck::problemsAtWidth(&window, 1280);
    // The layout problems found are joined into the failure message, so a failing run names them.
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

TEST_F(AddressFormFieldsTest, Values_SetByTheOwnerAreReadBack) {
    make();
    fields->setAddress(QStringLiteral("Limete"), QStringLiteral("Av. Kasa-Vubu"), QStringLiteral("12"));
    // Coordinates travel as text and come back character for character, with no number formatting
    // in between.
    fields->setCoordinates(QStringLiteral("-4.3"), QStringLiteral("15.3"), QStringLiteral("280"));
    EXPECT_EQ(fields->commune(), "Limete");
    EXPECT_EQ(fields->avenue(), "Av. Kasa-Vubu");
    EXPECT_EQ(fields->number(), "12");
    EXPECT_EQ(fields->latitude(), "-4.3");
    EXPECT_EQ(fields->longitude(), "15.3");
    EXPECT_EQ(fields->altitude(), "280");
}

}  // namespace
