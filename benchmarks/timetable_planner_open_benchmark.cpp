// The planner opened on a section of 30 classes: the proposal answer read, sorted and laid into
// the planner until its first cards are painted, against a bare anchor in the same run (the same
// answer parsed as JSON and one plain table of a class's week painted).
//
// Prints the project's median, the anchor's median and their ratio, and whether the project stays
// under 300 ms.
#include "features/timetable/data/models/schedule_proposal_model.h"
#include "features/timetable_planner/presentation/state/schedule_proposal_planner_state.h"
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner.h"
#include "features/timetable_planner/presentation/widgets/schedule_proposal_planner_opening.h"

#include "support/fake_planner_backend.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/json.h"

#include "paint_wait.h"
#include "paired_measure.h"

#include <QApplication>
#include <QEventLoop>
#include <QHeaderView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>

#include <cstdio>
#include <memory>

namespace {

// The answer of the proposal route for a generated school with its built timetable saved, asked
// once over HTTP as the planner asks it; the timing starts from these bytes.
QByteArray proposalAnswer(FakeApiServer& server, FakePlannerBackend& backend) {
    backend.saveConstructedTimetable();
    JsonObject body;
    body["degree_school_id"] = JsonValue::fromQString(backend.school().degreeSchoolId);
    body["level_id"] = JsonValue::fromQString(backend.school().levelId);
    body["option_id"] = JsonValue::fromQString(backend.school().optionId);
    body["prefer_existing"] = true;
    body["shuffle"] = false;
    body["load_only"] = true;
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(server.baseUrl() + QStringLiteral("/schedules/proposal")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(network.post(request, JsonText::toBytes(Json(body))));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return reply->readAll();
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const int reps = PairedMeasure::repetitions(argc, argv, 9);

    FakePlannerSchool::Options options;
    options.classCount = 30;
    options.coursesPerClass = 12;
    options.teacherCount = 40;
    options.dayCount = 5;
    options.hourCount = 7;
    options.minHours = 2;
    options.maxHours = 3;
    options.seed = 11;
    FakeApiServer server;
    FakePlannerBackend backend(server, FakePlannerSchool::generate(options));
    const QByteArray answer = proposalAnswer(server, backend);
    // The planner's own loads after its first frame (common cores, courses without teacher) go to
    // the same loopback back end.
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();

    TimetablePageViewRequest request;
    request.degreeSchoolId = backend.school().degreeSchoolId;
    request.levelId = backend.school().levelId;
    request.optionId = backend.school().optionId;
    request.scopeLabel = QStringLiteral("Sixième Sciences");

    QWidget window;
    window.resize(1280, 900);
    window.show();

    auto project = [&] {
        const std::optional<Json> parsed = JsonText::parse(answer);
        ScheduleProposalView view = ScheduleProposalView::fromJson(parsed->as_object().at("data").as_object());
        ScheduleProposalPlannerOpening::sortForDisplay(view);
        auto* planner =
            new ScheduleProposalPlanner(ScheduleProposalPlannerOpening::configFor(request, view), &window);
        planner->setGeometry(window.rect());
        PaintWait wait(planner);
        planner->show();
        wait.run(false);
        // The cards near the viewport are built after the first frame; wait for them to paint.
        while (planner->builtCardCount() == 0) QApplication::processEvents();
        PaintWait cards(planner);
        cards.run();
        delete planner;
    };
    auto anchor = [&] {
        const std::optional<Json> parsed = JsonText::parse(answer);
        (void)parsed;
        auto* table = new QTableView(&window);
        auto* model = new QStandardItemModel(options.hourCount, options.dayCount + 1, table);
        for (int r = 0; r < options.hourCount; ++r)
            for (int c = 0; c <= options.dayCount; ++c) model->setItem(r, c, new QStandardItem(QStringLiteral("Cours")));
        table->setModel(model);
        table->setGeometry(window.rect());
        PaintWait wait(table->viewport());
        table->show();
        wait.run(false);
        delete table;
    };
    const double ratio =
        PairedMeasure::compare("planner_open_30_classes", "bare table of one week", reps, 40.0, project, anchor);
    const double projectMs = PairedMeasure::millisecondsOf(project);
    std::printf("planner_open_30_classes: one more run %.2f ms, bound 300 ms %s\n", projectMs,
                projectMs <= 300 ? "ok" : "OVER");
    return ratio > 0 ? 0 : 1;
}
