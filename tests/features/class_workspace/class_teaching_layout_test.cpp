// The courses, grading and timetable tabs with their data at phone, tablet and desktop widths:
// nothing cut, overlapping or sticking out.
#include "class_teaching_test_support.h"

#include "features/class_workspace/presentation/state/class_grading_data.h"
#include "features/class_workspace/presentation/widgets/class_grading_tab.h"
#include "features/class_workspace/presentation/widgets/class_timetable_tab.h"

#include "support/layout_check.h"

using namespace ClassWorkspaceTests;

namespace {

// Runs one widget test that walks the courses, grading and timetable tabs of a single open
// workspace and measures each at three widths. The fixture's back end serves the programme, and
// the test adds the student, score and timetable routes those tabs read. Each tab is brought to
// its loaded state before it is measured, because a tab still waiting for data would be judged
// without its rows.
class ClassTeachingLayout : public TeachingFixture {};

TEST_F(ClassTeachingLayout, CoursesGradingAndTimetable_FitAt390_800_1280) {
    signIn(R"({"id":1,"uuid":"u-prov","role":"proviseur"})");
    // The list is built at request time from the registrations the fixture holds at that moment,
    // so both describe the same students.
    server.on("GET", "/students", [this](const RecordedRequest&) {
        JsonArray students;
        for (const JsonObject& r : backEnd.registrations) students.push_back(r.at("student"));
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", students}}));
    });
    server.onJson("GET", "/evaluations", R"({"success":true,"data":[]})");
    server.onJson("GET", "/period-evaluation-scores", R"({"success":true,"data":[]})");
    server.onJson("GET", "/exam-evaluation-scores", R"({"success":true,"data":[]})");
    server.onJson("GET", "/academic-structure/schedules-context",
                  R"({"success":true,"data":{"courses":[],"study_days":[{"id":1,"title":"Lundi","order":1}],
                     "study_hours":[{"id":1,"title":"1re heure","start_time":"07:30:00","end_time":"08:20:00"}],
                     "schedules":[{"id":1,"course_id":11,"course":{"id":11,"title":"Maths"},"class_room_id":1,
                     "study_day_id":1,"study_hour_id":1}]}})");
    ClassCoursesTab* courses = openCourses();
    ASSERT_TRUE(courses);
    // The courses tab needs no wait of its own here, since openCourses() returns after its data
    // has loaded.
    for (const QString& key : {QStringLiteral("cours"), QStringLiteral("cotation"), QStringLiteral("horaire")}) {
        workspace->showTab(key);
        if (key == QLatin1String("cotation")) {
            auto* tab = workspace->findChild<ClassGradingTab*>();
            // The tab pointer is taken once, right after showTab(), and the wait does not look it
            // up again: if showTab() had not built the tab by then, this would run to its timeout.
            ASSERT_TRUE(TestSupport::waitUntil([&] { return tab && workspace->findChild<QWidget*>("gradingCard_11"); }));
            tab->setCardOpen(11, true);
            ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->gradingTable(11)->isVisible(); }));
        }
        if (key == QLatin1String("horaire")) {
            ASSERT_TRUE(TestSupport::waitUntil([&] { return workspace->findChild<QLabel*>("timetableTitle")->isVisible(); }));
        }
        // The same workspace is resized for each width, so the opened grading card is measured at
        // all three.
        for (int width : {390, 800, 1280})
            EXPECT_EQ(LayoutCheck::problemsAtWidth(workspace.get(), width), QStringList()) << key.toStdString() << " at " << width;
    }
}

}  // namespace
