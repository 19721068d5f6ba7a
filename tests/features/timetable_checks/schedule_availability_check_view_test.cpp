// The weekly availability check against the fake back end, whose teachers' weeks live between
// requests: the grid from the section's teachers and weeks, "Vérifier" with its request and its
// job followed, suggestions shown five at a time and asked for again, "Proposer" handed to the job
// controller (also when the view closed meanwhile), a check left behind stops asking, applying a
// suggestion (and the seventh hour relaxed on the server), and saves one teacher at a time.
#include "features/academic_pages/academic_pages_test_support.h"

#include "features/teacher_loads/data/datasources/teacher_priority_local_store.h"
#include "features/timetable/data/datasources/schedules_remote_datasource.h"
#include "features/timetable/data/datasources/timetable_generation_local_store.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"
#include "features/timetable_checks/presentation/pages/schedule_availability_check_view.h"

#include "core/network/api_client.h"
#include "core/notifications/local_notification_service.h"
#include "core/utils/preferences.h"
#include "core/widgets/frozen_column_grid.h"
#include "support/fake_plugins.h"

#include <QMutex>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <atomic>

using namespace AcademicPages;

namespace {

const QString kSection = QStringLiteral("a1000000-0000-4000-8000-000000000001");

// The order doubles as the numeric id; the view and the requests name days by the uuid, such as
// "D1".
StudyDayModel day(const QString& uuid, const QString& title, qint64 order) {
    StudyDayModel d;
    d.uuid = uuid;
    d.id = order;
    d.title = title;
    d.order = order;
    return d;
}

StudyHourModel hour(const QString& uuid, const QString& title, const QString& start) {
    StudyHourModel h;
    h.uuid = uuid;
    h.title = title;
    h.startTime = start;
    return h;
}

// Builds an immediate answer whose suggestions all differ by period. With n = offset + i the
// period is n % 3 + 1 + 10 * (n / 3): n = 0, 1, 2 give H1, H2, H3, n = 3 gives H11 and n = 6 gives
// H21. So suggestions(7) ends with H21 and suggestions(4, 6) starts with it, one overlap on
// purpose for the test of repeated proposals.
QByteArray suggestions(int count, int offset = 0) {
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral(R"({"rank":%1,"message":"Ouvrir %1","changes":[{"action":"ADD_AVAILABILITY",)"
                                R"("teacher_id":"t3","day_id":"D2","period_id":"H%2"}]})")
                     .arg(offset + i + 1)
                     .arg((offset + i) % 3 + 1 + 10 * ((offset + i) / 3));
    return QStringLiteral(R"({"success":true,"data":{"feasible":false,"message":"Conflits","suggestions":[%1]}})")
        .arg(items.join(','))
        .toUtf8();
}

// Answers the dialog that asks before a suggestion is applied; false when none showed.
bool answerApply(const QString& expectedTitle, bool yes, QString* body = nullptr) {
    QDialog* d = dialog(QStringLiteral("applySuggestionDialog"));
    if (!d) return false;
    auto* title = d->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    // A dialog for another suggestion is left unanswered and reported as false, so a test cannot
    // confirm the wrong proposal unnoticed.
    if (!title || title->text() != expectedTitle) return false;
    // Read before the click, because answering may close the dialog and take its labels with it.
    if (body) *body = d->findChild<QLabel*>(QStringLiteral("applySuggestionText"))->text();
    QTest::mouseClick(
        d->findChild<QPushButton*>(yes ? QStringLiteral("confirmButton") : QStringLiteral("cancelButton")),
        Qt::LeftButton);
    return true;
}

// Runs the view against a small back end that remembers what is saved. open() builds the view on
// `host` and waits for its loading; the tests then act through its buttons or its methods and look
// at the board, the banner and the recorded requests. The controller is the fixture's own, so a
// job can outlive a view and be found by the next one.
class AvailabilityCheckViewTest : public NetworkTest {
protected:
    void SetUp() override {
        useCloud(server.baseUrl());
        Preferences::instance().clearAll();
        SnackBar::setMinReadMs(0);
        // The first value is the whole time a check may follow its job, the second the pause
        // between two status reads. Both are static, and TearDown restores 360 s and 1 s.
        SchedulesRemoteDataSource::setRecoveryCheckTimingForTests(std::chrono::seconds(20),
                                                                  std::chrono::milliseconds(30));
        TimetableGenerationController::setPollIntervalForTests(std::chrono::milliseconds(50));
        // Bob has rank 1, Alice rank 2 and Chloé none, so the rows come as t2, t1, t3. Requests
        // that list teachers are expected in that order too.
        server.onJson("GET", "/schedules/proposal/teacher-priority", R"({"success":true,"data":[
            {"user_id":"t1","name":"Alice","schedule_priority":2},
            {"user_id":"t2","name":"Bob","schedule_priority":1},
            {"user_id":"t3","name":"Chloé"}]})");
        // The section's weeks, kept between requests as the back end keeps them.
        weeks["T1"] = parse(R"({"user_id":"T1","configured":true,"slots":[{"study_day_id":"D1","study_hour_id":"H1"},
            {"study_day_id":"D1","study_hour_id":"H2"},{"study_day_id":"D7","study_hour_id":"H1"}]})")
                          .as_object();
        // Configured without a slot means available nowhere, so all of Chloé's days are rest days.
        // Bob gets no record at all, which means the opposite: available everywhere.
        weeks["t3"] = parse(R"({"user_id":"t3","configured":true,"slots":[]})").as_object();
        server.on("GET", "/teacher-availabilities/degree-school/*", [this](const RecordedRequest&) {
            // The lock keeps a save and a reading of the weeks apart, whichever thread the server
            // runs its handlers on.
            QMutexLocker lock(&mutex);
            JsonArray list;
            for (const JsonObject& w : std::as_const(weeks)) list.push_back(Json(w));
            return FakeApiServer::json(envelope(Json(list)));
        });
        server.on("PUT", "/teacher-availabilities", [this](const RecordedRequest& r) {
            QMutexLocker lock(&mutex);
            JsonObject body = parse(r.body).as_object();
            const QString user = text(body, "user_id");
            // Returned before anything is stored, so a refused week stays as it was and the
            // teacher still has something to save.
            if (refuseUser == user) return FakeApiServer::json(R"({"success":false,"message":"Refusé"})", 422);
            // Set on the stored record so that a week read back counts as configured; otherwise a
            // teacher would be taken as available everywhere, whatever slots were sent.
            body["configured"] = true;
            weeks[user] = body;
            return FakeApiServer::json(envelope(Json(body)));
        });
        // Owned by the host from here on; open() relies on host.layout() being there.
        new QVBoxLayout(&host);
        host.resize(1280, 900);
        host.show();
    }
    void TearDown() override {
        // The view goes first because members are destroyed in reverse order, the controller
        // before the host: left as a child of the host, it would outlive the controller it points
        // to. Deleting is harmless when a test already did it, since the QPointer is null by then.
        delete view.data();
        server.stop();
        SchedulesRemoteDataSource::setRecoveryCheckTimingForTests(std::chrono::seconds(360), std::chrono::seconds(1));
        TimetableGenerationController::setPollIntervalForTests(std::chrono::milliseconds(2000));
        // Restored here as well as in the time-out test, whose failed assertion would skip its own
        // reset and leave later tests with tiny time-outs.
        ApiClient::setTimeoutScaleForTests(1.0);
        NetworkTest::TearDown();
    }
    void open(QList<StudyDayModel> days = {}, QList<StudyHourModel> hours = {}) {
        if (days.isEmpty() && hours.isEmpty()) {
            // Given out of order on purpose: the board sorts them, so day 0 is D1 and hour 0 is H1
            // in the indexes the tests use.
            days = {day("D2", "Mardi", 2), day("D1", "Lundi", 1)};
            hours = {hour("H2", "2", "08:20:00"), hour("H1", "1", "07:30:00"), hour("H3", "Récré", "09:10:00")};
        }
        view =
            new ScheduleAvailabilityCheckView({kSection, days, hours, [this] { closed = true; }}, &host, &controller);
        host.layout()->addWidget(view);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isLoading(); }));
    }
    QToolButton* button(const QString& name) const { return child<QToolButton>(view, name); }
    int rowOf(const QString& id) const { return view->board().findTeacher(id); }
    // Sends a real click to the middle of the cell, so the grid's own hit testing is covered;
    // tapCell skips that part. The grid wants day, hour, row while this takes the row first.
    void tap(int row, int dayIndex, int hourIndex) {
        FrozenColumnGrid* grid = view->grid();
        const QRect rect = grid->cellRectAt({dayIndex, hourIndex, row});
        ASSERT_FALSE(rect.isEmpty());
        QTest::mouseClick(grid, Qt::LeftButton, {}, rect.center());
    }
    // Empty when the banner is absent or hidden, so waiting for a text also waits for the banner
    // to show. A banner left from an earlier step still has its text: later steps must wait for
    // the new wording.
    QString bannerText() const {
        auto* label = child<QLabel>(view, QStringLiteral("availabilityCheckBannerText"));
        return label && label->isVisibleTo(view) ? label->text() : QString();
    }
    // "Vérifier" and "Proposer" post to the same route and differ by the "propose" field, so this
    // list holds both.
    QList<RecordedRequest> checks() const { return server.requests("POST", "/timetables/recovery-check"); }

    FakeApiServer server;
    QMutex mutex;
    QMap<QString, JsonObject> weeks;
    QString refuseUser;
    QWidget host;
    TimetableGenerationController controller;
    // Turns null by itself when a test deletes the view early. The view is really owned by the
    // host, through its layout.
    QPointer<ScheduleAvailabilityCheckView> view;
    bool closed = false;
};

