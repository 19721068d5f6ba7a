// The teachers' weekly hours view and its cards against the fake back end: what a manager and a
// teacher see, the class filter, a section change that reloads the loads (and an override written
// to the section shown), the card's header and weekly rest, its common-core block, and the edit of
// a course's weekly hours.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/teacher_loads/data/models/teachers_weekly_hours_response.h"
#include "features/timetable_checks/presentation/pages/teachers_weekly_hours_view.h"
#include "features/timetable_checks/presentation/widgets/teacher_hours_card.h"

#include "core/utils/api_context_ids.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

using namespace AcademicPages;

namespace {

const QString kSectionA = QStringLiteral("c3000000-0000-4000-8000-00000000000a");
const QString kSectionB = QStringLiteral("c3000000-0000-4000-8000-00000000000b");
const QString kYear = QStringLiteral("d4000000-0000-4000-8000-000000000001");
const QString kPath = QStringLiteral("/academic-structure/teachers-weekly-hours");

// Awa: three courses, two of them one common core (2 h and 3 h), ranked first; Ben: one course
// without an option.
constexpr const char* kLoads = R"({"success":true,"data":{"teachers":[
    {"user_id":"u-awa","name":"Awa","total_weekly_hours":7,"schedule_priority":1,"courses_count":3,
     "assignments":[
        {"course_id":"c1","course_title":"Français","class_room_title":"1ère CG","level_id":"l1","option_id":"o1",
         "study_hours":2,"counted_hours":2,"tronc_commun_id":"g1","tronc_commun_label":"TC 1ère"},
        {"course_id":"c2","course_title":"Français","class_room_title":"1ère HP","level_id":"l1","option_id":"o2",
         "study_hours":3,"counted_hours":1,"tronc_commun_id":"g1","tronc_commun_label":"TC 1ère"},
        {"course_id":"c3","course_title":"Histoire","class_room_title":"2ème CG","level_id":"l2","option_id":"o1",
         "study_hours":4,"counted_hours":4}],
     "tronc_commun_groups":[{"id":"g1","hours":3,"gross_hours":5,"hours_differ":true}]},
    {"user_id":"u-ben","name":"Ben","total_weekly_hours":5,"courses_count":1,
     "assignments":[{"course_id":"c9","course_title":"Chimie","level_id":"l1","study_hours":5,"counted_hours":5}]}],
  "class_filters":[{"id":"k1","label":"1ère CG","assigned_hours":10.02,"hours":10},
                   {"id":"k2","label":"1ère HP","assigned_hours":10.005,"hours":10}]}})";

// The order also serves as the numeric id, so days built with different orders get different ids.
StudyDayModel day(const QString& uuid, const QString& title, qint64 order) {
    StudyDayModel d;
    d.uuid = uuid;
    d.id = order;
    d.title = title;
    d.order = order;
    return d;
}

StudyHourModel hour(const QString& uuid, const QString& title, const QString& start) {
    StudyHourModel h;
    h.uuid = uuid;
    h.title = title;
    h.startTime = start;
    return h;
}

class WeeklyHoursViewTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        SnackBar::setMinReadMs(0);
        // A fixed school year stands in for the lookup, so no route for it is needed and each
        // request can be checked against kYear.
        ApiContextIds::setCurrentSchoolYearLoader([]() -> QCoro::Task<std::optional<RecordIdentity>> {
            co_return RecordIdentity{3, kYear};
        });
        // The root scope outlives a single test, so the cubit is provided only if an earlier test
        // has not already done so.
        if (!Scope::of<DegreeSchoolCubit>(nullptr))
            Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        // The section is chosen before a view exists, because the first request for the loads
        // already carries its id. It also undoes a switch to section B left by the previous test.
        selectSection(kSectionA, QStringLiteral("Humanités"));
        server.onJson("GET", kPath, kLoads);
        server.onJson("GET", "/study-days/degree-school/*", R"({"success":true,"data":{"study_days":[]}})");
        server.onJson("GET", "/study-hours/degree-school/*", R"({"success":true,"data":[]})");
        server.onJson("GET", "/teacher-availabilities/degree-school/*", R"({"success":true,"data":[]})");
        server.onJson("PUT", "/academic-structure/course-study-hours/overrides", R"({"success":true,"data":[]})");
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        host.show();
    }
    void TearDown() override {
        delete view.data();
        server.stop();
        // The loader is global, so it is emptied here to keep the fixed year out of tests that run
        // later.
        ApiContextIds::setCurrentSchoolYearLoader({});
        NetworkTest::TearDown();
    }
    // Returns only once the selection has finished, but a view that reacts to it still has its own
    // request to make, so tests wait for that separately.
    static void selectSection(const QString& uuid, const QString& title) {
        DegreeSchoolModel ds;
        ds.id = uuid == kSectionA ? 7 : 8;
        ds.uuid = uuid;
        ds.title = title;
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
    }
    // The default user's uuid is in capitals while the loads say "u-awa", which makes a teacher's
    // own card depend on a match that ignores case.
    void open(const QStringList& roles, const QByteArray& user = R"({"id":"7","uuid":"U-AWA"})") {
        TeachersWeeklyHoursView::Inputs inputs;
        inputs.onBack = [] {};
        inputs.onOpenAgent = [](const TeacherWeeklyHoursModel&) {};
        inputs.onOpenPriority = [] {};
        inputs.permissions = AgentPermissions::fromRoleNames(QSet<QString>(roles.begin(), roles.end()));
        inputs.user = parse(user).as_object();
        view = new TeachersWeeklyHoursView(std::move(inputs), &host);
        host.layout()->addWidget(view);
        // One built card is enough to end this wait. A test that needs a particular card after a
        // reload waits for that card itself.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return view->builtCardCount() > 0 && !view->availabilityLoading(); }));
    }
    // Gives null when no card has this id. Look the card up again after a reload instead of
    // keeping the old pointer, since the cards may have been built anew.
    TeacherHoursCard* card(const QString& id) const {
        for (TeacherHoursCard* c : view->cards())
            if (c->teacher().id == id) return c;
        return nullptr;
    }
    // Counts every request for the loads since SetUp, so tests note the value before an action and
    // compare afterwards.
    int loads() const { return server.count("GET", kPath); }

    FakeApiServer server;
    QWidget host;
    QPointer<TeachersWeeklyHoursView> view;
};

TEST_F(WeeklyHoursViewTest, Manager_SeesTheSectionTotalsAndClassChips_ChoosingAClassAsksForIt) {
    open({"proviseur"});
    EXPECT_EQ(child<QLabel>(view, "weeklyHoursViewTitle")->text(), QStringLiteral("Humanités"));
    EXPECT_NE(child(view, "weeklyHoursSearchToggle"), nullptr);
    EXPECT_TRUE(child(view, "weeklyHoursTabs")->isVisibleTo(view));
    EXPECT_EQ(view->cards().size(), 2);
    EXPECT_TRUE(view->mayManage());
    // The very first request must already carry the section and the year, not just a later reload.
    const QMap<QString, QString> first = server.requests("GET", kPath).first().query;
    EXPECT_EQ(first.value("degree_school_id"), kSectionA);
    EXPECT_EQ(first.value("school_year_id"), kYear);

    // 10.02 h of 10 is over; 10.005 is within the rounding.
    click(child(view, "chromeClasses"));
    auto* over = child<QPushButton>(view, "classChip_k1");
    auto* within = child<QPushButton>(view, "classChip_k2");
    ASSERT_TRUE(over && within);
    EXPECT_TRUE(over->property("alert").toBool());
    EXPECT_FALSE(within->property("alert").toBool());

    // "Cours" needs one class.
    auto* tabs = child<QTabBar>(view, "weeklyHoursTabs");
    // With no class ticked the change is turned back at once: the index is 0 again on the next
    // line, and the message says why.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(waitForSnack(view, QStringLiteral("Cochez une classe pour ouvrir l’onglet Cours.")));

    // Taken before the click, so exactly one new request can be attributed to the chosen class.
    const int before = loads();
    click(over);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loads() == before + 1 && !view->holder()->state().isLoading; }));
    EXPECT_EQ(server.requests("GET", kPath).last().query.value("class_room_ids"), "k1");
    // Nobody selects the tab a second time: the view goes to "Cours" by itself once the class it
    // was missing has been chosen.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return tabs->currentIndex() == 1; }));

    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&host, width), QStringList()) << width;
}

