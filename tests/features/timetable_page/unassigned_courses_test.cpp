// "Cours non affectés" reached from the timetable page's bar: the courses without a teacher class by
// class, and assigning one through the teacher picker — the new holder is created first, then the
// previous ones are made inactive; a refused creation leaves them as they were.
#include "timetable_page_test_support.h"

#include "features/timetable_page/presentation/widgets/unassigned_courses_view.h"

#include <QListWidget>
#include <QPushButton>

using namespace TimetablePageTests;

namespace {

// Two courses in two classes and two teachers, Ana then Ben; openPickerForMaths() counts on these
// numbers and on this order. The school_year_id is the one the new holder is expected to carry.
QByteArray unassigned() {
    return ok(QStringLiteral(R"({"unassigned_courses":[
            {"course_id":"%1","course_title":"Maths","class_room_id":"%2","class_room_title":"6e B","study_hours":4},
            {"course_id":"%3","course_title":"Français","class_room_id":"%4","class_room_title":"6e C","study_hours":3}],
        "class_rooms":[],"school_year_id":"99999999-0000-4000-8000-000000000004",
        "teachers":[{"id":"%5","name":"Ana Mbuyi","total_weekly_hours":12,"courses_count":3},
                    {"id":"%6","name":"Ben Kasa","total_weekly_hours":8,"courses_count":2}]})")
                  .arg(kMaths, kClassB, kFrench, kClassC, kTeacherAna, kTeacherBen)
                  .toUtf8());
}

// Two holders of Maths in 6e B that are active although the server lists the course as untaught
// (an old teacher and a departed one).
QList<JsonObject> previousHolders() {
    QList<JsonObject> rows;
    // The counter fills the id, the last digit of the uuid and the user id. It has to stay a
    // single digit, since a second one would make the uuid too long.
    for (int i = 1; i <= 2; ++i)
        rows << parse(QStringLiteral(R"({"id":%1,"uuid":"40000000-0000-4000-8000-00000000000%1","course_id":"%2",
                                         "class_room_id":"%3","user_id":"old-%1","status":"active"})")
                          .arg(i)
                          .arg(kMaths, kClassB)
                          .toUtf8())
                    .as_object();
    return rows;
}

// Counts the updates recorded since the last clearRequests(). The slash at the end of the prefix
// restricts it to requests on one holder, such as "PUT /course-holders/<uuid>".
int holderUpdates(const FakeApiServer& server) {
    int n = 0;
    for (const RecordedRequest& r : server.requests())
        if (r.method == "PUT" && r.relativePath.startsWith("/course-holders/")) ++n;
    return n;
}

