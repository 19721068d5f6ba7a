// The study-time screens against the tests' fake back end, each timed in turns with an anchor of
// the same work in bare Qt (interleaved in every iteration, so a busy machine slows both alike):
//
//   BM_StudyHoursPagePainted/N   the study hours page of a section, from its creation to its table
//                                painted with N hours (12 hours of 6 days: 72; one day: 12). Anchor:
//                                the same GET through the app's client, the hours read, and a bare
//                                QTableView of the same cells painted. Target: page <= 50 ms.
//   BM_CourseTimingBulkApply/M   the rules card's bulk apply to 400 courses with every answer 20 ms
//                                late: M = 0 "Tous les cours" (the server applies to the filtered
//                                list), M = 1 the 400 rows ticked over 27 pages (every pair sent).
//                                From the click to the snack bar; the requests it sent are counted.
//                                Anchor: one bare PUT at the same latency.
//
// Counters: project_ms and anchor_ms (means), ratio = project / anchor, requests per apply.
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/timetable_rules/presentation/state/study_hours_cubit.h"
#include "features/timetable_rules_pages/presentation/pages/study_hours_page.h"
#include "features/timetable_rules_pages/presentation/pages/timetable_rules_page.h"
#include "features/timetable_rules_pages/presentation/widgets/course_timings_section.h"
#include "features/timetable_rules_pages/presentation/widgets/timetable_rules_card.h"
#include "paint_wait.h"
#include "paired_measure.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/state/scope.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"
#include "shell/agent_permissions.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <boost/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// The uuid of the section shown by Host, repeated in each hour as its degree_school_id so that the
// hours belong to it.
const QString kSection = QStringLiteral("a1000000-0000-4000-8000-000000000001");

class BenchDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    BenchDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {}
    // Sets the current section directly through emitState, with nothing looked up.
    void set(std::optional<DegreeSchoolModel> degreeSchool) { emitState(std::move(degreeSchool)); }
};

// Wraps an answer as {"success":true,"data":...}. A paginated answer therefore has its rows at
// data.data, which is the path the anchor reads.
QByteArray envelope(const Json& data) { return JsonText::toBytes(Json(JsonObject{{"success", true}, {"data", data}})); }

