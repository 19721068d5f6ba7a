// The staff back end of the journeys (a degree school's assignments kept between requests, the
// contact look-up, creation, assignment, update and removal, the payroll set-up) and the helpers
// that drive the agents page.
#pragma once

#include "teaching_back_end.h"

#include "support/fake_api_server.h"
#include "support/layout_check.h"
#include "support/test_support.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/staff/presentation/pages/agents_page.h"
#include "features/staff/presentation/widgets/agent_weekly_availability_section.h"
#include "features/staff/presentation/widgets/create_agent_form.h"
#include "features/staff/staff_feature.h"

#include "shell/shell_registry.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/widgets/tailwind_data_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <boost/json.hpp>

#include <mutex>

namespace {

// The school selected in SetUp. The page puts it in its request paths and bodies, which is why
// listLoads builds its path from it and the tests compare against it.
const QString kDegreeSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");

// Parsing throws on a body that is not valid JSON.
JsonObject parse(const QByteArray& body) { return boost::json::parse(body.toStdString()).as_object(); }
QByteArray text(const Json& json) { return QByteArray::fromStdString(boost::json::serialize(json)); }
// A missing value becomes an empty string, so callers that compare two results must rule out empty
// ones themselves.
QString str(const JsonObject& map, std::string_view key) { return JsonParse::asText(map, key).value_or(QString()); }

// The staff of one degree school, kept between requests.
struct StaffBackEnd {
    // Held by the handlers that read or change the rows, known users, days and availabilities, so
    // that one request sees a consistent state.
    std::mutex lock;
    QList<JsonObject> rows;
    QList<JsonObject> knownUsers;        // what the contact look-up finds
    QMap<QString, int> searchDelays;     // search text → answer delay (ms)
    // A counter, so that a test can refuse one creation and let the retry through. The flags below
    // stay in force until the test changes them.
    int refuseCreates = 0;               // the next n creations are refused with a 422
    bool refusePayrollSync = false;
    bool refuseRemoval = false;
    bool refuseAvailability = false;
    bool refuseLookup = false;
    bool refuseAssign = false;
    // The first two days of the grid. Tests may append to this array before opening the page.
    JsonArray studyDays = boost::json::parse(R"([
        {"id":1,"uuid":"d1000000-0000-4000-8000-000000000001","title":"Lundi","abbreviation":"LUN","order":1},
        {"id":2,"uuid":"d1000000-0000-4000-8000-000000000002","title":"Mardi","abbreviation":"MAR","order":2}])").as_array();
    // A user with no entry here is answered as not configured, with no slots.
    QMap<QString, JsonObject> availabilities;  // user id → stored availability
    // Remembers the client ids already created, so that a repeated creation adds no second person.
    QSet<QString> createdUsers;

    // The rows are copied from the fixture into this object, so the changes one test makes do not
    // reach the next.
    StaffBackEnd() {
        const Json seed = FakeApiServer::fixtureJson(QStringLiteral("staff/staff_assignments.json"));
        for (const Json& row : seed.as_object().at("assignments").as_array()) rows << row.as_object();
    }

    // Pages count from 1. With 20 rows and 15 per page, last is (20 + 14) / 15 = 2, and page 2
    // takes indexes 15 to 19, given as from 16 to 20. With no rows, last_page is still 1 and data
    // is empty.
    static FakeResponse page(const QList<JsonObject>& matching, const RecordedRequest& request) {
        const int perPage = request.query.value("per_page", "15").toInt();
        const int page = request.query.value("page", "1").toInt();
        const int total = int(matching.size());
        const int last = std::max(1, (total + perPage - 1) / perPage);
        JsonArray data;
        for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(matching[i]);
        JsonObject paginator{{"current_page", page}, {"data", data},        {"from", (page - 1) * perPage + 1},
                             {"last_page", last},    {"per_page", perPage}, {"to", std::min(total, page * perPage)},
                             {"total", total}};
        return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", paginator}}));
    }

