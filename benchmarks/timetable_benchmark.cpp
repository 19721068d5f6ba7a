// A school's timetable data and a student's timetable tab.
//
//   school_slots_occupancy  a section context of 30 classes × 40 slots (nested course and class)
//                           and 360 course holders read into records, the teacher occupancy built,
//                           and the teacher of every slot found (what the grids show). Anchor:
//                           the same two answers parsed as bare JSON and every slot's teacher
//                           found in a hash of raw (course, class) ids. Target: ≤ 30 ms.
//   student_tab_to_paint    a student's timetable tab from its creation to its painted grid, on
//                           the loopback fake back end (context, then the class's holders).
//                           Anchor: one bare GET of the same context, parsed. Target: ≤ 100 ms.
#include "features/courses/data/models/course_holder_model.h"
#include "features/student_timetable/presentation/widgets/student_schedule_tab.h"
#include "features/timetable/data/models/schedule_context_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"
#include "features/timetable/presentation/widgets/schedule_table.h"
#include "paint_wait.h"
#include "paired_measure.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/preferences.h"

#include <QApplication>
#include <QHash>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <boost/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kClasses = 30;
// Has to equal kDays × kHours (5 × 8 = 40). sectionContext takes the day of slot s as s / kHours,
// so a 41st slot would point at day 5, which is not among the study days it writes.
constexpr int kSlotsPerClass = 40;
// The id formula c * 100 + k + 1 leaves room for 100 courses a class: class 0 may use 1 to 100 and
// class 1 starts at 101. With more, two classes would share course ids.
constexpr int kCoursesPerClass = 12;
constexpr int kDays = 5;
constexpr int kHours = 8;

// The first group holds the record family and the last the number, both zero-padded decimals:
// uuid(2, 204) gives 00000002-4444-4444-8444-000000000204. Equal arguments give equal text, which
// is how lessons, courses and holders refer to one another without sharing any state.
std::string uuid(int kind, int n) {
    return QStringLiteral("%1-4444-4444-8444-%2")
        .arg(kind, 8, 10, QLatin1Char('0'))
        .arg(n, 12, 10, QLatin1Char('0'))
        .toStdString();
}

// Levels cycle through 1 to 6, so class 7 gets level 2 (1 + 7 % 6).
JsonObject classJson(int c) {
    return JsonObject{{"id", 1000 + c},
                      {"uuid", uuid(1, c)},
                      {"title", "Classe " + std::to_string(c)},
                      {"level_id", 1 + c % 6},
                      {"option_id", 1}};
}
// Class 2, course 3 gives id 204. sectionContext and holders repeat this formula for their
// course_id fields, so a change here has to be made there too, or the lessons would no longer
// match their course.
JsonObject courseJson(int c, int k) {
    const int id = c * 100 + k + 1;
    return JsonObject{{"id", id}, {"uuid", uuid(2, id)}, {"title", "Cours " + std::to_string(id)}};
}

// The payload's weight lies in the lessons: each names its course and class by uuid and also nests
// both objects in full. Thirty classes give 360 courses but 1,200 lessons.
QByteArray sectionContext(int classes) {
    JsonArray days, hours, rooms, courses, lessons;
    for (int d = 0; d < kDays; ++d)
        days.push_back(JsonObject{{"id", 1 + d}, {"uuid", uuid(3, d)}, {"title", "Jour"}, {"order", d}});
    for (int h = 0; h < kHours; ++h)
        hours.push_back(
            JsonObject{{"id", 1 + h},
                       {"uuid", uuid(4, h)},
                       {"title", "H"},
                       {"start_time", QStringLiteral("%1:00:00").arg(7 + h, 2, 10, QLatin1Char('0')).toStdString()},
                       {"end_time", QStringLiteral("%1:50:00").arg(7 + h, 2, 10, QLatin1Char('0')).toStdString()}});
    for (int c = 0; c < classes; ++c) {
        rooms.push_back(classJson(c));
        for (int k = 0; k < kCoursesPerClass; ++k) courses.push_back(courseJson(c, k));
        for (int s = 0; s < kSlotsPerClass; ++s) {
            // Twelve courses take turns over the 40 slots, so courses 0 to 3 get four lessons and
            // the others three. Slot 13 is course 1 on day 1 (13 / 8) at hour 5 (13 % 8); no two
            // slots of a class share a day and hour.
            const int k = s % kCoursesPerClass;
            lessons.push_back(JsonObject{{"id", c * 1000 + s},
                                         {"uuid", uuid(5, c * 1000 + s)},
                                         {"study_day_id", uuid(3, s / kHours)},
                                         {"study_hour_id", uuid(4, s % kHours)},
                                         {"course_id", uuid(2, c * 100 + k + 1)},
                                         {"class_room_id", uuid(1, c)},
                                         {"course", courseJson(c, k)},
                                         {"class_room", classJson(c)}});
        }
    }
    JsonObject data{{"levels", JsonArray{}}, {"options", JsonArray{}}, {"class_rooms", rooms}, {"courses", courses},
                    {"study_days", days},    {"study_hours", hours},   {"schedules", lessons}};
    return JsonText::toBytes(Json(JsonObject{{"success", true}, {"data", data}}));
}

