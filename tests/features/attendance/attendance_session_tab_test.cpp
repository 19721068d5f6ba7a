// The class roll-call tab as a user drives it against the fake back end: the week's grid, a new
// roll call, taps and reasons, the save with its requests, a retry after a failed update that
// creates nothing twice, the questions before unsaved marks are dropped, and the refusals.
#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "features/attendance/presentation/utils/attendance_clock.h"
#include "features/attendance/presentation/widgets/attendance_session_tab.h"
#include "features/attendance/presentation/widgets/attendance_tab_parts.h"
#include "features/attendance/presentation/widgets/class_attendance_week_table.h"

#include "core/navigation/snack_bar.h"
#include "core/navigation/write_in_flight.h"
#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/utils/json.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <boost/json.hpp>

#include <mutex>

namespace {

const QString kZola = QStringLiteral("11111111-0000-4000-8000-000000000001");
const QString kBea = QStringLiteral("11111111-0000-4000-8000-000000000002");
const QString kZed = QStringLiteral("11111111-0000-4000-8000-000000000003");
const QString kMonday = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000001");
const QString kMaths = QStringLiteral("aaaaaaaa-0000-4000-8000-000000000002");
const QString kMathsCourse = QStringLiteral("44444444-4444-4444-8444-444444444444");
const QString kElsewhere = QStringLiteral("dddddddd-0000-4000-8000-000000000009");

// The roll calls the fake back end keeps: the recorded week, plus what the tab creates.
struct RollCallServer {
    std::mutex lock;
    Json context = FakeApiServer::fixtureJson(QStringLiteral("attendance/class_week_context.json"));
    int putFailures = 0;  // the next PUTs refused with 422
    int contextDelayMs = 0;

    void install(FakeApiServer& server) {
        server.on("GET", "/attendance-sessions/context", [this](const RecordedRequest&) {
            std::lock_guard guard(lock);
            FakeResponse response = FakeApiServer::json(QByteArray::fromStdString(boost::json::serialize(context)));
            response.delayMs = contextDelayMs;
            return response;
        });
        server.on("POST", "/attendance-sessions", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            JsonObject session = boost::json::parse(request.body.toStdString()).as_object();
            session["uuid"] = "bbbbbbbb-0000-4000-8000-000000000001";
            sessions().push_back(session);
            JsonObject answer{{"success", true}, {"data", session}};
            return FakeApiServer::json(QByteArray::fromStdString(boost::json::serialize(answer)), 201);
        });
        server.on("PUT", "/attendance-sessions/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            if (putFailures > 0) {
                --putFailures;
                return FakeApiServer::json(R"({"message":"Les présences sont verrouillées."})", 422);
            }
            const QString uuid = request.relativePath.section(QLatin1Char('/'), -1);
            const JsonObject body = boost::json::parse(request.body.toStdString()).as_object();
            for (Json& session : sessions()) {
                const Json* id = session.as_object().if_contains("uuid");
                if (id && id->is_string() && id->as_string() == uuid.toStdString())
                    session.as_object()["records"] = body.at("records");
            }
            return FakeApiServer::json(R"({"success":true,"data":{"uuid":"x"}})");
        });
    }
    JsonArray& sessions() { return context.as_object()["data"].as_object()["sessions"].as_array(); }
};

QDialog* openDialog(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->objectName() == name)
            return dialog;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->objectName() == name)
            return dialog;
    return nullptr;
}

QDialog* waitDialog(const QString& name) {
    QDialog* found = nullptr;
    TestSupport::waitUntil([&] { return (found = openDialog(name)) != nullptr; });
    return found;
}