TEST_F(AvailabilityCheckViewTest, Grid_ShowsTeachersInPriorityOrderWithTheirWeeks) {
    open();
    QStringList names;
    for (const AvailabilityTeacherDraft& d : view->board().drafts()) names << d.teacher.name;
    EXPECT_EQ(names, (QStringList{"Bob", "Alice", "Chloé"}));
    EXPECT_EQ(view->grid()->groups().size(), 2);
    EXPECT_EQ(view->grid()->groups()[0].title, "LUNDI");
    EXPECT_EQ(view->grid()->groups()[0].columns[0].label, "1H");
    EXPECT_EQ(view->grid()->groups()[0].columns[2].label, "RÉCR");
    // Alice's record is stored as "T1": still hers. Bob has none: available all week.
    const int alice = rowOf("t1");
    EXPECT_EQ(view->cellLook(alice, 0, 0), "ticked");
    // Her stored week has D1 with H1 and H2, so the third hour of that day is unticked, while D2
    // has no slot at all and shows dashes.
    EXPECT_EQ(view->cellLook(alice, 0, 2), "unticked");
    EXPECT_EQ(view->cellLook(alice, 1, 0), "dash");  // a rest day
    EXPECT_EQ(view->cellLook(rowOf("t2"), 1, 2), "ticked");
    EXPECT_EQ(view->cellLook(rowOf("t3"), 0, 0), "dash");

    // A tap on a rest day ticks the whole day; a tap elsewhere one hour; a long press a whole day.
    tap(alice, 1, 1);
    for (int h = 0; h < 3; ++h) EXPECT_TRUE(view->board().isTicked(alice, 1, h));
    tap(alice, 0, 2);
    EXPECT_TRUE(view->board().isTicked(alice, 0, 2));
    // The last argument stands for the long press. The three hours of that day are ticked by now,
    // so the press empties the day and makes it a rest day.
    view->tapCell(alice, 0, 0, true);
    EXPECT_TRUE(view->board().dayIsRest(alice, 0));
    EXPECT_EQ(server.count("GET", "/study-days/degree-school/" + kSection), 0);  // the page's days were used

    for (int width : {390, 800, 1280}) EXPECT_EQ(LayoutCheck::problemsAtWidth(&host, width), QStringList()) << width;
    // The names stay where they are while the days scroll sideways.
    view->grid()->horizontalBar()->setValue(view->grid()->horizontalBar()->maximum());
    // Measured with the grid scrolled fully to the right: the column of names must keep its width
    // there.
    EXPECT_EQ(view->grid()->frozenWidth(), 204);
}