TEST_F(WeeklyHoursViewTest, Teacher_SeesOnlyHisOwnCard_MatchedWithoutRegardToCase) {
    open({"enseignant"});
    EXPECT_EQ(child<QLabel>(view, "weeklyHoursViewTitle")->text(), QStringLiteral("Votre charge horaire"));
    // The server still answers with both Awa and Ben, so it is the view that narrows the list to
    // the user's own card.
    ASSERT_EQ(view->cards().size(), 1);
    EXPECT_EQ(view->cards().first()->teacher().id, "u-awa");
    // The tabs and the search button exist for a teacher as well but are hidden, so visibility is
    // checked, not absence.
    EXPECT_FALSE(child(view, "weeklyHoursTabs")->isVisibleTo(view));
    EXPECT_FALSE(child(view, "weeklyHoursSearchToggle")->isVisibleTo(view));
    EXPECT_FALSE(view->mayManage());
}

TEST_F(WeeklyHoursViewTest, SectionChange_ReloadsTheLoads_AndAnEditGoesToTheSectionShown) {
    open({"proviseur"});
    const int before = loads();
    selectSection(kSectionB, QStringLiteral("Primaire"));
    // The request is counted when the server receives it, which is before the view has read the
    // answer. The section and the loading state are therefore waited for as well.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return loads() == before + 1 && view->sectionId() == kSectionB && !view->holder()->state().isLoading; }));
    EXPECT_EQ(server.requests("GET", kPath).last().query.value("degree_school_id"), kSectionB);
    EXPECT_EQ(child<QLabel>(view, "weeklyHoursViewTitle")->text(), QStringLiteral("Primaire"));

    // "4,5" for Awa's history course: one override for its level and option, then the loads again.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return card("u-awa") != nullptr; }));
    const TeacherHoursCard* awa = card("u-awa");
    // Index 2 is c3, with level l2 and option o1, the values expected in the request below.
    view->editAssignment(awa->teacher().assignments[2], awa->teacher());
    QDialog* d = dialog(QStringLiteral("courseHoursDialog"));
    ASSERT_NE(d, nullptr);
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("courseHoursField"));
    field->clear();
    // The decimal comma is typed on purpose: "4,5" must reach the server as the number 4.5, and
    // the message shows it with a point.
    QTest::keyClicks(field, QStringLiteral("4,5"));
    click(d->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    ASSERT_TRUE(waitForSnack(view, QStringLiteral("Heures du cours mises à jour : 4.5 h / sem.")));
    const QList<RecordedRequest> puts = server.requests("PUT", "/academic-structure/course-study-hours/overrides");
    ASSERT_EQ(puts.size(), 1);
    const Json body = parse(puts.first().body);
    EXPECT_EQ(text(body.at("degree_school_id")), kSectionB);
    EXPECT_EQ(text(body.at("level_id")), "l2");
    EXPECT_EQ(text(body.at("option_id")), "o1");
    EXPECT_EQ(text(body.at("school_year_id")), kYear);
    // Only the edited course is sent, marked as an override. Awa's two other courses must not
    // appear.
    EXPECT_EQ(JsonText::toString(body.at("items")), R"([{"course_id":"c3","study_hours":4.5,"is_override":true}])");
    // One load came from the section change and one from the edit, hence two more than before.
    // There is no wait here, so the second must have been requested by the time the message shows.
    EXPECT_EQ(loads(), before + 2);
}

