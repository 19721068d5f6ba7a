// The class workspace of a class of 60 students, in a shown window with the event loop running,
// against the tests' fake back end on loopback:
//
//   open_to_painted_students  the workspace made and shown until its students table (the first
//                             page of 15) has painted; target <= 150 ms and one request; anchor:
//                             the same GET on a bare ApiClient, its 15 rows put in a bare
//                             TailwindDataTable and painted
//   visited_tab_switch        back to the students tab from the leavers' tab, painted; target
//                             <= 16 ms and no request; anchor: a QStackedWidget switching between
//                             two plain widgets
//   registrations_page        the next page of registrations asked and painted; anchor: the same
//                             GET on a bare ApiClient and a bare table filled and painted
//   search_keystroke          one key typed in the search field over a page of 60 rows, the rows
//                             filtered, sorted and painted; target <= 16 ms; anchor: a
//                             QSortFilterProxyModel over the same texts, filtered and painted
#include "paint_wait.h"
#include "paired_measure.h"
#include "support/fake_api_server.h"

#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/widgets/class_inactive_registrations_tab.h"
#include "features/class_workspace/presentation/widgets/class_students_tab.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/local/app_sqlite.h"
#include "core/local/sync/sync_mode_service.h"
#include "core/network/api_base_url_service.h"
#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_theme.h"
#include "core/utils/json.h"
#include "core/utils/preferences.h"
#include "core/utils/secret_store.h"
#include "core/widgets/search_bar.h"
#include "core/widgets/tailwind_data_table.h"

#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Sixty rows make exactly four pages of 15. The page cycle in main counts on that through its
// literal 4, so a change here has to be carried there too.
constexpr int kStudents = 60;
// Used twice on purpose: as the class's degree_school_id and as the uuid of the school main
// selects, so the class belongs to the selected school.
const QString kDegreeSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
const QString kClass = QStringLiteral("c1000000-0000-4000-8000-000000000001");

// Wraps a payload in the success/data object that the fake routes answer with; fetchPage unwraps
// it again through at("data").
QByteArray envelope(const Json& data) { return JsonText::toBytes(JsonObject{{"success", true}, {"data", data}}); }

// The class without its registrations. main builds the model given to the workspace from this bare
// form, so the student rows have to come from a request; serve adds the registrations to a fresh
// copy for each answer.
JsonObject classRoom() {
    return JsonObject{{"id", 1},
                      {"uuid", kClass.toStdString()},
                      {"code", "6A"},
                      {"title", "6e A"},
                      {"degree_school_id", kDegreeSchool.toStdString()}};
}