void click(QWidget* parent, const QString& name) {
    auto* button = parent->findChild<QPushButton*>(name);
    ASSERT_TRUE(button) << name.toStdString();
    ASSERT_TRUE(button->isEnabled()) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

JsonArray recordsOf(const RecordedRequest& request) {
    return boost::json::parse(request.body.toStdString()).as_object().at("records").as_array();
}

class AttendanceSessionTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        AttendanceClock::setForTests([] { return QDate(2024, 1, 10); });  // a Wednesday
        backEnd.install(server);
    }
    void TearDown() override { AttendanceClock::setForTests({}); }

    std::unique_ptr<AttendanceSessionTab> openTab(AttendanceTabHost host = {QStringLiteral("cccccccc-cccc-4ccc-8ccc-cccccccccccc"),
                                                                           std::nullopt, std::nullopt,
                                                                           QStringLiteral("1ère A")}) {
        auto tab = std::make_unique<AttendanceSessionTab>(host);
        tab->resize(1300, 900);
        tab->show();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && !tab->isRefreshing(); }));
        return tab;
    }
    QString cell(AttendanceSessionTab& tab, const QString& column, const QString& student) {
        return tab.grid()->cellText(column, student);
    }
    void tap(AttendanceSessionTab& tab, const QString& column, const QString& student) {
        const QRect rect = tab.grid()->cellRect(column, student);
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(tab.grid(), Qt::LeftButton, {}, rect.center());
    }
    void rightClick(AttendanceSessionTab& tab, const QString& column, const QString& student) {
        const QRect rect = tab.grid()->cellRect(column, student);
        ASSERT_FALSE(rect.isEmpty());
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), tab.grid()->mapToGlobal(rect.center()));
        QApplication::sendEvent(tab.grid(), &event);
    }
    QString snack(QWidget* anchor) {
        QLabel* label = SnackBar::current(anchor);
        return label ? label->text() : QString();
    }
    // The course workspace's host of the Maths course, whose lessons are on Tuesday at 09:00
    // and 10:00.
    AttendanceTabHost mathsHost() {
        AttendanceTabHost host{QStringLiteral("cccccccc-cccc-4ccc-8ccc-cccccccccccc"), std::nullopt, kMathsCourse,
                               QStringLiteral("1ère A")};
        host.courseKeys = {kMathsCourse, QStringLiteral("4")};
        host.lessons = []() -> QCoro::Task<QList<AttendanceLesson>> {
            co_return QList<AttendanceLesson>{{2, QStringLiteral("10:00")}, {2, QStringLiteral("09:00")}};
        };
        return host;
    }
    // "Nouvel appel" for the day and the lesson's hour of those sheet lines.
    void pickNewCall(AttendanceSessionTab& tab, const char* day, const char* hour) {
        click(&tab, QStringLiteral("newCallButton"));
        QDialog* days = waitDialog(QStringLiteral("bottomSheet"));
        ASSERT_TRUE(days);
        QTest::mouseClick(days->findChild<QPushButton*>(day), Qt::LeftButton);
        QDialog* hours = waitDialog(QStringLiteral("callHourSheet"));
        ASSERT_TRUE(hours);
        EXPECT_EQ(hours->findChild<QPushButton*>("callHour_0")->text(), "09:00");
        QTest::mouseClick(hours->findChild<QPushButton*>(hour), Qt::LeftButton);
    }
    // A call someone else took since the tab read the week.
    void takenElsewhere(const QString& uuid, const QString& date, const JsonArray& records,
                        std::optional<QString> course = std::nullopt, std::optional<QString> hour = std::nullopt) {
        std::lock_guard guard(backEnd.lock);
        JsonObject session{{"uuid", uuid.toStdString()}, {"attendance_date", date.toStdString()}, {"records", records}};
        if (course) session["course"] = JsonObject{{"id", 4}, {"uuid", course->toStdString()}, {"title", "Maths"}};
        if (hour) session["start_time"] = hour->toStdString();
        backEnd.sessions().push_back(session);
    }
    static JsonObject record(const QString& student, bool present, bool sick = false) {
        return JsonObject{{"student_id", student.toStdString()}, {"is_present", present}, {"is_sick", sick}};
    }
    static JsonObject sentFor(const JsonArray& records, const QString& student) {
        for (const Json& r : records)
            if (r.as_object().at("student_id").as_string() == student.toStdString()) return r.as_object();
        return {};
    }

    FakeApiServer server;
    RollCallServer backEnd;
};

