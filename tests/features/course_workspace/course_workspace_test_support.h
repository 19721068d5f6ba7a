// What the course workspace tests share: a back end that keeps the period scores it is sent and
// answers per class (with optional delays and failures), the signed-in user, the degree school
// scope, and helpers that type into the grade grid as a user does.
#pragma once

#include "support/local_store_test.h"

#include "features/academic_pages/academic_pages_test_support.h"
#include "features/course_workspace/presentation/pages/course_detail_content.h"
#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace/presentation/widgets/cotation_sheet.h"
#include "features/course_workspace/presentation/widgets/cotation_tab.h"
#include "features/course_workspace/presentation/widgets/score_grid_model.h"

#include "shell/shell_registry.h"

#include "core/storage/token_storage.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <atomic>
#include <mutex>
#include <set>

namespace CourseWorkspaceTests {

using namespace AcademicPages;

// Runs a course workspace against a fake back end held in memory. The routes in serve answer with
// fixed JSON, except for period scores: a bulk POST appends to scores and later GETs filter that
// list, so what the grid saved comes back on the next load. A test signs a user in, calls open to
// build the workspace inside host, polls gridReady, types through typeScore and can check the
// result with bulkRows. Delays and failures are read when a request arrives, so they can change
// between two loads. Student ids beginning with 5b count as class B, others as class A.
inline const char* kCourse = "c0000000-0000-4000-8000-000000000007";
inline const char* kClassA = "ca000000-0000-4000-8000-00000000000a";
inline const char* kClassB = "cb000000-0000-4000-8000-00000000000b";
inline const char* kYear = "5e000000-0000-4000-8000-000000000003";
inline const char* kDegreeSchool = "d5000000-0000-4000-8000-000000000001";
inline const char* kDegree = "de000000-0000-4000-8000-000000000001";
inline const char* kTeacher = "7e000000-0000-4000-8000-000000000009";
inline const char* kStudentA1 = "5a000000-0000-4000-8000-000000000101";
inline const char* kStudentA2 = "5a000000-0000-4000-8000-000000000102";
inline const char* kStudentB1 = "5b000000-0000-4000-8000-000000000201";
inline const char* kEval1 = "e1000000-0000-4000-8000-000000000051";  // "Interro 1", class A
inline const char* kEval2 = "e1000000-0000-4000-8000-000000000052";  // "Devoir", class A
inline const char* kEvalB = "e1000000-0000-4000-8000-000000000053";  // "Interro B", class B

class WorkspaceTest : public LocalStoreTest {
protected:
    void SetUp() override {
        LocalStoreTest::SetUp();
        useCloud();
        setNetwork(true);
        serve();
    }
    // The window goes first, and with it the workspace and the degree school cubit it owns, so
    // none of them is alive while the base class takes its own state down.
    void TearDown() override {
        host.reset();
        LocalStoreTest::TearDown();
    }

    static QString text(const JsonObject& o, const char* key) {
        const Json* v = o.if_contains(key);
        return v ? JsonParse::asText(*v).value_or(QString()) : QString();
    }

    // A stored score of the back end.
    void storeScore(const char* evaluation, const char* student, double score) {
        // Takes the mutex itself, so a caller must not hold it: std::mutex cannot be locked twice
        // by one thread. The lock also covers the size read for both identifiers, so they agree:
        // with an empty list the first score gets id 900 and a uuid ending in 000000000900.
        std::lock_guard lock(mutex);
        JsonObject s;
        s["id"] = int(scores.size()) + 900;
        s["uuid"] = QStringLiteral("5c000000-0000-4000-8000-%1").arg(scores.size() + 900, 12, 10, QLatin1Char('0')).toStdString();
        s["period_evaluation_id"] = evaluation;
        s["student_id"] = student;
        s["score_obtained"] = score;
        scores.push_back(s);
    }

    // A signed-in user as the app holds one: the token and the user's record.
    void signIn(const char* roles) {
        // Waits until the token is stored before the user record is written. The record carries
        // kTeacher, the uuid the holder route gives as user_id, so this user is the holder of
        // class A. roles is pasted in as raw JSON and must be a complete JSON value, quotes and
        // brackets included, or the parse throws.
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        TokenStorage::saveUserData(boost::json::parse(QStringLiteral(R"({"id":9,"uuid":"%1","email":"prof@ecole.example","roles":%2})")
                                                          .arg(QLatin1String(kTeacher), QLatin1String(roles))
                                                          .toStdString())
                                       .as_object());
    }

