// The timetable tab driven as a user does: the class's timetable context asked once, the slots of
// untaught courses left out, the course filter with its count and chips, the empty selection, and
// the one-page landscape sheet read back.
#include "class_teaching_test_support.h"

#include "core/widgets/refresh_scroll_area.h"

#include "features/class_workspace/presentation/utils/class_timetable_pdf_builder.h"
#include "features/class_workspace/presentation/widgets/class_timetable_tab.h"
#include "features/timetable/presentation/widgets/schedule_table.h"

#include <QCheckBox>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QTest>

using namespace ClassWorkspaceTests;

namespace {

// Drives the timetable tab against a fixed set of twelve slots and checks the grid, the filter,
// the printed sheet, the error page and the refresh. SetUp marks Physics as untaught, so the same
// context shows ten slots when the courses tab was visited first and twelve when it was not.
// openTimetable() takes the first path, while the failure and refresh tests open the timetable
// directly. The last test needs no workspace and checks the text helpers of the PDF builder alone.
const QString kHistory = QStringLiteral("c0000000-0000-4000-8000-000000000014");

// Text read back from a PDF can contain line breaks and runs of spaces where the sheet wraps. They
// are collapsed to single spaces so that contains() can match a whole phrase.
QString squeezed(QString text) { return text.simplified(); }

// The context is a static function so that handlers can call it without holding on to the fixture.
// A test that needs another answer registers the same route again, which takes the place of the
// one from SetUp.
class ClassTimetableTabJourney : public TeachingFixture {
protected:
    void SetUp() override {
        TeachingFixture::SetUp();
        signIn(R"({"id":1,"uuid":"u-prov","role":"proviseur"})");
        // This works after the routes are installed because the flags are read when the request
        // comes in.
        teaching.untaught << kPhysics;  // its two slots never show
        server.on("GET", "/academic-structure/schedules-context", [](const RecordedRequest&) {
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", context()}}));
        });
    }

    // 12 slots over Lundi and Mardi, six hours from 07:30: Maths 3, Physique 2, Histoire 7.
    static JsonObject context() {
        // Tuesday is listed before Monday on purpose of the order check: the tab has to sort by
        // the order field to show Lundi first.
        JsonArray days{JsonObject{{"id", 2}, {"title", "Mardi"}, {"order", 2}},
                       JsonObject{{"id", 1}, {"title", "Lundi"}, {"order", 1}}};
        JsonArray hours;
        const char* starts[] = {"07:30:00", "08:20:00", "09:10:00", "10:00:00", "10:50:00", "11:40:00"};
        const char* ends[] = {"08:20:00", "09:10:00", "10:00:00", "10:50:00", "11:40:00", "12:30:00"};
        // Hour ids start at 10, so they cannot be confused with the index or with the day ids 1
        // and 2. For h = 0 the entry is id 10, "1e heure", H1, from 07:30 to 08:20.
        for (int h = 0; h < 6; ++h)
            hours.push_back(JsonObject{{"id", 10 + h},
                                       {"title", QStringLiteral("%1e heure").arg(h + 1).toStdString()},
                                       {"abbreviation", QStringLiteral("H%1").arg(h + 1).toStdString()},
                                       {"start_time", starts[h]},
                                       {"end_time", ends[h]}});
        auto course = [](const QString& uuid, qint64 id, const char* title) {
            return JsonObject{{"id", id}, {"uuid", s(uuid)}, {"title", title}};
        };
        JsonArray placed;
        int n = 0;
        // The hour argument is the zero-based index, not the id: add(maths, 1, 0) places Maths on
        // day 1 with study_hour_id 10. The slot's course_id is the uuid, while the course object
        // inside carries the number as well. Slots are numbered from 1 in the order they are
        // added.
        auto add = [&](const JsonObject& c, int day, int hour) {
            placed.push_back(JsonObject{{"id", ++n},
                                        {"course_id", c.at("uuid")},
                                        {"course", c},
                                        {"class_room_id", 1},
                                        {"study_day_id", day},
                                        {"study_hour_id", 10 + hour}});
        };
        const JsonObject maths = course(kMaths, 11, "Maths"), physics = course(kPhysics, 13, "Physique"),
                         history = course(kHistory, 14, "Histoire & Géographie");
        add(maths, 1, 0);
        add(maths, 1, 1);
        add(maths, 2, 0);
        // Physics takes the third hour on both days. The history loops step around that hour, so
        // no cell holds two courses.
        add(physics, 1, 2);
        add(physics, 2, 2);
        // History gets hours 3, 4 and 5 on Monday, then 1, 3, 4 and 5 on Tuesday: seven slots,
        // which with three of Maths and two of Physics make twelve.
        for (int h = 3; h < 6; ++h) add(history, 1, h);
        for (int h = 1; h < 5; ++h)
            if (h != 2) add(history, 2, h);
        add(history, 2, 5);
        JsonObject data;
        // French is offered as a course but has no slot, which is what the empty selection test
        // needs.
        data["courses"] = JsonArray{course(kMaths, 11, "Maths"), course(kFrench, 12, "Français"),
                                    course(kPhysics, 13, "Physique"), course(kHistory, 14, "Histoire & Géographie")};
        data["study_days"] = days;
        data["study_hours"] = hours;
        data["schedules"] = placed;
        return data;
    }

