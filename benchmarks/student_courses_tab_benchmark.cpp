// The "Cours" tab of a student's detail against a back end that takes 100 ms to answer every
// request: wall time from the tab's creation to its filled table, and the requests it sends, on a
// class of 40 courses in 4 domains with 3 terms (2 periods and 1 exam each) and 40 holders.
//
//   payload_with_periods     the evaluations structure carries the periods and exams
//   payload_without_periods  they are fetched term by term (terms, then 2 requests per term)
//
// The anchor is one bare GET at the same latency, timed in the same run. The shortest chain of
// round trips the tab can make is the ideal ratio: evaluations; then the class's calls together;
// [terms; then every term's periods and exams together;] then holders, hours scale and overrides
// together. So 3 round trips with periods in the payload, 5 without. The courses answer (40
// courses with 360 maxima) also takes longer to cross than the anchor's: it is timed alone too.
#include "features/student_courses/presentation/widgets/student_courses_tab.h"
#include "features/student_courses/presentation/widgets/student_courses_table_model.h"
#include "features/students/data/models/student_model.h"
#include "paired_measure.h"
#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/utils/json.h"

#include <QApplication>
#include <QStandardPaths>

#include <boost/json.hpp>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLatencyMs = 100;
// The 40 courses fall evenly into the 4 domains, ten in each, so the filled table should have 44
// rows: one per course and one per domain. The row check in openTab relies on this.
constexpr int kCourses = 40;
constexpr int kTerms = 3;

// Pads n with zeros to the 12 digits of the last group, so uuid(7) ends in 000000000007.
// Uniqueness rests on callers using separate ranges: 1 to 8 for the structure and the students,
// 1000 and up for periods and exams, 5000 for courses, 6000 for domains and 7000 for terms.
QString uuid(int n) { return QStringLiteral("44444444-4444-4444-8444-%1").arg(n, 12, 10, QLatin1Char('0')); }
std::string u(int n) { return uuid(n).toStdString(); }

const int kYear = 1, kClass = 2, kDegreeSchool = 3, kDegree = 4, kLevel = 5, kOption = 6, kStudent = 7;

// Term 2, period 1 gives 121. Periods span 111 to 132 and exams 201 to 203, so the two never share
// an id. The evaluations structure, the course maxima and the per-term answers all take their ids
// from these two functions, which is what lets a maximum find its column.
int periodId(int term, int p) { return 100 + term * 10 + p; }
int examId(int term) { return 200 + term; }

// Builds exams as well as periods. The uuid comes from the id, so the same slot has the same
// identity whether it arrives inside the evaluations structure or from a per-term request.
JsonObject periodJson(int id, const QString& abbreviation, const QString& start) {
    JsonObject p;
    p["id"] = id;
    p["uuid"] = u(1000 + id);
    p["title"] = JsonValue::fromQString(QStringLiteral("Période ") + abbreviation);
    p["abbreviation"] = JsonValue::fromQString(abbreviation);
    p["start_date"] = JsonValue::fromQString(start);
    return p;
}