TEST_F(AttendanceSessionTabTest, Load_ShowsTheWeekSortedAndMarked) {
    auto tab = openTab();

    // Students by their names' code units; the saved marks, and P for a student without a record.
    const auto& rows = tab->grid()->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].label, "Amani Bea");
    EXPECT_EQ(rows[1].label, "Zola Ana");
    EXPECT_EQ(rows[2].label, "amani zed");
    EXPECT_EQ(cell(*tab, kMonday, kBea), "M");
    EXPECT_EQ(cell(*tab, kMonday, kZola), "P");  // the first of its two records
    EXPECT_EQ(cell(*tab, kMonday, kZed), "P");
    // Tuesday: the general roll call (no uuid, inert and blank) before the course one.
    const auto& tuesday = tab->grid()->days()[1].columns;
    ASSERT_EQ(tuesday.size(), 2);
    // Each call is headed by its lesson's hour, never the time it was typed in (07:30, 09:12).
    EXPECT_EQ(tuesday[0].label, QStringLiteral("Générale"));
    EXPECT_FALSE(tuesday[0].editable);
    EXPECT_EQ(tuesday[1].label, "Maths 09:00");
    EXPECT_EQ(cell(*tab, tuesday[0].key, kBea), "");
    // The roll call dated outside the week is in no day.
    int columns = 0;
    for (const auto& day : tab->grid()->days()) columns += int(day.columns.size());
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(tab->findChild<QLabel*>("attendanceSubtitle")->text(), QStringLiteral("2023-2024 · 1ère A"));
    EXPECT_EQ(tab->summaryChips()->chipText(0), QStringLiteral("Séances : 4"));
    EXPECT_EQ(tab->findChild<QLabel*>("weekLabel")->text(), QStringLiteral("08/01/2024 – 13/01/2024"));
    EXPECT_FALSE(tab->findChild<QPushButton*>("nextWeekButton")->isEnabled());
}

TEST_F(AttendanceSessionTabTest, NewCallMarksAndSave_SendsTheRollCallThenReloads) {
    auto tab = openTab();

    // When: a new roll call on Tuesday (three callable days: Monday to Wednesday).
    click(tab.get(), QStringLiteral("newCallButton"));
    QDialog* sheet = waitDialog(QStringLiteral("bottomSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->findChild<QPushButton*>("callDay_2"));
    EXPECT_FALSE(sheet->findChild<QPushButton*>("callDay_3"));
    EXPECT_EQ(sheet->findChild<QPushButton*>("callDay_1")->text(), QStringLiteral("mar. 09/01"));
    QTest::mouseClick(sheet->findChild<QPushButton*>("callDay_1"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->draft().has_value(); }));
    EXPECT_EQ(tab->draft()->date, QDate(2024, 1, 9));
    EXPECT_EQ(tab->grid()->days()[1].columns.last().label, "Nouveau");

    // Zola absent with a reason, Zed sick, Bea stays present.
    tap(*tab, ClassAttendanceWeekTable::kDraftKey, kZola);
    rightClick(*tab, ClassAttendanceWeekTable::kDraftKey, kZola);
    QDialog* reason = waitDialog(QStringLiteral("absenceReasonDialog"));
    ASSERT_TRUE(reason);
    reason->findChild<QPlainTextEdit*>("absenceReasonField")->setPlainText(QStringLiteral("  retard  "));
    QTest::mouseClick(reason->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return tab->markAt(ClassAttendanceWeekTable::kDraftKey, kZola)->absenceReason() == QStringLiteral("retard");
    }));
    tap(*tab, ClassAttendanceWeekTable::kDraftKey, kZed);
    tap(*tab, ClassAttendanceWeekTable::kDraftKey, kZed);
    EXPECT_EQ(cell(*tab, ClassAttendanceWeekTable::kDraftKey, kZed), "M");
    EXPECT_EQ(tab->summaryChips()->chipText(0), QStringLiteral("Séances : 5"));

    click(tab.get(), QStringLiteral("saveAttendanceButton"));
    // The week read at the opening, for the new call's lesson, just before sending, after it.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/attendance-sessions/context") == 4; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isRefreshing(); }));

    // Then: one POST with the records in the students' order, the reason trimmed.
    const auto posts = server.requests("POST", "/attendance-sessions");
    ASSERT_EQ(posts.size(), 1);
    const JsonObject body = boost::json::parse(posts[0].body.toStdString()).as_object();
    EXPECT_EQ(body.at("school_year_id").as_string(), "99999999-9999-4999-8999-999999999999");
    EXPECT_EQ(body.at("attendance_date").as_string(), "2024-01-09");
    EXPECT_FALSE(body.contains("course_id"));
    const JsonArray& records = body.at("records").as_array();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], Json(JsonObject{{"student_id", kBea.toStdString()}, {"is_present", true}}));
    EXPECT_EQ(records[1], Json(JsonObject{{"student_id", kZola.toStdString()},
                                          {"is_present", false},
                                          {"is_sick", false},
                                          {"absence_type", "autre"},
                                          {"absence_reason", "retard"}}));
    EXPECT_EQ(records[2].at("absence_type").as_string(), "maladie");
    EXPECT_EQ(server.count("PUT", "/attendance-sessions/" + kMonday), 0);
    // The reload shows the new roll call as a saved column, and nothing is pending.
    EXPECT_FALSE(tab->hasPendingChanges());
    EXPECT_EQ(cell(*tab, QStringLiteral("bbbbbbbb-0000-4000-8000-000000000001"), kZola), "A");
    EXPECT_EQ(snack(tab.get()), QStringLiteral("Présences enregistrées"));
}

