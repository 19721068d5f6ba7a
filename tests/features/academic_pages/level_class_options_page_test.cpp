// The level-option pairs of a section: chips toggled on three levels, "Tout enregistrer (3)"
// sending the three levels one after the other, a refused level staying changed, the server's
// options shown after a save, and a section change whose load fails showing none of the old rows.
#include "academic_pages_test_support.h"

#include "features/academic_pages/presentation/pages/level_class_options_page.h"

#include "core/widgets/chip.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace AcademicPages;

namespace {

// Drives the page that ticks options per level, with a fake server that accepts saves for two
// levels and refuses the other. The fixture loads three levels and two options for one section and
// prepares a failing load for a second one. Tests click chips, follow the page's count of changed
// levels, then compare the requests received with the state the page keeps. Since loads and saves
// are asynchronous, each step waits for the effect of the one before it.
constexpr const char* kPrimaire = "d1000000-0000-4000-8000-000000000001";
constexpr const char* kSecondaire = "d2000000-0000-4000-8000-000000000002";

// The number is padded to twelve digits, and the differing first letter keeps level 2 and option 2
// from sharing a uuid.
QString levelUuid(int n) { return QStringLiteral("a0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }
QString optionUuid(int n) { return QStringLiteral("b0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

DegreeModel section(const char* uuid, const QString& title) {
    JsonObject o;
    o["uuid"] = uuid;
    o["title"] = JsonValue::fromQString(title);
    return DegreeModel::fromJson(o);
}

class LevelClassOptionsPageTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        JsonArray levels;
        for (int n = 1; n <= 3; ++n) {
            JsonObject l;
            l["uuid"] = JsonValue::fromQString(levelUuid(n));
            l["title"] = JsonValue::fromQString(QStringLiteral("%1ère").arg(n));
            l["order"] = n;
            l["degree_id"] = kPrimaire;
            JsonArray ids;
            if (n == 1) ids.push_back(JsonValue::fromQString(optionUuid(1)));  // seeded from its ids
            // Level 1 carries its option as an id while "options" stays empty, so its chip can
            // start ticked only if the page reads "option_ids".
            l["option_ids"] = ids;
            l["options"] = JsonArray();
            levels.push_back(Json(l));
        }
        server.onJson("GET", QStringLiteral("/levels/degree/") + kPrimaire, envelope(Json(levels)));
        JsonArray options;
        for (int n = 1; n <= 2; ++n) {
            JsonObject o;
            o["uuid"] = JsonValue::fromQString(optionUuid(n));
            o["title"] = JsonValue::fromQString(n == 1 ? QStringLiteral("Générale") : QStringLiteral("Bilingue"));
            options.push_back(Json(o));
        }
        server.onJson("GET", QStringLiteral("/options/degree/") + kPrimaire, envelope(Json(options)));
        // The level is the second segment from the end: /levels/<uuid>/options gives <uuid>. Level
        // 2 gets a 422; the others get back the option ids they sent, so the page has a server
        // answer to show.
        server.on("PUT", "/levels/*/options", [](const RecordedRequest& r) {
            const QString level = r.relativePath.section(u'/', -2, -2);
            if (level == levelUuid(2))
                return FakeApiServer::json(R"({"success":false,"message":"Niveau verrouillé"})", 422);
            JsonObject saved;
            saved["uuid"] = JsonValue::fromQString(level);
            saved["title"] = "Enregistré";
            saved["option_ids"] = parse(r.body).at("option_ids");
            FakeResponse response = FakeApiServer::json(envelope(Json(saved)));
            // Keeps an accepted save in flight for a moment, whereas the refusal is given no
            // delay.
            response.delayMs = 50;
            return response;
        });
        // Only the levels request fails for this section; its options load well but empty, so one
        // failed half must be enough to show the error.
        server.onJson("GET", QStringLiteral("/levels/degree/") + kSecondaire, R"({"message":"Erreur serveur"})", 500);
        server.onJson("GET", QStringLiteral("/options/degree/") + kSecondaire, R"({"success":true,"data":[]})");
        new QVBoxLayout(&host);
        host.resize(1100, 900);
        Scope::provide<SectionCubit>(&host, &sections);
        sections.set(section(kPrimaire, QStringLiteral("Primaire")));
        page = new LevelClassOptionsPage(&host);
        host.layout()->addWidget(page);
        host.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && page->levels().size() == 3; }));
    }
    // The option number is the position among the sorted titles, not the number given to
    // optionUuid: chip(1, 2) is Générale, which is optionUuid(1). Callers test for null while
    // waiting, as the chip may not be built yet.
    Chip* chip(int level, int option) const {
        return child<Chip>(page, QStringLiteral("levelChip_%1_%2").arg(level).arg(option));
    }

