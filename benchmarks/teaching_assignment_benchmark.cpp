// The teaching block of an agent under load, in a shown window with the event loop running,
// against a loopback HTTP server that answers every request after 200 ms. The figure comes with
// an anchor measured in the same run.
//
//   teaching_section_ready_200ms   a teacher's block in a degree school of 60 classes, 400
//                                  courses and 900 active course holders (9 pages of 100), the
//                                  teacher holding 10 pairs in two levels: built -> titular
//                                  classes, pairs, weekly hours and total shown. The reads that do
//                                  not depend on one another go out together; the holder pages
//                                  follow one another. Requests and sequential waves are printed.
//                                  Anchor: one bare GET with the same latency. Target ratio <= 15
//                                  (one wave for the year, classes, courses, untaught courses and
//                                  titular classes, nine for the holder pages, one for the hours).
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "features/auth/data/datasources/user_degree_assignments_remote_datasource.h"
#include "features/staff/presentation/state/agent_teaching_assignment_section_state.h"
#include "features/staff/presentation/widgets/agent_teaching_assignment_section.h"
#include "loopback_server.h"
#include "paint_wait.h"
#include "paired_measure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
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

constexpr const char* kDegreeSchool = "9b2f4c1e-7d3a-4e5b-8c6d-1a2b3c4d5e6f";
constexpr const char* kTeacher = "a0000000-0000-4000-8000-000000000500";

QString uuid(char kind, int n) {
    return QStringLiteral("%1%2-0000-4000-8000-%3").arg(QLatin1Char(kind)).arg(n, 7, 10, QLatin1Char('0')).arg(n, 12, 10, QLatin1Char('0'));
}

// 6 levels x 2 options; class c and course k belong to pair c % 12 and k % 12.
QString levelOf(int n) { return uuid('1', n % 12 / 2 + 1); }
QString optionOf(int n) { return uuid('2', n % 2 + 1); }

QByteArray classJson(int c, const QString& titular = QString()) {
    return QStringLiteral(R"({"id":%1,"uuid":"%2","code":"C%1","title":"Classe %1","level_id":"%3","option_id":"%4",)"
                          R"("level":{"id":%5,"uuid":"%3","title":"Niveau %5"},"option":{"id":%6,"uuid":"%4","title":"Option %6"},"user_id":%7})")
        .arg(c).arg(uuid('c', c), levelOf(c), optionOf(c)).arg(c % 12 / 2 + 1).arg(c % 2 + 1)
        .arg(titular.isEmpty() ? QStringLiteral("null") : QLatin1Char('"') + titular + QLatin1Char('"'))
        .toUtf8();
}

QByteArray courseJson(int k) {
    return QStringLiteral(R"({"id":%1,"uuid":"%2","title":"Cours %1","level_id":"%3","option_id":"%4"})")
        .arg(k).arg(uuid('f', k), levelOf(k), optionOf(k)).toUtf8();
}

// Holder h: course h % 400 in the first class of the same pair after h / 400 steps.
QByteArray holderJson(int h, int course, int classRoom, const QString& user) {
    return QStringLiteral(R"({"id":%1,"uuid":"%2","course_id":"%3","class_room_id":"%4","user_id":"%5","status":"active",)"
                          R"("course":%6,"class_room":%7,"teacher":{"uuid":"%5","name":"Enseignant %1"}})")
        .arg(h).arg(uuid('b', h), uuid('f', course), uuid('c', classRoom), user,
                    QString::fromUtf8(courseJson(course)), QString::fromUtf8(classJson(classRoom)))
        .toUtf8();
}

