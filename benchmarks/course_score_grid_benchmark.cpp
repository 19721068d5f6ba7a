// The grade grid of the course workspace for a class of 60 students and 15 evaluations of one
// period (900 score cells, every one holding a saved mark), in a shown window with the event loop
// running, against the tests' fake back end on loopback:
//
//   build_and_first_paint  the sub-tab's grid built from the loaded state and painted; anchor: a
//                          plain QTableView over a QStandardItemModel of the same 62 x 18 texts
//   keystroke              one typed character reaching the cell (validation, colours) and painted;
//                          target <= 16 ms; anchor: setData on the plain model and a paint
//   reload_after_save      the evaluations and scores read again and the grid repainted; anchor:
//                          the same three GET requests made with a bare ApiClient
#include "paired_measure.h"
#include "paint_wait.h"
#include "support/fake_api_server.h"

#include "features/auth/data/models/degree_school_model.h"
#include "features/course_workspace/presentation/state/course_workspace_state.h"
#include "features/course_workspace/presentation/widgets/cotation_sheet.h"
#include "features/course_workspace/presentation/widgets/score_grid_model.h"

#include "core/local/app_sqlite.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

// The served data, the check on the loaded state and the size of the plain model are built from
// these two counts, so a change here resizes them together.
constexpr int kStudents = 60;
constexpr int kEvaluations = 15;

