// A student's timetable views against the fake back end: the student detail's tab with its sheet
// read back with QtPdf, and the signed-in student's own page; failures, missing teachers, the
// shell registrations and the layout at three widths.
#include "core/network/network_test_fixture.h"

#include "features/student_timetable/domain/student_schedule_sheet.h"
#include "features/student_timetable/presentation/pages/student_my_schedule_page.h"
#include "features/student_timetable/presentation/widgets/student_schedule_tab.h"
#include "features/student_timetable/student_timetable_feature.h"
#include "features/timetable/presentation/widgets/schedule_table.h"

#include "support/layout_check.h"

#include "core/utils/json.h"

#include "shell/shell_registry.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>

namespace {

// The server's route takes a wildcard in place of this id, so only the path check of the first
// test proves that the tab asks for this very student.
const QString kStudent = QStringLiteral("5b0c6f7e-1111-4c3a-9d2e-000000000001");
// The same uuid is written out in contextBody's class_room, in its slots and in both rows of
// kHolders. Changing it here alone breaks the check of the class_room_id query, since the tab
// takes that value from the reply and not from this constant.
const QString kClass = QStringLiteral("aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa");

// A class "6" of the level "6e" (top-level, over the class's own) with option "A"; Monday and
// Tuesday; a timed hour and one without times; Maths and Français share Monday 08:30, Histoire
// sits on a day the section does not have.
QByteArray contextBody(bool withClass = true, bool withSlots = true, const char* yearTitle = "2025-2026") {
    // Without a class the key is left out altogether rather than sent as null. The fragment
    // carries its own trailing comma, so the object stays valid JSON in both cases.
    const QByteArray klass = withClass
                                 ? QByteArray(R"("class_room":{"id":7,"uuid":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
        "title":"B","level":{"id":1,"title":"Ancien","abbreviation":"X"}},)")
                                 : QByteArray();
    // Slots 1 and 2 share day 1 and hour 10 to give one cell with two courses, and slot 3 stands
    // alone on day 2, hour 11. Slot 4 names day 99, which is not among the study_days below, so it
    // must not appear in a table or on a sheet.
    const QByteArray slotsJson = withSlots ? QByteArray(R"([
        {"id":1,"study_day_id":1,"study_hour_id":10,"class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
         "course":{"id":3,"uuid":"c3c3c3c3-0000-4000-8000-000000000003","title":"Maths"}},
        {"id":2,"study_day_id":1,"study_hour_id":10,"class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
         "course":{"id":4,"uuid":"c3c3c3c3-0000-4000-8000-000000000004","title":"Français"}},
        {"id":3,"study_day_id":2,"study_hour_id":11,"class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
         "course":{"id":5,"uuid":"c3c3c3c3-0000-4000-8000-000000000005","title":"Physique"}},
        {"id":4,"study_day_id":99,"study_hour_id":10,"class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
         "course":{"id":6,"title":"Histoire"}}])")
                                           : QByteArray("[]");
    // The days are given as Mardi then Lundi, and a layout that kept the reply's order would fail
    // the checks on its first day. The schedules must stay the last key of "data":
    // OwnPage_ReadsNestedListsAndShowsTeachers cuts the two closing braces off the end and puts
    // its own there.
    return QByteArray(R"({"success":true,"data":{)") + klass +
           R"("level":{"id":2,"title":"Sixième","abbreviation":"6e"},"option":{"id":5,"title":"Option A","abbreviation":"A"},
             "degree_school":{"id":9,"title":"Section Secondaire"},
             "school_year":{"id":4,"uuid":"99999999-0000-4000-8000-000000000004","title":")" +
           yearTitle + R"("},
             "study_days":[{"id":2,"title":"Mardi","order":2},{"id":1,"title":"Lundi","order":1}],
             "study_hours":[{"id":11,"title":"Deuxième","abbreviation":"P2"},
                            {"id":10,"title":"Première","start_time":"08:30:00","end_time":"10:00:00"}],
             "schedules":)" +
           slotsJson + "}}";
}

