// The geography page: cross-references between countries, provinces and cities (nested record,
// reference or numeric id), the tabs' filters and searches, the loading rules, and the create and
// edit dialogs against the fake back end.
#include "admin_test_support.h"

#include "features/schools/presentation/pages/cities_page.h"
#include "features/schools/presentation/utils/geography_lookups.h"
#include "features/schools/presentation/widgets/geography_form_dialog.h"

#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <atomic>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The last digits of these ids repeat the numeric ids that the tests pass as filters: province
// filter 11 is expected to select kProvince11, and country filter 2 to select kCountry2.
const QString kCountry1 = QStringLiteral("c0000000-0000-4000-8000-000000000001");
const QString kCountry2 = QStringLiteral("c0000000-0000-4000-8000-000000000002");
const QString kProvince10 = QStringLiteral("a0000000-0000-4000-8000-000000000010");
const QString kProvince11 = QStringLiteral("a0000000-0000-4000-8000-000000000011");
const QString kProvince20 = QStringLiteral("a0000000-0000-4000-8000-000000000020");
// The province that "Ville perdue" refers to. It must stay absent from the provinces fixture,
// because the tests use it as a reference that cannot be resolved.
const QString kMissingProvince = QStringLiteral("a0000000-0000-4000-8000-000000000099");

// Parses one geography fixture with the model's own fromJson, so the lookups are tested on the
// same models that the page builds from server answers.
template <typename T>
QList<T> fixtureList(const char* file) {
    const Json answer = FakeApiServer::fixtureJson(QStringLiteral("schools/") + QLatin1String(file));
    const Json& data = answer.as_object().at("data");
    // The rows are either directly under "data" or one level deeper, in a paged object that has
    // its own "data" array.
    const JsonArray& rows = data.is_array() ? data.as_array() : data.as_object().at("data").as_array();
    QList<T> out;
    for (const Json& row : rows) out << T::fromJson(row.as_object());
    return out;
}

// Returned by value. Tests keep the result in a local, since the models they point to live inside
// it.
GeographyLookups fixtureLookups() {
    GeographyLookups lookups;
    lookups.setData(fixtureList<CountryModel>("geography_countries.json"),
                    fixtureList<ProvinceModel>("geography_provinces.json"),
                    fixtureList<CityModel>("geography_cities.json"));
    return lookups;
}

// The filters return row indexes into the full list, so rows must be the very list that was
// filtered. Comparing titles checks the order as well as the content.
QStringList titles(const auto& rows, const QList<int>& indexes) {
    QStringList out;
    for (int i : indexes) out << rows[i].title;
    return out;
}

// Returns a reference into the lookups' own list, so it is valid no longer than that object and
// its current data. An unknown title throws, which fails the test with a message instead of
// handing back a dangling or null row.
const CityModel& city(const GeographyLookups& l, const QString& title) {
    for (const CityModel& c : l.cities()) {
        if (c.title == title) return c;
    }
    throw std::runtime_error("no such city");
}

// Each row takes one city through both resolutions. The country is reached by way of the province:
// Lubumbashi gives Haut-Katanga, and Haut-Katanga gives RD Congo.
TEST(GeographyLookupsTest, CityResolution_FollowsNestedReferenceAndNumericIds) {
    const GeographyLookups l = fixtureLookups();
    struct Case {
        const char* city;
        const char* province;  // "" for none
        const char* country;
    };
    const Case cases[] = {
        {"Kinshasa", "Kinshasa", "RD Congo"},          // numeric province, its numeric country
        {"Lubumbashi", "Haut-Katanga", "RD Congo"},    // province by UUID, country by UUID reference
        {"Likasi", "Haut-Katanga", "RD Congo"},        // nested province without title: its id instead
        {"Bujumbura", "Bujumbura Mairie", "Burundi"},  // nested province, country by its numeric id
        {"Ville perdue", "", ""},                      // unknown province UUID, country 0
        {"Matadi", "Kinshasa", "RD Congo"},            // no uuid of its own
    };
    for (const Case& c : cases) {
        const CityModel& row = city(l, QString::fromUtf8(c.city));
        const ProvinceModel* p = l.provinceForCity(row);
        const CountryModel* k = l.countryForCity(row);
        // An unresolved reference is a null pointer, turned here into an empty string. It compares
        // equal to the "" of the table, so one assertion serves both the found and the not found
        // cases.
        EXPECT_EQ(p ? p->title : QString(), QString::fromUtf8(c.province)) << c.city;
        EXPECT_EQ(k ? k->title : QString(), QString::fromUtf8(c.country)) << c.city;
    }
}