// Without periods each term still has its "periods" and "exams" keys, but with empty arrays. The
// terms here carry no uuid; the uuids that the per-term paths need come only from the
// /terms/degree answer.
JsonObject payload(bool withPeriods) {
    JsonObject degree{{"id", kDegree}, {"uuid", u(kDegree)}, {"title", "Secondaire"}};
    JsonObject degreeSchool{{"id", kDegreeSchool}, {"uuid", u(kDegreeSchool)}, {"title", "Lycée"}, {"degree", degree}};
    JsonObject classRoom{{"id", kClass},
                         {"uuid", u(kClass)},
                         {"title", "A"},
                         {"level", JsonObject{{"id", kLevel}, {"uuid", u(kLevel)}, {"title", "4e"}}},
                         {"option", JsonObject{{"id", kOption}, {"uuid", u(kOption)}, {"title", "Scientifique"}}},
                         {"degree_school", degreeSchool}};
    JsonArray terms;
    for (int t = 1; t <= kTerms; ++t) {
        JsonArray periods, exams;
        if (withPeriods) {
            // Periods are numbered through the year: term 2, period 1 is (2 - 1) * 2 + 1, so P3.
            // Its start month is 2 * 3 + 1, padded to 07.
            for (int p = 1; p <= 2; ++p)
                periods.push_back(periodJson(periodId(t, p), QStringLiteral("P%1").arg((t - 1) * 2 + p),
                                             QStringLiteral("2025-%1-01").arg(t * 3 + p, 2, 10, QLatin1Char('0'))));
            // The exam starts on the 20th of the month in which the term's second period starts on
            // the 1st, so by date it follows both periods of its term: in term 1, 04-01, 05-01,
            // then 05-20.
            exams.push_back(periodJson(examId(t), QStringLiteral("EX%1").arg(t),
                                       QStringLiteral("2025-%1-20").arg(t * 3 + 2, 2, 10, QLatin1Char('0'))));
        }
        terms.push_back(JsonObject{{"id", t}, {"title", JsonValue::fromQString(QStringLiteral("Trimestre %1").arg(t))},
                                   {"periods", periods}, {"exams", exams}});
    }
    JsonObject data{{"student_id", kStudent},
                    {"school_year", JsonObject{{"id", kYear}, {"uuid", u(kYear)}, {"title", "2025-2026"},
                                               {"start_date", "2025-09-01"}, {"end_date", "2026-07-01"}}},
                    {"class_room", classRoom},
                    {"degree_school", degreeSchool},
                    {"degree", degree},
                    {"terms", terms}};
    return data;
}

JsonArray courses() {
    JsonArray out;
    for (int c = 1; c <= kCourses; ++c) {
        JsonArray maxPeriods, maxExams;
        for (int t = 1; t <= kTerms; ++t) {
            // The maximum is 10 + (c % 4) * 5, so courses 1 to 4 get 15, 20, 25 and 10. Ids stay
            // unique within a course because periods add 11 to 32 to c * 100, while exams add only
            // 1 to 3.
            for (int p = 1; p <= 2; ++p)
                maxPeriods.push_back(JsonObject{{"id", c * 100 + t * 10 + p}, {"max", 10 + c % 4 * 5},
                                                {"period_id", periodId(t, p)}, {"school_year_id", u(kYear)}});
            maxExams.push_back(JsonObject{{"id", c * 100 + t}, {"max", 40}, {"exam_id", examId(t)}});
        }
        // Gives domains 1 to 4: course 1 goes to domain 2 and course 4 to domain 1. The ids and
        // uuids match those served by the study-domains route.
        const int domain = 1 + c % 4;
        out.push_back(JsonObject{{"id", 5000 + c},
                                 {"uuid", u(5000 + c)},
                                 {"title", JsonValue::fromQString(QStringLiteral("Cours %1").arg(c))},
                                 {"study_domain_id", domain},
                                 {"study_domain", JsonObject{{"id", domain}, {"uuid", u(6000 + domain)},
                                                             {"title", JsonValue::fromQString(QStringLiteral("Domaine %1").arg(domain))},
                                                             {"order", domain}}},
                                 {"max_periods", maxPeriods},
                                 {"max_exams", maxExams}});
    }
    return out;
}

QByteArray envelope(const Json& data) {
    JsonObject o{{"success", true}, {"data", data}};
    return JsonText::toBytes(Json(o));
}

// The body is serialized once by the caller and kept in the handler, so building JSON is not part
// of any timed run. The delay is set on every answer, the anchor's included, which makes one bare
// GET a fair unit for a round trip.
void serve(FakeApiServer& server, const QString& path, QByteArray body) {
    server.on(QStringLiteral("GET"), path, [body = std::move(body)](const RecordedRequest&) {
        FakeResponse r = FakeApiServer::json(body);
        r.delayMs = kLatencyMs;
        return r;
    });
}

