// The grading tab driven as a user does: a class of 40 whose class detail holds the first 15
// registrations is graded as 40 rows; the grid's values, headers and tints; scores embedded in
// the evaluations or read from the class's score lists (a UUID student id matched), the kept
// ones when offline; the grading sheet from the server previewed and read back; its failure
// shown with the waiting box closed.
#include "class_teaching_test_support.h"

#include "features/class_workspace/presentation/state/class_grading_data.h"
#include "features/class_workspace/presentation/widgets/class_grading_tab.h"

#include "core/local/sync/sync_mode_service.h"

#include <QPdfDocument>
#include <QPushButton>
#include <QTest>

using namespace ClassWorkspaceTests;

namespace {

// The number is padded with zeros to twelve digits, so 3 ends in "000000000003" and the result
// keeps the usual UUID length.
QString studentUuid(int n) { return QStringLiteral("s0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')); }

// Each test starts from the routes set here and replaces the ones it needs before the action that
// sends the request. The expected cells all derive from `terms()` and the exam score list below.
class ClassGradingTabJourney : public TeachingFixture {
protected:
    void SetUp() override {
        TeachingFixture::SetUp();
        signIn(R"({"id":1,"uuid":"u-prov","role":"proviseur"})");
        server.on("GET", "/students", [this](const RecordedRequest&) {
            JsonArray students;
            // The lock is held while the registrations are walked, because the back end shares
            // this list with the code that answers requests.
            std::lock_guard guard(backEnd.lock);
            for (const JsonObject& r : backEnd.registrations) students.push_back(r.at("student"));
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", students}}));
        });
        // The answer is the same whichever course asks, so opening another card also receives the
        // Maths data. The tests therefore count these requests rather than look at that card's
        // values.
        server.on("GET", "/evaluations", [this](const RecordedRequest&) {
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", terms()}}));
        });
        // The exam's evaluation embeds no score: the class's exam scores name it, one by UUID.
        server.on("GET", "/exam-evaluation-scores", [](const RecordedRequest&) {
            // The two rows name the same evaluation in two ways, by 801 and by its UUID, and
            // likewise for the student. Both must resolve to the EX1 column: 30 for student 501
            // and 40 for the third student.
            JsonArray rows{
                JsonObject{{"id", 1}, {"exam_evaluation_id", 801}, {"student_id", 501}, {"score_obtained", 30.0}},
                JsonObject{{"id", 2},
                           {"exam_evaluation_id", "e8000000-0000-4000-8000-000000000801"},
                           {"student_id", s(studentUuid(3))},
                           {"score_obtained", 40.0}}};
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", rows}}));
        });
        // The class list for periods is empty, so every P1 value in the grid comes from the scores
        // embedded in `terms()`.
        server.onJson("GET", "/period-evaluation-scores", R"({"success":true,"data":[]})");
        // The class's own maxima of Maths: 20 in P1, 40 in EX1.
        server.on("GET", "/academic-structure/max-courses/context", [this](const RecordedRequest&) {
            JsonObject data = teaching.context();
            // Ids 101 and 201 must stay equal to the record ids in `terms()`. When the class's
            // record is not found in the grading data, the calculator shows a plain sum instead of
            // scaling, and P1 would read 23 rather than 15.3.
            data["max_periods"] = JsonArray{TeachingBackEnd::maxPeriod(101, kOwnRecord, kMaths, 1, 20, true)};
            data["max_exams"] =
                JsonArray{JsonObject{{"id", 201}, {"course_id", s(kMaths)}, {"exam_id", 1}, {"max", 40}}};
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", data}}));
        });
    }

    // P1 of Maths: evaluations of 10 and 20 points (maximum 20); EX1: one of 40 points (maximum 40).
    static JsonArray terms() {
        // Students are given by rank, so rank 1 is id 501. In the grid this is also the row
        // number, since row 0 holds the maxima.
        auto score = [](int student, double value) {
            return JsonObject{{"student_id", 500 + student}, {"score_obtained", value}};
        };
        JsonArray e1Scores{score(1, 8), score(2, 8), score(4, 4.95)};
        // Student 2 is left out here, which gives 8 of 30 and the expected 5.3. Student 4 has 4.95
        // + 9.9 = 14.85 of 30, which is 9.9 on 20, just under half.
        JsonArray e2Scores{score(1, 15), score(4, 9.9)};
        JsonObject p1Record{
            {"id", 101},
            {"max", 20},
            {"course_id", s(kMaths)},
            {"period_id", 1},
            {"period_evaluations", JsonArray{JsonObject{{"id", 701}, {"max", 10.0}, {"scores", e1Scores}},
                                             JsonObject{{"id", 702}, {"max", 20.0}, {"scores", e2Scores}}}}};
        JsonObject p1 = TeachingBackEnd::period(1, "P1");
        p1["max_periods"] = JsonArray{p1Record};
        // The exam evaluation has no "scores" key, which is what makes the grid turn to the
        // class's score lists. Its UUID is needed for the list row that does not use the numeric
        // id.
        JsonObject exRecord{
            {"id", 201},
            {"max", 40},
            {"course_id", s(kMaths)},
            {"exam_id", 1},
            {"exam_evaluations",
             JsonArray{JsonObject{{"id", 801}, {"uuid", "e8000000-0000-4000-8000-000000000801"}, {"max", 40.0}}}}};
        JsonObject ex1 = TeachingBackEnd::exam(1, "EX1");
        ex1["max_exams"] = JsonArray{exRecord};
        // Only P1 and EX1 appear in this answer, yet the grid also shows P2, P3 and EX2, so the
        // columns do not depend on what is returned here.
        return JsonArray{JsonObject{{"id", 3},
                                    {"uuid", s(kTerm)},
                                    {"title", "Trimestre 1"},
                                    {"periods", JsonArray{p1}},
                                    {"exams", JsonArray{ex1}}}};
    }

    // Waits for the first page of students before switching tab, then for the Maths card, which
    // appears only once the courses are read. A test whose courses fail to load must open the tab
    // by hand, as this wait would run out.
    ClassGradingTab* openGrading() {
        open();
        EXPECT_TRUE(waitForStudents());  // the students tab asked its first page of 15
        workspace->showTab(QStringLiteral("cotation"));
        auto* tab = workspace->findChild<ClassGradingTab*>();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return tab && workspace->findChild<QWidget*>("gradingCard_11"); }));
        return tab;
    }
    // The click toggles the card, so calling this on a card that is already open closes it. The
    // table is fetched again at each poll because it may not exist until the data has arrived.
    QTableView* openCard(ClassGradingTab* tab, qint64 course) {
        QTest::mouseClick(workspace->findChild<QToolButton*>(QStringLiteral("gradingCardToggle_%1").arg(course)),
                          Qt::LeftButton);
        QTableView* table = nullptr;
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            table = tab->gradingTable(course);
            return table && table->isVisible() && table->model()->rowCount() > 0;
        }));
        return table;
    }
    // Reads the text as displayed. Row 0 is the MAX row, so the student of rank n is in row n.
    static QString cell(QTableView* t, int row, int column) { return t->model()->index(row, column).data().toString(); }
};

