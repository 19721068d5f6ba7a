// The timetable page of a school of 30 classes (one level and option, 5 days × 7 hours, 35 lessons
// a class, 360 course holders), against the tests' fake back end on loopback.
//
//   page_open         menu opened -> scope box ready (filters, counts, common core), 50 ms a reply:
//                     requests, waves (round trips one after the other), ms; anchor: waves × 50 ms
//   scope_to_paint    level and option chosen -> 30 grids painted with their teachers, 50 ms a
//                     reply: requests, waves, ms; anchor: waves × 50 ms
//   view_switch       class view -> teacher view -> class view, painted (no latency); anchor: a
//                     stacked widget switching between two pages of 30 plain tables of the same
//                     cells. Target ≤ 50 ms a switch.
//   sheet_pdf_30      the app's own timetable sheet of the 30 classes (30 pages); anchor: a bare
//                     QPdfWriter drawing the same texts in a grid. Target ≤ 500 ms.
#include "features/timetable/data/models/schedule_context_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"
#include "features/timetable_page/domain/timetable_sheet_pdf.h"
#include "features/timetable_page/timetable_page_test_support.h"
#include "paint_wait.h"
#include "paired_measure.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/pdf_fonts.h"
#include "core/utils/preferences.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <mutex>

using namespace TimetablePageTests;