    // The handlers capture this object and read its fields when a request arrives, so a test can
    // change a flag or a list after installation and the next request will see it.
    void install(FakeApiServer& server) {
        server.on("GET", "/user-degree-assignments/degree-school/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const QString search = request.query.value("search");
            QList<JsonObject> matching;
            for (const JsonObject& row : rows) {
                const JsonObject& user = row.at("user").as_object();
                // The search looks for part of the user's name, whatever the case; an empty search
                // keeps every row.
                if (!search.isEmpty() && !str(user, "name").contains(search, Qt::CaseInsensitive)) continue;
                matching << row;
            }
            // Without the paginate parameter, data is a plain array of all matches; with it, data
            // is a paginator object. The two shapes serve different readers of the page.
            if (!request.query.contains("paginate")) {
                JsonArray all;
                for (const JsonObject& row : matching) all.push_back(row);
                return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", all}}));
            }
            FakeResponse response = page(matching, request);
            // A search with no entry gets a delay of 0. Giving an earlier search a longer delay
            // than a later one lets a test make the answers arrive out of order.
            response.delayMs = searchDelays.value(search);
            return response;
        });
        server.on("GET", "/user-degree-assignments/lookup-contact", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            if (refuseLookup)
                return FakeApiServer::json(R"({"success":false,"message":"Le numéro de téléphone est invalide."})", 422);
            const QString email = request.query.value("email");
            const QString phone = request.query.value("phone");
            // Either contact is enough for a match. The empty checks matter: str gives an empty
            // string for a missing phone, so a look-up by email alone would otherwise match the
            // first user who has none.
            for (const JsonObject& user : knownUsers)
                if ((!email.isEmpty() && str(user, "email") == email) || (!phone.isEmpty() && str(user, "phone") == phone))
                    return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", user}}));
            // Finding nobody is a success with null data, not an error status.
            return FakeApiServer::json(R"({"success":true,"data":null})");
        });
        server.on("POST", "/user-degree-assignments/create-with-person", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            if (refuseCreates > 0) {
                // The refusal comes before anything is recorded, so the same client id can still
                // be created on a later try.
                --refuseCreates;
                return FakeApiServer::json(
                    R"({"success":false,"message":"Le nom est trop long.","errors":{"person.last_name":["Le nom est trop long."]}})",
                    422);
            }
            const JsonObject body = parse(request.body);
            const QString uuid = str(body, "user_uuid");
            // The same client id twice is the same person: the back end keeps one.
            if (!createdUsers.contains(uuid)) {
                createdUsers.insert(uuid);
                const JsonObject& person = body.at("person").as_object();
                // One row is added per role: a person created with two roles gets two rows with
                // the same user_id.
                for (const Json& role : body.at("role_names").as_array()) {
                    // The id is worked out before the row is added. With 4 rows present, the first
                    // role gets 104 and the second 105.
                    JsonObject row{{"id", int(rows.size()) + 100},
                                   {"user_id", uuid.toStdString()},
                                   {"user",
                                    JsonObject{{"uuid", uuid.toStdString()},
                                               {"name", (str(person, "first_name") + " " + str(person, "last_name"))
                                                            .toStdString()},
                                               {"phone", body.contains("phone") ? body.at("phone") : Json()},
                                               {"person", person}}},
                                   {"role", JsonObject{{"name", role}}}};
                    // New agents go to the top of the list, so rows already shown move down by one
                    // for each role created.
                    rows.prepend(row);
                }
            }
            // A repeated client id gets the same 201 answer, so a retry after a lost response
            // looks like an ordinary success.
            return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", JsonObject{{"user_uuid", uuid.toStdString()}}}}), 201);
        });
        // The answer echoes the user's uuid, but rows is left as it is: an agent assigned this way
        // does not appear in the next list load.
        server.on("POST", "/user-degree-assignments/assign-existing", [this](const RecordedRequest& request) {
            if (refuseAssign)
                return FakeApiServer::json(R"({"success":false,"message":"Rôle inconnu pour cette section."})", 422);
            const JsonObject body = parse(request.body);
            return FakeApiServer::json(text(
                JsonObject{{"success", true}, {"data", JsonArray{JsonObject{{"user", JsonObject{{"uuid", body.at("user_uuid")}}}}}}}));
        });
        server.on("PUT", "/user-degree-assignments/update-with-person/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            // The user's uuid is the last segment of the path.
            const std::string uuid = request.relativePath.section(QLatin1Char('/'), -1).toStdString();
            const JsonObject body = parse(request.body);
            for (JsonObject& row : rows) {
                // There is no break after a match, because a user with several roles has several
                // rows and each carries its own copy of the person.
                if (row.at("user_id").as_string() != uuid) continue;
                JsonObject& person = row["user"].as_object()["person"].as_object();
                // Only the person fields that were sent are overwritten; the others keep their
                // values. The user's name, which the search reads, is not rebuilt from them.
                if (body.contains("person"))
                    for (const auto& entry : body.at("person").as_object()) person[entry.key()] = entry.value();
            }
            // The answer is the same whether or not a row matched.
            return FakeApiServer::json(R"({"success":true,"data":{"updated":true}})");
        });
        server.on("DELETE", "/user-degree-assignments/user/*/degree-school/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            if (refuseRemoval)
                return FakeApiServer::json(R"({"success":false,"message":"Agent lié à des paiements en cours."})", 409);
            // The path starts with a slash, so section 0 is empty, 1 is "user-degree-assignments",
            // 2 is "user" and 3 is the uuid.
            const std::string uuid = request.relativePath.section(QLatin1Char('/'), 3, 3).toStdString();
            // All of the user's rows go, whatever their roles.
            rows.removeIf([&](const JsonObject& row) { return row.at("user_id").as_string() == uuid; });
            return FakeApiServer::json(R"({"success":true,"data":null,"message":"Agent retiré de cette section."})");
        });
        server.on("GET", "/study-days/degree-school/*", [this](const RecordedRequest&) {
            std::lock_guard guard(lock);
            // The same days are given as the school's catalogue and as its chosen study days, so a
            // day added by a test appears in both.
            return FakeApiServer::json(
                text(JsonObject{{"success", true}, {"data", JsonObject{{"catalog", studyDays}, {"study_days", studyDays}}}}));
        });
        // The two hours are fixed, which is why a full day reads "2/2" and each working day left
        // ticked adds two slots.
        server.onJson("GET", "/study-hours/degree-school/*", R"({"success":true,"data":[
            {"id":11,"uuid":"e1000000-0000-4000-8000-000000000011","title":"07h30 - 08h20","abbreviation":"H1","start_time":"07:30"},
            {"id":12,"uuid":"e1000000-0000-4000-8000-000000000012","title":"08h20 - 09h10","abbreviation":"H2","start_time":"08:20"}]})");
        server.on("GET", "/teacher-availabilities", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const QString user = request.query.value("user_id");
            // A stored week is returned exactly as the test or the last PUT left it; the default
            // is built only for a user with no entry.
            JsonObject stored = availabilities.value(user, JsonObject{{"user_id", user.toStdString()}, {"configured", false},
                                                                      {"slots", JsonArray()}});
            return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", stored}}));
        });
        server.on("PUT", "/teacher-availabilities", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            // Refused before anything is stored, so the user's earlier week stays as it was.
            if (refuseAvailability)
                return FakeApiServer::json(R"({"success":false,"message":"Créneaux refusés par le serveur."})", 422);
            JsonObject body = parse(request.body);
            // A PUT replaces the whole week instead of merging slots, and marks the user as
            // configured even when the slots are empty.
            JsonObject stored{{"user_id", body.at("user_id")}, {"configured", true}, {"slots", body.at("slots")}};
            availabilities.insert(str(body, "user_id"), stored);
            return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", stored}}));
        });
        server.onJson("POST", "/payroll/bootstrap/*", R"({"success":true,"data":{"id":1}})");
        server.onJson("GET", "/payroll/grades",
                      R"({"success":true,"data":[{"uuid":"g-1","name":"Licencié"},{"uuid":"g-2","name":"Gradué"}]})");
        server.onJson("GET", "/payroll/functions", R"({"success":true,"data":[{"uuid":"f-1","name":"Enseignant"}]})");
        server.onJson("GET", "/payroll/staff-categories", R"({"success":true,"data":[{"uuid":"c-1","code":"CAT-A"}]})");
        // The sync keeps nothing; tests can only check the request it received or the refusal it
        // gave.
        server.on("POST", "/payroll/profiles/sync", [this](const RecordedRequest&) {
            if (refusePayrollSync)
                return FakeApiServer::json(R"({"success":false,"message":"Grade inconnu pour cette section."})", 422);
            return FakeApiServer::json(R"({"success":true,"data":{"id":9}})");
        });
        server.onJson("GET", "/cities", R"({"success":true,"data":[{"id":1,"uuid":"c1000000-0000-4000-8000-000000000001","title":"Kinshasa"}]})");
    }
};

