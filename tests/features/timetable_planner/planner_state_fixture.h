// A small school for the planner state's tests: three classes, three courses with one teacher
// each, two days of three hours, class A's saved grid, and a fake back end whose analysis echoes
// the drafts it receives (optionally late, optionally with anomalies). Questions are answered
// from a script.
#pragma once

#include "core/network/network_test_fixture.h"

#include "features/timetable_planner/presentation/state/planner_prompts.h"
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"

#include "features/timetable/presentation/state/timetable_generation_controller.h"

#include "core/utils/json.h"
#include "core/utils/preferences.h"

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include <QSignalSpy>

#include <atomic>
#include <iterator>
#include <memory>
#include <tuple>

namespace PlannerFixture {

// Builds a readable id from a kind (1 class, 2 course, 3 day, 4 hour, 9 saved slot) and a number:
// the kind repeated to eight digits, then n in decimal padded to twelve. uuid(2, 3) is
// 22222222-0000-4000-8000-000000000003. The same arguments give the same text, so a test can
// rebuild an id instead of looking it up.
inline QString uuid(int kind, int n) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(QString::number(kind).repeated(8).left(8))
        .arg(n, 12, 10, QLatin1Char('0'));
}

// Takes the place of the dialogs: a method records the question or counts the call, then returns
// the answer held in its field. None of them suspends, so a test must set its answers before the
// action that asks. By default confirmations are accepted, and the scope and the sheet result are
// empty.
class ScriptedPrompts : public PlannerPrompts {
public:
    struct Confirmation {
        QString title, text, accept;
    };
    QList<Confirmation> confirmations;
    bool confirmAnswer = true;
    QList<QList<ClassRoomModel>> scopeQuestions;
    std::optional<PlannerProposalScope> scopeAnswer;
    int sheetsShown = 0;
    std::optional<TimetableGenerationSheetResult> sheetResult;

    QCoro::Task<bool> confirm(QString title, QString text, QString acceptLabel) override {
        confirmations.append({title, text, acceptLabel});
        co_return confirmAnswer;
    }
    QCoro::Task<std::optional<PlannerProposalScope>> askProposalScope(QList<ClassRoomModel> classes) override {
        scopeQuestions.append(classes);
        co_return scopeAnswer;
    }
    QCoro::Task<std::optional<TimetableGenerationSheetResult>> showGenerationProgress(
        SchedulesRemoteDataSource, TimetableGenerationStatus) override {
        ++sheetsShown;
        co_return sheetResult;
    }
};

// A test takes baseConfig(), changes it if needed, adds its routes and calls create(). Routes read
// while the state is being created must be in place before that call; the others can follow it.
class PlannerStateTest : public NetworkTest {
protected:
    // Local ids: classes 1-3, courses 11-13, days 101-102, hours 201-203; teachers t1-t3.
    static ClassRoomModel classRoom(int n) {
        ClassRoomModel c;
        c.id = n;
        c.uuid = uuid(1, n);
        c.title = QStringLiteral("6e ") + QChar(u'A' + n - 1);
        return c;
    }
    static CourseModel course(int n) {
        CourseModel c;
        c.id = 10 + n;
        c.uuid = uuid(2, n);
        // value() gives an empty title for a number outside 1 to 3 instead of failing.
        c.title = QStringList{"Maths", "Français", "Histoire"}.value(n - 1);
        return c;
    }
    static StudyDayModel day(int n) {
        StudyDayModel d;
        d.id = 100 + n;
        d.uuid = uuid(3, n);
        d.title = n == 1 ? QStringLiteral("Lundi") : QStringLiteral("Mardi");
        d.order = n;
        return d;
    }
    static StudyHourModel hour(int n) {
        StudyHourModel h;
        h.id = 200 + n;
        h.uuid = uuid(4, n);
        h.title = QStringLiteral("H%1").arg(n);
        // Hour n starts at 7 + n and lasts one hour: H1 runs from 08:00:00 to 09:00:00, H3 from
        // 10:00:00 to 11:00:00.
        h.startTime = QStringLiteral("%1:00:00").arg(7 + n, 2, 10, QLatin1Char('0'));
        h.endTime = QStringLiteral("%1:00:00").arg(8 + n, 2, 10, QLatin1Char('0'));
        return h;
    }
    // A saved row, where at() makes a placement on a grid. `n` numbers only the row: slot(2, 1, 2,
    // 1, 2) has id 902 and puts course 12 in class 1 on day 101, hour 202.
    static ScheduleModel slot(int n, int classN, int courseN, int dayN, int hourN) {
        ScheduleModel s;
        s.id = 900 + n;
        s.uuid = uuid(9, n);
        s.classRoomId = classN;
        s.courseId = 10 + courseN;
        s.studyDayId = 100 + dayN;
        s.studyHourId = 200 + hourN;
        return s;
    }
    // The numbers are added to their bases without checking that the day or hour exists: at(3, 9,
    // 1) gives day 109, which a saving test uses as an unknown day.
    static ScheduleProposalPlacement at(int courseN, int dayN, int hourN) {
        return {10 + courseN, 100 + dayN, 200 + hourN};
    }
    static QString teacherOf(int courseN) { return QStringLiteral("t%1").arg(courseN); }

