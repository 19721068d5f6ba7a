// The school flow against the fake back end: which screen each situation leads to, the choices
// published to the app-wide holders, the student's road, the error screen and its retry, and the
// flow's reactions to the holders and to refresh().
#include "features/home/school_flow_fixture.h"

#include "features/schools/presentation/flow/home_school_error_view.h"
#include "shell/home_shell_slots.h"
#include "features/schools/presentation/pages/degree_selection_page.h"
#include "features/schools/presentation/pages/school_selection_page.h"
#include "features/schools/presentation/utils/school_essential_setup_storage.h"

#include "core/utils/preferences.h"

using namespace FlowData;
using Screen = HomeSchoolFlowHandler::Screen;

namespace {

// This user has no degree_assignments, so it also serves as the restricted user without any link
// to a school.
const QByteArray kStaff = R"({"id":77,"email":"agent@ecole.cd","roles":[{"name":"prefet"}]})";

class HomeSchoolFlowTest : public SchoolFlowTest {
protected:
    // Counts the section lists of every school together, so a second read is noticed whichever
    // school it is for. "/schools/my-schools" shares the prefix but not the ending and is left
    // out.
    int sectionListReads() const {
        int reads = 0;
        for (const RecordedRequest& r : server.requests())
            if (r.method == "GET" && r.relativePath.startsWith("/schools/") && r.relativePath.endsWith("/degrees")) ++reads;
        return reads;
    }
    // Takes the JSON array of sections as text, brackets included, so "[]" sets up a school
    // without sections. The wildcard gives the same list whatever school is asked for.
    void oneSchoolWith(const QByteArray& degreeSchools) {
        server.onJson("GET", "/schools/my-schools", envelope("[" + school(1, kSchoolUuidA, "Lycée Umoja") + "]"));
        server.onJson("GET", "/schools/*/degrees", envelope(degreeSchools));
    }
};

TEST_F(HomeSchoolFlowTest, OneSchoolOneDegreeSchool_ChosenAndPublished_ContentShown) {
    signIn(kStaff);
    oneSchoolWith("[" + degreeSchool(10, kDsUuid1, "EP Umoja") + "]");

    mountFlow();

    ASSERT_TRUE(waitForScreen(Screen::content));
    EXPECT_TRUE(find<QLabel>("homeContent")->isVisible());
    ASSERT_TRUE(rootSchool()->state());
    EXPECT_EQ(rootSchool()->state()->id, 1);
    // The section may reach the holder after the content screen is up, so it is waited for before
    // being read.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return rootDegreeSchool()->state().has_value(); }));
    EXPECT_EQ(rootDegreeSchool()->state()->id, 10);
    // The choice also goes into storage: the school id into the preferences and the section's uuid
    // into TokenStorage, from where it scopes later requests. A single section request shows that
    // publishing the choice does not make the flow load again.
    EXPECT_EQ(Preferences::instance().getInt(SchoolCubit::kIdKey), 1);
    EXPECT_EQ(TokenStorage::degreeSchoolUuid(), QString::fromLatin1(kDsUuid1));
    EXPECT_EQ(server.requests("GET", "/schools/" + QString::fromLatin1(kSchoolUuidA) + "/degrees").size(), 1);
}

TEST_F(HomeSchoolFlowTest, SyncBannerSlot_StandsAboveTheContent) {
    // The slot is filled before mountFlow, so the banner is available when the flow builds its
    // content.
    HomeShellSlots::instance().syncStatusBanner = [] {
        auto* banner = new QLabel(QStringLiteral("1 modification en attente"));
        banner->setObjectName(QStringLiteral("testSyncBanner"));
        return banner;
    };
    signIn(kStaff);
    oneSchoolWith("[" + degreeSchool(10, kDsUuid1, "EP Umoja") + "]");
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    auto* banner = find<QLabel>("testSyncBanner");
    ASSERT_TRUE(banner);
    // The banner and the content may have different parents, so both positions are mapped to the
    // flow before they are compared.
    EXPECT_LT(banner->mapTo(flow, QPoint()).y(), find<QLabel>("homeContent")->mapTo(flow, QPoint()).y());
}

TEST_F(HomeSchoolFlowTest, SeveralSchools_SelectionPage_TapThenNext_TakesTheStoredChoice) {
    signIn(kStaff);
    server.onJson(
        "GET", "/schools/my-schools",
        envelope("[" + school(1, kSchoolUuidA, "Lycée Umoja") + "," + school(2, kSchoolUuidB, "EP Amani") + "]"));
    server.onJson("GET", "/schools/*/degrees", envelope("[" + degreeSchool(20, kDsUuid2, "EP Amani", 2) + "]"));

    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::schoolSelection));
    EXPECT_FALSE(find("schoolSelectionBottomBar")->isVisible());  // nothing chosen yet
    EXPECT_FALSE(rootSchool()->state());                          // the page works on its own holder

    ASSERT_TRUE(click("schoolCard_1"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("schoolSelectionBottomBar")->isVisible(); }));
    // The tap stores id 2 in the preferences at once, but the app-wide holder stays empty until
    // "Suivant". A user who only tries out a card therefore does not change the school for the
    // rest of the application.
    EXPECT_EQ(Preferences::instance().getInt(SchoolCubit::kIdKey), 2);
    EXPECT_FALSE(rootSchool()->state());
    ASSERT_TRUE(click("schoolSelectionNextButton"));

    ASSERT_TRUE(waitForScreen(Screen::content));
    EXPECT_EQ(flow->selectedSchool()->id, 2);
    EXPECT_EQ(rootSchool()->state()->id, 2);
    // The choice is taken as it is: the schools are not asked again, the chosen one's sections once.
    EXPECT_EQ(server.count("GET", "/schools/my-schools"), 1);
    EXPECT_EQ(sectionListReads(), 1);
}

