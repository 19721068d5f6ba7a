// The demo school's timetables in the whole app against the real veltra-demo-server: the teacher
// opens "Horaire" on her own timetable, one grid per class she teaches, prints it, and reads her
// weekly load; the administrator opens the planner on a class where she is placed at an hour she
// teaches in the other section, is told so, saves only after confirming, and the weekly check of
// that week is not valid.
#include "support/app_run.h"
#include "support/demo_http.h"
#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "core/utils/json.h"
#include "core/navigation/snack_bar.h"
#include "features/timetable/presentation/state/schedules_cubit.h"
#include "features/timetable/presentation/widgets/schedule_table.h"
#include "features/timetable_checks/presentation/pages/teachers_weekly_hours_view.h"
#include "features/timetable_checks/presentation/widgets/teacher_hours_card.h"
#include "features/timetable_page/presentation/pages/schedules_page.h"
#include "shell/menu_id.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QHash>
#include <QSet>
#include <QSignalSpy>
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
#include <QUuid>

#include <algorithm>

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
    EXPECT_EQ(heading->text(), QStringLiteral("Vos horaires · 3 classe(s) — faites défiler"));
    EXPECT_EQ(shown(QStringLiteral("schedulesTeacherEmpty")), nullptr);
    // One grid per class, each with her Mathematics lessons: every lesson the server holds for her.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return gridsNaming(page, QStringLiteral("Mathématiques")).first == 3; }));
    const qsizetype lessons = page->cubit()->state().schedules.size();
    EXPECT_EQ(lessons, 15);
    EXPECT_EQ(gridsNaming(page, QStringLiteral("Mathématiques")).second, lessons);

    // Her own week printed from her page: the server's teacher sheet, in the preview.
    QSignalSpy ready(page, &SchedulesPage::documentReady);
    server.clearWrites();
    click(waitFor<QToolButton>(QStringLiteral("schedulesTeacherPrint")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return ready.count() == 1; }, 30'000)) << "pas d'aperçu";
    EXPECT_EQ(ready.at(0).at(0).toString(), QStringLiteral("Marie Kabila"));
    EXPECT_TRUE(ready.at(0).at(2).toByteArray().startsWith("%PDF"));
    EXPECT_TRUE(server.writes().contains(QStringLiteral("POST /schedules/teacher-pdf"))) << server.writes().join(u' ').toStdString();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) dialog->reject();

    // "Votre charge horaire": her own card, five hours of Mathematics in each of her three classes of the section.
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
              QStringLiteral("15 h"));
    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

