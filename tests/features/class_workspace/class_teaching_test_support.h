// What the courses, grading and timetable tests of the class workspace share: a back end that
// keeps the class's programme (three courses, three periods and two exams of one term, maxima of
// the section and of the catalogue), its untaught and hidden flags, its course holders, the
// section's teachers, the maxima written since, the grading data and the timetable context.
#pragma once

#include "class_workspace_test_support.h"

#include "features/class_workspace/presentation/state/class_courses_data.h"
#include "features/class_workspace/presentation/widgets/class_courses_tab.h"
#include "features/class_workspace/presentation/widgets/class_courses_table_model.h"

#include "core/media/pdf_document.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace ClassWorkspaceTests {

// Plays the server side of the teaching tabs and gives their tests a fixture to drive them.
// TeachingBackEnd registers handlers on the fake server that build each answer from its fields
// when the request arrives, so a test can change a status, a delay or a flag list between two
// requests. TeachingFixture installs it after the base fixture is set up, opens the workspace on
// the courses tab and offers helpers that edit cells and collect the writes. The ids below tie the
// programme, the maxima, the holders and the class record together, so a changed id must change in
// all of them through its constant.
inline const QString kLevel = QStringLiteral("1e000000-0000-4000-8000-000000000001");
inline const QString kLevelB = QStringLiteral("1e000000-0000-4000-8000-00000000000b");
inline const QString kClassB = QStringLiteral("c1000000-0000-4000-8000-00000000000b");
inline const QString kOption = QStringLiteral("0e000000-0000-4000-8000-000000000002");
inline const QString kYear = QStringLiteral("5e000000-0000-4000-8000-000000000003");
inline const QString kTerm = QStringLiteral("7a000000-0000-4000-8000-000000000001");
inline const QString kMaths = QStringLiteral("c0000000-0000-4000-8000-000000000011");
inline const QString kFrench = QStringLiteral("c0000000-0000-4000-8000-000000000012");
inline const QString kPhysics = QStringLiteral("c0000000-0000-4000-8000-000000000013");
// This id and the hidden one below belong to none of the courses in context(). They start in the
// flag lists, and since a PUT replaces those lists, a save that forgets courses outside the
// programme shows up as their absence.
inline const QString kOtherUntaught = QStringLiteral("c0000000-0000-4000-8000-000000000091");
inline const QString kOtherHidden = QStringLiteral("c0000000-0000-4000-8000-000000000092");
inline const QString kTeacherA = QStringLiteral("7e000000-0000-4000-8000-00000000000a");
inline const QString kTeacherB = QStringLiteral("7e000000-0000-4000-8000-00000000000b");
inline const QString kOwnRecord = QStringLiteral("a1000000-0000-4000-8000-000000000101");
inline const QString kCatalogueRecord = QStringLiteral("a1000000-0000-4000-8000-000000000102");

// Boost.JSON does not know QString, so text goes through UTF-8 here; accents in a title survive
// the trip.
inline boost::json::string s(const QString& text) { return boost::json::string(text.toStdString()); }

// Fields are read when a request is handled, not when install() runs, so a test may set them
// before or after. A status other than 200 makes the matching handler answer a failure message
// with that status and leave the stored data as it was. The mutex member makes the struct
// impossible to copy, which suits handlers that keep its address.
struct TeachingBackEnd {
    std::mutex lock;
    QStringList untaught{kOtherUntaught};
    QStringList hidden{kOtherHidden};
    int flagsStatus = 200;     // GET of the flags
    int flagsPutStatus = 200;  // PUT of the flags
    // The delay is written into the response instead of being slept in the handler, so the handler
    // itself does not hold the lock while the answer waits. Failure answers leave before this step
    // and carry no delay.
    int flagsDelayMs = 0;
    int contextStatus = 200;
    int contextDelayMs = 0;
    // A level listed here overrides contextDelayMs. With {kLevel: 400} and contextDelayMs at 0,
    // the context of kLevel is delayed by 400 and that of kLevelB by 0, which lets the answer
    // asked first arrive last.
    QMap<QString, int> contextDelayByLevel;  // level id -> delay of its context
    int schedulesStatus = 200;
    int holdersStatus = 200;  // GET of the class's holders