struct Run {
    double ms = 0;
    int requests = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // Set before QApplication is constructed, because Qt picks its platform plugin there. A value
    // already in the environment is kept, so the benchmark can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Sends Qt's standard locations to test directories, so a run does not touch the user's own
    // settings and caches.
    QStandardPaths::setTestModeEnabled(true);
    const int reps = PairedMeasure::repetitions(argc, argv, 5);

    FakeApiServer server;
    auto& base = ApiBaseUrlService::instance();
    base.resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    base.init();

    // Both students have the numeric id 7 and differ only in uuid. The uuid in the path therefore
    // decides which evaluations structure is served, and all other routes are shared.
    const QString withPeriods = uuid(kStudent);
    const QString withoutPeriods = uuid(kStudent + 1);
    serve(server, QStringLiteral("/students/") + withPeriods + QStringLiteral("/evaluations"), envelope(payload(true)));
    serve(server, QStringLiteral("/students/") + withoutPeriods + QStringLiteral("/evaluations"),
          envelope(payload(false)));
    serve(server, QStringLiteral("/courses"), envelope(courses()));
    JsonArray domains;
    for (int d = 1; d <= 4; ++d)
        domains.push_back(JsonObject{{"id", d}, {"uuid", u(6000 + d)},
                                     {"title", JsonValue::fromQString(QStringLiteral("Domaine %1").arg(d))}, {"order", d}});
    serve(server, QStringLiteral("/study-domains/level/*/option/*"), envelope(domains));
    serve(server, QStringLiteral("/study-sub-domains/level/*/option/*"), envelope(JsonArray{}));
    // Marks course 1 as untaught by its uuid. The row check in openTab still counts all 40
    // courses.
    serve(server, QStringLiteral("/class-rooms/*/untaught-courses"),
          envelope(JsonObject{{"course_ids", JsonArray{JsonValue::fromQString(uuid(5001))}}}));
    JsonArray holders;
    for (int c = 1; c <= kCourses; ++c)
        holders.push_back(JsonObject{{"id", c}, {"course_id", 5000 + c}, {"status", "active"},
                                     {"teacher", JsonObject{{"name", JsonValue::fromQString(QStringLiteral("Prof %1").arg(c))}}}});
    // Page 1 is also the last page, so one request is enough for all 40 holders and paging adds no
    // round trip.
    serve(server, QStringLiteral("/course-holders"),
          envelope(JsonObject{{"current_page", 1}, {"last_page", 1}, {"data", holders}}));
    serve(server, QStringLiteral("/academic-structure/course-study-hours/config"),
          envelope(JsonObject{{"degree_id", u(kDegree)}, {"hours_per_max_ten", 1.5}}));
    serve(server, QStringLiteral("/academic-structure/course-study-hours/overrides"),
          envelope(JsonArray{JsonObject{{"course_id", u(5002)}, {"study_hours", 4}, {"is_override", true}}}));
    // These uuids must stay in step with the /periods/term and /exams/term paths registered below,
    // which are built from the same 7000 + t.
    JsonArray terms;
    for (int t = 1; t <= kTerms; ++t) terms.push_back(JsonObject{{"id", t}, {"uuid", u(7000 + t)}});
    serve(server, QStringLiteral("/terms/degree/*"), envelope(terms));
    // Repeats the ids, abbreviations and dates of payload(true), so both scenarios should end in
    // the same table and can be held to the same column count.
    for (int t = 1; t <= kTerms; ++t) {
        JsonArray periods, exams;
        for (int p = 1; p <= 2; ++p)
            periods.push_back(periodJson(periodId(t, p), QStringLiteral("P%1").arg((t - 1) * 2 + p),
                                         QStringLiteral("2025-%1-01").arg(t * 3 + p, 2, 10, QLatin1Char('0'))));
        exams.push_back(periodJson(examId(t), QStringLiteral("EX%1").arg(t),
                                   QStringLiteral("2025-%1-20").arg(t * 3 + 2, 2, 10, QLatin1Char('0'))));
        serve(server, QStringLiteral("/periods/term/") + uuid(7000 + t), envelope(periods));
        serve(server, QStringLiteral("/exams/term/") + uuid(7000 + t), envelope(exams));
    }
    serve(server, QStringLiteral("/anchor"), envelope(JsonObject{{"ok", true}}));