// Section B has the same teachers with the same totals, counts and ranks as A, but other courses
// (another level): the cards show B's courses, and an edit sends B's level and option.
TEST_F(WeeklyHoursViewTest, SectionSwitch_EqualTotals_CardsTakeTheNewSectionsRecords) {
    open({"proviseur"});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return card("u-awa") != nullptr; }));
    // The card is unfolded while section A is shown, so its body is already drawn with A's courses
    // when the records change.
    TestSupport::await(card("u-awa")->toggleExpanded());
    // Only c3 has level l2 and the title "Histoire", so the two replacements change that course
    // alone. Totals, counts and ranks stay equal, and a card that compared only those would miss
    // the change.
    QByteArray other = kLoads;
    other.replace("\"level_id\":\"l2\"", "\"level_id\":\"l7\"");
    other.replace("\"course_title\":\"Histoire\"", "\"course_title\":\"Géographie\"");
    // The new answer has to be in place before the switch, as selecting the section starts the
    // reload.
    server.onJson("GET", kPath, other);
    selectSection(kSectionB, QStringLiteral("Primaire"));
    // The level inside the card's own record is part of the wait, because the view can be done
    // loading before the card has the new data. value(2) gives an empty record when the list is
    // too short, where an index would be out of range.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return view->sectionId() == kSectionB && !view->holder()->state().isLoading && card("u-awa") &&
               card("u-awa")->teacher().assignments.value(2).levelId == QStringLiteral("l7");
    }));
    TeacherHoursCard* awa = card("u-awa");
    // The card on screen reads B's course (its unfolded body is drawn again from the new record).
    EXPECT_TRUE(awa->isExpanded());
    const QList<QLabel*> labels = awa->findChildren<QLabel*>();
    // Only visible labels count: labels of the earlier body could still exist as hidden children
    // and would blur both checks.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->isVisibleTo(l->window()) && l->text().contains(QStringLiteral("Géographie"));
    }));
    EXPECT_FALSE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->isVisibleTo(l->window()) && l->text().contains(QStringLiteral("Histoire"));
    }));

    // The row's edit button edits B's course for B's level.
    auto* edit = child<QToolButton>(awa, "courseRowEdit_2");
    ASSERT_NE(edit, nullptr);
    click(edit);
    QDialog* d = dialog(QStringLiteral("courseHoursDialog"));
    ASSERT_NE(d, nullptr);
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("courseHoursField"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("3"));
    click(d->findChild<QPushButton*>(QStringLiteral("confirmButton")));
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return server.count("PUT", "/academic-structure/course-study-hours/overrides") == 1; }));
    const Json body = parse(server.requests("PUT", "/academic-structure/course-study-hours/overrides").first().body);
    EXPECT_EQ(text(body.at("degree_school_id")), kSectionB);
    // Level l2 here would mean the button still held section A's record, even with the right
    // section id beside it.
    EXPECT_EQ(text(body.at("level_id")), "l7");
}

TEST_F(WeeklyHoursViewTest, Edit_RefusesWhatIsNoNumberAndACourseWithoutOption) {
    open({"proviseur"});
    const TeacherHoursCard* awa = card("u-awa");
    // The first course has both a level and an option, so the dialog opens and only the typed
    // value can be refused.
    view->editAssignment(awa->teacher().assignments[0], awa->teacher());
    QDialog* d = dialog(QStringLiteral("courseHoursDialog"));
    ASSERT_NE(d, nullptr);
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("courseHoursField"));
    // The dialog stays open with what was typed, says why, and cannot be confirmed.
    for (const auto& [typed, message] :
         {std::pair{QStringLiteral("."), QStringLiteral("« . » n'est pas un nombre")},
          std::pair{QStringLiteral("123456789012"), QStringLiteral("Valeur trop élevée (maximum 100)")}}) {
        field->clear();
        QTest::keyClicks(field, typed);
        EXPECT_FALSE(d->findChild<QPushButton*>(QStringLiteral("confirmButton"))->isEnabled()) << typed.toStdString();
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("courseHoursError"))->text(), message);
        // The Return key must not get round the disabled button: the dialog has to remain open.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
    }
    // The dialog is closed without confirming, so the first half of the test must send nothing.
    d->reject();

    const TeacherHoursCard* ben = card("u-ben");
    // Ben's course has a level but no option_id. An override is written for both, so the edit
    // stops with a message.
    view->editAssignment(ben->teacher().assignments[0], ben->teacher());
    EXPECT_TRUE(waitForSnack(view, QStringLiteral("Impossible d’éditer : niveau ou option manquant pour ce cours.")));
    // One count covers both halves: neither the refused values nor the course without an option
    // may reach the server.
    EXPECT_EQ(server.count("PUT", "/academic-structure/course-study-hours/overrides"), 0);
}

