// The options a school organises, as its staff meet them: the server-paged list, the add panel of
// the app bar's button that offers only options not organised this year (also those organised on
// another page), a save of three options where the server refuses the second, the detail of an
// organised option, and what a change of degree school and a user without the right see.
#include "academic_pages_test_support.h"

#include "features/academic_pages/academic_pages_feature.h"
#include "features/academic_pages/presentation/pages/all_options_page.h"
#include "features/academic_pages/presentation/pages/options_page.h"
#include "shell/shell_registry.h"
#include "features/academic_pages/presentation/widgets/option_detail_content.h"

#include "core/widgets/mobile_list_card.h"
#include "core/widgets/search_bar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMutex>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace AcademicPages;

namespace {

// The uuids of two degree schools, the section they share, the current school year and the year
// before.
constexpr const char* kDegreeSchool = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
constexpr const char* kOtherDegreeSchool = "9b2f4c1e-7d3a-4e5b-8c6d-000000000002";
constexpr const char* kDegree = "d2000000-0000-4000-8000-000000000002";
constexpr const char* kYear = "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d";
constexpr const char* kLastYear = "5a6b7c8d-9e0f-4a1b-8c2d-000000000001";

// The option's number is kept in the last digits, 18 giving …000000000018, so the fake server can
// read it back from a request.
QString optionUuid(int n) { return QStringLiteral("c0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// An option of the section's catalogue, with its degree nested; the number is padded in the title,
// "Option 01".
JsonObject option(int n) {
    JsonObject o;
    o["id"] = n;
    o["uuid"] = JsonValue::fromQString(optionUuid(n));
    o["title"] = JsonValue::fromQString(QStringLiteral("Option %1").arg(n, 2, 10, QLatin1Char('0')));
    o["degree_id"] = kDegree;
    JsonObject d;
    d["uuid"] = kDegree;
    d["title"] = "Secondaire";
    o["degree"] = d;
    return o;
}

// The link between an option and a school for one year. Its id and uuid start from 100 + n, so a
// page that confuses the link with the option it carries shows a wrong value.
JsonObject organised(int n, const char* year) {
    JsonObject o;
    o["id"] = 100 + n;
    o["uuid"] =
        JsonValue::fromQString(QStringLiteral("e0000000-0000-4000-8000-%1").arg(100 + n, 12, 10, QLatin1Char('0')));
    o["degree_school_id"] = kDegreeSchool;
    o["school_year_id"] = year;
    o["option_id"] = JsonValue::fromQString(optionUuid(n));
    o["option"] = option(n);
    JsonObject y;
    y["uuid"] = year;
    y["title"] = QString::fromLatin1(year) == QLatin1String(kYear) ? "2025-2026" : "2024-2025";
    o["school_year"] = y;
    return o;
}

class OptionsPageTest : public NetworkTest {
protected:
    // Sixteen options are organised this year and one last year, out of a catalogue of twenty.
    // That leaves 17 to 20 to offer, and puts option 16 on the second page of the list.
    void SetUp() override {
        useCloud(server.baseUrl());
        server.onJson("GET", "/school-years/current",
                      QByteArray(R"({"success":true,"data":{"id":11,"uuid":")") + kYear + R"(","title":"2025-2026"}})");
        for (int n = 1; n <= 16; ++n) rows << organised(n, kYear);
        rows << organised(17, kLastYear);  // organised last year only: offered again
        JsonArray catalogue;
        for (int n = 1; n <= 20; ++n) catalogue.push_back(Json(option(n)));
        server.onJson("GET", QStringLiteral("/options/degree/") + kDegree, envelope(Json(catalogue)));
        server.on("GET", QStringLiteral("/option-degree-schools/degree-school/") + kDegreeSchool,
                  [this](const RecordedRequest& r) {
                      // The POST handler adds to the same rows and the server may run handlers on
                      // different threads, so both take this lock.
                      QMutexLocker lock(&mutex);
                      // One path, two answers: a request with "page" gets that page, one without
                      // it gets every link of the school, whichever year it belongs to.
                      if (r.query.contains(QStringLiteral("page"))) return FakeApiServer::json(paginated(rows, r));
                      JsonArray all;
                      for (const JsonObject& row : rows) all.push_back(Json(row));
                      return FakeApiServer::json(envelope(Json(all)));
                  });
        server.on("GET", QStringLiteral("/option-degree-schools/degree-school/") + kOtherDegreeSchool,
                  [](const RecordedRequest& r) { return FakeApiServer::json(paginated({}, r)); });
        server.on("POST", "/option-degree-schools", [this](const RecordedRequest& r) {
            const JsonObject body = parse(r.body).as_object();
            // Option 18 is refused whatever happens before it, which gives the save a failure in
            // the middle. The rows are not touched, so no lock is needed yet.
            if (text(body, "option_id") == optionUuid(18))
                return FakeApiServer::json(R"({"success":false,"message":"Option déjà organisée"})", 422);
            QMutexLocker lock(&mutex);
            // Reads the option's number back from the last two digits of its uuid, so the options
            // of this fixture must stay below 100.
            const int n = text(body, "option_id").right(2).toInt();
            rows << organised(n, kYear);
            return FakeApiServer::json(envelope(Json(rows.last())), 201);
        });
        server.onJson("DELETE", "/option-degree-schools/*", R"({"success":true,"data":null})");
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        Scope::provide<DegreeSchoolCubit>(&host, &degreeSchools);
        degreeSchools.set(school(kDegreeSchool));
    }
    // The two schools differ by uuid alone: same title, same section.
    static DegreeSchoolModel school(const char* uuid) {
        JsonObject o;
        o["uuid"] = uuid;
        o["title"] = "Institut Umoja";
        o["degree_id"] = kDegree;
        return DegreeSchoolModel::fromJson(o);
    }
    // The permissions go in at construction, so a test chooses them here. The wait needs at least
    // one organised option to end.
    void open(AgentPermissions permissions) {
        page = new OptionsPage(&host, permissions);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(
            TestSupport::waitUntil([&] { return !page->isLoadingDisplayed() && !page->displayedOptions().isEmpty(); }));
    }
    // Leaves out the requests without "page" on the same path, so that opening the add panel is
    // not taken for a reload of the list.
    QList<RecordedRequest> listLoads() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r :
             server.requests("GET", QStringLiteral("/option-degree-schools/degree-school/") + kDegreeSchool))
            if (r.query.contains(QStringLiteral("page"))) out << r;
        return out;
    }
    // Found by the option's number, not by its place in the panel; null while the panel does not
    // offer that option.
    QCheckBox* tile(int n) const { return child<QCheckBox>(page, QStringLiteral("optionTile_%1").arg(n)); }

    FakeApiServer server;
    QMutex mutex;
    // Shared between the test and the server's handlers, under the mutex above once requests can
    // run.
    QList<JsonObject> rows;
    ManualDegreeSchoolCubit degreeSchools;
    QWidget host;
    OptionsPage* page = nullptr;
};

// Options 17, 18 and 19 are saved one by one and the second is refused: the third must still be
// sent, and the result counts both outcomes.
TEST_F(OptionsPageTest, AddPanel_OffersWhatIsNotOrganisedThisYear_SavesInOrder_PartialResultInOrange) {
    open(AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}));
    EXPECT_EQ(cell(page->table(), 0, 1), "Option 01");
    EXPECT_EQ(cell(page->table(), 0, 2), "Secondaire");
    EXPECT_EQ(cell(page->table(), 0, 3), "2025-2026");