    // Handlers that capture this read the fields when a request comes in, while fixture bytes are
    // copied once at registration. Exam data and the degree's periods are answered as empty lists.
    void serve() {
        JsonObject year;
        year["id"] = 3;
        year["uuid"] = kYear;
        year["title"] = "2025-2026";
        server.onJson("GET", "/school-years/current", envelope(Json(year)));
        server.routeFixture("GET", "/courses/*", "course_workspace/course.json");
        server.routeFixture("GET", "/class-rooms", "course_workspace/class_rooms.json");
        server.routeFixture("GET", "/max-periods", "course_workspace/max_periods.json");
        server.onJson("GET", "/max-exams", envelope(Json(JsonArray{})));
        server.onJson("GET", "/exam-evaluations", envelope(Json(JsonArray{})));
        server.onJson("GET", "/exam-evaluation-scores", envelope(Json(JsonArray{})));
        server.onJson("GET", "/periods/degree/*", envelope(Json(JsonArray{})));
        server.onJson("GET", "/exams/degree/*", envelope(Json(JsonArray{})));
        const QByteArray studentsA = FakeApiServer::fixture("course_workspace/students_a.json");
        const QByteArray studentsB = FakeApiServer::fixture("course_workspace/students_b.json");
        server.on("GET", "/students", [this, studentsA, studentsB](const RecordedRequest& r) {
            const bool b = r.query.value("class_room_id") == QLatin1String(kClassB);
            FakeResponse response = FakeApiServer::json(b ? studentsB : studentsA);
            // Only class A is held back. With a delay set, a test that asks for A and then B can
            // get B's students first and A's late answer afterwards, the order in which a stale
            // reply could overwrite the newer class.
            response.delayMs = b ? 0 : delayClassAMs.load();
            return response;
        });
        const QByteArray evaluationsA = FakeApiServer::fixture("course_workspace/period_evaluations_a.json");
        const QByteArray evaluationsB = FakeApiServer::fixture("course_workspace/period_evaluations_b.json");
        server.on("GET", "/period-evaluations", [this, evaluationsA, evaluationsB](const RecordedRequest& r) {
            const bool b = r.query.value("class_room_id") == QLatin1String(kClassB);
            FakeResponse response = FakeApiServer::json(b ? evaluationsB : evaluationsA);
            response.delayMs = b ? 0 : delayClassAMs.load();
            return response;
        });
        server.on("GET", "/period-evaluation-scores", [this](const RecordedRequest& r) {
            const QString evaluation = r.query.value("period_evaluation_id");
            // A request without an evaluation id asks for the whole class and has its own failure
            // switch; one with an id fails only when that id is in failingEvaluations. The
            // class-wide read can thus fail while the reads per evaluation still succeed.
            if (evaluation.isEmpty() && failClassWideScores)
                return FakeApiServer::json(R"({"success":false,"message":"Erreur serveur"})", 500);
            if (!evaluation.isEmpty() && failingEvaluations.count(evaluation.toStdString()))
                return FakeApiServer::json(R"({"success":false,"message":"Évaluation indisponible"})", 500);
            const QString classId = r.query.value("class_room_id");
            JsonArray rows;
            std::lock_guard lock(mutex);
            for (const JsonObject& s : scores) {
                const QString student = text(s, "student_id");
                const bool inB = student.startsWith(QStringLiteral("5b"));
                // Keeps a score when the class asked for and the student's prefix agree. For class
                // B and student kStudentA1 the two sides are true and false, so the row is
                // skipped; without a class id nothing is filtered here.
                if (!classId.isEmpty() && (classId == QLatin1String(kClassB)) != inB) continue;
                if (!evaluation.isEmpty() && text(s, "period_evaluation_id") != evaluation) continue;
                rows.push_back(Json(s));
            }
            return FakeApiServer::json(envelope(Json(rows)));
        });
        server.on("POST", "/period-evaluation-scores/bulk", [this](const RecordedRequest& r) {
            const Json body = boost::json::parse(r.body.toStdString());
            JsonArray created;
            // Each row is appended as a new score, even when the same student and evaluation
            // already have one, so created lists them all and updated stays empty.
            for (const Json& row : body.as_object().at("scores").as_array()) {
                const JsonObject& o = row.as_object();
                storeScore(text(o, "period_evaluation_id").toUtf8().constData(), text(o, "student_id").toUtf8().constData(),
                           o.at("score").to_number<double>());
                // Locked only after storeScore has released the mutex, and for one turn of the
                // loop, since the next storeScore needs it free.
                std::lock_guard lock(mutex);
                created.push_back(Json(scores.back()));
            }
            JsonObject data;
            data["created"] = created;
            data["updated"] = JsonArray{};
            return FakeApiServer::json(envelope(Json(data)));
        });
        server.on("GET", "/course-holders", [this](const RecordedRequest&) {
            JsonObject holder;
            holder["id"] = 61;
            holder["uuid"] = "60000000-0000-4000-8000-000000000061";
            holder["course_id"] = kCourse;
            holder["user_id"] = kTeacher;
            holder["class_room_id"] = kClassA;
            holder["school_year_id"] = kYear;
            holder["status"] = holderStatus.toStdString();
            JsonArray rows;
            rows.push_back(Json(holder));
            return FakeApiServer::json(envelope(Json(rows)));
        });
    }

