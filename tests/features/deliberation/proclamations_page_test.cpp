// The proclamations list: the switch asks for every version or only the current ones, the list
// ends on the switch's last value when answers arrive late, cards name their class and target,
// and the page of one class reloads only for another class.
#include "deliberation_test_support.h"

#include "features/deliberation/presentation/pages/proclamations_page.h"

#include <QCheckBox>

using namespace DeliberationTest;

namespace {

// Fixture for the page tests. The base SetUp runs first, then two versions of one class's
// proclamation for period P1 are added to the fake back end: version 2 is current, version 1 is
// not. The row count therefore tells which list is shown: one row for current versions, two for
// every version.
class ProclamationsPageTest : public Journey {
protected:
    void SetUp() override {
        Journey::SetUp();
        const char* rows[] = {
            R"({"class_room_id":"c-a","class_room":{"title":"6e A"},"target_type":"period",
                "period":{"abbreviation":"P1","title":"Première période"},"version":2,"is_current":true,
                "proclaimed_by_user":{"name":"Mme Directrice"},"proclaimed_at":"2026-01-15 10:30"})",
            R"({"class_room_id":"c-a","class_room":{"title":"6e A"},"target_type":"period",
                "period":{"abbreviation":"P1","title":"Première période"},"version":1,"is_current":false})",
        };
        for (const char* row : rows) backEnd.proclamations << boost::json::parse(row).as_object();
    }
};

}  // namespace

TEST_F(ProclamationsPageTest, SwitchOffAsksEveryVersionAndQuickSwitchingEndsOnTheLastValue) {
    ProclamationsPage page;
    page.resize(800, 700);
    page.show();
    // The row count is checked with the loading flag, since an idle page alone would not prove
    // that the answer has been shown.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading() && page.items().size() == 1; }));
    auto first = server.requests("GET", "/proclamations").value(0).query;
    EXPECT_EQ(first.value("is_current"), "true");
    EXPECT_EQ(first.value("degree_school_id"), kDegreeSchool);
    EXPECT_EQ(first.value("school_year_id"), kSchoolYear);
    EXPECT_FALSE(first.contains("class_room_id"));
    EXPECT_EQ(texts(&page, "proclamationTitle"), QStringList{"6e A · Période · P1 (Première période)"});
    EXPECT_EQ(texts(&page, "proclamationSubtitle"), QStringList{"v2 · courante · Mme Directrice\n15/01/2026 10:30"});

    auto* toggle = page.findChild<QCheckBox*>("currentOnlySwitch");
    ASSERT_TRUE(toggle);
    toggle->click();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading() && page.items().size() == 2; }));
    // Switching off leaves the parameter out of the query; it is not sent as "false".
    EXPECT_FALSE(server.last()->query.contains("is_current"));
    // Version 1 has neither a proclaimer nor a date, so its subtitle stops after the status.
    EXPECT_EQ(texts(&page, "proclamationSubtitle").value(1), "v1 · archivée");
    QStringList marks;
    for (auto* mark : page.findChildren<QLabel*>("proclamationMark")) marks << mark->property("mark").toString();
    EXPECT_EQ(marks, (QStringList{"verified", "history"}));

    // On, off, on with the every-version answer late: it arrives last and must not replace the
    // list of "on".
    backEnd.listDelays[false] = 500;
    // The switch is off at this point, so three clicks end on "on". The watch is created before
    // them so that it sees each of the three requests.
    TestSupport::NetworkWatch watch;
    toggle->click();
    toggle->click();
    toggle->click();
    // Waits for the three requests to finish, not just for an idle page. Otherwise the checks
    // below could pass while the slow answer is still under way.
    ASSERT_TRUE(watch.waitForFinished("/proclamations", 3));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading(); }));
    EXPECT_TRUE(page.currentOnly());
    EXPECT_EQ(page.items().size(), 1);
    EXPECT_EQ(texts(&page, "proclamationTitle").size(), 1);
}

TEST_F(ProclamationsPageTest, ClassPageTitlesAndReloadOnlyForAnotherClass) {
    ProclamationsPage page(QStringLiteral("c-a"));
    page.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading() && page.items().size() == 1; }));
    EXPECT_EQ(texts(&page, "proclamationsTitle"), QStringList{"Proclamations de la classe"});
    // The class name is left out of the card title here, while the general list above starts it
    // with "6e A".
    EXPECT_EQ(texts(&page, "proclamationTitle"), QStringList{"Période · P1 (Première période)"});
    EXPECT_EQ(server.last()->query.value("class_room_id"), "c-a");

    page.setClassRoomId(QStringLiteral("c-a"));
    // A wrong reload would reach the server a little after the setter returns, so the count is
    // watched for a while instead of being read once.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", "/proclamations") == 1; }));
    // Both rows of the fixture belong to c-a, so another class must bring a second request and the
    // text for an empty list.
    page.setClassRoomId(QStringLiteral("c-z"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading() && server.count("GET", "/proclamations") == 2; }));
    EXPECT_EQ(texts(&page, "proclamationsEmpty"), QStringList{"Aucune proclamation pour cette classe."});
}

TEST(ProclamationsPageLabels, EntriesWithMissingParts) {
    struct Case {
        const char* json;
        const char* title;
        const char* subtitle;
    };
    // Each entry lacks some part. A blank abbreviation gives way to the title, without brackets;
    // with no period object the id 4 is shown. A missing version counts as 1 and a missing
    // is_current as archived. A missing or unknown target type is labelled "Examen", and "—"
    // stands in when there is neither a name nor an id.
    const Case cases[] = {
        {R"({"target_type":"period","period":{"abbreviation":"  ","title":"P1"},"is_current":true})",
         "Classe · Période · P1", "v1 · courante"},
        {R"({"class_room":{"code":"6A"},"period_id":4,"target_type":"period"})", "6A · Période · 4", "v1 · archivée"},
        {R"({"class_room":{},"exam":{"abbreviation":"EX","title":"Noël"},"version":3,"proclaimed_by_user":{}})",
         "Classe · Examen · EX (Noël)", "v3 · archivée · "},
        {R"({"target_type":"exam","exam_id":"e-1"})", "Classe · Examen · e-1", "v1 · archivée"},
        {R"({"target_type":"other"})", "Classe · Examen · —", "v1 · archivée"},
    };
    for (const Case& c : cases) {
        const JsonObject entry = boost::json::parse(c.json).as_object();
        // With false the title begins with the class: its title, else its code, else "Classe".
        EXPECT_EQ(ProclamationsPage::entryTitle(entry, false), QString::fromUtf8(c.title)) << c.json;
        EXPECT_EQ(ProclamationsPage::entrySubtitle(entry), QString::fromUtf8(c.subtitle)) << c.json;
    }
}
