// The whole app as the super administrator meets it, against the fake back end: sign in, the
// section settles by itself, then the menus "Écoles" (counters, search, location filters, a
// school's detail and back) and "Villes" (the three tabs, a search, a city added and listed).
#include "support/app_run.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/home/presentation/pages/home_page.h"
#include "features/home/presentation/widgets/home_desktop_layout.h"
#include "features/home/presentation/widgets/home_desktop_sidebar.h"
#include "features/home/presentation/widgets/home_menu_list.h"
#include "features/home/presentation/widgets/home_tablet_nav_item.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

QByteArray envelope(const QByteArray& data) { return R"({"success":true,"message":"OK","data":)" + data + '}'; }

const QByteArray kSuperAdmin =
    R"({"id":1,"uuid":"00000000-aaaa-4aaa-8aaa-000000000001","name":"Grace Ilunga","email":"grace@veltra.example",)"
    R"("email_verified_at":"2024-03-01T10:00:00Z","roles":[{"name":"super-admin"}]})";

// The rows of a recorded list answer ("data" a list, or a page holding one).
QList<JsonObject> fixtureRows(const QString& file) {
    const Json answer = FakeApiServer::fixtureJson(file);
    const Json& data = answer.as_object().at("data");
    const JsonArray& rows = data.is_array() ? data.as_array() : data.as_object().at("data").as_array();
    QList<JsonObject> out;
    for (const Json& row : rows) out << row.as_object();
    return out;
}

class SuperAdminJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppRun::begin(server.baseUrl());

        // Whatever a screen asks that the journey does not care about: an empty list.
        server.onJson(QStringLiteral("GET"), QStringLiteral("/**"), envelope("[]"));
        server.onJson(QStringLiteral("POST"), QStringLiteral("/login"),
                      envelope(R"({"user":)" + kSuperAdmin + R"(,"access_token":"jeton-super-admin"})"));
        server.onJson(QStringLiteral("GET"), QStringLiteral("/auth/me"), envelope(kSuperAdmin));
        // One section in the catalogue: it settles without asking.
        server.onJson(QStringLiteral("GET"), QStringLiteral("/degrees"),
                      envelope(R"([{"id":2,"uuid":"5e5e5e5e-2222-4222-8222-222222222222","title":"Secondaire",)"
                               R"("order":2}])"));
        server.routeFixture(QStringLiteral("GET"), QStringLiteral("/schools"),
                            QStringLiteral("schools/schools_all.json"));
        server.routeFixture(QStringLiteral("GET"), QStringLiteral("/schools/pending"),
                            QStringLiteral("schools/schools_pending.json"));
        // The geography keeps what is created: a new city is listed by the next load.
        server.addCollection(QStringLiteral("/countries"),
                             fixtureRows(QStringLiteral("schools/geography_countries.json")));
        server.addCollection(QStringLiteral("/provinces"),
                             fixtureRows(QStringLiteral("schools/geography_provinces.json")));
        server.addCollection(QStringLiteral("/cities"), fixtureRows(QStringLiteral("schools/geography_cities.json")));
    }
    void TearDown() override {
        AppRun::end(window);
    }

    // The visible widget of that name anywhere in the window or its dialogs.
    template <typename T = QWidget>
    T* shown(const QString& name) const {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (T* w : top->findChildren<T*>(name))
                if (w->isVisible()) return w;
        return nullptr;
    }
    template <typename T = QWidget>
    T* waitFor(const QString& name) const {
        T* found = nullptr;
        TestSupport::waitUntil([&] { return (found = shown<T>(name)) != nullptr; }, 8000);
        return found;
    }
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    static void erase(QLineEdit* field) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    // Picks an entry of a closed combo with the keyboard, as a user tabbing through would.
    static bool choose(QComboBox* combo, const QString& text) {
        if (!combo || combo->findText(text) < 0) return false;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < combo->count() && combo->currentText() != text; ++i) QTest::keyClick(combo, Qt::Key_Down);
        return combo->currentText() == text;
    }
    static QString statValue(QWidget* page, const QString& label) {
        auto* card = page->findChild<QWidget*>(QStringLiteral("stat_") + label);
        auto* value = card ? card->findChild<QLabel*>(QStringLiteral("statValue")) : nullptr;
        return value ? value->text() : QStringLiteral("(absent)");
    }
    // The rows of the shown table of that name (-1 when none is shown); looked up each time, as
    // the page may be built again behind the user's back.
    int rows(const QString& table) const {
        auto* t = shown<TailwindDataTable>(table);
        return t ? t->model()->rowCount() : -1;
    }
    // The texts of a column of the shown table of that name, top to bottom.
    QStringList column(const QString& table, int c) const {
        QStringList out;
        auto* t = shown<TailwindDataTable>(table);
        for (int r = 0; t && r < t->model()->rowCount(); ++r) out << t->model()->index(r, c).data().toString();
        return out;
    }

    void signInAndOpen(MenuId menu) {
        window.resize(1400, 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
        auto* email = waitFor<CustomTextField>(QStringLiteral("emailField"));
        ASSERT_TRUE(email) << "pas de page de connexion";
        type(email->lineEdit(), QStringLiteral("grace@veltra.example"));
        auto* password = shown<CustomTextField>(QStringLiteral("passwordField"));
        ASSERT_TRUE(password);
        type(password->lineEdit(), QStringLiteral("S3cret-pass!"));
        auto* signIn = shown<CustomButton>(QStringLiteral("signInButton"));
        ASSERT_TRUE(signIn);
        click(signIn);

        ASSERT_TRUE(waitFor(QStringLiteral("homePage"))) << "pas d'accueil";
        auto* home = shown<HomePage>(QStringLiteral("homePage"));
        ASSERT_TRUE(home);
        HomeDesktopLayout* desktop = nullptr;
        ASSERT_TRUE(TestSupport::waitUntil(
            [&] { return (desktop = qobject_cast<HomeDesktopLayout*>(home->layoutShown())) != nullptr; }));
        HomeTabletNavItem* entry = desktop->fullSidebar()->menu()->tileFor(static_cast<int>(menu));
        ASSERT_TRUE(entry) << "pas d'entrée de menu " << static_cast<int>(menu);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return entry->isVisible(); }));
        click(entry);
    }

    FakeApiServer server;
    QMainWindow window;
};

}  // namespace