TEST(GeographyLookupsTest, Filters_CombineCountryProvinceAndSearch) {
    const GeographyLookups l = fixtureLookups();
    struct Case {
        QString search;
        // Numeric ids, where an empty optional means no filter. Both have the same type, so
        // swapping them would still compile; filteredCities takes the country first.
        std::optional<qint64> country, province;
        QStringList expected;
    };
    // The expected lists are in display order, sorted by title. Country 1 keeps four of the six
    // cities: Bujumbura belongs to Burundi, and "Ville perdue" has no country to compare.
    const QList<Case> cases = {
        {{}, 1, {}, {"Kinshasa", "Likasi", "Lubumbashi", "Matadi"}},  // unresolvable country dropped
        {{}, 2, {}, {"Bujumbura"}},
        {{}, {}, 11, {"Likasi", "Lubumbashi"}},
        {{}, {}, 99, {"Bujumbura", "Kinshasa", "Likasi", "Lubumbashi", "Matadi", "Ville perdue"}},  // not loaded
        {"KIN", {}, {}, {"Kinshasa", "Matadi"}},  // Matadi through its province's title
        {"congo", {}, {}, {"Kinshasa", "Likasi", "Lubumbashi", "Matadi"}},  // by the resolved country
        {" kin", {}, {}, {}},  // not trimmed
    };
    for (const Case& c : cases) {
        // In the failure message, -1 stands for a filter that was not set.
        EXPECT_EQ(titles(l.cities(), l.filteredCities(c.search, c.country, c.province)), c.expected)
            << c.search.toStdString() << " " << c.country.value_or(-1) << " " << c.province.value_or(-1);
    }
    // Provinces by numeric country id or by the country's UUID; countries sorted without collation.
    EXPECT_EQ(titles(l.provinces(), l.filteredProvinces({}, 1)), (QStringList{"Haut-Katanga", "Kinshasa"}));
    // "É" has a higher code point than "R", so Égypte comes last. A sort that followed the
    // language's rules would put it between Burundi and RD Congo.
    EXPECT_EQ(titles(l.countries(), l.filteredCountries({})),
              (QStringList{"Burundi", "RD Congo", QStringLiteral("Égypte")}));
    // The title "RD Congo" does not contain "cd", so this match has to come from another field of
    // the country.
    EXPECT_EQ(titles(l.countries(), l.filteredCountries("cd")), QStringList{"RD Congo"});
}