TEST_F(HomeSchoolFlowTest, SavedSchoolId_Matches_TakenWithoutAsking_NoMatch_FirstSchool) {
    signIn(kStaff);
    server.onJson(
        "GET", "/schools/my-schools",
        envelope("[" + school(1, kSchoolUuidA, "Lycée Umoja") + "," + school(2, kSchoolUuidB, "EP Amani") + "]"));
    server.onJson("GET", "/schools/*/degrees", envelope("[" + degreeSchool(20, kDsUuid2, "EP") + "]"));
    Preferences::instance().setInt(SchoolCubit::kIdKey, 2);
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    EXPECT_EQ(flow->selectedSchool()->id, 2);

    unmountFlow();
    // The holder still names school 2 from the first mount and has to be emptied, so that the
    // saved id alone is at work. 99 matches neither 1 nor 2, and the flow then takes the first
    // school instead of showing the selection page.
    TestSupport::await(rootSchool()->clearSchool());
    Preferences::instance().setInt(SchoolCubit::kIdKey, 99);
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    EXPECT_EQ(flow->selectedSchool()->id, 1);
}

TEST_F(HomeSchoolFlowTest, DuplicateSchoolIds_OneEntryAtFirstPlaceWithLastData) {
    signIn(kStaff);
    // School 1 comes first and third. The result is two entries, with school 1 still in first
    // place but under the name from the third, "Nouveau nom".
    server.onJson("GET", "/schools/my-schools",
                  envelope("[" + school(1, kSchoolUuidA, "Ancien nom") + "," + school(2, kSchoolUuidB, "EP Amani") +
                           "," + school(1, kSchoolUuidA, "Nouveau nom") + "]"));
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::schoolSelection));
    ASSERT_EQ(flow->schools().size(), 2);
    EXPECT_EQ(flow->schools()[0].name, "Nouveau nom");
}

TEST_F(HomeSchoolFlowTest, NoSchool_NoSchoolPageOrRestrictedMessageWithRetry) {
    signIn(kStaff);
    server.onJson("GET", "/schools/my-schools", envelope("[]"));
    server.onJson("GET", "/user-degree-assignments", envelope("[]"));
    // The empty list alone does not settle the matter: the profile and the assignments could still
    // name a school, so both are given answers without one.
    server.onJson("GET", "/auth/me", envelope(kStaff));

    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::noSchool));
    EXPECT_TRUE(find("noSchoolPage")->isVisible());
    EXPECT_FALSE(find("noSchoolCreateButton"));  // this user may not create schools

    unmountFlow();
    restricted = true;
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::noSchoolRestricted));
    EXPECT_EQ(find<QLabel>("noSchoolAssignedPageTitle")->text(), "Aucune école trouvée");
    // The count is taken after the screen is up and compared with "more than", so the requests of
    // the two mounts do not matter, only that the retry sends another one.
    const int before = server.count("GET", "/schools/my-schools");
    ASSERT_TRUE(click("noSchoolAssignedPageRetryButton"));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/schools/my-schools") > before; }));
}

