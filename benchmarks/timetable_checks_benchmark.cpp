// The timetable page's planning aids in a shown window, against the tests' fake back end on
// loopback, each step timed until it has painted:
//
//   check_grid_to_paint     60 teachers × 5 days × 8 hours: from the moment the later of the two
//                           answers (teachers, the section's weeks) is sent to the painted grid,
//                           beside the wire alone (the same two GETs read by the app's client).
//                           Target: ≤ 150 ms.
//   check_grid_own_work     the same less the wire: parsing into drafts, the grid and its paint.
//                           Anchor: a bare widget of the grid's size painting the same 2,400
//                           cells. Target: ≤ 1.5× the anchor.
//   check_grid_toggle       one tap on a cell to its repaint. Target: ≤ 16 ms (one frame).
//   hours_view_first_paint  150 teachers × 12 courses with 150 weeks of 40 slots: from the loads'
//                           answer sent to the first painted cards, and how many cards exist then
//                           (made as they scroll into view). Target: ≤ 200 ms.
//   common_core_pdf         the printed list of 200 groups of 5 classes, built off the window's
//                           thread. Target: ≤ 500 ms.
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/timetable/presentation/state/timetable_generation_controller.h"
#include "features/timetable_checks/presentation/pages/schedule_availability_check_view.h"
#include "features/timetable_checks/presentation/pages/teachers_weekly_hours_view.h"
#include "features/timetable_checks/presentation/utils/tronc_commun_pdf_builder.h"
#include "paint_wait.h"
#include "paired_measure.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/state/scope.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/preferences.h"
#include "core/widgets/frozen_column_grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The selected section, the view and the direct GET in wireOnce all use this one id.
const QString kSection = QStringLiteral("f6000000-0000-4000-8000-000000000006");
// With the days and hours below this makes 60 × 5 × 8 = 2,400 cells, for the grid and the bare
// widget alike.
constexpr int kTeachers = 60;
constexpr int kDays = 5;
constexpr int kHours = 8;

// Kind 1 is a day, 2 an hour and 3 a teacher. The answers below rely on these numbers to point at
// the models from days() and hours(): uuid(1, 4) is Friday in both.
QString uuid(int kind, int i) {
    return QStringLiteral("%1-0000-4000-8000-%2").arg(kind, 8, 10, QLatin1Char('0')).arg(i, 12, 10, QLatin1Char('0'));
}

QList<StudyDayModel> days() {
    QList<StudyDayModel> out;
    for (int d = 0; d < kDays; ++d) {
        StudyDayModel m;
        m.id = d + 1;
        m.uuid = uuid(1, d);
        // Five titles, so kDays cannot go above 5 without more of them. The ids and order count
        // from 1, the uuids from 0.
        m.title = QStringList{"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi"}[d];
        m.order = d + 1;
        out << m;
    }
    return out;
}

QList<StudyHourModel> hours() {
    QList<StudyHourModel> out;
    for (int h = 0; h < kHours; ++h) {
        StudyHourModel m;
        m.id = h + 1;
        m.uuid = uuid(2, h);
        m.title = QString::number(h + 1);
        // Padded to two digits, so the hours run from 07:00:00 to 14:00:00.
        m.startTime = QStringLiteral("%1:00:00").arg(7 + h, 2, 10, QLatin1Char('0'));
        out << m;
    }
    return out;
}