// Covers what the city dialog has selected when it opens. An edited city decides by its own
// references; without one, the page's current filters decide.
TEST(GeographyLookupsTest, CityDialogInitialSelection_Table) {
    const GeographyLookups l = fixtureLookups();
    struct Case {
        const char* name;
        // Null when a city is being created. Otherwise it points into the list held by l, which
        // outlives the table.
        const CityModel* city;
        // The province comes before the country here, as in initialCitySelection and unlike
        // filteredCities. Both are optional numbers, so the compiler would not notice a swap.
        std::optional<qint64> provinceFilter, countryFilter;
        // Holds the country key, then the province key, both as text. The key is a UUID in most
        // rows, but country filter 3 gives "3" and the unresolved country of "Ville perdue" gives
        // "0".
        CityFormSelection expected;
    };
    const QList<Case> cases = {
        {"province filter only: its province and that province's country", nullptr, 11, {}, {kCountry1, kProvince11}},
        // The first province of the chosen country, never one from another country.
        {"country filter only", nullptr, {}, 2, {kCountry2, kProvince20}},
        {"country without provinces", nullptr, {}, 3, {QStringLiteral("3"), std::nullopt}},
        {"edit with an unknown province UUID keeps it", &city(l, "Ville perdue"), {}, {},
         {QStringLiteral("0"), kMissingProvince}},
        {"edit through nested province", &city(l, "Bujumbura"), {}, {}, {kCountry2, kProvince20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(l.initialCitySelection(c.city, c.provinceFilter, c.countryFilter), c.expected) << c.name;
    }
    // Choosing "Tous les pays" keeps the province; a country it is not in clears it.
    const CityFormSelection chosen{kCountry1, kProvince11};
    // chooseCountry returns a new selection and leaves its argument alone, so this call and the
    // next both start from the same pair.
    EXPECT_EQ(l.chooseCountry(chosen, std::nullopt), (CityFormSelection{std::nullopt, kProvince11}));
    // Province 11 belongs to country 1, so moving to country 2 must drop it; otherwise the dialog
    // would hold a pair that contradicts itself.
    EXPECT_EQ(l.chooseCountry(chosen, kCountry2), (CityFormSelection{kCountry2, std::nullopt}));
    // A selected province is still offered, and first, even when it lies outside the chosen
    // country. Haut-Katanga is province 11 of RD Congo, yet it heads the list for Burundi.
    EXPECT_EQ(l.offeredProvinces({kCountry2, kProvince11}).first()->title, QStringLiteral("Haut-Katanga"));
    // The province dialog opens on the first country in server order.
    EXPECT_EQ(l.initialProvinceCountry(nullptr), kCountry1);
}

// Serves the three geography lists from fixtures and hosts a real page on them. Tests that need
// another answer register a later route for the same path, either before the page is built or
// before they trigger a reload.
class CitiesPageTest : public AdminPageTest {
protected:
    // The routes have to be in place before a test builds the page, because the page requests its
    // three lists as it opens.
    void SetUp() override {
        AdminPageTest::SetUp();
        server.routeFixture("GET", "/countries", "schools/geography_countries.json");
        server.routeFixture("GET", "/provinces", "schools/geography_provinces.json");
        server.routeFixture("GET", "/cities", "schools/geography_cities.json");
    }
    // Six is the number of cities in the fixture, so returning means the lists have been loaded.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    CitiesPage* open() {
        page = new CitiesPage;
        host(page);
        EXPECT_TRUE(TestSupport::waitUntil([this] { return page->lookups().cities().size() == 6; }));
        return page;
    }
    // Searches the whole widget tree by object name and type. A wrong name or type gives null, so
    // these object names are part of what the tests depend on.
    template <typename T>
    T* child(const char* name) {
        return page->findChild<T*>(QLatin1String(name));
    }
    // Looks the dialog up again on each poll, since it may be created some time after the click
    // that asks for it.
    GeographyFormDialog* dialog() {
        GeographyFormDialog* found = nullptr;
        TestSupport::waitUntil([&] {
            found = page->findChild<GeographyFormDialog*>();
            return found && found->isVisible();
        });
        return found;
    }
    CitiesPage* page = nullptr;
};

TEST_F(CitiesPageTest, Open_LoadsThreeListsInOrderAndShowsTables) {
    open();
    QStringList paths;
    // Comparing the full list of paths checks the order and also that opening sends no further
    // request.
    for (const auto& r : server.requests()) paths << r.relativePath;
    EXPECT_EQ(paths, (QStringList{"/countries", "/provinces", "/cities"}));
    auto* table = child<TailwindDataTable>("countriesTable");
    // Checks the model's consistency now and again at each change it signals while the test runs.
    QAbstractItemModelTester tester(table->model());
    // The cell checks below read rows 0 and 2, so the test stops here if the rows are missing.
    ASSERT_EQ(table->model()->rowCount(), 3);
    // The table is sorted by title. The server's first country is RD Congo, but Burundi is shown
    // first.
    EXPECT_EQ(table->model()->index(0, 1).data().toString(), QStringLiteral("Burundi"));
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), QString());  // empty capital: empty cell
    // Row 2 is Égypte. Its capital column shows a dash, while the empty text in row 0 leaves the
    // cell blank.
    EXPECT_EQ(table->model()->index(2, 3).data().toString(), QStringLiteral("—"));
    EXPECT_EQ(child<QLabel>("countriesCount")->text(), QStringLiteral("3 pays"));
    auto* provinces = child<TailwindDataTable>("provincesTable");
    // The first province by title is Bujumbura Mairie. Its country name is not in the row as such
    // but is resolved through the lookups.
    EXPECT_EQ(provinces->model()->index(0, 4).data().toString(), QStringLiteral("Burundi"));
}

