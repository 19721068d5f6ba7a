// A teacher's term against the demo back end (the real veltra-demo-server as its own process), in
// the whole app as the users click it: the teacher adds an evaluation to the first period of his
// mathematics class and scores every student; the administrator's deliberation of that period
// then counts the scores changed since its proclamation, proclaims it again (the history keeps
// the former version, archived), and a student's grade sheet adds up to the deliberation's totals.
// And the documents of a period not proclaimed yet say what the teacher's score grid says.
#include "support/app_run.h"
#include "support/demo_http.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/utils/json.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"
#include "features/course_workspace/presentation/pages/course_detail_content.h"
#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace/presentation/widgets/cotation_sheet.h"
#include "features/course_workspace/presentation/widgets/score_grid_model.h"
#include "features/deliberation/presentation/pages/deliberation_page.h"
#include "features/deliberation/presentation/widgets/deliberation_matrix_table.h"
#include "features/grades/presentation/widgets/student_grading_grid_view.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPdfDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Role = DemoAccount::Role;

// A fatal assertion leaves just this function, so after a failed click the calling test goes on
// until its own next assertion. The null check comes first because the second message reads the
// widget's name, and a missing widget is reported with what the screen shows instead.
void click(QWidget* w) {
    ASSERT_TRUE(w) << "rien à cliquer ; " << ScreenState::describe().toStdString();
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The visible button of that name (and text, when given) in `root`.
QAbstractButton* buttonIn(QWidget* root, const QString& name, const QString& text = {}) {
    // Stays null when the wait runs out, which `click` then reports. The children are listed anew
    // on each poll, so a button made late is still found, and a hidden one of the same name is
    // passed over. `root` itself must not be null.
    QAbstractButton* found = nullptr;
    TestSupport::waitUntil([&] {
        for (auto* b : root->findChildren<QAbstractButton*>(name))
            if (b->isVisible() && (text.isEmpty() || b->text() == text)) return (found = b) != nullptr;
        return false;
    });
    return found;
}

// Searches the application's top-level widgets instead of the children of a page, because a dialog
// is a window of its own. Gives null when no visible dialog of that name turns up in time, so
// callers check the result before they use it.
QDialog* dialogNamed(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) return (found = d) != nullptr;
        return false;
    });
    return found;
}

// Goes through the tab bar with a real click, as a user would, instead of setting the index. The
// title must match exactly. The wait on the current index makes sure the page behind the tab is
// the shown one before the caller looks for widgets in it.
void clickTab(QTabWidget* tabs, const QString& title) {
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            ASSERT_TRUE(TestSupport::waitUntil([&] { return tabs->currentIndex() == i; }));
            return;
        }
    // Reached only when no title matched, since the matching branch returns from inside the loop.
    FAIL() << "pas d'onglet " << title.toStdString();
}

// Reads a cell such as "55.5%" as 55.5. Text that is no number, "-" or an empty cell for instance,
// gives 0 without any error, so a caller must rule out 0 where it would hide a missing value.
double number(const QString& text) { return QString(text).remove(u'%').toDouble(); }

// A missing key and a JSON null both give an empty string. Strings come back without quotes and
// other values as their JSON text, so an id can be compared as text whether the server sends it as
// a number or as a string.
QString textOf(const JsonObject& row, const char* key) {
    const Json* v = row.if_contains(key);
    if (!v || v->is_null()) return {};
    return v->is_string() ? JsonValue::toQString(v->get_string()) : JsonText::toString(*v);
}

// The text of each page, blanks removed (the extraction breaks lines anywhere).
QStringList pagesOf(QPdfDocument& doc) {
    // Loading may go on after `load` returns, so events are processed until the status changes,
    // for ten seconds at most. A document that failed to load has no pages and gives an empty
    // list, which the callers' checks on the text or the page count then catch.
    QElapsedTimer timer;
    timer.start();
    while (doc.status() == QPdfDocument::Status::Loading && timer.elapsed() < 10'000) QCoreApplication::processEvents();
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        out << doc.getAllText(p).text().remove(QRegularExpression(QStringLiteral("\\s+")));
    return out;
}
// QBuffer needs a byte array it may modify, hence the copy. The document reads from the buffer and
// the buffer from the copy, so they are declared in that order: destruction runs backwards and
// takes the document first.
QStringList pagesOf(const QByteArray& bytes) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    return pagesOf(doc);
}

// A number as the screen writes it ("9.6", "-"), as the documents write it ("9,6", blank).
QString printed(const QString& screen) { return screen == QStringLiteral("-") ? QString() : QString(screen).replace(u'.', u','); }

// Gives each test a server process, a data directory and a main window of its own, so marks
// entered by one test cannot show up in the other. The helpers drive the app through its widgets
// and expect the window to be shown and started up.
class DemoTeacherTermTest : public ::testing::Test {
protected:
    // The order matters: the app needs the address of a running server, and the window gets its
    // sidebar width before start-up because `openMenu` looks its entries up in the sidebar. If an
    // assertion fails here, GoogleTest skips the test body but still runs `TearDown`.
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
        window.resize(DemoMenuWalk::widthOf(MenuSurface::sidebar), 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }
    void TearDown() override { AppRun::end(window); }