// Two digits of prefix, a fixed middle, then n padded to 12 digits: uuid(6, 101) gives
// 06000000-0000-4000-8000-000000000101. The prefix keeps kinds of record apart, so student 7
// (prefix 4) and course 7 (prefix 9) never share an identifier.
QString uuid(int prefix, int n) {
    return QStringLiteral("%1").arg(prefix, 2, 10, QLatin1Char('0')) + QStringLiteral("000000-0000-4000-8000-") +
           QStringLiteral("%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Wraps a payload in the success and data object that the fake server's answers share here.
QByteArray envelope(const Json& data) { return JsonText::toBytes(JsonObject{{"success", true}, {"data", data}}); }

// Registers a canned answer for each route before anything is loaded. The records refer to one
// another by the same uuid() calls, so a prefix or number changed in one place must be changed
// where it is referred to, or the scores no longer match their student and evaluation.
void serve(FakeApiServer& server) {
    server.onJson("GET", "/school-years/current", envelope(JsonObject{{"id", 3}, {"uuid", uuid(5, 3).toStdString()}}));
    // The course carries the same identifiers as options.course in main, which describes it a
    // second time for the state.
    const JsonObject course{{"id", 7}, {"uuid", uuid(9, 7).toStdString()}, {"title", "Mathématiques"},
                            {"level_id", uuid(1, 1).toStdString()}, {"option_id", uuid(2, 1).toStdString()}};
    server.onJson("GET", "/courses/*", envelope(course));
    const JsonObject classRoom{{"id", 11}, {"uuid", uuid(3, 11).toStdString()}, {"title", "7e A"}, {"code", "7A"}};
    server.onJson("GET", "/class-rooms", envelope(JsonArray{classRoom}));
    JsonArray students, evaluations, scores;
    for (int s = 1; s <= kStudents; ++s)
        students.push_back(JsonObject{{"id", s},
                                      {"uuid", uuid(4, s).toStdString()},
                                      {"person", JsonObject{{"id", s}, {"full_name", QStringLiteral("Élève numéro %1").arg(s).toStdString()}}}});
    // Evaluations take ids 101 to 115 and all name max period 31, the single record answered under
    // /max-periods. The day is e + 1 padded to two digits, so the creation days run from 02 to 16
    // without a repeat.
    for (int e = 1; e <= kEvaluations; ++e)
        evaluations.push_back(JsonObject{{"id", 100 + e},
                                         {"uuid", uuid(6, 100 + e).toStdString()},
                                         {"title", QStringLiteral("Interro %1").arg(e).toStdString()},
                                         {"max", 20},
                                         {"max_period_id", 31},
                                         {"created_at", QStringLiteral("2025-09-%1").arg(e + 1, 2, 10, QLatin1Char('0')).toStdString()}});
    int id = 1;
    // One score for each pair of student and evaluation, 900 in all. The mark (s + e) % 21 stays
    // between 0 and 20, within the evaluation's max: student 60 with evaluation 15 gets 75 % 21 =
    // 12, and student 10 with evaluation 11 gets 0.
    for (int s = 1; s <= kStudents; ++s)
        for (int e = 1; e <= kEvaluations; ++e)
            scores.push_back(JsonObject{{"id", id++},
                                        {"period_evaluation_id", uuid(6, 100 + e).toStdString()},
                                        {"student_id", uuid(4, s).toStdString()},
                                        {"score_obtained", (s + e) % 21}});
    server.onJson("GET", "/students", envelope(students));
    server.onJson("GET", "/period-evaluations", envelope(evaluations));
    server.onJson("GET", "/period-evaluation-scores", envelope(scores));
    server.onJson("GET", "/max-periods",
                  envelope(JsonArray{JsonObject{{"id", 31}, {"max", 20}, {"period_id", 41},
                                                {"period", JsonObject{{"id", 41}, {"abbreviation", "P1"}}}}}));
    // These routes answer with a successful empty list, so the period evaluations are the only
    // ones that carry scores.
    for (const char* empty : {"/max-exams", "/exam-evaluations", "/exam-evaluation-scores", "/course-holders",
                              "/periods/degree/*", "/exams/degree/*"})
        server.onJson("GET", empty, envelope(JsonArray{}));
}

// Blocks the caller until the task ends while a nested event loop keeps running, which the network
// replies need in order to arrive.
template <class T>
T wait(QCoro::Task<T>&& task) {
    return QCoro::waitFor(std::move(task));
}

}  // namespace

int main(int argc, char** argv) {
    // The platform plugin is chosen when QApplication is constructed, so the variable must be set
    // before it. A value already in the environment is kept, which allows a run on a real screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    // Holds the preferences file and the local database of this run and removes them when main
    // returns, so no run starts from the data of another.
    QTemporaryDir dir;
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    // The path is set before initSqlite() so that the database is opened in the temporary folder.
    AppSqlite::setPathForTests(dir.filePath(QStringLiteral("veltra_local.db")));
    QCoro::waitFor(AppSqlite::initSqlite());
    QCoro::waitFor(SyncModeService::instance().setMode(SyncMode::onlineOnly));
    TokenStorage::saveUserData(JsonObject{{"id", 9}, {"uuid", uuid(7, 9).toStdString()}, {"roles", JsonArray{"proviseur"}}});
    FakeApiServer server;
    serve(server);
    // Needs the running server's address, hence its place after the server and its routes, and
    // before the state makes its first request.
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();

    CourseWorkspaceState::Options options;
    options.course = CourseModel::fromJson(JsonObject{{"id", 7}, {"uuid", uuid(9, 7).toStdString()}, {"title", "Mathématiques"},
                                                      {"level_id", uuid(1, 1).toStdString()},
                                                      {"option_id", uuid(2, 1).toStdString()}});
    const DegreeSchoolModel degreeSchool = DegreeSchoolModel::fromJson(
        JsonObject{{"id", 1}, {"uuid", uuid(8, 1).toStdString()}, {"degree_id", uuid(8, 2).toStdString()}});
    // The lambda keeps its own copy of the record, so it does not depend on the life of the local
    // variable.
    options.degreeSchool = [degreeSchool]() -> std::optional<DegreeSchoolModel> { return degreeSchool; };
    CourseWorkspaceState state(options);
    QCoro::waitFor(state.initialize());
    // initialize() returns before its last loads have finished, so the event loop runs for a fixed
    // 300 ms to let them arrive. The count check that follows tells whether that was enough.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);  // the four loads started at the end
    settle.exec();
    // A grid with missing students or marks would paint faster and give meaningless figures, so
    // the run stops with code 1 unless 60 students and 900 scores are loaded.
    if (state.students().size() != kStudents || state.studentScores().size() != kStudents * kEvaluations) {
        std::printf("unexpected state: %d students, %d scores\n", int(state.students().size()),
                    int(state.studentScores().size()));
        return 1;
    }
    // All the evaluations belong to one max period, so the first key is the tab to show.
    // firstKey() requires a map that is not empty.
    const qint64 tabKey = state.periodEvaluationBuckets().firstKey();

    // Declared after the state, so it is destroyed first and takes along the sheets, its children,
    // which hold a pointer to that state.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    window.resize(1400, 900);
    window.show();
    const int reps = PairedMeasure::repetitions(argc, argv, 9);

    CotationSheetSpec spec;
    spec.tabKey = tabKey;
    spec.max = 20;
    spec.title = QStringLiteral("P1 — Max: 20");
    const double buildRatio = PairedMeasure::compare(
        "build_and_first_paint 60x15 grid", "plain QTableView, same texts", reps, 10.0,
        [&] {
            // Each round builds a new sheet and deletes it inside the timed part, so destruction
            // counts on both sides and the layout is free again for the next round. The paint
            // watcher is attached before show(), ahead of the first paint it has to see.
            auto* sheet = new CotationSheet(&state, false, &window);
            layout->addWidget(sheet);
            sheet->setSpec(spec);
            PaintWait paint(sheet->grid()->viewport());
            sheet->show();
            paint.run(false);
            delete sheet;
        },
        [&] {
            auto* view = new QTableView(&window);
            // The view is the model's parent, so deleting the view at the end of the round also
            // frees the model and its items.
            auto* model = new QStandardItemModel(kStudents + 2, kEvaluations + 3, view);
            for (int r = 0; r < kStudents + 2; ++r)
                for (int c = 0; c < kEvaluations + 3; ++c) model->setItem(r, c, new QStandardItem(QString::number(r + c)));
            view->setModel(model);
            layout->addWidget(view);
            PaintWait paint(view->viewport());
            view->show();
            paint.run(false);
            delete view;
        });

    // This sheet stays alive for the keystroke and reload measurements, unlike those of the build
    // rounds.
    auto* sheet = new CotationSheet(&state, false, &window);
    layout->addWidget(sheet);
    sheet->setSpec(spec);
    sheet->show();
    // As the sub-tab's owner does: every change of the state redraws the sheet.
    QObject::connect(&state, &CourseWorkspaceState::changed, sheet, &CotationSheet::refresh);
    PaintWait sheetPaint(sheet->grid()->viewport());
    // Lets the first paint pass now, so that it is not charged to the first keystroke.
    sheetPaint.run();
    auto* plainView = new QTableView(&window);
    // Starts without items; the first setData on a cell creates its item.
    auto* plainModel = new QStandardItemModel(kStudents + 2, kEvaluations + 3, plainView);
    plainView->setModel(plainModel);
    layout->addWidget(plainView);
    plainView->show();
    PaintWait plainPaint(plainView->viewport());
    plainPaint.run();
    // Shared by both sides and by the later absolute loop. The typed value cycles through 10 to
    // 18, so successive writes differ, even when a side gets only every second value (10, 12, 14).
    // That matters because a QStandardItem ignores a value equal to its own and would then ask for
    // no repaint.
    int typed = 0;
    const QModelIndex target = sheet->model()->index(ScoreGridModel::kHeaderRows + 5, 4);
    const double keyRatio = PairedMeasure::compare(
        "keystroke (one cell validated and painted)", "plain model setData + paint", reps * 5, 3.0,
        [&] {
            sheet->model()->setData(target, QString::number(10 + (typed++ % 9)));
            sheetPaint.run(false);
        },
        [&] {
            plainModel->setData(plainModel->index(7, 4), QString::number(10 + (typed++ % 9)));
            plainPaint.run(false);
        });
    // compare() gives a ratio, while the 16 ms target is absolute, so the same keystroke is timed
    // again on its own, reps * 5 times.
    std::vector<double> keyMs;
    for (int i = 0; i < reps * 5; ++i)
        keyMs.push_back(PairedMeasure::millisecondsOf([&] {
            sheet->model()->setData(target, QString::number(10 + (typed++ % 9)));
            sheetPaint.run(false);
        }));
    const double keyMedian = PairedMeasure::median(keyMs);
    std::printf("keystroke absolute: median %.2f ms (target <= 16 ms %s)\n", keyMedian, keyMedian <= 16 ? "ok" : "OVER");

    const QString classId = uuid(3, 11);
    const double reloadRatio = PairedMeasure::compare(
        "reload_after_save (evaluations + scores + repaint)", "the same GETs on a bare ApiClient", reps, 4.0,
        [&] {
            // The sheet redraws through its connection to the state's changed signal; the wait
            // that follows adds that repaint to the measured time.
            QCoro::waitFor(state.loadEvaluations());
            sheetPaint.run(true);
        },
        [&] {
            // The requests run one after the other, without models or painting, so the ratio shows
            // what the state and the grid add to the network time.
            const ApiClient client;
            ApiQuery query;
            query.add(QStringLiteral("class_room_id"), classId);
            wait(client.get(ApiEndpoints::periodEvaluations(), query));
            wait(client.get(ApiEndpoints::examEvaluations(), query));
            wait(client.get(ApiEndpoints::periodEvaluationScores(), query));
        });
    // Only the keystroke has an absolute limit here; the ratios just have to be positive. Code 2
    // tells a missed target from the code 1 of a badly loaded state.
    const bool ok = keyMedian <= 16 && buildRatio > 0 && keyRatio > 0 && reloadRatio > 0;
    return ok ? 0 : 2;
}