TEST_F(HomeSchoolFlowTest, RestrictedUser_LinkedSchoolsOnly_NoLinksUnfiltered) {
    // The assignment links this user to school 2 only. Of the two schools listed, one remains
    // after filtering, so the flow goes straight through to the content.
    const QByteArray linked =
        R"({"id":78,"email":"agent2@ecole.cd","degree_assignments":[{"degree_school":{"id":20,"school_id":2,"school":{"id":2}}}]})";
    signIn(linked);
    restricted = true;
    server.onJson(
        "GET", "/schools/my-schools",
        envelope("[" + school(1, kSchoolUuidA, "Lycée Umoja") + "," + school(2, kSchoolUuidB, "EP Amani") + "]"));
    server.onJson("GET", "/schools/*/degrees", envelope("[" + degreeSchool(20, kDsUuid2, "EP", 2) + "]"));
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    ASSERT_EQ(flow->schools().size(), 1);
    EXPECT_EQ(flow->schools()[0].id, 2);

    unmountFlow();
    TestSupport::await(rootSchool()->clearSchool());
    // restricted is still true, but this user has no links. An empty set of links does not empty
    // the list: both schools stay and the selection page comes up.
    signIn(kStaff);
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::schoolSelection))
        << int(flow->screen()) << " " << flow->schools().size() << " sel " << flow->selectedSchool().has_value();
    EXPECT_EQ(flow->schools().size(), 2);
}

TEST_F(HomeSchoolFlowTest, NoDegreeSchool_NoDegreePage_OrRestrictedMessage) {
    signIn(kStaff);
    // The school exists but has no sections. The same data leads to two screens, depending on
    // whether the user is restricted; the restricted text names the school.
    oneSchoolWith("[]");
    server.onJson("GET", "/user-degree-assignments", envelope("[]"));
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::noDegree));
    EXPECT_TRUE(find("noDegreePage")->isVisible());
    EXPECT_EQ(find<QLabel>("noDegreeSchoolName")->text(), "Lycée Umoja");

    unmountFlow();
    restricted = true;
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::noSectionRestricted));
    EXPECT_EQ(find<QLabel>("noSectionAssignedPageText")->text(),
              "Vous n'êtes affecté à aucune section (Degree School) pour l'école Lycée Umoja. Veuillez contacter votre "
              "administrateur.");
}

TEST_F(HomeSchoolFlowTest, TwoDegreeSchools_SelectionPageWhileFirstIsAppWide) {
    signIn(kStaff);
    oneSchoolWith("[" + degreeSchool(10, kDsUuid1, "EP") + "," + degreeSchool(11, kDsUuid2, "Lycée", 1, "Secondaire") +
                  "]");
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::degreeSelection));
    // While the page still waits for a choice, the first section is already published, so the rest
    // of the application has a section to work with.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return rootDegreeSchool()->state().has_value(); }));
    EXPECT_EQ(rootDegreeSchool()->state()->id, 10);

    // The holder already names the first: "Suivant" is offered; choose the second.
    ASSERT_TRUE(click("degreeSchoolCard_1"));
    // Unlike the school page, this one works on the app-wide holder: a tap on the second card
    // changes it from 10 to 11 before "Suivant" is pressed.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return rootDegreeSchool()->state()->id == 11; }));
    ASSERT_TRUE(click("degreeSelectionNextButton"));
    ASSERT_TRUE(waitForScreen(Screen::content));
    EXPECT_EQ(flow->selectedDegreeSchool()->id, 11);
    EXPECT_EQ(rootDegreeSchool()->state()->id, 11);
    // "Suivant" takes the chosen section: neither the schools nor their sections are read again.
    EXPECT_EQ(server.count("GET", "/schools/my-schools"), 1);
    EXPECT_EQ(sectionListReads(), 1);
}

TEST_F(HomeSchoolFlowTest, ChoiceTheFlowDoesNotList_LoadsTheSchoolsAgain) {
    // A section chosen elsewhere (created meanwhile, say) is not among the loaded ones: the flow
    // starts over instead of showing a section it knows nothing of.
    signIn(kStaff);
    oneSchoolWith("[" + degreeSchool(10, kDsUuid1, "EP") + "]");
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    ASSERT_EQ(server.count("GET", "/schools/my-schools"), 1);
    DegreeSchoolModel unknown;
    unknown.id = 99;
    // Static call, so it reaches the mounted flow without a pointer to it. Id 99 is not in the
    // loaded list, which holds section 10 only; the flow reads the schools a second time and ends
    // on 10 again.
    HomeSchoolFlowHandler::degreeSchoolChosen(unknown);
    EXPECT_TRUE(TestSupport::waitUntil([this] { return server.count("GET", "/schools/my-schools") == 2; }));
    ASSERT_TRUE(waitForScreen(Screen::content));
    EXPECT_EQ(flow->selectedDegreeSchool()->id, 10);
}

