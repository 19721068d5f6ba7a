// Marks, roll calls and offline creations, two people at once on one demo server: the teacher in
// the app, the administrator in her own session.
//   - The administrator corrects marks while the teacher's grid is open; the teacher's save sends
//     her one mark only, the corrections stay, and a mark both changed is shown in its cell.
//   - Both take the roll call of one lesson: one call, both people's marks in it.
//   - A student created offline with a matricule the other client gave meanwhile is not sent: the
//     conflicts page shows it with the reason, and it is not sent again by itself.
#include "two_clients/two_clients_fixture.h"

#include "core/navigation/snack_bar.h"
#include "core/utils/json_parse.h"

#include "core/local/sync/sync_conflict_resolver.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/local/sync_conflict_store.h"
#include "core/local/sync_coordinator.h"
#include "core/presentation/pages/sync_conflicts_page.h"
#include "features/attendance/presentation/widgets/attendance_session_tab.h"
#include "features/attendance/presentation/widgets/class_attendance_week_table.h"
#include "features/course_workspace/presentation/pages/course_detail_content.h"
#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace/presentation/widgets/cotation_sheet.h"
#include "features/course_workspace/presentation/widgets/score_grid_model.h"
#include "features/students/data/datasources/students_local_first_datasource.h"
#include "features/students/data/students_api_payload_builder.h"
#include "shell/menu_id.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QUrlQuery>

namespace {

using TwoClients::text;

class TwoClientsScores : public TwoClientsTest {
protected:
    QString snack() {
        QLabel* bar = SnackBar::current(&window);
        return bar ? bar->text() : QString();
    }