    // A course has the same teacher in each class, so the teacher of a lesson follows from its
    // course alone. Three classes give nine assignments.
    static ScheduleTeacherOccupancy occupancyOf(const QList<ClassRoomModel>& classes) {
        QList<ScheduleTeacherOccupancy::Assignment> assignments;
        for (const auto& c : classes)
            for (int k = 1; k <= 3; ++k) assignments.append({c.id, 10 + k, teacherOf(k)});
        return ScheduleTeacherOccupancy::fromAssignments(
            assignments,
            {{"t1", "Mme Alpha", std::nullopt}, {"t2", "M. Beta", std::nullopt}, {"t3", "Mme Gamma", std::nullopt}});
    }

    void SetUp() override {
        useCloud(server.baseUrl());
        // Preferences outlive a test, so they are cleared to keep one test's choices from reaching
        // the next.
        Preferences::instance().clearAll();
        // The interval is set on the class, not on `controller`, so it would carry over to later
        // tests; TearDown() sets it to 2000 ms.
        TimetableGenerationController::setPollIntervalForTests(std::chrono::milliseconds(40));
        server.on("POST", "/schedules/proposal/analyze", [this](const RecordedRequest& r) { return analysis(r); });
        server.onJson("GET", "/schedules/tronc-commun", R"({"success":true,"data":{"groups":[]}})");
        server.onJson("GET", "/schedules/unassigned-courses", R"({"success":true,"data":{"courses":[]}})");
        server.onJson("GET", "/school-years/current", R"({"success":false})", 404);
    }
    void TearDown() override {
        // The state goes first, while the server and the members it uses still exist. `messages`
        // is declared after `state`, so the member destructors alone would destroy it before the
        // state whose signal writes to it.
        state.reset();
        server.stop();
        TimetableGenerationController::setPollIntervalForTests(std::chrono::milliseconds(2000));
        NetworkTest::TearDown();
    }

    // Class A holds Maths Monday H1 and Français Monday H2, saved; class B Maths Tuesday H1,
    // saved; class C has nothing.
    ScheduleProposalPlannerConfig baseConfig() {
        ScheduleProposalPlannerConfig config;
        config.degreeSchoolId = QStringLiteral("ds-1");
        config.classRooms = {classRoom(1), classRoom(2), classRoom(3)};
        config.scopeLabel = QStringLiteral("Toutes les classes");
        config.courses = {course(1), course(2), course(3)};
        // Tuesday comes before Monday and H3 before H1, so a position in these lists does not give
        // the place in the week; `order` and the start times do.
        config.studyDays = {day(2), day(1)};
        config.studyHours = {hour(3), hour(1), hour(2)};
        // The view below holds the same three lessons as placements. A test that adds a saved
        // lesson adds it to both, or the class differs from its saved slots from the start.
        config.existingSchedules = {slot(1, 1, 1, 1, 1), slot(2, 1, 2, 1, 2), slot(3, 2, 1, 2, 1)};
        config.occupancy = occupancyOf(config.classRooms);
        ScheduleProposalView& view = config.initialView;
        view.classRooms = config.classRooms;
        view.teacherOccupancy = config.occupancy;
        // Two weekly hours per course, the same figure that analysis() sends back as
        // `study_hours`; the two should change together.
        for (const auto& c : config.classRooms)
            for (int k = 1; k <= 3; ++k) view.weeklyHoursByClass[c.id][10 + k] = 2;
        view.classes = {{1, {at(1, 1, 1), at(2, 1, 2)}, {}}, {2, {at(1, 2, 1)}, {}}, {3, {}, {}}};
        // A save of all classes comes without a class and is recorded as 0, which is no class's
        // id; a save of one class records its id.
        config.onSaved = [this](std::optional<ClassRoomModel> c) { saved.append(c ? c->id : 0); };
        return config;
    }