QByteArray list(const QList<QByteArray>& items) {
    QByteArray out = "[";
    for (int i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out + "]";
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    const int reps = PairedMeasure::repetitions(argc, argv, 5);
    TinyHttpServer server;
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();

    QList<QByteArray> classes, courses, others, own;
    for (int c = 0; c < 60; ++c) classes << classJson(c, c == 0 ? QString::fromLatin1(kTeacher) : QString());
    for (int k = 0; k < 400; ++k) courses << courseJson(k);
    // Other teachers hold 900 pairs; the teacher holds 10 in the pairs of classes 0 and 1.
    for (int h = 0; h < 900; ++h) {
        const int course = h % 400;
        const int classRoom = (course % 12 + 12 * (h / 400 + 1)) % 60;
        others << holderJson(h + 1, course, classRoom, uuid('9', h % 40 + 1));
    }
    for (int i = 0; i < 10; ++i) own << holderJson(2000 + i, (i % 2) + 12 * (i / 2), i % 2, QString::fromLatin1(kTeacher));
    const QByteArray year = R"({"success":true,"data":{"id":5,"uuid":"5a000000-0000-4000-8000-000000000005","title":"2025-2026"}})";
    const QByteArray classesAnswer = R"({"success":true,"data":)" + list(classes) + "}";
    const QByteArray titularAnswer = R"({"success":true,"data":{"current_page":1,"last_page":1,"data":[)" + classes[0] + "]}}";
    const QByteArray contextAnswer = R"({"success":true,"data":{"levels":[],"options":[],"courses":)" + list(courses) + "}}";
    const QByteArray ownAnswer = R"({"success":true,"data":{"current_page":1,"last_page":1,"per_page":100,"data":)" + list(own) + "}}";
    QByteArray maxPeriods;
    for (int k = 0; k < 400; ++k)
        maxPeriods += QStringLiteral(R"(%1{"id":%2,"max":%3,"course_id":"%4","period_id":1})")
                          .arg(k ? "," : "").arg(k + 1).arg(10 + 10 * (k % 5)).arg(uuid('f', k)).toUtf8();
    const QByteArray metaAnswer = R"({"success":true,"data":{"periods":[{"id":1,"title":"P1"}],"max_periods":[)" + maxPeriods +
                                  R"(],"study_hours_config":{"hours_per_max_ten":1}}})";
    server.body = [&](const QString& path, const QUrlQuery& q) -> QByteArray {
        if (path.endsWith(QLatin1String("/school-years/current"))) return year;
        if (path.contains(QLatin1String("/class-rooms/degree-school/"))) return classesAnswer;
        if (path.endsWith(QLatin1String("/class-rooms"))) return titularAnswer;
        if (path.endsWith(QLatin1String("/courses-context"))) return contextAnswer;
        if (path.endsWith(QLatin1String("/untaught-courses"))) return R"({"success":true,"data":[]})";
        if (path.endsWith(QLatin1String("/max-courses/context"))) return metaAnswer;
        if (path.endsWith(QLatin1String("/tronc-commun"))) return R"({"success":true,"data":{"groups":[]}})";
        if (path.endsWith(QLatin1String("/course-holders"))) {
            if (q.hasQueryItem(QStringLiteral("user_id"))) return ownAnswer;
            const int page = std::max(1, q.queryItemValue(QStringLiteral("page")).toInt());
            return QStringLiteral(R"({"success":true,"data":{"current_page":%1,"last_page":9,"per_page":100,"data":)")
                       .arg(page)
                       .toUtf8() +
                   list(others.mid((page - 1) * 100, 100)) + "}}";
        }
        return R"({"success":true,"data":[]})";
    };

    QWidget window;
    window.resize(1280, 900);
    auto* layout = new QVBoxLayout(&window);
    window.show();

    server.delayMs = 200;
    int requests = 0;
    double lastMs = 0;
    bool complete = true;
    const double ratio = PairedMeasure::compare(
        "teaching_section_ready_200ms", "one bare GET", reps, 15.0,
        [&] {
            const int before = server.requests;
            QElapsedTimer t;
            t.start();
            auto* section = new AgentTeachingAssignmentSection(QString::fromLatin1(kDegreeSchool),
                                                               QString::fromLatin1(kTeacher), false, false, [](bool) {});
            layout->addWidget(section);
            AgentTeachingAssignmentSectionState* state = section->state();
            spinUntil(
                [&] {
                    return !state->isLoading() && !state->isLoadingCourseMetas() &&
                           state->assignments().size() == 10 && state->totalAssignedHours() > 0;
                },
                120000);
            complete = complete && state->assignments().size() == 10 && state->occupied().size() > 0;
            PaintWait(section).run();
            lastMs = t.nsecsElapsed() / 1e6;
            requests = server.requests - before;
            delete section;
        },
        [&] {
            bool done = false;
            const UserDegreeAssignmentsRemoteDataSource source;
            QCoro::connect(source.getUserDegreeAssignmentsByDegreeSchoolPaginated(
                               QString::fromLatin1(kDegreeSchool), 1, 15, QStringLiteral("user,role")),
                           &app, [&](const PaginatedResult<JsonObject>&) { done = true; });
            spinUntil([&] { return done; }, 120000);
        });
    std::printf("teaching_section_ready_200ms: %d request(s), about %.0f sequential wave(s) of 200 ms (last run %.0f ms)\n",
                requests, lastMs / 200.0, lastMs);
    if (!complete) std::printf("teaching_section_ready_200ms: INCOMPLETE (pairs or occupied index missing)\n");
    return ratio <= 15.0 && complete ? 0 : 1;
}
