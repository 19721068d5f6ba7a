// The staff "Notes" tab against the HTTP fake: what it asks in which order, the grid it shows
// (untaught and unproclaimed cases), a quick student switch, the errors, and the print read
// back from the preview value by value against the screen.
#include "features/grades/grading_test_data.h"

#include "core/media/pdf_test_helpers.h"
#include "core/network/network_test_fixture.h"

#include "features/grades/grades_feature.h"
#include "features/grades/presentation/widgets/student_grading_grid_view.h"
#include "features/grades/presentation/widgets/student_grading_tab.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/network/api_endpoints.h"
#include "core/network/record_changes.h"
#include "features/students/presentation/pages/student_detail_content.h"
#include "shell/shell_registry.h"
#include "support/layout_check.h"

#include <QSet>

#include <algorithm>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

constexpr const char* kStudent = "5e5e5e5e-0000-4000-8000-000000000901";
// Differs from kStudent so that the two students have separate routes and separate request counts
// in the switch test.
constexpr const char* kOther = "5e5e5e5e-0000-4000-8000-000000000902";
// Must stay equal to the class UUID carried by the evaluations payload, since the load test
// expects it in the untaught-courses path.
constexpr const char* kRoom = "c7c7c7c7-0000-4000-8000-000000000031";

// Wraps the data in the success/data shape that the hand-written answers in these tests also use.
QByteArray envelope(const JsonObject& data) {
    return JsonText::toBytes(Json(JsonObject{{"success", true}, {"data", data}}));
}

// Finds the preview among the application's top-level windows, as the tab gives the tests no
// pointer to it. A hidden dialog does not count, so null means that no preview is on screen.
AppPdfPreviewDialog* openPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Fixture where a healthy back end is the default: SetUp serves the full payload for kStudent and
// the class catalogue. A test then changes one route, builds its own tab and waits for the load to
// end. The order matters, because the tab starts its requests without further calls once it is
// shown, so routes have to be in place before that.
class StudentGradingTabTest : public NetworkTest {
protected:
    void SetUp() override {
        // Points the network layer at the fake server; it has to come before any tab is built.
        useCloud(server.baseUrl());
        serveEvaluations(kStudent, GradingTestData::payloadData());
        serveCatalogue();
    }
    // The class's programme and its untaught courses as the fixtures have them.
    void serveCatalogue() {
        server.routeFixture("GET", "/courses", "grades/class_courses.json");
        // Histoire has no UUID in the programme: it is asked once by its number.
        server.onJson(
            "GET", "/courses/105",
            R"({"success":true,"data":{"id":105,"uuid":"e5000000-0000-4000-8000-000000000105","title":"Histoire"}})");
        // The wildcard answers for whichever class is asked; the exact class is checked in the
        // load test instead.
        server.routeFixture("GET", "/class-rooms/*/untaught-courses", "grades/untaught_courses.json");
    }
    void TearDown() override {
        // A failed ASSERT leaves a test early with its preview still open, and openPreview() in a
        // later test would then find that old window.
        if (auto* d = openPreview()) d->close();
        NetworkTest::TearDown();
    }

    void serveEvaluations(const QString& student, const JsonObject& data, int delayMs = 0) {
        // The handler runs later, when the request arrives, so it holds its own copies of the data
        // and the delay. Calling this again for the same student replaces the answer, which
        // several tests rely on.
        server.on("GET", QStringLiteral("/students/%1/evaluations").arg(student),
                  [data, delayMs](const RecordedRequest&) {
                      FakeResponse r = FakeApiServer::json(envelope(data));
                      r.delayMs = delayMs;
                      return r;
                  });
    }

    // Gives the displayed text row by row. Group headings are rows with one cell, so the inner
    // loop is bounded by the row and callers must use value() or check the size before reading a
    // second cell.
    static QList<QStringList> shown(const StudentGradingTab& tab) {
        QList<QStringList> out;
        StudentGradingGridView* view = tab.gridView();
        const StudentGradingGrid& grid = view->grid();
        for (int r = 0; r < grid.rows.size(); ++r) {
            QStringList line;
            for (int c = 0; c < grid.rows[r].cells.size(); ++c) line << view->cellText(r, c);
            out << line;
        }
        return out;
    }

    // Visibility is part of the condition, so a tab that is idle only because it was never shown
    // does not pass for loaded.
    static bool loaded(const StudentGradingTab& tab) { return !tab.isLoading() && tab.isVisible(); }

