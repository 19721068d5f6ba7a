// The maximum-points grid on a school-sized class: 40 courses in 3 domains and 6 sub-domains,
// 12 columns (two terms of 4 periods and 2 exams), 480 saved maxima. Each step is timed beside an
// anchor measured in the same run, so the ratio holds on a busy machine.
//
//   build_loaded_state   answer -> rows, columns, record index        anchor: reading the answer
//   first_paint          option chosen -> grid painted (loopback)     anchor: a plain table of the same cells
//   commit_repaint       a first-period value filling its row, painted anchor: one cell of that plain table
//                        (with the rows the model announced changed: the committed one only)
//   cached_switch        back to a pair already shown                  requests sent (target 0)
//   save_480             480 pending cells, 50 ms per write           wall time, peak writes in flight,
//                                                                      duplicates after a second save
//
// Targets: build ≤ 50 ms, commit repaint ≤ 16 ms, cached switch 0 requests, 0 duplicates.
#include "features/courses/data/models/max_courses_context_model.h"
#include "features/max_courses/domain/max_courses_grid.h"
#include "features/max_courses/presentation/pages/max_courses_page.h"
#include "features/max_courses/presentation/widgets/max_courses_table_model.h"
#include "paint_wait.h"
#include "paired_measure.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QThread>

#include <boost/json.hpp>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace {

// Measures the grid's build step in memory, then drives a real MaxCoursesPage against a
// FakeApiServer in the same process. contextData produces the class for both parts: main parses it
// directly and the server sends it back for the option asked. The later steps share one page and
// depend on their order: the first paint loads the option that the commits edit, the cached switch
// returns to it after another option, and the saves write the cells committed before. The write
// handler and main share counters that show how the saves reached the server.
constexpr int kCourses = 40;

// Pads n to twelve digits, so uuid(9) ends in 000000000009. Columns count from 1000, terms from
// 2000, domains from 3000 and saved maxima from 50000 and 60000, so their ids don't meet.
QString uuid(int n) { return QStringLiteral("33333333-3333-4333-8333-%1").arg(n, 12, 10, QLatin1Char('0')); }

// Serves periods and exams alike; the array the caller puts it in decides which it is. The term
// travels inside the column, with a start date that depends only on whether term is 1.
JsonObject column(int id, const QString& abbreviation, const QString& start, int term) {
    JsonObject p;
    p["id"] = id;
    p["uuid"] = JsonValue::fromQString(uuid(1000 + id));
    p["title"] = JsonValue::fromQString(abbreviation);
    p["abbreviation"] = JsonValue::fromQString(abbreviation);
    p["start_date"] = JsonValue::fromQString(start);
    JsonObject t;
    t["id"] = term;
    t["uuid"] = JsonValue::fromQString(uuid(2000 + term));
    t["title"] = JsonValue::fromQString(QStringLiteral("Trimestre %1").arg(term));
    t["start_date"] = JsonValue::fromQString(term == 1 ? "2025-09-01" : "2026-01-05");
    p["term"] = t;
    return p;
}

