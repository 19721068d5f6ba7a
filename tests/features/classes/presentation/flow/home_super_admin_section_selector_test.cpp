// The super admin's section header: what it names, the selector dialog and a switch from it,
// and a single section answered without a dialog.
#include "features/home/school_flow_fixture.h"

#include "features/classes/presentation/state/section_cubit.h"
#include "features/classes/presentation/flow/home_super_admin_section_selector.h"

#include <QDialog>

using namespace FlowData;

namespace {

// The sections are listed against their "order" values, Secondaire (2) before Primaire (1), so a
// dialog that kept the server's order would show.
const QByteArray kTwoSections =
    R"([{"id":2,"title":"Secondaire","code":"SEC","order":2},{"id":1,"title":"Primaire","order":1}])";

class SectionSelectorTest : public SchoolFlowTest {
protected:
    void SetUp() override {
        SchoolFlowTest::SetUp();
        // The base SetUp runs first, then the cubit is provided at the root, where rootSection()
        // finds it with a null context. The selector and the test thus work on the same state.
        Scope::provideRoot<SectionCubit>([] { return new SectionCubit; });
    }
    SectionCubit* rootSection() { return Scope::of<SectionCubit>(nullptr); }
    HomeSuperAdminSectionSelector* mountSelector(int width = 1280) {
        selector = new HomeSuperAdminSectionSelector;
        navigator->replaceAll(selector);
        stack->resize(width, 700);
        stack->show();
        return selector;
    }
    // A QPointer turns null by itself once the widget is deleted, for instance when the navigator
    // replaces its page.
    QPointer<HomeSuperAdminSectionSelector> selector;
};

TEST_F(SectionSelectorTest, NoSection_SaysSo_ThenNamesTheSectionInUse) {
    mountSelector();
    EXPECT_EQ(find<QLabel>("sectionSelectorTitle")->text(), "Aucune section sélectionnée");
    EXPECT_FALSE(find("editSectionButton")->isEnabled());

    DegreeModel section;
    section.id = 2;
    section.title = QStringLiteral("Secondaire");
    section.code = QStringLiteral("SEC");
    // Awaiting the selection is enough: the labels are read right after it, with no further wait,
    // so they must already follow the cubit.
    TestSupport::await(rootSection()->selectSection(section));
    EXPECT_EQ(find<QLabel>("sectionSelectorTitle")->text(), "Secondaire");
    EXPECT_EQ(find<QLabel>("sectionSelectorSubtitle")->text(), "SEC");
    EXPECT_TRUE(find("editSectionButton")->isEnabled());
}

TEST_F(SectionSelectorTest, Tap_DialogListsSections_ChoosingSwitchesTheSection) {
    server.onJson("GET", "/degrees", envelope(kTwoSections));
    mountSelector(390);
    ASSERT_TRUE(tap("sectionSelectorRow"));
    // The dialog does not have to be there as soon as the tap returns, so the test polls for it,
    // and then for the card, since the list comes from a request.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return selector->openDialog() != nullptr; }));
    QDialog* dialog = selector->openDialog();
    ASSERT_TRUE(TestSupport::waitUntil([dialog] {
        QWidget* card = dialog->findChild<QWidget*>("sectionCard_1");
        return card && card->isVisible();
    }));
    // The number in the card's name is its position after sorting, not the section's id:
    // sectionCard_1 is the second card, Secondaire, whose id is 2.
    QWidget* card = dialog->findChild<QWidget*>("sectionCard_1");
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(TestSupport::waitUntil([this] { return rootSection()->state().has_value(); }));
    EXPECT_EQ(rootSection()->state()->title, "Secondaire");  // sorted by order: Primaire, Secondaire
    // A closed dialog may be gone already or just hidden; both count as closed.
    EXPECT_TRUE(TestSupport::waitUntil([this] { return !selector->openDialog() || !selector->openDialog()->isVisible(); }));
}

TEST_F(SectionSelectorTest, OneSectionOnly_NoDialog_SaysNoOther) {
    server.onJson("GET", "/degrees", envelope(R"([{"id":1,"title":"Primaire"}])"));
    mountSelector();
    ASSERT_TRUE(tap("sectionSelectorRow"));
    EXPECT_TRUE(TestSupport::waitUntil([this] { return snack() == "Aucune autre section disponible"; }));
    // With a single section there is nothing to switch to, so the tap ends in a message and no
    // dialog is left open.
    EXPECT_EQ(selector->openDialog(), nullptr);
}

}  // namespace