    // Declared before host so that they outlive it: host is destroyed first and deletes page with
    // it.
    FakeApiServer server;
    ManualSectionCubit sections;
    QWidget host;
    LevelClassOptionsPage* page = nullptr;
};

TEST_F(LevelClassOptionsPageTest, SaveAll_SendsLevelsInTurn_ARefusedLevelStaysChanged) {
    EXPECT_EQ(server.requests("GET", QStringLiteral("/levels/degree/") + kPrimaire).first().query.value("with"),
              "degree,options");
    // Options sorted by title: Bilingue (1), Générale (2). Level 1 was seeded from its ids.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return chip(1, 2) && chip(1, 2)->isChecked(); }));
    EXPECT_FALSE(chip(1, 1)->isChecked());

    // Chip 1 is Bilingue, unticked on all three levels, so each click adds an option and changes
    // one more level: the count goes 1, 2, 3. The chip is looked up again at each step and must be
    // enabled before the click.
    for (int level = 1; level <= 3; ++level) {
        ASSERT_TRUE(TestSupport::waitUntil([&] { return chip(level, 1) && chip(level, 1)->isEnabled(); }));
        click(chip(level, 1));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return page->dirtyCount() == level; }));
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child<QPushButton>(page, "levelOptionsSaveAll")->isVisible(); }));
    EXPECT_EQ(child<QPushButton>(page, "levelOptionsSaveAll")->text(), "Tout enregistrer (3)");
    click(child(page, "levelOptionsSaveAll"));
    // Level 3 comes after the refused level 2, so its request shows that a refusal does not stop
    // the run.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("PUT", QStringLiteral("/levels/") + levelUuid(3) + "/options") == 1; }));
    // The count falls from 3 to 1 once levels 1 and 3 are saved.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->dirtyCount() == 1; }));
    QStringList order;
    // Other requests are skipped, so the list holds just the saves in the order the server
    // recorded them.
    for (const RecordedRequest& r : server.requests())
        if (r.method == "PUT") order << r.relativePath.section(u'/', -2, -2);
    EXPECT_EQ(order, QStringList({levelUuid(1), levelUuid(2), levelUuid(3)}));
    // Index 1 is level 2, the one answered with 422.
    EXPECT_TRUE(page->isDirty(page->levels()[1]));
    const Json first =
        parse(server.requests("PUT", QStringLiteral("/levels/") + levelUuid(1) + "/options").value(0).body);
    // The whole selection is sent, not just the change: Générale from the load plus the clicked
    // Bilingue makes two.
    EXPECT_EQ(first.at("option_ids").as_array().size(), 2u);
    // After the save the chips show what the server answered.
    EXPECT_EQ(page->selectedForLevel(page->levels()[0]), QSet<QString>({optionUuid(1), optionUuid(2)}));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return child<QPushButton>(page, "levelOptionsSaveAll")->text() == "Tout enregistrer (1)"; }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(LevelClassOptionsPageTest, FailedLoadAfterASectionChange_ShowsNoRowOfTheOldSection) {
    sections.set(section(kSecondaire, QStringLiteral("Secondaire")));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return !page->isLoading() && child(page, "levelOptionsError")->isVisible(); }, 15000));
    // The fixture had already loaded three levels, so an empty list here means they were dropped.
    EXPECT_TRUE(page->levels().isEmpty());
    EXPECT_EQ(child<QLabel>(page, "levelOptionsSection")->text(), "Secondaire");
    EXPECT_FALSE(child(page, "levelOptionsPanel")->isVisible());
}

TEST_F(LevelClassOptionsPageTest, NoSection_SaysSo_SendsNothing) {
    // Counted after the fixture's loads have ended, so a request caused by clearing the section
    // would raise the number.
    const int before = int(server.requests().size());
    sections.set(std::nullopt);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return child(page, "levelOptionsNoSection")->isVisible(); }));
    EXPECT_EQ(int(server.requests().size()), before);
}

}  // namespace