TEST_F(AttendanceSessionTabTest, UpdateFailsAfterTheCreate_RetrySendsNoSecondRollCall) {
    // On a Monday the new roll call is for that day, without a sheet: a course's, as Monday's
    // general call is taken already.
    AttendanceClock::setForTests([] { return QDate(2024, 1, 8); });
    auto tab = openTab(mathsHost());
    backEnd.putFailures = 1;
    tap(*tab, kMonday, kZed);
    EXPECT_EQ(tab->editedSessions(), QStringList{kMonday});
    click(tab.get(), QStringLiteral("newCallButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->draft().has_value(); }));
    EXPECT_EQ(tab->draft()->date, QDate(2024, 1, 8));

    // When: the POST is taken, the PUT refused.
    click(tab.get(), QStringLiteral("saveAttendanceButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("PUT", "/attendance-sessions/" + kMonday) == 1; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving(); }));

    // Then: the message, marks kept, no reload; the created roll call is a saved column now.
    EXPECT_EQ(snack(tab.get()), QStringLiteral("Les présences sont verrouillées."));
    EXPECT_EQ(server.count("GET", "/attendance-sessions/context"), 3);
    EXPECT_FALSE(tab->draft());
    EXPECT_EQ(tab->editedSessions(), QStringList{kMonday});
    // The record of a student who left the class went back unchanged with the roll call.
    const JsonArray sent = recordsOf(server.requests("PUT", "/attendance-sessions/" + kMonday)[0]);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].at("student_id").as_string(), "ffffffff-0000-4000-8000-00000000000f");
    EXPECT_EQ(sent[3].at("absence_reason").as_string(), "parti");

    // When: saved again. Then: only the update goes, nothing is created twice.
    click(tab.get(), QStringLiteral("saveAttendanceButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/attendance-sessions/context") == 5; }));
    EXPECT_EQ(server.count("POST", "/attendance-sessions"), 1);
    EXPECT_EQ(server.count("PUT", "/attendance-sessions/" + kMonday), 2);
}

TEST_F(AttendanceSessionTabTest, PendingMarks_WeekMoveAsksFirst) {
    auto tab = openTab();
    tap(*tab, kMonday, kBea);
    ASSERT_TRUE(tab->hasPendingChanges());

    // "Annuler" in the question keeps the week and the marks.
    click(tab.get(), QStringLiteral("previousWeekButton"));
    QDialog* question = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(question);
    QTest::mouseClick(question->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::staysTrue([&] { return tab->weekStart() == QDate(2024, 1, 8); }));
    EXPECT_TRUE(tab->hasPendingChanges());
    EXPECT_EQ(server.count("GET", "/attendance-sessions/context"), 1);

    // "Continuer" moves a calendar week back and drops them.
    click(tab.get(), QStringLiteral("previousWeekButton"));
    question = waitDialog(QStringLiteral("confirmDialog"));
    ASSERT_TRUE(question);
    QTest::mouseClick(question->findChild<QPushButton*>("confirmButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/attendance-sessions/context") == 2; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isRefreshing(); }));
    EXPECT_EQ(tab->weekStart(), QDate(2024, 1, 1));
    EXPECT_FALSE(tab->hasPendingChanges());
    const auto query = server.last()->query;
    EXPECT_EQ(query.value("from_date"), "2024-01-01");
    EXPECT_EQ(query.value("attendance_date"), "2024-01-01");
    EXPECT_TRUE(tab->findChild<QPushButton*>("nextWeekButton")->isEnabled());
}

