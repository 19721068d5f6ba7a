// The app-bar alert of an incomplete essential set-up: who sees it, what the badge counts, the
// sheet's list and its two ways out.
#include "features/home/school_flow_fixture.h"

#include "features/schools/presentation/flow/school_essential_setup_alert_action.h"
#include "features/schools/presentation/pages/school_essential_setup_page.h"

#include <QLabel>
#include <QToolButton>

using namespace FlowData;

namespace {

// Both tests load the status first and mount the alert second, so the widget finds a finished
// status in the shared controller when it is built.
class SchoolEssentialSetupAlertTest : public SchoolFlowTest {
protected:
    // Two sections that both lack options, days and hours.
    void loadStatus(const QByteArray& userJson) {
        // Signing in comes first because refresh gets no user below; ownership then rests on the
        // signed-in user, the one thing that differs between the two tests.
        signIn(userJson);
        // The wildcard serves both sections, and all three answers are empty, so each section
        // lacks options, days and hours.
        server.onJson("GET", "/option-degree-schools/degree-school/*", envelope("[]"));
        server.onJson("GET", "/study-days/degree-school/*",
                      envelope(R"({"catalog":[],"study_days":[],"selected_ids":[]})"));
        server.onJson("GET", "/study-hours/degree-school/*", envelope("[]"));
        const SchoolModel school = SchoolModel::fromJson(*JsonText::parse(FlowData::school(1, kSchoolUuidA, "Lycée Umoja")));
        QList<DegreeSchoolModel> sections = {
            DegreeSchoolModel::fromJson(*JsonText::parse(degreeSchool(10, kDsUuid1, "EP Umoja"))),
            DegreeSchoolModel::fromJson(*JsonText::parse(degreeSchool(11, kDsUuid2, "Lycée Umoja")))};
        TestSupport::await(SchoolEssentialSetupController::instance().refresh(std::nullopt, sections, school));
    }
    void mountAlert() {
        auto* page = new QWidget;
        alert = new SchoolEssentialSetupAlertAction(page);
        navigator->replaceAll(page);
        stack->resize(800, 600);
        stack->show();
    }
    // The page owns the alert and goes to the navigator, so this pointer turns null if the page is
    // destroyed instead of dangling.
    QPointer<SchoolEssentialSetupAlertAction> alert;
};

TEST_F(SchoolEssentialSetupAlertTest, Owner_BadgeCountsItemsNotSections_SheetListsThem_ConfigureOpensTheWizard) {
    loadStatus(R"({"id":900,"email":"owner@ecole.cd"})");
    mountAlert();
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("essentialSetupAlertButton") != nullptr; }));
    EXPECT_EQ(find<QToolButton>("essentialSetupAlertButton")->toolTip(), "Configuration incomplète");
    // Two sections with three missing items each give 2 x 3 = 6; counting sections would give 2.
    EXPECT_EQ(find<QLabel>("essentialSetupAlertBadge")->text(), "6");

    ASSERT_TRUE(tap("essentialSetupAlertButton"));
    // Rows are numbered from zero, so row 5 is the sixth and last; waiting for it makes sure the
    // list is complete before row 0 is read.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("essentialSetupAlertItem_5") != nullptr; }));
    EXPECT_EQ(find<QLabel>("essentialSetupAlertItem_0")->text(),
              SchoolEssentialSetupController::instance().status()->missing.first().label());
    ASSERT_TRUE(tap("essentialSetupAlertConfigureButton"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return stack->findChild<SchoolEssentialSetupPage*>() != nullptr; }));
}

TEST_F(SchoolEssentialSetupAlertTest, NotTheOwner_NothingShown) {
    loadStatus(R"({"id":77,"email":"agent@ecole.cd"})");
    mountAlert();
    // One look could pass merely because the button had not appeared yet, so its absence has to
    // hold over a stretch of time.
    EXPECT_TRUE(TestSupport::staysTrue([this] { return find("essentialSetupAlertButton") == nullptr; }));
    EXPECT_FALSE(alert->isVisible());
}

TEST(SchoolEssentialSetupAlertMenus, FirstMissingKind_OpensItsMenu) {
    using K = SchoolEssentialMissingKind;
    // Missing sections have no menu of their own, so callers must handle an empty result; the
    // other kinds each give a fixed index.
    EXPECT_EQ(SchoolEssentialSetupAlertAction::menuIndexFor(K::sections), std::nullopt);
    EXPECT_EQ(SchoolEssentialSetupAlertAction::menuIndexFor(K::options), 3);
    EXPECT_EQ(SchoolEssentialSetupAlertAction::menuIndexFor(K::studyDays), 40);
    EXPECT_EQ(SchoolEssentialSetupAlertAction::menuIndexFor(K::studyHours), 6);
}

}  // namespace
