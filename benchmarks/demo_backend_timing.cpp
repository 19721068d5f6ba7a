// The demo back end's own figures, so that the app's timings measured against it mean something:
// a cold start that seeds the demo school, and the reads the screens make most, on loopback. The
// anchor is the cheapest route the server has (the app version, no store read), timed in the same
// run: a read's time over the anchor's is what the store and the shaping of records cost.
#include "demo_server/demo_server.h"
#include "demo_server/demo_store.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <QGuiApplication>
#include <QDir>
#include <QTemporaryDir>

#include <boost/json.hpp>

#include <memory>

namespace {

// One running server with the token and record identifiers that the request paths need. The folder
// is declared before the server, so it is destroyed after it and the data files stay in place
// while the server shuts down.
struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<DemoServer> server;
    std::string token;
    std::string degreeSchool;
    std::string room, student, course, feeType, degree, year;

    Fixture() {
        DemoServer::Options options;
        // Port 0 lets the system choose a free port, so the real number has to be asked from the
        // server once it is bound.
        options.port = 0;
        options.dataDir = dir.path();
        server = std::make_unique<DemoServer>(options);
        server->bind();
        server->start();
        // A real login over HTTP supplies the token that timeGet sends with its requests.
        httplib::Client client("127.0.0.1", server->port());
        const auto res = client.Post("/api/v1/login", R"({"email":"admin@ecole-demo.test","password":"demo-admin"})",
                                     "application/json");
        const auto body = JsonText::parse(QByteArray::fromStdString(res->body));
        token = JsonValue::toQString(body->at("data").at("access_token").as_string()).toStdString();
        DemoStore& store = server->store();
        // Takes the last record of a collection straight from the store, without a request. back()
        // needs at least one record, so the seed must fill each collection named below.
        const auto uuid = [&](const char* collection) {
            return JsonValue::toQString(store.select(QString::fromLatin1(collection)).back().at("uuid").as_string()).toStdString();
        };
        degreeSchool = uuid("degree_schools");
        room = uuid("class_rooms");
        student = uuid("students");
        course = uuid("courses");
        feeType = uuid("fee_types");
        degree = uuid("degrees");
        year = uuid("school_years");
    }
};

// The server is built on the first call and shared by all the reads. main makes that call itself,
// after the application object exists and before the paths are put together.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Times one route from request to complete body, without parsing it. The client lives outside the
// loop and keeps its connection open, so the cost of connecting is not paid on every iteration.
void timeGet(benchmark::State& state, const std::string& path) {
    Fixture& f = fixture();
    httplib::Client client("127.0.0.1", f.server->port());
    client.set_keep_alive(true);
    const httplib::Headers headers{{"Authorization", "Bearer " + f.token}, {"X-Degree-School-Id", f.degreeSchool}};
    for (auto _ : state) {
        const auto res = client.Get(path, headers);
        // res is empty when the exchange itself failed, so it is tested before its status. An
        // error answer may be much quicker than a real one, so the benchmark is marked as failed
        // instead of giving a time.
        if (!res || res->status != 200) {
            state.SkipWithError(("réponse inattendue sur " + path).c_str());
            return;
        }
        benchmark::DoNotOptimize(res->body.data());
    }
}

// Each iteration uses a new empty folder, so there is no earlier data to reuse and the school must
// be seeded again. Neither bind() nor start() is called. Creating and removing the folder falls
// within the measured time.
void BM_ColdStartWithSeed(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir dir;
        DemoServer::Options options;
        options.port = 0;
        options.dataDir = dir.path();
        DemoServer server(options);
        benchmark::DoNotOptimize(server.seedMs());
    }
}
// The count is fixed at three; the library would otherwise choose its own number of these slow
// starts.
BENCHMARK(BM_ColdStartWithSeed)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Set before the application object, and without regard to the caller's environment, since
    // nothing here is drawn.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fixture& f = fixture();
    const std::string base = "/api/v1";
    // The relations the payments page asks its list "with".
    const std::string paymentRelations =
        "student.person,student.studentID,student.registrations.classRoom,classInstallment.paymentInstallment.currency,"
        "classInstallment.paymentInstallment.feeType,degreeSchool.school,degreeSchool.school.addresses,degreeSchool.degree,"
        "degreeSchool.addresses,schoolYear";
    // The first entry is the anchor the other times are read against. Several paths contain
    // identifiers known only after the fixture has started, which is why this table is built at
    // run time.
    const std::vector<std::pair<std::string, std::string>> reads{
        {"Anchor_AppVersion", base + "/app-version"},
        {"Me", base + "/auth/me"},
        {"CurrentSchoolYear", base + "/school-years/current"},
        {"DashboardContext", base + "/academic-structure/dashboard-context?degree_school_id=" + f.degreeSchool},
        {"ClassesOfSection", base + "/class-rooms/degree-school/" + f.degreeSchool},
        {"StudentsPage", base + "/students?page=1&per_page=15"},
        {"StudentDetail", base + "/students/" + f.student},
        {"StudentPaymentsContext", base + "/students/" + f.student + "/payments-context"},
        // the payments page (20 a page) and the class's fees tab (200 a page), as they ask
        {"PaymentsPage", base + "/payments?with=" + paymentRelations + "&per_page=" + "20" +
                             "&page=1&degree_school_id=" + f.degreeSchool + "&school_year_id=" + f.year +
                             "&sort_by=created_at&sort_direction=desc"},
        {"ClassFeesPayments", base + "/payments?with=&per_page=200&page=1&degree_school_id=" + f.degreeSchool +
                                  "&school_year_id=" + f.year},
        {"StaffOfSection", base + "/user-degree-assignments/degree-school/" + f.degreeSchool},
        {"CourseHoldersOfClass", base + "/course-holders?class_room_id=" + f.room},
        {"FiltersContext", base + "/academic-structure/filters-context?degree_school_id=" + f.degreeSchool},
    };
    // The lambda runs later, inside RunSpecifiedBenchmarks(), so it takes a copy of the path. Five
    // repetitions are reduced to their aggregates, which show the spread as well as the typical
    // time.
    for (const auto& [name, path] : reads)
        benchmark::RegisterBenchmark(("BM_Read_" + name).c_str(), [path](benchmark::State& s) { timeGet(s, path); })
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    // Takes the library's own flags out of the arguments; filters given there apply to the
    // benchmarks registered above.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
