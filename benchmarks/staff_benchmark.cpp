// The staff screens under load, in a shown window with the event loop running, against a
// loopback HTTP server. Each figure comes with an anchor measured in the same run.
//
//   agent_detail_open   an agent's detail in a section of 2,000 role assignments (1,000 people,
//                       with person, birth and address): detail built -> its view painted. Anchor:
//                       the same listing fetched and read by the data source alone (the round trip
//                       and the JSON the screen cannot avoid). Target ratio <= 2.5 (the
//                       screen also builds and paints its groups of rows).
//   agents_page_open    the agents page (15 a page): page built -> table painted, with 200 ms of
//                       server latency; sequential round trips counted. Anchor: one bare GET of
//                       the same page with the same latency. Target ratio <= 1.3.
//   availability_ready  a teacher's weekly availability section (6 days x 10 hours, a stored
//                       week) with 200 ms of server latency: built -> grid shown; sequential
//                       round trips counted (days, hours, then the teacher's week: 3). Anchor: one
//                       bare GET with the same latency. Target ratio <= 3.3.
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/staff/presentation/pages/agent_detail_content.h"
#include "features/staff/presentation/pages/agents_page.h"
#include "features/staff/presentation/widgets/agent_weekly_availability_section.h"
#include "core/widgets/tailwind_data_table.h"
#include "loopback_server.h"
#include "paint_wait.h"
#include "paired_measure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// One UUID links the cubit's school, the generated rows and the anchors' requests; change it here
// alone.
constexpr const char* kDegreeSchool = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";

// Emits its one school from the constructor, so the state is already set when the first widget
// asks for it. Only the UUID and title are filled in.
class FixedDegreeSchoolCubit : public DegreeSchoolCubit {
public:
    FixedDegreeSchoolCubit() : DegreeSchoolCubit(DegreeSchoolLookups{}) {
        JsonObject o;
        o["uuid"] = kDegreeSchool;
        o["title"] = "Secondaire";
        emitState(DegreeSchoolModel::fromJson(o));
    }
};