namespace {

// Builds one school's answers as JSON bytes, serves them from a fake back end whose delay can be
// changed, and times the real page as it opens, loads a scope and switches views; the same bytes
// then feed the PDF sheet without any network. The route handlers and the measuring code share one
// log of arrival times, from which requests and waves are counted per stage. Order matters: a
// scope can be chosen only once the filters are loaded, and the view switches start from the 30
// loaded classes. The delay is 50 ms for the first two stages and 0 afterwards.
constexpr int kClasses = 30;
constexpr int kDays = 5;
constexpr int kHours = 7;
constexpr int kCoursesPerClass = 12;
constexpr int kTeachers = 40;

// Makes a repeatable id from a kind and a number, both zero-padded in decimal: uuid(2, 301) gives
// 00000002-4444-4444-8444-000000000301. The kind keeps the entities apart (1 class, 2 course, 3
// day, 4 hour, 5 lesson, 6 teacher), so two lists may use the same n without clashing.
std::string uuid(int kind, int n) {
    return QStringLiteral("%1-4444-4444-8444-%2")
        .arg(kind, 8, 10, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'))
        .toStdString();
}

// The 30 classes carry the same level and option, so one choice of each in the page takes in the
// whole school.
JsonObject classJson(int c) {
    return JsonObject{{"id", 1000 + c},
                      {"uuid", uuid(1, c)},
                      {"title", "Classe " + std::to_string(c)},
                      {"level_id", 1},
                      {"option_id", 1},
                      {"level", JsonObject{{"id", 1}, {"uuid", kLevel.toStdString()}, {"title", "Sixième"}}},
                      {"option", JsonObject{{"id", 1}, {"uuid", kOption.toStdString()}, {"title", "Sciences"}}}};
}
// Course numbers run in blocks of 100 per class: class 3, course 4 is 305. The blocks stay apart
// as long as a class has at most 100 courses. Lessons and holders work out the same number to
// refer to a course, so a change here must be made there too.
JsonObject courseJson(int c, int k) {
    const int id = c * 100 + k + 1;
    return JsonObject{
        {"id", id}, {"uuid", uuid(2, id)}, {"title", "Cours " + std::to_string(id)}, {"level_id", 1}, {"option_id", 1}};
}

QByteArray schoolContext() {
    JsonArray days, hours, rooms, courses, lessons;
    // One title per day: kDays may not go above five without more names here, as the loop below
    // indexes this array.
    static const char* names[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi"};
    for (int d = 0; d < kDays; ++d)
        days.push_back(JsonObject{{"id", 1 + d}, {"uuid", uuid(3, d)}, {"title", names[d]}, {"order", d}});
    for (int h = 0; h < kHours; ++h)
        hours.push_back(
            JsonObject{{"id", 1 + h},
                       {"uuid", uuid(4, h)},
                       {"title", std::to_string(h + 1)},
                       {"start_time", QStringLiteral("%1:00:00").arg(7 + h, 2, 10, QLatin1Char('0')).toStdString()},
                       {"end_time", QStringLiteral("%1:50:00").arg(7 + h, 2, 10, QLatin1Char('0')).toStdString()}});
    for (int c = 0; c < kClasses; ++c) {
        rooms.push_back(classJson(c));
        for (int k = 0; k < kCoursesPerClass; ++k) courses.push_back(courseJson(c, k));
        // s walks through the week cell by cell, so a class has exactly one lesson in each of its
        // 35 cells. For s = 16 the day is 16 / 7 = 2, the hour 16 % 7 = 2 and the course 16 % 12 =
        // 4. Over the week courses 0 to 10 get three lessons and course 11 gets two.
        for (int s = 0; s < kDays * kHours; ++s) {
            const int k = s % kCoursesPerClass;
            // The *_id fields hold uuids, not the numeric ids, and must be built with the same
            // kind and number as in the lists above, or a lesson would point at nothing.
            lessons.push_back(JsonObject{{"id", c * 1000 + s},
                                         {"uuid", uuid(5, c * 1000 + s)},
                                         {"study_day_id", uuid(3, s / kHours)},
                                         {"study_hour_id", uuid(4, s % kHours)},
                                         {"course_id", uuid(2, c * 100 + k + 1)},
                                         {"class_room_id", uuid(1, c)},
                                         {"course", courseJson(c, k)}});
        }
    }
    JsonObject data{{"class_rooms", rooms},
                    {"courses", courses},
                    {"study_days", days},
                    {"study_hours", hours},
                    {"schedules", lessons}};
    return JsonText::toBytes(Json(JsonObject{{"success", true}, {"data", data}}));
}

// Gives each course of a class one active teacher, number (c + k) % 40. The sum runs from 0 to 40,
// so all 40 teachers are used and the last sum wraps: class 29, course 11 goes to teacher 0, who
// also has class 0, course 0.
QByteArray schoolHolders() {
    JsonArray out;
    for (int c = 0; c < kClasses; ++c)
        for (int k = 0; k < kCoursesPerClass; ++k)
            out.push_back(
                JsonObject{{"id", c * 100 + k},
                           {"course_id", uuid(2, c * 100 + k + 1)},
                           {"class_room_id", uuid(1, c)},
                           {"user_id", uuid(6, (c + k) % kTeachers)},
                           {"status", "active"},
                           {"teacher", JsonObject{{"uuid", uuid(6, (c + k) % kTeachers)},
                                                  {"name", "Enseignant " + std::to_string((c + k) % kTeachers)}}}});
    return JsonText::toBytes(Json(JsonObject{{"success", true}, {"data", out}}));
}

// The requests' arrival times; a wave is a run of requests each less than 25 ms after the one
// before (answers come 50 ms after their request).
struct Arrivals {
    std::mutex lock;
    std::vector<qint64> ms;
    QElapsedTimer clock;
    // The clock is read while the lock is held, so the times are stored in rising order and the
    // gaps worked out in since() can't be negative. The clock must have been started before the
    // first request.
    void add() {
        std::lock_guard g(lock);
        ms.push_back(clock.elapsed());
    }
    qint64 last() {
        std::lock_guard g(lock);
        return ms.empty() ? 0 : ms.back();
    }
    // Returns the number of requests from index from onwards and the number of waves they form.
    // The first one opens a wave whatever came before it; arrivals at 0, 3 and 60 ms make 3
    // requests in 2 waves. from must not exceed the size of the log, which holds for a value taken
    // earlier from size(), since entries are never removed.
    std::pair<int, int> since(size_t from) {
        std::lock_guard g(lock);
        int waves = 0;
        for (size_t i = from; i < ms.size(); ++i)
            if (i == from || ms[i] - ms[i - 1] >= 25) ++waves;
        return {int(ms.size() - from), waves};
    }
    size_t size() {
        std::lock_guard g(lock);
        return ms.size();
    }
};

// isVisibleTo() asks whether a card is hidden within the page, not whether it is on screen, so
// cards scrolled out of view count as well.
int visibleCards(QWidget* page) {
    int n = 0;
    for (QWidget* card : page->findChildren<QWidget*>(QStringLiteral("scheduleClassCard")))
        if (card->isVisibleTo(page)) ++n;
    return n;
}

// Only the first visible table with rows decides: an opening bracket in row 0, column 1 is taken
// as the sign that a teacher's name is in the cell. Without such a table the answer is false, so a
// wait built on it goes on.
bool teachersShown(QWidget* page) {
    for (auto* view : page->findChildren<QTableView*>())
        if (view->isVisibleTo(page) && view->model() && view->model()->rowCount() > 0)
            return view->model()->index(0, 1).data().toString().contains(u'(');
    return false;
}

// A time-out after two minutes only prints a line; the run continues, and the figure of that stage
// then includes the wait.
void waitFor(const std::function<bool()>& done) {
    if (!TestSupport::waitUntil(done, 120000)) std::printf("(time-out waiting)\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin when it is built. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    // Settings go to a file in the temporary directory, which is removed when main ends, so a run
    // neither reads nor changes the user's own preferences.
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    const int reps = PairedMeasure::repetitions(argc, argv, 9);

    const QByteArray context = schoolContext();
    const QByteArray holderBytes = schoolHolders();

    // --- the page against a back end answering in 50 ms ------------------------------------------
    FakeApiServer server;
    auto& base = ApiBaseUrlService::instance();
    base.resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    base.init();
    // Read anew for each request, so changing it later also changes the routes already registered.
    std::atomic<int> latency = 50;
    Arrivals arrivals;
    arrivals.clock.start();
    const auto route = [&](const char* method, const char* path, QByteArray body) {
        // body is copied into the handler because the parameter is gone once route returns. The
        // log and the latency are held by reference and must outlive the last request.
        server.on(method, path, [&, body](const RecordedRequest&) {
            // Logged before the answer is built, so the time is that of the request's arrival.
            arrivals.add();
            FakeResponse r = FakeApiServer::json(body);
            // With a charset the fake server sends the answer as it is, as most back ends do, instead
            // of spending most of the run compressing it.
            r.contentType = QStringLiteral("application/json; charset=utf-8");
            r.delayMs = latency;
            return r;
        });
    };
    route("GET", "/academic-structure/filters-context", filtersContext());
    route("GET", "/academic-structure/schedules-context", context);
    route("GET", "/school-years/current",
          ok(R"({"id":4,"uuid":"99999999-0000-4000-8000-000000000004","title":"2025"})"));
    route("GET", "/course-holders", holderBytes);
    route("GET", "/schedules/unassigned-courses", ok(R"({"unassigned_courses":[],"class_rooms":[],"teachers":[]})"));
    route("GET", "/academic-structure/untaught-courses", ok("{}"));
    route("GET", "/schedules/tronc-commun", ok(R"({"class_rooms":[],"teachers":[],"groups":[]})"));
    signInAs(QStringLiteral(R"({"id":1,"uuid":"a0000000-0000-4000-8000-000000000001","name":"Proviseur",
                               "roles":[{"name":"proviseur"}]})"));

    PageHost ui(1280);
    QElapsedTimer t;
    t.start();
    SchedulesPage* page = ui.open();
    // Loaded filters alone would end the wait too early: the common core must have been asked for
    // as well, so that its request is in the counts read below.
    waitFor([&] { return page->filtersLoaded() && server.count("GET", "/schedules/tronc-commun") >= 1; });
    const double openMs = double(t.nsecsElapsed()) / 1e6;
    const auto [openRequests, openWaves] = arrivals.since(0);
    // The anchor is the least the round trips can take: with 2 waves it is 100 ms, and an opening
    // of 130 ms gives a ratio of 1.30.
    std::printf(
        "page_open: %d requests in %d waves, %.1f ms at 50 ms a reply; anchor %d × 50 ms = %d ms, "
        "ratio=%.2f\n",
        openRequests, openWaves, openMs, openWaves, openWaves * 50, openMs / (openWaves * 50.0));

    // Marks where this stage's requests begin in the log; taken before the first choice, which may
    // already send some.
    const size_t before = arrivals.size();
    t.restart();
    ui.choose("schedulesLevel", QStringLiteral("Sixième"));
    ui.choose("schedulesOption", QStringLiteral("Sciences"));
    // Teachers come from /course-holders and lessons from another route, so 30 visible cards don't
    // yet mean that the names are there; hence the check on the cell text too.
    waitFor([&] { return !page->isLoading() && visibleCards(page) == kClasses && teachersShown(page); });
    PaintWait(page).run();
    const double scopeMs = double(t.nsecsElapsed()) / 1e6;
    // The last answer is due 50 ms after its request arrived, so what remains is the time spent
    // after it: a last arrival at 400 ms and a clock at 480 ms leave 30 ms. The 50 must follow the
    // latency set above.
    const double afterLastAnswer = double(arrivals.clock.elapsed() - arrivals.last() - 50);
    const auto [scopeRequests, scopeWaves] = arrivals.since(before);
    std::printf("scope_to_paint: %.0f ms of the page's own work from the last answer to the painted grids\n",
                afterLastAnswer);
    std::printf(
        "scope_to_paint: %d grids, %d requests in %d waves, %.1f ms at 50 ms a reply; anchor %d × 50 ms = "
        "%d ms, ratio=%.2f\n",
        visibleCards(page), scopeRequests, scopeWaves, scopeMs, scopeWaves, scopeWaves * 50,
        scopeMs / (scopeWaves * 50.0));

    if (qEnvironmentVariableIsSet("TIMETABLE_PAGE_BENCH_SCOPE_ONLY")) return 0;

    // --- class view <-> teacher view -------------------------------------------------------------
    latency = 0;
    const size_t beforeSwitch = arrivals.size();
    QStackedWidget bare;
    bare.resize(1280, 900);
    for (int side = 0; side < 2; ++side) {
        auto* pageOfTables = new QWidget;
        auto* column = new QVBoxLayout(pageOfTables);
        // Page 0 gets 30 tables and page 1 a single one, so the anchor goes from the heavy page to
        // the light one and back.
        for (int c = 0; c < (side == 0 ? kClasses : 1); ++c) {
            auto* model = new QStandardItemModel(kHours, kDays + 1, pageOfTables);
            for (int h = 0; h < kHours; ++h)
                for (int d = 0; d <= kDays; ++d)
                    model->setItem(h, d, new QStandardItem(QStringLiteral("Cours %1\n(Enseignant %2)").arg(h).arg(d)));
            auto* view = new QTableView(pageOfTables);
            view->setModel(model);
            column->addWidget(view);
        }
        // The first page added becomes the current one, so the anchor's first setCurrentIndex(1)
        // is a real switch.
        bare.addWidget(pageOfTables);
    }
    bare.show();
    // Teacher view with the first teacher chosen and their grids painted, then back to the class
    // view (its scope cleared, as a switch does).
    std::vector<double> toTeacherMs, toClassMs;
    PairedMeasure::compare(
        "view_switch", "stacked pages of 30 plain tables", reps, 3.0,
        [&] {
            QElapsedTimer s;
            s.start();
            page->onViewModeChanged(false);
            // The teacher list must hold more than its first entry before a teacher can be chosen
            // by name.
            waitFor([&] {
                return !page->isClassView() && !page->isLoading() && ui.combo("schedulesTeacher")->count() > 1;
            });
            // This teacher has five lessons: three of course 0 in class 0 and two of course 11 in
            // class 29.
            ui.choose("schedulesTeacher", QStringLiteral("Enseignant 0"));
            waitFor([&] {
                QWidget* view = page->findChild<QWidget*>(QStringLiteral("schedulesTeacherView"));
                return !page->isLoading() && view && view->isVisibleTo(page);
            });
            PaintWait(page).run();
            toTeacherMs.push_back(double(s.nsecsElapsed()) / 1e6);
            s.restart();
            // No wait for loading on the way back: the time runs from the call to the next paint.
            page->onViewModeChanged(true);
            PaintWait(page).run();
            toClassMs.push_back(double(s.nsecsElapsed()) / 1e6);
        },
        [&] {
            bare.setCurrentIndex(1);
            PaintWait(bare.currentWidget()).run();
            bare.setCurrentIndex(0);
            PaintWait(bare.currentWidget()).run();
        });
    // Without latency the 25 ms gap no longer separates round trips, so only the request count is
    // used.
    const auto [switchRequests, switchWaves] = arrivals.since(beforeSwitch);
    std::printf(
        "view_switch: to the teacher view with a teacher's grids painted median %.1f ms (loads included, "
        "no latency); back to the class view median %.1f ms, target <= 50 ms %s; %d requests over %zu "
        "round trips\n",
        PairedMeasure::median(toTeacherMs), PairedMeasure::median(toClassMs),
        PairedMeasure::median(toClassMs) <= 50 ? "ok" : "OVER", switchRequests, toTeacherMs.size() + 1);
    (void)switchWaves;

    // --- the app's own sheet of the 30 classes ---------------------------------------------------
    PdfFonts::loadAll();
    // These are the bytes the fake server sent, so the sheet shows the same school as the page.
    // The models read the "data" part, not the envelope around it.
    const Json contextAnswer = *JsonText::parse(context);
    const ScheduleContextModel ctx = ScheduleContextModel::fromJson(contextAnswer.at("data"));
    const Json holderAnswer = *JsonText::parse(holderBytes);
    QList<CourseHolderModel> holders;
    for (const Json& h : holderAnswer.at("data").as_array()) holders << CourseHolderModel::fromJson(h.as_object());
    TimetableSheetPdf::Context sheet;
    sheet.classRooms = ctx.classRooms;
    sheet.courses = ctx.courses;
    sheet.studyDays = ctx.studyDays;
    sheet.studyHours = ctx.studyHours;
    sheet.occupancy = ScheduleTeacherOccupancy::fromHolders(ctx.classRooms, ctx.courses, holders);
    QByteArray pdf;
    std::vector<double> pdfMs;
    // Fewer rounds than the other stages, but at least three: 9 repetitions become 4.
    PairedMeasure::compare(
        "sheet_pdf_30", "bare QPdfWriter grid of the same texts", std::max(3, reps / 2), 6.0,
        [&] {
            QElapsedTimer s;
            s.start();
            const QList<TimetablePrintSection> sections =
                TimetableSheetPdf::sectionsForClasses(sheet, ctx.schedules, ctx.classRooms);
            pdf = TimetableSheetPdf::document(sheet, sections, QStringLiteral("Secondaire"), QStringLiteral("2025"),
                                              QStringLiteral("Horaires des classes"))
                      .build();
            pdfMs.push_back(double(s.nsecsElapsed()) / 1e6);
        },
        [&] {
            // Declaration order matters: the painter is destroyed first and finishes the document
            // while the writer, the buffer and the byte array still exist.
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageOrientation(QPageLayout::Landscape);
            // At 72 dpi a unit is one point. The grid ends at 40 + 5 × 150 = 790 across and 60 + 7
            // × 70 = 550 down, within A4 landscape of about 842 × 595.
            writer.setResolution(72);
            QPainter p(&writer);
            p.setFont(PdfFonts::font(PdfFonts::Face::regular));
            for (int c = 0; c < kClasses; ++c) {
                // The painter opens the first page itself; a call for class 0 would leave a blank
                // page in front.
                if (c) writer.newPage();
                for (int h = 0; h < kHours; ++h)
                    for (int d = 0; d < kDays; ++d)
                        p.drawText(QRectF(40 + d * 150, 60 + h * 70, 150, 70), Qt::AlignCenter | Qt::TextWordWrap,
                                   QStringLiteral("Cours %1\n(Enseignant %2)").arg(c * 100 + h).arg(d));
            }
        });
    std::printf("sheet_pdf_30: %lld bytes, median %.1f ms, target <= 500 ms %s\n", qint64(pdf.size()),
                PairedMeasure::median(pdfMs), PairedMeasure::median(pdfMs) <= 500 ? "ok" : "OVER");
    server.stop();
    return 0;
}