// Writes one holder for each (course, class) pair, with the same uuids as the lessons, so each
// lesson has a holder to find. Teachers are shared through (c + k) % 40: class 0 course 5 and
// class 5 course 0 both go to teacher 5, and class 29 course 11 wraps round to teacher 0.
QByteArray holders(int classes) {
    JsonArray out;
    for (int c = 0; c < classes; ++c)
        for (int k = 0; k < kCoursesPerClass; ++k)
            out.push_back(JsonObject{{"id", c * 100 + k},
                                     {"course_id", uuid(2, c * 100 + k + 1)},
                                     {"class_room_id", uuid(1, c)},
                                     {"user_id", uuid(6, (c + k) % 40)},
                                     {"status", "active"},
                                     {"teacher", JsonObject{{"uuid", uuid(6, (c + k) % 40)},
                                                            {"name", "Enseignant " + std::to_string((c + k) % 40)}}}});
    return JsonText::toBytes(Json(JsonObject{{"success", true}, {"data", out}}));
}

// The work runs from raw bytes to found names, so JSON parsing and the making of the records count
// in the measured time. Both inputs must be well-formed answers with a "data" member, as the two
// writers above produce; the parse results are dereferenced at once.
int schoolSlotsOccupancy(const QByteArray& context, const QByteArray& holderBytes) {
    const Json answer = *JsonText::parse(context);
    const ScheduleContextModel ctx = ScheduleContextModel::fromJson(answer.at("data"));
    const Json held = *JsonText::parse(holderBytes);
    QList<CourseHolderModel> list;
    for (const Json& h : held.at("data").as_array()) list << CourseHolderModel::fromJson(h.as_object());
    const ScheduleTeacherOccupancy occupancy = ScheduleTeacherOccupancy::fromHolders(ctx.classRooms, ctx.courses, list);
    int named = 0;
    for (const ScheduleModel& slot : ctx.schedules)
        named += occupancy.teacherNameForSchedule(slot, ctx.classRooms) ? 1 : 0;
    return named;
}