TEST_F(HomeSchoolFlowTest, SavedDegreeSchool_UuidFirstThenIdThenFirst) {
    signIn(kStaff);
    oneSchoolWith("[" + degreeSchool(10, kDsUuid1, "EP") + "," + degreeSchool(11, kDsUuid2, "Lycée") + "]");
    // A well-formed uuid that belongs to neither section. It must not stop the search: the saved
    // id 11 is tried next and matches the second section, so no selection page is shown although
    // there are two.
    Preferences::instance().setString(DegreeSchoolCubit::kUuidKey,
                                      QStringLiteral("ffffffff-0000-4000-8000-000000000000"));
    Preferences::instance().setInt(DegreeSchoolCubit::kIdKey, 11);  // the UUID matches nothing: the id decides
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    EXPECT_EQ(flow->selectedDegreeSchool()->id, 11);
}

TEST_F(HomeSchoolFlowTest, StudentRoad_SchoolAndDegreeSchoolFromEnrolment_NoSelectionPage) {
    student = true;
    signIn(R"({"id":5,"is_student":true})");
    // Both the school and the section come from the profile, so the staff route is not used: the
    // list of schools is not requested, and the two holders are filled all the same.
    server.onJson("GET", "/auth/me",
                  envelope(R"({"id":5,"is_student":true,"primary_school":)" + school(1, kSchoolUuidA, "Lycée Umoja") +
                           R"(,"primary_degree_school":)" + degreeSchool(10, kDsUuid1, "EP") + "}"));
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    EXPECT_TRUE(flow->isStudentFlow());
    EXPECT_EQ(server.count("GET", "/schools/my-schools"), 0);
    ASSERT_TRUE(TestSupport::waitUntil([this] { return rootDegreeSchool()->state().has_value(); }));
    EXPECT_EQ(rootSchool()->state()->id, 1);
    EXPECT_EQ(rootDegreeSchool()->state()->id, 10);
    // A student is never checked for the essential set-up.
    EXPECT_EQ(server.count("GET", "/study-hours/degree-school/" + QString::fromLatin1(kDsUuid1)), 0);
}

TEST_F(HomeSchoolFlowTest, StudentRoad_HomeShownOnlyOnceTheDegreeSchoolScopesRequests) {
    // given a student with an enrolment, and a home content that notes the request scope when shown
    TokenStorage::setDegreeSchoolUuid(std::nullopt);
    student = true;
    signIn(R"({"id":5,"is_student":true})");
    server.onJson("GET", "/auth/me",
                  envelope(R"({"id":5,"is_student":true,"primary_school":)" + school(1, kSchoolUuidA, "Lycée Umoja") +
                           R"(,"primary_degree_school":)" + degreeSchool(10, kDsUuid1, "EP") + "}"));
    mountFlow();
    // The content widget exists from the start and is only hidden, so it can be found before the
    // flow has decided on a screen.
    QWidget* content = flow->findChild<QWidget*>(QStringLiteral("homeContent"));
    ASSERT_NE(content, nullptr);
    // The outer optional tells whether a Show event was seen, the inner one holds the scope at
    // that moment, which may itself be absent. Only the first Show is kept, because a later one
    // could find a scope that came too late. Returning false lets the event go on to the widget.
    struct ShowProbe : QObject {
        std::optional<std::optional<QString>> scopeWhenShown;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show && !scopeWhenShown) scopeWhenShown = TokenStorage::degreeSchoolUuid();
            return false;
        }
    } probe;
    // Installed before the wait below lets the flow reach the home; afterwards the first Show
    // would be missed. The probe lives on the stack, and Qt drops an event filter whose object has
    // been destroyed.
    content->installEventFilter(&probe);
    auto& scopeWhenShown = probe.scopeWhenShown;

    // when the flow reaches the home
    ASSERT_TRUE(waitForScreen(Screen::content));

    // then its first requests already carry the student's degree school
    ASSERT_TRUE(scopeWhenShown.has_value());
    EXPECT_EQ(*scopeWhenShown, QString::fromLatin1(kDsUuid1));
}

TEST_F(HomeSchoolFlowTest, StudentWithoutEnrolment_ErrorScreen_RetryRecovers) {
    student = true;
    signIn(R"({"id":5,"is_student":true})");
    server.onJson("GET", "/auth/me", envelope(R"({"id":5,"is_student":true})"));
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::error));
    EXPECT_EQ(find<QLabel>("homeSchoolErrorText")->text(),
              "Erreur: Impossible de charger votre école et votre section. Veuillez réessayer.");

    // Replaces the earlier answer with one that holds an enrolment. The retry has to ask for the
    // profile again; working from the first answer would lead back to the error screen.
    server.onJson("GET", "/auth/me",
                  envelope(R"({"id":5,"primary_school":)" + school(1, kSchoolUuidA, "Lycée") +
                           R"(,"primary_degree_school":)" + degreeSchool(10, kDsUuid1, "EP") + "}"));
    ASSERT_TRUE(click("homeSchoolRetryButton"));
    EXPECT_TRUE(waitForScreen(Screen::content));
}