// The course ids match the uuids of Maths and Français; Physique has no holder, so it is shown
// without a name. The second teacher's name holds markup, so that a view treating names as rich
// text would lose the tags and fail the text checks.
const QByteArray kHolders = R"({"success":true,"data":[
    {"id":1,"course_id":"c3c3c3c3-0000-4000-8000-000000000003","class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
     "user_id":"t1","status":"active","teacher":{"name":"Ana Mbuyi"}},
    {"id":2,"course_id":"c3c3c3c3-0000-4000-8000-000000000004","class_room_id":"aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa",
     "user_id":"t2","status":"active","teacher":{"name":"<b>Ben</b>"}}]})";

// Text read back from a PDF need not keep the spaces and line breaks that were laid out, so both
// sides of a comparison go through here: "Section Secondaire" is searched as "SectionSecondaire".
QString squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); }

class StudentTimetableTest : public NetworkTest {
protected:
    // The server's address must be in place before a widget is built, because the tab and the page
    // load without being told to by the test.
    void SetUp() override { useCloud(server.baseUrl()); }
    void TearDown() override {
        // A failed ASSERT leaves its test at once, so a print preview may still be open here;
        // closing it keeps it from being found by the next test.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->close();
        NetworkTest::TearDown();
    }
    // The status applies to the context alone; the holders get their normal answer. Tests change a
    // reply by registering the same path again, as Tab_Failures does between its loads.
    void routeTab(int contextStatus = 200, const QByteArray& context = contextBody()) {
        server.onJson("GET", "/students/*/schedules-context", context, contextStatus);
        server.onJson("GET", "/course-holders", kHolders);
    }
    // Rows follow the sorted hours and the days begin at column 1. With contextBody, row 0 is "P2"
    // and row 1 is 08:30, so (1, 1) is Monday 08:30 and (0, 2) is Tuesday P2.
    static QString cellText(ScheduleTable* table, int row, int column) {
        return table->view()->model()->index(row, column).data().toString();
    }

    FakeApiServer server{QStringLiteral("127.0.0.2")};
};

TEST_F(StudentTimetableTest, Tab_LoadsClassWeekWithTeachers_AndPrintsItsSheet) {
    routeTab();
    StudentScheduleTab tab(kStudent);
    tab.resize(1000, 700);
    tab.show();
    // This counts on the tab already loading when show() returns; otherwise the wait could end at
    // once and the requests read below would not be there yet.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    ASSERT_FALSE(tab.error()) << tab.error()->toStdString();

    const RecordedRequest context = server.requests("GET", "/students/" + kStudent + "/schedules-context").first();
    EXPECT_EQ(context.relativePath, "/students/" + kStudent + "/schedules-context");
    // The holders can only be asked for once the context has answered, since both the class and
    // the school year in this query come from it. The year goes by its uuid, not by its number 4.
    const RecordedRequest holders = server.requests("GET", "/course-holders").first();
    EXPECT_EQ(holders.query.value("class_room_id"), kClass);
    EXPECT_EQ(holders.query.value("school_year_id"), QStringLiteral("99999999-0000-4000-8000-000000000004"));
    EXPECT_EQ(holders.query.value("status"), "active");
    EXPECT_EQ(holders.query.value("with"), "course,classRoom,teacher");
    EXPECT_EQ(holders.query.value("per_page"), "200");

    auto* table = tab.findChild<ScheduleTable*>(QStringLiteral("studentScheduleTable"));
    ASSERT_TRUE(table && table->isVisible());
    const ScheduleTable::Layout& layout = table->currentLayout();
    // Two days although the slots name three: Histoire's day 99 adds no column.
    ASSERT_EQ(layout.days.size(), 2);
    EXPECT_EQ(layout.days[0].title, QStringLiteral("Lundi"));
    // An hour without times sorts first (plain text order), then 08:30.
    EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("Maths (Ana Mbuyi)\nFrançais (<b>Ben</b>)"));
    // No holder matches Physique, so the title stands alone, without empty parentheses.
    EXPECT_EQ(cellText(table, 0, 2), QStringLiteral("Physique"));

    // The spy has to exist before the click, or a sheet built quickly would go uncounted. Its two
    // arguments are the PDF's bytes and the proposed file name.
    QSignalSpy built(&tab, &StudentScheduleTab::sheetBuilt);
    auto* print = tab.findChild<QAbstractButton*>(QStringLiteral("studentSchedulePrint"));
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return built.count() == 1; }, 15000));
    EXPECT_FALSE(print->isEnabled());  // while the preview is open
    // Level, option and class titles make up the name. "Sixième" comes from the reply's top-level
    // "level" and not from the class's own, which says "Ancien".
    EXPECT_EQ(built[0][1].toString(), QStringLiteral("Horaire Sixième Option A B.pdf"));

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The document is loaded by path, so the bytes must be flushed to disk before load() reads
    // them. The temporary file is removed when it goes out of scope, and pdf, declared after it,
    // is destroyed first.
    file.write(built[0][0].toByteArray());
    file.flush();
    QPdfDocument pdf;
    pdf.load(file.fileName());
    ASSERT_EQ(pdf.status(), QPdfDocument::Status::Ready);
    ASSERT_EQ(pdf.pageCount(), 1);
    // A4 in landscape, in points: 297 mm / 25.4 × 72 = 841.89 and 210 mm / 25.4 × 72 = 595.28.
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 841.89, 0.5);
    EXPECT_NEAR(pdf.pagePointSize(0).height(), 595.28, 0.5);
    const QString text = squeezed(pdf.getAllText(0).text());
    // Day titles are printed in capitals and the times 08:30:00 and 10:00:00 as 08H30-10H00; the
    // hour without times falls back to its abbreviation P2.
    for (const char* piece : {"Section Secondaire", "Année scolaire : 2025-2026", "Classe : Sixième Option A B",
                              "Horaire de la classe", "Heure", "LUNDI", "MARDI", "08H30-10H00", "P2", "Maths",
                              "(Ana Mbuyi)", "Français", "(<b>Ben</b>)", "Physique"})
        EXPECT_TRUE(text.contains(squeezed(QString::fromUtf8(piece)))) << piece;
    EXPECT_FALSE(text.contains(QStringLiteral("Histoire")));  // its day is not the section's

    // The preview is a top-level dialog, and printing counts as finished only once it is closed;
    // that is also what enables the button again.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->close();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isPrinting(); }));
    EXPECT_TRUE(print->isEnabled());
}