class UnassignedCoursesJourney : public NetworkTest {
protected:
    // routeSection() already answers the list of unassigned courses with a single course and no
    // teachers. The second registration must come after it, so that the two courses and two
    // teachers are served instead.
    void SetUp() override {
        useCloud(server.baseUrl());
        routeSection(server);
        server.onJson("GET", "/schedules/unassigned-courses", unassigned());
        signInAs(QStringLiteral(R"({"id":1,"uuid":"a0000000-0000-4000-8000-000000000001","name":"Proviseur",
                                   "roles":[{"name":"proviseur"}]})"));
    }
    void TearDown() override {
        server.stop();
        NetworkTest::TearDown();
    }
    // Opens the view from the page's bar and the picker under "Maths" of 6e B, choosing Ben.
    UnassignedCoursesView* openPickerForMaths() {
        // Opening the page sends its first requests, so a test must have added its holders
        // collection before calling this helper.
        page = ui.open();
        // ASSERT macros need a function returning void, so a failed step is reported with
        // ADD_FAILURE and the comma operator then makes nullptr the returned value. Callers check
        // for null and stop there. The short word tells which step failed.
        if (!TestSupport::waitUntil([&] { return page->filtersLoaded() && child(page, "schedulesUnassigned"); }))
            return ADD_FAILURE() << "bar", nullptr;
        QTest::mouseClick(child(page, "schedulesUnassigned"), Qt::LeftButton);
        UnassignedCoursesView* view = nullptr;
        // The view is looked up again at each poll because it may not exist right after the click.
        // The result of the wait is not used; the checks that follow tell a missing view from one
        // with the wrong number of courses.
        TestSupport::waitUntil([&] {
            view = page->findChild<UnassignedCoursesView*>();
            return view && view->isVisible() && !view->isLoading() && view->courses().size() == 2;
        });
        if (!view) return ADD_FAILURE() << "view", nullptr;
        if (view->courses().size() != 2)
            return ADD_FAILURE() << "courses " << view->courses().size() << view->isVisible() << view->isLoading(),
                   nullptr;
        // Each assign button carries the pair it stands for in pairKey. Class B has a single
        // unassigned course, so its uuid is enough to pick out Maths.
        for (auto* b : view->findChildren<QPushButton*>(QStringLiteral("unassignedAssign")))
            if (b->property("pairKey").toString().contains(kClassB)) QTest::mouseClick(b, Qt::LeftButton);
        QListWidget* teachers = nullptr;
        TestSupport::waitUntil([&] {
            teachers = view->findChild<QListWidget*>(QStringLiteral("unassignedTeacherList"));
            return teachers && teachers->isVisible();
        });
        if (!teachers || teachers->count() != 2) return ADD_FAILURE() << "teachers", nullptr;
        // Row 1 is Ben, the second teacher in the server's answer. The signal is emitted directly
        // instead of clicking at the row's position in the list.
        emit teachers->itemClicked(teachers->item(1));
        return view;
    }
    // Waits until the button is enabled, since a click on a disabled button has no effect. It is
    // looked up afresh at each call, so a test can call this again after a refusal.
    QPushButton* confirm(UnassignedCoursesView* view) {
        QPushButton* button = nullptr;
        TestSupport::waitUntil([&] {
            button = view->findChild<QPushButton*>(QStringLiteral("unassignedConfirm"));
            return button && button->isEnabled();
        });
        return button;
    }

    // The host is built with the fixture, before SetUp() runs, but its page is created later by
    // openPickerForMaths(). The routes and the signed-in user are therefore ready when the page
    // first loads.
    FakeApiServer server;
    PageHost ui;
    SchedulesPage* page = nullptr;
};

}  // namespace

TEST_F(UnassignedCoursesJourney, AssignTeacher_CreatesTheHolderFirst_ThenDeactivatesThePreviousOnes) {
    // The collection keeps what is written to it, so the final status of each holder can be read
    // back at the end.
    server.addCollection("/course-holders", previousHolders());
    UnassignedCoursesView* view = openPickerForMaths();
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->mayAssign());
    // The list is asked for the current section, and with valid_only set to 1.
    const RecordedRequest list = server.requests("GET", "/schedules/unassigned-courses").first();
    EXPECT_EQ(list.query.value("degree_school_id"), kSection);
    EXPECT_EQ(list.query.value("valid_only"), "1");

    QPushButton* button = confirm(view);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Attribuer à Ben Kasa");
    // Drops the requests made while loading. The list of writes below then holds those of the
    // assignment alone, and the last check can take one new GET as proof of a reload.
    server.clearRequests();
    QTest::mouseClick(button, Qt::LeftButton);

    // The message ends the sequence, so once it shows, the creation and both updates are expected
    // to be among the recorded requests.
    ASSERT_TRUE(waitForSnack(&ui.host, QStringLiteral("Ben Kasa est titulaire de Maths (6e B).")))
        << snackText(&ui.host).toStdString();
    QStringList writes;
    for (const RecordedRequest& r : server.requests())
        if (r.method != "GET") writes << r.method + u' ' + r.relativePath;
    // The comparison covers the order as well as the content: the creation must come before the
    // updates, so that a failure midway cannot leave the course with no active holder.
    EXPECT_EQ(writes, QStringList({"POST /course-holders", "PUT /course-holders/40000000-0000-4000-8000-000000000001",
                                   "PUT /course-holders/40000000-0000-4000-8000-000000000002"}));
    const JsonObject created = parse(server.requests("POST", "/course-holders").first().body).as_object();
    EXPECT_EQ(text(created, "user_id"), kTeacherBen);
    EXPECT_EQ(text(created, "course_id"), kMaths);
    EXPECT_EQ(text(created, "class_room_id"), kClassB);
    // This is the school year received with the list of unassigned courses.
    EXPECT_EQ(text(created, "school_year_id"), "99999999-0000-4000-8000-000000000004");
    EXPECT_EQ(text(created, "status"), "active");

    // The rows keep their order, with the created one last: the two previous holders turn inactive
    // and Ben's is active.
    QStringList statuses;
    for (const JsonObject& row : server.collectionRows("/course-holders")) statuses << text(row, "status");
    EXPECT_EQ(statuses, QStringList({"inactive", "inactive", "active"}));
    // The list is read again after the assignment.
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/schedules/unassigned-courses") >= 1; }));
}

