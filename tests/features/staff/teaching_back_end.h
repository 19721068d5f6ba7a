// What the teaching-assignment block reads and writes, kept between requests: one degree
// school's classes (one with another teacher as titular), its courses, the active course holders
// (one held by another teacher), the weekly-hours context and the common-core groups.
#pragma once

#include "support/fake_api_server.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QSet>

#include <mutex>

// Answers the requests of the teaching block from lists held in memory, so that a write in one
// request shows in the next read. The constructor copies classes and holders out of the JSON
// fixture, and install registers handlers that filter or change those copies and join related
// records onto each answer. Handlers that touch the lists take the mutex, and the helpers they
// call expect it to be held already. Tests change the lists and switches before the requests that
// should see them.
struct TeachingBackEnd {
    // Not recursive: a handler that holds it must not call activeHoldersOf, which locks it too.
    std::mutex lock;
    // Kept whole after loading because the courses, level, option, other teacher, hours context
    // and groups are answered straight from it.
    JsonObject seed;
    QList<JsonObject> classes;
    // An ended holder stays here with the status inactive instead of being removed.
    QList<JsonObject> holders;
    QSet<QString> refuseHolderCourses;  // course uuids whose holder creation is refused (422)
    // Read at each request, so a test can refuse the school year first and grant it for a retry.
    bool refuseSchoolYear = false;
    // Delays the refusal as well as the normal answer.
    int schoolYearDelayMs = 0;
    // Raised before use, so the first holder created gets id 901.
    int nextHolderId = 900;

    TeachingBackEnd() {
        seed = FakeApiServer::fixtureJson(QStringLiteral("staff/teaching_context.json")).as_object();
        for (const Json& c : seed.at("class_rooms").as_array()) classes << c.as_object();
        for (const Json& h : seed.at("holders").as_array()) holders << h.as_object();
    }

    static QByteArray text(const Json& json) { return QByteArray::fromStdString(boost::json::serialize(json)); }
    // A missing key reads as an empty string, which the code below takes as no value.
    static QString str(const JsonObject& map, std::string_view key) {
        return JsonParse::asText(map, key).value_or(QString());
    }
    static FakeResponse ok(const Json& data, int status = 200) {
        return FakeApiServer::json(text(JsonObject{{"success", true}, {"data", data}}), status);
    }

    // Works on a copy, so the joined fields do not end up in the stored class. The fixture's other
    // teacher is given in full, a different user by uuid alone, and a class without a titular gets
    // no teacher field here.
    JsonObject withRelations(JsonObject classRoom) const {
        classRoom["level"] = seed.at("level");
        classRoom["option"] = seed.at("option");
        const QString titular = str(classRoom, "user_id");
        const JsonObject& other = seed.at("other_teacher").as_object();
        if (titular == str(other, "uuid")) classRoom["teacher"] = other;
        else if (!titular.isEmpty()) classRoom["teacher"] = JsonObject{{"uuid", titular.toStdString()}};
        return classRoom;
    }
    std::optional<JsonObject> course(const QString& uuid) const {
        for (const Json& c : seed.at("courses").as_array())
            if (str(c.as_object(), "uuid") == uuid) return c.as_object();
        return std::nullopt;
    }
    // Reads the class list, so the caller must hold the lock.
    std::optional<JsonObject> classRoom(const QString& uuid) const {
        for (const JsonObject& c : classes)
            if (str(c, "uuid") == uuid) return withRelations(c);
        return std::nullopt;
    }
    // An unknown course or class leaves the record without that relation. Teacher details are
    // added for the fixture's other teacher alone.
    JsonObject holderRecord(JsonObject h) const {
        if (auto c = course(str(h, "course_id"))) h["course"] = *c;
        if (auto c = classRoom(str(h, "class_room_id"))) h["class_room"] = *c;
        const JsonObject& other = seed.at("other_teacher").as_object();
        if (str(h, "user_id") == str(other, "uuid")) h["teacher"] = other;
        return h;
    }
    // Meant for calls from outside the handlers, since it takes the lock. An empty user gives the
    // active holders of everyone.
    QList<JsonObject> activeHoldersOf(const QString& user) {
        std::lock_guard guard(lock);
        QList<JsonObject> out;
        for (const JsonObject& h : holders)
            if (str(h, "status") == "active" && (user.isEmpty() || str(h, "user_id") == user)) out << h;
        return out;
    }