TEST_F(CitiesPageTest, SearchAndFilters_DriveTheCitiesTable) {
    open();
    // The cities tab has to be the current one, because widgets on a hidden tab do not count as
    // visible and the test checks visibility further down.
    child<QTabWidget>("geographyTabs")->setCurrentIndex(2);
    auto* search = child<CustomSearchBar>("citiesSearch");
    // The table is read right after the last key with no waiting, so the search must apply as the
    // text changes.
    QTest::keyClicks(search->field(), "lub");
    auto* table = child<TailwindDataTable>("citiesTable");
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), QStringLiteral("Haut-Katanga"));
    // The search combines with the filters, so leaving "lub" in place would falsify the counts
    // below.
    search->field()->clear();

    // Country then province; a new country clears a province that is not its own.
    auto* country = child<QComboBox>("cityCountryFilter");
    auto* province = child<QComboBox>("cityProvinceFilter");
    country->setCurrentIndex(country->findText("RD Congo"));
    EXPECT_EQ(province->count(), 3);  // "Toutes les provinces" + two of RD Congo
    province->setCurrentIndex(province->findText("Kinshasa"));
    // Kinshasa and Matadi, both resolved to the province Kinshasa.
    EXPECT_EQ(page->shownCities().size(), 2);
    country->setCurrentIndex(country->findText("Burundi"));
    // Index 0 is "Toutes les provinces". Had Kinshasa stayed selected under Burundi, the next
    // count would be 0 instead of 1.
    EXPECT_EQ(province->currentIndex(), 0);
    EXPECT_EQ(page->shownCities().size(), 1);
    country->setCurrentIndex(country->findText(QStringLiteral("Égypte")));
    EXPECT_TRUE(child<QLabel>("citiesEmpty")->isVisible());
    EXPECT_FALSE(child<QToolButton>("addCityButton")->isEnabled());
}