// One tab goes through the four situations in turn, so each step also shows that the previous
// outcome is cleared by the next load.
TEST_F(StudentTimetableTest, Tab_Failures) {
    // Unknown student: the message and "Réessayer", which loads again.
    routeTab(404, R"({"message":"No query results"})");
    StudentScheduleTab tab(kStudent);
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    auto* error = tab.findChild<QLabel*>(QStringLiteral("studentScheduleError"));
    // The text shown is the app's own wording for a 404, not the "No query results" sent by the
    // server.
    EXPECT_EQ(error->text(), QStringLiteral("Élève introuvable"));
    EXPECT_TRUE(error->isVisible());

    // Course holders unavailable: the grid without teachers, no message.
    server.onJson("GET", "/students/*/schedules-context", contextBody());
    server.onJson("GET", "/course-holders", R"({"message":"Panne"})", 500);
    QTest::mouseClick(tab.findChild<QPushButton*>(QStringLiteral("studentScheduleRetry")), Qt::LeftButton);
    // isLoading() is already false after the failed first load, so the wait also asks for the
    // context, which only the retry can bring.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading() && tab.context(); }));
    EXPECT_FALSE(tab.error());
    EXPECT_FALSE(tab.teacherLookup());
    auto* table = tab.findChild<ScheduleTable*>(QStringLiteral("studentScheduleTable"));
    EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("Maths\nFrançais"));

    // No class.
    server.onJson("GET", "/students/*/schedules-context", contextBody(false));
    // load() is awaited directly here, which leaves no gap between the start of the load and the
    // check.
    TestSupport::await(tab.load());
    EXPECT_EQ(tab.error(), QStringLiteral("Classe de l'élève introuvable"));

    // An empty week: the empty view, and nothing to print.
    server.onJson("GET", "/students/*/schedules-context", contextBody(true, false));
    TestSupport::await(tab.load());
    EXPECT_TRUE(tab.findChild<QWidget*>(QStringLiteral("scheduleEmptyState"))->isVisible());
    QSignalSpy built(&tab, &StudentScheduleTab::sheetBuilt);
    // On an empty week print() ends without building a sheet, and it must leave isPrinting() false
    // or the tab would stay blocked.
    TestSupport::await(tab.print());
    EXPECT_EQ(built.count(), 0);
    EXPECT_FALSE(tab.isPrinting());
}