    OptionsPage::showAddForm();
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return page->isPanelShown() && !page->isLoadingAvailable() && tile(17); }));
    EXPECT_EQ(child<QLabel>(page, "addPanelDegreeSchool")->text(), "Institut Umoja");
    // Option 16 is organised on page 2 of the list: not offered; 17 only last year: offered.
    QStringList offered;
    for (const OptionModel& o : page->currentOptions()) offered << o.title;
    EXPECT_EQ(offered, QStringList({"Option 17", "Option 18", "Option 19", "Option 20"}));

    // Nothing is ticked yet: the save asks for a choice.
    click(child(page, "addPanelSave"));
    ASSERT_TRUE(waitForSnack(page, "Veuillez sélectionner au moins une option"));

    // Looks the label up on every call instead of keeping a pointer, in case the panel rebuilds it
    // between two ticks.
    auto chip = [&] { return child<QLabel>(page, "addPanelSelectedChip")->text(); };
    for (int n : {17, 18, 19}) {
        ASSERT_TRUE(tile(n));
        tile(n)->click();
        // n - 16 is the number ticked so far: 1 after option 17, 2 after 18, 3 after 19.
        const QString expected = QStringLiteral("%1 sélectionnée(s)").arg(n - 16);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return chip() == expected; })) << chip().toStdString();
    }
    // An earlier tick must survive the ones made after it.
    EXPECT_TRUE(tile(18)->isChecked());
    const int loadsBefore = int(listLoads().size());
    click(child(page, "addPanelSave"));
    // Three sent and one refused, hence 2 and 1.
    ASSERT_TRUE(waitForSnack(page, "2 option(s) enregistrée(s), 1 erreur(s)"));
    const QList<RecordedRequest> posts = server.requests("POST", "/option-degree-schools");
    ASSERT_EQ(posts.size(), 3);
    QStringList sent;
    for (const RecordedRequest& p : posts) {
        const Json body = parse(p.body);
        sent << text(body.at("option_id"));
        EXPECT_EQ(text(body.at("school_year_id")), kYear);
        EXPECT_EQ(text(body.at("degree_school_id")), kDegreeSchool);
    }
    // Checks the order as well as the content: the options leave in the order of the panel, the
    // refused one in its place.
    EXPECT_EQ(sent, QStringList({optionUuid(17), optionUuid(18), optionUuid(19)}));
    // The panel closes although one option failed, and the list is loaded again to show the two
    // that were kept.
    EXPECT_FALSE(page->isPanelShown());
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return int(listLoads().size()) > loadsBefore && !page->isLoadingDisplayed(); }));
}