    // Finds the entry by menu index and passes over the footer ones. Gives null when the sidebar
    // has no such entry, so callers assert on the page they get back.
    QWidget* openMenu(MenuId menu) {
        for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar))
            if (entry.menuIndex == MenuIds::index(menu) && !entry.footer) return walk.open(entry);
        return nullptr;
    }
    // Signed in as the teacher, her first course's workspace, its class and periods loaded.
    CourseDetailContent* openFirstCourseAsTeacher() {
        // A function that returns a value cannot use the ASSERT macros, so failures are recorded
        // with EXPECT and the function returns null where it cannot go on. Callers check both the
        // pointer and `HasFailure()`.
        EXPECT_TRUE(walk.signIn(DemoAccounts::of(Role::teacher)));
        QWidget* courses = openMenu(MenuId::courses);
        EXPECT_TRUE(courses) << ScreenState::describe().toStdString();
        if (!courses) return nullptr;
        // Takes the first visible card, whichever course it stands for. The first test checks the
        // title of that course afterwards.
        QWidget* card = nullptr;
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            for (QWidget* c : courses->findChildren<QWidget*>(QStringLiteral("teacherCourseCard")))
                if (c->isVisible()) return (card = c) != nullptr;
            return false;
        }, 30'000)) << ScreenState::describe().toStdString();
        if (!card) return nullptr;
        click(card);
        auto* w = qobject_cast<CourseDetailContent*>(ScreenState::waitFor(QStringLiteral("courseDetailContent"), 30'000));
        EXPECT_TRUE(w) << ScreenState::describe().toStdString();
        if (!w) return nullptr;
        // The loading flags alone are not enough, since they are also false before a load has
        // begun, so the students and periods must have arrived too. If this wait runs out the
        // workspace is still returned, and the caller learns of it through `HasFailure()`.
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return w->state()->selectedClassRoom() && !w->state()->isLoadingClassData() && !w->state()->isLoadingMaxPeriods() &&
                   !w->state()->students().isEmpty() && !w->state()->allPeriods().isEmpty();
        }, 30'000));
        return w;
    }
    // Returns once the email field is back on screen, so that the next sign-in finds its form. The
    // assertions end just this function, which is why the caller wraps it in
    // ASSERT_NO_FATAL_FAILURE.
    void signOut() {
        ASSERT_TRUE(openMenu(MenuId::profile)) << ScreenState::describe().toStdString();
        click(ScreenState::waitFor(QStringLiteral("logoutTile")));
        click(ScreenState::waitFor(QStringLiteral("logoutConfirmButton")));
        ASSERT_TRUE(ScreenState::waitFor(QStringLiteral("emailField"))) << ScreenState::describe().toStdString();
    }
    // Asks for the current bar on each poll, because the awaited message may come late or replace
    // an earlier one. The expression is searched anywhere in the text, so a caller that wants the
    // whole message anchors it with ^ and $.
    bool snackReads(const QRegularExpression& text) {
        return TestSupport::waitUntil(
            [&] {
                QLabel* bar = SnackBar::current(&window);
                return bar && text.match(bar->text()).hasMatch();
            },
            30'000);
    }

    // The order of these members counts. The server is built from the directory's path and the
    // walk from the window. On destruction the walk and the window go first, then the server, and
    // the directory last, once the process object that was given its path is gone.
    QTemporaryDir dir;
    DemoServerProcess server{QStringLiteral(VELTRA_DEMO_SERVER_BINARY), dir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
};

// The stages share one server and build on each other: the marks the teacher saves are the changes
// the deliberation must count, and the totals it shows are what the grade sheet is held against. A
// step moved or left out changes the numbers expected further down.
TEST_F(DemoTeacherTermTest, TeacherScoresAnEvaluation_TheDeliberationCountsIt_ProclaimedAgain_TheGradeSheetAddsUp) {
    // --- the teacher: a new evaluation of the first period, every student scored ---------------
    CourseDetailContent* w = openFirstCourseAsTeacher();
    // `HasFailure()` also catches the case where the workspace was found but its data did not
    // arrive in time.
    ASSERT_TRUE(w && !HasFailure());
    // The class id, its title and the number of students are kept as plain values because the
    // administrator's part needs them after the teacher has signed out, when the workspace is no
    // longer used.
    const qint64 classId = w->state()->selectedClassRoom()->id;
    const QString classTitle = w->state()->selectedClassRoom()->title;
    const int students = int(w->state()->students().size());
    EXPECT_EQ(w->state()->course().title, QStringLiteral("Mathématiques"));

    clickTab(w->tabs(), QStringLiteral("Évaluations"));
    click(buttonIn(w, QStringLiteral("evaluationsAddButton")));
    // The dialog deletes itself once saved: watched through a guard.
    const QPointer<QDialog> form = dialogNamed(QStringLiteral("evaluationFormDialog"));
    ASSERT_TRUE(form);
    auto* period = form->findChild<QComboBox*>(QStringLiteral("evaluationPeriodCombo"));
    ASSERT_TRUE(period);
    // The test does not choose the period but relies on the form's preset one. Were another period
    // preset, the evaluation would land there and the deliberation of P1 would have no changed
    // score to count.
    EXPECT_TRUE(period->currentText().contains(QStringLiteral("Période 1"))) << period->currentText().toStdString();
    auto* title = form->findChild<QLineEdit*>(QStringLiteral("evaluationTitleField"));
    auto* max = form->findChild<QLineEdit*>(QStringLiteral("evaluationMaxField"));
    ASSERT_TRUE(title && max);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Interrogation 2"));
    max->setFocus();
    // The maximum bounds the marks typed further down, which run from 4 to 10.
    QTest::keyClicks(max, QStringLiteral("10"));
    click(buttonIn(form, QStringLiteral("evaluationFormSave")));
    // The guard is tested before the dialog is used: it turns null when the dialog deletes itself,
    // and a dialog that is merely hidden counts as closed too.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form || !form->isVisible(); }, 30'000));
    // Two evaluations at least, the new one beside one that was there before. The loading flag
    // must be down as well, so that the sheet is not looked up while the list is still being read.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return w->state()->periodEvaluations().size() >= 2 && !w->state()->isLoadingEvaluations();
    }, 30'000));

    clickTab(w->tabs(), QStringLiteral("Cotation Période"));
    // Watched through a guard: the tab makes its sheets anew when its number of sub-tabs changes.
    QPointer<CotationSheet> sheet;
    // Stays -1 until the new evaluation's heading is found, and the wait below does not end before
    // that.
    int column = -1;
    // Everything is looked up again on each poll because the sheet may be replaced meanwhile. The
    // search starts at column 2, after the two leading columns, and compares the start of the
    // heading, in capitals as the grid writes it. The row count makes sure every student has a row
    // before marks are typed.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QWidget* periodTab = w->findChild<QWidget*>(QStringLiteral("periodCotationTab"));
        sheet = periodTab ? periodTab->findChild<CotationSheet*>(QStringLiteral("cotationSheet0")) : nullptr;
        if (!sheet || !sheet->grid()->isVisible()) return false;
        for (int c = 2; c < sheet->model()->columnCount(); ++c)
            if (sheet->model()->index(0, c).data().toString().startsWith(QStringLiteral("INTERROGATION 2"))) column = c;
        return column >= 0 && sheet->model()->rowCount() == ScoreGridModel::kHeaderRows + students;
    }, 30'000)) << [&] {
        // Runs only when the assertion fails. The sheet may be null at that point, in which case
        // no headings are listed and the row count reads -1.
        QStringList heads;
        for (int c = 0; sheet && c < sheet->model()->columnCount(); ++c) heads << sheet->model()->index(0, c).data().toString();
        return (heads.join(u'|') + QStringLiteral(" ; lignes ") + QString::number(sheet ? sheet->model()->rowCount() : -1) +
                QStringLiteral(" ; ") + ScreenState::describe())
            .toStdString();
    }();
    // Confirms that sheet 0 is the one of the first period, the period the administrator
    // deliberates below.
    EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("cotationHeading"))->text().startsWith(QStringLiteral("P1 — Max: ")));
    QTableView* grid = sheet->grid();
    // Students' rows follow the header rows, so student 0 sits at row `kHeaderRows`. Each cell is
    // scrolled into view first, because the click goes to a position in the viewport and a cell
    // outside it could not be hit.
    for (int s = 0; s < students; ++s) {
        const QModelIndex index = sheet->model()->index(ScoreGridModel::kHeaderRows + s, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        // The click may already have opened the editor, depending on the view's edit triggers; it
        // is opened by hand only when there is none.
        if (!grid->indexWidget(index)) grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        ASSERT_TRUE(editor) << "cellule " << s;
        // Selecting everything makes the typed mark replace what the cell held instead of being
        // added to it.
        editor->selectAll();
        // The marks go round from 4 to 10: student 0 gets 4, student 6 gets 10 and student 7
        // starts again at 4. They vary, so the class does not end up with one mark for all, and
        // none exceeds the evaluation's maximum of 10.
        QTest::keyClicks(editor, QString::number(4 + s % 7));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    click(buttonIn(sheet, QStringLiteral("cotationSaveButton")));
    QDialog* confirm = dialogNamed(QStringLiteral("gradeConfirmDialog"));
    ASSERT_TRUE(confirm) << ScreenState::describe().toStdString();
    EXPECT_EQ(confirm->findChild<QLabel*>(QStringLiteral("gradeConfirmTitle"))->text(), QStringLiteral("Enregistrement définitif"));
    click(confirm->findChild<QAbstractButton*>(QStringLiteral("gradeConfirmOk")));
    // The message must count one mark per student. The anchors keep a longer number that merely
    // ends in the same digits from passing.
    ASSERT_TRUE(snackReads(QRegularExpression(QStringLiteral("^%1 cotes enregistrées\\.$").arg(students))))
        << ScreenState::describe().toStdString();
    // The saved marks come back locked once the workspace has read them again.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        // The guard comes first, since the reload may have replaced the sheet. The first student's
        // cell stands for the whole column here.
        return sheet && !w->state()->isLoadingEvaluations() &&
               sheet->model()->index(ScoreGridModel::kHeaderRows, column).data(ScoreGridModel::LockedRole).toBool();
    }, 30'000));
    waitUntilQuiet(server);
    // Without the macro a fatal failure inside `signOut` would end only that function, and the
    // administrator's sign-in would be tried from the wrong screen.
    ASSERT_NO_FATAL_FAILURE(signOut());

    // --- the administrator: the deliberation counts the new scores and proclaims again --------
    ASSERT_TRUE(walk.signIn(DemoAccounts::of(Role::administrator)));
    auto* deliberation = qobject_cast<DeliberationPage*>(openMenu(MenuId::deliberation));
    ASSERT_TRUE(deliberation) << ScreenState::describe().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !deliberation->isLoading(); }, 30'000));
    click(buttonIn(deliberation, QStringLiteral("periodChip"), QStringLiteral("P1")));
    QAbstractButton* classChip = nullptr;
    // The chip is matched by the class id it carries, not by its label, so the class deliberated
    // is the very one the teacher scored.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (auto* b : deliberation->findChildren<QAbstractButton*>(QStringLiteral("classChip")))
            if (b->isVisible() && b->property("classId").toLongLong() == classId) return (classChip = b) != nullptr;
        return false;
    }));
    click(classChip);
    // Looks the label up on every call, so it does not hold on to one that the page has replaced.
    // An absent or hidden label reads as empty, which the wait below takes for "no result yet".
    const auto subtitle = [&] {
        auto* label = deliberation->findChild<QLabel*>(QStringLiteral("resultCardSubtitle"));
        return label && label->isVisible() ? label->text() : QString();
    };
    click(buttonIn(deliberation, QStringLiteral("checkButton")));
    // The checking flag may be down before the check has begun, so a result must be on screen as
    // well.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !deliberation->isChecking() && !subtitle().isEmpty(); }, 30'000));
    // Both places take the same number because each student got exactly one new mark. For 25
    // students it reads "Déjà proclamé · 25 cote(s) modifiée(s) · 25 élèves".
    EXPECT_EQ(subtitle(), QStringLiteral("Déjà proclamé · %1 cote(s) modifiée(s) · %1 élèves").arg(students));

    click(buttonIn(deliberation, QStringLiteral("proclaimButton")));
    QDialog* proclaim = dialogNamed(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(proclaim);
    click(buttonIn(proclaim, QStringLiteral("confirmButton")));
    // The expected text no longer mentions changed marks, since the new proclamation has taken
    // them in. It differs from the text before the click, so the old result cannot end this wait
    // early.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !deliberation->isProclaiming() && !deliberation->isChecking() &&
               subtitle() == QStringLiteral("Prêt · déjà proclamé · %1 élèves").arg(students);
    }, 30'000)) << subtitle().toStdString();

    // The matrix: the best student's total and mathematics mark.
    click(buttonIn(deliberation, QStringLiteral("resultCardDetail")));
    DeliberationMatrixTable* matrix = nullptr;
    // The row count is part of the condition because the table may be on screen before its
    // students are.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        matrix = deliberation->findChild<DeliberationMatrixTable*>();
        return matrix && matrix->isVisible() && matrix->model()->rowCount() == students;
    }, 30'000));
    QAbstractItemModel* m = matrix->model();
    // Columns are found by their headings, since their positions depend on the courses of the
    // class.
    int mathsColumn = -1, totalColumn = -1, placeColumn = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString head = m->headerData(c, Qt::Horizontal).toString();
        if (head == QStringLiteral("Mathématiques")) mathsColumn = c;
        if (head == QStringLiteral("TOTAUX")) totalColumn = c;
        if (head == QStringLiteral("Place")) placeColumn = c;
    }
    // A column not found must stop the test here: its empty text would be read as 0 by `number`
    // and look like a real mark.
    ASSERT_GE(mathsColumn, 0);
    ASSERT_GE(totalColumn, 0);
    // Row 0 is taken for the best student, which the expectation on the place confirms. The name,
    // total and mark are copied out because the test leaves this page; the name later serves as
    // the search text.
    const QString studentName = m->index(0, 0).data().toString();
    const double total = number(m->index(0, totalColumn).data().toString());
    const double maths = number(m->index(0, mathsColumn).data().toString());
    EXPECT_EQ(m->index(0, placeColumn).data().toString(), QStringLiteral("1"));
    // Rules out the 0 that `number` gives for unreadable text, so the comparison with the grade
    // sheet cannot succeed on two empty cells.
    EXPECT_GT(total, 0);

    // The history: the new version current, the seed's one archived.
    QWidget* history = openMenu(MenuId::proclamations);
    ASSERT_TRUE(history) << ScreenState::describe().toStdString();
    auto* currentOnly = qobject_cast<QCheckBox*>(buttonIn(history, QStringLiteral("currentOnlySwitch")));
    ASSERT_TRUE(currentOnly);
    QTest::mouseClick(currentOnly, Qt::LeftButton, {}, QPoint(8, currentOnly->height() / 2));  // its box
    // The switch must be off, or the archived version would be filtered out and the wait for two
    // cards would run out.
    ASSERT_FALSE(currentOnly->isChecked());
    QStringList versions;
    // The list is emptied on each poll, otherwise the same cards would be counted again and again.
    // Only visible cards of this class and of P1 count.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        versions.clear();
        for (QWidget* entry : history->findChildren<QWidget*>(QStringLiteral("proclamationCard"))) {
            auto* heading = entry->findChild<QLabel*>(QStringLiteral("proclamationTitle"));
            auto* line = entry->findChild<QLabel*>(QStringLiteral("proclamationSubtitle"));
            if (entry->isVisible() && heading && line && heading->text().contains(QStringLiteral("P1")) &&
                heading->text().startsWith(classTitle + QStringLiteral(" · ")))
                versions << line->text().section(u'\n', 0, 0).section(QStringLiteral(" · "), 0, 1);
        }
        return versions.size() == 2;
    }, 30'000)) << versions.join(u'|').toStdString();
    // Sorted because the test is about which versions exist and their state, not about the order
    // of the cards.
    versions.sort();
    EXPECT_EQ(versions, (QStringList{QStringLiteral("v1 · archivée"), QStringLiteral("v2 · courante")}));

    // --- the student's grade sheet adds up to the deliberation ----------------------------------
    QWidget* studentsPage = openMenu(MenuId::students);
    ASSERT_TRUE(studentsPage) << ScreenState::describe().toStdString();
    auto* search = studentsPage->findChild<CustomSearchBar*>(QStringLiteral("studentsSearch"));
    ASSERT_TRUE(search);
    search->field()->setFocus();
    search->field()->setText(studentName);
    TailwindDataTable* table = nullptr;
    // A single row means the search has taken effect, so row 0 is the student looked for. This
    // relies on the name being unique in the school.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        table = studentsPage->findChild<TailwindDataTable*>(QStringLiteral("studentsTable"));
        return table && table->isVisible() && table->model()->rowCount() == 1;
    }, 30'000)) << ScreenState::describe().toStdString();
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {},
                      table->view()->visualRect(table->model()->index(0, 1)).center());
    QWidget* detail = ScreenState::waitFor(QStringLiteral("studentDetailContent"), 30'000);
    ASSERT_TRUE(detail) << ScreenState::describe().toStdString();
    clickTab(detail->findChild<QTabWidget*>(QStringLiteral("studentDetailTabs")), QStringLiteral("Notes"));
    StudentGradingGridView* sheetGrid = nullptr;
    // The view may be visible before it has been given its data, hence the check that the grid has
    // courses.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        sheetGrid = detail->findChild<StudentGradingGridView*>(QStringLiteral("studentGradingGrid"));
        return sheetGrid && sheetGrid->isVisible() && sheetGrid->grid().hasCourses;
    }, 30'000)) << ScreenState::describe().toStdString();
    const StudentGradingGrid g = sheetGrid->grid();  // a copy: the view may be given a newer grid
    int p1 = -1, obtained = -1, mathsRow = -1;
    // Keeps the first cell that reads "P1", should the heading row hold that text more than once.
    for (int c = 0; c < g.rows.first().cells.size(); ++c)
        if (p1 < 0 && g.rows.first().cells[c].text == QStringLiteral("P1")) p1 = c;
    for (int r = 0; r < g.rows.size(); ++r) {
        // The row's label is read from its second cell, so shorter rows are skipped before that
        // cell is accessed.
        if (g.rows[r].cells.size() < 2) continue;
        if (g.rows[r].cells[1].text == QStringLiteral("OBTENU")) obtained = r;
        if (g.rows[r].cells[1].text == QStringLiteral("Mathématiques")) mathsRow = r;
    }
    ASSERT_GE(p1, 0);
    ASSERT_GE(obtained, 0);
    ASSERT_GE(mathsRow, 0);
    // The two screens may round differently: 55.25 and its one-decimal form 55.3 lie 0.05 apart.
    // The extra thousandth absorbs the inexactness of binary fractions, while a real difference of
    // a tenth still fails.
    EXPECT_NEAR(number(sheetGrid->cellText(obtained, p1)), total, 0.051) << studentName.toStdString();
    EXPECT_NEAR(number(sheetGrid->cellText(mathsRow, p1)), maths, 0.051);

    // A 404 on a school's logo is the one failed request allowed. Comparing the rest with an empty
    // list, instead of testing for emptiness, makes a failing run print the requests concerned.
    static const QRegularExpression logo(QStringLiteral("^404 GET /api/v1/degree-schools/[^/]+/logo$"));
    QStringList failures;
    for (const QString& f : server.failures())
        if (!logo.match(f).hasMatch()) failures << f;
    EXPECT_EQ(failures, QStringList());
}