// Each teacher keeps most of his week: one day off in five, one hour out in seven.
QByteArray weeks(int teachers) {
    // Writes the JSON as text. Each teacher lists the slots he can take; a slot he cannot take is
    // simply absent.
    QByteArray out = R"({"success":true,"data":[)";
    for (int t = 0; t < teachers; ++t) {
        if (t) out += ',';
        out += R"({"user_id":")" + uuid(3, t).toUtf8() + R"(","configured":true,"slots":[)";
        // Commas follow the slots written, not the loop counters: the first slot of a teacher may
        // fall on any day or hour, as earlier ones can be skipped.
        bool first = true;
        for (int d = 0; d < kDays; ++d) {
            // Teacher 3 and teacher 8 are both off on day 3.
            if (d == t % kDays) continue;
            for (int h = 0; h < kHours; ++h) {
                // Teacher 3 on day 0 loses hour 4 (3 + 0 + 4 = 7). As a day has eight hours, a sum
                // that starts on a multiple of seven loses two: on day 4 he misses hours 0 and 7.
                if ((t + d + h) % 7 == 0) continue;
                if (!first) out += ',';
                first = false;
                out += R"({"study_day_id":")" + uuid(1, d).toUtf8() + R"(","study_hour_id":")" + uuid(2, h).toUtf8() +
                       R"("})";
            }
        }
        out += "]}";
    }
    return out + "]}";
}

// Uses the same teacher uuids as weeks(), so the two answers can be joined. Teachers 0 to 4 carry
// priorities 1 to 5; for the others the key is left out rather than sent as null. Weekly hours
// range from 10 to 29.
QByteArray priorityTeachers(int teachers) {
    QByteArray out = R"({"success":true,"data":[)";
    for (int t = 0; t < teachers; ++t) {
        if (t) out += ',';
        out += R"({"user_id":")" + uuid(3, t).toUtf8() + R"(","name":"Enseignant numéro )" + QByteArray::number(t) +
               R"(","total_weekly_hours":)" + QByteArray::number(10 + t % 20) +
               (t < 5 ? R"(,"schedule_priority":)" + QByteArray::number(t + 1) : QByteArray()) + "}";
    }
    return out + "]}";
}

// The total agrees with the assignments: 12 courses of 2 hours give 24.
QByteArray weeklyLoads(int teachers, int courses) {
    QByteArray out = R"({"success":true,"data":{"teachers":[)";
    for (int t = 0; t < teachers; ++t) {
        if (t) out += ',';
        out += R"({"user_id":")" + uuid(3, t).toUtf8() + R"(","name":"Enseignant numéro )" + QByteArray::number(t) +
               R"(","total_weekly_hours":)" + QByteArray::number(courses * 2) + R"(,"assignments":[)";
        for (int c = 0; c < courses; ++c) {
            if (c) out += ',';
            // Class titles repeat after six, so with 12 courses each class appears twice for a
            // teacher.
            out += R"({"course_id":"c)" + QByteArray::number(c) + R"(","course_title":"Cours )" +
                   QByteArray::number(c) + R"(","class_room_title":"Classe )" + QByteArray::number(c % 6) +
                   R"(","level_id":"l1","option_id":"o1","study_hours":2,"counted_hours":2})";
        }
        out += "]}";
    }
    return out + R"(],"class_filters":[]}})";
}