// Each screen the flow shows in place of the home (whose menus hold the profile and the sign-out)
// lets the user sign out: an administrator just approved whose school has no section yet, a staff
// member assigned nowhere, a student without enrolment.
TEST_F(HomeSchoolFlowTest, ScreensInPlaceOfTheHome_EachOffersTheSignOut) {
    int confirms = 0;
    // The slot belongs to a singleton and captures the local counter by reference, so it is
    // emptied at the end of the test, before the counter goes away.
    HomeShellSlots::instance().confirmLogout = [&](QWidget*) { ++confirms; };
    // One situation: given prepares the user and the answers, screen is where the flow has to end,
    // and button is the sign-out control on that screen.
    struct Case {
        const char* what;
        std::function<void()> given;
        Screen screen;
        const char* button;
    };
    // Builds the preparation now and runs it later in the loop. The inner lambda copies schools
    // and isRestricted, since references to the parameters would dangle once staffWith has
    // returned.
    const auto staffWith = [this](const QByteArray& schools, bool isRestricted) {
        return [this, schools, isRestricted] {
            signIn(kStaff);
            restricted = isRestricted;
            server.onJson("GET", "/auth/me", envelope(kStaff));
            server.onJson("GET", "/user-degree-assignments", envelope("[]"));
            server.onJson("GET", "/schools/my-schools", envelope(schools));
            server.onJson("GET", "/schools/*/degrees", envelope("[]"));
        };
    };
    const QByteArray oneSchool = "[" + school(1, kSchoolUuidA, "Lycée Umoja") + "]";
    const QList<Case> cases = {
        {"aucune section", staffWith(oneSchool, false), Screen::noDegree, "noDegreeSignOutButton"},
        {"aucune section affectée", staffWith(oneSchool, true), Screen::noSectionRestricted,
         "noSectionAssignedPageSignOutButton"},
        {"aucune école", staffWith("[]", false), Screen::noSchool, "noSchoolSignOutButton"},
        {"aucune école affectée", staffWith("[]", true), Screen::noSchoolRestricted,
         "noSchoolAssignedPageSignOutButton"},
        {"élève sans inscription",
         [&] {
             student = true;
             signIn(R"({"id":5,"is_student":true})");
             server.onJson("GET", "/auth/me", envelope(R"({"id":5,"is_student":true})"));
         },
         Screen::error, "homeSchoolSignOutButton"},
    };
    for (const Case& c : cases) {
        // The order matters: the old flow goes first so that it does not react to the new holders,
        // then the flags return to their defaults, and only then does given set what its case
        // needs. Resetting after given would wipe out the student flag of the last case.
        unmountFlow();
        provideHolders();
        student = false;
        restricted = false;
        c.given();
        mountFlow();
        ASSERT_TRUE(waitForScreen(c.screen)) << c.what << " " << int(flow->screen());
        const int before = confirms;
        ASSERT_TRUE(click(c.button)) << c.what;
        // Exactly one more confirmation, so a button connected twice would show up as well.
        EXPECT_EQ(confirms, before + 1) << c.what;
    }
    HomeShellSlots::instance().confirmLogout = {};
}

TEST_F(HomeSchoolFlowTest, RootSchoolEmissions_SameSchoolNothing_OtherSchoolReloadsItsDegreeSchools) {
    signIn(kStaff);
    server.onJson(
        "GET", "/schools/my-schools",
        envelope("[" + school(1, kSchoolUuidA, "Lycée Umoja") + "," + school(2, kSchoolUuidB, "EP Amani") + "]"));
    server.onJson("GET", "/schools/*/degrees", envelope("[" + degreeSchool(10, kDsUuid1, "EP") + "]"));
    // With a saved id the flow goes straight to the content, so the holder changes below are the
    // only cause of further section requests.
    Preferences::instance().setInt(SchoolCubit::kIdKey, 1);
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    const QString pathA = "/schools/" + QString::fromLatin1(kSchoolUuidA) + "/degrees";
    const QString pathB = "/schools/" + QString::fromLatin1(kSchoolUuidB) + "/degrees";
    EXPECT_EQ(server.count("GET", pathA), 1);

    TestSupport::await(rootSchool()->selectSchool(*flow->selectedSchool()));
    // Runs the events already queued, so that a reaction posted by the holder would have sent its
    // request before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.count("GET", pathA), 1);

    TestSupport::await(rootSchool()->selectSchool(flow->schools()[1]));
    // Checked without waiting: the flow takes over the new school as soon as the holder reports
    // it, and the sections of B follow with their request.
    EXPECT_EQ(flow->selectedSchool()->id, 2);
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", pathB) == 1; }));
    EXPECT_TRUE(waitForScreen(Screen::content));
}