    // The teacher's first course in its workspace, its class's data loaded.
    CourseDetailContent* openTeacherCourse() {
        if (!signInA(Role::teacher)) return nullptr;
        QWidget* courses = openMenu(MenuId::courses);
        if (!courses) return nullptr;
        QWidget* card = nullptr;
        TestSupport::waitUntil([&] {
            for (QWidget* c : courses->findChildren<QWidget*>(QStringLiteral("teacherCourseCard")))
                if (c->isVisible()) return (card = c) != nullptr;
            return false;
        }, 30'000);
        if (!card) return nullptr;
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        auto* w = qobject_cast<CourseDetailContent*>(ScreenState::waitFor(QStringLiteral("courseDetailContent"), 30'000));
        if (!w) return nullptr;
        const bool ready = TestSupport::waitUntil([&] {
            return w->state()->selectedClassRoom() && w->state()->currentSchoolYear() && !w->state()->isLoadingClassData() &&
                   !w->state()->isLoadingMaxPeriods() && !w->state()->students().isEmpty() &&
                   !w->state()->maxPeriods().isEmpty() && w->state()->course().uuid;
        }, 30'000);
        return ready ? w : nullptr;
    }

    static void showTab(CourseDetailContent* w, const QString& title) {
        for (int i = 0; i < w->tabs()->count(); ++i)
            if (w->tabs()->tabText(i) == title) {
                QTest::mouseClick(w->tabs()->tabBar(), Qt::LeftButton, {}, w->tabs()->tabBar()->tabRect(i).center());
                ASSERT_TRUE(TestSupport::waitUntil([&] { return w->tabs()->currentIndex() == i; }));
                return;
            }
        FAIL() << "pas d'onglet " << title.toStdString();
    }

    static QString classId(CourseDetailContent* w) {
        const ClassRoomModel& c = *w->state()->selectedClassRoom();
        return c.apiUuid().value_or(c.routeId());
    }
};

TEST_F(TwoClientsScores, AdminCorrectsMarks_TeacherWithStaleGridSavesOne_CorrectionsKept_BothChangedShownInTheCell) {
    ASSERT_TRUE(b.signIn(Role::administrator));
    CourseDetailContent* w = openTeacherCourse();
    ASSERT_TRUE(w) << ScreenState::describe().toStdString();
    CourseWorkspaceState* state = w->state();
    // A new test of the first period, none of it marked yet, then the teacher's grid is read.
    const MaxPeriodModel first = state->maxPeriodsForCotationDisplay().first();
    JsonObject evaluation{{"title", "Interrogation 3"},
                          {"max", 20},
                          {"course_id", state->course().uuid->toStdString()},
                          {"class_room_id", classId(w).toStdString()},
                          {"school_year_id", state->currentSchoolYear()->routeId().toStdString()},
                          {"max_period_id", first.apiUuid().value_or(first.routeId()).toStdString()}};
    const DemoHttpSession::Answer made = b.post(QStringLiteral("/period-evaluations"), evaluation);
    ASSERT_EQ(made.status, 201) << made.message().toStdString();
    const QString evaluationId = text(made.data(), "uuid");
    TestSupport::await(state->loadEvaluations());
    showTab(w, QStringLiteral("Cotation Période"));
    QPointer<CotationSheet> sheet;
    int column = -1;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        QWidget* tab = w->findChild<QWidget*>(QStringLiteral("periodCotationTab"));
        sheet = tab ? tab->findChild<CotationSheet*>(QStringLiteral("cotationSheet0")) : nullptr;
        if (!sheet || !sheet->grid()->isVisible()) return false;
        for (int c = 2; c < sheet->model()->columnCount(); ++c)
            if (sheet->model()->index(0, c).data().toString().startsWith(QStringLiteral("INTERROGATION 3"))) column = c;
        return column >= 0;
    }, 30'000)) << ScreenState::describe().toStdString();
    const QList<WorkspaceStudentRow> students = state->students();
    ASSERT_GE(students.size(), 5);

    // The administrator, meanwhile: three marks, and a fourth in the cell the teacher will type.
    JsonArray rows;
    for (int s = 0; s < 4; ++s)
        rows.push_back(JsonObject{{"period_evaluation_id", evaluationId.toStdString()},
                                  {"student_id", students[s].routeId.toStdString()},
                                  {"score", 11 + s}});
    ASSERT_EQ(b.post(QStringLiteral("/period-evaluation-scores/bulk"), JsonObject{{"scores", rows}}).status, 200);

    // The teacher, on her grid read before: the fifth pupil's mark, and the fourth's.
    QTableView* grid = sheet->grid();
    for (const auto& [student, typed] : {std::pair{4, "15"}, std::pair{3, "9"}}) {
        const QModelIndex index = sheet->model()->index(ScoreGridModel::kHeaderRows + student, column);
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        if (!grid->indexWidget(index)) grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(index));
        ASSERT_TRUE(editor) << student;
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    click(sheet->findChild<QWidget*>(QStringLiteral("cotationSaveButton")));
    // "Élèves non évalués" for the pupils left empty, then "Enregistrement définitif".
    for (int question = 0; question < 2; ++question) {
        QDialog* confirm = dialogNamed(QStringLiteral("gradeConfirmDialog"));
        ASSERT_TRUE(confirm) << ScreenState::describe().toStdString();
        click(confirm->findChild<QAbstractButton*>(QStringLiteral("gradeConfirmOk")));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !confirm->isVisible(); }));
    }
    ASSERT_TRUE(TestSupport::waitUntil([&] { return snack().startsWith(QStringLiteral("1 cote enregistrée.")); }, 30'000))
        << snack().toStdString();
    const QString teacherSaw = snack();
    EXPECT_TRUE(teacherSaw.contains(QStringLiteral("1 cote modifiée par une autre personne"))) << teacherSaw.toStdString();

    // On the server: the administrator's four marks as she saved them, the teacher's one mark.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("period_evaluation_id"), evaluationId);
    const JsonArray held = b.rows(QStringLiteral("/period-evaluation-scores?") + query.toString(QUrl::FullyEncoded));
    QHash<QString, double> byStudent;
    for (const Json& s : held) {
        const JsonObject& o = s.as_object();
        const QString student = text(s, "student_id");
        byStudent[student] = JsonParse::field(o, "score").is_number() ? JsonParse::field(o, "score").to_number<double>()
                                                                      : JsonParse::field(o, "score_obtained").to_number<double>();
    }
    const auto scoreOf = [&](int s) {
        for (auto it = byStudent.constBegin(); it != byStudent.constEnd(); ++it)
            if (it.key() == students[s].routeId || it.key() == QString::number(students[s].id)) return it.value();
        return -1.0;
    };
    EXPECT_EQ(scoreOf(0), 11);
    EXPECT_EQ(scoreOf(1), 12);
    EXPECT_EQ(scoreOf(2), 13);
    EXPECT_EQ(scoreOf(3), 14);  // changed by both: the administrator's stays until the teacher chooses
    EXPECT_EQ(scoreOf(4), 15);

    // What the teacher sees: her 9 in the fourth pupil's cell, the 14 under it, outlined.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return sheet && !state->isLoadingEvaluations(); }, 30'000));
    const QModelIndex both = sheet->model()->index(ScoreGridModel::kHeaderRows + 3, column);
    EXPECT_EQ(both.data().toString(), "9");
    EXPECT_EQ(both.data(ScoreGridModel::ConflictRole).toString(), "14");
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("cotationConflicts"))->isVisible());
    // The corrections show in her grid now, locked.
    const QModelIndex corrected = sheet->model()->index(ScoreGridModel::kHeaderRows + 1, column);
    EXPECT_EQ(corrected.data().toString(), "12");
    EXPECT_TRUE(corrected.data(ScoreGridModel::LockedRole).toBool());
}

TEST_F(TwoClientsScores, TwoRollCallsForOneLesson_OneCallHoldsBothPeoplesMarks) {
    ASSERT_TRUE(b.signIn(Role::administrator));
    CourseDetailContent* w = openTeacherCourse();
    ASSERT_TRUE(w) << ScreenState::describe().toStdString();
    showTab(w, QStringLiteral("Présences"));
    AttendanceSessionTab* tab = nullptr;
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        tab = w->findChild<AttendanceSessionTab*>();
        return tab && !tab->isLoading() && !tab->isRefreshing() && tab->grid()->rows().size() >= 2;
    }, 30'000)) << ScreenState::describe().toStdString();