TEST_F(ClassGradingTabJourney, WholeClassGraded_ValuesHeadersAndTints) {
    ClassGradingTab* tab = openGrading();
    // The gap between 40 and 15 is the point of the test: a grid built only from the registrations
    // held by the workspace would stop at 15 students.
    ASSERT_EQ(backEnd.registrations.size(), 40);
    ASSERT_EQ(workspace->state()->registrations().size(), 15);
    // Courses by the first period's maximum, then by title: Français and Physique & Chimie (none),
    // Maths (20).
    QStringList order;
    for (const CourseModel& c : tab->coursesForGradingTab()) order << c.title;
    EXPECT_EQ(order, (QStringList{"Français", "Physique & Chimie", "Maths"}));
    // The hint may be absent or merely hidden; either one is accepted.
    EXPECT_TRUE(workspace->findChild<QLabel*>("gradingHint_11") == nullptr ||
                !workspace->findChild<QLabel*>("gradingHint_11")->isVisible());
    QTableView* table = openCard(tab, 11);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->model()->rowCount(), 41);  // MAX + the 40 students
    const auto students = server.requests("GET", "/students");
    // One unpaginated request covers the whole class, so the number of pages the students tab has
    // loaded does not matter to the grid.
    ASSERT_EQ(students.size(), 1);
    EXPECT_EQ(students.first().query.value("paginate"), "false");
    EXPECT_EQ(students.first().query.value("class_room_id"), kClass);
    QStringList headers;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        headers << table->model()->headerData(c, Qt::Horizontal).toString();
    // The column numbers used below follow this order: 2 is P1, 5 is EX1, 7 is the term total and
    // 8 the grand total.
    EXPECT_EQ(headers, (QStringList{"Nº", "NOM, POST-NOM ET PRENOM", "P1", "P2", "P3", "EX1", "EX2", "TOT 1", "T.G"}));
    EXPECT_EQ(cell(table, 0, 1), "MAX");
    EXPECT_EQ(cell(table, 0, 2), "20");
    EXPECT_EQ(cell(table, 0, 5), "40");
    // Rows by display name: NOM01 … NOM40 (student 501 … 540).
    EXPECT_EQ(cell(table, 1, 0), "1");
    EXPECT_TRUE(cell(table, 1, 1).startsWith("Nom01"));
    EXPECT_EQ(cell(table, 1, 2), "15.3");  // 8 + 15 of 30, on 20
    EXPECT_EQ(cell(table, 2, 2), "5.3");   // 8 of 30: the missing score counts 0
    EXPECT_EQ(cell(table, 1, 5), "30");    // the exam score from the class's list
    EXPECT_EQ(cell(table, 3, 5), "40");    // named by the student's UUID
    // 15.3 for P1 plus 30 for the exam.
    EXPECT_EQ(cell(table, 1, 7), "45.3");
    EXPECT_EQ(cell(table, 4, 2), "9.9");  // 14.85 of 30 on 20: failing
    // The tint reaches the view through the background role, and a cell without one returns an
    // invalid value. 9.9 is under half of 20, while 15.3 is not.
    EXPECT_TRUE(table->model()->index(4, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(table->model()->index(1, 2).data(Qt::BackgroundRole).isValid());
    // Student 5 has no score in either evaluation, so the cell shows a dash and not 0.
    EXPECT_EQ(cell(table, 5, 2), "-");
    EXPECT_EQ(table->columnWidth(0), 50);
    EXPECT_EQ(table->columnWidth(1), 240);
    EXPECT_EQ(table->columnWidth(2), 70);

    // Another card loads its own data; the students are not asked again; Maths's grid stays.
    const ClassGradingTable* maths = tab->grading()->table(11);
    openCard(tab, 12);
    EXPECT_EQ(server.count("GET", "/students"), 1);
    // Comparing addresses shows that the Maths table was kept as it was, not rebuilt with equal
    // contents.
    EXPECT_EQ(tab->grading()->table(11), maths);
    EXPECT_EQ(server.count("GET", "/evaluations"), 2);
    // Closing and reopening a loaded card asks nothing.
    auto* toggle = workspace->findChild<QToolButton*>("gradingCardToggle_11");
    // The first click closes the card and the second opens it again. The count is then watched for
    // a while, because a late request would escape a single check.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(TestSupport::staysTrue([&] { return server.count("GET", "/evaluations") == 2; }));
}

TEST_F(ClassGradingTabJourney, Offline_TheScoresKeptOnTheDeviceFillTheGrid_ScoreListsNotAsked) {
    // A first visit online keeps the class's exam scores on the device.
    {
        ClassGradingTab* tab = openGrading();
        QTableView* table = openCard(tab, 11);
        ASSERT_TRUE(table);
        EXPECT_EQ(cell(table, 1, 5), "30");
        // Destroying the workspace discards what its widgets and state held, so the second opening
        // has to find the scores on the device.
        workspace.reset();
    }
    // The sync mode belongs to a shared service and would carry over into later tests. Restoring
    // it in a destructor also covers the early return of a failed assertion.
    struct BackOnline {
        ~BackOnline() { TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode)); }
    } backOnline;
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    // The counts are taken after going offline and before the tab is reopened, so the reads of the
    // first visit are not held against the second.
    const int examReads = server.count("GET", "/exam-evaluation-scores");
    const int periodReads = server.count("GET", "/period-evaluation-scores");
    ClassGradingTab* tab = openGrading();
    QTableView* table = openCard(tab, 11);
    ASSERT_TRUE(table);
    EXPECT_EQ(cell(table, 1, 5), "30");  // from the device
    EXPECT_EQ(cell(table, 3, 5), "40");  // the kept score named by UUID
    EXPECT_EQ(cell(table, 1, 2), "15.3");
    EXPECT_EQ(server.count("GET", "/exam-evaluation-scores"), examReads);
    EXPECT_EQ(server.count("GET", "/period-evaluation-scores"), periodReads);
}