TEST_F(CitiesPageTest, Load_UnexpectedShapeShowsErrorAndRetryRecovers) {
    // The rows are under "items", which fits neither accepted shape. open() is not used here
    // because it waits for six cities that never come.
    server.onJson("GET", "/cities", R"({"success":true,"data":{"items":[]}})");
    page = new CitiesPage;
    host(page);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->loadError().has_value(); }));
    EXPECT_EQ(*page->loadError(), QStringLiteral("Format de réponse inattendu"));
    EXPECT_TRUE(child<QWidget>("geographyError")->isVisible());

    // The good route must be back before the click, since the retry sends its requests at once.
    server.routeFixture("GET", "/cities", "schools/geography_cities.json");
    QTest::mouseClick(child<QPushButton>("retryButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page->lookups().cities().size() == 6; }));
    EXPECT_TRUE(child<QTabWidget>("geographyTabs")->isVisible());
}

TEST_F(CitiesPageTest, Load_OlderSlowAnswerNeverReplacesNewer) {
    open();
    // The first reload is answered slowly with one country, the second at once with two.
    auto calls = std::make_shared<std::atomic<int>>(0);
    // The counter is shared by pointer so that it lives as long as the route, and it is atomic
    // because the handler and the test body both use it.
    server.on("GET", "/countries", [calls](const RecordedRequest&) {
        // fetch_add returns the value before the addition: 0 for the first request, which gets the
        // slow answer, and 1 for the second.
        if (calls->fetch_add(1) == 0) {
            FakeResponse r = FakeApiServer::json(R"({"success":true,"data":[{"id":1,"title":"Lent"}]})");
            r.delayMs = 600;
            return r;
        }
        return FakeApiServer::json(R"({"success":true,"data":[{"id":9,"title":"Rapide"},{"id":8,"title":"B"}]})");
    });
    auto first = page->loadAll();
    // The second reload may start only after the first has reached the server. Otherwise the two
    // could swap answers and the test would prove nothing.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return calls->load() == 1; }));
    TestSupport::await(page->loadAll());
    // Awaiting the slow load last gives its late answer the chance to overwrite the newer data
    // before the checks run.
    TestSupport::await(std::move(first));
    ASSERT_EQ(page->lookups().countries().size(), 2);
    EXPECT_EQ(page->lookups().countries().first().title, QStringLiteral("Rapide"));
}

TEST_F(CitiesPageTest, CreateCountry_RequiredNameThenRetryKeepsOneUuid) {
    open();
    QTest::mouseClick(child<QToolButton>("addCountryButton"), Qt::LeftButton);
    GeographyFormDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // Forgets the requests made on opening, so the counts below cover only what the dialog causes.
    server.clearRequests();

    // A blank name sends nothing.
    d->findChild<QLineEdit*>("nameField")->setText("   ");
    QTest::mouseClick(d->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    // Read without waiting: the name is checked before any request is started.
    EXPECT_EQ(SnackBar::current(page)->text(), QStringLiteral("Le nom du pays est requis"));
    EXPECT_TRUE(server.requests().isEmpty());

    // A refused save keeps the dialog and its text.
    server.onJson("POST", "/countries", R"({"success":false,"message":"Ce code existe déjà"})", 422);
    d->findChild<QLineEdit*>("nameField")->setText("  Rwanda ");
    d->findChild<QLineEdit*>("codeField")->setText(" RW ");
    QTest::mouseClick(d->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    // Both conditions are needed. The server counts the request before the dialog has handled the
    // answer, so the count alone could be true while the save is still running.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("POST", "/countries") == 1 && !d->isSaving(); }));
    EXPECT_TRUE(d->isVisible());
    // Trimming happens in the body that is sent, not in the field, so the user finds the text
    // exactly as typed.
    EXPECT_EQ(d->findChild<QLineEdit*>("nameField")->text(), QStringLiteral("  Rwanda "));
    EXPECT_EQ(SnackBar::current(page)->text(), QStringLiteral("Ce code existe déjà"));

    // The retry succeeds with the same uuid, reloads, then confirms.
    server.onJson("POST", "/countries", R"({"success":true,"data":{"id":4}})", 201);
    QTest::mouseClick(d->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    // The text is compared as well, because the message of the refused save may still be the
    // current one.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return SnackBar::current(page) && SnackBar::current(page)->text() == "Pays créé avec succès"; }));
    const auto posts = server.requests("POST", "/countries");
    ASSERT_EQ(posts.size(), 2);
    const JsonObject first = JsonText::parse(posts[0].body)->as_object();
    const JsonObject second = JsonText::parse(posts[1].body)->as_object();
    // The uuid is generated, so it is taken from the body itself and put into the expected text.
    // Comparing whole strings also fixes the key order and rules out extra keys.
    EXPECT_EQ(JsonText::toString(second), QStringLiteral(R"({"title":"Rwanda","code":"RW","uuid":%1})")
                                              .arg(JsonText::toString(second.at("uuid"))));
    // The uuid belongs to the dialog and not to the attempt, so a retry names the same record
    // instead of a second one.
    EXPECT_EQ(first.at("uuid"), second.at("uuid"));
    // The requests were cleared after opening, so this single load is the reload after the
    // successful save; the refused one caused none.
    EXPECT_EQ(server.count("GET", "/cities"), 1);
}

TEST_F(CitiesPageTest, EditCountry_EmptiedCodeIsClearedNotDropped) {
    open();
    // A copy, independent of later reloads. The list is in server order, which makes the first
    // entry RD Congo with the id kCountry1.
    const CountryModel congo = page->lookups().countries().first();
    page->openCountryForm(congo);
    GeographyFormDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    d->findChild<QLineEdit*>("codeField")->clear();
    server.onJson("PUT", "/countries/*", R"({"success":true,"data":null})");
    QTest::mouseClick(d->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("PUT", "/countries/" + kCountry1) == 1; }));
    // An edit sends just what changed: the title is left out because it was not touched, and the
    // emptied code goes out as "" so that the server clears it.
    EXPECT_EQ(QString::fromUtf8(server.requests("PUT", "/countries/" + kCountry1).first().body),
              QStringLiteral(R"({"code":""})"));
}

// The city's province is not among those loaded: a rename leaves that reference as it is.
TEST_F(CitiesPageTest, EditCity_UnloadedProvinceReferenceIsLeftAlone) {
    open();
    page->openCityForm(city(page->lookups(), "Ville perdue"));
    GeographyFormDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // The combo offers loaded provinces, so it has nothing to select for this reference, and index
    // -1 must not be taken as a choice by the user.
    EXPECT_EQ(d->findChild<QComboBox*>("provinceCombo")->currentIndex(), -1);
    d->findChild<QLineEdit*>("nameField")->setText(QStringLiteral("Ville retrouvée"));
    server.onJson("PUT", "/cities/*", R"({"success":true})");
    QTest::mouseClick(d->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    const QString path = QStringLiteral("/cities/b0000000-0000-4000-8000-000000000104");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("PUT", path) == 1; }));
    const JsonObject body = parseObject(server.requests("PUT", path).first().body);
    // No province key is sent. A null or another id here would overwrite a reference that the
    // dialog merely could not display.
    EXPECT_EQ(JsonText::toString(Json(body)), R"({"title":"Ville retrouvée"})");
}