    // Visiting the courses tab first matters: it loads the untaught flags, without which the
    // Physics slots would show. The wait ends when the title is visible, so the grid can be read
    // straight after.
    ClassTimetableTab* openTimetable() {
        openCourses();  // the courses and their flags, as after a visit of the courses tab
        workspace->showTab(QStringLiteral("horaire"));
        auto* tab = workspace->findChild<ClassTimetableTab*>();
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] { return tab && workspace->findChild<QLabel*>("timetableTitle")->isVisible(); }));
        return tab;
    }
    QString title() const { return workspace->findChild<QLabel*>("timetableTitle")->text(); }
};

// Follows one workspace through the full grid, a filtered one, an empty one and a cancelled
// dialog. The steps build on each other: the final count of 0 depends on the selection of French
// made before it.
TEST_F(ClassTimetableTabJourney, UntaughtSlotsGone_FilterCountsAndChips_EmptySelectionSaysSo) {
    ClassTimetableTab* tab = openTimetable();
    const auto asked = server.requests("GET", "/academic-structure/schedules-context");
    // Tells that visiting the courses tab and then the timetable leads to a single read of the
    // context.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().query.value("degree_school_id"), kDegreeSchool);
    EXPECT_EQ(asked.first().query.value("class_room_id"), kClass);
    // Twelve slots less the two of Physics.
    EXPECT_EQ(title(), "Horaire de la classe (10)");
    // Days by order, hours by start; the holder as the second line of Maths's cells.
    const ScheduleTable::Layout& layout = tab->table()->currentLayout();
    // Both days remain although the Physics slots are gone, since each still has other lessons.
    ASSERT_EQ(layout.days.size(), 2);
    EXPECT_EQ(layout.days.first().title, "Lundi");
    EXPECT_EQ(layout.hours.first().abbreviation.value_or(QString()), "H1");
    // The cell is addressed by hour first and day second: cell(0, 0) is H1 on Monday, and cell(2,
    // 0) below is H3 on Monday.
    ASSERT_EQ(layout.cell(0, 0).size(), 1);
    EXPECT_EQ(layout.cell(2, 0).size(), 0);  // Physique's slot on Monday at H3 is gone
    // A tap on a slot names it.
    QTableView* grid = tab->table()->view();
    // In the grid's model the days start at column 1, so row 0 and column 1 is H1 on Monday, the
    // first Maths slot.
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(workspace.get()) == "Maths - Lundi H1"; }))
        << snack(workspace.get()).toStdString();

    // The filter offers the studied courses; Maths chosen: 3 of the 10.
    QTest::mouseClick(workspace->findChild<QToolButton*>("timetableFilterButton"), Qt::LeftButton);
    // The pointer is assigned inside the wait, because the dialog may not exist yet right after
    // the click. It is reused for the second opening further down and looked up afresh there.
    QDialog* dialog = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (dialog = workspace->findChild<QDialog*>("timetableFilterDialog")) && dialog->isVisible(); }));
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("timetableFilterCourse_13"));  // untaught: not offered
    dialog->findChild<QCheckBox*>("timetableFilterCourse_11")->setChecked(true);
    QTest::mouseClick(dialog->findChild<QPushButton*>("timetableFilterApply"), Qt::LeftButton);
    // The first number counts the slots of the chosen courses, the second all slots that are shown
    // without a filter.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return title() == "Horaire de la classe (3/10)"; }));
    EXPECT_TRUE(workspace->findChild<QWidget*>("timetableChip_11")->isVisible());

    // A course without slots: the text, the chips, and nothing to print.
    tab->setSelectedCourseIds({12});
    // Nothing is waited for here, so the tab has to apply a selection set from code before the
    // call returns.
    EXPECT_TRUE(workspace->findChild<QLabel*>("timetableNoMatch")->isVisible());
    EXPECT_EQ(workspace->findChild<QLabel*>("timetableNoMatch")->text(), "Aucun horaire pour les cours sélectionnés");
    EXPECT_FALSE(workspace->findChild<QToolButton*>("printTimetableButton")->isEnabled());
    // Cancelled dialog: the selection stays.
    QTest::mouseClick(workspace->findChild<QToolButton*>("timetableFilterButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] { return (dialog = workspace->findChild<QDialog*>("timetableFilterDialog")) && dialog->isVisible(); }));
    // Maths is ticked and then the dialog is cancelled. Had the tick been applied, the title would
    // change to a count with Maths's three slots in it.
    dialog->findChild<QCheckBox*>("timetableFilterCourse_11")->setChecked(true);
    QTest::mouseClick(dialog->findChild<QPushButton*>("timetableFilterCancel"), Qt::LeftButton);
    // The title is watched for a while instead of read once, so that a late change would be caught
    // as well.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return title() == "Horaire de la classe (0/10)"; }));
}

// Prints the grid narrowed to Maths and reads the PDF back through the preview, which covers the
// file name, the page size and the text. It shows that the sheet follows the filter on screen, not
// the full timetable.
TEST_F(ClassTimetableTabJourney, PrintedSheet_OneLandscapePage_DaysInCapitals_HourRanges) {
    ClassTimetableTab* tab = openTimetable();
    tab->setSelectedCourseIds({11});
    QTest::mouseClick(workspace->findChild<QToolButton*>("printTimetableButton"), Qt::LeftButton);
    AppPdfPreviewDialog* preview = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] { return (preview = openPreview()) != nullptr; }));
    // The option is titled Latin/Philo and the class 6e/A; the slashes become hyphens, as a slash
    // would separate folders in a file name.
    EXPECT_EQ(preview->fileName(), "Horaire 6e Latin-Philo 6e-A.pdf");
    EXPECT_EQ(preview->title(), "Horaire de la classe");
    // The preview is waited for until its document has a page; size and text cannot be read before
    // that.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return preview->document()->pageCount() == 1; }));
    const QSizeF page = preview->document()->pagePointSize(0);
    // These are the sides of an A4 page in points, the longer one across for landscape. The
    // tolerance of one point allows for rounding in the file.
    EXPECT_NEAR(page.width(), 841.89, 1);
    EXPECT_NEAR(page.height(), 595.28, 1);
    const QString text = squeezed(preview->document()->getAllText(0).text());
    EXPECT_TRUE(text.contains("Horaire de la classe")) << text.toStdString();
    // The context says Lundi, so the capitals come from the sheet.
    EXPECT_TRUE(text.contains("LUNDI")) << text.toStdString();
    EXPECT_TRUE(text.contains("MARDI"));
    EXPECT_TRUE(text.contains("07:30 - 08:20")) << text.toStdString();
    EXPECT_TRUE(text.contains("Maths"));
    EXPECT_FALSE(text.contains("Histoire"));  // filtered out
    EXPECT_FALSE(text.contains("Physique"));  // untaught
    preview->close();
}