    // GoogleTest builds a new fixture object for each test, so routes and the request log never
    // carry over from one test to the next.
    FakeApiServer server;
};

}  // namespace

TEST_F(StudentGradingTabTest, Load_RequestsInOrder_GridByDomainWithUntaughtCourseLeftOut) {
    StudentGradingTab tab(kStudent, QStringLiteral("Grâce Mbuyi"));
    tab.resize(1280, 800);
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(tab) && tab.gridView()->isVisible(); }));

    // The evaluations first; the untaught courses are asked with the catalogue, not after it.
    QStringList paths;
    for (const RecordedRequest& r : server.requests()) paths << r.method + u' ' + r.relativePath;
    // The indexes below need four entries, so a different count ends the test here and prints the
    // paths.
    ASSERT_EQ(paths.size(), 4) << paths.join(u',').toStdString();
    EXPECT_EQ(paths[0], QStringLiteral("GET /students/%1/evaluations").arg(kStudent));
    // Compared as a set because the class's untaught courses are asked alongside the catalogue and
    // may land in any place after the first request.
    EXPECT_EQ(QSet<QString>(paths.begin() + 1, paths.end()),
              (QSet<QString>{"GET /courses", "GET /courses/105",
                             QStringLiteral("GET /class-rooms/%1/untaught-courses").arg(kRoom)}));
    // The lookup of course 105 depends on the catalogue answer, which shows that Histoire lacks
    // its UUID, so this order is fixed.
    EXPECT_LT(paths.indexOf("GET /courses"), paths.indexOf("GET /courses/105"));
    QList<RecordedRequest> log = server.requests();
    // Moves the untaught-courses request to the end and keeps the others in order. If the log was
    // evaluations, untaught, courses, 105, it becomes evaluations, courses, 105, untaught, so
    // log[0] and log[1] are known whatever the arrival order.
    std::stable_partition(log.begin(), log.end(), [](const RecordedRequest& r) {
        return !r.relativePath.endsWith(QLatin1String("/untaught-courses"));
    });
    EXPECT_EQ(log[0].query.value("proclaimed"), QStringLiteral("1"));
    EXPECT_EQ(log[1].query.value("with"), QStringLiteral("studyDomain"));
    EXPECT_EQ(log[1].query.value("level_id"), QStringLiteral("a1000000-0000-4000-8000-000000000001"));
    EXPECT_EQ(log[1].query.value("option_id"), QStringLiteral("b1000000-0000-4000-8000-000000000001"));

    // Dessin is named by its UUID in the grades and by its number in the untaught list: no row.
    EXPECT_EQ(shown(tab), GradingTestData::allProclaimedRows());
    auto* heading = tab.findChild<QLabel*>("gradingHeading");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), QStringLiteral("Notes — 2024-2025"));
    // Checks the model's consistency now and again whenever it signals a change, as long as it is
    // alive. In Warning mode a problem is logged and does not fail the test.
    QAbstractItemModelTester tester(tab.gridView()->model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    // A reload asks the programme again, never the UUID found the first time.
    server.clearRequests();
    // The log was just emptied, so the counts below belong to the reload alone. Zero requests for
    // 105 means the UUID was kept from the first load.
    TestSupport::await(tab.loadInitialData());
    EXPECT_EQ(server.count("GET", "/courses/105"), 0);
    EXPECT_EQ(server.count("GET", "/courses"), 1);

    EXPECT_EQ(LayoutCheck::problemsAtWidths(&tab), QStringList());
}