int bareSlotsOccupancy(const QByteArray& context, const QByteArray& holderBytes) {
    const Json answer = *JsonText::parse(context);
    const Json held = *JsonText::parse(holderBytes);
    QHash<QString, QString> teacherByPair;
    for (const Json& h : held.at("data").as_array()) {
        const JsonObject& o = h.as_object();
        // Course first, then class, joined by an underscore: the lookup below must build its key
        // in the same order. Should a pair come twice, QHash::insert keeps the later name.
        teacherByPair.insert(JsonValue::toQString(o.at("course_id").as_string()) + u'_' +
                                 JsonValue::toQString(o.at("class_room_id").as_string()),
                             JsonValue::toQString(o.at("teacher").at("name").as_string()));
    }
    int named = 0;
    for (const Json& s : answer.at("data").at("schedules").as_array()) {
        const JsonObject& o = s.as_object();
        // Tests only that the pair is present; the stored name is not read back. With the
        // generated data the count is 30 × 40 = 1,200, the figure to hold the other count against.
        named += teacherByPair.contains(JsonValue::toQString(o.at("course_id").as_string()) + u'_' +
                                        JsonValue::toQString(o.at("class_room_id").as_string()))
                     ? 1
                     : 0;
    }
    return named;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is being constructed, so this has to come
    // first. A value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    // The folder is removed when dir is destroyed, so dir must stay in scope for as long as
    // preferences may be read or written.
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    const int reps = PairedMeasure::repetitions(argc, argv, 15);

    // --- a school's slots and their teachers ---------------------------------------------------
    const QByteArray context = sectionContext(kClasses);
    const QByteArray holderBytes = holders(kClasses);
    int named = 0, bare = 0;
    // A series of its own for the absolute target; the paired comparison below makes separate runs
    // for the ratio.
    std::vector<double> projectMs;
    for (int r = 0; r < reps; ++r)
        projectMs.push_back(PairedMeasure::millisecondsOf([&] { named = schoolSlotsOccupancy(context, holderBytes); }));
    PairedMeasure::compare(
        "school_slots_occupancy", "bare JSON and a hash of raw ids", reps, 8.0,
        [&] { named = schoolSlotsOccupancy(context, holderBytes); },
        [&] { bare = bareSlotsOccupancy(context, holderBytes); });
    std::printf("school_slots_occupancy: %d slots, %d with a teacher (bare %d); median %.2f ms, target <= 30 ms %s\n",
                kClasses * kSlotsPerClass, named, bare, PairedMeasure::median(projectMs),
                PairedMeasure::median(projectMs) <= 30 ? "ok" : "OVER");

    // Looks at presence, not value: even an empty variable ends the program here, before a server
    // or window exists.
    if (qEnvironmentVariableIsSet("TIMETABLE_BENCH_DATA_ONLY")) return 0;

    // --- a student's tab, opened to its painted grid --------------------------------------------
    FakeApiServer server;
    auto& base = ApiBaseUrlService::instance();
    base.resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    base.init();
    // Takes the one-class form of the section context and adds the student's fields in place,
    // through a reference into the parsed answer. class_room is class 0, the class its 40 lessons
    // belong to.
    const QByteArray studentContext = [] {
        Json answer = *JsonText::parse(sectionContext(1));
        JsonObject& data = answer.as_object()["data"].as_object();
        data["class_room"] = classJson(0);
        data["degree_school"] = JsonObject{{"id", 9}, {"title", "Section"}};
        data["school_year"] = JsonObject{{"id", 1}, {"uuid", uuid(7, 1)}, {"title", "2025-2026"}};
        return JsonText::toBytes(answer);
    }();
    server.onJson("GET", "/students/*/schedules-context", studentContext);
    // When the last answer was handed to the server: the tab's own work runs from there to its paint
    // (the fake server then still compresses and sends it).
    auto answeredAt = std::make_shared<std::atomic<qint64>>(0);
    const auto now = [] {
        return qint64(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    // The body is built once, when the handler is registered, so writing it costs nothing during a
    // run.
    server.on("GET", "/course-holders", [body = holders(1), answeredAt, now](const RecordedRequest&) {
        *answeredAt = now();
        return FakeApiServer::json(body);
    });
    // Filled on each call of tab, those made by the paired comparison included, so its median
    // rests on more runs than tabMs.
    std::vector<double> answerToPaint;
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    window.resize(1100, 700);
    window.show();
    const QString student = QString::fromStdString(uuid(8, 1));
    const auto tab = [&] {
        auto* shown = new StudentScheduleTab(student, &window);
        column->addWidget(shown);
        auto* table = shown->findChild<ScheduleTable*>(QStringLiteral("studentScheduleTable"));
        // A table view draws its cells on its viewport, so that is the widget to watch. The watch
        // is set up before the wait for the data, to be in place when the loaded grid is drawn.
        PaintWait painted(table->view()->viewport());
        // The end of loading means the answers are in, not that they are on screen, hence the wait
        // for a paint after it.
        TestSupport::waitUntil([&] { return !shown->isLoading(); }, 30000);
        painted.run();
        // Nanoseconds to milliseconds: 12,500,000 becomes 12.5. Read before the tab is deleted, so
        // its teardown stays out of this figure.
        answerToPaint.push_back(double(now() - answeredAt->load()) / 1e6);
        if (table->currentLayout().hours.size() != kHours) std::fprintf(stderr, "the tab shows no grid\n");
        // Deleting the tab also takes it out of the layout, so the next one opens in an empty
        // window.
        delete shown;
    };
    // done turns true only for a body that is a JSON object, so the time covers receiving and
    // parsing. The callback writes to a local by reference, which is why the wait stays in the
    // same scope.
    const auto anchor = [&] {
        const ApiClient client;
        bool done = false;
        QCoro::connect(client.get(ApiEndpoints::studentSchedulesContext(student)), &window,
                       [&](const ApiResponse& r) { done = JsonParse::asObjectMapOrNull(r.data) != nullptr; });
        TestSupport::waitUntil([&] { return done; }, 30000);
    };
    std::vector<double> tabMs;
    for (int r = 0; r < reps; ++r) tabMs.push_back(PairedMeasure::millisecondsOf(tab));
    PairedMeasure::compare("student_tab_to_paint", "one bare GET of the context", reps, 6.0, tab, anchor);
    std::printf("student_tab_to_paint: median %.2f ms, target <= 100 ms %s; last answer to paint %.2f ms\n",
                PairedMeasure::median(tabMs), PairedMeasure::median(tabMs) <= 100 ? "ok" : "OVER",
                PairedMeasure::median(answerToPaint));
    return 0;
}
