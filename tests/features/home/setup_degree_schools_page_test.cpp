// The one-step set-up of a school's sections: the degrees still free, the checks before the
// request, the bulk request's items, and what happens after it.
#include "school_flow_fixture.h"

#include "features/schools/presentation/pages/setup_degree_schools_page.h"

#include <boost/json.hpp>

using namespace FlowData;

namespace {

// Empty for anything but a JSON string, so a wrong kind of value fails the comparison and does not
// stop the test.
QString text(const Json& value) { return value.is_string() ? QString::fromUtf8(value.as_string().c_str()) : QString(); }

// The default answers leave two degrees to choose from. Each test opens the page with a school's
// JSON, waits for a widget to appear, then acts on rows named by their position in the list.
class SetupDegreeSchoolsPageTest : public SchoolFlowTest {
protected:
    void SetUp() override {
        SchoolFlowTest::SetUp();
        // Sent in the order 3, 1, 2, so the page has to sort them by itself. Only Secondaire has a
        // uuid; the other two are known by number alone.
        server.onJson("GET", "/degrees",
                      envelope(R"([{"id":112,"uuid":"f0f0f0f0-2222-4222-8222-222222222222","title":"Secondaire","code":"SEC","order":3},)"
                               R"({"id":110,"title":"Primaire","order":1},{"id":111,"title":"Maternelle","order":2}])"));
        // Primaire is already organised.
        server.onJson("GET", "/schools/*/degrees", envelope(R"([{"id":10,"uuid":")" + kDsUuid1 +
                                                            R"(","title":"EP","school_id":1,"degree_id":110,"degree":{"id":110,"title":"Primaire"}}])"));
    }
    // Does not wait for the degrees to load, so each test waits for a row or a button before it
    // acts. The blank widget put in first removes any page left by an earlier call.
    SetupDegreeSchoolsPage* open(const QByteArray& schoolJson, int width = 1280) {
        auto parsed = JsonText::parse(schoolJson);
        page = new SetupDegreeSchoolsPage(QString::fromLatin1(kSchoolUuidA), SchoolModel::fromJson(*parsed));
        navigator->replaceAll(new QWidget);
        navigator->push(page);
        stack->resize(width, 800);
        stack->show();
        return page;
    }
    QPointer<SetupDegreeSchoolsPage> page;
};

TEST_F(SetupDegreeSchoolsPageTest, OffersFreeDegreesInOrder_CreatesTickedOnesWithSchoolNameAndAddress) {
    // The stray 3 after the section is not an object. The page must pass over it and still end up
    // with section 20, as the last check of the test shows.
    server.onJson("POST", "/degree-schools/bulk",
                  envelope("[" + degreeSchool(20, kDsUuid2, "Lycée Umoja", 1, "Secondaire") + ",3]"));
    open(school(1, kSchoolUuidA, "Lycée Umoja"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("setupDegreeSchoolsContinueButton") != nullptr; }));
    // Three degrees less Primaire leaves two, sorted by order: Maternelle (2), then Secondaire
    // (3). Row 1, tapped below, is therefore Secondaire.
    ASSERT_EQ(page->degrees().size(), 2);
    EXPECT_EQ(page->degrees()[0].title, "Maternelle");
    EXPECT_EQ(page->degrees()[1].title, "Secondaire");

    ASSERT_TRUE(tap("setupDegreeSchoolsContinueButton"));
    EXPECT_EQ(snack(), "Sélectionnez au moins une section organisée.");
    EXPECT_EQ(server.count("POST", "/degree-schools/bulk"), 0);

    ASSERT_TRUE(tap("setupDegreeRow_1"));  // a tap on the row ticks it
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page && page->selectedKeys().size() == 1; }));
    ASSERT_TRUE(tap("setupDegreeSchoolsContinueButton"));

    // Success makes the page leave. It may be deleted already or only hidden, and either counts;
    // the pointer turns null by itself in the first case.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return page.isNull() || !page->isVisible(); }));
    const auto sent = server.requests("POST", "/degree-schools/bulk");
    ASSERT_EQ(sent.size(), 1);
    const auto body = JsonText::parse(sent.first().body);
    ASSERT_TRUE(body && body->is_object());
    EXPECT_EQ(text(body->at("school_id")), QString::fromLatin1(kSchoolUuidA));
    const auto& items = body->at("items").as_array();
    ASSERT_EQ(items.size(), 1u);
    const auto& item = items[0].as_object();
    EXPECT_EQ(text(item.at("degree_id")), "f0f0f0f0-2222-4222-8222-222222222222");
    EXPECT_EQ(text(item.at("title")), "Lycée Umoja");
    EXPECT_EQ(text(item.at("city_id")), "c1c1c1c1-1111-4111-8111-111111111111");
    EXPECT_EQ(text(item.at("commune")), "Gombe");
    // The school's address has neither a number nor a position. The keys must still be sent, with
    // null as their value: at() would throw if they were left out.
    EXPECT_TRUE(item.at("number").is_null());
    EXPECT_TRUE(item.at("lat").is_null());
    EXPECT_NE(item.at("uuid"), item.at("address_uuid"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return rootDegreeSchool()->state().has_value(); }));
    EXPECT_EQ(rootDegreeSchool()->state()->id, 20);
}

