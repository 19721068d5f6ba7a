// A school as the maximum-points grid's back end keeps it, for journeys: one level with two
// options, the current school year, the course catalogue as a stateful collection that the grid
// context reads back (so what a journey adds, renames or deletes shows at the next load), the
// periods and exams a test chooses (one term of two periods and an exam by default) with the
// maxima its collections hold, and the classes and course holders a test chooses. A request can
// be held until the test lets it go, to order late answers.
#pragma once

#include "support/fake_api_server.h"
#include "support/test_support.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QHash>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace MaxCoursesFake {

inline QString uuid(int n) { return QStringLiteral("22222222-2222-4222-8222-%1").arg(n, 12, 10, QLatin1Char('0')); }

inline const QString kDegreeSchool = uuid(900);
inline const QString kSchoolYear = uuid(800);
inline const QString kDegree = uuid(400);
inline const QString kLevel = uuid(501);
inline const QString kOptionA = uuid(601);  // "Sciences"
inline const QString kOptionB = uuid(602);  // "Lettres"

inline QByteArray envelope(const Json& data) {
    JsonObject o;
    o["success"] = true;
    o["data"] = data;
    return JsonText::toBytes(Json(o));
}

inline QString textOf(const JsonObject& o, const char* key) {
    const Json* v = o.if_contains(key);
    return v ? JsonParse::asText(*v).value_or(QString()) : QString();
}

inline JsonObject bodyOf(const RecordedRequest& r) {
    const std::optional<Json> body = JsonText::parse(r.body);
    return body && body->is_object() ? body->get_object() : JsonObject{};
}

// A catalogue course, or one the degree school added itself.
inline JsonObject course(int id, const QString& title, const QString& option, bool schoolCourse = false) {
    JsonObject c;
    c["id"] = id;
    c["uuid"] = JsonValue::fromQString(uuid(id));
    c["title"] = JsonValue::fromQString(title);
    c["level_id"] = JsonValue::fromQString(kLevel);
    c["option_id"] = JsonValue::fromQString(option);
    if (schoolCourse) {
        c["degree_school_id"] = JsonValue::fromQString(kDegreeSchool);
        c["is_school_course"] = true;
    }
    return c;
}

inline JsonObject column(int id, const QString& abbreviation, const QString& start, int term,
                         const QString& termStart) {
    JsonObject p;
    p["id"] = id;
    p["uuid"] = JsonValue::fromQString(uuid(100 + id));
    p["title"] = JsonValue::fromQString(abbreviation);
    p["abbreviation"] = JsonValue::fromQString(abbreviation);
    p["start_date"] = JsonValue::fromQString(start);
    JsonObject t;
    t["id"] = term;
    t["uuid"] = JsonValue::fromQString(uuid(300 + term));
    t["title"] = JsonValue::fromQString(QStringLiteral("Trimestre %1").arg(term));
    t["start_date"] = JsonValue::fromQString(termStart);
    p["term"] = t;
    return p;
}

// A maximum saved for a course in one period (numbered as in column()), in the current school year.
inline JsonObject maxPeriodRecord(int id, int max, int courseId, int period) {
    JsonObject r;
    r["id"] = id;
    r["uuid"] = JsonValue::fromQString(uuid(id));
    r["max"] = max;
    r["course_id"] = JsonValue::fromQString(uuid(courseId));
    r["period_id"] = JsonValue::fromQString(uuid(100 + period));
    r["school_year_id"] = JsonValue::fromQString(kSchoolYear);
    return r;
}

inline JsonObject classRoom(int n, const QString& option, std::optional<int> titularUserId = std::nullopt) {
    JsonObject c;
    c["id"] = 70 + n;
    c["uuid"] = JsonValue::fromQString(uuid(70 + n));
    c["code"] = JsonValue::fromQString(QString(QChar('A' + n - 1)));
    c["title"] = JsonValue::fromQString(QStringLiteral("6e ") + QChar('A' + n - 1));
    c["level_id"] = JsonValue::fromQString(kLevel);
    c["option_id"] = JsonValue::fromQString(option);
    if (titularUserId) c["user_id"] = *titularUserId;
    return c;
}

// One course a teacher holds in a class; the first class has teacher 5 as its titular.
inline JsonObject holder(int id, int courseId, const QString& title, int room, int userId) {
    JsonObject h;
    h["id"] = id;
    h["course_id"] = JsonValue::fromQString(uuid(courseId));
    h["class_room_id"] = 70 + room;
    h["user_id"] = userId;
    h["status"] = "active";
    h["class_room"] = classRoom(room, kOptionA, room == 1 ? std::optional<int>(5) : std::nullopt);
    h["course"] = course(courseId, title, kOptionA);
    return h;
}

// A level, option or degree of the school's degree, as the lists give them.
inline JsonObject named(int id, const QString& ref, const char* title) {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonValue::fromQString(ref);
    o["title"] = title;
    o["degree_id"] = JsonValue::fromQString(kDegree);
    return o;
}

inline JsonObject levelJson() { return named(1, kLevel, "6e/A"); }

inline JsonObject optionJson(int id) {
    return id == 1 ? named(1, kOptionA, "Sciences") : named(id, kOptionB, "Lettres");
}

inline JsonObject degreeJson() {
    JsonObject d;
    d["id"] = 1;
    d["uuid"] = JsonValue::fromQString(kDegree);
    d["title"] = "Secondaire";
    return d;
}