TEST_F(AttendanceSessionTabTest, RefreshUnderWay_BlocksNewCallAndSave) {
    auto tab = openTab();
    backEnd.contextDelayMs = 400;
    QCoro::connect(tab->reload(), tab.get(), [] {});
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->isRefreshing(); }));
    EXPECT_FALSE(tab->findChild<QPushButton*>("newCallButton")->isEnabled());
    TestSupport::await(tab->startNewCall());
    EXPECT_FALSE(tab->draft());
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isRefreshing(); }));
    EXPECT_TRUE(tab->findChild<QPushButton*>("newCallButton")->isEnabled());
}

TEST_F(AttendanceSessionTabTest, Refusals_NothingSent) {
    // No students in the class.
    backEnd.context.as_object()["data"].as_object()["students"] = JsonArray();
    auto empty = openTab();
    EXPECT_TRUE(empty->findChild<QLabel*>("noStudentsLabel")->isVisible());
    click(empty.get(), QStringLiteral("newCallButton"));
    QDialog* sheet = waitDialog(QStringLiteral("bottomSheet"));
    ASSERT_TRUE(sheet);
    QTest::mouseClick(sheet->findChild<QPushButton*>("callDay_2"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return empty->draft().has_value(); }));
    click(empty.get(), QStringLiteral("saveAttendanceButton"));
    EXPECT_EQ(snack(empty.get()), QStringLiteral("Aucun élève à enregistrer"));
    empty.reset();

    // No school year from the host nor the context.
    backEnd.context = FakeApiServer::fixtureJson(QStringLiteral("attendance/class_week_context.json"));
    backEnd.context.as_object()["data"].as_object().erase("school_year");
    auto noYear = openTab();
    tap(*noYear, kMonday, kBea);
    click(noYear.get(), QStringLiteral("saveAttendanceButton"));
    EXPECT_EQ(snack(noYear.get()), QStringLiteral("Année scolaire introuvable"));
    EXPECT_TRUE(server.requests("POST", "/attendance-sessions").isEmpty());
    EXPECT_EQ(server.count("PUT", "/attendance-sessions/" + kMonday), 0);

}

// One call per lesson: "Nouvel appel" for a lesson whose call exists opens it, whoever took it.
TEST_F(AttendanceSessionTabTest, NewCallForALessonCalledAlready_OpensThatCall_NoSecondOne) {
    auto tab = openTab(mathsHost());
    // Tuesday's Maths lessons: 09:00 has its call (shown), 10:00 is taken meanwhile elsewhere.
    takenElsewhere(kElsewhere, QStringLiteral("2024-01-09"), JsonArray{record(kBea, false)}, kMathsCourse,
                   QStringLiteral("10:00:00"));
    {
        // The 09:00 call shown was marked since by someone else: it opens as the server has it.
        std::lock_guard guard(backEnd.lock);
        for (Json& session : backEnd.sessions())
            if (const Json* uuid = session.as_object().if_contains("uuid"); uuid && *uuid == Json(kMaths.toStdString()))
                session.as_object()["records"] = JsonArray{record(kZola, false)};
    }
    for (const char* hour : {"callHour_0", "callHour_1"}) {
        ASSERT_NO_FATAL_FAILURE(pickNewCall(*tab, "callDay_1", hour));
        ASSERT_TRUE(TestSupport::waitUntil([&] { return snack(tab.get()).startsWith("Un appel existe déjà"); }));
        EXPECT_FALSE(tab->draft()) << hour;
        SnackBar::withdraw(tab.get(), snack(tab.get()));
    }
    // The call taken elsewhere joins the week with its marks; nothing was created.
    EXPECT_EQ(cell(*tab, kElsewhere, kBea), "A");
    EXPECT_EQ(cell(*tab, kMaths, kZola), "A");
    EXPECT_EQ(tab->grid()->days()[1].columns.last().label, "Maths 10:00");
    EXPECT_TRUE(server.requests("POST", "/attendance-sessions").isEmpty());
    EXPECT_EQ(tab->summaryChips()->chipText(0), QStringLiteral("Séances : 5"));
}