TEST_F(HomeSchoolFlowTest, DegreeSchoolAnswerForAnEarlierSchool_IsDropped) {
    signIn(kStaff);
    server.onJson(
        "GET", "/schools/my-schools",
        envelope("[" + school(1, kSchoolUuidA, "Lycée Umoja") + "," + school(2, kSchoolUuidB, "EP Amani") + "]"));
    // School A answers only after 600 ms, which leaves time to switch to B while that request is
    // still open. B answers without delay.
    server.on("GET", "/schools/" + QString::fromLatin1(kSchoolUuidA) + "/degrees", [](const RecordedRequest&) {
        FakeResponse slow = FakeApiServer::json(envelope("[" + degreeSchool(10, kDsUuid1, "de A") + "]"));
        slow.delayMs = 600;
        return slow;
    });
    server.onJson("GET", "/schools/" + QString::fromLatin1(kSchoolUuidB) + "/degrees",
                  envelope("[" + degreeSchool(20, kDsUuid2, "de B", 2) + "]"));
    Preferences::instance().setInt(SchoolCubit::kIdKey, 1);
    // Created before the flow is mounted, so that it sees the request for A from its beginning and
    // can report when it has finished.
    const TestSupport::NetworkWatch network;
    mountFlow();
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("GET", "/schools/" + QString::fromLatin1(kSchoolUuidA) + "/degrees") == 1; }));

    // By now the server has received the request for A but has not answered it. Switching earlier
    // could mean that no request for A was ever sent, and the test would prove nothing.
    TestSupport::await(rootSchool()->selectSchool(flow->schools()[1]));
    ASSERT_TRUE(waitForScreen(Screen::content));
    // the slow answer for A arrives meanwhile
    ASSERT_TRUE(network.waitForFinished("/schools/" + QString::fromLatin1(kSchoolUuidA) + "/degrees"));
    // Read after A's answer has arrived. The list still holds the one section of B, so the late
    // answer has replaced neither the sections nor the screen.
    ASSERT_EQ(flow->degreeSchools().size(), 1);
    EXPECT_EQ(flow->degreeSchools()[0].title, "de B");
    EXPECT_EQ(flow->screen(), Screen::content);
}

TEST_F(HomeSchoolFlowTest, Refresh_WithoutMountedFlow_DoesNothing_WithFlow_LoadsAgain) {
    HomeSchoolFlowHandler::refresh();  // nothing mounted: nothing happens
    EXPECT_TRUE(server.requests().isEmpty());

    signIn(kStaff);
    oneSchoolWith("[" + degreeSchool(10, kDsUuid1, "EP") + "]");
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    // The count before the call is the base, so the test asks for exactly one more read of the
    // schools and not for a fixed total.
    const int before = server.count("GET", "/schools/my-schools");
    HomeSchoolFlowHandler::refresh();
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/schools/my-schools") == before + 1; }));
    EXPECT_TRUE(waitForScreen(Screen::content));
}

TEST_F(HomeSchoolFlowTest, Screens_LaidOutCleanlyAtEveryWidth) {
    signIn(kStaff);
    mayCreate = true;
    server.onJson("GET", "/schools/my-schools",
                  envelope("[" + school(1, kSchoolUuidA, "Lycée Umoja de Kinshasa") + "," +
                           school(2, kSchoolUuidB, "Complexe scolaire Amani") + "]"));
    server.onJson("GET", "/schools/*/degrees",
                  envelope("[" + degreeSchool(10, kDsUuid1, "EP Umoja") + "," +
                           degreeSchool(11, kDsUuid2, "Lycée Umoja", 1, "Secondaire") + "]"));
    for (const int width : {390, 800, 1280}) {
        unmountFlow();
        provideHolders();
        // Each pass stores a school and a section. If they were left in place, the next width
        // would go straight past the selection pages that are to be measured.
        Preferences::instance().remove(SchoolCubit::kIdKey);
        Preferences::instance().remove(DegreeSchoolCubit::kIdKey);
        Preferences::instance().remove(DegreeSchoolCubit::kUuidKey);
        signIn(kStaff);
        mountFlow(width);
        ASSERT_TRUE(waitForScreen(Screen::schoolSelection));
        // Comparing the list of problems with an empty one, instead of testing isEmpty(), makes a
        // failure print the problems themselves.
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << "sélection d'école à " << width;
        ASSERT_TRUE(click("schoolCard_0"));
        ASSERT_TRUE(TestSupport::waitUntil([this] { return find("schoolSelectionBottomBar")->isVisible(); }));
        // Measured again after the tap, because the bottom bar is now visible and takes space from
        // the list.
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << "sélection d'école choisie à " << width;
        ASSERT_TRUE(click("schoolSelectionNextButton"));
        ASSERT_TRUE(waitForScreen(Screen::degreeSelection)) << int(flow->screen()) << " w" << width;
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << "sélection de section à " << width;
    }
}

}  // namespace