// Rows differ only by their number, so runs are repeatable. For n = 7: registration 7, student
// 507, person 1007, "Nom07", "MAT007", male. The zero padding keeps text order equal to number
// order (Nom09 before Nom10), which an unpadded number would break once names are sorted.
QList<JsonObject> registrations() {
    QList<JsonObject> out;
    for (int n = 1; n <= kStudents; ++n) {
        JsonObject person{{"id", 1000 + n},
                          {"last_name", QStringLiteral("Nom%1").arg(n, 2, 10, QLatin1Char('0')).toStdString()},
                          {"middle_name", "Mbala"},
                          {"first_name", "Prénom"},
                          {"gender", n % 2 ? "male" : "female"}};
        JsonObject student{
            {"id", 500 + n},
            {"uuid", QStringLiteral("50000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
            {"registration_number", QStringLiteral("MAT%1").arg(n, 3, 10, QLatin1Char('0')).toStdString()},
            {"person", person}};
        out << JsonObject{
            {"id", n},
            {"uuid", QStringLiteral("r0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
            {"student", student}};
    }
    return out;
}

// GET /class-rooms/{id} with one page of the registrations, as the real back end pages them.
void serve(FakeApiServer& server, const QList<JsonObject>& rows) {
    // The handler captures the rows by value, so it does not depend on the caller's list staying
    // alive. It reads just the two paging parameters; others, such as the with and include that
    // fetchPage sends, do not change the answer.
    server.on("GET", "/class-rooms/*", [rows](const RecordedRequest& request) {
        const int perPage = request.query.value("registrations_per_page", "15").toInt();
        const int page = request.query.value("registrations_page", "1").toInt();
        const int total = int(rows.size());
        JsonArray data;
        // Pages count from 1. Page 2 of 15 gives indexes 15 to 29, reported as from 16 to 30, and
        // last_page rounds up: (60 + 14) / 15 = 4. With 100 per page the min stops the loop at 60
        // and last_page is (60 + 99) / 100 = 1. A page past the end yields an empty data array.
        for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(rows[i]);
        JsonObject body = classRoom();
        body["registrations"] = JsonObject{{"current_page", page},
                                           {"data", data},
                                           {"from", (page - 1) * perPage + 1},
                                           {"last_page", (total + perPage - 1) / perPage},
                                           {"per_page", perPage},
                                           {"to", std::min(total, page * perPage)},
                                           {"total", total}};
        return FakeApiServer::json(envelope(body));
    });
    server.onJson("GET", "/school-years/current", envelope(JsonObject{{"id", 3}, {"title", "2025-2026"}}));
}

// Turns the event loop until the condition holds, and returns false once the timeout has passed.
// The condition is tested before the clock, so one that already holds returns true without
// processing events. Given a condition that is never true, it serves as a fixed pause during which
// timers and network replies still run.
bool spinUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// A running total since the server started. The anchors' own GETs ask for the same class, so a
// caller must take the difference around the exact step it wants to count.
int detailRequests(FakeApiServer& server) { return server.count("GET", "/class-rooms/" + kClass); }

// The bare table the anchors fill: the four text columns of the students table.
void fill(TailwindDataTable& table, const QList<JsonObject>& page) {
    // Cells are matched to columns by position, so the rows below must keep this order. The "#"
    // column is marked rowNumber, and its cell is left blank.
    QList<TailwindTableColumn> columns{{.label = QStringLiteral("#"), .rowNumber = true},
                                       {.label = QStringLiteral("NOMS")},
                                       {.label = QStringLiteral("MATRICULE")},
                                       {.label = QStringLiteral("SEXE")}};
    QList<TailwindTableRow> rows;
    for (const JsonObject& r : page) {
        const JsonObject& student = r.at("student").as_object();
        const JsonObject& person = student.at("person").as_object();
        TailwindTableRow row;
        // The name cell holds just the last name and the last cell is a constant "M": the anchor
        // needs text to lay out and paint, not a faithful copy of the record.
        row.cells << TailwindTableCell{}
                  << TailwindTableCell{.text = QString::fromStdString(std::string(person.at("last_name").as_string()))}
                  << TailwindTableCell{.text = QString::fromStdString(
                                           std::string(student.at("registration_number").as_string()))}
                  << TailwindTableCell{.text = QStringLiteral("M")};
        rows << row;
    }
    table.setContent(columns, rows);
}

// The anchor's whole data path: request, wait, parse into the same ClassRoomModel, and hand back
// the raw registrations. An answer without registrations gives an empty list, so fill would then
// paint a table with no rows.
QList<JsonObject> fetchPage(const QString& page, const QString& perPage) {
    const ApiClient client;
    ApiQuery query;
    query.add(QStringLiteral("with"), QStringLiteral("degree_school,level,option,teacher,registrations"));
    query.add(QStringLiteral("include"), QStringLiteral("registrations,installments"));
    query.add(QStringLiteral("registrations_page"), page);
    query.add(QStringLiteral("registrations_per_page"), perPage);
    // waitFor blocks this function but runs an event loop meanwhile, so network events are still
    // delivered while the reply is pending.
    const ApiResponse answer = QCoro::waitFor(client.get(ApiEndpoints::classRoomDetail(kClass), query));
    const ClassRoomModel detail = ClassRoomModel::fromJson(answer.data.as_object().at("data"));
    return detail.registrations.value_or(QList<JsonObject>());
}

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // value already set in the environment is kept, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(ThemeMode::light);
    QTemporaryDir dir;
    // Preferences and the database go to the temporary directory and secrets to memory, so a run
    // neither reads nor changes the user's own data. These redirections must stay ahead of the
    // calls below that open or write the stores.
    Preferences::instance().setFilePath(dir.filePath(QStringLiteral("preferences.ini")));
    SecretStore::setInstance(std::make_unique<MemorySecretStore>());
    AppSqlite::setPathForTests(dir.filePath(QStringLiteral("veltra_local.db")));
    QCoro::waitFor(AppSqlite::initSqlite());
    QCoro::waitFor(SyncModeService::instance().setMode(SyncMode::onlineOnly));
    const QList<JsonObject> rows = registrations();
    FakeApiServer server;
    serve(server, rows);
    // The base URL is known only once the fake server exists, and it must be in place before the
    // first request is sent.
    ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
    ApiBaseUrlService::instance().init();
    QCoro::waitFor(TokenStorage::saveToken(QStringLiteral("jeton")));
    TokenStorage::saveUserData(JsonObject{{"id", 1}, {"uuid", "u-admin"}, {"role", "admin"}});
    // The cubit has to be provided at the root before Scope::of can look it up with a null widget
    // a few lines below.
    Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
    DegreeSchoolModel ds;
    ds.id = 7;
    ds.uuid = kDegreeSchool;
    QCoro::waitFor(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
    const int reps = PairedMeasure::repetitions(argc, argv, 15);
    const ClassRoomModel given = ClassRoomModel::fromJson(classRoom());

    // --- open ----------------------------------------------------------------------------------
    std::vector<int> requestsPerOpen;
    std::vector<double> openMs;
    const auto openWorkspace = [&](std::unique_ptr<ClassRoomDetailContent>& out) {
        // Taken at the start of this open, so requests from earlier opens and from the anchor's
        // turns stay out of the difference pushed at the end.
        const int before = detailRequests(server);
        out = std::make_unique<ClassRoomDetailContent>(ClassRoomDetailContent::Options{.classRoom = given});
        out->resize(1280, 900);
        out->show();
        // Three things must hold together: the students pane exists with the expected type, the
        // detail has loaded, and the table is visible. The null check comes first because the pane
        // may not be there on the first tests.
        spinUntil([&] {
            auto* tab = qobject_cast<ClassStudentsTab*>(out->pane(QStringLiteral("eleves")));
            return tab && out->state()->classRoomDetailLoaded() && tab->table()->isVisible();
        });
        auto* tab = qobject_cast<ClassStudentsTab*>(out->pane(QStringLiteral("eleves")));
        PaintWait(tab->table()->view()->viewport()).run(true);
        requestsPerOpen.push_back(detailRequests(server) - before);
    };
    const double openRatio = PairedMeasure::compare(
        "open_to_painted_students (class of 60, page of 15)", "bare GET + bare table filled and painted", reps, 1.5,
        [&] {
            // Declared outside the timed lambda, so destroying the workspace is not part of the
            // figure in openMs.
            std::unique_ptr<ClassRoomDetailContent> workspace;
            openMs.push_back(PairedMeasure::millisecondsOf([&] { openWorkspace(workspace); }));
        },
        [&] {
            TailwindDataTable table;
            table.resize(1200, 700);
            fill(table, fetchPage(QStringLiteral("1"), QStringLiteral("15")));
            table.show();
            PaintWait(table.view()->viewport()).run(true);
        });
    const double openMedian = PairedMeasure::median(openMs);
    // Judges the whole set of opens, while the printed count is that of the last one. It is
    // computed here, so the extra open made for the tab switches below does not enter it.
    const bool oneRequest = std::all_of(requestsPerOpen.begin(), requestsPerOpen.end(), [](int n) { return n == 1; });
    std::printf("open absolute: median %.2f ms (target <= 150 ms %s), requests per open %d (target 1 %s)\n", openMedian,
                openMedian <= 150 ? "ok" : "OVER", requestsPerOpen.empty() ? -1 : requestsPerOpen.back(),
                oneRequest ? "ok" : "OVER");

    // --- switch back to a visited tab ----------------------------------------------------------
    std::unique_ptr<ClassRoomDetailContent> workspace;
    openWorkspace(workspace);
    auto* students = qobject_cast<ClassStudentsTab*>(workspace->pane(QStringLiteral("eleves")));
    // The leavers' tab, visited once: its own first load is done before the switches are timed.
    workspace->showTab(QStringLiteral("sorties"));
    spinUntil([&] {
        auto* leavers = qobject_cast<ClassInactiveRegistrationsTab*>(workspace->pane(QStringLiteral("sorties")));
        // Not loading is not enough by itself, since it could also be true before the load has
        // begun; rows must have arrived as well.
        return leavers && !leavers->isLoading() && !leavers->rows().isEmpty();
    });
    // A quiet 300 ms lets late requests from the open and the first visit reach the server before
    // the baseline count is read.
    spinUntil([] { return false; }, 300);
    const int beforeSwitch = server.requests().size();
    QStackedWidget plainStack;
    auto* first = new QTableView;
    auto* second = new QWidget;
    // Fifteen rows by four columns, the shape of one page in the bare anchor table.
    QStandardItemModel plainModel(15, 4);
    first->setModel(&plainModel);
    // The first widget added becomes current at index 0, so index 1 below is the trip away and
    // index 0 the trip back. The stack takes ownership of both widgets, hence the plain new.
    plainStack.addWidget(first);
    plainStack.addWidget(second);
    plainStack.resize(1200, 700);
    plainStack.show();
    std::vector<double> switchMs;
    const double switchRatio = PairedMeasure::compare(
        "visited_tab_switch (leavers -> students, painted)", "QStackedWidget of two plain widgets", reps * 2, 4.0,
        [&] {
            // Going to the leavers' tab and draining its events happens before the inner timer
            // starts, so switchMs holds just the way back. The anchor makes the same round trip,
            // which keeps the two sides comparable.
            workspace->showTab(QStringLiteral("sorties"));
            QCoreApplication::processEvents();
            switchMs.push_back(PairedMeasure::millisecondsOf([&] {
                PaintWait paint(students->table()->view()->viewport());
                workspace->showTab(QStringLiteral("eleves"));
                paint.run(false);
            }));
        },
        [&] {
            plainStack.setCurrentIndex(1);
            QCoreApplication::processEvents();
            PaintWait paint(first->viewport());
            plainStack.setCurrentIndex(0);
            paint.run(false);
        });
    spinUntil([] { return false; }, 300);  // a load a switch would start has had its chance
    // Counts requests to any route, not just the class detail, so a switch that triggered some
    // other load would show up too.
    const int switchRequests = int(server.requests().size()) - beforeSwitch;
    const double switchMedian = PairedMeasure::median(switchMs);
    std::printf("visited tab switch absolute: median %.2f ms (target <= 16 ms %s), requests %d (target 0 %s)\n",
                switchMedian, switchMedian <= 16 ? "ok" : "OVER", switchRequests, switchRequests == 0 ? "ok" : "OVER");

    // --- next page of registrations ------------------------------------------------------------
    int page = 1;
    const double pageRatio = PairedMeasure::compare(
        "registrations_page (next page asked and painted)", "bare GET + bare table filled and painted", reps, 2.0,
        [&] {
            // Cycles 2, 3, 4, 1, 2 and so on: from 4, 4 % 4 + 1 = 1. The page asked for therefore
            // always differs from the previous one and stays within the four that exist.
            page = page % 4 + 1;
            QCoro::waitFor(workspace->state()->loadClassRoomDetail(page));
            PaintWait(students->table()->view()->viewport()).run(true);
        },
        [&] {
            TailwindDataTable table;
            table.resize(1200, 700);
            table.show();
            QCoreApplication::processEvents();
            // Asks for the page after the workspace's latest one without moving the counter, so
            // the anchor does not disturb the workspace's cycle.
            fill(table, fetchPage(QString::number(page % 4 + 1), QStringLiteral("15")));
            PaintWait(table.view()->viewport()).run(true);
        });

    // --- search over a page of 60 --------------------------------------------------------------
    QCoro::waitFor(workspace->state()->loadClassRoomDetail(1, 100));
    QLineEdit* field = workspace->findChild<CustomSearchBar*>(QStringLiteral("studentSearch"))->field();
    QStandardItemModel texts(kStudents, 4);
    for (int i = 0; i < kStudents; ++i) {
        texts.setItem(i, 0, new QStandardItem(QString::number(i + 1)));
        texts.setItem(i, 1,
                      new QStandardItem(QStringLiteral("NOM%1 MBALA PRÉNOM").arg(i + 1, 2, 10, QLatin1Char('0'))));
        texts.setItem(i, 2, new QStandardItem(QStringLiteral("MAT%1").arg(i + 1, 3, 10, QLatin1Char('0'))));
        // The index i is one less than the student's number, so even i gives "M": student 1 is at
        // i = 0 and male, as in registrations().
        texts.setItem(i, 3, new QStandardItem(i % 2 ? QStringLiteral("F") : QStringLiteral("M")));
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&texts);
    // The proxy filters on column 0 by default, which holds the row numbers here; column 1 holds
    // the names.
    proxy.setFilterKeyColumn(1);
    // The names are in capitals and the typed text in small letters, so a case-sensitive filter
    // would match nothing.
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Without a sort column the proxy would keep the source order, and the anchor would filter
    // without sorting.
    proxy.sort(1);
    QTableView proxyView;
    proxyView.setModel(&proxy);
    proxyView.resize(1200, 700);
    proxyView.show();
    // The text grows, shrinks and is cleared, so rows both leave and come back. In the proxy "nom"
    // matches all 60 names, while "nom1" keeps the ten from NOM10 to NOM19; NOM01 drops out
    // because a 0 follows its "NOM".
    const QStringList typed{QStringLiteral("n"),    QStringLiteral("no"),  QStringLiteral("nom"),
                            QStringLiteral("nom1"), QStringLiteral("nom"), QStringLiteral("")};
    int key = 0;
    std::vector<double> keyMs;
    const double keyRatio = PairedMeasure::compare(
        "search_keystroke (60 rows filtered, sorted, painted)", "QSortFilterProxyModel over the same texts", reps * 4,
        3.0,
        [&] {
            const QString text = typed[key++ % typed.size()];
            keyMs.push_back(PairedMeasure::millisecondsOf([&] {
                PaintWait paint(students->table()->view()->viewport());
                // setText emits textChanged but not textEdited, so this drives the search only as
                // long as the search bar listens to the former.
                field->setText(text);
                paint.run(true);
            }));
        },
        [&] {
            PaintWait paint(proxyView.viewport());
            proxy.setFilterFixedString(typed[key++ % typed.size()]);
            paint.run(true);
        });
    const double keyMedian = PairedMeasure::median(keyMs);
    std::printf("search keystroke absolute: median %.2f ms (target <= 16 ms %s)\n", keyMedian,
                keyMedian <= 16 ? "ok" : "OVER");

    // The exit code rests on the four ratios being positive and on the request counts. The
    // millisecond targets are printed as ok or OVER but do not enter this test, so a slow machine
    // can exceed them and still exit with 0.
    const bool ok =
        openRatio > 0 && switchRatio > 0 && pageRatio > 0 && keyRatio > 0 && oneRequest && switchRequests == 0;
    return ok ? 0 : 2;
}
