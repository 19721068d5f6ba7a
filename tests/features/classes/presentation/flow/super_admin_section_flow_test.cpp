// The super admin's section flow against the fake back end: the remembered section restored by
// uuid, then id, then as the only one; the selection page when nothing settles; no section; the
// error page and its retry.
#include "features/home/school_flow_fixture.h"

#include "features/classes/presentation/flow/super_admin_section_flow_handler.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/network/session_answers.h"
#include "core/utils/preferences.h"

using namespace FlowData;
using Screen = SuperAdminSectionFlowHandler::Screen;

namespace {

const char* kSecUuid1 = "5e5e5e5e-1111-4111-8111-111111111111";
const char* kSecUuid2 = "5e5e5e5e-2222-4222-8222-222222222222";

// A count of 0 gives "[]", 1 gives Secondaire alone, and 2 adds Primaire. Primaire comes second in
// the text although its order is lower, so the tests can see the sorting.
QByteArray sections(int count) {
    QByteArray list = "[";
    if (count >= 1) list += QByteArray(R"({"id":2,"uuid":")") + kSecUuid2 + R"(","title":"Secondaire","order":2})";
    if (count >= 2) list += QByteArray(R"(,{"id":1,"uuid":")") + kSecUuid1 + R"(","title":"Primaire","order":1})";
    return list + "]";
}

class SuperAdminSectionFlowTest : public SchoolFlowTest {
protected:
    void SetUp() override {
        SchoolFlowTest::SetUp();
        Scope::provideRoot<SectionCubit>([] { return new SectionCubit; });
    }
    void TearDown() override {
        // The raw pointer is cleared before the base class tears its widgets down, so nothing here
        // can reach a deleted handler through it.
        sectionFlow = nullptr;
        SchoolFlowTest::TearDown();
    }
    SectionCubit* rootSection() { return Scope::of<SectionCubit>(nullptr); }
    // The handler wraps the page it protects: the label stands for the super admin's home and
    // shows once a section is settled. Each call replaces the previous handler and points
    // sectionFlow at the new one.
    SuperAdminSectionFlowHandler* mountSections(int width = 1280) {
        auto* child = new QLabel(QStringLiteral("Accueil super admin"));
        child->setObjectName(QStringLiteral("superAdminHome"));
        sectionFlow = new SuperAdminSectionFlowHandler(child);
        navigator->replaceAll(sectionFlow);
        stack->resize(width, 800);
        stack->show();
        return sectionFlow;
    }
    // The screen changes after an answer arrives, so it is polled rather than read once.
    bool waitFor(Screen screen) {
        return TestSupport::waitUntil([this, screen] { return sectionFlow && sectionFlow->screen() == screen; });
    }
    SuperAdminSectionFlowHandler* sectionFlow = nullptr;
};

TEST_F(SuperAdminSectionFlowTest, OneSection_NothingRemembered_SelectedRememberedAndChildShown) {
    server.onJson("GET", "/degrees", envelope(sections(1)));
    mountSections();
    ASSERT_TRUE(waitFor(Screen::child));
    EXPECT_TRUE(find<QLabel>("superAdminHome")->isVisible());
    ASSERT_TRUE(rootSection()->state());
    EXPECT_EQ(rootSection()->state()->id, 2);
    // Choosing the only section also writes its id to the preferences, which is what a later start
    // reads to restore it.
    EXPECT_EQ(Preferences::instance().getInt(SectionCubit::kIdKey), 2);
    // The full list is asked for in one answer; the choice between one and several sections relies
    // on seeing them all.
    EXPECT_EQ(server.requests("GET", "/degrees").first().query.value("paginate"), "false");
}

TEST_F(SuperAdminSectionFlowTest, SeveralSections_RememberedUuidThenId_ChildWithoutAsking) {
    struct Case {
        const char* what;
        QString uuid;
        int id;
        qint64 expected;
    };
    // In the first row the two keys disagree: the uuid names Primaire (id 1) and the id names
    // Secondaire (2), and the uuid wins. The id decides only when the uuid is empty or matches no
    // section, as in the other two rows.
    const QList<Case> cases = {{"uuid qui correspond", QString::fromLatin1(kSecUuid1), 2, 1},
                               {"uuid vide, id", QString(), 1, 1},
                               {"uuid inconnu, id", QStringLiteral("99999999-9999-4999-8999-999999999999"), 2, 2}};
    server.onJson("GET", "/degrees", envelope(sections(2)));
    for (const Case& c : cases) {
        // Both keys are written on each pass, before the handler is mounted, so nothing from the
        // previous case can settle the next one.
        Preferences::instance().setInt(SectionCubit::kIdKey, c.id);
        Preferences::instance().setString(SectionCubit::kUuidKey, c.uuid);
        mountSections();
        ASSERT_TRUE(waitFor(Screen::child)) << c.what;
        ASSERT_TRUE(sectionFlow->selectedSection()) << c.what;
        EXPECT_EQ(sectionFlow->selectedSection()->id, c.expected) << c.what;
        EXPECT_EQ(rootSection()->state()->id, c.expected) << c.what;
    }
}

TEST_F(SuperAdminSectionFlowTest, SeveralSectionsNothingMatches_SelectionPage_TapChoosesAtEveryWidth) {
    server.onJson("GET", "/degrees", envelope(sections(2)));
    for (const int width : {390, 800, 1280}) {
        // Nothing may be remembered, or the flow would restore a section and skip the selection
        // page this test is about.
        Preferences::instance().remove(SectionCubit::kIdKey);
        Preferences::instance().remove(SectionCubit::kUuidKey);
        mountSections(width);
        ASSERT_TRUE(waitFor(Screen::selection)) << width;
        // Sorted by order: Primaire first.
        EXPECT_EQ(sectionFlow->sections().first().title, "Primaire");
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList())
            << "sélection de section à " << width;
    }
    // On a phone the sections are cards: a tap settles the section and shows the child.
    mountSections(390);
    ASSERT_TRUE(waitFor(Screen::selection));
    ASSERT_TRUE(TestSupport::waitUntil([this] {
        QWidget* card = find("sectionCard_1");
        return card && card->isVisible();
    }));
    // Cards are numbered by position from 0, so sectionCard_1 is the second in order, Secondaire.
    ASSERT_TRUE(click("sectionCard_1"));
    ASSERT_TRUE(waitFor(Screen::child));
    EXPECT_EQ(rootSection()->state()->title, "Secondaire");
}

TEST_F(SuperAdminSectionFlowTest, NoSection_NoSectionPage_ServerDown_ErrorThenRetryRecovers) {
    server.onJson("GET", "/degrees", envelope("[]"));
    mountSections();
    ASSERT_TRUE(waitFor(Screen::noSection));
    EXPECT_TRUE(find("createFirstSectionButton")->isVisible());

    // The cache is a singleton that outlives the handler, so mounting a new one is not enough to
    // start afresh. It is reset together with the session's answers before the failing answer is
    // set up.
    DegreesCache::instance().reset();
    SessionAnswers::clear();  // a new session: the list is asked again
    server.onJson("GET", "/degrees", R"({"success":false,"message":"Base indisponible"})", 500);
    mountSections();
    ASSERT_TRUE(waitFor(Screen::error));
    EXPECT_FALSE(find<QLabel>("sectionFlowErrorText")->text().isEmpty());

    // The good answer is in place before the retry is clicked, since the click asks for the list
    // again. It holds one section, so the flow goes straight to the child without the selection
    // page.
    server.onJson("GET", "/degrees", envelope(sections(1)));
    ASSERT_TRUE(click("sectionFlowRetryButton"));
    EXPECT_TRUE(waitFor(Screen::child));
}

}  // namespace