// Two independent degradations at once: a hidden period must blank its own column and the totals
// that include it, while the refused untaught list must not fail the load.
TEST_F(StudentGradingTabTest, UnproclaimedPeriod_DashesInItsCellsAndTotals_UntaughtFailureShowsEveryCourse) {
    JsonObject data = GradingTestData::payloadData();
    GradingTestData::setProclaimed(data, 2, false);
    serveEvaluations(kStudent, data);
    // Replaces the route served by SetUp. Without the list the tab cannot tell which courses are
    // untaught, so Dessin, left out in the load test, gets a row here.
    server.onJson("GET", "/class-rooms/*/untaught-courses", R"({"success":false,"message":"Erreur serveur"})", 500);
    StudentGradingTab tab(kStudent, QStringLiteral("Grâce Mbuyi"));
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(tab) && tab.gridView()->isVisible(); }));
    const QList<QStringList> rows = shown(tab);
    QStringList titles;
    // value(1) is empty for the one-cell group headings, where a plain index would be out of
    // range.
    for (const QStringList& r : rows) titles << r.value(1);
    EXPECT_TRUE(titles.contains("Dessin"));
    const auto maths =
        std::find_if(rows.cbegin(), rows.cend(), [](const QStringList& r) { return r.value(1) == "Mathématiques"; });
    // Has to stop the test, since the iterator is dereferenced next.
    ASSERT_NE(maths, rows.cend());
    // The hidden second period leaves the first term's total and the general total as dashes. The
    // second term has no hidden part, so 14 + 22 still gives 36.
    EXPECT_EQ(maths->mid(2), (QStringList{"12.3", "-", "30", "-", "14", "22", "36", "-"}));
    EXPECT_EQ(rows.last().value(1), QStringLiteral("%"));
    // The same rule in the sum row, which sits just above the percentages: 55 + 109 = 164 is
    // shown, while both totals that include the hidden period are dashes.
    EXPECT_EQ(rows[rows.size() - 2].mid(1), (QStringList{"OBTENU", "52.3", "-", "102", "-", "55", "109", "164", "-"}));
}

// The first student's answer is held back for 600 ms while the second student's comes at once, so
// the older answer arrives last. It must not replace the newer one.
TEST_F(StudentGradingTabTest, QuickStudentSwitch_EndsOnTheLastStudent) {
    JsonObject first = GradingTestData::payloadData();
    first["school_year"].as_object()["title"] = "2023-2024";
    serveEvaluations(kStudent, first, 600);
    JsonObject second = GradingTestData::payloadData();
    // No terms for the second student: an empty list then proves whose answer the tab holds, as
    // the first student's payload has terms.
    second["terms"] = JsonArray{};
    serveEvaluations(kOther, second);

    // Created before the tab so that it also sees the tab's first request.
    TestSupport::NetworkWatch watch;
    StudentGradingTab tab(kStudent, QStringLiteral("Grâce"));
    tab.show();
    tab.setStudent(kOther, QStringLiteral("Paul"));
    tab.setStudent(kOther, QStringLiteral("Paul"));  // the same student again does not reload
    // The late request has to be over before the state is judged; otherwise the test could pass
    // simply because the old answer had not come yet.
    ASSERT_TRUE(watch.waitForFinished(QStringLiteral("/%1/evaluations").arg(kStudent), 1, 8000));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    // Watches for a while instead of looking once, so an old answer processed slightly later would
    // still be caught.
    ASSERT_TRUE(TestSupport::staysTrue([&] { return tab.response() && tab.response()->terms.isEmpty(); }));
    auto* empty = tab.findChild<QLabel*>("gradingEmptyText");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("Aucune cotation disponible"));
    // A single request although setStudent() was called twice with this student.
    EXPECT_EQ(server.count("GET", QStringLiteral("/students/%1/evaluations").arg(kOther)), 1);
}