TEST_F(AvailabilityCheckViewTest, Verify_SendsEveryWeekAndFollowsTheJobToAValidTimetable) {
    server.onJson("POST", "/timetables/recovery-check",
                  R"({"success":true,"data":{"generation_id":"g1","status":"running"}})");
    std::atomic<int> reads = 0;
    server.on("GET", "/timetables/generations/g1", [&](const RecordedRequest&) {
        // The first two reads answer "running" and the third "completed". The count of exactly 3
        // checked below therefore shows that polling went on until the end and stopped there.
        if (++reads < 3) return FakeApiServer::json(R"({"success":true,"data":{"status":"running"}})");
        return FakeApiServer::json(R"({"success":true,"data":{"status":"completed","diagnostics":{"feasible":true}}})");
    });
    open();
    // The load stored the server's order; an order kept since then follows the ranked teachers, once each.
    TeacherPriorityLocalStore::save(kSection, {"t9", "t1"});
    click(button("availabilityCheckVerify"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !bannerText().isEmpty(); }));
    EXPECT_EQ(bannerText(), ScheduleAvailabilityCheckView::kValidMessage);
    EXPECT_FALSE(child(view, "availabilityCheckBannerPropose")->isVisibleTo(view));
    EXPECT_EQ(reads, 3);
    ASSERT_EQ(checks().size(), 1);
    const Json body = parse(checks().first().body);
    // The exact list of keys: a first check carries no "exclude_keys", which appear when other
    // proposals are asked for.
    EXPECT_EQ(keysOf(body),
              (QStringList{"degree_school_id", "propose", "teacher_priority_ids", "teacher_availabilities"}));
    EXPECT_EQ(text(body.at("degree_school_id")), kSection);
    EXPECT_FALSE(body.at("propose").as_bool());
    // Bob and Alice come first by rank. Of the stored order t9, t1, only t9 is added, since t1 is
    // already there. Chloé has no rank and is not in the stored order, so she is absent.
    EXPECT_EQ(JsonText::toString(body.at("teacher_priority_ids")), R"(["t2","t1","t9"])");
    const JsonArray& weeksSent = body.at("teacher_availabilities").as_array();
    ASSERT_EQ(weeksSent.size(), 3u);
    EXPECT_EQ(text(weeksSent[1].as_object(), "user_id"), "t1");
    // The stored slot on D7 is left out: a check sends the cells on the screen, while a save also
    // sends back what the screen cannot show.
    EXPECT_EQ(JsonText::toString(weeksSent[1].at("slots")),
              R"([{"study_day_id":"D1","study_hour_id":"H1"},{"study_day_id":"D1","study_hour_id":"H2"}])");
    EXPECT_EQ(JsonText::toString(weeksSent[2].at("slots")), "[]");
    // Bob has no record, so his whole week is sent: 2 days of 3 hours make 6 slots.
    EXPECT_EQ(weeksSent[0].at("slots").as_array().size(), 6u);
}