    // Opens the workspace as the courses page does, in a shown window with the degree school.
    CourseDetailContent* open(std::optional<QByteArray> initialClass = std::nullopt, bool lock = false) {
        host = std::make_unique<QWidget>();
        new QVBoxLayout(host.get());
        degreeSchools = new ManualDegreeSchoolCubit;
        degreeSchools->setParent(host.get());
        JsonObject ds;
        ds["id"] = 1;
        ds["uuid"] = kDegreeSchool;
        ds["title"] = "Secondaire";
        ds["degree_id"] = kDegree;
        degreeSchools->set(DegreeSchoolModel::fromJson(ds));
        // Provided on the window before the workspace is made as its child, so the degree school
        // is already there while the workspace is being built.
        Scope::provide<DegreeSchoolCubit>(host.get(), static_cast<DegreeSchoolCubit*>(degreeSchools));
        ShellRegistry::CourseWorkspaceRequest request;
        request.course = JsonText::toBytes(FakeApiServer::fixtureJson("course_workspace/course.json").as_object().at("data"));
        if (initialClass) request.initialClassRoom = *initialClass;
        request.lockClassRoom = lock;
        request.onBack = [this] { ++backs; };
        QWidget* made = ShellRegistry::createCourseWorkspace(request, host.get());
        host->layout()->addWidget(made);
        host->resize(1280, 900);
        // Shown before returning because gridReady asks whether the grid is visible, which cannot
        // be true in a hidden window.
        host->show();
        return qobject_cast<CourseDetailContent*>(made);
    }

    // Finds a sheet by object name: index 0 gives cotationSheet0. Null when the tab is not there,
    // so gridReady can poll while the page is still loading.
    static CotationSheet* sheet(CourseDetailContent* w, int index = 0, bool exam = false) {
        auto* tab = child<CotationTab>(w, exam ? "examCotationTab" : "periodCotationTab");
        return tab ? child<CotationSheet>(tab, QStringLiteral("cotationSheet%1").arg(index)) : nullptr;
    }

    // The grid of the first period sub-tab once it shows `students` students and the class's
    // holders are known (they decide who may type).
    static bool gridReady(CourseDetailContent* w, int students) {
        CotationSheet* s = sheet(w);
        return s && s->grid()->isVisible() && s->model()->rowCount() == ScoreGridModel::kHeaderRows + students &&
               !w->state()->isLoadingClassData() && !w->state()->isLoadingCourseHolders();
    }

    // Both indexes count from 0. Two columns come before the scores, so evaluation 1 of student 0
    // is column 3 in the first row after the headers.
    static QModelIndex cell(CotationSheet* s, int student, int evaluation) {
        return s->model()->index(ScoreGridModel::kHeaderRows + student, 2 + evaluation);
    }

    // Clicks the cell and types `text` over what it holds, then Enter.
    static void typeScore(CotationSheet* s, int student, int evaluation, const QString& text) {
        QTableView* grid = s->grid();
        const QModelIndex index = cell(s, student, evaluation);
        // Scrolled into view first: visualRect of a cell outside the viewport would put the click
        // where that cell cannot take it.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        // A click may only select the cell, so the editor is opened by hand when there is none.
        if (!grid->indexWidget(index)) grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        ASSERT_TRUE(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        if (editor->text().isEmpty() && text.isEmpty()) {
            // Deleting reached the model through textEdited only when something was removed.
            s->model()->setData(index, QString());
        }
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    static QString errorText(CotationSheet* s, int student, int evaluation) {
        return cell(s, student, evaluation).data(ScoreGridModel::ErrorTextRole).toString();
    }

    // The open grade dialog: its title and message; answers it with OK (true) or "Annuler".
    static bool answerGrade(const QString& title, bool ok, QString* message = nullptr) {
        // False means no such dialog, another title, or a dialog still visible after the wait, so
        // the result should be asserted. The message is copied before the click, while the dialog
        // is still open.
        QDialog* d = dialog(QStringLiteral("gradeConfirmDialog"));
        if (!d) return false;
        auto* heading = d->findChild<QLabel*>(QStringLiteral("gradeConfirmTitle"));
        if (!heading || heading->text() != title) return false;
        if (message) *message = d->findChild<QLabel*>(QStringLiteral("gradeConfirmMessage"))->text();
        QTest::mouseClick(d->findChild<QPushButton*>(ok ? QStringLiteral("gradeConfirmOk") : QStringLiteral("gradeConfirmCancel")),
                          Qt::LeftButton);
        return TestSupport::waitUntil([d] { return !d->isVisible(); });
    }

    // Flattens the saves in the order received: a POST with two scores followed by one with a
    // single score gives three rows. How the scores were grouped is lost, so a test on that must
    // count the requests.
    QList<JsonObject> bulkRows() const {
        QList<JsonObject> out;
        for (const RecordedRequest& r : server.requests("POST", "/period-evaluation-scores/bulk")) {
            const Json body = boost::json::parse(r.body.toStdString());
            for (const Json& row : body.as_object().at("scores").as_array()) out.append(row.as_object());
        }
        return out;
    }

    std::unique_ptr<QWidget> host;
    ManualDegreeSchoolCubit* degreeSchools = nullptr;
    int backs = 0;
    // Guards scores, which both the routes and a test's own storeScore calls touch.
    std::mutex mutex;
    QList<JsonObject> scores;
    std::atomic<int> delayClassAMs{0};
    std::atomic<bool> failClassWideScores{false};
    std::set<std::string> failingEvaluations;
    QString holderStatus = QStringLiteral("active");
};

}  // namespace CourseWorkspaceTests
