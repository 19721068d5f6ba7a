// What opening the workspace asks of the back end on a slow link: the class's students, its
// evaluation lists and its scores in one round trip, whatever order their answers come in.
#include "features/course_workspace/course_workspace_test_support.h"

#include <chrono>
#include <condition_variable>

using namespace CourseWorkspaceTests;

namespace {

// Opened by the first class-wide score read; the answers held by it say whether it opened in time.
struct ScoresAsked {
    std::mutex mutex;
    std::condition_variable cv;
    bool asked = false;

    void open() {
        {
            std::lock_guard lock(mutex);
            asked = true;
        }
        cv.notify_all();
    }
    // True when the scores were asked while this answer was held back.
    bool awaitFor(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, limit, [this] { return asked; });
    }
};

class CourseWorkspaceRequests : public WorkspaceTest {
protected:
    // The students and the evaluation lists answer only once the scores were asked (or after
    // 3 s): scores asked after either answer would come 3 s late and be counted here.
    void holdUntilScoresAsked() {
        const QByteArray students = FakeApiServer::fixture("course_workspace/students_a.json");
        const QByteArray evaluations = FakeApiServer::fixture("course_workspace/period_evaluations_a.json");
        server.on("GET", "/students", [this, students](const RecordedRequest&) {
            if (!gate.awaitFor(std::chrono::seconds(3))) ++answeredBeforeScores;
            return FakeApiServer::json(students);
        });
        server.on("GET", "/period-evaluations", [this, evaluations](const RecordedRequest&) {
            if (!gate.awaitFor(std::chrono::seconds(3))) ++answeredBeforeScores;
            return FakeApiServer::json(evaluations);
        });
        server.on("GET", "/period-evaluation-scores", [this](const RecordedRequest&) {
            gate.open();
            JsonArray rows;
            std::lock_guard lock(mutex);
            for (const JsonObject& s : scores) rows.push_back(Json(s));
            return FakeApiServer::json(envelope(Json(rows)));
        });
    }

    ScoresAsked gate;
    std::atomic<int> answeredBeforeScores{0};
};

TEST_F(CourseWorkspaceRequests, OpenedForAClass_ScoresAskedWithStudentsAndEvaluations_ReadOnceAndShown) {
    storeScore(kEval1, kStudentA2, 15);
    holdUntilScoresAsked();
    signIn(R"(["enseignant"])");
    const Json classes = FakeApiServer::fixtureJson("course_workspace/class_rooms.json");
    CourseDetailContent* w = open(JsonText::toBytes(classes.as_object().at("data").as_array().at(0)));
    ASSERT_TRUE(w);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }, 10000));

    EXPECT_EQ(answeredBeforeScores.load(), 0);
    // The students' answer keys the scores already read: they are not read again for it.
    EXPECT_EQ(server.count("GET", "/period-evaluation-scores"), 1);
    EXPECT_EQ(server.count("GET", "/students"), 1);
    // The mark of the second student (by name) is in its cell and locked, whichever came first.
    CotationSheet* s = sheet(w);
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "15");
    EXPECT_TRUE(cell(s, 1, 0).data(ScoreGridModel::LockedRole).toBool());
}

TEST_F(CourseWorkspaceRequests, ScoresBeforeStudents_KeyedOnTheStudentsWhenTheyCome) {
    storeScore(kEval1, kStudentA2, 15);
    // The students come last, long after the scores and the evaluations.
    const QByteArray students = FakeApiServer::fixture("course_workspace/students_a.json");
    server.on("GET", "/students", [students](const RecordedRequest&) {
        FakeResponse response = FakeApiServer::json(students);
        response.delayMs = 400;
        return response;
    });
    signIn(R"(["enseignant"])");
    const Json classes = FakeApiServer::fixtureJson("course_workspace/class_rooms.json");
    CourseDetailContent* w = open(JsonText::toBytes(classes.as_object().at("data").as_array().at(0)));
    ASSERT_TRUE(w);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridReady(w, 2); }, 10000));
    CotationSheet* s = sheet(w);
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "15");
    EXPECT_TRUE(cell(s, 1, 0).data(ScoreGridModel::LockedRole).toBool());
    EXPECT_FALSE(s->model()->flags(cell(s, 1, 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(server.count("GET", "/period-evaluation-scores"), 1);
}

}  // namespace