// The documents of a course's marks, held against the score grid that the teacher reads them in.
// In a period not proclaimed yet, two tests of Mathematics: a pupil with a mark of 16 in one and
// none in the other, one with 9,25 and 10, one with no mark at all. The grid totals the marks
// entered (16, 9.6, "-"); the grading sheet it prints and the class's report cards say the same,
// print the marks as entered (9,25), and give the pupil without marks neither points nor a place
// in that period.
TEST_F(DemoTeacherTermTest, GradingSheetAndReportCards_CountTheMarksAsTheScoreGrid_OnACourseWithAMarkNotEntered) {
    // --- another client enters the marks of the third period in her Mathematics classes -------------
    DemoHttp http(server.baseUrl());
    // This client has its own session beside the app's, so the marks can be entered as
    // administrator before the teacher signs in on screen.
    ASSERT_TRUE(http.signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin")));
    const QString section = http.sectionNamed(QStringLiteral("École primaire La Colline"));
    // One reply supplies the teachers, their assignments and the class rooms that the loop below
    // joins by id.
    const JsonObject week =
        http.call(QStringLiteral("POST"), QStringLiteral("/schedules/proposal"),
                  JsonObject{{"degree_school_id", JsonValue::fromQString(section)}, {"load_only", true}}, section)
            .data();
    QString marie;
    for (const Json& t : week.at("teachers").as_array())
        if (textOf(t.as_object(), "email") == QStringLiteral("enseignant@ecole-demo.test")) marie = textOf(t.as_object(), "id");
    ASSERT_FALSE(marie.isEmpty());
    // The name is stored without blanks between its parts, ready to be searched in the text of the
    // documents, from which `pagesOf` removes the blanks.
    struct Pupil {
        QString id, name, matricule;
    };
    QHash<QString, QList<Pupil>> pupilsOf;  // class uuid -> the three pupils given marks
    // For each class the teacher is assigned to, finds the third period's maximum for her course,
    // creates two tests under it and marks the first three pupils. All her classes are prepared,
    // because which one the app opens first is not known here.
    for (const Json& a : week.at("teacher_assignments").as_array()) {
        const JsonObject& assignment = a.as_object();
        if (textOf(assignment, "teacher_id") != marie) continue;
        const QString room = textOf(assignment, "class_room_id"), course = textOf(assignment, "course_id");
        JsonObject roomRow;
        for (const Json& r : week.at("class_rooms").as_array())
            if (textOf(r.as_object(), "uuid") == room) roomRow = r.as_object();
        const JsonObject context =
            http.call(QStringLiteral("GET"),
                      QStringLiteral("/academic-structure/max-courses/context?level_id=%1&option_id=%2&degree_school_id=%3")
                          .arg(textOf(roomRow, "level_id"), textOf(roomRow, "option_id"), section),
                      QByteArray(), section)
                .data();
        QString period, maxPeriod;
        for (const Json& p : context.at("periods").as_array())
            if (textOf(p.as_object(), "abbreviation") == QStringLiteral("P3")) period = textOf(p.as_object(), "id");
        // The assignment names its course by uuid, whereas the maxima refer to it by id. The
        // context's course list holds both and translates one into the other.
        QString courseId;
        for (const Json& c : context.at("courses").as_array())
            if (textOf(c.as_object(), "uuid") == course) courseId = textOf(c.as_object(), "id");
        // A maximum belongs to one period and one course, so both must match. Its uuid is what the
        // evaluations below are created under.
        for (const Json& m : context.at("max_periods").as_array())
            if (textOf(m.as_object(), "period_id") == period && textOf(m.as_object(), "course_id") == courseId)
                maxPeriod = textOf(m.as_object(), "uuid");
        ASSERT_FALSE(maxPeriod.isEmpty()) << room.toStdString();
        QStringList tests;
        // The order counts: `tests[0]` is the homework and `tests[1]` the quiz, and `score` refers
        // to them by these positions.
        for (const char* title : {"Devoir de P3", "Interrogation de P3"}) {
            const DemoHttp::Reply made =
                http.call(QStringLiteral("POST"), QStringLiteral("/period-evaluations"),
                          JsonObject{{"title", title}, {"max", 20}, {"max_period_id", JsonValue::fromQString(maxPeriod)},
                                     {"class_room_id", JsonValue::fromQString(room)}},
                          section);
            ASSERT_EQ(made.status, 201) << made.body.toStdString();
            tests << textOf(made.data(), "uuid");
        }
        const DemoHttp::Reply students = http.call(
            QStringLiteral("GET"), QStringLiteral("/students?paginate=false&class_room_id=") + room, QByteArray(), section);
        ASSERT_TRUE(students.json && students.json->is_object()) << students.body.left(300).toStdString();
        const Json& list = students.json->as_object().at("data");
        // The list arrives either directly under "data" or, in a paginated shape, one level deeper
        // under a second "data"; both are accepted.
        const JsonArray& rows = list.is_array() ? list.as_array() : list.as_object().at("data").as_array();
        ASSERT_GE(rows.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const JsonObject& s = rows[i].as_object();
            const JsonObject& p = s.at("person").as_object();
            // Last, middle and first name are joined in the order the documents print them. A
            // missing middle name adds nothing, since `textOf` gives an empty string for it.
            pupilsOf[room] << Pupil{textOf(s, "uuid"),
                                    (textOf(p, "last_name") + textOf(p, "middle_name") + textOf(p, "first_name")),
                                    textOf(s, "registration_number")};
        }
        const QList<Pupil>& pupils = pupilsOf[room];
        // Takes positions, not ids: the test, then the pupil, then the mark.
        const auto score = [&](int test, int pupil, double value) {
            return JsonObject{{"period_evaluation_id", JsonValue::fromQString(tests[test])},
                              {"student_id", JsonValue::fromQString(pupils[pupil].id)},
                              {"score", value}};
        };
        // Pupil 0 gets 16 in the first test only, pupil 1 gets 9.25 and 10, and pupil 2 appears
        // nowhere. No entry is sent for a missing mark, so it stays "not entered" and is not a 0.
        const DemoHttp::Reply marked =
            http.call(QStringLiteral("POST"), QStringLiteral("/period-evaluation-scores/bulk"),
                      JsonObject{{"scores", JsonArray{score(0, 0, 16), score(0, 1, 9.25), score(1, 1, 10)}}}, section);
        ASSERT_LT(marked.status, 300) << marked.body.toStdString();
    }
    ASSERT_FALSE(pupilsOf.isEmpty());

    // --- the teacher's score grid of that period ------------------------------------------------
    CourseDetailContent* w = openFirstCourseAsTeacher();
    ASSERT_TRUE(w && !HasFailure());
    // `openFirstCourseAsTeacher` does not wait for the evaluations, so that is done here.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !w->state()->isLoadingEvaluations(); }, 30'000));
    const ClassRoomModel room = *w->state()->selectedClassRoom();
    // Must be the same identifier the server uses as `class_room_id`, the key of `pupilsOf`; the
    // assertion below checks that the opened class is one of those prepared.
    const QString roomId = room.apiUuid().value_or(room.routeId());
    ASSERT_TRUE(pupilsOf.contains(roomId)) << roomId.toStdString();
    const QList<Pupil> pupils = pupilsOf.value(roomId);
    clickTab(w->tabs(), QStringLiteral("Cotation Période"));
    QTabWidget* subTabs = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QWidget* tab = w->findChild<QWidget*>(QStringLiteral("periodCotationTab"));
        subTabs = tab ? tab->findChild<QTabWidget*>(QStringLiteral("cotationSubTabs")) : nullptr;
        return subTabs && subTabs->isVisible() && subTabs->count() >= 3;
    }, 30'000)) << ScreenState::describe().toStdString();
    clickTab(subTabs, QStringLiteral("P3"));
    QPointer<CotationSheet> sheet;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QWidget* current = subTabs->currentWidget();
        // The tab's page may be the sheet itself or a container around it, so both are tried.
        sheet = qobject_cast<CotationSheet*>(current);
        if (!sheet && current) sheet = current->findChild<CotationSheet*>();
        // Five columns are the two leading ones, the two tests and the total. Waiting for exactly
        // that number ensures both tests are loaded, and the reads below rely on it: the first
        // test in column 2, the total in the last.
        return sheet && sheet->grid()->isVisible() && sheet->model()->columnCount() == 5 &&
               sheet->model()->rowCount() == ScoreGridModel::kHeaderRows + int(w->state()->students().size());
    }, 30'000)) << ScreenState::describe().toStdString() << " ; "
                 << (sheet ? sheet->model()->columnCount() : -1);
    // The grid's total of each of the three pupils, and the mark it shows for 9,25.
    QStringList totals;
    QString entered;
    const int totalColumn = sheet->model()->columnCount() - 1;
    for (const Pupil& pupil : pupils) {
        int row = -1;
        // The grid lists the students in the order of the state, so a pupil's position there plus
        // the header rows gives the row.
        for (int s = 0; s < w->state()->students().size(); ++s)
            if (w->state()->students()[s].routeId == pupil.id) row = ScoreGridModel::kHeaderRows + s;
        ASSERT_GE(row, 0) << pupil.id.toStdString();
        totals << sheet->model()->index(row, totalColumn).data().toString();
        if (pupil.id == pupils[1].id) entered = sheet->model()->index(row, 2).data().toString();
    }
    // The mean of 9.25 and 10 is 9.625, shown as 9.6. The lone 16 stays 16, where counting the
    // missing mark as 0 would halve it to 8, and no mark at all shows as "-".
    EXPECT_EQ(totals, (QStringList{QStringLiteral("16"), QStringLiteral("9.6"), QStringLiteral("-")}));
    EXPECT_EQ(entered, QStringLiteral("9.25"));

    // --- the grading sheet it prints --------------------------------------------------------------
    click(sheet->findChild<QAbstractButton*>(QStringLiteral("cotationPrintButton")));
    AppPdfPreviewDialog* preview = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppPdfPreviewDialog*>(top); d && d->isVisible()) preview = d;
        return preview != nullptr;
    }, 30'000)) << ScreenState::describe().toStdString();
    // The text is taken before the dialog is dismissed. The pages are joined, so it does not
    // matter on which one a pupil's row falls.
    const QString sheetText = pagesOf(*preview->document()).join(QString());
    preview->reject();
    // The pupil's row: name, matricule, each mark as entered, then the total as the grid has it.
    const QString marks[3] = {QStringLiteral("16"), QStringLiteral("9,25") + QStringLiteral("10"), QString()};
    // With blanks removed, a row is one run of characters. After name and number, the first
    // pupil's ends in "1616" (mark, then total), the second's in "9,25109,6", and the third's adds
    // nothing.
    for (int i = 0; i < 3; ++i) {
        const QString row = pupils[i].name + pupils[i].matricule + marks[i] + printed(totals[i]);
        EXPECT_TRUE(sheetText.contains(row)) << row.toStdString() << "\n" << sheetText.toStdString();
    }
    // Nothing entered, no total at all (not 0).
    EXPECT_FALSE(sheetText.contains(pupils[2].name + pupils[2].matricule + QStringLiteral("0"))) << sheetText.toStdString();

    // --- the class's report cards -----------------------------------------------------------------
    JsonArray ids;
    // The cards are requested in the order of `pupils`, and the checks below take page i as the
    // card of pupil i.
    for (const Pupil& p : pupils) ids.push_back(JsonValue::fromQString(p.id));
    const DemoHttp::Reply cards = http.call(QStringLiteral("POST"), QStringLiteral("/class-rooms/%1/bulletins/pdf").arg(roomId),
                                            JsonObject{{"student_ids", ids}}, section);
    ASSERT_EQ(cards.status, 200) << cards.body.left(300).toStdString();
    const QStringList pages = pagesOf(cards.body);
    // One page per pupil, which also makes the indexing below valid.
    ASSERT_EQ(pages.size(), 3);
    // Between `from` and `to` on a page: one row of the report card.
    const auto between = [](const QString& page, const QString& from, const QString& to) {
        // The end marker is searched only after the start marker, so "Place1er/25*" between
        // "Place" and "*" gives "1er/25". If either is missing the result is empty. Markers must
        // contain no blanks, as the page text has none.
        const qsizetype at = page.indexOf(from);
        const qsizetype end = at < 0 ? -1 : page.indexOf(to, at + from.size());
        return at < 0 || end < 0 ? QString() : page.mid(at + from.size(), end - at - from.size());
    };
    for (int i = 0; i < 3; ++i) {
        // The Mathematics row: the first term, then the third period and the second term's total,
        // both the grid's total while the term has nothing else.
        const QString maths = between(pages[i], QStringLiteral("Mathématiques"), QStringLiteral("Maxima"));
        ASSERT_FALSE(maths.isEmpty()) << pages[i].toStdString();
        // The row must show the total twice in a run: "1616" for the first pupil, "9,69,6" for the
        // second. The third is left out because his total prints as blank, and every string
        // contains an empty one, so the check would prove nothing.
        if (i < 2) {
            EXPECT_TRUE(maths.contains(printed(totals[i]) + printed(totals[i]))) << maths.toStdString();
        }
        // A percentage and a place in each column the pupil has points in: the pupil without marks
        // has none in the third period and the second term (the first term, its exam and the year
        // have them), where counting his marks as 0 tied him with every other such pupil.
        const QString percentages = between(pages[i], QStringLiteral("Pourcentage"), QStringLiteral("Place"));
        const QString places = between(pages[i], QStringLiteral("Place"), QStringLiteral("*"));
        // Seven columns with points for a pupil with marks; without them the third period and the
        // second term drop out, which leaves five.
        const int columns = i < 2 ? 7 : 5;
        EXPECT_EQ(percentages.count(u'%'), columns) << i << " : " << percentages.toStdString();
        // A place is printed as rank and class size, so counting "/25" counts the places. It
        // depends on the demo class having 25 pupils.
        EXPECT_EQ(places.count(QStringLiteral("/25")), columns) << i << " : " << places.toStdString();
    }
    // The pupil with 16 is the first of the period: "1er" in both its columns.
    EXPECT_TRUE(between(pages[0], QStringLiteral("Place"), QStringLiteral("*")).contains(QStringLiteral("1er/251er/25")))
        << pages[0].toStdString();
}

}  // namespace