TEST_F(AvailabilityCheckViewTest, Suggestions_FiveShownThenMoreThenOthersFromTheServer) {
    server.onJson("POST", "/timetables/recovery-check", suggestions(7));
    open();
    click(button("availabilityCheckVerify"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isBusy() && !view->suggestions().isEmpty(); }));
    // All seven came in one answer, but five show at first. The first click on the button reveals
    // the other two without a request; from then on the same button asks the server.
    EXPECT_EQ(view->visibleSuggestions().size(), 5);
    EXPECT_EQ(bannerText(), QStringLiteral("Des propositions sont prêtes."));
    auto* more = child<QPushButton>(view, "suggestionsMore");
    EXPECT_EQ(more->text(), QStringLiteral("Voir plus"));
    click(more);
    EXPECT_EQ(view->visibleSuggestions().size(), 7);
    EXPECT_EQ(bannerText(), QStringLiteral("Autres propositions."));
    EXPECT_EQ(more->text(), QStringLiteral("Autres propositions"));
    EXPECT_EQ(checks().size(), 1);

    // Three new ones (and one already shown): all ten visible at once, numbered 1 to 10.
    server.onJson("POST", "/timetables/recovery-check", suggestions(4, 6));
    click(more);
    // The four received start with H21, which is already listed, so three are added: 7 + 3 = 10.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isBusy() && view->suggestions().size() == 10; }));
    EXPECT_EQ(view->visibleSuggestions().size(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(view->suggestions()[i].rank, i + 1);
    const Json body = parse(checks().last().body);
    EXPECT_TRUE(body.at("propose").as_bool());
    // The keys of the seven known when the request left, not of the ten listed once it was
    // answered.
    EXPECT_EQ(body.at("exclude_keys").as_array().size(), 7u);
    // Action, teacher, day and period joined by bars. A part the change does not have stays as an
    // empty place, hence the two bars at the end.
    EXPECT_EQ(text(body.at("exclude_keys").as_array()[0]), QStringLiteral("ADD_AVAILABILITY|t3|D2|H1||"));

    // None new: the list stays, with its word.
    click(more);
    // The route still gives the same four, all known by now, so nothing is added. The count of 3
    // requests tells this answer from the one before.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isBusy() && checks().size() == 3; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bannerText() == QStringLiteral("Pas d’autres propositions."); }));
    EXPECT_EQ(view->suggestions().size(), 10);
    EXPECT_EQ(LayoutCheck::problemsAtWidths(&host), QStringList());
}

TEST_F(AvailabilityCheckViewTest, Propose_JobHandedToTheControllerEvenWhenTheViewClosedMeanwhile) {
    server.on("POST", "/timetables/recovery-check", [](const RecordedRequest&) {
        FakeResponse answer =
            FakeApiServer::json(R"({"success":true,"data":{"generation_id":"p1","status":"pending"}})");
        // Leaves time to delete the view while the request is still open; an immediate answer
        // would be handled before the view is gone.
        answer.delayMs = 300;
        return answer;
    });
    server.onJson("GET", "/timetables/generations/p1",
                  R"({"success":true,"data":{"status":"running","kind":"propose"}})");
    open();
    click(button("availabilityCheckPropose"));
    // The view must not be deleted before the request reached the server, or there would be no job
    // to hand over.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return checks().size() == 1; }));
    delete view.data();  // the user leaves while the server answers
    ASSERT_TRUE(TestSupport::waitUntil([&] { return controller.generationId() == QStringLiteral("p1"); }));
    EXPECT_TRUE(controller.isPropose());
    // Kept under the section's id, which is how a view opened later for this section finds the job
    // again.
    const std::optional<TimetableJobRecord> stored = TimetableGenerationLocalStore::load(kSection);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, "p1");

    // Opened again: the job goes on, checks stay locked, the controller's busy text shows.
    open();
    EXPECT_FALSE(button("availabilityCheckVerify")->isEnabled());
    ASSERT_TRUE(view->progressText());
    // Called directly because a disabled button swallows clicks: the method itself has to refuse
    // too, with a message and without a request.
    view->verify();
    EXPECT_EQ(snackText(view), controller.busyMessage());
    EXPECT_EQ(checks().size(), 1);

    // The job ends: its suggestions are presented once.
    server.onJson("GET", "/timetables/generations/p1", R"({"success":true,"data":{"generation_id":"p1",
        "status":"completed","kind":"propose","diagnostics":{"feasible":false,"suggestions":[
        {"rank":1,"changes":[{"action":"CHANGE_DAY","teacher_id":"t3","day_id":"D1"}]}]}}})");
    // The controller reads the new answer at its next poll, 50 ms apart here, and the open view
    // receives the result without being asked.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->suggestions().size() == 1; }));
    EXPECT_FALSE(view->progressText());
    // CHANGE_DAY names a day and no period, so it covers the hours of D1 and leaves D2 as the rest
    // day it was.
    EXPECT_EQ(view->cellLook(rowOf("t3"), 0, 1), "preview");
    EXPECT_EQ(view->cellLook(rowOf("t3"), 1, 1), "dash");
    EXPECT_TRUE(view->isLocked(rowOf("t1"), 0, 0));  // only the preview can be edited
}