TEST_F(UnassignedCoursesJourney, CreationRefused_PreviousHoldersUntouched_PickerKeptForARetryWithTheSameId) {
    FakeCollectionOptions options;
    bool refuse = true;
    // Runs before a write is applied: a returned response replaces the write, and nullopt lets it
    // through. Only POST is refused, so an update sent by mistake would go through and be seen by
    // the checks below. The flag is captured by reference, so the test can lift the refusal later.
    options.beforeWrite = [&refuse](const RecordedRequest& r) -> std::optional<FakeResponse> {
        if (r.method == "POST" && refuse)
            return FakeApiServer::json(R"({"success":false,"message":"Enseignant déjà titulaire ailleurs"})", 422);
        return std::nullopt;
    };
    server.addCollection("/course-holders", previousHolders(), options);
    UnassignedCoursesView* view = openPickerForMaths();
    ASSERT_TRUE(view);
    QPushButton* button = confirm(view);
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);

    ASSERT_TRUE(waitForSnack(&ui.host, QStringLiteral("Enseignant déjà titulaire ailleurs")))
        << snackText(&ui.host).toStdString();
    EXPECT_EQ(holderUpdates(server), 0);
    for (const JsonObject& row : server.collectionRows("/course-holders")) EXPECT_EQ(text(row, "status"), "active");
    // The picker stays with the teacher chosen; the retry sends the same client id.
    button = confirm(view);
    ASSERT_TRUE(button);
    // The requests are not cleared in this test, so both creations stay recorded: first() is the
    // refused one and last() the retry. The same uuid in both lets a repeated creation be
    // recognised as the same holder.
    const QString firstUuid = text(parse(server.requests("POST", "/course-holders").first().body).as_object(), "uuid");
    refuse = false;
    QTest::mouseClick(button, Qt::LeftButton);
    // Two updates, one per previous holder, show that the retry was accepted, because they are
    // sent after the creation succeeds.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return holderUpdates(server) == 2; }));
    EXPECT_EQ(text(parse(server.requests("POST", "/course-holders").last().body).as_object(), "uuid"), firstUuid);
}

TEST_F(UnassignedCoursesJourney, SearchNarrowsClassesAndCourses_TeacherSearchNarrowsThePicker) {
    server.addCollection("/course-holders");
    UnassignedCoursesView* view = openPickerForMaths();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->grouped().size(), 2);
    EXPECT_EQ(view->grouped().first().classRoomTitle, "6e B");
    // The search looks at course titles too, whatever their case: "franç" matches "Français",
    // which leaves its class 6e C and drops 6e B.
    view->setSearchQuery(QStringLiteral("franç"));
    ASSERT_EQ(view->grouped().size(), 1);
    EXPECT_EQ(view->grouped().first().classRoomTitle, "6e C");
    // The teacher search has its own query and acts on the picker's list, while the course search
    // set above stays in place.
    view->setTeacherQuery(QStringLiteral("ana"));
    ASSERT_EQ(view->filteredTeachers().size(), 1);
    EXPECT_EQ(view->filteredTeachers().first().name, "Ana Mbuyi");
    EXPECT_EQ(UnassignedCoursesView::summaryClassesLabel(1), "classe");
    EXPECT_EQ(UnassignedCoursesView::summaryClassesLabel(2), "classes");
}
