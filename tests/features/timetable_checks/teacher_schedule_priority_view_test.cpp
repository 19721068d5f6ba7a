// The teachers' scheduling priority against the fake back end: the ranked list and the others,
// reordering, a search that freezes the order, the sort chips, and saves that are reported as saved
// only when the server took the order (the order is always kept on this device first).
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"
#include "features/timetable_checks/presentation/pages/teacher_schedule_priority_view.h"
#include "features/timetable_checks/presentation/widgets/teacher_priority_list.h"

#include "core/utils/preferences.h"

#include <QLineEdit>
#include <QMutex>
#include <QToolButton>
#include <QVBoxLayout>

using namespace AcademicPages;

namespace {

const QString kSection = QStringLiteral("b2000000-0000-4000-8000-000000000002");

// The two ways of having no rank both appear here: t4 has priority 0, while t3 and t5 have no such
// field. Names and hours give different orders for these three: by name t5, t3, t4, and by hours,
// most first, t3, t5, t4. Changing a name or a total can therefore make the sort checks pass for
// the wrong reason.
constexpr const char* kTeachers = R"({"success":true,"data":[
    {"user_id":"t1","name":"Alice Banza","total_weekly_hours":12,"courses_count":3,"schedule_priority":2},
    {"user_id":"t2","name":"Bob Kalala","total_weekly_hours":8,"courses_count":2,"schedule_priority":1},
    {"user_id":"t3","name":"Chloé Mbuyi","total_weekly_hours":20,"courses_count":5},
    {"user_id":"t4","name":"David Nzuzi","total_weekly_hours":4,"courses_count":1,"schedule_priority":0},
    {"user_id":"t5","name":"Aline Tshibanda","total_weekly_hours":15,"courses_count":1}]})";

QStringList idsOf(const QList<TeacherWeeklyHoursModel>& teachers) {
    QStringList out;
    for (const TeacherWeeklyHoursModel& t : teachers) out << t.id;
    return out;
}

class TeacherPriorityViewTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        // Preferences is shared by the whole process and holds the order kept on the device, so an
        // order saved by one test would otherwise reach the next.
        Preferences::instance().clearAll();
        SnackBar::setMinReadMs(0);
        server.onJson("GET", "/schedules/proposal/teacher-priority", kTeachers);
        server.onJson("GET", "/study-days/degree-school/*", R"({"success":true,"data":{"study_days":[]}})");
        server.onJson("GET", "/teacher-availabilities/degree-school/*", R"({"success":true,"data":[]})");
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        host.show();
    }
    void TearDown() override {
        // The view goes before the server it talks to. When a test has deleted the view itself,
        // the QPointer is null and this delete does nothing.
        delete view.data();
        server.stop();
        NetworkTest::TearDown();
    }
    void open() {
        // The last callback counts successful saves in the fixture, which lets a test tell one
        // report from none or two.
        view = new TeacherSchedulePriorityView({kSection, [] {}, [this] { ++saved; }}, &host);
        host.layout()->addWidget(view);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isLoading(); }));
    }
    // Reads the rank text each row displays instead of counting rows, because under a search the
    // first row may show a rank other than 1.
    QStringList shownRanks() const {
        QStringList out;
        for (int r = 0; r < view->priorityList()->model()->rowCount(); ++r) out << view->priorityList()->rankText(r);
        return out;
    }

    FakeApiServer server;
    QWidget host;
    QPointer<TeacherSchedulePriorityView> view;
    int saved = 0;
};