// Holds chosen requests until released; a held handler gives up after a few seconds so a failing
// test cannot hang the server.
class Gate {
public:
    void hold() { m_open = false; }
    void release() { m_open = true; }
    void pass() const {
        for (int waited = 0; !m_open && waited < 8000; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

private:
    std::atomic<bool> m_open{true};
};

class School {
public:
    School(FakeApiServer& server, const QList<JsonObject>& courses, FakeCollectionOptions courseOptions = {})
        : m_server(server) {
        server.addCollection(QStringLiteral("/courses"), courses, std::move(courseOptions));
        server.on("GET", "/school-years/current", [](const RecordedRequest&) {
            JsonObject y;
            y["id"] = 1;
            y["uuid"] = JsonValue::fromQString(kSchoolYear);
            y["title"] = "2025-2026";
            return FakeApiServer::json(envelope(y));
        });
        auto combinations = [] {
            JsonObject ca, cb;
            ca["level_id"] = JsonValue::fromQString(kLevel);
            ca["option_id"] = JsonValue::fromQString(kOptionA);
            cb["level_id"] = JsonValue::fromQString(kLevel);
            cb["option_id"] = JsonValue::fromQString(kOptionB);
            return JsonArray{ca, cb};
        };
        server.on("GET", "/academic-structure/filters-context", [combinations](const RecordedRequest&) {
            JsonObject data;
            data["levels"] = JsonArray{levelJson()};
            data["options"] = JsonArray{optionJson(1), optionJson(2)};
            data["class_combinations"] = combinations();
            return FakeApiServer::json(envelope(data));
        });
        // The section's lists, outside a degree school.
        server.on("GET", "/levels",
                  [](const RecordedRequest&) { return FakeApiServer::json(envelope(JsonArray{levelJson()})); });
        server.on("GET", "/options", [](const RecordedRequest&) {
            return FakeApiServer::json(envelope(JsonArray{optionJson(1), optionJson(2)}));
        });
        server.on("GET", "/academic-structure/class-combinations", [combinations](const RecordedRequest&) {
            JsonObject data;
            data["class_combinations"] = combinations();
            return FakeApiServer::json(envelope(data));
        });
        server.on("GET", "/academic-structure/max-courses/context", [this](const RecordedRequest& r) {
            if (contextGate) contextGate(r);
            if (failContext) return FakeApiServer::json(R"({"success":false,"message":"Serveur indisponible"})", 500);
            const QString option = r.query.value("option_id");
            JsonArray courses;
            for (const JsonObject& c : m_server.collectionRows(QStringLiteral("/courses")))
                if (textOf(c, "option_id") == option) courses.push_back(c);
            JsonObject data;
            JsonObject year;
            year["id"] = 1;
            year["uuid"] = JsonValue::fromQString(kSchoolYear);
            year["title"] = "2025-2026";
            data["school_year"] = year;
            data["courses"] = courses;
            data["periods"] = periods;
            data["exams"] = exams;
            // The saved maxima, when the test keeps them as collections.
            JsonArray maxPeriods, maxExams;
            for (const JsonObject& o : m_server.collectionRows(QStringLiteral("/max-periods"))) maxPeriods.push_back(o);
            for (const JsonObject& o : m_server.collectionRows(QStringLiteral("/max-exams"))) maxExams.push_back(o);
            data["max_periods"] = maxPeriods;
            data["max_exams"] = maxExams;
            if (extendContext) extendContext(r, data);
            return FakeApiServer::json(envelope(data));
        });
        server.on("GET", "/class-rooms", [this](const RecordedRequest& r) {
            return FakeApiServer::json(envelope(classRooms ? classRooms(r) : JsonArray{}));
        });
        server.on("GET", "/course-holders", [this](const RecordedRequest& r) {
            return FakeApiServer::json(envelope(courseHolders ? courseHolders(r) : JsonArray{}));
        });
        server.on("GET", "/class-rooms/*/untaught-courses", [](const RecordedRequest&) {
            JsonObject flags;
            flags["course_ids"] = JsonArray{};
            flags["hidden_course_ids"] = JsonArray{};
            return FakeApiServer::json(envelope(flags));
        });
        server.on("GET", "/study-domains/**",
                  [](const RecordedRequest&) { return FakeApiServer::json(envelope(JsonArray{})); });
        server.on("GET", "/study-sub-domains/**",
                  [](const RecordedRequest&) { return FakeApiServer::json(envelope(JsonArray{})); });
    }

    QList<JsonObject> courses() const { return m_server.collectionRows(QStringLiteral("/courses")); }
    QStringList courseTitles() const {
        QStringList out;
        for (const JsonObject& c : courses()) out << textOf(c, "title");
        return out;
    }

    // Set before the page opens (the server thread reads them).
    std::function<JsonArray(const RecordedRequest&)> classRooms;
    std::function<JsonArray(const RecordedRequest&)> courseHolders;
    std::function<void(const RecordedRequest&)> contextGate;
    // Adds what a test's back end also answers with the grid (hours, scale).
    std::function<void(const RecordedRequest&, JsonObject& data)> extendContext;
    // One term of two periods and an exam unless the test gives others.
    JsonArray periods{column(1, "P1", "2025-09-01", 1, "2025-09-01"), column(2, "P2", "2025-10-15", 1, "2025-09-01")};
    JsonArray exams{column(11, "EX1", "2025-12-10", 1, "2025-09-01")};
    std::atomic<bool> failContext{false};

private:
    FakeApiServer& m_server;
};

}  // namespace MaxCoursesFake