    // The teacher takes the roll call of a lesson: the first day offered, the first hour.
    click(tab->findChild<QPushButton*>(QStringLiteral("newCallButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        const std::pair<const char*, const char*> sheets[] = {{"bottomSheet", "callDay_0"}, {"callHourSheet", "callHour_0"}};
        for (const auto& [sheet, first] : sheets)
            for (QWidget* top : QApplication::allWidgets())
                if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && d->objectName() == QLatin1String(sheet))
                    if (auto* line = d->findChild<QPushButton*>(QLatin1String(first)))
                        QTest::mouseClick(line, Qt::LeftButton);
        return tab->draft().has_value();
    }, 30'000)) << ScreenState::describe().toStdString();
    const ClassAttendanceDraftSession draft = *tab->draft();
    const QString pupilA = tab->grid()->rows()[0].key;
    const QString pupilB = tab->grid()->rows()[1].key;
    tab->tapCell(ClassAttendanceWeekTable::kDraftKey, pupilA);  // absent

    // The administrator takes the same lesson's call meanwhile, from her client.
    const CourseWorkspaceState* state = w->state();
    JsonObject call{{"class_room_id", classId(w).toStdString()},
                    {"school_year_id", state->currentSchoolYear()->routeId().toStdString()},
                    {"attendance_date", AttendanceDates::apiDate(draft.date).toStdString()},
                    {"records", JsonArray{JsonObject{{"student_id", pupilB.toStdString()}, {"is_present", false},
                                                     {"is_sick", false}, {"absence_type", "autre"}}}},
                    {"course_id", state->course().uuid->toStdString()}};
    if (!draft.hour.isEmpty()) call["start_time"] = draft.hour.toStdString();
    if (!draft.studyHourId.isEmpty()) call["study_hour_id"] = draft.studyHourId.toStdString();
    ASSERT_EQ(b.post(QStringLiteral("/attendance-sessions"), call).status, 201);

    click(tab->findChild<QPushButton*>(QStringLiteral("saveAttendanceButton")));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving() && !tab->isRefreshing() && !tab->draft(); }, 30'000))
        << snack().toStdString();
    const QString teacherSaw = snack();