// Builds periods and exams before the maxima, which copy their uuids. The option changes only the
// course numbers; columns, domains and points are the same for each option.
JsonObject contextData(const QString& option) {
    JsonArray domains;
    for (int d = 1; d <= 3; ++d) {
        JsonObject domain;
        domain["id"] = d;
        domain["uuid"] = JsonValue::fromQString(uuid(3000 + d));
        domain["title"] = JsonValue::fromQString(QStringLiteral("Domaine %1").arg(d));
        JsonArray subs;
        for (int s = 1; s <= 2; ++s) {
            JsonObject sub;
            sub["id"] = d * 10 + s;
            sub["uuid"] = JsonValue::fromQString(uuid(3100 + d * 10 + s));
            sub["title"] = JsonValue::fromQString(QStringLiteral("Sous-domaine %1.%2").arg(d).arg(s));
            sub["study_domain_id"] = d;
            subs.push_back(sub);
        }
        domain["study_sub_domains"] = subs;
        domains.push_back(domain);
    }
    JsonArray courses, periods, exams, maxPeriods, maxExams;
    // uuid(9) gives courses 1 to 40, another option 101 to 140, so the two grids share no course.
    const int base = option == uuid(9) ? 0 : 100;
    for (int c = 1; c <= kCourses; ++c) {
        JsonObject course;
        course["id"] = base + c;
        course["uuid"] = JsonValue::fromQString(uuid(base + c));
        course["title"] = JsonValue::fromQString(QStringLiteral("Cours numéro %1").arg(c));
        course["study_domain_id"] = 1 + c % 3;
        // Keeps the sub-domain inside the course's own domain: c = 1 gives domain 2 and sub-domain
        // 22, c = 2 gives domain 3 and sub-domain 31.
        course["study_sub_domain_id"] = (1 + c % 3) * 10 + 1 + c % 2;
        courses.push_back(course);
    }
    // One counter runs through both kinds: term 1 gets P1 to P4, EX5 and EX6, term 2 gets P7 to
    // P10, EX11 and EX12. Exam ids add 100, so EX5 has id 105.
    int id = 1;
    for (int term = 1; term <= 2; ++term) {
        for (int p = 1; p <= 4; ++p, ++id) periods.push_back(column(id, QStringLiteral("P%1").arg(id), "2025-09-01", term));
        for (int e = 1; e <= 2; ++e, ++id) exams.push_back(column(100 + id, QStringLiteral("EX%1").arg(id), "2025-12-01", term));
    }
    for (int c = 1; c <= kCourses; ++c) {
        for (const Json& p : periods) {
            JsonObject r;
            r["id"] = maxPeriods.size() + 1;
            r["uuid"] = JsonValue::fromQString(uuid(50000 + int(maxPeriods.size())));
            // From 10 to 30 in steps of 5, equal over a course's periods: c = 3 gives 25.
            r["max"] = 10 + c % 5 * 5;
            r["course_id"] = JsonValue::fromQString(uuid(base + c));
            r["period_id"] = p.as_object().at("uuid");
            maxPeriods.push_back(r);
        }
        for (const Json& e : exams) {
            JsonObject r;
            r["id"] = maxExams.size() + 1;
            r["uuid"] = JsonValue::fromQString(uuid(60000 + int(maxExams.size())));
            r["max"] = 40;
            r["course_id"] = JsonValue::fromQString(uuid(base + c));
            r["exam_id"] = e.as_object().at("uuid");
            maxExams.push_back(r);
        }
    }
    JsonObject year;
    year["id"] = 1;
    year["uuid"] = JsonValue::fromQString(uuid(1));
    year["title"] = "2025-2026";
    JsonObject data;
    data["school_year"] = year;
    data["courses"] = courses;
    data["periods"] = periods;
    data["exams"] = exams;
    data["max_periods"] = maxPeriods;
    data["max_exams"] = maxExams;
    data["study_domains"] = domains;
    return data;
}

QByteArray envelope(const Json& data) {
    JsonObject o;
    o["success"] = true;
    o["data"] = data;
    return JsonText::toBytes(Json(o));
}

