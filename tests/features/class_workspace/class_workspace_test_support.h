// What the class workspace tests share: a back end that keeps one class with its registrations
// (deactivations make them leave the active list), the signed-in user, the degree school scope,
// and helpers to open the workspace and find what the user sees.
#pragma once

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "features/class_workspace/class_workspace_feature.h"
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "shell/class_workspace_entry.h"
#include "shell/shell_registry.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTabBar>

#include <boost/json.hpp>

#include <mutex>

namespace ClassWorkspaceTests {

// Runs the class detail page against a fake server that answers from records held in memory. SetUp
// points the API at that server, stores a token and a user, selects a degree school and registers
// the feature; open then builds the page and waits for its tabs. ClassBackEnd's handlers read and
// change the same registrations, so a deactivation shows in the next read. The counting helpers
// look through the server's request log and tell the kinds of read apart by their query
// parameters.
inline const QString kDegreeSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
inline const QString kClass = QStringLiteral("c1000000-0000-4000-8000-000000000001");
inline const QString kTeacher = QStringLiteral("7e000000-0000-4000-8000-000000000009");

inline JsonObject parseObject(const QByteArray& body) { return boost::json::parse(body.toStdString()).as_object(); }
inline QByteArray jsonText(const Json& json) { return QByteArray::fromStdString(boost::json::serialize(json)); }

// Pads n to twelve digits: 7 gives r0000000-0000-4000-8000-000000000007. The leading r is no hex
// digit, so these ids only work where they are treated as plain text.
inline QString registrationUuid(int n) {
    return QStringLiteral("r0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// Snack bars in turns, as the app shows them (the tests' default shows each at once).
struct SnackBarTurns {
    // Initialised before the constructor body runs, so it holds the value from before the change.
    const int before = SnackBar::minReadMs();
    SnackBarTurns() { SnackBar::setMinReadMs(SnackBar::kMinReadMs); }
    // The setting is static; left changed, it would carry over into the tests that follow.
    ~SnackBarTurns() { SnackBar::setMinReadMs(before); }
};

// One class of `count` students, kept between requests: GET pages its active (or inactive)
// registrations, POST …/deactivate makes one inactive (or refuses it).
struct ClassBackEnd {
    // Held by both handlers for their whole run, since one reads the registrations while the other
    // changes them.
    std::mutex lock;
    JsonObject classRoom;
    QList<JsonObject> registrations;
    QSet<QString> refuseDeactivation;  // registration uuids answered 422
    QString refusalMessage = QStringLiteral("Données invalides");
    // Applies to each class read, the leavers' included, unless searchDelayMs has an entry for the
    // search text.
    int detailDelayMs = 0;
    QMap<QString, int> searchDelayMs;  // a slower answer for one search text
    // Covers the reads of active registrations, both the shown page and the whole class.
    int detailStatus = 200;
    int leaversStatus = 200;     // the leavers' reads (registrations_status "inactive")
    bool teacherIsUser = false;  // the detail names kTeacher as titular
    bool emptyWholeClassRead = false;  // the reads of 100 a page (the whole class) answer no rows

    explicit ClassBackEnd(int count = 40) {
        // Holds no registrations: the GET handler adds them to a copy. The degree school is
        // present only as a reference, not as an object.
        classRoom = JsonObject{{"id", 1},
                               {"uuid", kClass.toStdString()},
                               {"code", "6A"},
                               {"title", "6e/A"},
                               {"degree_school_id", kDegreeSchool.toStdString()},
                               {"level_id", 1},
                               {"option_id", 2}};
        for (int n = 1; n <= count; ++n) {
            // Two digits keep text order equal to number order up to 99: Nom02 sorts before Nom10.
            const QString last = QStringLiteral("Nom%1").arg(n, 2, 10, QLatin1Char('0'));
            // Person, student and registration ids are offset, so n = 3 gives 1003, 503 and 3 and
            // a mix-up shows. Odd numbers are male, so 40 students split into 20 and 20.
            JsonObject person{{"id", 1000 + n},
                              {"last_name", last.toStdString()},
                              {"first_name", "Prénom"},
                              {"gender", n % 2 ? "male" : "female"}};
            JsonObject student{
                {"id", 500 + n},
                {"uuid", QStringLiteral("s0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')).toStdString()},
                {"registration_number", QStringLiteral("MAT%1").arg(n, 3, 10, QLatin1Char('0')).toStdString()},
                {"person", person}};
            registrations << JsonObject{
                {"id", n}, {"uuid", registrationUuid(n).toStdString()}, {"status", "active"}, {"student", student}};
        }
    }

    // The handlers capture this, so the object must stay in place and outlive the server's last
    // request.
    void install(FakeApiServer& server) {
        server.on("GET", "/class-rooms/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            // A request without this parameter gets the active registrations.
            const bool inactive = request.query.value("registrations_status") == "inactive";
            const QString search = request.query.value("search");
            QList<JsonObject> matching;
            for (const JsonObject& r : registrations) {
                const bool isInactive = JsonParse::asText(r, "status") == QStringLiteral("inactive");
                if (isInactive != inactive) continue;
                if (!search.isEmpty()) {
                    // The search runs over the student's whole JSON text, not just the name:
                    // matricules, uuids and even key names match, and "male" also finds "female".
                    const QString name = QString::fromStdString(boost::json::serialize(r.at("student")));
                    if (!name.contains(search, Qt::CaseInsensitive)) continue;
                }
                matching << r;
            }
            const int perPage = request.query.value("registrations_per_page", "15").toInt();
            // Cleared before the totals are worked out, so the answer also says total 0, not just
            // an empty page.
            if (emptyWholeClassRead && perPage == 100) matching.clear();
            const int page = request.query.value("registrations_page", "1").toInt();
            const int total = int(matching.size());
            // Rounds up: 40 rows at 15 a page give 54 / 15 = 3 pages. No rows still make one page.
            // perPage divides here, so a request must send a number above zero.
            const int last = std::max(1, (total + perPage - 1) / perPage);
            JsonArray data;
            // Page 3 of 40 rows at 15 covers indices 30 to 39. A page past the end starts beyond
            // total and yields no rows.
            for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(matching[i]);
            // A copy, so the page and the teacher added below do not stay in classRoom for later
            // answers.
            JsonObject body = classRoom;
            body["registrations"] = JsonObject{
                {"current_page", page}, {"data", data},        {"from", total ? (page - 1) * perPage + 1 : 0},
                {"last_page", last},    {"per_page", perPage}, {"to", std::min(total, page * perPage)},
                {"total", total}};
            if (teacherIsUser) {
                body["user_id"] = kTeacher.toStdString();
                body["teacher"] = JsonObject{{"uuid", kTeacher.toStdString()}, {"name", "M. Kabila"}};
            }
            // Separate statuses let a test fail the leavers' read while the active one succeeds,
            // or the reverse.
            const int status = inactive ? leaversStatus : detailStatus;
            FakeResponse response =
                status == 200
                    ? FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", body}}))
                    : FakeApiServer::json(R"({"success":false,"message":"Erreur interne du serveur"})", status);
            // The key must equal the search text exactly; a read with any other text takes the
            // general delay.
            response.delayMs = searchDelayMs.value(search, detailDelayMs);
            return response;
        });
        server.on("POST", "/registrations/*/deactivate", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            // The path starts with a slash, so section 0 is empty, 1 is "registrations" and 2 is
            // the uuid.
            const QString id = request.relativePath.section(QLatin1Char('/'), 2, 2);
            // Checked before any record changes, so a refused registration stays active in later
            // reads.
            if (refuseDeactivation.contains(id))
                return FakeApiServer::json(
                    jsonText(JsonObject{
                        {"success", false},
                        {"message", refusalMessage.toStdString()},
                        {"errors", JsonObject{{"deactivation_motif", JsonArray{"Inscription déjà clôturée."}}}}}),
                    422);
            // By reference: the edits must land in the stored rows for the next GET to see them.
            for (JsonObject& r : registrations)
                if (JsonParse::asText(r, "uuid") == id) {
                    r["status"] = "inactive";
                    // The body must be an object with deactivation_motif; at throws when the key
                    // is absent.
                    const JsonObject body = parseObject(request.body);
                    r["deactivation_motif"] = body.at("deactivation_motif");
                    // A fixed time, so what a test reads does not depend on the clock.
                    r["deactivated_at"] = "2024-03-05T10:00:00Z";
                }
            // A uuid that matches no row gets this answer too, with nothing changed.
            return FakeApiServer::json(R"({"success":true,"data":null})");
        });
    }
};

class WorkspaceFixture : public ::testing::Test {
protected:
    // A fixture that overrides this must call it first: the server address, token and degree
    // school have to be in place before a page is opened.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        server.onJson("GET", "/attendance-sessions/context",
                      R"({"success":true,"data":{"students":[],"sessions":[]}})");
        server.onJson(
            "GET", "/school-years/current",
            R"({"success":true,"data":{"id":3,"uuid":"5e000000-0000-4000-8000-000000000003","title":"2025-2026"}})");
        server.onJson("GET", "/announcements/class-room/*",
                      R"({"success":true,"data":[],"meta":{"current_page":1,"last_page":1,"total":0}})");
        backEnd.install(server);
        // Provided before Scope::of asks for it below.
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        DegreeSchoolModel ds;
        ds.id = 7;
        // The same uuid as the class's degree_school_id, so the class lies within the selected
        // scope.
        ds.uuid = kDegreeSchool;
        ds.title = QStringLiteral("Secondaire");
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
        // A test that needs another role calls signIn again before open.
        signIn(R"({"id":1,"uuid":"u-admin","role":"admin"})");
        ClassWorkspaceFeature::registerAll();
    }
    // Destroys the page while the server and the back end still exist, then empties the static
    // registry so that no registration reaches the next test.
    void TearDown() override {
        workspace.reset();
        ShellRegistry::clear();
    }

    static void signIn(const char* json) { TokenStorage::saveUserData(boost::json::parse(json).as_object()); }

    JsonObject givenClass() const { return backEnd.classRoom; }

    ClassRoomDetailContent* open(ClassRoomDetailContent::Options options = {}, int width = 1280) {
        // A class given with a uuid is kept; otherwise the back end's own class is opened, without
        // its registrations.
        if (options.classRoom.uuid.value_or(QString()).isEmpty())
            options.classRoom = ClassRoomModel::fromJson(givenClass());
        // Replaces whatever onBack the caller passed, so tests observe that button through backs.
        options.onBack = [this] { ++backs; };
        workspace = std::make_unique<ClassRoomDetailContent>(std::move(options));
        workspace->resize(width, 900);
        workspace->show();
        // A failed expectation does not stop the test, so the page is returned even when its tabs
        // never became ready.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return workspace->tabsReady(); }));
        return workspace.get();
    }
    bool waitForStudents() {
        // Asks for both flags, so a class already loaded but being read again does not count as
        // ready.
        return TestSupport::waitUntil([&] {
            return workspace->state()->classRoomDetailLoaded() && !workspace->state()->isLoadingClassRoomDetail();
        });
    }
    // The reads of the page the tabs show (not the leavers', not the whole class's for its counters).
    int detailRequests() {
        int n = 0;
        for (const auto& r : server.requests("GET", "/class-rooms/" + kClass))
            if (r.query.value("registrations_status") != "inactive" && r.query.value("with") != "registrations") ++n;
        return n;
    }
    QMap<QString, QString> lastDetailQuery() {
        QMap<QString, QString> out;
        // Each match overwrites the one before, so the latest stays. Unlike detailRequests, this
        // lets leavers' reads through, and it returns an empty map when nothing matched.
        for (const auto& r : server.requests("GET", "/class-rooms/" + kClass))
            if (r.query.value("with") != "registrations") out = r.query;
        return out;
    }
    static QString snack(QWidget* anchor) {
        QLabel* label = SnackBar::current(anchor);
        // Empty text stands for no snack bar.
        return label ? label->text() : QString();
    }
    // Searches the whole widget tree by object name. The result is null when the name is absent or
    // belongs to another type, and open must have run first.
    template <typename T = QWidget>
    T* child(const char* name) const {
        return workspace->findChild<T*>(QLatin1String(name));
    }
    static AppPdfPreviewDialog* openPreview() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<AppPdfPreviewDialog*>(w); d && d->isVisible()) return d;
        return nullptr;
    }

    // Declared before the server: the server stops (its handlers read these records) before they go.
    ClassBackEnd backEnd;
    FakeApiServer server;
    // Declared after the server, so it is destroyed before it should TearDown not have released
    // it.
    std::unique_ptr<ClassRoomDetailContent> workspace;
    int backs = 0;
};

}  // namespace ClassWorkspaceTests