    void create(ScheduleProposalPlannerConfig config) {
        // Made before the state, whose creation starts the loads; a watch made afterwards could
        // miss an answer.
        TestSupport::NetworkWatch watch;
        state = std::make_unique<ScheduleProposalPlannerState>(std::move(config), &prompts, &controller);
        messages.clear();
        // Connected once the state is built, so a message emitted by the constructor is not
        // recorded.
        QObject::connect(state.get(), &ScheduleProposalPlannerState::message,
                         [this](const QString& text, PlannerMessageKind) { messages.append(text); });
        // The loads started at creation have been answered and applied before the test acts.
        EXPECT_TRUE(watch.waitForFinished(QStringLiteral("/schedules/tronc-commun")));
        EXPECT_TRUE(watch.waitForFinished(QStringLiteral("/schedules/unassigned-courses")));
    }
    void create() { create(baseConfig()); }

    // The analysis answers with the drafts it was sent (the class list and the teachers from the
    // request side), after `analysisDelayMs[i]` for its i-th call.
    FakeResponse analysis(const RecordedRequest& request) {
        // The counter is atomic, so overlapping calls get different indexes. Tests also read it as
        // the number of analyses received.
        const int call = analysisCalls++;
        JsonObject body = JsonText::parse(request.body)->as_object();
        JsonArray assignments;
        for (int c = 1; c <= 3; ++c)
            for (int k = 1; k <= 3; ++k) {
                JsonObject a;
                a["class_room_id"] = uuid(1, c).toStdString();
                a["course_id"] = uuid(2, k).toStdString();
                a["teacher_id"] = teacherOf(k).toStdString();
                a["study_hours"] = 2;
                assignments.emplace_back(std::move(a));
            }
        JsonObject data;
        // Sending back the classes received keeps the answer in line with the drafts, so an
        // analysis does not undo a test's edit.
        data["classes"] = body["classes"];
        data["teacher_assignments"] = std::move(assignments);
        // When set, the text must be a valid JSON array, as the parsed value is dereferenced
        // directly. When empty, the key is left out of the answer.
        if (!anomaliesJson.isEmpty()) data["anomalies"] = *JsonText::parse(anomaliesJson.toUtf8());
        JsonObject answer;
        answer["success"] = true;
        answer["data"] = std::move(data);
        FakeResponse response = FakeApiServer::json(JsonText::toString(Json(answer)).toUtf8());
        // Only calls 0 to 3 have an entry; from the fifth call on, no delay is set.
        if (call < int(std::size(analysisDelayMs))) response.delayMs = analysisDelayMs[call].load();
        return response;
    }

    static JsonObject bodyOf(const RecordedRequest& request) { return JsonText::parse(request.body)->as_object(); }
    // Comparisons made on this text depend on the order of the keys, not only on their values.
    static QString text(const Json& value) { return JsonText::toString(value); }

    // Placements of one class in a request's "classes", as "course@day@hour" API ids.
    QList<ScheduleProposalPlacement> placements(qint64 classId) const {
        // A class the state does not know gives an empty list, just like a class without lessons.
        const ClassProposalState* s = state->classState(classId);
        return s ? s->placements : QList<ScheduleProposalPlacement>{};
    }

    FakeApiServer server{QStringLiteral("127.0.0.2")};
    ScriptedPrompts prompts;
    TimetableGenerationController controller;
    std::unique_ptr<ScheduleProposalPlannerState> state;
    QStringList messages;
    QList<qint64> saved;
    std::atomic<int> analysisCalls{0};
    std::atomic<int> analysisDelayMs[4] = {0, 0, 0, 0};
    QString anomaliesJson;
};

}  // namespace PlannerFixture
