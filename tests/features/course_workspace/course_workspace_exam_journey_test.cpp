// Exam scoring in the course workspace as a teacher holding the course does it: the "Cotation
// Examen" tab with one sub-tab per exam in date order, typed scores and their live checks, the
// save refused while a score is wrong, then one bulk request with exactly the new scores, which
// the back end keeps and the reloaded grid shows locked.
#include "features/course_workspace/course_workspace_test_support.h"

using namespace CourseWorkspaceTests;

namespace {

const char* kExamWritten = "e2000000-0000-4000-8000-000000000071";  // "Écrit", max 40
const char* kExamOral = "e2000000-0000-4000-8000-000000000072";     // "Oral", max 20

class CourseWorkspaceExamJourney : public WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        // two exams of the course this year, the later one first in the server's order
        server.onJson("GET", "/max-exams", R"({"success": true, "data": [
            {"id": 34, "uuid": "3b000000-0000-4000-8000-000000000034", "max": 60,
             "course_id": "c0000000-0000-4000-8000-000000000007", "exam_id": 62, "school_year_id": 3,
             "exam": {"id": 62, "title": "Examen du second semestre", "abbreviation": "EX2",
                      "start_date": "2026-06-08", "end_date": "2026-06-19"}},
            {"id": 33, "uuid": "3b000000-0000-4000-8000-000000000033", "max": 60,
             "course_id": "c0000000-0000-4000-8000-000000000007", "exam_id": 61, "school_year_id": 3,
             "exam": {"id": 61, "title": "Examen du premier semestre", "abbreviation": "EX1",
                      "start_date": "2025-12-08", "end_date": "2025-12-19"}}]})");
        server.onJson("GET", "/exam-evaluations", R"({"success": true, "data": [
            {"id": 72, "uuid": "e2000000-0000-4000-8000-000000000072", "title": "Oral", "max": 20,
             "class_room_id": "ca000000-0000-4000-8000-00000000000a", "course_id": "c0000000-0000-4000-8000-000000000007",
             "school_year_id": 3, "max_exam_id": 33, "created_at": "2025-12-15T08:00:00.000000Z"},
            {"id": 71, "uuid": "e2000000-0000-4000-8000-000000000071", "title": "Écrit", "max": 40,
             "class_room_id": "ca000000-0000-4000-8000-00000000000a", "course_id": "c0000000-0000-4000-8000-000000000007",
             "school_year_id": 3, "max_exam_id": 33, "created_at": "2025-12-09T08:00:00.000000Z"}]})");
        // the back end keeps the exam scores it is sent
        server.on("GET", "/exam-evaluation-scores", [this](const RecordedRequest& r) {
            const QString evaluation = r.query.value("exam_evaluation_id");
            JsonArray rows;
            std::lock_guard lock(mutex);
            for (const JsonObject& s : examScores)
                if (evaluation.isEmpty() || text(s, "exam_evaluation_id") == evaluation) rows.push_back(Json(s));
            return FakeApiServer::json(envelope(Json(rows)));
        });
        server.on("POST", "/exam-evaluation-scores/bulk", [this](const RecordedRequest& r) {
            const Json body = boost::json::parse(r.body.toStdString());
            JsonArray created;
            std::lock_guard lock(mutex);
            for (const Json& row : body.as_object().at("scores").as_array()) {
                const JsonObject& o = row.as_object();
                storeExamScoreLocked(text(o, "exam_evaluation_id"), text(o, "student_id"), o.at("score").to_number<double>());
                created.push_back(Json(examScores.back()));
            }
            JsonObject data;
            data["created"] = created;
            data["updated"] = JsonArray{};
            return FakeApiServer::json(envelope(Json(data)));
        });
    }

    void storeExamScoreLocked(const QString& evaluation, const QString& student, double score) {
        JsonObject s;
        s["id"] = int(examScores.size()) + 700;
        s["uuid"] = QStringLiteral("5d000000-0000-4000-8000-%1").arg(examScores.size() + 700, 12, 10, QLatin1Char('0')).toStdString();
        s["exam_evaluation_id"] = evaluation.toStdString();
        s["student_id"] = student.toStdString();
        s["score_obtained"] = score;
        examScores.push_back(s);
    }

    QList<JsonObject> examBulkRows() const {
        QList<JsonObject> out;
        for (const RecordedRequest& r : server.requests("POST", "/exam-evaluation-scores/bulk")) {
            const Json body = boost::json::parse(r.body.toStdString());
            for (const Json& row : body.as_object().at("scores").as_array()) out.append(row.as_object());
        }
        return out;
    }

    // The first exam sub-tab once it shows the class's two students and the holders are known.
    static bool examGridReady(CourseDetailContent* w) {
        CotationSheet* s = sheet(w, 0, true);
        return s && s->grid()->isVisible() && s->model()->rowCount() == ScoreGridModel::kHeaderRows + 2 &&
               s->model()->columnCount() >= 4 && !w->state()->isLoadingClassData() &&
               !w->state()->isLoadingCourseHolders();
    }

    QList<JsonObject> examScores;  // guarded by `mutex`
};