// A time-out is only printed and the run goes on, so figures after that message may describe a
// step that never finished.
void wait(const std::function<bool()>& done) {
    if (!TestSupport::waitUntil(done, 120000)) std::printf("(time-out waiting)\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which reads the variable when built; a platform the user chose
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int reps = PairedMeasure::repetitions(argc, argv, 15);

    // 1. The answer turned into the grid's lists and index.
    const JsonObject data = contextData(uuid(9));
    const QByteArray bytes = JsonText::toBytes(Json(data));
    // Parsed once out here, so the timed side starts from the model while its anchor does the
    // parsing.
    const MaxCoursesContextModel context = MaxCoursesContextModel::fromJson(data);
    PairedMeasure::compare(
        "build_loaded_state", "reading the answer", reps, 1.5,
        [&] {
            const MaxCoursesLoadedState s = MaxCoursesGrid::buildLoadedState(context);
            MaxCoursesIndex index;
            index.rebuild(s.maxPeriods, s.maxExams, s.courses, s.periods, s.exams);
            const auto columns = MaxCoursesGrid::buildTableColumns(s.periods, s.exams);
            if (columns.size() != 12) std::printf("unexpected columns %d\n", int(columns.size()));
        },
        [&] { (void)MaxCoursesContextModel::fromJson(JsonText::parse(bytes)->as_object()); });
    {
        // Repeats the build for a figure in milliseconds, since the target is absolute; the table
        // columns are left out here.
        std::vector<double> ms;
        for (int r = 0; r < reps; ++r)
            ms.push_back(PairedMeasure::millisecondsOf([&] {
                const MaxCoursesLoadedState s = MaxCoursesGrid::buildLoadedState(context);
                MaxCoursesIndex index;
                index.rebuild(s.maxPeriods, s.maxExams, s.courses, s.periods, s.exams);
            }));
        std::printf("build_loaded_state absolute median %.2f ms target<=50 ms\n", PairedMeasure::median(ms));
    }

    // A back end answering like a school's server.
    FakeApiServer server;
    std::mutex mutex;
    // Atomic because the write handler changes them outside the lock, while other writes may be
    // running; it touches uuidsSeen and duplicates under the mutex.
    std::atomic<int> inFlight{0};
    std::atomic<int> peak{0};
    std::atomic<int> latencyMs{0};
    std::atomic<int> creations{0};
    QSet<QString> uuidsSeen;
    int duplicates = 0;
    bool refuseEveryTenth = false;
    auto& base = ApiBaseUrlService::instance();
    base.resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    base.init();
    TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
    TokenStorage::saveUserData(boost::json::parse(R"({"id":1,"uuid":"u-admin","role":"admin"})").as_object());
    server.on("GET", "/school-years/current", [](const RecordedRequest&) {
        JsonObject y;
        y["id"] = 1;
        y["uuid"] = JsonValue::fromQString(uuid(1));
        y["title"] = "2025-2026";
        return FakeApiServer::json(envelope(y));
    });
    server.on("GET", "/academic-structure/filters-context", [](const RecordedRequest&) {
        // uuid(9) and uuid(10) have to stay the ids of the two options: contextData picks its
        // courses by comparing with uuid(9).
        JsonObject level{{"id", 1}, {"uuid", uuid(8).toStdString()}, {"title", "6e"}};
        JsonObject a{{"id", 1}, {"uuid", uuid(9).toStdString()}, {"title", "Sciences"}};
        JsonObject b{{"id", 2}, {"uuid", uuid(10).toStdString()}, {"title", "Lettres"}};
        JsonObject data;
        data["levels"] = JsonArray{level};
        data["options"] = JsonArray{a, b};
        JsonObject ca{{"level_id", uuid(8).toStdString()}, {"option_id", uuid(9).toStdString()}};
        JsonObject cb{{"level_id", uuid(8).toStdString()}, {"option_id", uuid(10).toStdString()}};
        data["class_combinations"] = JsonArray{ca, cb};
        return FakeApiServer::json(envelope(data));
    });
    server.on("GET", "/academic-structure/max-courses/context", [](const RecordedRequest& r) {
        return FakeApiServer::json(envelope(contextData(r.query.value("option_id"))));
    });
    server.on("GET", "/class-rooms", [](const RecordedRequest&) { return FakeApiServer::json(envelope(JsonArray{})); });
    server.on("GET", "/course-holders", [](const RecordedRequest&) { return FakeApiServer::json(envelope(JsonArray{})); });
    auto write = [&](const RecordedRequest& r) {
        // Raised before the sleep and lowered after it, so peak records how many writes
        // overlapped.
        peak = std::max(peak.load(), ++inFlight);
        QThread::msleep(latencyMs);
        --inFlight;
        const JsonObject body = boost::json::parse(r.body.toStdString()).as_object();
        const QString id = JsonParse::asText(body.at("uuid")).value_or(QString());
        // Locked only after the sleep; otherwise writes would wait for each other and the latency
        // would add up.
        std::lock_guard lock(mutex);
        // creations grows only while refusals are on, so writes 10, 20, 30 and so on of the first
        // save get 422. They return before their uuid is noted, and sending them again is no
        // duplicate.
        if (refuseEveryTenth && ++creations % 10 == 0)
            return FakeApiServer::json(R"({"success":false,"message":"refusé"})", 422);
        if (uuidsSeen.contains(id)) ++duplicates;
        uuidsSeen.insert(id);
        return FakeApiServer::json(envelope(body), 201);
    };
    server.on("POST", "/max-periods", write);
    server.on("POST", "/max-exams", write);

    MaxCoursesConfig config;
    config.degreeSchoolId = uuid(7);
    MaxCoursesPage page(config);
    page.resize(1400, 2600);
    page.show();
    auto* level = page.findChild<QComboBox*>("maxCoursesLevelFilter");
    auto* option = page.findChild<QComboBox*>("maxCoursesOptionFilter");
    wait([&] { return level->count() > 0; });
    // A combo box emits activated for a user's choice, not for setCurrentIndex, so the signal is
    // emitted by hand.
    emit level->activated(0);
    wait([&] { return option->findText("Sciences") >= 0; });

    // 2. First paint: the option chosen, the grid requested and painted.
    QTableView* table = page.table();
    const int sciences = option->findText("Sciences");
    const int lettres = option->findText("Lettres");
    QElapsedTimer clock;
    clock.start();
    {
        PaintWait paint(table->viewport());
        emit option->activated(sciences);
        // Not loading is also true before a load has begun, so a visible table with rows is asked
        // for as well.
        wait([&] { return !page.state()->data().loading && table->isVisible() && page.model()->rowCount() > 0; });
        paint.run(false);
    }
    const double firstPaint = double(clock.nsecsElapsed()) / 1e6;
    // Takes the grid's own row and column counts, so both tables have as many cells. It is filled
    // before the clock restarts, and setItem hands each item over to the model.
    QStandardItemModel plain(page.model()->rowCount(), page.model()->columnCount());
    for (int r = 0; r < plain.rowCount(); ++r)
        for (int c = 0; c < plain.columnCount(); ++c) plain.setItem(r, c, new QStandardItem(QString::number(r * c)));
    QTableView anchorView;
    anchorView.resize(1400, 2600);
    clock.restart();
    {
        PaintWait paint(anchorView.viewport());
        anchorView.setModel(&plain);
        anchorView.show();
        paint.run(false);
    }
    const double anchorPaint = double(clock.nsecsElapsed()) / 1e6;
    std::printf("first_paint: %.2f ms (request on loopback included), anchor plain table %.2f ms, ratio=%.2f\n",
                firstPaint, anchorPaint, firstPaint / anchorPaint);

    // 3. Commit of a first-period value (row fill) repainted, against one plain cell's change.
    const auto first = MaxCoursesGrid::firstPeriodColumn(page.state()->data().columns);
    std::vector<double> commit, anchorCommit;
    // The rows the model announces as changed by the commit itself (late answers of the load
    // that still arrive meanwhile are not counted): its own row only.
    long announcedRows = 0;
    bool inCommit = false;
    // No receiver object is given, so the lambda runs directly inside the model's emit; inCommit
    // is therefore still true for signals from the commit.
    const QMetaObject::Connection counting =
        QObject::connect(page.model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
            if (inCommit) announcedRows += to.row() - from.row() + 1;
        });
    for (int r = 0; r < reps; ++r) {
        // A copy, since the commit may change the state it comes from. Courses repeat after 40
        // rounds, with a value 40 higher, so a repeated commit is still a change.
        const CourseModel course = page.state()->data().courses[r % kCourses];
        PaintWait paint(table->viewport());
        commit.push_back(PairedMeasure::millisecondsOf([&] {
            inCommit = true;
            page.state()->commitCellValue(course, *first, 10 + r);
            inCommit = false;
            paint.run(false);
        }));
        PaintWait anchorWait(anchorView.viewport());
        anchorCommit.push_back(PairedMeasure::millisecondsOf([&] {
            // The new text differs from the product the cell started with, 12 becoming 103 for r =
            // 3, because an item given equal data announces nothing.
            plain.item(r % plain.rowCount(), 4)->setText(QString::number(100 + r));
            anchorWait.run(false);
        }));
    }
    QObject::disconnect(counting);
    std::printf("commit_rows: %.1f rows announced per commit (grid of %d rows)\n", double(announcedRows) / reps,
                page.model()->rowCount());
    const double c = PairedMeasure::median(commit);
    const double ca = PairedMeasure::median(anchorCommit);
    std::printf("commit_repaint: median %.2f ms target<=16 ms, anchor one plain cell %.2f ms, ratio=%.2f\n", c, ca, c / ca);

    // 4. Back to a pair already shown: no request.
    emit option->activated(lettres);
    wait([&] { return !page.state()->data().loading && !page.state()->data().courses.isEmpty(); });
    // Read after the second option has loaded, so its request isn't counted against the switch
    // back.
    const int before = server.count("GET", "/academic-structure/max-courses/context");
    clock.restart();
    emit option->activated(sciences);
    wait([&] { return !page.state()->data().loading && !page.state()->data().courses.isEmpty(); });
    const double switchMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("cached_switch: %.2f ms, context requests %d (target 0)\n", switchMs,
                server.count("GET", "/academic-structure/max-courses/context") - before);

    // 5. 480 pending cells saved at 50 ms a write, one in ten refused, then saved again.
    for (const CourseModel& course : page.state()->data().courses) page.state()->commitCellValue(course, *first, 20);
    const int pending = page.state()->pendingCount();
    latencyMs = 50;
    refuseEveryTenth = true;
    peak = 0;
    clock.restart();
    page.state()->savePendingChanges();
    // The page may still be loading after the writes are done, so both flags have to be down.
    wait([&] { return !page.state()->data().saving && !page.state()->data().loading; });
    const double firstSave = double(clock.nsecsElapsed()) / 1e6;
    // What the refusals left behind: with 480 single writes, 48 cells.
    const int left = page.state()->pendingCount();
    // All writes are accepted from here, so a repeated uuid in the second save means a cell
    // already stored was sent again.
    refuseEveryTenth = false;
    page.state()->savePendingChanges();
    wait([&] { return !page.state()->data().saving && !page.state()->data().loading; });
    // Full rounds of parallel writes at 50 ms each: 480 cells, six at a time, take 80 rounds or
    // 4000 ms. The double keeps the fraction, so a partly filled round counts as a whole one.
    const double ideal = std::ceil(pending / double(MaxCoursesGridState::kMaxConcurrentWrites)) * 50.0;
    std::printf("save_480: %d cells, first save %.0f ms (ideal at 6 in flight %.0f ms, ratio=%.2f), %d refused and "
                "saved again, peak in flight %d, duplicates %d (target 0), left pending %d\n",
                pending, firstSave, ideal, firstSave / ideal, left, peak.load(), duplicates, page.state()->pendingCount());
    return 0;
}