// The card alone: header, priority badge, load pill, the weekly rest, the common-core block, and
// the availability asked for only when none is known.
TEST(TeacherHoursCardTest, HeaderRestAndCommonCore_AvailabilityAskedOnlyWhenUnknown) {
    const TeacherWeeklyHoursModel awa =
        TeachersWeeklyHoursResponse::fromJson(parse(kLoads).at("data").as_object()).teachers.first();
    std::atomic<int> asked = 0;
    // The pairs are the hours at which she is available, out of three a day. D1 has one, so 2 h
    // are missing; D2 has none, so Tuesday is a full rest day; D3 has all three. The rest day's
    // hours are not added to the 2 h.
    TeacherAvailabilityModel week{
        "u-awa", true, {{"D1", "H1"}, {"D3", "H1"}, {"D3", "H2"}, {"D3", "H3"}}};  // Lun: 2 h out; Mar: rest
    // The action captures the counter and the week by reference. Both are declared before the host
    // that owns the cards, so they outlive them.
    TeacherHoursCard::LoadAction load = [&]() -> QCoro::Task<std::optional<TeacherAvailabilityModel>> {
        ++asked;
        co_return week;
    };
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* c = new TeacherHoursCard(
        awa, load, [](const TeacherWeeklyHoursModel&) {},
        [](const TeacherWeeklyHoursAssignmentModel&, const TeacherWeeklyHoursModel&) {}, &host);
    column->addWidget(c);
    TeacherHoursCard::Context context;
    // The card needs the section's days and hours to work out what is missing: without the whole
    // grid, a day with no pair could not be seen as a rest day.
    context.days = {day("D1", "Lundi", 1), day("D2", "Mardi", 2), day("D3", "Mercredi", 3)};
    context.hours = {hour("H1", "1", "07:30:00"), hour("H2", "2", "08:20:00"), hour("H3", "3", "09:10:00")};
    c->setContext(context);
    host.resize(800, 600);
    host.show();

    // Before the first unfolding no availability is known, so the summary stops at the courses and
    // the common core.
    EXPECT_EQ(c->headerSummary(), QStringLiteral("3 cours · 1 tronc commun"));
    EXPECT_EQ(child<QLabel>(c, "teacherCardPriority")->text(), "P1");
    // The 9 h are the plain sum 2 + 3 + 4. The weekly load is 7 h, as the common core counts once
    // with its larger value: 3 + 4.
    EXPECT_EQ(
        child<QLabel>(c, "teacherCardLoad")->toolTip(),
        QStringLiteral("Charge hebdo : tronc commun compté une seule fois (9 h si les classes étaient séparées)"));

    TestSupport::await(c->toggleExpanded());
    EXPECT_EQ(asked, 1);
    // The same summary gains the rest day and the missing hours as soon as the availability has
    // arrived.
    EXPECT_EQ(c->headerSummary(), QStringLiteral("3 cours · 1 tronc commun · Hebdo : Mar · 2 h indispo"));
    auto* block = child(c, "troncCommunBlock_g1");
    ASSERT_NE(block, nullptr);
    // The block speaks of its own two courses only: 2 + 3 gives 5 h if separate, and because they
    // differ the larger, 3 h, is kept.
    EXPECT_EQ(block->findChild<QLabel*>(QStringLiteral("troncCommunNotes"))->text(),
              QStringLiteral("Compté une seule fois · 5 h si séparés · heures différentes : max retenu"));
    EXPECT_EQ(block->findChild<QLabel*>(QStringLiteral("troncCommunLabel"))->text(), QStringLiteral("TC 1ère"));

    // Folded and unfolded again: what is known is not asked for again.
    TestSupport::await(c->toggleExpanded());
    // This second unfolding is the one that could ask again; the count must stay at 1.
    TestSupport::await(c->toggleExpanded());
    EXPECT_EQ(asked, 1);
    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&host, width), QStringList()) << width;

    // A course without an option cannot be edited.
    const TeacherWeeklyHoursModel ben =
        TeachersWeeklyHoursResponse::fromJson(parse(kLoads).at("data").as_object()).teachers.last();
    auto* other = new TeacherHoursCard(
        ben, load, [](const TeacherWeeklyHoursModel&) {},
        [](const TeacherWeeklyHoursAssignmentModel&, const TeacherWeeklyHoursModel&) {}, &host);
    column->addWidget(other);
    // The availability is handed over before the card is unfolded, so the load action has no
    // reason to run and the count below is still 1.
    other->setAvailability(week);
    TestSupport::await(other->toggleExpanded());
    auto* edit = child<QWidget>(other, "courseRowEdit_0");
    ASSERT_NE(edit, nullptr);
    // The button is still there for a course without an option, but disabled, and its tooltip
    // tells the user why nothing happens.
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Édition indisponible"));
    EXPECT_EQ(asked, 1);
}

}  // namespace