// Pads the number to twelve decimal digits to keep the UUID shape: 500 ends in 000000000500. The
// agent under test is found in the listing through this same function.
QString userUuid(int i) { return QStringLiteral("a0000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')); }

// Builds one role assignment with its user nested inside. n numbers the assignment and user the
// person, so two rows may describe the same person. The birth day is user % 9 + 1, which stays a
// single digit from 1 to 9 behind the literal 0: user 500 gives 1985-03-06.
QByteArray assignment(int n, int user, const char* role) {
    return QStringLiteral(
               R"({"id":%1,"user_id":"%2","role":{"name":"%3","title":"%3"},"degree_school":{"uuid":"%4"},)"
               R"("user":{"id":%5,"uuid":"%2","name":"Agent %5","email":"agent%5@ecole.cd","phone":"+24381%6",)"
               R"("person":{"first_name":"Prénom%5","last_name":"Nom%5","gender":"male"},)"
               R"("birth":{"date_of_birth":"1985-03-0%7","place_of_birth":"Kinshasa"},)"
               R"("address":{"commune":"Gombe","avenue":"Avenue %5","number":"%5","city":{"title":"Kinshasa"}}}})")
        .arg(n)
        .arg(userUuid(user))
        .arg(QString::fromLatin1(role))
        .arg(QString::fromLatin1(kDegreeSchool))
        .arg(user)
        .arg(user, 7, 10, QLatin1Char('0'))
        .arg(user % 9 + 1)
        .toUtf8();
}

// Writes two consecutive rows per person, one for each role, numbered 1 to 2000. User 500 gets
// rows 999 and 1000. n is zero only before the first row, which is why it also decides the comma.
QByteArray wholeSection() {
    QByteArray out = R"({"success":true,"data":[)";
    int n = 0;
    for (int user = 1; user <= 1000; ++user)
        for (const char* role : {"agent", "enseignant"}) {
            if (n) out += ',';
            out += assignment(++n, user, role);
        }
    return out + "]}";
}

// Fifteen rows in the paginated envelope. (i + 1) / 2 puts rows 1 and 2 on user 1, rows 3 and 4 on
// user 2, and leaves user 8 with row 15 alone.
QByteArray onePage() {
    QByteArray rows;
    for (int i = 1; i <= 15; ++i) {
        if (i > 1) rows += ',';
        rows += assignment(i, (i + 1) / 2, i % 2 ? "agent" : "enseignant");
    }
    // The page figures agree with the whole section: 2000 rows at 15 a page make 133 full pages
    // and a last one of 5, hence 134.
    return R"({"success":true,"data":{"current_page":1,"last_page":134,"from":1,"to":15,"total":2000,"per_page":15,"data":[)" +
           rows + "]}}";
}

}  // namespace

int main(int argc, char** argv) {
    // Must run before QApplication is constructed, since that is when Qt picks its platform
    // plugin. A value already set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    const int reps = PairedMeasure::repetitions(argc, argv, 7);
    TinyHttpServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    // The answers are built once, ahead of the measurements, so that generating 2,000 rows is not
    // counted as server time.
    const QByteArray section = wholeSection();
    const QByteArray page = onePage();
    QByteArray days = R"({"success":true,"data":{"catalog":[],"study_days":[)";
    QByteArray hours = R"({"success":true,"data":[)";
    QByteArray week = R"({"success":true,"data":{"configured":true,"slots":[)";
    // The slots name days and hours by the UUIDs that the two other lists give them, so the
    // padding and prefixes must stay equal in all three. Every day and hour pair gets a slot, 6 x
    // 10 = 60.
    for (int d = 1; d <= 6; ++d) {
        days += QStringLiteral(R"(%1{"id":%2,"uuid":"d1000000-0000-4000-8000-%3","title":"Jour %2","order":%2})")
                    .arg(d > 1 ? "," : "").arg(d).arg(d, 12, 10, QLatin1Char('0')).toUtf8();
        for (int h = 1; h <= 10; ++h)
            week += QStringLiteral(R"(%1{"study_day_id":"d1000000-0000-4000-8000-%2","study_hour_id":"e1000000-0000-4000-8000-%3"})")
                        .arg(d > 1 || h > 1 ? "," : "").arg(d, 12, 10, QLatin1Char('0')).arg(h, 12, 10, QLatin1Char('0')).toUtf8();
    }
    // Hour h starts at 7 + h, so the list runs from 08:00 to 17:00.
    for (int h = 1; h <= 10; ++h)
        hours += QStringLiteral(R"(%1{"id":%2,"uuid":"e1000000-0000-4000-8000-%3","title":"H%2","abbreviation":"H%2","start_time":"%4:00"})")
                     .arg(h > 1 ? "," : "").arg(h).arg(h, 12, 10, QLatin1Char('0')).arg(7 + h, 2, 10, QLatin1Char('0')).toUtf8();
    days += "]}}";
    hours += "]}";
    week += "]}}";
    // The first match wins. A listing is told apart by its paginate parameter, not its path, and a
    // request that matches nothing gets the whole section.
    server.body = [&](const QString& path, const QUrlQuery& q) -> QByteArray {
        if (path.contains(QLatin1String("/study-days/"))) return days;
        if (path.contains(QLatin1String("/study-hours/"))) return hours;
        if (path.endsWith(QLatin1String("/teacher-availabilities"))) return week;
        if (path.endsWith(QLatin1String("/cities")))
            return R"({"success":true,"data":[{"id":1,"uuid":"c1000000-0000-4000-8000-000000000001","title":"Kinshasa"}]})";
        if (q.hasQueryItem(QStringLiteral("paginate"))) return page;
        return section;
    };

    QWidget window;
    window.resize(1280, 900);
    auto* layout = new QVBoxLayout(&window);
    // Provided before any staff widget is built; AgentsPage receives no school through its
    // constructor.
    Scope::provideRoot<DegreeSchoolCubit>([] { return new FixedDegreeSchoolCubit; });
    window.show();

    // Carries only the user's UUID, in both places, so names, birth and address have to come from
    // the listing.
    JsonObject agent;
    agent["user_id"] = JsonValue::fromQString(userUuid(500));
    agent["user"] = JsonObject{{"uuid", JsonValue::fromQString(userUuid(500))}};
    const double detailRatio = PairedMeasure::compare(
        "agent_detail_open", "listing fetched and read", reps, 2.5,
        [&] {
            QElapsedTimer t; t.start();
            auto* detail = new AgentDetailContent(agent, [] {});
            const double built = t.nsecsElapsed() / 1e6;
            layout->addWidget(detail);
            // Waits for an agent to be present as well as for loading to end, so an idle but empty
            // detail does not count as open.
            spinUntil([&] { return detail->agent().has_value() && !detail->isLoading(); });
            const double loaded = t.nsecsElapsed() / 1e6;
            PaintWait(detail).run();
            // Optional breakdown; the three times are cumulative from the same clock, not separate
            // durations.
            if (qEnvironmentVariableIsSet("STAFF_BENCH_TRACE"))
                std::printf("trace built %.1f loaded %.1f painted %.1f\n", built, loaded, t.nsecsElapsed() / 1e6);
            // Removes the detail from the window's layout, so the next repetition does not lay out
            // and paint the earlier ones too.
            delete detail;
        },
        [&] {
            bool done = false;
            const UserDegreeAssignmentsRemoteDataSource source;
            QCoro::connect(source.getUserDegreeAssignmentsByDegreeSchool(
                               QString::fromLatin1(kDegreeSchool),
                               QStringLiteral("user.person,user.birth,user.address,role,degreeSchool,degreeSchoolRole")),
                           &app, [&](const QList<JsonObject>&) { done = true; });
            // Spinning here also keeps done and source alive until the callback has run, as the
            // callback writes to a local by reference.
            spinUntil([&] { return done; });
        });

    // Set only after the detail comparison, which thus weighs processing, while the two
    // comparisons below weigh waiting for the server.
    server.delayMs = 200;
    int roundTrips = 0;
    // Half the repetitions, but at least three: 7 gives 3 and 10 gives 5. With 200 ms per answer,
    // a second request made in sequence would push the ratio towards 2, well over the 1.3 limit.
    const double pageRatio = PairedMeasure::compare(
        "agents_page_open_200ms", "one bare GET of the page", std::max(3, reps / 2), 1.3,
        [&] {
            const int before = server.requests;
            auto* agents = new AgentsPage;
            layout->addWidget(agents);
            spinUntil([&] { return !agents->isLoading() && !agents->assignments().isEmpty(); });
            // A table view paints its rows on its viewport, so that is the widget to wait for.
            PaintWait(agents->table()->view()->viewport()).run();
            // Overwritten by each repetition; the figure printed afterwards is the last one.
            roundTrips = server.requests - before;
            delete agents;
        },
        [&] {
            bool done = false;
            const UserDegreeAssignmentsRemoteDataSource source;
            QCoro::connect(source.getUserDegreeAssignmentsByDegreeSchoolPaginated(
                               QString::fromLatin1(kDegreeSchool), 1, 15,
                               QStringLiteral("user,user.person,role,degreeSchool,degreeSchoolRole")),
                           &app, [&](const PaginatedResult<JsonObject>&) { done = true; });
            spinUntil([&] { return done; });
        });
    std::printf("agents_page_open_200ms: %d sequential round trip(s)\n", roundTrips);

    int availabilityTrips = 0;
    // Three answers awaited in turn take about 600 ms against 200 ms for the anchor, a ratio near
    // 3; the limit of 3.3 leaves the rest for building and painting.
    const double availabilityRatio = PairedMeasure::compare(
        "availability_ready_200ms", "one bare GET", std::max(3, reps / 2), 3.3,
        [&] {
            const int before = server.requests;
            // Hides the outer section inside this lambda only; the server's handler still returns
            // the generated listing.
            auto* section = new AgentWeeklyAvailabilitySection(QString::fromLatin1(kDegreeSchool), userUuid(500), true, false);
            layout->addWidget(section);
            spinUntil([&] { return !section->isLoading() && !section->studyDays().isEmpty(); });
            PaintWait(section).run();
            availabilityTrips = server.requests - before;
            delete section;
        },
        [&] {
            // Any single delayed GET would serve as the anchor, so the agents' page request is
            // reused.
            bool done = false;
            const UserDegreeAssignmentsRemoteDataSource source;
            QCoro::connect(source.getUserDegreeAssignmentsByDegreeSchoolPaginated(
                               QString::fromLatin1(kDegreeSchool), 1, 15,
                               QStringLiteral("user,user.person,role,degreeSchool,degreeSchoolRole")),
                           &app, [&](const PaginatedResult<JsonObject>&) { done = true; });
            spinUntil([&] { return done; });
        });
    std::printf("availability_ready_200ms: %d sequential round trip(s)\n", availabilityTrips);
    // The exit code is 0 only if all three ratios are within their limits, so a script can detect
    // a regression without reading the output.
    return detailRatio <= 2.5 && pageRatio <= 1.3 && availabilityRatio <= 3.3 ? 0 : 1;
}