// The demo teacher gives Mathematics in both sections. A week of her secondary class "7e année EB"
// saved with one of her lessons at an hour she teaches in the primary section (whose days and hours
// are records of their own): the planner opened on that class says a teacher is in two classes at
// once and saves only once confirmed, and the weekly check of that week names her other class.
TEST_F(DemoTimetableJourneyTest, Planner_HerLessonWhereSheTeachesInTheOtherSection_IsAConflict_SavedOnceConfirmed) {
    // --- another client saves that week --------------------------------------------------------
    DemoHttp http(server.baseUrl());
    ASSERT_TRUE(http.signIn(QStringLiteral("admin@ecole-demo.test"), QStringLiteral("demo-admin")));
    const QString primary = http.sectionNamed(QStringLiteral("École primaire La Colline"));
    const QString secondary = http.sectionNamed(QStringLiteral("Humanités La Colline"));
    ASSERT_FALSE(primary.isEmpty() || secondary.isEmpty());
    const auto weekOf = [&](const QString& section) {
        return http
            .call(QStringLiteral("POST"), QStringLiteral("/schedules/proposal"),
                  JsonObject{{"degree_school_id", JsonValue::fromQString(section)}, {"load_only", true}}, section)
            .data();
    };
    const auto textOf = [](const Json& v) { return v.is_string() ? JsonValue::toQString(v.get_string()) : QString(); };
    const auto byId = [&](const JsonObject& week, const char* list, const char* field) {
        QHash<QString, QString> out;  // uuid -> field
        for (const Json& row : week.at(list).as_array())
            out.insert(textOf(row.at("uuid")), textOf(row.at(field)));
        return out;
    };
    const JsonObject primaryWeek = weekOf(primary), week = weekOf(secondary);
    QString marie;
    for (const Json& t : primaryWeek.at("teachers").as_array())
        if (textOf(t.at("email")) == QStringLiteral("enseignant@ecole-demo.test")) marie = textOf(t.at("id"));
    ASSERT_FALSE(marie.isEmpty());
    const auto hers = [&](const JsonObject& w) {
        QSet<QString> pairs;  // "class|course"
        for (const Json& a : w.at("teacher_assignments").as_array())
            if (textOf(a.at("teacher_id")) == marie) pairs.insert(textOf(a.at("class_room_id")) + u'|' + textOf(a.at("course_id")));
        return pairs;
    };
    // Her primary hours, as a weekday and a start.
    QSet<QString> herPrimaryTimes;
    {
        const auto days = byId(primaryWeek, "study_days", "title"), hours = byId(primaryWeek, "study_hours", "start_time");
        const QSet<QString> pairs = hers(primaryWeek);
        for (const Json& c : primaryWeek.at("classes").as_array())
            for (const Json& p : c.at("placements").as_array())
                if (pairs.contains(textOf(c.at("class_room_id")) + u'|' + textOf(p.at("course_id"))))
                    herPrimaryTimes.insert(days.value(textOf(p.at("study_day_id"))) + u' ' +
                                           hours.value(textOf(p.at("study_hour_id"))));
    }
    ASSERT_FALSE(herPrimaryTimes.isEmpty());
    QString room;
    for (const Json& r : week.at("class_rooms").as_array())
        if (textOf(r.at("code")) == QStringLiteral("7EB")) room = textOf(r.at("uuid"));
    JsonArray placements;
    for (const Json& c : week.at("classes").as_array())
        if (textOf(c.at("class_room_id")) == room) placements = c.at("placements").as_array();
    const QSet<QString> pairs = hers(week);
    const auto mine = std::find_if(placements.begin(), placements.end(), [&](const Json& p) {
        return pairs.contains(room + u'|' + textOf(p.at("course_id")));
    });
    ASSERT_NE(mine, placements.end()) << "pas de cours de l'enseignante en 7e année EB";
    // A cell of the class free at one of her primary hours takes her lesson.
    bool moved = false;
    for (const Json& day : week.at("study_days").as_array())
        for (const Json& hour : week.at("study_hours").as_array()) {
            if (moved || !herPrimaryTimes.contains(textOf(day.at("title")) + u' ' + textOf(hour.at("start_time")))) continue;
            const bool taken = std::any_of(placements.begin(), placements.end(), [&](const Json& p) {
                return p.at("study_day_id") == day.at("uuid") && p.at("study_hour_id") == hour.at("uuid");
            });
            if (taken) continue;
            mine->as_object()["study_day_id"] = day.at("uuid");
            mine->as_object()["study_hour_id"] = hour.at("uuid");
            moved = true;
        }
    ASSERT_TRUE(moved) << "aucune heure libre de la classe où elle enseigne en primaire";
    JsonArray lessons;
    for (Json& p : placements) {
        JsonObject lesson = p.as_object();
        lesson["uuid"] = JsonValue::fromQString(QUuid::createUuid().toString(QUuid::WithoutBraces));
        lessons.push_back(lesson);
    }
    const DemoHttp::Reply saved =
        http.call(QStringLiteral("POST"), QStringLiteral("/schedules/bulk-sync"),
                  JsonObject{{"class_rooms", JsonArray{JsonObject{{"class_room_id", JsonValue::fromQString(room)},
                                                                  {"schedules", lessons}}}}},
                  secondary);
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();

    // --- the administrator opens the planner on that class ------------------------------------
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
    choose(level, QStringLiteral("7e année"));
    choose(shown<QComboBox>(QStringLiteral("proposalScopeOption")), QStringLiteral("Éducation de base"));
    click(shown(QStringLiteral("proposalScopeContinue")));

    // The conflict, "Résoudre", and the toolbar's "Enregistrer" instead of "Valider".
    auto* banner = waitFor<QLabel>(QStringLiteral("classProposalBannerText"), 60'000);
    ASSERT_TRUE(banner) << "pas de bandeau";
    EXPECT_TRUE(banner->text().startsWith(QStringLiteral("Conflit : un enseignant est dans deux classes à la même heure.")))
        << banner->text().toStdString();
    EXPECT_TRUE(waitFor(QStringLiteral("classProposalResolveButton")));
    auto* save = waitFor<QPushButton>(QStringLiteral("plannerSave"));
    ASSERT_TRUE(save);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return save->text().contains(QStringLiteral("Enregistrer")); }))
        << save->text().toStdString();

    // Saving asks first.
    click(save);
    ASSERT_TRUE(TestSupport::waitUntil([] { return dialogButton(QStringLiteral("Enregistrer")) != nullptr; }));
    EXPECT_TRUE(dialogText().contains(QStringLiteral("Un enseignant est sur deux classes au même moment")))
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

    // The weekly check of that week: not valid, and it names her other class.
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
    EXPECT_TRUE(result->text().contains(QStringLiteral("donne déjà cours à cette heure en"))) << result->text().toStdString();
    EXPECT_EQ(unexpected(server.failures()), QStringList());
}

}  // namespace