TEST_F(TeacherPriorityViewTest, Lists_RankedAscendingThenOthers_DragReorders_SearchFreezesTheOrder) {
    open();
    // The view's whole order and the cards on screen are read separately: they agree here, but a
    // search makes them differ.
    EXPECT_EQ(idsOf(view->prioritised()), (QStringList{"t2", "t1"}));
    EXPECT_EQ(view->priorityList()->ids(), (QStringList{"t2", "t1"}));
    EXPECT_EQ(shownRanks(), (QStringList{"1", "2"}));
    // Priority 0 and none are not ranked; the others are sorted by name.
    EXPECT_EQ(view->othersList()->ids(), (QStringList{"t5", "t3", "t4"}));
    // Index 1 is t1, with 12 hours and 3 courses. The last two badges are what the fake server's
    // empty lists of study days and availabilities give.
    EXPECT_EQ(view->badgesFor(view->prioritised()[1]), (QStringList{"12 h", "3 cours", "0 j travail", "Aucun hebdo"}));
    EXPECT_TRUE(view->priorityList()->isReorderable());

    // A drop moves the ranks with it.
    view->priorityList()->moveCard(1, 0);
    // The new order is waited for, as it need not be in place when moveCard returns.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return idsOf(view->prioritised()) == QStringList{"t1", "t2"}; }));
    // Ranks follow the position, so after t1 and t2 swap they still read 1 and 2.
    EXPECT_EQ(shownRanks(), (QStringList{"1", "2"}));

    // Adding from the others puts the teacher last; removing sends him back, sorted.
    view->addToPriority("t4");
    EXPECT_EQ(idsOf(view->prioritised()), (QStringList{"t1", "t2", "t4"}));
    EXPECT_EQ(view->othersList()->ids(), (QStringList{"t5", "t3"}));

    // A search shows the matching cards without handles, each with its rank in the whole order.
    typeText(child<QLineEdit>(view, "prioritySearchField"), QStringLiteral("bob"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->priorityList()->ids() == QStringList{"t2"}; }));
    EXPECT_FALSE(view->priorityList()->isReorderable());
    // Bob is alone on screen but second in t1, t2, t4, so the card must say 2, not 1.
    EXPECT_EQ(shownRanks(), (QStringList{"2"}));
    // A move made during a search must leave all three ids in place. Taking the order from the
    // visible list would cut it down to t2.
    view->priorityList()->moveCard(0, 0);
    EXPECT_EQ(idsOf(view->prioritised()), (QStringList{"t1", "t2", "t4"}));
    view->setSearch(QString());
    EXPECT_TRUE(view->priorityList()->isReorderable());

    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&host, width), QStringList()) << width;
}

TEST_F(TeacherPriorityViewTest, SortChips_HoursFirstMostThenLeast_NameAgainAscending) {
    open();
    // The first click on hours puts the largest total on top: 20, 15, 4. The second click turns it
    // round, and the arrow in the chip's text shows the direction.
    click(child(view, "prioritySortHours"));
    EXPECT_EQ(view->othersList()->ids(), (QStringList{"t3", "t5", "t4"}));
    EXPECT_EQ(child<QAbstractButton>(view, "prioritySortHours")->text(), QStringLiteral("Heures / sem. ↓"));
    click(child(view, "prioritySortHours"));
    EXPECT_EQ(view->othersList()->ids(), (QStringList{"t4", "t5", "t3"}));
    click(child(view, "prioritySortName"));
    EXPECT_EQ(view->othersList()->ids(), (QStringList{"t5", "t3", "t4"}));
    EXPECT_TRUE(view->ascending());
}