namespace {

// The admin role is what sets this user apart from the plain staff member further down, who gets
// the same sections and options but no wizard.
const QByteArray kOwner = R"({"id":900,"email":"owner@ecole.cd","roles":[{"name":"admin"}]})";

class EssentialSetupGateTest : public SchoolFlowTest {
protected:
    // Neither degree has a uuid, so their identity keys are "deg_id:110" and "deg_id:111", and the
    // check boxes of the wizard are found under object names ending in these keys.
    void SetUp() override {
        SchoolFlowTest::SetUp();
        server.onJson("GET", "/schools/my-schools", envelope("[" + school(1, kSchoolUuidA, "Lycée Umoja") + "]"));
        server.onJson("GET", "/school-years/current", envelope(R"({"id":4,"title":"2026-2027"})"));
        server.onJson("GET", "/degrees",
                      envelope(R"([{"id":110,"title":"Primaire","order":1},{"id":111,"title":"Secondaire","order":2}])"));
    }
};

TEST_F(EssentialSetupGateTest, OwnerWithMissingOptions_WizardShown_LaterStoresSkipAndShowsContent) {
    signIn(kOwner);
    server.onJson("GET", "/schools/*/degrees", envelope("[" + degreeSchool(10, kDsUuid1, "EP Umoja") + "]"));
    // The section exists but has no options, so the steps for sections and details count as done
    // and the wizard opens on step 2. With no section at all, as in the width test below, it opens
    // on step 0.
    server.onJson("GET", "/option-degree-schools/degree-school/*", envelope("[]"));

    mountFlow();

    ASSERT_TRUE(waitForScreen(Screen::wizard));
    // It opens on the first step with something missing: the options.
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("essentialSetupStep_2") != nullptr; }));
    // Going back is possible even though the wizard did not start at the first step: 2, then 1,
    // then 0. Each step is waited for before the next tap, or the tap could land on the page being
    // left.
    ASSERT_TRUE(tap("essentialSetupBackButton"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("essentialSetupStep_1") != nullptr; }));
    ASSERT_TRUE(tap("essentialSetupBackButton"));
    ASSERT_TRUE(TestSupport::waitUntil([this] { return find("essentialSetupStep_0") != nullptr; }));
    // The existing section is ticked.
    auto* primary = find<QAbstractButton>("essentialSetupDegree_deg_id:110");
    ASSERT_TRUE(primary);
    EXPECT_TRUE(primary->isChecked());
    EXPECT_FALSE(find<QAbstractButton>("essentialSetupDegree_deg_id:111")->isChecked());

    ASSERT_TRUE(click("essentialSetupLaterButton"));

    ASSERT_TRUE(waitForScreen(Screen::content));
    // "Later" is remembered per school, under its uuid, and leads to the content without the
    // options having been added.
    EXPECT_TRUE(TestSupport::await(SchoolEssentialSetupStorage::isSkipped(QString::fromLatin1(kSchoolUuidA))));
}

TEST_F(EssentialSetupGateTest, StaffMember_NeverSeesTheWizard) {
    signIn(R"({"id":77,"email":"agent@ecole.cd"})");
    server.onJson("GET", "/schools/*/degrees", envelope("[" + degreeSchool(10, kDsUuid1, "EP Umoja") + "]"));
    server.onJson("GET", "/option-degree-schools/degree-school/*", envelope("[]"));
    mountFlow();
    ASSERT_TRUE(waitForScreen(Screen::content));
    // The degree catalogue is not read either, so for this user the set-up check is left out
    // altogether and not merely hidden.
    EXPECT_EQ(server.count("GET", "/degrees"), 0);
}

