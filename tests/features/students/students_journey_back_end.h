// The back end the student detail and create journeys run against: one student (matricule MAT-1,
// no known birth date, in class 6e A) that updates and re-enrolments change, the academic filter
// context of the degree school and the classes of Sixième Générale.
#pragma once

#include "support/fake_api_server.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"

#include <QString>

#include <boost/json.hpp>

#include <mutex>

namespace StudentsJourney {

inline const QString kDegreeSchool = QStringLiteral("dddddddd-dddd-4ddd-8ddd-dddddddddddd");
inline const QString kYear = QStringLiteral("5f1d2c3b-0a9e-4d8c-b7a6-123456789abc");
inline const QString kStudent = QStringLiteral("00000000-0000-4000-8000-000000000001");
inline const QString kClassA = QStringLiteral("c3c3c3c3-0000-4000-8000-000000000003");
inline const QString kClassB = QStringLiteral("c4c4c4c4-0000-4000-8000-000000000004");

inline QByteArray bytes(const Json& json) { return QByteArray::fromStdString(boost::json::serialize(json)); }
// The body must be a JSON object: parse throws on text that is not JSON, so a request without a
// body cannot go through here.
inline JsonObject bodyOf(const RecordedRequest& r) { return boost::json::parse(r.body.toStdString()).as_object(); }

// Holds the student as one JSON object that the handlers read and change under the lock. They
// capture this object's address, so it must outlive the server's use of them, and must not be
// moved after install.
struct BackEnd {
    std::mutex lock;
    JsonObject student;
    int enrolmentStatus = 200;  // what POST /registrations/existing-student answers

    BackEnd() {
        // Only the "data" part is kept, since studentAnswer wraps it in "success" and "data"
        // again. It is a copy, so changes last as long as this object and the fixture stays as it
        // was.
        student = FakeApiServer::fixtureJson(QStringLiteral("students/student_detail_no_birth_date.json"))
                      .as_object()
                      .at("data")
                      .as_object();
    }

    FakeResponse studentAnswer() {
        // Takes the lock itself. std::mutex is not recursive, so a caller that already holds it
        // would block for good.
        std::lock_guard guard(lock);
        return FakeApiServer::json(bytes(JsonObject{{"success", true}, {"data", student}}));
    }

    void install(FakeApiServer& server) {
        server.on("GET", "/students/*", [this](const RecordedRequest&) { return studentAnswer(); });
        server.on("PUT", "/students/*", [this](const RecordedRequest& r) {
            const JsonObject body = bodyOf(r);
            {
                // The guard lives in a block of its own so that it is released before
                // studentAnswer locks again.
                std::lock_guard guard(lock);
                JsonObject& person = student["person"].as_object();
                // The body is flat, but these four belong to the nested person. A key that is
                // absent leaves the old value; a key sent as null overwrites it.
                for (const char* key : {"last_name", "first_name", "middle_name", "gender"})
                    if (const Json* v = body.if_contains(key)) person[key] = *v;
                for (const char* key : {"nationality", "father_name", "contact_phone", "contact_address"})
                    if (const Json* v = body.if_contains(key)) student[key] = *v;
                student["updated_at"] = "2025-10-02T08:00:00.000000Z";
            }
            return studentAnswer();
        });
        server.on("POST", "/registrations/existing-student", [this](const RecordedRequest& r) {
            // A refusal returns before the student is touched, so his enrolments stay as they
            // were.
            if (enrolmentStatus != 200)
                return FakeApiServer::json(R"({"success":false,"message":"La classe 6e B est complète."})",
                                           enrolmentStatus);
            const JsonObject body = bodyOf(r);
            std::lock_guard guard(lock);
            JsonArray& registrations = student["registrations"].as_array();
            // The earlier enrolments are made inactive before the new one is added, so just one is
            // active afterwards, even after several re-enrolments.
            for (Json& reg : registrations) reg.as_object()["status"] = "inactive";
            // The new enrolment gets the second class of the fixture, whichever class the body
            // names; only the school year is taken from the request.
            JsonObject room = FakeApiServer::fixtureJson(QStringLiteral("students/class_rooms_sixieme.json"))
                                  .as_object()
                                  .at("data")
                                  .as_array()[1]
                                  .as_object();
            registrations.push_back(JsonObject{{"id", 12},
                                               {"status", "active"},
                                               {"school_year_id", body.at("school_year_id")},
                                               {"class_room_id", 4},
                                               {"class_room", room}});
            return FakeApiServer::json(R"({"success":true,"data":{"id":12}})");
        });
        server.routeFixture("GET", "/academic-structure/filters-context", "students/filters_context.json");
        server.routeFixture("GET", "/class-rooms", "students/class_rooms_sixieme.json");
        // The answer is put together around kYear, so that the current year's uuid and the one the
        // tests compare with cannot drift apart.
        server.onJson("GET", "/school-years/current",
                      QByteArray(R"({"success":true,"data":{"id":9,"uuid":")") + kYear.toUtf8() +
                          R"(","title":"2025-2026","start_date":"2025-09-01","end_date":"2026-07-02"}})");
    }
};

}  // namespace StudentsJourney