TEST_F(OptionsPageTest, SearchAfterAPause_DetailShowsUnavailable_BackClosesIt) {
    open(AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}));
    click(page->table()->findChild<QWidget*>(QStringLiteral("pagePill_2")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentPage() == 2 && !page->isLoadingDisplayed(); }));
    // Fifteen rows on page 1, so page 2 starts at number 16.
    EXPECT_EQ(cell(page->table(), 0, 0), "16");

    const int before = int(listLoads().size());
    typeText(child<CustomSearchBar>(page, "optionsSearch")->field(), QStringLiteral("Opt"));
    // Three letters typed, one request: the search leaves after the pause and asks for page 1
    // although page 2 was open.
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return int(listLoads().size()) == before + 1 && !page->isLoadingDisplayed(); }));
    EXPECT_EQ(listLoads().last().query.value("search"), "Opt");
    // The fake server does not filter on the search, so what counts is the query; the list itself
    // comes back from its first row, Option 01.
    EXPECT_EQ(listLoads().last().query.value("page"), "1");

    clickRow(page->table(), 0);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "optionDetailUnavailable") && page->hasDetail(); }));
    EXPECT_EQ(child<QLabel>(page, "optionDetailTitle")->text(), "Option 01");
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    click(child(page, "optionDetailBack"));
    // The table is awaited too, since closing the detail has to bring the list back and not leave
    // an empty page.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->hasDetail() && page->table()->isVisible(); }));
}

// Starts on page 2 with the panel open, so both have to be undone by the change of school.
TEST_F(OptionsPageTest, DegreeSchoolChange_ClosesThePanel_AndStartsFromPageOne) {
    open(AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}));
    click(page->table()->findChild<QWidget*>(QStringLiteral("pagePill_2")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->currentPage() == 2 && !page->isLoadingDisplayed(); }));
    OptionsPage::showAddForm();
    // On failure this prints how far the panel got: shown or not, loading or not, how many
    // options, and its empty and error texts.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tile(17) != nullptr; }))
        << page->isPanelShown() << page->isLoadingAvailable() << page->currentOptions().size()
        << child<QLabel>(page, "addPanelEmpty")->text().toStdString()
        << child<QLabel>(page, "addPanelError")->text().toStdString();
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
    // The layout check tries several widths, so the window is put back to its starting size.
    host.resize(1100, 900);

    degreeSchools.set(school(kOtherDegreeSchool));
    // No wait here: the panel must close during set(), before its choices could be saved for the
    // other school.
    EXPECT_FALSE(page->isPanelShown());
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return !page->isLoadingDisplayed() && page->displayedOptions().isEmpty(); }));
    const RecordedRequest last =
        server.requests("GET", QStringLiteral("/option-degree-schools/degree-school/") + kOtherDegreeSchool).last();
    EXPECT_EQ(last.query.value("page"), "1");
    EXPECT_EQ(child<QLabel>(page, "optionsEmpty")->text(), "Aucune option associée à ce degré scolaire");
}

