// What the school owner's home waits for after the degree schools are loaded: the essential set-up
// status of 4 degree schools (organised options, study days, study hours of each), through the
// controller the school flow awaits, against a loopback HTTP server.
//
//   status_200ms_latency   every answer 200 ms late; median of 5 runs. Printed with its ratio to
//                          the anchor: one GET of the same server, timed in the same run, so the
//                          ratio reads as "round trips waited for" on any machine
//   status_refused         the server refuses connections (each GET retried by the client); one run
#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "features/schools/presentation/state/school_essential_setup_controller.h"
#include "loopback_server.h"

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kDegreeSchools = 4;
constexpr int kLatencyMs = 200;

// What every GET is answered, by path prefix.
QByteArray answerFor(const QString& path) {
    if (path.contains(QLatin1String("/option-degree-schools/degree-school/")))
        return R"({"success":true,"data":[{"id":1,"option_id":1}]})";
    if (path.contains(QLatin1String("/study-days/degree-school/")))
        return R"({"success":true,"data":{"catalog":[],"study_days":[],"selected_ids":["1"]}})";
    if (path.contains(QLatin1String("/study-hours/degree-school/")))
        return R"({"success":true,"data":[{"id":1,"title":"1H"}]})";
    return R"({"success":true,"data":[]})";
}

template <typename T>
T await(QCoro::Task<T> task) {
    std::optional<T> result;
    QEventLoop loop;
    auto run = [&]() -> QCoro::Task<> {
        result = co_await std::move(task);
        loop.quit();
    };
    auto running = run();
    if (!result) loop.exec();
    return std::move(*result);
}

void awaitVoid(QCoro::Task<> task) {
    bool done = false;
    QEventLoop loop;
    auto run = [&]() -> QCoro::Task<> {
        co_await std::move(task);
        done = true;
        loop.quit();
    };
    auto running = run();
    if (!done) loop.exec();
}

QCoro::Task<> oneGet(QString url) {
    ApiClient api;
    co_await api.get(url);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double ms(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    TinyHttpServer server;
    server.delayMs = kLatencyMs;
    server.body = [](const QString& path, const QUrlQuery&) { return answerFor(path); };
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();

    SchoolModel school;
    school.id = 1;
    school.uuid = QStringLiteral("5c000000-0000-4000-8000-000000000001");
    school.name = QStringLiteral("Lycée Umoja");
    OwnerModel owner;
    owner.id = 9;
    owner.email = QStringLiteral("proprietaire@ecole.example");
    school.owner = owner;
    UserModel user;
    user.id = QStringLiteral("9");
    user.email = owner.email;
    QList<DegreeSchoolModel> degreeSchools;
    for (int i = 0; i < kDegreeSchools; ++i) {
        DegreeSchoolModel d;
        d.id = 10 + i;
        d.uuid = QStringLiteral("d1d1d1d1-0000-4000-8000-%1").arg(i + 1, 12, 10, QLatin1Char('0'));
        d.title = QStringLiteral("Section %1").arg(i + 1);
        degreeSchools.append(d);
    }
    auto& controller = SchoolEssentialSetupController::instance();

    std::vector<double> status, anchor;
    bool complete = true;
    for (int r = 0; r < 5; ++r) {
        QElapsedTimer clock;
        clock.start();
        const SchoolEssentialSetupStatus s = await(controller.refresh(user, degreeSchools, school));
        status.push_back(ms(clock));
        complete = complete && s.isOwner && !s.unknown && s.isComplete();
        clock.restart();
        awaitVoid(oneGet(ApiEndpoints::optionDegreeSchoolsByDegreeSchool(*degreeSchools[0].uuid)));
        anchor.push_back(ms(clock));
    }
    const double p = median(status), a = median(anchor);
    std::printf(
        "status_200ms_latency   median %8.2f ms for %d degree schools (%d GETs a run)  anchor one GET %.2f ms  "
        "ratio=%.2f%s\n",
        p, kDegreeSchools, 3 * kDegreeSchools, a, p / a, complete ? "" : "  (UNEXPECTED STATUS)");
    std::fflush(stdout);

    // Refused connections: a port that was just freed.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    ApiBaseUrlService::instance().resetForTests(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(closedPort),
                                                QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    QElapsedTimer clock;
    clock.start();
    const SchoolEssentialSetupStatus refused = await(controller.refresh(user, degreeSchools, school));
    std::printf("status_refused         %8.2f ms (status %s)\n", ms(clock), refused.unknown ? "unknown" : "known");
    std::fflush(stdout);
    return 0;
}