    // The handlers capture this, so the object must stay alive and in place for as long as the
    // server can call them.
    void install(FakeApiServer& server) {
        server.on("GET", "/school-years/current", [this](const RecordedRequest&) {
            FakeResponse response = refuseSchoolYear
                                        ? FakeApiServer::json(R"({"success":false,"message":"Aucune année scolaire en cours."})", 422)
                                        : ok(seed.at("school_year"));
            response.delayMs = schoolYearDelayMs;
            return response;
        });
        server.on("GET", "/class-rooms/degree-school/*", [this](const RecordedRequest&) {
            std::lock_guard guard(lock);
            JsonArray out;
            for (const JsonObject& c : classes) out.push_back(withRelations(c));
            return ok(out);
        });
        server.on("GET", "/class-rooms", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            // Without a user_id the answer is an empty page, not the full list.
            const QString user = request.query.value("user_id");
            JsonArray out;
            for (const JsonObject& c : classes)
                if (!user.isEmpty() && str(c, "user_id") == user) out.push_back(withRelations(c));
            return ok(JsonObject{{"current_page", 1}, {"data", out}, {"last_page", 1}});
        });
        server.on("PUT", "/class-rooms/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const QString id = request.relativePath.section(QLatin1Char('/'), -1);
            const JsonObject body = boost::json::parse(request.body.toStdString()).as_object();
            for (JsonObject& c : classes)
                if (str(c, "uuid") == id) {
                    // A null and a missing user_id both clear the titular.
                    c["user_id"] = body.contains("user_id") ? body.at("user_id") : Json();
                    return ok(withRelations(c));
                }
            return FakeApiServer::json(R"({"success":false,"message":"Classe introuvable"})", 404);
        });
        server.on("GET", "/academic-structure/courses-context", [this](const RecordedRequest&) {
            return ok(JsonObject{{"levels", JsonArray{seed.at("level")}},
                                 {"options", JsonArray{seed.at("option")}},
                                 {"courses", seed.at("courses")}});
        });
        server.onJson("GET", "/academic-structure/untaught-courses", R"({"success":true,"data":[]})");
        server.on("GET", "/academic-structure/max-courses/context",
                  [this](const RecordedRequest&) { return ok(seed.at("max_courses_context")); });
        // The groups come from the fixture and do not follow holders created during the test.
        server.on("GET", "/schedules/tronc-commun", [this](const RecordedRequest&) {
            return ok(JsonObject{{"class_rooms", JsonArray()}, {"teachers", JsonArray()}, {"groups", seed.at("tronc_groups")}});
        });
        server.on("GET", "/course-holders", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const QString user = request.query.value("user_id");
            const QString status = request.query.value("status");
            JsonArray out;
            // The two filters combine, and an absent one lets everything through: status=active
            // without a user gives the active holders of everyone.
            for (const JsonObject& h : holders) {
                if (!status.isEmpty() && str(h, "status") != status) continue;
                if (!user.isEmpty() && str(h, "user_id") != user) continue;
                out.push_back(holderRecord(h));
            }
            return ok(JsonObject{{"current_page", 1}, {"data", out}, {"last_page", 1}, {"per_page", 100}});
        });
        server.on("POST", "/course-holders", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            JsonObject body = boost::json::parse(request.body.toStdString()).as_object();
            // The refusal comes before anything is stored, so the uuid stays free and a retry with
            // it creates the holder.
            if (refuseHolderCourses.contains(str(body, "course_id")))
                return FakeApiServer::json(R"({"success":false,"message":"Ce cours est déjà attribué."})", 422);
            // The same client uuid twice is the same holder.
            for (const JsonObject& h : holders)
                if (str(h, "uuid") == str(body, "uuid")) return ok(holderRecord(h), 201);
            body["id"] = ++nextHolderId;
            holders << body;
            return ok(holderRecord(body), 201);
        });
        server.on("PUT", "/course-holders/*", [this](const RecordedRequest& request) {
            std::lock_guard guard(lock);
            const QString id = request.relativePath.section(QLatin1Char('/'), -1);
            // Matches the uuid or the id. The status becomes inactive whatever the body says, so
            // what the client sent has to be checked on the recorded request.
            for (JsonObject& h : holders)
                if (str(h, "uuid") == id || str(h, "id") == id) {
                    h["status"] = "inactive";
                    return ok(holderRecord(h));
                }
            return FakeApiServer::json(R"({"success":false,"message":"Titulaire introuvable"})", 404);
        });
    }
};