TEST_F(SuperAdminJourneyTest, Schools_CountersSearchFiltersDetailAndBackReloads) {
    signInAndOpen(MenuId::schools);
    ASSERT_FALSE(HasFatalFailure());
    const QString table = QStringLiteral("schoolsTable");

    // the list comes with every school unpaged, its counters over every address
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(table) == 4; }, 8000)) << "pas de tableau des écoles";
    QPointer<QWidget> page = shown(QStringLiteral("schoolsPage"));
    ASSERT_TRUE(page);
    EXPECT_EQ(statValue(page, QStringLiteral("Écoles")), QStringLiteral("4"));
    EXPECT_EQ(statValue(page, QStringLiteral("Pays")), QStringLiteral("2"));
    EXPECT_EQ(statValue(page, QStringLiteral("Villes")), QStringLiteral("3"));
    const auto listLoads = [&] {
        QList<RecordedRequest> out;
        for (const auto& r : server.requests(QStringLiteral("GET"), QStringLiteral("/schools")))
            if (r.query.value(QStringLiteral("with")) == QLatin1String("addresses,regime")) out << r;
        return out;
    };
    const auto loads = listLoads();
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads[0].query.value(QStringLiteral("paginate")), QStringLiteral("false"));
    EXPECT_TRUE(loads[0].header(QStringLiteral("Authorization")).endsWith(QLatin1String("jeton-super-admin")));
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] { return server.count(QStringLiteral("GET"), QStringLiteral("/schools/pending")) >= 1; }));

    // the search narrows the rows and the counters, numbered from 1
    auto* search = shown<CustomSearchBar>(QStringLiteral("schoolsSearch"));
    ASSERT_TRUE(search);
    type(search->field(), QStringLiteral("KIN"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(table) == 1; }));
    auto* count = shown<QLabel>(QStringLiteral("schoolsCount"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), QStringLiteral("1 école"));
    EXPECT_EQ(column(table, 0), QStringList{QStringLiteral("1")});
    EXPECT_EQ(statValue(page, QStringLiteral("Écoles")), QStringLiteral("1"));
    erase(search->field());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(table) == 4; }));

    // the location filters, chosen in the dialog, apply only on "Appliquer"
    ASSERT_TRUE(search->filterButton());
    click(search->filterButton());
    QPointer<QDialog> dialog = waitFor<QDialog>(QStringLiteral("schoolFiltersDialog"));
    ASSERT_TRUE(dialog) << "pas de dialogue de filtres";
    ASSERT_TRUE(choose(dialog->findChild<QComboBox*>(QStringLiteral("filterCountry")), QStringLiteral("RD Congo")));
    ASSERT_TRUE(choose(dialog->findChild<QComboBox*>(QStringLiteral("filterProvince")), QStringLiteral("Kinshasa")));
    ASSERT_TRUE(choose(dialog->findChild<QComboBox*>(QStringLiteral("filterCity")), QStringLiteral("Ville #7")));
    EXPECT_EQ(rows(table), 4);
    auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("applyFiltersButton"));
    ASSERT_TRUE(apply);
    click(apply);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(table) == 1; }));
    EXPECT_EQ(statValue(page, QStringLiteral("Écoles")), QStringLiteral("1"));

    // a search that keeps nothing says so, with the filters as the reason
    type(search->field(), QStringLiteral("zzz"));
    EXPECT_TRUE(waitFor(QStringLiteral("schoolsNoMatch")));
    EXPECT_EQ(rows(table), -1);
    erase(search->field());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(table) == 1; }));

    // a row opens the school's detail; its back button brings the list back, loaded again
    auto* shownTable = shown<TailwindDataTable>(table);
    ASSERT_TRUE(shownTable);
    const QString name = shownTable->model()->index(0, 1).data().toString();
    const QRect row = shownTable->view()->visualRect(shownTable->model()->index(0, 1));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(shownTable->view()->viewport(), Qt::LeftButton, {}, row.center());
    auto* title = waitFor<QLabel>(QStringLiteral("schoolTitle"));
    ASSERT_TRUE(title) << "pas de détail";
    EXPECT_EQ(title->text(), name);
    auto* back = waitFor<QWidget>(QStringLiteral("backButton"));
    ASSERT_TRUE(back);
    click(back);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return listLoads().size() == 2; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(table) == 1; }));  // the filters stay
    EXPECT_FALSE(shown(QStringLiteral("schoolDetail")));
}