TEST_F(AvailabilityCheckViewTest, Propose_ImmediateAnswerSaysTheSearchGoesOn) {
    server.onJson("POST", "/timetables/recovery-check",
                  R"({"success":true,"data":{"generation_id":"p2","status":"running"}})");
    server.onJson("GET", "/timetables/generations/p2", R"({"success":true,"data":{"status":"running"}})");
    open();
    click(button("availabilityCheckPropose"));
    ASSERT_TRUE(waitForSnack(view, QStringLiteral("La recherche continue. Vous pouvez quitter cet écran. Une "
                                                  "notification vous préviendra quand ce sera prêt.")));
    // Unlike a check, a proposal does not hold the view until its job ends: the controller follows
    // p2 and the view is free at once.
    EXPECT_FALSE(view->isBusy());
    EXPECT_TRUE(parse(checks().first().body).at("propose").as_bool());
    EXPECT_EQ(controller.generationId(), QStringLiteral("p2"));
}

TEST_F(AvailabilityCheckViewTest, FinishedProposal_ShownAtEachOpening_AnnouncedOnce) {
    // The counter of desktop notifications must start at zero, whatever earlier tests announced.
    LocalNotificationService::instance().resetForTests();
    FakePlugins::reinstall();
    const auto toasts = [] { return FakePlugins::get().desktopNotifier.shown.size(); };
    // Stands for a job started before this view existed: opening the view is enough to find it in
    // the store and read its end.
    TimetableGenerationLocalStore::save(kSection, TimetableJobRecord{QStringLiteral("p5"), QStringLiteral("propose")});
    server.onJson("GET", "/timetables/generations/p5",
                  R"({"success":true,"data":{"id":"p5","status":"completed","kind":"propose",)"
                  R"("diagnostics":{"feasible":true}}})");
    open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bannerText() == ScheduleAvailabilityCheckView::kValidMessage; }));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return toasts() == 1; }));

    // Opened again: the result is presented to this view, the end is not announced again.
    delete view.data();
    // The controller is the same as for the first view. It has to hand the result over again while
    // remembering that the end was announced.
    open();
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bannerText() == ScheduleAvailabilityCheckView::kValidMessage; }));
    // The absence of a second notification cannot be waited for, so the count is watched for 300
    // ms, several poll intervals of 50 ms.
    EXPECT_TRUE(TestSupport::staysTrue([&] { return toasts() == 1; }, 300));
}

TEST_F(AvailabilityCheckViewTest, Verify_ClosedWhileWaitingAsksNoMoreStatus) {
    server.onJson("POST", "/timetables/recovery-check",
                  R"({"success":true,"data":{"generation_id":"g2","status":"running"}})");
    server.onJson("GET", "/timetables/generations/g2", R"({"success":true,"data":{"status":"running"}})");
    open();
    click(button("availabilityCheckVerify"));
    // Two reads prove that the polling loop is running; closing before that would let the test
    // pass without testing anything.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return server.count("GET", "/timetables/generations/g2") >= 2; }));
    delete view.data();
    TestSupport::NetworkWatch watch;
    // A status request may be on its way when the view is deleted. It gets up to 500 ms to finish
    // so that it is counted before the reference is taken.
    watch.waitForFinished(1, 500);
    const int atClose = server.count("GET", "/timetables/generations/g2");
    // 400 ms is more than ten times the 30 ms pause between reads, so a loop still alive would
    // show up in the count.
    EXPECT_TRUE(
        TestSupport::staysTrue([&] { return server.count("GET", "/timetables/generations/g2") == atClose; }, 400));
}