TEST_F(ClassGradingTabJourney, GradingSheet_ServerPdfPreviewedLandscape_UnderTheCourseName) {
    server.on("GET", "/academic-structure/max-courses/context", [this](const RecordedRequest&) {
        JsonObject data = teaching.context();
        // The title holds characters that file names cannot carry on some systems. The expected
        // name turns "/" into "-" and drops ":" and "?", which gives "Maths 1-2 A".
        data["courses"] = JsonArray{TeachingBackEnd::course(11, kMaths, "Maths 1/2: A?")};
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", data}}));
    });
    const QByteArray pdf = samplePdf(QStringLiteral("Fiche de cotation"), PdfPageFormat::a4Landscape());
    // The route accepts any course id; that the right one was sent is checked at the end, along
    // with the class and the school year.
    server.on("GET", "/courses/*/grading-sheet/pdf", [pdf](const RecordedRequest&) {
        FakeResponse r;
        r.body = pdf;
        r.contentType = QStringLiteral("application/pdf");
        return r;
    });
    ClassGradingTab* tab = openGrading();
    openCard(tab, 11);
    QTest::mouseClick(workspace->findChild<QToolButton*>("gradingPrint_11"), Qt::LeftButton);
    AppPdfPreviewDialog* preview = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (preview = openPreview()) != nullptr; }));
    EXPECT_EQ(preview->fileName(), "Fiche cotation Maths 1-2 A.pdf");
    EXPECT_EQ(preview->title(), "Fiche de cotation");
    // The dialog can be open before its document has finished loading, so the page is measured
    // only once the count is 1.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview->document()->pageCount() == 1; }));
    EXPECT_GT(preview->document()->pagePointSize(0).width(), preview->document()->pagePointSize(0).height());
    EXPECT_TRUE(preview->document()->getAllText(0).text().contains("Fiche de cotation"));  // the server's document
    const auto asked = server.requests("GET", "/courses/" + kMaths + "/grading-sheet/pdf");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().query.value("class_room_id"), kClass);
    EXPECT_EQ(asked.first().query.value("school_year_id"), kYear);
    preview->close();
}

