// The back end of the deliberation journeys: a section with three classes holding students (and
// one empty), periods and an exam of its degree, checks answered per class, and proclamations that
// are kept, so that a proclaimed class comes back as already proclaimed and is listed.
#pragma once

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "features/deliberation/presentation/pages/deliberation_page.h"
#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/navigation/snack_bar.h"

#include "core/network/api_base_url_service.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QSet>
#include <QTest>

#include <boost/json.hpp>

#include <memory>
#include <mutex>

namespace DeliberationTest {

// Gives the journeys a fake back end that remembers, and a fixture that connects the application
// to it. BackEnd::install registers the routes; their handlers read its sets and maps at each
// request, so a test steers the answers by changing those fields. Proclaiming adds to a list that
// later checks and the listing route read back. Journey::SetUp points the application at the
// server, signs a user in and selects the section before any page opens. The helpers then find,
// wait for and click the widgets that are visible. The identifiers below tie the routes, the
// section and the expectations together.
inline const char* const kDegreeSchool = "dddddddd-dddd-4ddd-8ddd-dddddddddddd";
inline const char* const kDegree = "de000000-0000-4000-8000-000000000001";
inline const char* const kSchoolYear = "5y000000-0000-4000-8000-000000000001";
inline const char* const kClassA = "c0000000-0000-4000-8000-00000000000a";
inline const char* const kClassB = "c0000000-0000-4000-8000-00000000000b";
inline const char* const kClassC = "c0000000-0000-4000-8000-00000000000c";
inline const char* const kP1 = "p0000000-0000-4000-8000-000000000001";
inline const char* const kP2 = "p0000000-0000-4000-8000-000000000002";

// Accepts a JSON object only: another body makes Boost.JSON throw.
inline JsonObject parse(const QByteArray& body) { return boost::json::parse(body.toStdString()).as_object(); }
inline QByteArray text(const Json& json) { return QByteArray::fromStdString(boost::json::serialize(json)); }
// An absent key gives an empty string, on which the handlers rely when they join the period and
// exam ids.
inline QString str(const JsonObject& o, std::string_view key) { return JsonParse::asText(o, key).value_or(QString()); }

struct BackEnd {
    // Held by the check, proclaim and list handlers from their first line to their return, so that
    // none of them sees the proclamations half changed by another.
    std::mutex lock;
    QSet<QString> blocked{QString::fromLatin1(kClassB)};  // classes whose check finds anomalies
    QSet<QString> broken;                                  // classes whose answer cannot be read
    QSet<QString> failProclaim;                            // classes whose proclamation is refused
    // Keyed by class alone, not by period or exam; a new proclamation of the class clears its
    // entry.
    QMap<QString, int> changedSince;                       // class → scores changed since its proclamation
    QSet<QString> unevaluated;                             // classes without any evaluation in the target
    QMap<QString, int> checkDelays;                        // period id → answer delay (ms)
    // The key true is for requests that ask for is_current=true, false for the others, so a test
    // can make one list arrive after the other.
    QMap<bool, int> listDelays;                            // is_current asked → list answer delay (ms)
    // Superseded versions stay here with is_current set to false; the listing route filters them
    // out on request.
    QList<JsonObject> proclamations;

    // The student count is what makes the page offer a class: a row with 0 is sent but left out.
    static JsonObject classRow(qint64 id, const char* uuid, const char* title, int students) {
        return JsonObject{{"id", id}, {"uuid", uuid}, {"title", title}, {"code", title}, {"registrations_count", students}};
    }
    // A uuid other than 6e A's or 6e C's counts 2 students, which agrees with the fixture served
    // for 6e B.
    static int studentsOf(const QString& uuid) { return uuid == kClassA ? 30 : uuid == kClassC ? 28 : 2; }
    static QString titleOf(const QString& uuid) {
        return uuid == kClassA ? "6e A" : uuid == kClassB ? "6e B" : uuid == kClassC ? "6e C" : "?";
    }
    // Must be called with the lock already held, as the check handler does. Taking it here again
    // would block, since std::mutex is not recursive.
    bool isProclaimed(const QString& classId, const QString& target) {
        for (const JsonObject& p : proclamations)
            if (str(p, "class_room_id") == classId && str(p, "target") == target) return true;
        return false;
    }

    QByteArray blockedAnswer;