// Two people on one lesson's call: the one whose draft is saved second finds the call taken and
// puts his marks into it; each keeps the marks he changed, a mark both changed differently is the
// server's until he chooses, outlined in its cell.
TEST_F(AttendanceSessionTabTest, DraftOfALessonTakenMeanwhile_MarksMerged_ChangedByBothOutlinedThenChosen) {
    auto tab = openTab();
    click(tab.get(), QStringLiteral("newCallButton"));
    QDialog* days = waitDialog(QStringLiteral("bottomSheet"));
    ASSERT_TRUE(days);
    QTest::mouseClick(days->findChild<QPushButton*>("callDay_2"), Qt::LeftButton);  // Wednesday
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->draft().has_value(); }));
    tap(*tab, ClassAttendanceWeekTable::kDraftKey, kZola);  // absent
    tap(*tab, ClassAttendanceWeekTable::kDraftKey, kBea);
    tap(*tab, ClassAttendanceWeekTable::kDraftKey, kBea);  // sick
    // The other person's call of the same day: Bea absent, Zed sick, Zola untouched.
    takenElsewhere(kElsewhere, QStringLiteral("2024-01-10"),
                   JsonArray{record(kZola, true), record(kBea, false), record(kZed, false, true)});

    click(tab.get(), QStringLiteral("saveAttendanceButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving() && !tab->isRefreshing(); }));
    EXPECT_TRUE(server.requests("POST", "/attendance-sessions").isEmpty());
    const auto puts = server.requests("PUT", "/attendance-sessions/" + kElsewhere);
    ASSERT_EQ(puts.size(), 1);
    const JsonArray sent = recordsOf(puts[0]);
    EXPECT_EQ(sentFor(sent, kZola).at("is_present"), Json(false));  // his
    EXPECT_EQ(sentFor(sent, kZed).at("is_sick"), Json(true));       // theirs
    EXPECT_EQ(sentFor(sent, kBea).at("is_sick"), Json(false));      // both: the server's kept
    EXPECT_TRUE(snack(tab.get()).startsWith("Présences enregistrées. 1 présence modifiée par une autre personne"));
    // One call for the lesson; each pupil counted once in it.
    EXPECT_FALSE(tab->draft());
    EXPECT_EQ(tab->grid()->days()[2].columns.size(), 1);
    EXPECT_EQ(cell(*tab, kElsewhere, kBea), "A");
    EXPECT_TRUE(tab->hasConflict(kElsewhere, kBea));
    EXPECT_EQ(tab->conflictCount(), 1);

    // When: he keeps his mark. Then: the next save sends it.
    tap(*tab, kElsewhere, kBea);
    QDialog* choice = waitDialog(QStringLiteral("attendanceConflictDialog"));
    ASSERT_TRUE(choice);
    EXPECT_TRUE(choice->findChild<QLabel*>("attendanceConflictMessage")->text().contains("Marque enregistrée : Absent"));
    QTest::mouseClick(choice->findChild<QPushButton*>("keepMineButton"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->hasConflict(kElsewhere, kBea); }));
    EXPECT_EQ(cell(*tab, kElsewhere, kBea), "M");
    click(tab.get(), QStringLiteral("saveAttendanceButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("PUT", "/attendance-sessions/" + kElsewhere) == 2; }));
    EXPECT_EQ(sentFor(recordsOf(server.requests("PUT", "/attendance-sessions/" + kElsewhere)[1]), kBea).at("is_sick"),
              Json(true));
}

TEST_F(AttendanceSessionTabTest, LessonHourChosen_CallSentWithItAndHeadedByIt) {
    auto tab = openTab(mathsHost());
    ASSERT_NO_FATAL_FAILURE(pickNewCall(*tab, "callDay_1", "callHour_1"));  // Tuesday, 10:00
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->draft().has_value(); }));
    EXPECT_EQ(tab->draft()->hour, "10:00");
    EXPECT_EQ(tab->grid()->days()[1].columns.last().label, "Nouveau 10:00");
    click(tab.get(), QStringLiteral("saveAttendanceButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !server.requests("POST", "/attendance-sessions").isEmpty(); }));
    const JsonObject body =
        boost::json::parse(server.requests("POST", "/attendance-sessions")[0].body.toStdString()).as_object();
    EXPECT_EQ(body.at("start_time").as_string(), "10:00");
    EXPECT_EQ(body.at("course_id").as_string(), kMathsCourse.toStdString());
}

// While a save runs "Annuler" cannot take back what is being sent: it waits, and says why.
TEST_F(AttendanceSessionTabTest, CancelDuringTheSave_WaitsAndSaysWhy) {
    auto tab = openTab();
    tap(*tab, kMonday, kBea);
    backEnd.contextDelayMs = 400;  // the save's reading of the week
    click(tab.get(), QStringLiteral("saveAttendanceButton"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->isSaving(); }));
    auto* cancel = tab->findChild<QPushButton*>("cancelPendingButton");
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_EQ(cancel->toolTip(), WriteInFlight::kHeldText);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isSaving() && !tab->isRefreshing(); }));
    EXPECT_TRUE(cancel->toolTip().isEmpty());
    EXPECT_EQ(server.count("PUT", "/attendance-sessions/" + kMonday), 1);
}