TEST_F(ClassGradingTabJourney, GradingSheetAnsweredWithAPage_ErrorShownWaitingBoxClosed) {
    server.on("GET", "/courses/*/grading-sheet/pdf", [](const RecordedRequest&) {
        FakeResponse r;
        // The status is left as it is in the successful PDF test, so only the body and the content
        // type reveal that this is not a document.
        r.body = "<html><body>Maintenance</body></html>";
        r.contentType = QStringLiteral("text/html");
        return r;
    });
    ClassGradingTab* tab = openGrading();
    openCard(tab, 11);
    QTest::mouseClick(workspace->findChild<QToolButton*>("gradingPrint_11"), Qt::LeftButton);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return snack(workspace.get()).startsWith("Erreur lors de l'impression: "); }));
    EXPECT_EQ(openPreview(), nullptr);
    // A waiting box left open would be a visible modal dialog and would block the window.
    // Top-level widgets are searched because such a box is not necessarily found under the
    // workspace.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->inherits("QDialog") && w->isModal()) << w->objectName().toStdString();
}

TEST_F(ClassGradingTabJourney, Failures_CardErrorWithRetry_StudentsErrorShown) {
    server.onJson("GET", "/evaluations", R"({"success":false,"message":"Erreur interne du serveur"})", 500);
    server.onJson("GET", "/students", R"({"success":false,"message":"Service indisponible"})", 503);
    ClassGradingTab* tab = openGrading();
    // The toggle is clicked directly, as `openCard` would wait for rows that cannot come while
    // both routes fail.
    QTest::mouseClick(workspace->findChild<QToolButton*>("gradingCardToggle_11"), Qt::LeftButton);
    auto* error = workspace->findChild<QLabel*>("gradingError_11");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error && error->isVisible(); }));
    EXPECT_FALSE(error->text().isEmpty());
    auto* studentsError = workspace->findChild<QLabel*>("gradingStudentsError");
    EXPECT_TRUE(studentsError->isVisible());
    EXPECT_TRUE(studentsError->text().contains("Service indisponible"));
    // Both come back: the retry loads the card, the students are asked again.
    server.on("GET", "/evaluations", [](const RecordedRequest&) {
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", terms()}}));
    });
    server.on("GET", "/students", [this](const RecordedRequest&) {
        JsonArray students;
        for (const JsonObject& r : backEnd.registrations) students.push_back(r.at("student"));
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", students}}));
    });
    // One click must recover both: 41 rows need the evaluations and the students, and the
    // students' error has to disappear as well.
    QTest::mouseClick(workspace->findChild<QPushButton*>("gradingRetry_11"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->gradingTable(11)->isVisible(); }));
    EXPECT_EQ(tab->gradingTable(11)->model()->rowCount(), 41);
    EXPECT_FALSE(studentsError->isVisible());
}