    // Called once per test by SetUp, before any page sends a request. Fixed answers are given as
    // ready text, the others as handlers that look at the current fields.
    void install(FakeApiServer& server) {
        blockedAnswer = FakeApiServer::fixture(QStringLiteral("deliberation/check_blocked.json"));
        server.onJson("GET", "/school-years/current",
                      QByteArray(R"({"success":true,"data":{"id":3,"uuid":")") + kSchoolYear +
                          R"(","title":"2025-2026"}})");
        // Sent out of order and with an empty class, so that the page's sort and filter have
        // something to do.
        JsonArray rooms{classRow(3, kClassC, "6e C", 28), classRow(1, kClassA, "6e A", 30),
                        classRow(4, "c0000000-0000-4000-8000-00000000000e", "6e Vide", 0),
                        classRow(2, kClassB, "6e B", 2)};
        server.onJson("GET", "/academic-structure/class-rooms-context",
                      text(JsonObject{{"success", true}, {"data", JsonObject{{"class_rooms", rooms}}}}));
        // The later period comes first, one has no dates, uuid or abbreviation, and one belongs to
        // degree 77, which the page must leave out.
        server.onJson("GET", "/periods/degree/*", QByteArray(R"({"success":true,"data":[
            {"id":2,"uuid":")") + kP2 + R"(","title":"Deuxième période","abbreviation":"P2","start_date":"2025-11-03","degree_id":")" +
                                                      kDegree + R"("},
            {"id":1,"uuid":")" + kP1 + R"(","title":"Première période","abbreviation":"P1","start_date":"2025-09-01","degree_id":")" +
                                                      kDegree + R"("},
            {"id":9,"title":"Période sans dates","degree_id":")" + kDegree + R"("},
            {"id":8,"uuid":"p-other","title":"Autre section","start_date":"2025-09-01","degree_id":"77"}]})");
        server.onJson("GET", "/exams/degree/*", QByteArray(R"({"success":true,"data":[
            {"id":5,"uuid":"e0000000-0000-4000-8000-000000000005","title":"Examen de Noël","start_date":"2025-12-10"}]})"));
        server.on("POST", "/proclamations/check-deliberation", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const JsonObject body = parse(request.body);
            const QString classId = str(body, "class_room_id");
            // A check carries a period or an exam, and the missing one reads as empty, so the sum
            // is simply the id of the target.
            const QString target = str(body, "period_id") + str(body, "exam_id");
            FakeResponse response;
            // The first matching set wins: a class in both broken and blocked gets the unreadable
            // answer. A class in none of the three sets is ready.
            if (broken.contains(classId)) {
                // Marked as a success, with a text where the list of courses belongs: the request
                // goes through and the model refuses the content.
                response = FakeApiServer::json(R"({"success":true,"data":{"students_count":3,"matrix":{"courses":"aucun"}}})");
            } else if (blocked.contains(classId)) {
                response = FakeApiServer::json(blockedAnswer);
            } else if (unevaluated.contains(classId)) {
                // Each course of the class lacks its evaluation: nothing to deliberate yet.
                JsonArray cells{JsonObject{{"course_id", "c-1"},
                                           {"status", "missing_evaluation"},
                                           {"message", "Aucune évaluation n'a encore été créée pour ce cours."}}};
                // Not ready, with one anomaly per student: 30 for 6e A. The matrix holds a single
                // student all the same, since the counters are sent apart from it.
                JsonObject data{
                    {"ready", false},
                    {"already_proclaimed", false},
                    {"students_count", studentsOf(classId)},
                    {"courses_count", 1},
                    {"evaluations_count", 0},
                    {"summary", JsonObject{{"anomalies_count", studentsOf(classId)}}},
                    {"matrix",
                     JsonObject{
                         {"courses", JsonArray{JsonObject{{"id", "c-1"}, {"title", "Maths"}, {"max", 20}}}},
                         {"students",
                          JsonArray{JsonObject{{"student_id", "s-1"}, {"student_name", "Amani"}, {"cells", cells}}}}}}};
                response = FakeApiServer::json(text(JsonObject{{"success", true}, {"data", data}}));
            } else {
                const int students = studentsOf(classId);
                // A ready class whose two variable parts come from the state: already_proclaimed
                // from the list kept for this very target, and the modified count from
                // changedSince, where an absent class reads as 0 and gives false.
                JsonObject data{
                    {"ready", true},
                    {"already_proclaimed", isProclaimed(classId, target)},
                    {"students_count", students},
                    {"courses_count", 5},
                    {"has_post_proclamation_changes", changedSince.value(classId) > 0},
                    {"summary",
                     JsonObject{{"anomalies_count", 0}, {"modified_after_proclamation", changedSince.value(classId)}}},
                    {"scope_label", "Première période"},
                    {"matrix",
                     JsonObject{
                         {"courses", JsonArray{JsonObject{{"id", "c-1"}, {"title", "Maths"}, {"max", 20}}}},
                         {"students", JsonArray{JsonObject{
                                          {"student_id", "s-1"},
                                          {"student_name", "Amani"},
                                          {"cells", JsonArray{JsonObject{{"course_id", "c-1"}, {"display", 15}}}}}}}}}};
                response = FakeApiServer::json(text(JsonObject{{"success", true}, {"data", data}}));
            }
            // Set after the branches, so that the delay applies whichever answer was chosen. A
            // target without an entry gets 0.
            response.delayMs = checkDelays.value(target);
            return response;
        });
        server.on("POST", "/proclamations/proclaim", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const JsonObject body = parse(request.body);
            const QString classId = str(body, "class_room_id");
            // Refused before anything is stored, so the class stays unproclaimed in later checks
            // and absent from the listing.
            if (failProclaim.contains(classId))
                return FakeApiServer::json(
                    R"({"success":false,"message":"Délibération impossible : 2 élèves sans cote en Français.","errors":{"anomalies":[{"student_id":"s-2"}]}})",
                    422);
            const QString target = str(body, "period_id") + str(body, "exam_id");
            // Starts at 1 and grows by one for each earlier proclamation of the same class and
            // target: with two already kept, the new one is version 3. A different period starts
            // again at 1.
            int version = 1;
            for (JsonObject& p : proclamations)
                if (str(p, "class_room_id") == classId && str(p, "target") == target) {
                    // At most one version per class and target stays current, so the older ones
                    // must give up the mark before the new entry is added.
                    p["is_current"] = false;
                    ++version;
                }
            // "target" holds the joined id that isProclaimed and the version count compare. The
            // QString values are converted because Boost.JSON does not take them directly.
            JsonObject entry{{"class_room_id", classId.toStdString()},
                             {"target", target.toStdString()},
                             {"class_room", JsonObject{{"title", titleOf(classId).toStdString()}}},
                             {"target_type", str(body, "target_type").toStdString()},
                             {"period", JsonObject{{"abbreviation", "P1"}, {"title", "Première période"}}},
                             {"version", version},
                             {"is_current", true},
                             {"proclaimed_by_user", JsonObject{{"name", "Mme Directrice"}}},
                             {"proclaimed_at", "2026-01-15 10:30"}};
            proclamations << entry;
            // The new proclamation takes in the changed grades, so the next check reports no
            // change since.
            changedSince.remove(classId);
            return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", entry}}));
        });
        server.on("GET", "/proclamations", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            // Anything but the text "true", including an absent parameter, lists the older
            // versions as well.
            const bool current = request.query.value("is_current") == "true";
            JsonArray rows;
            for (const JsonObject& p : proclamations) {
                if (current && !p.at("is_current").as_bool()) continue;
                // The class filter applies only when the request names a class; otherwise the rows
                // of the different classes come back together.
                if (request.query.contains("class_room_id") && str(p, "class_room_id") != request.query.value("class_room_id"))
                    continue;
                rows.push_back(p);
            }
            FakeResponse response = FakeApiServer::json(text(JsonObject{{"success", true}, {"data", rows}}));
            response.delayMs = listDelays.value(current);
            return response;
        });
    }
};