// A teacher sees the list and can open an option. The delete action is missing from the table and
// from the card's menu, and the app bar's button opens nothing.
TEST_F(OptionsPageTest, WithoutTheRight_DetailColumnOnly_NoPanel) {
    open(AgentPermissions::fromRoleNames({QStringLiteral("enseignant")}));
    EXPECT_EQ(page->table()->model()->headerData(4, Qt::Horizontal).toString(), "DÉTAIL");
    EXPECT_TRUE(page->table()->actionRect(0, QStringLiteral("delete")).isEmpty());
    EXPECT_FALSE(page->table()->actionRect(0, QStringLiteral("open")).isEmpty());
    OptionsPage::showAddForm();
    EXPECT_FALSE(page->isPanelShown());
    host.resize(390, 900);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return child(page, "optionsCards") && child(page, "optionsCards")->isVisible(); }));
    auto* menu = child<QToolButton>(page, "organisedMenu_1");
    ASSERT_TRUE(menu);
    // One entry is left in the card's menu, as in the table's column.
    EXPECT_EQ(menu->menu()->actions().size(), 1);
}

TEST_F(OptionsPageTest, NarrowWindow_TappingACard_OpensThatOptionsDetail) {
    open(AgentPermissions::schoolOwnerAdmin({QStringLiteral("admin")}));
    host.resize(390, 900);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return child(page, "optionsCards") && child(page, "optionsCards")->isVisible(); }));
    // The second card comes first, so a page that opened the first option whatever was tapped
    // fails at once.
    for (int n : {2, 1}) {
        // The cards are collected again on each round, as the list may have been rebuilt while the
        // detail was open.
        QList<MobileListCard*> cards = child(page, "optionsCards")->findChildren<MobileListCard*>();
        ASSERT_GE(cards.size(), 2);
        // Card n sits at index n - 1; the point is near the card's top left corner.
        QTest::mouseClick(cards[n - 1], Qt::LeftButton, {}, QPoint(20, 12));
        ASSERT_TRUE(page->hasDetail());
        EXPECT_EQ(child<QLabel>(page, "optionDetailTitle")->text(), QStringLiteral("Option 0%1").arg(n));
        click(child(page, "optionDetailBack"));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->hasDetail(); }));
        // deleteLater() acts when the event loop gets to it. Delivering the deletion now keeps the
        // next round from finding the old detail's title and back button by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed detail
    }
}

// Both parts are trimmed and joined with " / ". When title and abbreviation are blank, or there is
// no option at all, the name falls back to "Option".
TEST(OptionDisplayName, TitleAndAbbreviation) {
    OptionModel o;
    o.title = QStringLiteral(" Mathématiques ");
    o.abbreviation = QStringLiteral("MATH");
    EXPECT_EQ(OptionsPage::optionDisplayName(o), "Mathématiques / MATH");
    o.title = QStringLiteral("  ");
    o.abbreviation = QStringLiteral(" ");
    EXPECT_EQ(OptionsPage::optionDisplayName(o), "Option");
    EXPECT_EQ(OptionsPage::optionDisplayName(std::nullopt), "Option");
}

}  // namespace

// The same menu entry leads to two pages, chosen by the home page's variant. Registration must
// come first, since the registry builds its pages from it.
TEST(OptionsPageRegistration, Menu3_ShowsTheSectionsOptionsToSchoolUsers_TheCatalogueToTheSuperAdmin) {
    AcademicPagesFeature::registerAll();
    ASSERT_TRUE(ShellRegistry::isRegistered(MenuId::options));
    // createPage() hands over a page without a parent, so the test owns it and deletes it through
    // the unique_ptr.
    std::unique_ptr<QWidget> page(ShellRegistry::createPage(MenuId::options, HomePageVariant::standard, {}));
    // qobject_cast gives null for a page of another class, so this checks the type as well as the
    // creation.
    EXPECT_TRUE(qobject_cast<OptionsPage*>(page.get()));
    std::unique_ptr<QWidget> catalogue(ShellRegistry::createPage(MenuId::options, HomePageVariant::superAdmin, {}));
    EXPECT_TRUE(qobject_cast<AllOptionsPage*>(catalogue.get()));
}