// The anchor: the same cells painted by a plain widget.
class BareCells : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Draws the 60 names and 2,400 cells on each paint, whatever part is exposed. The full picture
    // is 204 + 40 × 30 = 1,404 pixels wide and 40 + 60 × 34 = 2,080 high; a smaller widget clips
    // it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int w = 30, h = 34, left = 204;
        for (int r = 0; r < kTeachers; ++r) {
            p.drawText(QRect(0, 40 + r * h, left, h), Qt::AlignVCenter, QStringLiteral("Enseignant numéro %1").arg(r));
            for (int c = 0; c < kDays * kHours; ++c) {
                const QRect cell(left + c * w, 40 + r * h, w, h);
                // Two pen changes, a frame and a centred glyph for each cell: the least a grid of
                // ticks has to draw.
                p.setPen(QColor(0xE0, 0xE0, 0xE0));
                p.drawRect(cell);
                p.setPen(QColor(0x2E, 0x7D, 0x32));
                p.drawText(cell, Qt::AlignCenter, QStringLiteral("✓"));
            }
        }
    }
};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int reps = PairedMeasure::repetitions(argc, argv, 9);

    FakeApiServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    Preferences::instance().clearAll();
    // Gives a fixed school year to whatever asks for the current one. It is set before the section
    // is selected and before a view is made.
    ApiContextIds::setCurrentSchoolYearLoader([]() -> QCoro::Task<std::optional<RecordIdentity>> {
        co_return RecordIdentity{3, QStringLiteral("a7000000-0000-4000-8000-000000000007")};
    });
    // The cubit has to be provided before Scope::of can find it just below, and the selection is
    // awaited so that the views open with the section already in place.
    Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
    {
        DegreeSchoolModel ds;
        ds.id = 6;
        ds.uuid = kSection;
        ds.title = QStringLiteral("Secondaire");
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
    }

    std::atomic<Clock::rep> lastAnswer{0};
    const QByteArray weekAnswer = weeks(kTeachers);
    const QByteArray priorityAnswer = priorityTeachers(kTeachers);
    // Whichever of the two answers is sent last starts the clock.
    const auto stamp = [&lastAnswer] {
        // Keeps the latest time even if both handlers run at once. Say one holds 100 while the
        // other has just stored 120: the exchange fails, seen becomes 120, and the loop ends with
        // 120 kept. The steady clock never goes back, so a new run's answers replace the old value
        // without a reset.
        const Clock::rep now = Clock::now().time_since_epoch().count();
        Clock::rep seen = lastAnswer.load();
        while (seen < now && !lastAnswer.compare_exchange_weak(seen, now)) {
        }
    };
    // Both answers are built beforehand, and the stamp is taken before the reply is put together.
    server.on("GET", "/schedules/proposal/teacher-priority", [&](const RecordedRequest&) {
        stamp();
        return FakeApiServer::json(priorityAnswer);
    });
    server.on("GET", "/teacher-availabilities/degree-school/*", [&](const RecordedRequest&) {
        stamp();
        return FakeApiServer::json(weekAnswer);
    });

    QWidget window;
    // Large enough for the bare widget's whole picture, 1,404 × 2,080 pixels.
    window.resize(1600, 2400);
    auto* layout = new QVBoxLayout(&window);
    window.show();
    // Lets the events from showing the window be handled now rather than inside the first run.
    QApplication::processEvents();
    TimetableGenerationController controller;

    // --- the check grid ---------------------------------------------------------------------
    // Each run: the view to its painted grid, then the wire alone (the same two answers fetched
    // and parsed by the app's client) and the bare widget, so the three meet the same machine load.
    const auto wireOnce = [&]() -> double {
        const ApiClient client;
        // QCoro tasks start when they are created, so both GETs are under way before the first
        // await, and their waits overlap instead of adding up.
        QCoro::Task<ApiResponse> a = client.get(ApiEndpoints::schedulesTeacherPriority());
        QCoro::Task<ApiResponse> b = client.get(ApiEndpoints::teacherAvailabilitiesByDegreeSchool(kSection));
        const ApiResponse first = TestSupport::await(std::move(a));
        const ApiResponse second = TestSupport::await(std::move(b));
        // These two requests have moved lastAnswer on, so the time counts from the later of them,
        // the same starting point as the grid's.
        const Clock::time_point answered{Clock::duration(lastAnswer.load())};
        return first.data.is_null() || second.data.is_null() ? -1 : msSince(answered);
    };
    // Making, showing and painting the widget are all timed; deleting it is not. It is a child of
    // the window but not in its layout, so it keeps the size it is given.
    const auto anchorOnce = [&](QSize size) {
        const Clock::time_point start = Clock::now();
        auto* bare = new BareCells(&window);
        bare->resize(size);
        PaintWait wait(bare);
        bare->show();
        wait.run(false);
        const double ms = msSince(start);
        delete bare;
        return ms;
    };
    std::vector<double> gridMs, wireMs, ownMs, anchorMs;
    ScheduleAvailabilityCheckView* view = nullptr;
    // One run more than asked for, as the first is thrown away.
    for (int run = 0; run < reps + 1; ++run) {
        // The old view goes at the start of the next run, not at the end of its own, so the last
        // one is still there for the taps further down. On the first run this deletes a null
        // pointer, which does nothing.
        delete view;
        view = new ScheduleAvailabilityCheckView({kSection, days(), hours(), [] {}}, &window, &controller);
        layout->addWidget(view);
        view->show();
        // The grid paints once its rows are there, after the last answer.
        PaintWait wait(view->grid(), 20000);
        while (int(view->grid()->gridRows().size()) == 0) wait.run(false);
        // A grid with missing or extra rows would give a time for other work, so the program stops
        // with a failing exit code.
        if (int(view->grid()->gridRows().size()) != kTeachers) {
            std::printf("grid has %d rows, expected %d\n", int(view->grid()->gridRows().size()), kTeachers);
            return 1;
        }
        // Has to be read before wireOnce, whose own requests overwrite lastAnswer.
        const double grid = msSince(Clock::time_point{Clock::duration(lastAnswer.load())});
        const double wire = wireOnce();
        const double anchor = anchorOnce(view->grid()->size());
        if (run == 0) continue;  // warm-up
        gridMs.push_back(grid);
        wireMs.push_back(wire);
        // Subtracted run by run, so that each pair shares its conditions. With grids of 90, 120
        // and 100 ms and wires of 40, 80 and 45, the differences are 50, 40 and 55 with a median
        // of 50, whereas the medians alone would give 100 - 45 = 55.
        ownMs.push_back(grid - wire);
        anchorMs.push_back(anchor);
    }
    const double grid = PairedMeasure::median(gridMs);
    const double wire = PairedMeasure::median(wireMs);
    const double own = PairedMeasure::median(ownMs);
    const double anchor = PairedMeasure::median(anchorMs);
    std::printf(
        "check_grid_to_paint     %d×%d cells  median=%7.2f ms  (the wire alone, the same two GETs read: %.2f ms)  "
        "target<=150 ms  ratio=%.2f\n",
        kTeachers, kDays * kHours, grid, wire, grid / 150.0);
    std::printf(
        "check_grid_own_work     median of (to paint - wire) per run=%7.2f ms  | anchor, a bare widget painting the "
        "same cells: %.2f ms, ratio to anchor=%.2f (target<=1.5)\n",
        own, anchor, own / anchor);

    std::vector<double> toggleMs;
    PaintWait toggleWait(view->grid());
    // An odd number of runs gives the median a middle value. As 41 is below the 60 teachers, each
    // tap lands on a new row and no cell is tapped twice; run 17 taps teacher 17, day 0 (17 / 3 =
    // 5, 5 % 5), hour 1.
    for (int run = 0; run < 41; ++run) {
        const Clock::time_point start = Clock::now();
        view->tapCell(run % kTeachers, (run / 3) % kDays, run % kHours, false);
        toggleWait.run(false);
        toggleMs.push_back(msSince(start));
    }
    const double toggle = PairedMeasure::median(toggleMs);
    std::printf("check_grid_toggle       median=%7.2f ms  target<=16 ms  ratio=%.2f\n", toggle, toggle / 16.0);
    // Removed before the availability path is given a new answer and the next page enters the
    // layout.
    delete view;

    // --- the teachers' weekly hours ---------------------------------------------------------
    const QByteArray loads = weeklyLoads(150, 12);
    const QByteArray manyWeeks = weeks(150);
    std::atomic<Clock::rep> loadsAnswer{0};
    // A single answer starts the clock here, so a plain store is enough, with no need to keep the
    // later of two.
    server.on("GET", "/academic-structure/teachers-weekly-hours", [&](const RecordedRequest&) {
        loadsAnswer = Clock::now().time_since_epoch().count();
        return FakeApiServer::json(loads);
    });
    server.onJson("GET", "/teacher-availabilities/degree-school/*", manyWeeks);
    // The days and hours reach the view through its inputs, so these two answers can be empty.
    server.onJson("GET", "/study-days/degree-school/*", R"({"success":true,"data":{"study_days":[]}})");
    server.onJson("GET", "/study-hours/degree-school/*", R"({"success":true,"data":[]})");
    // A smaller window shows fewer of the 150 cards, which matters because cards are made as they
    // come into view.
    window.resize(1280, 800);
    std::vector<double> hoursMs;
    int built = 0;
    for (int run = 0; run < reps + 1; ++run) {
        // Filled afresh for each run, since the view takes it by move.
        TeachersWeeklyHoursView::Inputs inputs;
        inputs.studyDays = days();
        inputs.studyHours = hours();
        inputs.permissions = AgentPermissions::fromRoleNames({QStringLiteral("proviseur")});
        inputs.user = JsonObject{{"id", "1"}};
        auto* hoursView = new TeachersWeeklyHoursView(std::move(inputs), &window);
        layout->addWidget(hoursView);
        hoursView->show();
        PaintWait wait(hoursView, 20000);
        while (hoursView->builtCardCount() == 0) wait.run(false);
        wait.run(false);  // the paint of the cards just made
        // Counted from the loads' answer alone; the teachers' weeks may still be loading at this
        // point.
        const Clock::time_point answered{Clock::duration(loadsAnswer.load())};
        if (run > 0) hoursMs.push_back(msSince(answered));
        // Read before the wait below, so it is the number of cards at the first paint, and after
        // the loop it holds the last run's.
        built = hoursView->builtCardCount();
        // Lets the weeks finish loading before the view goes, so that this run's work does not
        // spill into the next one's time.
        TestSupport::waitUntil([&] { return !hoursView->availabilityLoading(); }, 20000);
        delete hoursView;
    }
    const double first = PairedMeasure::median(hoursMs);
    std::printf("hours_view_first_paint  150 teachers  median=%7.2f ms  target<=200 ms  ratio=%.2f  cards made=%d\n",
                first, first / 200.0, built);

    // --- the printed common-core list ---------------------------------------------------------
    QList<TroncCommunSavedGroup> groups;
    for (int g = 0; g < 200; ++g) {
        TroncCommunSavedGroup group;
        group.id = QString::number(g);
        group.teacherName = QStringLiteral("Enseignant numéro %1").arg(g);
        // Five classes for each of 200 groups make 1,000 items; the course titles repeat after 17
        // groups.
        for (int i = 0; i < 5; ++i) {
            TroncCommunClassItem item;
            item.courseTitle = QStringLiteral("Cours %1").arg(g % 17);
            item.classRoomTitle = QStringLiteral("Classe %1").arg(i);
            item.studyHours = 2;
            group.classes << item;
        }
        groups << group;
    }
    std::vector<double> pdfMs;
    qsizetype pdfBytes = 0;
    for (int run = 0; run < reps; ++run) {
        // The time covers turning the groups into rows as well as building the document, and the
        // await holds the loop until the bytes are there. No run is dropped as a warm-up here.
        const Clock::time_point start = Clock::now();
        const QList<TroncCommunPdfRow> rows = TroncCommunPdfBuilder::buildRows(groups);
        pdfBytes =
            TestSupport::await(TroncCommunPdfBuilder::build(QStringLiteral("Secondaire"), rows, QStringLiteral("École"),
                                                            QStringLiteral("2024/2025")))
                .size();
        pdfMs.push_back(msSince(start));
    }
    const double pdf = PairedMeasure::median(pdfMs);
    std::printf("common_core_pdf         200 groups × 5  median=%7.2f ms  target<=500 ms  ratio=%.2f  (%lld bytes)\n",
                pdf, pdf / 500.0, (long long)pdfBytes);
    // Takes back the loader set at the start, so the fixed school year does not outlast main.
    ApiContextIds::setCurrentSchoolYearLoader({});
    return 0;
}