TEST_F(AvailabilityCheckViewTest, Failures_InFrench) {
    server.onJson("POST", "/timetables/recovery-check",
                  R"({"success":true,"data":{"generation_id":"g3","status":"running"}})");
    server.onJson("GET", "/timetables/generations/g3",
                  R"({"success":true,"data":{"status":"failed","diagnostics":{}}})");
    open();
    click(button("availabilityCheckVerify"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !bannerText().isEmpty(); }));
    // The diagnostics are empty, so no reason comes from the server and the view falls back on its
    // own sentence.
    EXPECT_EQ(bannerText(), QStringLiteral("La vérification des disponibilités a échoué."));
    EXPECT_TRUE(child(view, "availabilityCheckBannerPropose")->isVisibleTo(view));

    // An answer without anything usable: the long text, and "Proposer" offered.
    server.onJson("POST", "/timetables/recovery-check", R"({"success":true,"data":{"feasible":false}})");
    click(button("availabilityCheckVerify"));
    // The banner of the failed job is still there, so waiting for any text would end at once; the
    // beginning of the new sentence is awaited instead.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bannerText().startsWith(QStringLiteral("Avec les hebdo")); }));
    server.onJson("POST", "/timetables/recovery-check",
                  R"({"success":true,"data":{"feasible":false,"errors":[" ","Conflit"]}})");
    click(child(view, "availabilityCheckBannerPropose"));
    // The blank entry is passed over and the first error with a text is shown.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return bannerText() == QStringLiteral("Conflit"); }));

    // A generation job running: only the controller's busy message, no request.
    TestSupport::await(controller.attach(kSection, QStringLiteral("gen"), QStringLiteral("generate")));
    server.onJson("GET", "/timetables/generations/gen", R"({"success":true,"data":{"status":"running"}})");
    // Earlier steps of this test already posted checks, so the busy refusal is judged by the count
    // not growing.
    const int before = int(checks().size());
    view->verify();
    EXPECT_EQ(snackText(view), controller.busyMessage());
    EXPECT_EQ(checks().size(), before);
}

TEST_F(AvailabilityCheckViewTest, Failures_TimeOutAndSearchBudgetInFrench) {
    open();
    // The engine still computing when the client gives up (time-outs scaled down).
    server.on("POST", "/timetables/recovery-check", [](const RecordedRequest&) {
        FakeResponse late = FakeApiServer::json(R"({"success":true,"data":{"feasible":true}})");
        late.delayMs = 1500;
        return late;
    });
    // The scale multiplies the client's time-outs. At 0.002 one of 100 s lasts 200 ms, well under
    // the 1500 ms the answer takes.
    ApiClient::setTimeoutScaleForTests(0.002);
    click(button("availabilityCheckVerify"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !bannerText().isEmpty(); }));
    EXPECT_EQ(bannerText(), QStringLiteral("Le moteur d’horaires calcule encore. Attendez la fin : Vérifier / Proposer "
                                           "peut prendre 1 à 5 minutes."));
    // Back to normal before the next step, whose requests must be answered: this one is about the
    // budget of the check and not about a request timing out.
    ApiClient::setTimeoutScaleForTests(1.0);
    // A click while the view is busy would not start the next check.
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isBusy(); }));

    // A job that never ends within the check's budget (scaled down).
    SchedulesRemoteDataSource::setRecoveryCheckTimingForTests(std::chrono::milliseconds(250),
                                                              std::chrono::milliseconds(30));
    server.onJson("POST", "/timetables/recovery-check",
                  R"({"success":true,"data":{"generation_id":"g8","status":"running"}})");
    // The job answers "running" for ever, so the 250 ms budget is what ends the check, after
    // several reads 30 ms apart.
    server.onJson("GET", "/timetables/generations/g8", R"({"success":true,"data":{"status":"running"}})");
    click(button("availabilityCheckVerify"));
    ASSERT_TRUE(TestSupport::waitUntil([&] {
        return bannerText() == QStringLiteral("La recherche de propositions prend trop de temps. Réessayez.");
    }));
}