    // The timed part runs from the tab's construction through the wait and the check to its
    // destruction, since the tab lives inside the lambda. Requests are cleared first, so the count
    // belongs to this one opening.
    const auto openTab = [&server](const QString& studentId, int expectedColumns) {
        server.clearRequests();
        Run run;
        run.ms = PairedMeasure::millisecondsOf([&] {
            JsonObject json{{"id", kStudent}, {"uuid", JsonValue::fromQString(studentId)}};
            StudentCoursesTab tab(StudentModel::fromJson(json));
            tab.show();
            // Both conditions are needed: an idle tab with no rows yet must not pass for a filled
            // one. The wait gives up after 60 s, and the check below then reports it.
            const bool filled = TestSupport::waitUntil(
                [&] { return !tab.isLoading() && tab.tableModel()->rowCount() > 0; }, 60000);
            // Expects 9 columns (6 periods and 3 exams) and 44 rows. A mismatch is printed and
            // does not stop the run, so look for this line before trusting a ratio.
            if (!filled || tab.error() || int(tab.tableModel()->maxColumns().size()) != expectedColumns ||
                tab.tableModel()->rowCount() != kCourses + 4)
                std::printf("unexpected table: error %s, columns %d, rows %d\n",
                            tab.error() ? qPrintable(*tab.error()) : "none", int(tab.tableModel()->maxColumns().size()),
                            tab.tableModel()->rowCount());
        });
        run.requests = int(server.requests().size());
        return run;
    };
    const auto anchor = [&] {
        const ApiClient client;
        const QString url = QStringLiteral("/anchor");
        (void)TestSupport::await(client.get(url));
    };

    // the courses answer alone, beside the anchor: what its size adds to one round trip
    const QString coursesUrl = QStringLiteral("/courses");
    std::vector<double> coursesMs, anchorMs;
    // The two requests alternate within each repetition, so a slow spell of the machine weighs on
    // both medians.
    for (int r = 0; r < reps; ++r) {
        coursesMs.push_back(PairedMeasure::millisecondsOf([&] {
            const ApiClient client;
            (void)TestSupport::await(client.get(coursesUrl));
        }));
        anchorMs.push_back(PairedMeasure::millisecondsOf(anchor));
    }
    // The anchor's own round trip is taken off, leaving only the surplus. With medians of 112 ms
    // and 102 ms, 112 / 102 - 1 gives about 0.10 round trip.
    const double coursesExtra = PairedMeasure::median(coursesMs) / PairedMeasure::median(anchorMs) - 1.0;
    std::printf("courses_answer_alone: median %.1f ms, anchor %.1f ms: +%.2f round trip\n",
                PairedMeasure::median(coursesMs), PairedMeasure::median(anchorMs), coursesExtra);

    // target: the round trips plus the courses answer's longer crossing, with 10 % for the tab's own work
    for (const auto& [name, student, ideal] : {std::tuple{"payload_with_periods", withPeriods, 3.0},
                                                std::tuple{"payload_without_periods", withoutPeriods, 5.0}}) {
        int requests = 0;
        // With periods in the payload and a surplus of 0.10, the target is (3 + 0.10) * 1.1 = 3.41
        // anchors.
        const double target = (ideal + coursesExtra) * 1.1;
        // The lambda copies student through an init-capture, because a structured binding cannot
        // be captured portably before C++20. The variable requests is overwritten by each opening,
        // so the line below prints the count of the latest one.
        const double ratio = PairedMeasure::compare(
            name, "one bare GET at 100 ms", reps, target,
            [&, student = student] { requests = openTab(student, kTerms * 3).requests; }, anchor);
        std::printf("%s: %d requests, ideal ratio %.1f round trips (+%.2f for the courses answer), measured %.2f\n",
                    name, requests, ideal, coursesExtra, ratio);
    }
    server.stop();
    return 0;
}