// Google Test builds a new fixture for each test, so the server, the sets and the proclamations
// start afresh; what SetUp stores in the application's shared services is written again each time.
class Journey : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first, because the steps after it may already need the address of this test's
        // server.
        ApiBaseUrlService::instance().resetForTests(server.baseUrl(), QStringLiteral("veltraschool.example"));
        ApiBaseUrlService::instance().init();
        TestSupport::await(TokenStorage::saveToken(QStringLiteral("jeton")));
        backEnd.install(server);
        // The cubit has to be provided before Scope::of looks it up a few lines below.
        Scope::provideRoot<DegreeSchoolCubit>([] { return new DegreeSchoolCubit; });
        DegreeSchoolModel ds;
        ds.id = 7;
        ds.uuid = QString::fromLatin1(kDegreeSchool);
        ds.title = QStringLiteral("Secondaire");
        // The same degree uuid as in the period rows, which is how the page recognises the periods
        // of its section.
        ds.degreeRef = QString::fromLatin1(kDegree);
        // Waits for the selection to finish, so that a page opened by the test finds the section
        // in place.
        TestSupport::await(Scope::of<DegreeSchoolCubit>(nullptr)->selectDegreeSchool(ds));
        // An administrator by default, who is shown the button to proclaim; a test about another
        // role caches its own user before opening the page.
        cacheUser(R"({"id":1,"uuid":"u-admin","role":"admin"})");
    }
    static void cacheUser(const char* json) { TokenStorage::saveUserData(boost::json::parse(json).as_object()); }

    // The shown button of that name and text; nullptr when there is none.
    template <typename Root>
    static QAbstractButton* button(Root* root, const QString& name, const QString& label = {}) {
        QCoreApplication::processEvents();
        // The first visible match is returned. An empty label accepts any text, which suits names
        // used by a single button.
        for (auto* b : root->template findChildren<QAbstractButton*>(name))
            if (b->isVisible() && (label.isEmpty() || b->text() == label)) return b;
        return nullptr;
    }
    // Waits for it: widgets a refresh adds to a shown page show on the next turn of the loop.
    template <typename Root>
    static QAbstractButton* waitButton(Root* root, const QString& name, const QString& label = {}) {
        QAbstractButton* found = nullptr;
        // The outcome of the wait is not checked here: after a timeout the result is nullptr,
        // which click() reports as a failure.
        TestSupport::waitUntil([&] { return (found = button(root, name, label)) != nullptr; });
        return found;
    }
    // What is on screen: widgets a refresh added to a shown page are shown by events it has
    // already posted, so those run first.
    template <typename Root>
    static QStringList texts(Root* root, const QString& name) {
        QCoreApplication::processEvents();
        QStringList out;
        // Hidden labels are skipped, so an empty list means that nothing is shown, even if the
        // widget still exists.
        for (auto* l : root->template findChildren<QLabel*>(name))
            if (l->isVisible()) out << l->text();
        return out;
    }
    template <typename Root>
    static QStringList allTexts(Root* root) {
        QCoreApplication::processEvents();
        QStringList out;
        for (auto* l : root->template findChildren<QLabel*>())
            if (l->isVisible()) out << l->text();
        return out;
    }
    static QDialog* shownDialog(const QString& name) {
        // Searches the application's top-level windows, because a dialog is a window of its own;
        // the page need not be passed in.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) return d;
        return nullptr;
    }
    static QDialog* waitDialog(const QString& name) {
        QDialog* found = nullptr;
        // Gives nullptr after a timeout, so callers assert the pointer before using it.
        TestSupport::waitUntil([&] { return (found = shownDialog(name)) != nullptr; });
        return found;
    }
    // The deliberation page, shown, once its classes are loaded.
    std::unique_ptr<DeliberationPage> openPage(int width = 1280) {
        auto page = std::make_unique<DeliberationPage>();
        page->resize(width, 900);
        page->show();
        // Three and not four, as the empty class is left out. EXPECT is used because the fatal
        // form returns without a value, which a function returning a page cannot do.
        EXPECT_TRUE(TestSupport::waitUntil([&] { return !page->isLoading() && page->classRooms().size() == 3; }));
        return page;
    }
    // A missing or disabled button is a failure, not a click without effect. The fatal assertions
    // leave only this helper: the test itself goes on.
    void click(QAbstractButton* b) {
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The period is clicked before the classes. Classes selected earlier are not cleared, so the
    // new ones add to them.
    void choose(DeliberationPage& page, const QString& period, const QStringList& classes) {
        click(waitButton(&page, "periodChip", period));
        for (const QString& c : classes) click(waitButton(&page, "classChip", c));
    }
    void checkAndWait(DeliberationPage& page, int results) {
        click(waitButton(&page, "checkButton"));
        // Both conditions are needed: results may arrive one by one while checking goes on, and a
        // finished check with too few of them must not pass.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !page.isChecking() && page.results().size() == results; }));
    }
    QString snack(QWidget* anchor) {
        // No message on screen reads as an empty string, so the comparison fails instead of
        // crashing.
        QLabel* label = SnackBar::current(anchor);
        return label ? label->text() : QString();
    }
    // Returns the parsed bodies of the POST requests recorded for one path, so a test can compare
    // what was sent, how often and in which order.
    QList<JsonObject> bodies(const QString& path) {
        QList<JsonObject> out;
        for (const RecordedRequest& r : server.requests("POST", path)) out << parse(r.body);
        return out;
    }

    FakeApiServer server;
    BackEnd backEnd;
};

}  // namespace DeliberationTest