// The class's list as the server gives it (in its own order): the grid lists the class by name.
TEST_F(ClassGradingTabJourney, StudentsReadInAnyOrder_RowsByName) {
    server.on("GET", "/students", [this](const RecordedRequest&) {
        JsonArray students;
        std::lock_guard guard(backEnd.lock);
        // The class is sent from last to first, so a grid that kept the order of arrival would
        // start with Nom40.
        for (auto it = backEnd.registrations.crbegin(); it != backEnd.registrations.crend(); ++it)
            students.push_back(it->at("student"));
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", students}}));
    });
    ClassGradingTab* tab = openGrading();
    QTableView* table = openCard(tab, 11);
    ASSERT_TRUE(table);
    EXPECT_TRUE(cell(table, 1, 1).startsWith("Nom01")) << cell(table, 1, 1).toStdString();
    EXPECT_TRUE(cell(table, 2, 1).startsWith("Nom02"));
    EXPECT_TRUE(cell(table, 40, 1).startsWith("Nom40"));
    EXPECT_EQ(cell(table, 1, 2), "15.3");  // the scores follow their students
}

// The class's courses cannot be read: the tab says why and reads them again on "Réessayer".
TEST_F(ClassGradingTabJourney, CoursesUnreadable_ErrorAndRetry_ThenTheCards) {
    server.onJson("GET", "/academic-structure/max-courses/context",
                  R"({"success":false,"message":"Erreur interne du serveur"})", 500);
    // `openGrading` cannot be used here, since it waits for a card that never appears while the
    // courses fail.
    open();
    ASSERT_TRUE(waitForStudents());
    workspace->showTab(QStringLiteral("cotation"));
    auto* retry = workspace->findChild<QPushButton*>("gradingCoursesRetry");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return retry && retry->isVisible(); }));
    EXPECT_FALSE(workspace->findChild<QLabel*>("gradingEmpty")->text().isEmpty());
    // Counted once the failure is on screen. Exactly one more request must follow, so one click on
    // the retry is one read.
    const int asked = server.count("GET", "/academic-structure/max-courses/context");
    server.on("GET", "/academic-structure/max-courses/context", [this](const RecordedRequest&) {
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", teaching.context()}}));
    });
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return workspace->findChild<QWidget*>("gradingCard_11") != nullptr; }));
    EXPECT_EQ(server.count("GET", "/academic-structure/max-courses/context"), asked + 1);
}

TEST_F(ClassGradingTabJourney, TeacherNeitherTitularNorLeadership_SeesOnlyTheCoursesHeHolds) {
    // The fixture has already signed in a head of school; this replaces that account with a
    // teacher before the workspace is opened.
    signIn(QString::fromUtf8(R"({"id":9,"uuid":"%1","role":"enseignant"})").arg(kTeacherB).toUtf8().constData());
    open();
    // A plain teacher has no grading tab; the view's choice of courses is checked directly.
    auto* data = ClassCoursesData::of(*workspace);
    // The courses are awaited before the tab is built, because the list is read straight after
    // construction and nothing waits for it later.
    TestSupport::await(data->loadCourses());
    ClassGradingTab grading(*workspace, nullptr);
    QStringList titles;
    for (const CourseModel& c : grading.coursesForGradingTab()) titles << c.title;
    EXPECT_EQ(titles, QStringList{"Physique & Chimie"});
}

}  // namespace