    // One call for that lesson on the server, with both absences.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("class_room_id"), classId(w));
    query.addQueryItem(QStringLiteral("attendance_date"), AttendanceDates::apiDate(draft.date));
    const Json context = b.record(QStringLiteral("/attendance-sessions/context?") + query.toString(QUrl::FullyEncoded));
    ASSERT_TRUE(context.is_object());
    QList<JsonObject> ofLesson;
    for (const Json& s : context.as_object().at("sessions").as_array()) {
        const AttendanceSessionModel session = AttendanceSessionModel::fromJson(s.as_object());
        if (!session.isGeneral() && session.lessonHour() == draft.hour) ofLesson << s.as_object();
    }
    ASSERT_EQ(ofLesson.size(), 1) << teacherSaw.toStdString();
    const AttendanceSessionModel saved = AttendanceSessionModel::fromJson(ofLesson[0]);
    EXPECT_TRUE(saved.markOf(pupilA).isAbsent());
    EXPECT_TRUE(saved.markOf(pupilB).isAbsent());
    EXPECT_EQ(teacherSaw, QStringLiteral("Présences enregistrées"));
    // The teacher's week shows that one call, headed by the lesson and its hour.
    int columns = 0;
    for (const AttendanceGridDay& day : tab->grid()->days())
        for (const AttendanceGridColumn& c : day.columns)
            if (day.date == draft.date && !c.general) {
                ++columns;
                EXPECT_EQ(c.label, state->course().title.trimmed() + (draft.hour.isEmpty() ? QString() : u' ' + draft.hour));
            }
    EXPECT_EQ(columns, 1);
}

TEST_F(TwoClientsScores, OfflineDuplicateMatricule_ShownWithItsReason_NotSentNorRetriedBySelf) {
    ASSERT_TRUE(b.signIn(Role::administrator));
    ASSERT_TRUE(signInA(Role::administrator));
    const Json year = b.record(QStringLiteral("/school-years/current"));
    const JsonArray rooms = b.rows(QStringLiteral("/class-rooms?per_page=5"));
    ASSERT_FALSE(rooms.empty());
    const QString matricule = QStringLiteral("DUP-7001");
    StudentCreateFields fields;
    fields.lastName = QStringLiteral("Tshala");
    fields.firstName = QStringLiteral("Ruth");
    fields.registrationNumber = matricule;
    fields.classRoomId = text(rooms[0], "uuid");
    fields.degreeSchoolId = b.section();
    fields.schoolYearId = text(year, "uuid");

    // This client, offline: its creation waits in the queue.
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::offlineOnly));
    const StudentsLocalFirstDataSource students;
    TestSupport::await(students.createStudent(fields));
    ASSERT_EQ(SyncCoordinator::instance().pendingCount(), 1);
    // The other client came back first with its own student of that matricule, accepted.
    StudentCreateFields theirs = fields;
    theirs.firstName = QStringLiteral("Paul");
    const DemoHttpSession::Answer accepted = b.post(QStringLiteral("/students"), StudentsApiPayloadBuilder::buildCreatePayload(theirs));
    ASSERT_EQ(accepted.status, 201) << accepted.message().toStdString();
    const auto posts = [this] {
        TestSupport::staysTrue([] { return true; }, 300);  // the server's log is read as it comes
        return server().writes().count(QStringLiteral("POST /students"));
    };
    const qsizetype before = posts();

    // Back online: the flush finds the matricule given and sends nothing.
    TestSupport::await(SyncModeService::instance().setMode(SyncMode::autoMode));
    const SyncFlushResult result = TestSupport::await(SyncCoordinator::instance().flushPending(true, true));
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(posts(), before);
    EXPECT_EQ(b.rows(QStringLiteral("/students?search=") + matricule).size(), 1u);

    // The conflicts page shows it, with the reason.
    auto page = std::make_unique<SyncConflictsPage>();
    page->resize(1000, 800);
    page->show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && page->conflicts().size() == 1; }, 30'000));
    auto* title = page->findChild<QLabel*>(QStringLiteral("conflictTitle"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Matricule déjà utilisé"));
    auto* reason = page->findChild<QLabel*>(QStringLiteral("conflictServerReason"));
    ASSERT_TRUE(reason);
    EXPECT_TRUE(reason->text().contains(matricule)) << reason->text().toStdString();
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("editMatriculeButton")));
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("discardButton")));

    // It waits for the person: another flush sends nothing; the queued write is still there.
    TestSupport::await(SyncCoordinator::instance().flushPending(true, true));
    EXPECT_EQ(posts(), before);
    EXPECT_EQ(SyncCoordinator::instance().pendingCount(), 1);
    EXPECT_EQ(TestSupport::await(SyncConflictStore::count()), 1);

    // Dropped by the person, it is gone from the queue (nothing left for the next tests).
    TestSupport::await(SyncConflictResolver::discard(page->conflicts().first()));
    EXPECT_EQ(SyncCoordinator::instance().pendingCount(), 0);
}

}  // namespace