TEST(StudentScheduleSheet, CellsFileNameAndOptionalYearLine) {
    // A slash would be read as a folder separator in a path, so it becomes a dash.
    EXPECT_EQ(StudentScheduleSheet::fileName(QStringLiteral("6/A")), QStringLiteral("Horaire 6-A.pdf"));
    const StudentSchedulesContextModel context = StudentSchedulesContextModel::fromJson(
        JsonText::parse(contextBody(true, true, "")).value().as_object().at("data"));
    // Blank and missing values are given on purpose: a section title of two spaces must fall back
    // to "École", the year title is empty, and the lookup names a teacher for slot 1 only, with
    // spaces around it to be trimmed.
    const StudentScheduleSheet sheet = StudentScheduleSheet::collect(
        QStringLiteral("  "), context.schoolYear->title, *context.classRoom, context.schedules, context.studyDays,
        context.studyHours, [](const ScheduleModel& s) -> std::optional<QString> {
            return s.id == 1 ? std::optional<QString>(QStringLiteral(" Ana ")) : std::nullopt;
        });
    EXPECT_EQ(sheet.sectionTitle, QStringLiteral("École"));
    ASSERT_EQ(sheet.hours.size(), 2);
    EXPECT_EQ(sheet.hours[1].id, 10);  // by start time; one without times first
    // cell() takes the hour and then the day, both from 0 and with no heading column, so cell(1,
    // 0) is Monday 08:30, the cell that the on-screen table has at (1, 1).
    ASSERT_EQ(sheet.cell(1, 0).size(), 2);
    EXPECT_EQ(sheet.cell(1, 0)[0].teacherName, QStringLiteral("Ana"));
    EXPECT_FALSE(sheet.cell(1, 0)[1].teacherName);
    EXPECT_EQ(sheet.cell(0, 1)[0].courseTitle, QStringLiteral("Physique"));

    const QByteArray bytes = TestSupport::await(sheet.build());
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(bytes);
    file.flush();
    QPdfDocument pdf;
    pdf.load(file.fileName());
    ASSERT_EQ(pdf.pageCount(), 1);
    const QString text = squeezed(pdf.getAllText(0).text());
    // With an empty year title the whole line goes, its label included.
    EXPECT_FALSE(text.contains(squeezed(QStringLiteral("Année scolaire"))));
    EXPECT_TRUE(text.contains(squeezed(QStringLiteral("École"))));
}

TEST_F(StudentTimetableTest, OwnPage_ReadsNestedListsAndShowsTeachers) {
    QByteArray body = contextBody();
    // The slots are wrapped two objects deeper, as {"data":{"data":[...]}}. The two braces at the
    // end are cut and four are put back: two for the wrapping, one for the outer "data" and one
    // for the reply itself.
    body.replace(R"("schedules":[)", R"("schedules":{"data":{"data":[)");
    body.chop(2);
    body += "}}}}";
    server.onJson("GET", "/students/my-schedules-context", body);
    server.onJson("GET", "/course-holders", kHolders);
    StudentMySchedulePage page;
    page.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading(); }));
    ASSERT_FALSE(page.error()) << page.error()->toStdString();
    // The page keeps all four slots, Histoire too; a slot without a day is dropped only when the
    // table is laid out.
    EXPECT_EQ(page.schedules().size(), 4);
    ASSERT_TRUE(page.classRoom());
    // The name is built from the level's abbreviation, the option's abbreviation and the class
    // title. It reads "6e" and not "X", so here too the top-level level wins over the class's own.
    EXPECT_EQ(StudentMySchedulePage::formatClassRoomDisplay(*page.classRoom()), QStringLiteral("6e A B"));
    auto* table = page.findChild<ScheduleTable*>(QStringLiteral("studentMyScheduleTable"));
    ASSERT_TRUE(table->isVisible());
    EXPECT_EQ(cellText(table, 1, 1), QStringLiteral("Maths (Ana Mbuyi)\nFrançais (<b>Ben</b>)"));
    EXPECT_EQ(server.requests("GET", "/course-holders").first().query.value("school_year_id"),
              QStringLiteral("99999999-0000-4000-8000-000000000004"));

    // Level without abbreviation: its title.
    ClassRoomModel c;
    c.title = QStringLiteral("B");
    c.level = LevelModel{};
    c.level->title = QStringLiteral("Sixième");
    c.option = OptionModel{};
    c.option->title = QStringLiteral("Scientifique");
    c.option->abbreviation = QStringLiteral("SC");
    EXPECT_EQ(StudentMySchedulePage::formatClassRoomDisplay(c), QStringLiteral("Sixième SC B"));
}