// A course or a class's untaught courses changed elsewhere in the app: the tab on screen asks
// its catalogue again and regroups the grid.
TEST_F(StudentGradingTabTest, CatalogueChangedElsewhere_TabOnScreenReloadsAndRegroups) {
    // The group heading a course's row is under, "" when the course has no row.
    const auto groupOf = [](const QList<QStringList>& rows, const QString& course) {
        QString group;
        for (const QStringList& row : rows) {
            if (row.size() == 1) group = row.first();
            if (row.size() > 1 && row[1] == course) return group;
        }
        return QString();
    };
    // One change made elsewhere: what the server answers from then on, the path reported as
    // written, and the group where Religion must end up.
    struct Case {
        const char* name;
        std::function<void(FakeApiServer&)> change;
        QString written;
        QString religionGroup;
    };
    const QList<Case> cases{
        {"course moved to another study domain",
         [](FakeApiServer& s) {
             // Edits a parsed copy of the fixture, so the file and the other cases stay as they
             // are. The new domain's title is "Langues"; the grid shows it in capitals.
             Json courses = FakeApiServer::fixtureJson(QStringLiteral("grades/class_courses.json"));
             for (Json& c : courses.as_object()["data"].as_array())
                 if (c.as_object()["id"] == 106)
                     c.as_object()["study_domain"] = JsonObject{{"id", 2}, {"title", "Langues"}, {"order", 2}};
             s.onJson("GET", "/courses", JsonText::toBytes(courses));
         },
         ApiEndpoints::courseDetail(ApiPathId(QStringLiteral("c1000000-0000-4000-8000-000000000106"))), "LANGUES"},
        {"course no longer taught in the class",
         [](FakeApiServer& s) {
             // Religion is course 106, and its number in course_ids takes its row away. The
             // expected group is therefore the empty string.
             s.onJson("GET", "/class-rooms/*/untaught-courses",
                      R"({"success":true,"data":{"course_ids":["104","106"],"hidden_course_ids":[]}})");
         },
         ApiEndpoints::classRoomUntaughtCourses(ApiPathId(QString::fromLatin1(kRoom))), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the catalogue back after the previous case. Otherwise the second case would start
        // with Religion already under Langues and fail the check made before the change.
        serveCatalogue();
        StudentGradingTab tab(kStudent, QStringLiteral("Grâce Mbuyi"));
        tab.resize(1280, 800);
        tab.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(tab) && tab.gridView()->isVisible(); }));
        // Fixes the starting point: without it, a case could pass with a grid that never changed.
        ASSERT_EQ(groupOf(shown(tab), "Religion"), "AUTRE");

        // The new answer is in place and the log is empty before the write is announced, so the
        // reload can only read the new data and its requests are counted from zero.
        c.change(server);
        server.clearRequests();
        // Announces the write directly, as another screen's save would; the test itself sends no
        // PUT.
        RecordChanges::instance().noteWrite("PUT", c.written);
        // Exactly one catalogue request is accepted: a tab that reloaded twice for one write could
        // miss this condition.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/courses") == 1 && loaded(tab); }));
        EXPECT_TRUE(TestSupport::waitUntil([&] { return groupOf(shown(tab), "Religion") == c.religionGroup; }))
            << shown(tab).size();
    }
}

// Bad input ends in French messages, never a crash.
TEST_F(StudentGradingTabTest, BadInput_FrenchErrorsOrSoundGrid) {
    // Each case damages a fresh payload with edit and judges the loaded tab with check, so a new
    // kind of bad input needs only a new entry.
    struct Case {
        const char* name;
        std::function<void(JsonObject&)> edit;
        std::function<void(StudentGradingTab&)> check;
    } cases[] = {
        {"terms not a list", [](JsonObject& d) { d["terms"] = "oups"; },
         [](StudentGradingTab& tab) {
             // The error is optional, so it has to be present before startsWith() is called on it.
             ASSERT_TRUE(tab.error());
             EXPECT_TRUE(tab.error()->startsWith(QStringLiteral("Erreur lors du chargement: ")))
                 << tab.error()->toStdString();
             auto* retry = tab.findChild<QPushButton*>("gradingRetryButton");
             ASSERT_TRUE(retry);
             EXPECT_TRUE(retry->isVisible());
         }},
        {"course in two domains, score above its maximum, period without dates",
         [](JsonObject& d) {
             // These are references into the payload, so the edits change the data that will be
             // served and not a copy.
             JsonObject& p1 = d["terms"].as_array()[0].as_object()["periods"].as_array()[0].as_object();
             p1.erase("start_date");
             JsonObject& maths = p1["courses"].as_array()[0].as_object();
             maths["evaluations"].as_array()[0].as_object()["score"].as_object()["score_obtained"] = 25;
             // The second term files Mathématiques under Langues: the first domain met holds.
             d["terms"]
                 .as_array()[1]
                 .as_object()["periods"]
                 .as_array()[0]
                 .as_object()["courses"]
                 .as_array()[0]
                 .as_object()["study_domain"] = JsonObject{{"id", 2}, {"title", "Langues"}, {"order", 2}};
         },
         [](StudentGradingTab& tab) {
             EXPECT_FALSE(tab.error());
             const QList<QStringList> rows = shown(tab);
             int maths = 0;
             // Counts the rows instead of searching for one, because a course filed under two
             // domains must not appear twice.
             for (const QStringList& r : rows) maths += r.value(1) == QStringLiteral("Mathématiques") ? 1 : 0;
             EXPECT_EQ(maths, 1);
             // mid(1, 2) takes the title and the first period. The 25 is neither cut down to the
             // maximum nor refused, and the fixed row index also holds the course in its first
             // domain.
             EXPECT_EQ(rows[5].mid(1, 2), (QStringList{"Mathématiques", "25"}));  // shown as sent, under Sciences
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the damage of one does not reach the next.
        JsonObject data = GradingTestData::payloadData();
        c.edit(data);
        serveEvaluations(kStudent, data);
        StudentGradingTab tab(kStudent, QStringLiteral("Grâce"));
        tab.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
        c.check(tab);
    }

    // Registered last, the wildcard answers in place of the route that the loop left for kStudent.
    server.onJson("GET", "/students/*/evaluations", R"({"success":false,"message":"Élève introuvable"})", 404);
    StudentGradingTab tab(kStudent, QStringLiteral("Grâce"));
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    auto* text = tab.findChild<QLabel*>("gradingErrorText");
    ASSERT_TRUE(text);
    // The server's own message follows the fixed prefix, so the user reads the cause.
    EXPECT_EQ(text->text(), QStringLiteral("Erreur lors du chargement: Élève introuvable"));
    // "Réessayer" clears the error at once and loads again.
    serveEvaluations(kStudent, GradingTestData::payloadData());
    auto* retry = tab.findChild<QPushButton*>("gradingRetryButton");
    ASSERT_TRUE(retry);
    // The click is handled before this call returns, and no event loop turn follows. The next two
    // checks therefore see the state at the very start of the reload, before any answer can
    // arrive.
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_TRUE(tab.isLoading());
    EXPECT_FALSE(tab.error());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading() && tab.gridView()->isVisible(); }));
}

