// The demo school's timetables in the whole app against the real veltra-demo-server: the teacher
// opens "Horaire" on her own timetable, one grid per class she teaches, and her weekly load; the
// administrator opens the planner on a class whose week cannot be completed, is told so, saves
// only after confirming, and the weekly check of that week is not valid.
#include "support/app_run.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/navigation/snack_bar.h"
#include "features/timetable/presentation/state/schedules_cubit.h"
#include "features/timetable/presentation/widgets/schedule_table.h"
#include "features/timetable_checks/presentation/pages/teachers_weekly_hours_view.h"
#include "features/timetable_checks/presentation/widgets/teacher_hours_card.h"
#include "features/timetable_page/presentation/pages/schedules_page.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

QString serverBinary() { return QStringLiteral(VELTRA_DEMO_SERVER_BINARY); }

// The demo sections have no logo: the header asks and is told so.
QStringList unexpected(const QStringList& failures) {
    static const QRegularExpression logo(QStringLiteral("^404 GET /api/v1/degree-schools/[^/]+/logo$"));
    QStringList out;
    for (const QString& line : failures)
        if (!logo.match(line).hasMatch()) out << line;
    return out;
}

class DemoTimetableJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.output().toStdString();
        AppRun::begin(server.baseUrl());
    }
    void TearDown() override { AppRun::end(window); }

    template <typename T = QWidget>
    static T* shown(const QString& name) {
        return ScreenState::shown<T>(name);
    }
    template <typename T = QWidget>
    static T* waitFor(const QString& name, int timeoutMs = 30'000) {
        return ScreenState::waitFor<T>(name, timeoutMs);
    }
    static void click(QWidget* w) {
        ASSERT_TRUE(w) << "rien à cliquer";
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // The visible dialog holding a button of that text, its button.
    static QPushButton* dialogButton(const QString& text) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                for (QPushButton* b : dialog->findChildren<QPushButton*>())
                    if (b->isVisible() && b->text().remove(u'&') == text) return b;
        return nullptr;
    }
    static QString dialogText() {
        QStringList out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                for (QLabel* l : dialog->findChildren<QLabel*>()) out << l->text();
        return out.join(u'\n');
    }

    // Signed in on the secondary section, where the demo teacher gives Mathematics, and on the
    // timetable page opened from the sidebar.
    SchedulesPage* openTimetableAs(DemoAccount::Role role) {
        window.resize(1400, 900);
        window.show();
        TestSupport::await(AppMain::startUp(&window));
        const ::testing::AssertionResult signedIn = walk.signIn(DemoAccounts::of(role), QStringLiteral("Secondaire"));
        EXPECT_TRUE(signedIn);
        if (!signedIn) return nullptr;
        for (const MenuEntry& entry : walk.entries(MenuSurface::sidebar))
            if (entry.menuIndex == MenuIds::index(MenuId::timetable))
                return qobject_cast<SchedulesPage*>(walk.open(entry));
        ADD_FAILURE() << "pas de menu Horaire";
        return nullptr;
    }
    // The visible grids of `root` and how many of their cells name `course`.
    static std::pair<int, int> gridsNaming(QWidget* root, const QString& course) {
        int grids = 0;
        int lessons = 0;
        for (auto* table : root->findChildren<ScheduleTable*>()) {
            if (!table->isVisibleTo(root)) continue;
            ++grids;
            const QAbstractItemModel* model = table->view()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 1; c < model->columnCount(); ++c)
                    if (model->index(r, c).data().toString().contains(course)) ++lessons;
        }
        return {grids, lessons};
    }
    static void choose(QComboBox* box, const QString& text) {
        ASSERT_TRUE(box);
        ASSERT_TRUE(TestSupport::waitUntil([&] { return box->isEnabled() && box->findText(text) >= 0; }, 30'000))
            << text.toStdString();
        const int index = box->findText(text);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    QTemporaryDir dataDir;
    DemoServerProcess server{serverBinary(), dataDir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
};

TEST_F(DemoTimetableJourneyTest, Teacher_HerOwnTimetableOneGridPerClass_AndHerWeeklyLoad) {
    SchedulesPage* page = openTimetableAs(DemoAccount::Role::teacher);
    ASSERT_TRUE(page);
    auto* heading = waitFor<QLabel>(QStringLiteral("schedulesTeacherHeading"), 60'000);
    ASSERT_TRUE(heading) << "pas d'horaire de l'enseignante";
    EXPECT_EQ(heading->text(), QStringLiteral("Vos horaires · 5 classe(s) — faites défiler"));
    EXPECT_EQ(shown(QStringLiteral("schedulesTeacherEmpty")), nullptr);
    // One grid per class, each with her Mathematics lessons: every lesson the server holds for her.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridsNaming(page, QStringLiteral("Mathématiques")).first == 5; }));
    const qsizetype lessons = page->cubit()->state().schedules.size();
    EXPECT_GE(lessons, 20);
    EXPECT_EQ(gridsNaming(page, QStringLiteral("Mathématiques")).second, lessons);

    // "Votre charge horaire": her own card, five hours of Mathematics in each of six classes.
    auto* hours = waitFor<QToolButton>(QStringLiteral("schedulesWeeklyHours"));
    ASSERT_TRUE(hours);
    EXPECT_EQ(hours->text(), QStringLiteral("Votre charge horaire"));
    click(hours);
    TeachersWeeklyHoursView* view = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            for (auto* v : page->findChildren<TeachersWeeklyHoursView*>())
                if (v->isVisible() && v->builtCardCount() > 0) view = v;
            return view != nullptr;
        },
        60'000))
        << "pas de carte";
    EXPECT_EQ(view->title(), QStringLiteral("Votre charge horaire"));
    ASSERT_EQ(view->cards().size(), 1);
    EXPECT_EQ(view->cards().first()->findChild<QLabel*>(QStringLiteral("teacherCardLoad"))->text(),
              QStringLiteral("30 h"));
    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

TEST_F(DemoTimetableJourneyTest, Planner_IncompleteClassSaidAndSavedOnlyOnceConfirmed_ItsWeeklyCheckNotValid) {
    SchedulesPage* page = openTimetableAs(DemoAccount::Role::administrator);
    ASSERT_TRUE(page);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return page->filtersLoaded(); }, 60'000));
    auto* generate = waitFor<QToolButton>(QStringLiteral("timetableGenerateButton"));
    ASSERT_TRUE(generate);
    click(generate);
    auto* all = waitFor<QCheckBox>(QStringLiteral("proposalScopeAll"));
    ASSERT_TRUE(all) << "pas de choix de la portée";
    if (all->isChecked()) click(all);
    auto* level = waitFor<QComboBox>(QStringLiteral("proposalScopeLevel"));
    ASSERT_TRUE(level) << "pas de choix du niveau";
    choose(level, QStringLiteral("2e humanités"));
    choose(shown<QComboBox>(QStringLiteral("proposalScopeOption")), QStringLiteral("Commerciale et gestion"));
    click(shown(QStringLiteral("proposalScopeContinue")));

    // The class whose Mathematics the demo teacher cannot give: the banner, "Résoudre", and the
    // toolbar's "Enregistrer" instead of "Valider".
    auto* banner = waitFor<QLabel>(QStringLiteral("classProposalBannerText"), 60'000);
    ASSERT_TRUE(banner) << "pas de bandeau";
    EXPECT_TRUE(banner->text().startsWith(QStringLiteral("Heures incomplètes pour Mathématiques")))
        << banner->text().toStdString();
    EXPECT_TRUE(waitFor(QStringLiteral("classProposalResolveButton")));
    auto* save = waitFor<QPushButton>(QStringLiteral("plannerSave"));
    ASSERT_TRUE(save);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return save->text().contains(QStringLiteral("Enregistrer")); }))
        << save->text().toStdString();

    // Saving asks first.
    click(save);
    ASSERT_TRUE(TestSupport::waitUntil([] { return dialogButton(QStringLiteral("Enregistrer")) != nullptr; }));
    EXPECT_TRUE(dialogText().contains(QStringLiteral("Des matières restent incomplètes (0/x ou n/x).")))
        << dialogText().toStdString();
    click(dialogButton(QStringLiteral("Enregistrer")));
    // The planner's word, then the page's once the planner has closed.
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            QLabel* bar = SnackBar::current(&window);
            return bar && (bar->text() == QStringLiteral("Grille enregistrée malgré les conflits.") ||
                           bar->text() == QStringLiteral("Emplois du temps enregistrés"));
        },
        30'000));

    // The weekly check of that week: not valid, and it says which course lacks hours.
    auto* check = waitFor<QToolButton>(QStringLiteral("schedulesWeeklyCheck"));
    ASSERT_TRUE(check);
    click(check);
    auto* verify = waitFor<QToolButton>(QStringLiteral("availabilityCheckVerify"), 60'000);
    ASSERT_TRUE(verify);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return verify->isEnabled(); }, 60'000));
    click(verify);
    QLabel* result = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            result = shown<QLabel>(QStringLiteral("availabilityCheckBannerText"));
            return result && !result->text().isEmpty();
        },
        60'000))
        << "pas de verdict";
    EXPECT_NE(result->text(), QStringLiteral("Horaire valide avec les contraintes déjà cochées"));
    EXPECT_TRUE(result->text().contains(QStringLiteral("Mathématiques 0/5 h"))) << result->text().toStdString();
    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

}  // namespace