TEST_F(StudentTimetableTest, OwnPage_FailuresOnTheErrorView) {
    // A reply without a class, a refusal, and a success without "data"; the last two end in the
    // same message because neither brings a context to read.
    const QList<std::pair<QByteArray, QString>> cases{
        {contextBody(false), QStringLiteral("Erreur: Vous n'êtes pas encore inscrit dans une classe")},
        {R"({"success":false})", QStringLiteral("Erreur: Impossible de charger les informations de l'horaire")},
        {R"({"success":true})", QStringLiteral("Erreur: Impossible de charger les informations de l'horaire")},
    };
    for (const auto& [answer, expected] : cases) {
        server.onJson("GET", "/students/my-schedules-context", answer);
        // A new page for each case, so that an error text left by the case before cannot satisfy
        // the check.
        StudentMySchedulePage page;
        page.show();
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading(); }));
        auto* error = page.findChild<QLabel*>(QStringLiteral("studentMyScheduleError"));
        EXPECT_EQ(error->text(), expected);
        EXPECT_TRUE(error->isVisible());
    }
    // A class with no slots is not an error: the page shows its own empty view instead of the
    // error label.
    server.onJson("GET", "/students/my-schedules-context", contextBody(true, false));
    StudentMySchedulePage empty;
    empty.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !empty.isLoading(); }));
    EXPECT_TRUE(empty.findChild<QWidget*>(QStringLiteral("studentMyScheduleEmpty"))->isVisible());
}

TEST_F(StudentTimetableTest, Registered_InTheStudentDetailAndTheStudentMenu) {
    routeTab();
    server.onJson("GET", "/students/my-schedules-context", contextBody());
    StudentTimetableFeature::registerAll();
    const QList<ShellRegistry::StudentDetailTab> tabs = ShellRegistry::studentDetailTabs();
    // The tab is found by its key, since the list may hold tabs registered by others; its place
    // among them is checked through position.
    const auto it =
        std::find_if(tabs.cbegin(), tabs.cend(), [](const auto& t) { return t.key == QStringLiteral("schedule"); });
    ASSERT_NE(it, tabs.cend());
    EXPECT_EQ(it->title, QStringLiteral("Horaire"));
    EXPECT_EQ(it->position, 7);
    std::unique_ptr<QWidget> widget(it->create({kStudent, QStringLiteral("Amani"), {}}, nullptr));
    ASSERT_TRUE(qobject_cast<StudentScheduleTab*>(widget.get()));
    std::unique_ptr<QWidget> page(ShellRegistry::createPage(MenuId::mySchedule, HomePageVariant::standard, {}));
    ASSERT_TRUE(qobject_cast<StudentMySchedulePage*>(page.get()));
    auto* tab = static_cast<StudentScheduleTab*>(widget.get());
    // Both widgets load although they are never shown. Their loads are left to end before the
    // widgets and the server are destroyed.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading(); }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !static_cast<StudentMySchedulePage*>(page.get())->isLoading(); }));
}

TEST_F(StudentTimetableTest, Layout_AtThreeWidths) {
    routeTab();
    server.onJson("GET", "/students/my-schedules-context", contextBody());
    StudentScheduleTab tab(kStudent);
    tab.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab.isLoading(); }));
    // The problems are compared with an empty list rather than counted, so a failure prints what
    // is wrong. The load must be over first, or the widths would be tried on a tab without its
    // table.
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&tab), QStringList());
    StudentMySchedulePage page;
    page.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isLoading(); }));
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&page), QStringList());
}

}  // namespace