TEST_F(CitiesPageTest, CreateProvince_DisabledWithoutCountriesAndPreselectsFirstCountry) {
    open();
    QTest::mouseClick(child<QToolButton>("addProvinceButton"), Qt::LeftButton);
    GeographyFormDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    // The first country in server order is preselected, although the countries table lists Burundi
    // first.
    EXPECT_EQ(d->findChild<QComboBox*>("countryCombo")->currentText(), QStringLiteral("RD Congo"));
    d->findChild<QLineEdit*>("nameField")->setText("Kongo-Central");
    server.onJson("POST", "/provinces", R"({"success":true})", 201);
    QTest::mouseClick(d->findChild<QPushButton*>("saveButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return SnackBar::current(page) && SnackBar::current(page)->text() == "Province créée avec succès"; }));
    const JsonObject body = parseObject(server.requests("POST", "/provinces").first().body);
    EXPECT_EQ(JsonParse::asText(body.at("country_id")), kCountry1);
    // On creation an empty code is left out, whereas emptying an existing one sends "".
    EXPECT_FALSE(body.contains("code"));

    // With no country left, a province could not be attached to anything, so the button must go
    // off after the reload.
    server.onJson("GET", "/countries", R"({"success":true,"data":[]})");
    TestSupport::await(page->loadAll());
    EXPECT_FALSE(child<QToolButton>("addProvinceButton")->isEnabled());
}

}  // namespace