class StaffJourney : public ::testing::Test {
protected:
    // The base address is set first, so that everything after it talks to the fake server. The
    // routes are installed before a school is selected, because that step or the page that follows
    // may send requests.
    void SetUp() override {
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        backEnd.install(server);
        teaching.install(server);
        // The page takes its school from this shared cubit, so it has to be provided at the root
        // before a page is built.
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        DegreeSchoolModel ds;
        ds.id = 7;
        ds.uuid = kDegreeSchool;
        ds.title = QStringLiteral("Secondaire");
        // Awaited, so that no test opens the page before a school is selected.
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
        TokenStorage::saveUserData(boost::json::parse(R"({"id":1,"uuid":"u-admin","role":"admin"})").as_object());
    }
    void TearDown() override {
        // The back end's handlers read `backEnd`, which goes before the server: a request still
        // arriving from the page must not find it gone.
        server.stop();
        // The registry is reached through a static call and outlives the fixture, so it is emptied
        // for the next test.
        ShellRegistry::clear();
    }

    // Ready means loaded and not empty, so a test that wants an empty list cannot open its page
    // this way. The caller owns the page, which as a local goes away before TearDown runs.
    std::unique_ptr<AgentsPage> openPage(int width = 1280) {
        auto page = std::make_unique<AgentsPage>();
        page->resize(width, 1000);
        page->show();
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && !page->assignments().isEmpty(); }));
        return page;
    }
    CreateAgentForm* openForm(AgentsPage& page) {
        // The counts are taken before the sheet opens, because a test may open it twice. If
        // /cities was already read once, the wait asks for a second read; without this, the
        // loading flags could still be false simply because the new loads had not begun.
        const int categories = server.count("GET", "/payroll/staff-categories");
        const int cities = server.count("GET", "/cities");
        // A static call that takes no page, so the page passed in has to be the one currently
        // open.
        AgentsPage::showAddForm();
        CreateAgentForm* form = page.createForm();
        EXPECT_TRUE(form);
        if (!form) return nullptr;
        // The sheet is ready once its catalogue and its cities are in.
        EXPECT_TRUE(TestSupport::waitUntil([&] {
            return form->isVisible() && server.count("GET", "/payroll/staff-categories") > categories &&
                   server.count("GET", "/cities") > cities && !form->isCatalogLoading() && !form->isCitiesLoading();
        }));
        return form;
    }
    // An empty string means that no message is showing, which lets tests poll it directly.
    QString snack(QWidget* anchor) {
        QLabel* label = SnackBar::current(anchor);
        return label ? label->text() : QString();
    }
    QString snackKind(QWidget* anchor) {
        QLabel* label = SnackBar::current(anchor);
        return label ? label->property("kind").toString() : QString();
    }
    // The name may belong to the line edit itself or to a widget that wraps one, and both are
    // accepted. The ASSERTs leave only this helper: the calling test goes on after a failure.
    static void type(QWidget* root, const char* name, const QString& value) {
        QWidget* holder = root->findChild<QWidget*>(name);
        ASSERT_TRUE(holder) << name;
        auto* edit = qobject_cast<QLineEdit*>(holder);
        if (!edit) edit = holder->findChild<QLineEdit*>();
        ASSERT_TRUE(edit) << name;
        edit->clear();
        // Real key events are sent, so the field emits the same signals as when a user types;
        // setText would not emit textEdited.
        QTest::keyClicks(edit, value);
    }
    static void choose(QComboBox* combo, const QString& itemText) {
        ASSERT_TRUE(combo);
        const int index = combo->findText(itemText);
        ASSERT_GE(index, 0) << itemText.toStdString();
        combo->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand for the code that listens to it.
        emit combo->activated(index);
    }
    // Searching for QAbstractButton lets one helper serve push buttons and check boxes alike. The
    // enabled check is needed because click() on a disabled button does nothing, and the test
    // would then fail later for no visible reason.
    static void click(QWidget* root, const char* name) {
        auto* button = root->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(button) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    // All widgets of the application are searched, because a dialog is a window of its own and
    // need not be a child of the page. Hidden dialogs are passed over, and null is returned on a
    // timeout.
    QDialog* waitDialog(const QString& name) {
        QDialog* found = nullptr;
        TestSupport::waitUntil([&] {
            for (QWidget* w : QApplication::allWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) found = d;
            return found != nullptr;
        });
        return found;
    }
    // The list loads of the agents page (the detail reads the whole section unpaged).
    int listLoads() {
        int n = 0;
        // Both kinds of read use the same path, so the paginate parameter is what tells a list
        // load from a read by the detail.
        for (const RecordedRequest& r : server.requests("GET", "/user-degree-assignments/degree-school/" + kDegreeSchool))
            n += r.query.contains("paginate") ? 1 : 0;
        return n;
    }
    // Matching by prefix serves routes whose path ends in an id the test does not know in advance.
    QList<RecordedRequest> requestsUnder(const QString& method, const QString& prefix) {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests())
            if (r.method == method && r.relativePath.startsWith(prefix)) out << r;
        return out;
    }
    QString cell(AgentsPage& page, int row, int column) {
        // Reads the text the table displays; a row or column outside the table gives an empty
        // string.
        return page.table()->model()->index(row, column).data().toString();
    }
    // The writes and look-ups of a save, in the order the server received them.
    QStringList saveLog(int from) {
        QStringList out;
        const QList<RecordedRequest> all = server.requests();
        for (int i = from; i < all.size(); ++i) {
            const RecordedRequest& r = all[i];
            // Reads made by the sheet's own sections and lists are not part of a save's chain.
            if (r.relativePath.startsWith("/user-degree-assignments/degree-school") || r.relativePath == "/cities" ||
                r.relativePath.startsWith("/study-days/") || r.relativePath.startsWith("/study-hours/"))
                continue;
            // Only GETs are skipped here, so a write to a path such as /course-holders stays in
            // the log.
            if (r.method == "GET" && isTeachingRead(r.relativePath)) continue;
            out << r.method + QLatin1Char(' ') + r.relativePath;
        }
        return out;
    }

    // The reads of the teaching block, which loads on its own.
    static bool isTeachingRead(const QString& path) {
        // Paths without an id are compared whole, while those that may continue with a school or a
        // filter are compared by their start.
        return path == "/school-years/current" || path.startsWith("/class-rooms") ||
               path.startsWith("/academic-structure/") || path == "/course-holders" ||
               path == "/schedules/tronc-commun";
    }

    // A new fixture is built for each test, so the request log, the rows and the refusal flags
    // start afresh every time.
    FakeApiServer server;
    StaffBackEnd backEnd;
    TeachingBackEnd teaching;
};


}  // namespace