TEST_F(AvailabilityCheckViewTest, NoStudyHours_AsksToConfigureThem) {
    server.onJson("GET", "/study-days/degree-school/*",
                  R"({"success":true,"data":{"study_days":[{"uuid":"D1","title":"Lundi"}]}})");
    server.onJson("GET", "/study-hours/degree-school/*", R"({"success":true,"data":[]})");
    // Built here and not by open(), which replaces two empty lists by its default calendar. With
    // nothing given, the view asks the server, which has a day but no hour: one of the two missing
    // is enough to make the grid impossible.
    view = new ScheduleAvailabilityCheckView({kSection, {}, {}, {}}, &host, &controller);
    host.layout()->addWidget(view);
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isLoading(); }));
    EXPECT_TRUE(child(view, "availabilityCheckEmpty")->isVisible());
    EXPECT_EQ(child<QLabel>(view, "availabilityCheckEmpty")->text(),
              QStringLiteral("Configurez d’abord les jours et heures d’étude."));
    // The refusal comes before any request, as the empty list of checks below shows.
    view->verify();
    EXPECT_EQ(snackText(view),
              QStringLiteral("Impossible de lancer Vérifier ou Proposer : configurez d’abord les jours "
                             "et les heures d’étude."));
    EXPECT_TRUE(checks().isEmpty());
}

TEST_F(AvailabilityCheckViewTest, Apply_AfterConfirmationResetsDraftsAndRelaxesTheSeventhHour) {
    // The ids of the first proposal are written in the other case (T3, d2, h3) and must still find
    // Chloé's cell. The second holds just a removal, which is never applied.
    server.onJson("POST", "/timetables/recovery-check", R"({"success":true,"data":{"feasible":false,"suggestions":[
        {"rank":1,"message":"Lâcher la 7e","changes":[{"action":"RELAX_SEVENTH_HOUR"},
            {"action":"ADD_AVAILABILITY","teacher_id":"T3","day_id":"d2","period_id":"h3"}]},
        {"rank":2,"changes":[{"action":"REMOVE_AVAILABILITY","teacher_id":"t1","day_id":"D1","period_id":"H1"}]}]}})");
    server.onJson(
        "GET", "/degree-schools/*/timetable-rules",
        R"({"success":true,"data":{"settings":{"hard_rules":{"no_gap":true}},"study_days":[],"study_hours":[]}})");
    // Echoes the rules it receives, so the request itself shows what the view changed.
    server.on("PUT", "/degree-schools/*/timetable-rules",
              [](const RecordedRequest& r) { return FakeApiServer::json(envelope(parse(r.body))); });
    open();
    const int bob = rowOf("t2");
    // Bob is available everywhere, so this tap removes D1|H1. That missing tick is the mark
    // followed through the test: still missing after a cancel, back after the application.
    view->tapCell(bob, 0, 0, false);  // a hand edit the application drops
    click(button("availabilityCheckVerify"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return view->suggestions().size() == 2; }));

    // Cancelled: nothing changes.
    click(child(view, "suggestionApply_1"));
    ASSERT_TRUE(answerApply(QStringLiteral("Appliquer la proposition 1 ?"), false));
    EXPECT_FALSE(view->board().drafts()[bob].ticks.contains("D1|H1"));

    QString body;
    click(child(view, "suggestionApply_1"));
    ASSERT_TRUE(answerApply(QStringLiteral("Appliquer la proposition 1 ?"), true, &body));
    // The proposal's own message comes first, then an empty line, then the board's description of
    // its changes.
    EXPECT_TRUE(body.startsWith(QStringLiteral("Lâcher la 7e\n\nSort de la 7ᵉ heure")));
    ASSERT_TRUE(waitForSnack(view, QStringLiteral("Proposition 1 appliquée. La 7ᵉ heure est maintenant une heure "
                                                  "normale ; les créneaux sont dans le tableau : Enregistrez pour "
                                                  "changer les hebdo.")));
    const QList<RecordedRequest> puts = server.requests("PUT", "/degree-schools/" + kSection + "/timetable-rules");
    ASSERT_EQ(puts.size(), 1);
    const Json rules = parse(puts.first().body);
    EXPECT_FALSE(rules.as_object().contains("hard_rule_texts"));
    EXPECT_FALSE(rules.at("hard_rules").at("last_period_last_resort").as_bool());
    // The rules are read, one is changed and the whole set is sent back: "no_gap" has to survive,
    // or relaxing the seventh hour would erase the school's other settings.
    EXPECT_TRUE(rules.at("hard_rules").at("no_gap").as_bool());
    EXPECT_TRUE(view->board().drafts()[bob].ticks.contains("D1|H1"));  // back to the stored week
    // Row of Chloé, second day, third hour: the D2 and H3 of the proposal. It is in the drafts and
    // not saved yet, which is why the save button changes its tooltip.
    EXPECT_TRUE(view->board().isTicked(rowOf("t3"), 1, 2));
    EXPECT_TRUE(view->suggestionApplied());
    EXPECT_EQ(button("availabilityCheckSave")->toolTip(), QStringLiteral("Enregistrer"));
    EXPECT_EQ(child<QLabel>(view, "suggestionsHeaderText")->text(),
              QStringLiteral("Proposition 1 repliée — plus d’espace pour le tableau"));

    // Only a removal: nothing can be applied.
    view->applySuggestion(view->suggestions()[1]);
    ASSERT_TRUE(answerApply(QStringLiteral("Appliquer la proposition 2 ?"), true));
    ASSERT_TRUE(
        waitForSnack(view, QStringLiteral("Cette proposition n’a pas pu être appliquée (créneau introuvable).")));
    // The failed attempt also clears the state left by proposal 1, and the tooltip goes back with
    // it.
    EXPECT_FALSE(view->suggestionApplied());
    EXPECT_EQ(button("availabilityCheckSave")->toolTip(), QStringLiteral("Valider"));
}

