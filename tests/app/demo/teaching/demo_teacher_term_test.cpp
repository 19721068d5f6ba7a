// A teacher's term against the demo back end (the real veltra-demo-server as its own process), in
// the whole app as the users click it: the teacher adds an evaluation to the first period of his
// mathematics class and scores every student; the administrator's deliberation of that period
// then counts the scores changed since its proclamation, proclaims it again (the history keeps
// the former version, archived), and a student's grade sheet adds up to the deliberation's totals.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/navigation/snack_bar.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Role = DemoAccount::Role;

void click(QWidget* w) {
    ASSERT_TRUE(w) << "rien à cliquer ; " << ScreenState::describe().toStdString();
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The visible button of that name (and text, when given) in `root`.
QAbstractButton* buttonIn(QWidget* root, const QString& name, const QString& text = {}) {
    QAbstractButton* found = nullptr;
    TestSupport::waitUntil([&] {
        for (auto* b : root->findChildren<QAbstractButton*>(name))
            if (b->isVisible() && (text.isEmpty() || b->text() == text)) return (found = b) != nullptr;
        return false;
    });
    return found;
}

QDialog* dialogNamed(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) return (found = d) != nullptr;
        return false;
    });
    return found;
}

void clickTab(QTabWidget* tabs, const QString& title) {
    ASSERT_TRUE(tabs);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            ASSERT_TRUE(TestSupport::waitUntil([&] { return tabs->currentIndex() == i; }));
            return;
        }
    FAIL() << "pas d'onglet " << title.toStdString();
}

double number(const QString& text) { return QString(text).remove(u'%').toDouble(); }

class DemoTeacherTermTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
        window.resize(DemoMenuWalk::widthOf(MenuSurface::sidebar), 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
    }
    void TearDown() override { AppRun::end(window); }

    QWidget* openMenu(MenuId menu) {
        for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar))
            if (entry.menuIndex == MenuIds::index(menu) && !entry.footer) return walk.open(entry);
        return nullptr;
    }
    void signOut() {
        ASSERT_TRUE(openMenu(MenuId::profile)) << ScreenState::describe().toStdString();
        click(ScreenState::waitFor(QStringLiteral("logoutTile")));
        click(ScreenState::waitFor(QStringLiteral("logoutConfirmButton")));
        ASSERT_TRUE(ScreenState::waitFor(QStringLiteral("emailField"))) << ScreenState::describe().toStdString();
    }
    bool snackReads(const QRegularExpression& text) {
        return TestSupport::waitUntil(
            [&] {
                QLabel* bar = SnackBar::current(&window);
                return bar && text.match(bar->text()).hasMatch();
            },
            30'000);
    }

    QTemporaryDir dir;
    DemoServerProcess server{QStringLiteral(VELTRA_DEMO_SERVER_BINARY), dir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
};

TEST_F(DemoTeacherTermTest, TeacherScoresAnEvaluation_TheDeliberationCountsIt_ProclaimedAgain_TheGradeSheetAddsUp) {
    // --- the teacher: a new evaluation of the first period, every student scored ---------------
    ASSERT_TRUE(walk.signIn(DemoAccounts::of(Role::teacher)));
    QWidget* courses = openMenu(MenuId::courses);
    ASSERT_TRUE(courses) << ScreenState::describe().toStdString();
    QWidget* card = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (QWidget* c : courses->findChildren<QWidget*>(QStringLiteral("teacherCourseCard")))
            if (c->isVisible()) return (card = c) != nullptr;
        return false;
    }, 30'000)) << ScreenState::describe().toStdString();
    click(card);
    auto* workspace = ScreenState::waitFor(QStringLiteral("courseDetailContent"), 30'000);
    auto* w = qobject_cast<CourseDetailContent*>(workspace);
    ASSERT_TRUE(w) << ScreenState::describe().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return w->state()->selectedClassRoom() && !w->state()->isLoadingClassData() && !w->state()->isLoadingMaxPeriods() &&
               !w->state()->students().isEmpty() && !w->state()->allPeriods().isEmpty();
    }, 30'000));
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
    EXPECT_TRUE(period->currentText().contains(QStringLiteral("Période 1"))) << period->currentText().toStdString();
    auto* title = form->findChild<QLineEdit*>(QStringLiteral("evaluationTitleField"));
    auto* max = form->findChild<QLineEdit*>(QStringLiteral("evaluationMaxField"));
    ASSERT_TRUE(title && max);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Interrogation 2"));
    max->setFocus();
    QTest::keyClicks(max, QStringLiteral("10"));
    click(buttonIn(form, QStringLiteral("evaluationFormSave")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !form || !form->isVisible(); }, 30'000));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return w->state()->periodEvaluations().size() >= 2 && !w->state()->isLoadingEvaluations();
    }, 30'000));

    clickTab(w->tabs(), QStringLiteral("Cotation Période"));
    // Watched through a guard: the tab makes its sheets anew when its number of sub-tabs changes.
    QPointer<CotationSheet> sheet;
    int column = -1;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QWidget* periodTab = w->findChild<QWidget*>(QStringLiteral("periodCotationTab"));
        sheet = periodTab ? periodTab->findChild<CotationSheet*>(QStringLiteral("cotationSheet0")) : nullptr;
        if (!sheet || !sheet->grid()->isVisible()) return false;
        for (int c = 2; c < sheet->model()->columnCount(); ++c)
            if (sheet->model()->index(0, c).data().toString().startsWith(QStringLiteral("INTERROGATION 2"))) column = c;
        return column >= 0 && sheet->model()->rowCount() == ScoreGridModel::kHeaderRows + students;
    }, 30'000)) << [&] {
        QStringList heads;
        for (int c = 0; sheet && c < sheet->model()->columnCount(); ++c) heads << sheet->model()->index(0, c).data().toString();
        return (heads.join(u'|') + QStringLiteral(" ; lignes ") + QString::number(sheet ? sheet->model()->rowCount() : -1) +
                QStringLiteral(" ; ") + ScreenState::describe())
            .toStdString();
    }();
    EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("cotationHeading"))->text().startsWith(QStringLiteral("P1 — Max: ")));
    QTableView* grid = sheet->grid();
    for (int s = 0; s < students; ++s) {
        const QModelIndex index = sheet->model()->index(ScoreGridModel::kHeaderRows + s, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        if (!grid->indexWidget(index)) grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        ASSERT_TRUE(editor) << "cellule " << s;
        editor->selectAll();
        QTest::keyClicks(editor, QString::number(4 + s % 7));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    click(buttonIn(sheet, QStringLiteral("cotationSaveButton")));
    QDialog* confirm = dialogNamed(QStringLiteral("gradeConfirmDialog"));
    ASSERT_TRUE(confirm) << ScreenState::describe().toStdString();
    EXPECT_EQ(confirm->findChild<QLabel*>(QStringLiteral("gradeConfirmTitle"))->text(), QStringLiteral("Enregistrement définitif"));
    click(confirm->findChild<QAbstractButton*>(QStringLiteral("gradeConfirmOk")));
    ASSERT_TRUE(snackReads(QRegularExpression(QStringLiteral("^%1 cotes enregistrées\\.$").arg(students))))
        << ScreenState::describe().toStdString();
    // The saved marks come back locked once the workspace has read them again.
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return sheet && !w->state()->isLoadingEvaluations() &&
               sheet->model()->index(ScoreGridModel::kHeaderRows, column).data(ScoreGridModel::LockedRole).toBool();
    }, 30'000));
    waitUntilQuiet(server);
    ASSERT_NO_FATAL_FAILURE(signOut());

    // --- the administrator: the deliberation counts the new scores and proclaims again --------
    ASSERT_TRUE(walk.signIn(DemoAccounts::of(Role::administrator)));
    auto* deliberation = qobject_cast<DeliberationPage*>(openMenu(MenuId::deliberation));
    ASSERT_TRUE(deliberation) << ScreenState::describe().toStdString();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !deliberation->isLoading(); }, 30'000));
    click(buttonIn(deliberation, QStringLiteral("periodChip"), QStringLiteral("P1")));
    QAbstractButton* classChip = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        for (auto* b : deliberation->findChildren<QAbstractButton*>(QStringLiteral("classChip")))
            if (b->isVisible() && b->property("classId").toLongLong() == classId) return (classChip = b) != nullptr;
        return false;
    }));
    click(classChip);
    const auto subtitle = [&] {
        auto* label = deliberation->findChild<QLabel*>(QStringLiteral("resultCardSubtitle"));
        return label && label->isVisible() ? label->text() : QString();
    };
    click(buttonIn(deliberation, QStringLiteral("checkButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !deliberation->isChecking() && !subtitle().isEmpty(); }, 30'000));
    EXPECT_EQ(subtitle(), QStringLiteral("Déjà proclamé · %1 cote(s) modifiée(s) · %1 élèves").arg(students));

    click(buttonIn(deliberation, QStringLiteral("proclaimButton")));
    QDialog* proclaim = dialogNamed(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(proclaim);
    click(buttonIn(proclaim, QStringLiteral("confirmButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return !deliberation->isProclaiming() && !deliberation->isChecking() &&
               subtitle() == QStringLiteral("Prêt · déjà proclamé · %1 élèves").arg(students);
    }, 30'000)) << subtitle().toStdString();

    // The matrix: the best student's total and mathematics mark.
    click(buttonIn(deliberation, QStringLiteral("resultCardDetail")));
    DeliberationMatrixTable* matrix = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        matrix = deliberation->findChild<DeliberationMatrixTable*>();
        return matrix && matrix->isVisible() && matrix->model()->rowCount() == students;
    }, 30'000));
    QAbstractItemModel* m = matrix->model();
    int mathsColumn = -1, totalColumn = -1, placeColumn = -1;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString head = m->headerData(c, Qt::Horizontal).toString();
        if (head == QStringLiteral("Mathématiques")) mathsColumn = c;
        if (head == QStringLiteral("TOTAUX")) totalColumn = c;
        if (head == QStringLiteral("Place")) placeColumn = c;
    }
    ASSERT_GE(mathsColumn, 0);
    ASSERT_GE(totalColumn, 0);
    const QString studentName = m->index(0, 0).data().toString();
    const double total = number(m->index(0, totalColumn).data().toString());
    const double maths = number(m->index(0, mathsColumn).data().toString());
    EXPECT_EQ(m->index(0, placeColumn).data().toString(), QStringLiteral("1"));
    EXPECT_GT(total, 0);

    // The history: the new version current, the seed's one archived.
    QWidget* history = openMenu(MenuId::proclamations);
    ASSERT_TRUE(history) << ScreenState::describe().toStdString();
    auto* currentOnly = qobject_cast<QCheckBox*>(buttonIn(history, QStringLiteral("currentOnlySwitch")));
    ASSERT_TRUE(currentOnly);
    QTest::mouseClick(currentOnly, Qt::LeftButton, {}, QPoint(8, currentOnly->height() / 2));  // its box
    ASSERT_FALSE(currentOnly->isChecked());
    QStringList versions;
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
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        sheetGrid = detail->findChild<StudentGradingGridView*>(QStringLiteral("studentGradingGrid"));
        return sheetGrid && sheetGrid->isVisible() && sheetGrid->grid().hasCourses;
    }, 30'000)) << ScreenState::describe().toStdString();
    const StudentGradingGrid g = sheetGrid->grid();  // a copy: the view may be given a newer grid
    int p1 = -1, obtained = -1, mathsRow = -1;
    for (int c = 0; c < g.rows.first().cells.size(); ++c)
        if (p1 < 0 && g.rows.first().cells[c].text == QStringLiteral("P1")) p1 = c;
    for (int r = 0; r < g.rows.size(); ++r) {
        if (g.rows[r].cells.size() < 2) continue;
        if (g.rows[r].cells[1].text == QStringLiteral("OBTENU")) obtained = r;
        if (g.rows[r].cells[1].text == QStringLiteral("Mathématiques")) mathsRow = r;
    }
    ASSERT_GE(p1, 0);
    ASSERT_GE(obtained, 0);
    ASSERT_GE(mathsRow, 0);
    EXPECT_NEAR(number(sheetGrid->cellText(obtained, p1)), total, 0.051) << studentName.toStdString();
    EXPECT_NEAR(number(sheetGrid->cellText(mathsRow, p1)), maths, 0.051);

    static const QRegularExpression logo(QStringLiteral("^404 GET /api/v1/degree-schools/[^/]+/logo$"));
    QStringList failures;
    for (const QString& f : server.failures())
        if (!logo.match(f).hasMatch()) failures << f;
    EXPECT_EQ(failures, QStringList());
}

}  // namespace