// Neither the school handed to the page nor the one listed by /schools/my-schools has an address,
// so looking it up again on the server cannot help and the creation is refused.
TEST_F(SetupDegreeSchoolsPageTest, SchoolWithoutAddress_RefusedBeforeAnyRequest) {
    server.onJson("GET", "/schools/my-schools", envelope(R"([{"id":1,"uuid":")" + kSchoolUuidA + R"(","name":"Sans adresse"}])"));
    open(R"({"id":1,"uuid":")" + kSchoolUuidA + R"(","name":"Sans adresse"})");
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("setupDegreeRow_0") != nullptr; }));
    ASSERT_TRUE(tap("setupDegreeRow_0"));
    ASSERT_TRUE(tap("setupDegreeSchoolsContinueButton"));
    EXPECT_EQ(snack(),
              "L'adresse de l'école est introuvable. Complétez d'abord l'adresse de l'établissement.");
    EXPECT_EQ(server.count("POST", "/degree-schools/bulk"), 0);
}

TEST_F(SetupDegreeSchoolsPageTest, RefusedRequest_SnackAndTicksKept_ServerDownOnLoad_Retry) {
    // The refusal carries no message of its own, so the snack bar shows the page's general text.
    // The tick must survive and the button come back, so that the user can try again without
    // choosing anew.
    server.onJson("POST", "/degree-schools/bulk", R"({"success":false})");
    open(school(1, kSchoolUuidA, "Lycée Umoja"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("setupDegreeRow_0") != nullptr; }));
    ASSERT_TRUE(tap("setupDegreeRow_0"));
    ASSERT_TRUE(tap("setupDegreeSchoolsContinueButton"));
    EXPECT_TRUE(TestSupport::waitUntil([this] { return snack() == "Impossible de créer les sections organisées"; }));
    EXPECT_EQ(page->selectedKeys().size(), 1);
    EXPECT_TRUE(TestSupport::waitUntil([this] { return find("setupDegreeSchoolsContinueButton") != nullptr; }));

    // A second page is opened on a server that fails. The good answer is registered only once the
    // retry button is shown, so the row that appears at the end can only come from the new
    // request.
    server.onJson("GET", "/degrees", R"({"message":"Panne"})", 500);
    open(school(1, kSchoolUuidA, "Lycée Umoja"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("setupDegreeSchoolsRetryButton") != nullptr; }));
    server.onJson("GET", "/degrees", envelope(R"([{"id":111,"title":"Maternelle"}])"));
    ASSERT_TRUE(tap("setupDegreeSchoolsRetryButton"));
    EXPECT_TRUE(TestSupport::waitUntil([this] { return find("setupDegreeRow_0") != nullptr; }));
}

TEST_F(SetupDegreeSchoolsPageTest, LaidOutCleanlyAtEveryWidth) {
    // The long school name gives the narrowest width a harder case. The wait for the visible
    // button keeps the loading state from being measured in place of the list.
    for (const int width : {390, 800, 1280}) {
        open(school(1, kSchoolUuidA, "Complexe scolaire Lycée Umoja de Kinshasa"), width);
        ASSERT_TRUE(TestSupport::waitUntil([this] {
            QWidget* w = find("setupDegreeSchoolsContinueButton");
            return w && w->isVisible();
        }));
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << width;
    }
}

}  // namespace