// The printed grid holds the screen's values, row by row, in the same order.
TEST_F(StudentGradingTabTest, Print_PdfReadBackValueByValueAgainstTheScreen) {
    JsonObject data = GradingTestData::payloadData();
    // A hidden period puts dashes in the grid, so the print is compared on those cells as well.
    GradingTestData::setProclaimed(data, 2, false);
    serveEvaluations(kStudent, data);
    QWidget window;
    window.resize(1280, 800);
    // The window owns the tab, which is why it is created with new and never deleted here.
    auto* tab = new StudentGradingTab(kStudent, QStringLiteral("Grâce Mbuyi"), &window);
    tab->resize(1280, 800);
    window.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return loaded(*tab) && tab->gridView()->isVisible(); }));
    auto* print = tab->findChild<QPushButton*>("gradingPrintButton");
    ASSERT_TRUE(print);
    QTest::mouseClick(print, Qt::LeftButton);
    // The PDF must be built before the dialog opens, hence a longer limit than in the other waits.
    ASSERT_TRUE(TestSupport::waitUntil([] { return openPreview() != nullptr; }, 15000));
    AppPdfPreviewDialog* preview = openPreview();
    EXPECT_EQ(preview->title(), QStringLiteral("Notes de l'élève"));
    EXPECT_EQ(preview->fileName(), QStringLiteral("Notes Grâce Mbuyi.pdf"));
    ASSERT_TRUE(preview->document());
    // QPdfDocument loads in its own time; page size and text can be read only once it is ready.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview->document()->status() == QPdfDocument::Status::Ready; }));
    QPdfDocument* pdf = preview->document();
    const QSizeF size = pdf->pagePointSize(0);
    EXPECT_GT(size.width(), size.height());  // landscape

    QString text;
    for (int p = 0; p < pdf->pageCount(); ++p) text += pdf->getAllText(p).text() + u'\n';
    for (const char* expected : {"Complexe scolaire Les Palmiers", "Secondaire", "Année scolaire : 2024-2025",
                                 "Classe : 6e Scientifique A", "Élève : Grâce Mbuyi", "Notes de l'élève"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // Text read from a PDF does not keep the cell borders, so both sides are compared as words cut
    // at white space.
    const QStringList pdfTokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Position after the last matched word. The search only moves forward, which is what checks
    // the order: a word found at 12 sets it to 13, and a value printed earlier than it should be
    // is no longer found. Extra words in between, such as the school header, are skipped.
    qsizetype at = 0;
    for (const QStringList& row : shown(*tab)) {
        for (QString cell : row) {
            // The screen uses the ordinal sign and the print the degree sign; they look alike but
            // are different characters.
            if (cell == QStringLiteral("Nº")) cell = QStringLiteral("N°");
            // "TOT Premier trimestre" becomes three words, matching the way the PDF text was cut.
            for (const QString& token : cell.split(u' ', Qt::SkipEmptyParts)) {
                const qsizetype found = pdfTokens.indexOf(token, at);
                // indexOf() gives -1 when nothing is left to match. Going on would restart the
                // search from the beginning, so the test stops and names the word.
                ASSERT_GE(found, 0) << "missing in the PDF after token " << at << ": " << token.toStdString();
                at = found + 1;
            }
        }
    }
    EXPECT_FALSE(print->isEnabled());  // one print at a time, until its preview closes
    preview->close();
    // The button comes back through the closing of the dialog, which may take a turn of the event
    // loop.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return print->isEnabled(); }));
}

// Checks the registration alone, without a student page: the keys, titles and order of the tabs,
// and that the first entry's factory really builds the grading tab.
TEST_F(StudentGradingTabTest, Feature_RegistersNotesAndBulletinTabs) {
    ShellRegistry::clear();
    GradesFeature::registerAll();
    QStringList keys;
    for (const auto& tab : ShellRegistry::studentDetailTabs()) keys << tab.key + u':' + tab.title;
    EXPECT_EQ(keys, (QStringList{"grading:Notes", "bulletin:Bulletin"}));
    EXPECT_TRUE(ShellRegistry::isRegistered(MenuId::myGradeSheet));
    const auto tabs = ShellRegistry::studentDetailTabs();
    // Created without a parent, so the unique_ptr is the sole owner.
    std::unique_ptr<QWidget> grading(tabs[0].create({kStudent, QStringLiteral("Grâce"), {}}, nullptr));
    EXPECT_TRUE(qobject_cast<StudentGradingTab*>(grading.get()));
    // The registry is shared by the whole process and this fixture's TearDown does not clear it,
    // so the test does so itself.
    ShellRegistry::clear();
}

// The tabs as a user reaches them: the student's detail, then a click on "Notes".
TEST_F(StudentGradingTabTest, StudentDetail_NotesTabShowsTheGrid_BulletinTabAsksForTheCardWhenShown) {
    // The tabs must be registered before the detail is built, because it takes them from the
    // registry.
    ShellRegistry::clear();
    GradesFeature::registerAll();
    // One text serves both as the server's answer and as the model given to the page, so the two
    // cannot disagree on the student.
    const QByteArray student = QByteArray(R"({"id":901,"uuid":")") + kStudent +
                               R"(","person":{"id":1,"first_name":"Grâce","last_name":"Mbuyi"}})";
    server.onJson("GET", QStringLiteral("/students/%1").arg(kStudent), R"({"success":true,"data":)" + student + "}");
    // A small stand-alone answer is enough, since the test counts the request and does not look at
    // the card.
    server.on("GET", QStringLiteral("/students/%1/bulletin/pdf").arg(kStudent), [](const RecordedRequest&) {
        FakeResponse r;
        r.contentType = QStringLiteral("application/pdf");
        r.body = "%PDF-1.4\n%%EOF\n";
        return r;
    });
    StudentDetailContent::Options options;
    options.readOnly = true;
    options.showBackButton = false;
    StudentDetailContent detail(StudentModel::fromJson(JsonText::parse(student)->as_object()), options);
    detail.resize(1280, 860);
    detail.show();
    const QStringList titles = detail.tabTitles();
    // Both titles must exist, because their positions are used below to find where to click.
    ASSERT_TRUE(titles.contains("Notes") && titles.contains("Bulletin")) << titles.join(',').toStdString();
    EXPECT_EQ(titles.indexOf("Bulletin"), titles.indexOf("Notes") + 1);

    QTabBar* bar = detail.tabs()->tabBar();
    // A real click in the middle of the tab's rectangle takes the same path as a user, unlike
    // setting the current index.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(int(titles.indexOf("Notes"))).center());
    auto* tab = detail.findChild<StudentGradingTab*>();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return tab->isVisible() && !tab->isLoading() && tab->gridView()->isVisible(); }));
    EXPECT_EQ(shown(*tab), GradingTestData::allProclaimedRows());
    // the report card is asked once its tab is shown, not while the grades are
    const QString card = QStringLiteral("/students/%1/bulletin/pdf").arg(kStudent);
    // Checked once the grid is complete: if the card were loaded together with the page, its
    // request would already be in the log.
    EXPECT_EQ(server.count("GET", card), 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(int(titles.indexOf("Bulletin"))).center());
    EXPECT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", card) == 1; }));
    ShellRegistry::clear();
}