TEST_F(CourseWorkspaceExamJourney, Teacher_TypesExamScoresChecksThenSavesOnceInOneBulkRequest) {
    {
        std::lock_guard lock(mutex);
        storeExamScoreLocked(QString::fromLatin1(kExamWritten), QString::fromLatin1(kStudentA2), 30);
    }
    signIn(R"(["enseignant"])");
    CourseDetailContent* w = open();
    ASSERT_TRUE(w);
    auto* tabs = child<QTabWidget>(w, "courseWorkspaceTabs");
    ASSERT_TRUE(tabs);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tabs->count() > 1 && tabs->isVisible(); }));
    ASSERT_EQ(tabs->tabText(1), "Cotation Examen");
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return examGridReady(w); }));

    auto* subTabs = child<QTabWidget>(child(w, "examCotationTab"), "cotationSubTabs");
    ASSERT_TRUE(subTabs);
    ASSERT_EQ(subTabs->count(), 2);
    EXPECT_EQ(subTabs->tabText(0), "EX1");  // earlier exam first, whatever the server's order
    EXPECT_EQ(subTabs->tabText(1), "EX2");
    CotationSheet* s = sheet(w, 0, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(child<QLabel>(s, "cotationHeading")->text(), "EX1 — Max: 60");
    EXPECT_EQ(child<QLabel>(s, "cotationDates")->text(), "08/12/2025 - 19/12/2025");
    // "Écrit" (older) then "Oral"; the saved mark is shown and locked for the teacher
    EXPECT_TRUE(s->model()->index(0, 2).data().toString().startsWith("ÉCRIT"));
    EXPECT_TRUE(s->model()->index(0, 3).data().toString().startsWith("ORAL"));
    EXPECT_EQ(cell(s, 1, 0).data().toString(), "30");
    EXPECT_TRUE(cell(s, 1, 0).data(ScoreGridModel::LockedRole).toBool());

    // live checks, each against its own evaluation's maximum
    struct Typed {
        int student, evaluation;
        const char* text;
        const char* error;
    };
    const QList<Typed> typed = {
        {0, 0, "41", "≤ 40"}, {0, 1, "1e3", "Nombre"}, {1, 1, "-2", "≥ 0"}, {0, 0, "35,5", ""}, {1, 1, "abc", "Nombre"},
    };
    for (const Typed& t : typed) {
        typeScore(s, t.student, t.evaluation, QString::fromUtf8(t.text));
        EXPECT_EQ(errorText(s, t.student, t.evaluation), QString::fromUtf8(t.error)) << t.text;
    }
    click(child(s, "cotationSaveButton"));
    QString message;
    ASSERT_TRUE(answerGrade("Cotes invalides", true, &message));
    EXPECT_TRUE(message.contains("• Kabila Amani — Oral : Entrez un nombre (pas de lettres)")) << message.toStdString();
    EXPECT_TRUE(message.contains("• Mwamba Bora — Oral : Entrez un nombre (pas de lettres)")) << message.toStdString();
    EXPECT_EQ(server.count("POST", "/exam-evaluation-scores/bulk"), 0);

    typeScore(s, 0, 1, "");
    typeScore(s, 1, 1, "18");
    click(child(s, "cotationSaveButton"));
    ASSERT_TRUE(answerGrade("Élèves non évalués", true, &message));
    EXPECT_TRUE(message.contains("• Kabila Amani (Oral)")) << message.toStdString();
    ASSERT_TRUE(answerGrade("Enregistrement définitif", true));
    ASSERT_TRUE(waitForSnack(w, "2 cotes enregistrées."));

    // exactly one bulk request, with the new scores only, in the grid's order
    ASSERT_EQ(server.count("POST", "/exam-evaluation-scores/bulk"), 1);
    EXPECT_EQ(server.count("POST", "/period-evaluation-scores/bulk"), 0);
    const RecordedRequest bulk = server.requests("POST", "/exam-evaluation-scores/bulk").first();
    EXPECT_EQ(bulk.body, QByteArray(R"({"scores":[{"exam_evaluation_id":")") + kExamWritten + R"(","student_id":")" +
                             kStudentA1 + R"(","score":35.5},{"exam_evaluation_id":")" + kExamOral +
                             R"(","student_id":")" + kStudentA2 + R"(","score":18.0}]})");
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(examScores.size(), 3);  // the stored one and the two sent
    }

    // the reloaded grid shows the stored marks, locked
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return examGridReady(w) && cell(s, 0, 0).data(ScoreGridModel::LockedRole).toBool() &&
               cell(s, 1, 1).data(ScoreGridModel::LockedRole).toBool();
    }));
    EXPECT_EQ(cell(s, 0, 0).data().toString(), "35.5");
    EXPECT_EQ(cell(s, 1, 1).data().toString(), "18");
    click(child(s, "cotationSaveButton"));
    ASSERT_TRUE(waitForSnack(w, "Aucune cote à enregistrer."));
    EXPECT_EQ(server.count("POST", "/exam-evaluation-scores/bulk"), 1);
}

}  // namespace