TEST_F(EssentialSetupGateTest, Wizard_StepZeroChecks_ThenDetailsStep_AtEveryWidth) {
    signIn(kOwner);
    server.onJson("GET", "/schools/*/degrees", envelope("[]"));
    server.onJson("GET", "/user-degree-assignments", envelope("[]"));
    for (const int width : {390, 800, 1280}) {
        unmountFlow();
        provideHolders();
        // The controller is a singleton and would carry the state of one width over to the next,
        // so it is reset between unmounting the old flow and mounting the new one.
        SchoolEssentialSetupController::instance().resetForTests();
        // Removes a message left over from the pass before, so that the text read below can only
        // come from this one.
        if (QLabel* earlier = SnackBar::current(stack.get())) delete earlier;
        signIn(kOwner);
        mountFlow(width);
        ASSERT_TRUE(waitForScreen(Screen::wizard)) << int(flow->screen());
        ASSERT_TRUE(TestSupport::waitUntil([this] { return find("essentialSetupStep_0") != nullptr; }));
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << "assistant à " << width;

        ASSERT_TRUE(click("essentialSetupPrimaryButton"));
        // With no section ticked the wizard stays on step 0 and says why. The message is deleted
        // before going on, so it does not cover the page when the layout is measured.
        EXPECT_EQ(snack(), "Sélectionnez au moins une section organisée.");
        delete SnackBar::current(stack.get());
        ASSERT_TRUE(click("essentialSetupDegree_deg_id:111"));
        ASSERT_TRUE(click("essentialSetupPrimaryButton"));
        ASSERT_TRUE(TestSupport::waitUntil([this] { return find("essentialSetupStep_1") != nullptr; }));
        // Only 111 was ticked, so the details step is about "Secondaire". The name comes from the
        // catalogue, as the school has no section of its own yet.
        EXPECT_EQ(find<QLabel>("essentialSetupSectionName")->text(), "Secondaire");
        EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << "étape détails à " << width;
        ASSERT_TRUE(click("essentialSetupBackButton"));
        EXPECT_TRUE(TestSupport::waitUntil([this] { return find("essentialSetupStep_0") != nullptr; }));
    }
}

}  // namespace

namespace {

// Adds nothing to the base fixture; it gives the layout checks of the empty and error screens a
// suite name of their own.
class HomeSchoolFlowLayoutTest : public SchoolFlowTest {};

// The no-school, no-section and error screens at phone, tablet and desktop widths.
TEST_F(HomeSchoolFlowLayoutTest, EmptyAndErrorScreens_LaidOutCleanlyAtEveryWidth) {
    mayCreate = true;
    const QByteArray staff = R"({"id":77,"email":"agent@ecole.cd"})";
    server.onJson("GET", "/user-degree-assignments", envelope("[]"));
    server.onJson("GET", "/auth/me", envelope(staff));
    // One screen to measure: the list of schools the server returns, the screen that follows from
    // it, and whether the user is a student.
    struct Case {
        const char* what;
        QByteArray schools;
        Screen screen;
        bool student;
    };
    // The student case has an empty school list like the first, but its error comes from a profile
    // without enrolment. The long school name in the second case tests wrapping at 390.
    const QList<Case> cases = {
        {"aucune école", "[]", Screen::noSchool, false},
        {"aucune section", "[" + school(1, kSchoolUuidA, "Complexe scolaire Lycée Umoja de Kinshasa") + "]",
         Screen::noDegree, false},
        {"erreur élève", "[]", Screen::error, true},
    };
    server.onJson("GET", "/schools/*/degrees", envelope("[]"));
    for (const Case& c : cases) {
        server.onJson("GET", "/schools/my-schools", envelope(c.schools));
        student = c.student;
        // Three cases at three widths make nine layouts, each on a fresh flow with fresh holders,
        // so a size or choice from one pass cannot help the next.
        for (const int width : {390, 800, 1280}) {
            unmountFlow();
            provideHolders();
            signIn(c.student ? QByteArray(R"({"id":5,"is_student":true})") : staff);
            // Replaces the staff profile set at the top of the test. Nothing restores it, so a
            // staff case that needs that profile has to stand before the student case in the list.
            if (c.student) server.onJson("GET", "/auth/me", envelope(R"({"id":5,"is_student":true})"));
            mountFlow(width);
            ASSERT_TRUE(waitForScreen(c.screen)) << c.what << " " << int(flow->screen());
            // the screen's layout settles over a few events: wait for it, then show what is left
            TestSupport::waitUntil([&] { return LayoutCheck::problemsAtWidth(stack.get(), width, 800).isEmpty(); }, 1000);
            // The wait above may run out without failing the test; this comparison gives the
            // verdict and prints the problems that remain.
            EXPECT_EQ(LayoutCheck::problemsAtWidth(stack.get(), width, 800), QStringList()) << c.what << " à " << width;
        }
    }
}

}  // namespace