TEST_F(AvailabilityCheckViewTest, Save_OneRequestPerChangedTeacherThenReload_RetrySendsOnlyTheRest) {
    open();
    click(button("availabilityCheckSave"));
    // No draft differs from its stored week, so the button answers without a request.
    EXPECT_EQ(snackText(view), QStringLiteral("Aucune modification à enregistrer."));
    EXPECT_EQ(server.count("PUT", "/teacher-availabilities"), 0);

    const int bob = rowOf("t2");
    const int alice = rowOf("t1");
    const int chloe = rowOf("t3");
    view->tapCell(bob, 0, 0, false);
    view->tapCell(alice, 0, 2, false);
    view->tapCell(chloe, 1, 0, false);  // a rest day: the whole day
    // The refused teacher is the last row, so the two before her are already saved when the error
    // comes, which is what the retry depends on.
    refuseUser = QStringLiteral("t3");
    const int readsBefore = server.count("GET", "/teacher-availabilities/degree-school/" + kSection);
    click(button("availabilityCheckSave"));
    ASSERT_TRUE(TestSupport::waitUntil([&] { return !view->isBusy(); }));
    QList<RecordedRequest> puts = server.requests("PUT", "/teacher-availabilities");
    ASSERT_EQ(puts.size(), 3);
    QStringList order;
    for (const RecordedRequest& r : puts) order << text(parse(r.body).as_object(), "user_id");
    EXPECT_EQ(order, (QStringList{"t2", "t1", "t3"}));
    // Alice's stored slot of a day the screen does not show is sent back as it was.
    EXPECT_EQ(JsonText::toString(parse(puts[1].body).at("slots")),
              R"([{"study_day_id":"D1","study_hour_id":"H1"},{"study_day_id":"D1","study_hour_id":"H2"},)"
              R"({"study_day_id":"D1","study_hour_id":"H3"},{"study_day_id":"D7","study_hour_id":"H1"}])");
    ASSERT_TRUE(view->error());
    EXPECT_EQ(*view->error(), QStringLiteral("Hebdo de Chloé non enregistré : Refusé"));
    // No reload after a partial failure: reading the weeks again would throw away Chloé's edit,
    // which is still to be saved.
    EXPECT_EQ(server.count("GET", "/teacher-availabilities/degree-school/" + kSection), readsBefore);

    // The retry sends only the teacher not saved yet, then reads every week again.
    refuseUser.clear();
    click(button("availabilityCheckSave"));
    ASSERT_TRUE(waitForSnack(view, QStringLiteral("Hebdo enregistrés et rechargés depuis la base. Cliquez Vérifier : "
                                                  "le prochain calcul part uniquement de ces données.")));
    puts = server.requests("PUT", "/teacher-availabilities");
    // Three from the first attempt and one from the retry: Bob and Alice stopped being dirty when
    // their own request succeeded.
    ASSERT_EQ(puts.size(), 4);
    EXPECT_EQ(text(parse(puts[3].body).as_object(), "user_id"), "t3");
    EXPECT_EQ(server.count("GET", "/teacher-availabilities/degree-school/" + kSection), readsBefore + 1);
    EXPECT_FALSE(view->error());
    for (const AvailabilityTeacherDraft& d : view->board().drafts())
        EXPECT_FALSE(d.isDirty()) << d.teacher.name.toStdString();
    // Read from the reloaded weeks. The row numbers taken before the save still hold, because the
    // order of the teachers did not change.
    EXPECT_TRUE(view->board().isTicked(chloe, 1, 1));
    EXPECT_FALSE(view->board().isTicked(bob, 0, 0));
}

}  // namespace