TEST_F(TeacherPriorityViewTest, Save_StoredOnThisDeviceBeforeThePut_ThenSaidSavedOnce) {
    // The request handler and the test body both use storedAtPut, so each takes this mutex before
    // touching it.
    QMutex mutex;
    QStringList storedAtPut;
    server.on("PUT", "/schedules/proposal/teacher-priority", [&](const RecordedRequest&) {
        QMutexLocker lock(&mutex);
        // The device's copy is read while the PUT is still being answered. Finding the new order
        // here proves it was stored before the server replied.
        storedAtPut = TeacherPriorityLocalStore::load(kSection);
        return FakeApiServer::json(
            R"({"success":true,"data":[{"user_id":"t1","name":"Alice Banza","schedule_priority":1},
            {"user_id":"t2","name":"Bob Kalala","schedule_priority":2}]})");
    });
    open();
    view->priorityList()->moveCard(1, 0);
    // Saving before the move has landed could send the old order t2, t1.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return idsOf(view->prioritised()) == QStringList{"t1", "t2"}; }));
    click(child(view, "prioritySave"));
    ASSERT_TRUE(waitForSnack(view, QStringLiteral("Priorité des agents enregistrée.")));
    {
        QMutexLocker lock(&mutex);
        EXPECT_EQ(storedAtPut, (QStringList{"t1", "t2"}));
    }
    // The key ends with the section's id, so each section keeps an order of its own.
    EXPECT_EQ(Preferences::instance().getStringList("teacher_schedule_priority_" + kSection).value_or(QStringList()),
              (QStringList{"t1", "t2"}));
    const QList<RecordedRequest> puts = server.requests("PUT", "/schedules/proposal/teacher-priority");
    ASSERT_EQ(puts.size(), 1);
    // The body is compared as exact text. The rank is carried only by the place of an id in
    // teacher_ids; no rank number is sent.
    EXPECT_EQ(JsonText::toString(parse(puts.first().body)),
              QStringLiteral(R"({"degree_school_id":"%1","teacher_ids":["t1","t2"]})").arg(kSection));
    EXPECT_EQ(saved, 1);
    // The weekly hours route must stay unused when the priority route has answered.
    EXPECT_EQ(server.count("GET", "/academic-structure/teachers-weekly-hours"), 0);
}

TEST_F(TeacherPriorityViewTest, Save_RefusedByTheServer_KeptOnThisDeviceOnlyAndNotSaidSaved) {
    server.onJson("PUT", "/schedules/proposal/teacher-priority", R"({"message":"Panne"})", 500);
    // Both teachers come back without a rank, so this answer holds nothing that confirms the new
    // order.
    server.onJson("GET", "/academic-structure/teachers-weekly-hours",
                  R"({"success":true,"data":{"teachers":[{"user_id":"t1"},{"user_id":"t2"}]}})");
    open();
    view->removeFromPriority("t1");
    click(child(view, "prioritySave"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snackText(view).startsWith("Le serveur n’a pas enregistré"); }));
    // Only the start and the end of the message are checked, which leaves the text between them
    // free.
    EXPECT_TRUE(snackText(view).endsWith(QStringLiteral("L’ordre est gardé sur cet appareil seulement.")));
    EXPECT_EQ(TeacherPriorityLocalStore::load(kSection), (QStringList{"t2"}));
    EXPECT_EQ(saved, 0);
    // The saving state has to end after a refusal too, not only after a success.
    EXPECT_FALSE(view->isSaving());
}

// What the device's copy may do, by what the server answered.
// The order kept on this device (a save the server refused or could not take) shows whenever
// the server holds none: an answer without any priority, a missing route, a server down.
TEST_F(TeacherPriorityViewTest, Load_DeviceOrderWheneverTheServerHoldsNone) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"answer without any priority",
         200,
         R"({"success":true,"data":[{"user_id":"t1","name":"A"},{"user_id":"t2","name":"B"}]})",
         {"t2", "t1"}},
        {"route missing", 404, R"({"message":"x"})", {"t2", "t1"}},
        {"server down", 503, R"({"message":"x"})", {"t2", "t1"}},
    };
    // When the priority route answers 404 or 503, the teachers themselves can still be read from
    // this route, again without ranks.
    server.onJson("GET", "/academic-structure/teachers-weekly-hours",
                  R"({"success":true,"data":{"teachers":[{"user_id":"t1","name":"A"},{"user_id":"t2","name":"B"}]}})");
    for (const Case& c : cases) {
        // The device holds t2, t1, the reverse of the order in which the server lists them, so the
        // expected result cannot come from the server's list by chance.
        TeacherPriorityLocalStore::save(kSection, {"t2", "t1"});
        server.onJson("GET", "/schedules/proposal/teacher-priority", c.body, c.status);
        open();
        EXPECT_EQ(idsOf(view->prioritised()), c.expected) << c.name;
        // Each case needs a new view, since the order is loaded on opening. TearDown then finds a
        // null pointer after the last case.
        delete view.data();
    }
}

}  // namespace