    // The numeric id and the uuid both travel with a course because the data refers to it either
    // way: maxima and holders use the uuid, while widget names such as gradingCard_11 use the
    // number.
    static JsonObject course(qint64 id, const QString& uuid, const char* title) {
        return JsonObject{{"id", id},
                          {"uuid", s(uuid)},
                          {"title", title},
                          {"study_domain_id", 5},
                          {"study_domain", JsonObject{{"id", 5}, {"title", "Sciences"}, {"abbreviation", "SC"}}}};
    }
    static JsonObject period(qint64 id, const char* abbreviation) {
        // The uuid is derived from the id, padded with zeros to twelve decimal digits: period 2
        // gets 9e000000-0000-4000-8000-000000000002. Exams use the same scheme with another
        // prefix, so period 1 and exam 1 share a number but not a uuid.
        return JsonObject{{"id", id},
                          {"uuid", s(QStringLiteral("9e000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')))},
                          {"title", abbreviation},
                          {"abbreviation", abbreviation},
                          {"term_id", s(kTerm)}};
    }
    static JsonObject exam(qint64 id, const char* abbreviation) {
        return JsonObject{{"id", id},
                          {"uuid", s(QStringLiteral("8e000000-0000-4000-8000-%1").arg(id, 12, 10, QLatin1Char('0')))},
                          {"title", abbreviation},
                          {"abbreviation", abbreviation},
                          {"term_id", s(kTerm)}};
    }
    // Builds one maximum of a course for a period. The course is named by uuid but the period by
    // number, so the two references are not interchangeable. ownSection decides whether the record
    // belongs to the section or to the catalogue.
    static JsonObject maxPeriod(qint64 id, const QString& uuid, const QString& course, qint64 period, qint64 max,
                                bool ownSection) {
        JsonObject r{{"id", id}, {"uuid", s(uuid)}, {"course_id", s(course)}, {"period_id", period}, {"max", max}};
        // A catalogue record is marked by an explicit null, not by a missing key. Both branches
        // are wrapped in Json because a string and nullptr have no common type for the
        // conditional.
        r["degree_school_id"] = ownSection ? Json(s(kDegreeSchool)) : Json(nullptr);
        return r;
    }

    // The second level's programme holds Physics alone.
    JsonObject context(const QString& level = kLevel) const {
        // The answer is built from fixed values on each call. Maxima written later to the
        // /max-periods collection do not come back through it; a test that needs them must look at
        // the collection or at the recorded requests.
        JsonObject data;
        data["school_year"] = JsonObject{{"id", 3}, {"uuid", s(kYear)}, {"title", "2025-2026"}};
        data["courses"] = JsonArray{course(11, kMaths, "Maths"), course(12, kFrench, "Français"),
                                    course(13, kPhysics, "Physique & Chimie")};
        data["periods"] = JsonArray{period(1, "P1"), period(2, "P2"), period(3, "P3")};
        data["exams"] = JsonArray{exam(1, "EX1"), exam(2, "EX2")};
        // Maths has a section record for P1 and a catalogue record for P2, French has a catalogue
        // record for P1, and Physics has none. That gives an own, an inherited and an empty
        // maximum to work with; P3 is empty for all three courses.
        data["max_periods"] = JsonArray{
            maxPeriod(101, kOwnRecord, kMaths, 1, 10, true), maxPeriod(102, kCatalogueRecord, kMaths, 2, 10, false),
            maxPeriod(103, QStringLiteral("a1000000-0000-4000-8000-000000000103"), kFrench, 1, 20, false)};
        data["max_exams"] = JsonArray{};
        data["study_domains"] = JsonArray{JsonObject{{"id", 5}, {"title", "Sciences"}, {"abbreviation", "SC"}}};
        // Only kLevelB gets the reduced programme. Another level id, or an empty one, gets the
        // full three courses.
        if (level == kLevelB) {
            data["courses"] = JsonArray{course(13, kPhysics, "Physique & Chimie")};
            data["max_periods"] = JsonArray{};
        }
        data["study_hours_config"] = JsonObject{{"hours_per_max_ten", 1.0}};
        data["course_study_hours"] = JsonArray{};
        return data;
    }

    // Registers the routes on the server. The handlers keep this object's address, and one of them
    // the server's too, so the object must stay in place for as long as requests can arrive.
    // Patterns with a star answer for whatever class or section id is asked; tests that care about
    // the id have to check the recorded request.
    void install(FakeApiServer& server) {
        server.on("GET", "/academic-structure/max-courses/context", [this](const RecordedRequest& request) {
            // The lock covers both the status check and the building of the answer, so one answer
            // never mixes the lists from before and after a PUT.
            std::lock_guard guard(lock);
            if (contextStatus != 200)
                return FakeApiServer::json(R"({"success":false,"message":"Erreur interne du serveur"})", contextStatus);
            // A request without level_id yields an empty text here, which context() treats like
            // the first level.
            const QString level = request.query.value("level_id");
            FakeResponse r = FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", context(level)}}));
            r.delayMs = contextDelayByLevel.value(level, contextDelayMs);
            return r;
        });
        server.on("GET", "/class-rooms/*/untaught-courses", [this](const RecordedRequest&) {
            std::lock_guard guard(lock);
            if (flagsStatus != 200)
                return FakeApiServer::json(R"({"success":false,"message":"Erreur interne du serveur"})", flagsStatus);
            // The untaught list goes out as course_ids and the hidden one as hidden_course_ids.
            // The PUT below reads the same two keys, so an answer can be sent back unchanged.
            JsonArray u, h;
            for (const QString& id : untaught) u.push_back(s(id));
            for (const QString& id : hidden) h.push_back(s(id));
            FakeResponse r = FakeApiServer::json(jsonText(
                JsonObject{{"success", true}, {"data", JsonObject{{"course_ids", u}, {"hidden_course_ids", h}}}}));
            r.delayMs = flagsDelayMs;
            return r;
        });
        server.on("PUT", "/class-rooms/*/untaught-courses", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            // A refused write returns before the lists are touched, so the next GET still shows
            // the old flags.
            if (flagsPutStatus != 200)
                return FakeApiServer::json(R"({"success":false,"message":"Modification refusée"})", flagsPutStatus);
            const JsonObject body = parseObject(request.body);
            // The PUT replaces both lists and merges nothing. Starting from untaught =
            // [kOtherUntaught], a body whose course_ids holds just kMaths leaves [kMaths]. The
            // body must carry both keys, even when a list is empty, because at() throws on a
            // missing one.
            untaught.clear();
            hidden.clear();
            for (const Json& id : body.at("course_ids").as_array())
                untaught << QString::fromStdString(std::string(id.as_string()));
            for (const Json& id : body.at("hidden_course_ids").as_array())
                hidden << QString::fromStdString(std::string(id.as_string()));
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", body}}));
        });
        FakeApiServer::CollectionOptions records;
        records.uuidIsIdentity = true;
        // These are the two Maths records of context(), with the same ids and uuids, so a record
        // the client read there can be addressed here. The values are repeated by hand and have to
        // be kept in step with context().
        server.addCollection(
            "/max-periods",
            {maxPeriod(101, kOwnRecord, kMaths, 1, 10, true), maxPeriod(102, kCatalogueRecord, kMaths, 2, 10, false)},
            records);
        server.addCollection("/max-exams", {}, records);
        // Maths is held by kTeacherA and Physics by kTeacherB, while French has no holder. Both
        // rows carry the status "active", which the list filter below relies on.
        server.addCollection("/course-holders",
                             {JsonObject{{"id", 301},
                                         {"uuid", "h0000000-0000-4000-8000-000000000301"},
                                         {"course_id", s(kMaths)},
                                         {"class_room_id", s(kClass)},
                                         {"user_id", s(kTeacherA)},
                                         {"status", "active"},
                                         {"teacher", JsonObject{{"uuid", s(kTeacherA)}, {"name", "M. Alpha"}}}},
                              JsonObject{{"id", 302},
                                         {"uuid", "h0000000-0000-4000-8000-000000000302"},
                                         {"course_id", s(kPhysics)},
                                         {"class_room_id", s(kClass)},
                                         {"user_id", s(kTeacherB)},
                                         {"status", "active"},
                                         {"teacher", JsonObject{{"uuid", s(kTeacherB)}, {"name", "Mme Beta"}}}}},
                             records);
        // The holders' list answers the active ones only, narrowed as asked.
        server.on("GET", "/course-holders", [this, &server](const RecordedRequest& request) {
            // The rows are taken from the collection on every request, so a holder stored there
            // since the last read appears in the next one.
            if (holdersStatus != 200)
                return FakeApiServer::json(R"({"success":false,"message":"Service indisponible"})", holdersStatus);
            JsonArray rows;
            for (const JsonObject& h : server.collectionRows("/course-holders")) {
                // An empty or missing query value means no narrowing. A row that lacks the field
                // compares unequal to the requested text and is dropped. With status=active and
                // user_id=kTeacherB the two starting rows come down to row 302.
                if (!request.query.value("status").isEmpty() &&
                    JsonParse::asText(h, "status") != request.query.value("status"))
                    continue;
                if (!request.query.value("user_id").isEmpty() &&
                    JsonParse::asText(h, "user_id") != request.query.value("user_id"))
                    continue;
                if (!request.query.value("course_id").isEmpty() &&
                    JsonParse::asText(h, "course_id") != request.query.value("course_id"))
                    continue;
                JsonObject row = h;
                // The teacher relation, as the real back end adds it.
                if (!row.contains("teacher")) {
                    // The starting rows bring their own teacher and skip this step. For a row
                    // without one, kTeacherB is named Mme Beta and another user M. Gamma, so a
                    // test that assigns a course should pick one of those two to see a matching
                    // name.
                    const QString user = JsonParse::asText(h, "user_id").value_or(QString());
                    row["teacher"] =
                        JsonObject{{"uuid", s(user)}, {"name", user == kTeacherB ? "Mme Beta" : "M. Gamma"}};
                }
                rows.push_back(row);
            }
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", rows}}));
        });
        server.on("GET", "/user-degree-assignments/degree-school/*", [](const RecordedRequest&) {
            JsonArray rows;
            // The three pairs must have the same type, a QString with a C string, or the braced
            // list would not compile. The third teacher holds no course at the start and is
            // therefore free to be assigned.
            for (const auto& [id, name] :
                 {std::pair{kTeacherA, "M. Alpha"}, std::pair{kTeacherB, "Mme Beta"},
                  std::pair{QStringLiteral("7e000000-0000-4000-8000-00000000000c"), "M. Gamma"}})
                rows.push_back(JsonObject{{"user", JsonObject{{"uuid", s(id)}, {"name", name}}}});
            return FakeApiServer::json(jsonText(JsonObject{{"success", true}, {"data", rows}}));
        });
        // The write is accepted without being stored: context() keeps answering an empty
        // course_study_hours list, so such a write is checked through the recorded requests.
        server.onJson("PUT", "/academic-structure/course-study-hours/overrides", R"({"success":true,"data":[]})");
    }
};

// A workspace over the class, its programme and its people; the class carries its level and option.
class TeachingFixture : public WorkspaceFixture {
protected:
    // The base fixture is set up first so that nothing it prepares overwrites the keys added here.
    // Routes are installed last, but the workspace is not opened yet, which leaves a test room to
    // sign in and change the back end.
    void SetUp() override {
        WorkspaceFixture::SetUp();
        backEnd.classRoom["level"] = JsonObject{{"id", 1}, {"uuid", s(kLevel)}, {"title", "6e"}};
        backEnd.classRoom["option"] = JsonObject{{"id", 2}, {"uuid", s(kOption)}, {"title", "Latin/Philo"}};
        // The level and the option appear twice, as an object and as a plain id, and both forms
        // must hold the same uuid.
        backEnd.classRoom["level_id"] = s(kLevel);
        backEnd.classRoom["option_id"] = s(kOption);
        teaching.install(server);
    }

    // Opens the workspace and returns its courses tab once the courses are loaded. EXPECT is used
    // instead of ASSERT because a function that returns a value cannot use ASSERT; after a failure
    // the pointer may be null, so callers that go on to use it should check it.
    ClassCoursesTab* openCourses(ClassRoomDetailContent::Options options = {}, int width = 1280) {
        open(std::move(options), width);
        // A courses-only workspace has no tabs to switch between, so the switch is skipped there.
        if (!workspace->isCoursesOnly()) workspace->showTab(QStringLiteral("cours"));
        auto* tab = workspace->findChild<ClassCoursesTab*>();
        EXPECT_TRUE(tab);
        EXPECT_TRUE(TestSupport::waitUntil([&] { return tab && tab->data()->coursesLoaded(); }));
        return tab;
    }
    // The row is looked up by course id on each call, so a test does not depend on how the table
    // is sorted. Take a fresh index after the rows may have changed.
    static QModelIndex cellOf(ClassCoursesTab* tab, qint64 courseId, int column) {
        return tab->model()->index(tab->model()->rowOfCourse(courseId), column);
    }
    // Types `text` in a cell's editor and submits it, as a user does; returns once the editor
    // has handed the text over (the delegate commits on its next turn).
    static void typeInCell(ClassCoursesTab* tab, const QModelIndex& index, const QString& text) {
        QTableView* view = tab->table();
        view->edit(index);
        // The view may delete the editor once its text is committed. QPointer turns null at that
        // moment, where a plain pointer would dangle in the wait below.
        QPointer<QLineEdit> editor;
        // An editor closed earlier can still be a child of the viewport while it awaits deletion,
        // so only a visible one counts.
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        ASSERT_TRUE(editor);
        // The old value is selected so that typing replaces it: entering 15 in a cell that holds
        // 10 must give 15 and not a mix of both.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // next line.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return !editor || !editor->isVisible(); }));
    }
    // Flips a switch cell as a click on its check box does.
    static void toggle(ClassCoursesTab* tab, const QModelIndex& index) {
        // The new state is derived from the current one, so two calls in a row bring the cell back
        // to where it was. The value goes straight to the model, without a mouse event.
        const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        tab->model()->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    // Returns the requests whose method is not GET, in the order the server lists them. It covers
    // the whole test so far, so a test that opens or saves more than once should compare counts
    // before and after the step it checks.
    QList<RecordedRequest> writes() const {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests())
            if (r.method != "GET") out << r;
        return out;
    }
    static QByteArray samplePdf(const QString& text, const PdfPageFormat& format) {
        PdfDocument doc(format);
        doc.add(PdfParagraph::text(text, PdfTextStyle{.size = 12}));
        return doc.build();
    }

    // Change its fields to steer the next answers; the routes installed in SetUp read them afresh
    // for each request.
    TeachingBackEnd teaching;
};

}  // namespace ClassWorkspaceTests