// Opens the timetable without the courses tab, with the context route failing at first. The route
// is repaired before the retry button is clicked, so the second read succeeds.
TEST_F(ClassTimetableTabJourney, ContextFailure_ErrorAndRetry) {
    server.onJson("GET", "/academic-structure/schedules-context",
                  R"({"success":false,"message":"Erreur interne du serveur"})", 500);
    open();
    workspace->showTab(QStringLiteral("horaire"));
    auto* error = workspace->findChild<QLabel*>("timetableError");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return error && error->isVisible(); }));
    // The message comes from the body of the failed answer, so the user sees the server's own
    // words.
    EXPECT_EQ(error->text(), "Erreur interne du serveur");
    server.on("GET", "/academic-structure/schedules-context", [](const RecordedRequest&) {
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", context()}}));
    });
    QTest::mouseClick(workspace->findChild<QPushButton*>("timetableRetry"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return title().startsWith("Horaire de la classe ("); }));
    // Courses never loaded: every slot shows and the filter offers the context's courses.
    EXPECT_EQ(title(), "Horaire de la classe (12)");
}

// The timetable changes during the year: pulling it down (or F5) reads it again, the grid staying
// on screen meanwhile; so does the empty notice.
TEST_F(ClassTimetableTabJourney, PulledDown_ReadAgain_NewSlotsShown) {
    int reads = 0;
    server.on("GET", "/academic-structure/schedules-context", [&reads](const RecordedRequest&) {
        // The first read keeps the days, hours and courses and empties just the slots, which leads
        // to the empty notice instead of an error. From the second read on, the twelve slots are
        // there.
        JsonObject data = context();
        if (reads == 0) data["schedules"] = JsonArray{};
        ++reads;
        return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", data}}));
    });
    open();
    workspace->showTab(QStringLiteral("horaire"));
    auto* empty = workspace->findChild<RefreshScrollArea*>("timetableEmptyScroll");
    ASSERT_TRUE(TestSupport::waitUntil([&] { return empty && empty->isVisible(); }));
    // The empty notice sits in a refresh area of its own, separate from the one around the grid,
    // so both are exercised: this one by a call, the grid by F5.
    empty->refresh();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return title().startsWith("Horaire de la classe ("); }));
    EXPECT_EQ(server.count("GET", "/academic-structure/schedules-context"), 2);
    auto* grid = workspace->findChild<RefreshScrollArea*>("timetableScroll");
    ASSERT_TRUE(grid && grid->isVisible());
    // The key is sent to the refresh area itself, so the test does not depend on which widget has
    // the focus.
    QTest::keyClick(grid, Qt::Key_F5);
    ASSERT_TRUE(
        TestSupport::waitUntil([&] { return server.count("GET", "/academic-structure/schedules-context") == 3; }));
    EXPECT_TRUE(grid->isVisible());  // the grid stays while it is read again
    // Waits for the refresh to end, so that the test does not close the workspace in the middle of
    // a read.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !grid->isRefreshing(); }));
}

// Hours and minutes are padded to two digits and seconds dropped: 7:45:00 becomes 07:45 and 8:5
// becomes 08:05. Text that does not have this shape, such as 7h45, is returned unchanged. A range
// without an end shows the start alone, with no trailing dash.
TEST(ClassTimetableTexts, TimesRangesAndFileNames) {
    EXPECT_EQ(ClassTimetablePdfBuilder::formatTime("7:45:00"), "07:45");
    EXPECT_EQ(ClassTimetablePdfBuilder::formatTime("8:5"), "08:05");
    EXPECT_EQ(ClassTimetablePdfBuilder::formatTime("7h45"), "7h45");
    EXPECT_EQ(ClassTimetablePdfBuilder::formatTimeRange(QString("07:30:00"), QString("08:20:00")), "07:30 - 08:20");
    EXPECT_EQ(ClassTimetablePdfBuilder::formatTimeRange(QString("07:30:00"), std::nullopt), "07:30");
    EXPECT_EQ(ClassTimetablePdfBuilder::fileName("-"), "Horaire -.pdf");
}

}  // namespace