// Minutes since midnight as a time with seconds: 450 gives "07:30:00".
QString hm(int minutes) {
    return QStringLiteral("%1:%2:00")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// N hours of 50 minutes from 07:30, a break after every third.
QByteArray hoursAnswer(int count) {
    JsonArray rows;
    for (int i = 0; i < count; ++i) {
        // Hours start 55 minutes apart, 50 of lesson and 5 of gap, and start over every 12: i = 13
        // is the second hour of day 2, 450 + 55 = 505 minutes, "08:25:00". The twelfth ends at
        // 18:25, so no time passes midnight.
        const int start = 7 * 60 + 30 + (i % 12) * 55;
        rows.push_back(JsonObject{
            {"id", i + 1},
            {"uuid",
             JsonValue::fromQString(QStringLiteral("e3000000-0000-4000-8000-%1").arg(i + 1, 12, 10, QLatin1Char('0')))},
            {"title", JsonValue::fromQString(QStringLiteral("%1e heure (jour %2)").arg(i % 12 + 1).arg(i / 12 + 1))},
            {"abreviation", JsonValue::fromQString(QStringLiteral("%1H").arg(i % 12 + 1))},
            {"start_datetime", JsonValue::fromQString(hm(start))},
            {"end_datetime", JsonValue::fromQString(hm(start + 50))},
            {"slot_kind", i % 4 == 3 ? "break" : "instruction"},
            {"degree_school_id", JsonValue::fromQString(kSection)}});
    }
    // Says that all the hours are on one page of 100, so a count above 100 would contradict this
    // envelope.
    JsonObject page{{"current_page", 1}, {"data", rows}, {"from", 1},     {"last_page", 1},
                    {"per_page", 100},   {"to", count},  {"total", count}};
    return envelope(page);
}

// The shown window that receives the widgets under test, with the section already chosen. The
// cubit is declared before the window, so it is destroyed after it and the window's children never
// outlive the cubit they use.
struct Host {
    BenchDegreeSchoolCubit degreeSchools;
    QWidget window;
    Host() {
        // Provided on the window before any page is created, so that children looking up the scope
        // find this cubit.
        Scope::provide<DegreeSchoolCubit>(&window, &degreeSchools);
        degreeSchools.set(DegreeSchoolModel::fromJson(
            JsonText::parse(QStringLiteral(R"({"id":1,"uuid":"%1","title":"Primaire"})").arg(kSection).toUtf8())
                ->as_object()));
        // The window takes ownership of the layout; the benchmarks add their widgets through
        // window.layout(), which would be null without it.
        new QVBoxLayout(&window);
        window.resize(1280, 900);
        window.show();
    }
};

// Turns the summed times into means per run. The ratio of the sums equals the ratio of the means,
// as both sides ran equally often; an anchor of zero gives 0 instead of a division by zero.
void report(benchmark::State& state, double projectMs, double anchorMs, int runs) {
    state.counters["project_ms"] = projectMs / runs;
    state.counters["anchor_ms"] = anchorMs / runs;
    state.counters["ratio"] = anchorMs > 0 ? projectMs / anchorMs : 0;
}

// Times the page and the bare Qt anchor over the same route and the same N hours, in one window.
// Two figures come out for the page: project_ms covers its whole life, answer_to_paint_ms only the
// part after the server's answer.
void BM_StudyHoursPagePainted(benchmark::State& state) {
    const int count = int(state.range(0));
    FakeApiServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    const QByteArray answer = hoursAnswer(count);
    // When the last answer left the server: the page's own work runs from there to its paint.
    auto answeredAt = std::make_shared<std::atomic<qint64>>(0);
    // The handler and the page lambda read the same steady clock, so their difference is a true
    // duration that a change of system time cannot disturb.
    const auto now = [] {
        return qint64(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    // The anchor's GET passes here too and overwrites the time; the page reads it right after its
    // own paint, before the next anchor runs. The shared pointer keeps the value alive for as long
    // as the handler exists.
    server.on("GET", "/study-hours", [answer, answeredAt, now](const RecordedRequest&) {
        *answeredAt = now();
        return FakeApiServer::json(answer);
    });
    Host host;
    const AgentPermissions rights = AgentPermissions::fromRoleNames({QStringLiteral("admin")});

    double answerToPaintMs = 0;
    // One full run of the page: created, listed, painted, deleted. The waits run the event loop,
    // without which neither the answer nor the paint would come.
    const auto page = [&] {
        auto* shown = new StudyHoursPage(rights, &host.window);
        host.window.layout()->addWidget(shown);
        auto* view = shown->findChild<QTableView*>(QStringLiteral("tableView"));
        // Set on the viewport before the rows arrive, while run() is called only when the model
        // holds all N, so the paint waited for is that of the filled table.
        PaintWait painted(view->viewport());
        const bool ok = TestSupport::waitUntil([&] { return view->model()->rowCount() == count; }, 30000);
        painted.run();
        // Nanoseconds to milliseconds, summed over the runs and divided at the end.
        answerToPaintMs += double(now() - answeredAt->load()) / 1e6;
        if (!ok) {
            std::fprintf(stderr, "requests %d rows %d state loading %d error %s\n", int(server.requests().size()),
                         view->model()->rowCount(), shown->cubit()->state().isLoading,
                         qPrintable(shown->cubit()->state().error.value_or(QString())));
            // Marks the benchmark as failed but does not leave the lambda, so the page is still
            // deleted below.
            state.SkipWithError("the page never listed its hours");
        }
        // Part of the timed lambda, so project_ms includes tearing the page down. It also takes
        // the page out of the layout, leaving the window empty for the next run.
        delete shown;
    };
    // The same work without the page: one GET through ApiClient, the hours read into models, a
    // plain table of the same seven columns painted.
    const auto anchor = [&] {
        const ApiClient client;
        QList<StudyHourModel> hours;
        bool done = false;
        QCoro::connect(client.get(ApiEndpoints::studyHours()), &host.window, [&](const ApiResponse& response) {
            // The outer data is the envelope's, the inner one the rows of the paginated answer.
            for (const Json& row : response.data.at("data").at("data").as_array())
                hours << StudyHourModel::fromJson(row);
            done = true;
        });
        TestSupport::waitUntil([&] { return done; }, 30000);
        QStandardItemModel model(int(hours.size()), 7);
        for (int r = 0; r < hours.size(); ++r) {
            const StudyHourModel& h = hours[r];
            const QStringList cells{QString::number(r + 1),
                                    h.title,
                                    h.startTime.value_or(QString()),
                                    h.endTime.value_or(QString()),
                                    h.isBreak() ? QStringLiteral("Pause") : QStringLiteral("Cours"),
                                    QStringLiteral("50 min"),
                                    QString()};
            // The model takes ownership of each item.
            for (int c = 0; c < 7; ++c) model.setItem(r, c, new QStandardItem(cells[c]));
        }
        // Declared after the model, so destroyed first and never left showing a dead one. Being on
        // the stack, it leaves the window in its own destructor, before the window could delete it
        // as a child.
        QTableView view;
        view.setModel(&model);
        host.window.layout()->addWidget(&view);
        PaintWait painted(view.viewport());
        view.show();
        painted.run(false);
    };
    // One run of each outside the sums, so that first-use costs do not weigh on the means.
    page();
    anchor();
    double projectMs = 0, anchorMs = 0;
    int runs = 0;
    for (auto _ : state) {
        // The order alternates, so neither side always profits from what the other left warm: of
        // 15 iterations, 8 start with the page and 7 with the anchor.
        const bool pageFirst = runs % 2 == 0;
        if (pageFirst) projectMs += PairedMeasure::millisecondsOf(page);
        anchorMs += PairedMeasure::millisecondsOf(anchor);
        if (!pageFirst) projectMs += PairedMeasure::millisecondsOf(page);
        ++runs;
    }
    report(state, projectMs, anchorMs, runs);
    // With 15 iterations the sum covers 16 pages.
    state.counters["answer_to_paint_ms"] = answerToPaintMs / (runs + 1);  // the warm-up run too
}
BENCHMARK(BM_StudyHoursPagePainted)->Arg(12)->Arg(72)->Unit(benchmark::kMillisecond)->Iterations(15);

constexpr int kLatencyMs = 20;
constexpr int kCourses = 400;

FakeResponse late(const QByteArray& body) {
    FakeResponse r = FakeApiServer::json(body);
    r.delayMs = kLatencyMs;
    return r;
}

// Drives the rules card by its own buttons: a selection that is not counted, then the apply, timed
// up to its snack bar. M changes only how the courses are selected, so the gap between the two
// results is the cost of sending every pair.
void BM_CourseTimingBulkApply(benchmark::State& state) {
    const bool everyPair = state.range(0) == 1;
    FakeApiServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    const QByteArray rules = envelope(
        JsonObject{{"settings", JsonObject{}}, {"classes", JsonArray{JsonObject{{"id", "k1"}, {"title", "8e A"}}}}});
    server.on("GET", "/degree-schools/*/timetable-rules", [rules](const RecordedRequest&) { return late(rules); });
    server.on("GET", "/degree-schools/*/timetable-rules/courses", [](const RecordedRequest& r) {
        // An absent page reads as 0 and becomes page 1.
        const int page = std::max(1, r.query.value(QStringLiteral("page")).toInt());
        JsonArray rows;
        // Fifteen courses a page: page 2 holds c15 to c29, and page 27 the last ten, c390 to c399.
        for (int i = (page - 1) * 15; i < std::min(kCourses, page * 15); ++i)
            rows.push_back(JsonObject{{"course_id", JsonValue::fromQString(QStringLiteral("c%1").arg(i))},
                                      {"class_room_id", JsonValue::fromQString(QStringLiteral("k%1").arg(i % 8))},
                                      {"title", JsonValue::fromQString(QStringLiteral("Cours %1").arg(i))},
                                      {"class_label", "8e A"},
                                      {"preset", "all"}});
        // Rounded up: (400 + 14) / 15 = 27 pages.
        return late(envelope(JsonObject{
            {"data", rows}, {"current_page", page}, {"last_page", (kCourses + 14) / 15}, {"total", kCourses}}));
    });
    // Holds the number of pairs in the latest bulk PUT only, and stays 0 when its body has no
    // items list, or cannot be parsed.
    std::atomic<int> pairsSent = 0;
    server.on("PUT", "/degree-schools/*/timetable-rules/courses/bulk", [&pairsSent](const RecordedRequest& r) {
        const auto body = JsonText::parse(r.body);
        const Json* items = body && body->is_object() ? body->as_object().if_contains("items") : nullptr;
        pairsSent = items && items->is_array() ? int(items->as_array().size()) : 0;
        // Answers 400 updated whatever was sent, so both modes must end with the same snack bar
        // text; pairs_sent is what tells them apart.
        return late(envelope(JsonObject{{"updated", kCourses}}));
    });
    server.on("PUT", "/anchor", [](const RecordedRequest&) { return late(envelope(JsonObject{{"ok", true}})); });
    Host host;
    auto* view = new TimetableRulesView({.editable = true, .superAdmin = false}, &host.window);
    host.window.layout()->addWidget(view);
    CourseTimingsSection* section = view->card()->courseSection();
    // The card and its course section load separately, and an apply marks the card busy; all three
    // must be at rest before the next click.
    const auto settled = [&] { return !view->card()->isLoading() && !section->isLoading() && !view->card()->isBusy(); };
    // The flags may be at rest before the first load has begun, so courses must be there as well.
    if (!TestSupport::waitUntil([&] { return settled() && !section->courses().isEmpty(); }, 30000)) {
        state.SkipWithError("the card never loaded");
        return;
    }
    const auto select = [&] {
        if (!everyPair) {
            QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("coursesAllResults")), Qt::LeftButton);
            return;
        }
        // From the first page, every page ticked with its page box.
        section->loadCourses(1);
        // The previous apply may have left the section on another page; c0 in front proves that
        // page 1 is really shown.
        TestSupport::waitUntil([&] { return settled() && section->courses().first().courseId == QLatin1String("c0"); },
                               30000);
        // Ticks a page, then moves on, until the next button is disabled: 27 ticks and 26 moves. A
        // click toggles the box, so the walk counts on finding each page unticked.
        while (true) {
            QTest::mouseClick(section->findChild<QCheckBox*>(QStringLiteral("coursesPageBox")), Qt::LeftButton);
            auto* next = section->findChild<QPushButton*>(QStringLiteral("coursesNext"));
            if (!next->isEnabled()) break;
            // The first course changes with the page, c0 to c15 for instance. Waiting for that
            // change keeps the loop from ticking the old page again before the new one has loaded.
            const QString first = section->courses().first().courseId;
            QTest::mouseClick(next, Qt::LeftButton);
            TestSupport::waitUntil([&] { return settled() && section->courses().first().courseId != first; }, 30000);
        }
    };
    const auto apply = [&] {
        // Emptied first, so that the wait below and the requests counter see this apply alone,
        // without the page loads of the selection.
        server.clearRequests();
        QTest::mouseClick(section->findChild<QPushButton*>(QStringLiteral("bulkApply")), Qt::LeftButton);
        // The PUT, then the page read again, then the snack bar "400 cours mis à jour.".
        TestSupport::waitUntil([&] { return server.requests().size() >= 2 && settled(); }, 30000);
        // The exact text is compared, so a new wording in the app, or another kCourses, fails the
        // benchmark.
        if (!SnackBar::current(view) || SnackBar::current(view)->text() != QStringLiteral("400 cours mis à jour."))
            state.SkipWithError("the apply did not end with its snack bar");
    };
    const auto anchor = [&] {
        const ApiClient client;
        bool done = false;
        const Json body(JsonObject{{"ok", true}});
        // One PUT with the same 20 ms delay: the least time a single round trip through the app's
        // client can take here.
        QCoro::connect(client.put(server.baseUrl() + QStringLiteral("/anchor"), body), &host.window,
                       [&](const ApiResponse&) { done = true; });
        TestSupport::waitUntil([&] { return done; }, 30000);
    };
    double projectMs = 0, anchorMs = 0;
    int runs = 0, requests = 0;
    for (auto _ : state) {
        // Keeps the selection out of the library's own time column. That column still holds the
        // apply and the anchor together; the counters give them apart.
        state.PauseTiming();
        select();
        state.ResumeTiming();
        projectMs += PairedMeasure::millisecondsOf(apply);
        // Read before the anchor, whose own PUT would add one.
        requests += int(server.requests().size());
        anchorMs += PairedMeasure::millisecondsOf(anchor);
        ++runs;
    }
    report(state, projectMs, anchorMs, runs);
    state.counters["requests"] = double(requests) / runs;
    // The value of the last apply, not a mean: it should read 0 for M = 0 if no items are sent,
    // and 400 for M = 1 when every row was ticked.
    state.counters["pairs_sent"] = pairsSent.load();
}
BENCHMARK(BM_CourseTimingBulkApply)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform when constructed; a platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    // Preferences and secrets are replaced before the first benchmark touches the app's services;
    // the temporary directory lives until main returns, longer than every benchmark.
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    // Takes the library's own flags out of argv. The benchmarks then run inside the living
    // QApplication, which their widgets need.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