TEST_F(SuperAdminJourneyTest, Cities_TabsSearchAndACityAddedUnderACountryFilter) {
    signInAndOpen(MenuId::cities);
    ASSERT_FALSE(HasFatalFailure());
    const QString countries = QStringLiteral("countriesTable");
    const QString cities = QStringLiteral("citiesTable");

    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(countries) == 3; }, 8000)) << "pas de page géographie";
    auto* countryCount = shown<QLabel>(QStringLiteral("countriesCount"));
    ASSERT_TRUE(countryCount);
    EXPECT_EQ(countryCount->text(), QStringLiteral("3 pays"));

    // "Villes": every city, then a search
    auto* tabs = shown<QTabWidget>(QStringLiteral("geographyTabs"));
    ASSERT_TRUE(tabs);
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(cities) == 6; })) << "pas d'onglet Villes";
    auto* search = shown<CustomSearchBar>(QStringLiteral("citiesSearch"));
    ASSERT_TRUE(search);
    type(search->field(), QStringLiteral("lub"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(cities) == 1; }));
    EXPECT_EQ(column(cities, 1), QStringList{QStringLiteral("Lubumbashi")});
    EXPECT_EQ(column(cities, 3), QStringList{QStringLiteral("Haut-Katanga")});
    erase(search->field());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(cities) == 6; }));

    // under a country filter, the new city's dialog offers that country's provinces
    ASSERT_TRUE(choose(shown<QComboBox>(QStringLiteral("cityCountryFilter")), QStringLiteral("Burundi")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return rows(cities) == 1; }));
    EXPECT_EQ(column(cities, 1), QStringList{QStringLiteral("Bujumbura")});
    auto* add = shown<QToolButton>(QStringLiteral("addCityButton"));
    ASSERT_TRUE(add);
    ASSERT_TRUE(add->isEnabled());
    click(add);
    QPointer<QDialog> dialog = waitFor<QDialog>(QStringLiteral("cityFormDialog"));
    ASSERT_TRUE(dialog) << "pas de dialogue de ville";
    auto* province = dialog->findChild<QComboBox*>(QStringLiteral("provinceCombo"));
    ASSERT_TRUE(province);
    EXPECT_EQ(province->currentText(), QStringLiteral("Bujumbura Mairie"));
    auto* nameField = dialog->findChild<QLineEdit*>(QStringLiteral("nameField"));
    ASSERT_TRUE(nameField);
    type(nameField, QStringLiteral("Gitega"));
    auto* save = dialog->findChild<QPushButton*>(QStringLiteral("saveButton"));
    ASSERT_TRUE(save);
    click(save);

    // saved once, the lists are loaded again and the city is listed under the filter
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        auto* anchor = shown(QStringLiteral("geographyTabs"));
        const QLabel* snack = anchor ? SnackBar::current(anchor) : nullptr;
        return snack && snack->text() == QStringLiteral("Ville créée avec succès");
    }));
    EXPECT_EQ(server.count(QStringLiteral("POST"), QStringLiteral("/cities")), 1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return column(cities, 1).contains(QStringLiteral("Gitega")); }));
    EXPECT_EQ(rows(cities), 2);
    EXPECT_TRUE(!dialog || !dialog->isVisible());
    EXPECT_EQ(server.collectionRows(QStringLiteral("/cities")).size(), 7);
}