TEST_F(AttendanceSessionTabTest, DaylightSavingWeek_KeepsItsCalendarDays) {
    // The week of the last Sunday of March in Paris: whole calendar days, never 168 hours.
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Paris");
    tzset();
    AttendanceClock::setForTests([] { return QDate(2024, 3, 31); });  // the Sunday the clocks change
    auto tab = openTab();
    EXPECT_EQ(tab->weekStart(), QDate(2024, 3, 25));
    EXPECT_EQ(tab->findChild<QLabel*>("weekLabel")->text(), QStringLiteral("25/03/2024 – 30/03/2024"));
    AttendanceClock::setForTests([] { return QDate(2024, 4, 2); });
    TestSupport::await(tab->moveWeek(0));
    EXPECT_EQ(tab->weekStart(), QDate(2024, 4, 1));
    TestSupport::await(tab->moveWeek(-1));
    EXPECT_EQ(tab->weekStart(), QDate(2024, 3, 25));
    EXPECT_EQ(server.last()->query.value("from_date"), "2024-03-25");
    EXPECT_EQ(server.last()->query.value("to_date"), "2024-03-30");
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

}  // namespace

// A phone user marks the roll call: the names take two short lines, the new column is brought in
// sight beside them (Saturday, at the far end of the week), and the footer's three buttons and the
// legend read whole at 390 px, with the app's own style.
TEST_F(AttendanceSessionTabTest, Phone_NewColumnBesideTheNamesFooterAndLegendWhole) {
    AttendanceClock::setForTests([] { return QDate(2024, 1, 13); });  // a Saturday
    QWidget window;
    const AppTheme& theme = AppTheme::forMode(ThemeMode::light);
    AppTheme::loadFonts();
    QFont font(QString::fromLatin1(AppTheme::kFontFamily));
    font.setPixelSize(15);
    window.setFont(font);
    window.setStyleSheet(theme.styleSheet());
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(9, 0, 9, 0);
    auto* tab = new AttendanceSessionTab(
        {QStringLiteral("cccccccc-cccc-4ccc-8ccc-cccccccccccc"), std::nullopt, std::nullopt, QStringLiteral("1ère A")},
        &window);
    column->addWidget(tab);
    window.resize(390, 800);
    window.show();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !tab->isLoading() && !tab->isRefreshing(); }));

    click(tab, QStringLiteral("newCallButton"));
    QDialog* sheet = waitDialog(QStringLiteral("bottomSheet"));
    ASSERT_TRUE(sheet && sheet->findChild<QPushButton*>("callDay_5"));
    QTest::mouseClick(sheet->findChild<QPushButton*>("callDay_5"), Qt::LeftButton);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return tab->draft().has_value(); }));
    EXPECT_EQ(tab->draft()->date, QDate(2024, 1, 13));
    QApplication::processEvents();

    ClassAttendanceWeekTable* grid = tab->grid();
    EXPECT_LE(grid->nameWidth(), 140);
    EXPECT_GE(grid->width() - grid->frozenWidth(), 5 * AttendanceWeekGrid::kColumnWidth);
    const QRect draftCell = grid->cellRect(ClassAttendanceWeekTable::kDraftKey, kBea);
    ASSERT_FALSE(draftCell.isEmpty());
    EXPECT_GE(draftCell.left(), grid->frozenWidth());
    EXPECT_LE(draftCell.right(), grid->width() - 1);
    tap(*tab, ClassAttendanceWeekTable::kDraftKey, kBea);
    EXPECT_EQ(cell(*tab, ClassAttendanceWeekTable::kDraftKey, kBea), "A");

    for (const char* name : {"newCallButton", "cancelPendingButton", "saveAttendanceButton"}) {
        auto* button = tab->findChild<QPushButton*>(name);
        ASSERT_TRUE(button && button->isVisible()) << name;
        const QRect inWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.rect().contains(inWindow)) << name;
    }
    EXPECT_EQ(LayoutCheck::problemsAtWidth(&window, 390, 800), QStringList());
}
