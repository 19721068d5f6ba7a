// Timetables (with the generation job's states), attendance, and communication.
#include "demo_server/demo_api.h"
#include "demo_server/demo_pdf.h"
#include "demo_server/demo_routes.h"

#include <QDateTime>

#include <boost/json.hpp>

#include <algorithm>

namespace DemoRoutes {

namespace {

using Paging = DemoApi::ListOptions::Paging;
using DemoJson::str;

DemoApi::WriteOptions needs(std::initializer_list<std::pair<const char*, const char*>> fields) {
    DemoApi::WriteOptions o;
    for (const auto& [key, label] : fields) o.required.append({QString::fromLatin1(key), QString::fromUtf8(label)});
    o.scopeToDegreeSchool = true;
    return o;
}

DemoApi::ListOptions byPath(std::initializer_list<const char*> keys, Paging paging = Paging::OnRequest) {
    DemoApi::ListOptions o;
    for (const char* k : keys) o.pathKeys << QString::fromLatin1(k);
    o.paging = paging;
    return o;
}

}  // namespace

void registerSchedule(DemoApi& api) {
    DemoStore& store = api.store();

    api.resource(QStringLiteral("/schedules"), QStringLiteral("schedules"), byPath({}, Paging::Never), needs({{"class_room_id", "classe"}}));
    for (const char* pdf : {"/schedules/class-pdf", "/schedules/teacher-pdf", "/schedules/institution-pdf", "/schedules/attributions-pdf"})
        api.on("POST", QString::fromLatin1(pdf), [](const DemoRequest&) {
            return DemoApi::pdf(DemoPdf::document(QStringLiteral("Horaire"), {}), QStringLiteral("horaire.pdf"));
        });

    // The generation job: queued when asked, done at the first look (the demo has no solver),
    // with one solution that is the timetable already held.
    api.on("POST", QStringLiteral("/timetables/generate"), [&store](const DemoRequest& req) {
        JsonObject job;
        if (req.json)
            if (const Json* uuid = req.json->if_contains("uuid")) job["uuid"] = *uuid;
        job["status"] = "queued";
        job["progress"] = 0;
        job["degree_school_id"] = DemoApi::degreeSchoolId(req);
        return DemoApi::created(store.insert(QStringLiteral("timetable_generations"), job).record, QStringLiteral("Génération lancée"));
    });
    api.on("GET", QStringLiteral("/timetables/generations/*"), [&store](const DemoRequest& req) {
        const auto job = store.find(QStringLiteral("timetable_generations"), req.param(0));
        if (!job) return DemoApi::notFound(QStringLiteral("Génération introuvable"));
        if (DemoJson::text(*job, "status") == QLatin1String("queued")) {
            JsonObject done;
            done["status"] = "completed";
            done["progress"] = 100;
            return DemoApi::ok(*store.update(QStringLiteral("timetable_generations"), req.param(0), done));
        }
        return DemoApi::ok(*job);
    });
    api.on("POST", QStringLiteral("/timetables/generations/*/cancel"), [&store](const DemoRequest& req) {
        JsonObject change;
        change["status"] = "cancelled";
        const auto job = store.update(QStringLiteral("timetable_generations"), req.param(0), change);
        if (!job) return DemoApi::notFound(QStringLiteral("Génération introuvable"));
        return DemoApi::ok(*job);
    });
    api.on("GET", QStringLiteral("/timetables/generations/*/solutions"), [&store](const DemoRequest& req) {
        const auto job = store.find(QStringLiteral("timetable_generations"), req.param(0));
        if (!job) return DemoApi::notFound(QStringLiteral("Génération introuvable"));
        JsonArray solutions;
        solutions.push_back(JsonObject{{"id", DemoJson::id(*job)}, {"uuid", job->at("uuid")}, {"score", 100}, {"conflicts", 0}});
        return DemoApi::ok(solutions);
    });
    api.on("POST", QStringLiteral("/timetables/solutions/*/publish"), [](const DemoRequest&) {
        return DemoApi::ok(Json(nullptr), QStringLiteral("Horaire publié"));
    });
    api.on("POST", QStringLiteral("/timetables/recovery-check"), [](const DemoRequest&) {
        return DemoApi::ok(JsonObject{{"conflicts", JsonArray()}, {"ok", true}});
    });

    // --- timetable rules and availabilities: one record per section (or per teacher of a section),
    // a default until it is written.
    const auto setting = [&api, &store](const QString& collection, const JsonObject& key, JsonObject defaults) {
        const auto held = store.select(collection, [&](const JsonObject& r) {
            for (const auto& k : key)
                if (!DemoJson::sameText(r.if_contains(k.key()), DemoJson::text(key, std::string(k.key()).c_str()))) return false;
            return true;
        });
        if (!held.empty()) return api.present(collection, held.front());
        for (const auto& k : key) defaults[k.key()] = k.value();
        return defaults;
    };
    const auto saveSetting = [&store](const QString& collection, const JsonObject& key, const JsonObject& body) {
        const auto held = store.select(collection, [&](const JsonObject& r) {
            for (const auto& k : key)
                if (!DemoJson::sameText(r.if_contains(k.key()), DemoJson::text(key, std::string(k.key()).c_str()))) return false;
            return true;
        });
        JsonObject row = body;
        for (const auto& k : key) row[k.key()] = k.value();
        if (!held.empty()) return *store.update(collection, QString::number(DemoJson::id(held.front())), row);
        return store.insert(collection, row).record;
    };
    api.on("GET", QStringLiteral("/degree-schools/*/timetable-rules"), [&api, setting](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        if (!ds) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        return DemoApi::ok(setting(QStringLiteral("timetable_rules"), {{"degree_school_id", ds}},
                                   {{"max_periods_per_day", 6}, {"max_consecutive_periods", 2}, {"allow_gaps", false}}));
    });
    api.on("PUT", QStringLiteral("/degree-schools/*/timetable-rules"), [&api, saveSetting](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        if (!ds) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        return DemoApi::ok(saveSetting(QStringLiteral("timetable_rules"), {{"degree_school_id", ds}}, *req.json),
                           QStringLiteral("Règles enregistrées"));
    });
    // Each course a class of the section takes, with its timing rule.
    api.on("GET", QStringLiteral("/degree-schools/*/timetable-rules/courses"), [&api, &store](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")));
        auto holders = store.select(QStringLiteral("course_holders"), [&](const JsonObject& h) {
            return DemoJson::id(h, "degree_school_id") == ds && (!room || DemoJson::id(h, "class_room_id") == room);
        });
        DemoApi::ListOptions o;
        o.paging = Paging::Always;
        return api.listAnswer(QStringLiteral("course_holders"), std::move(holders), req, o, [&api, &store](const JsonObject& h) {
            const auto timing = store.select(QStringLiteral("course_timings"), [&](const JsonObject& t) {
                return DemoJson::id(t, "course_id") == DemoJson::id(h, "course_id") && DemoJson::id(t, "class_room_id") == DemoJson::id(h, "class_room_id");
            });
            JsonObject row = api.present(QStringLiteral("course_holders"), h, 1);
            row["preset"] = timing.empty() ? Json("any") : timing.front().at("preset");
            return row;
        });
    });
    api.on("PUT", QStringLiteral("/degree-schools/*/timetable-rules/courses/bulk"), [](const DemoRequest& req) {
        const Json* items = req.json ? req.json->if_contains("items") : nullptr;
        return DemoApi::ok(JsonObject{{"updated", items && items->is_array() ? items->as_array().size() : 0}});
    });
    api.on("PUT", QStringLiteral("/degree-schools/*/timetable-rules/courses/*"), [&api, saveSetting](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const qint64 course = api.idOf(QStringLiteral("courses"), req.param(1));
        if (!course) return DemoApi::notFound(QStringLiteral("Cours introuvable"));
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.field("class_room_id"));
        return DemoApi::ok(saveSetting(QStringLiteral("course_timings"), {{"course_id", course}, {"class_room_id", room}}, *req.json));
    });
    api.on("GET", QStringLiteral("/teacher-availabilities"), [&api, setting](const DemoRequest& req) {
        const qint64 user = api.idOf(QStringLiteral("users"), req.query.value(QStringLiteral("user_id")));
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        return DemoApi::ok(setting(QStringLiteral("teacher_availabilities"), {{"user_id", user}, {"degree_school_id", ds}},
                                   {{"slots", JsonArray()}}));
    });
    api.on("PUT", QStringLiteral("/teacher-availabilities"), [&api, saveSetting](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("user_id"), QStringLiteral("enseignant")}})) return *refused;
        const qint64 user = api.idOf(QStringLiteral("users"), req.field("user_id"));
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.field("degree_school_id"));
        return DemoApi::ok(saveSetting(QStringLiteral("teacher_availabilities"), {{"user_id", user}, {"degree_school_id", ds}}, *req.json),
                           QStringLiteral("Disponibilités enregistrées"));
    });
    api.list(QStringLiteral("/teacher-availabilities/degree-school/*"), QStringLiteral("teacher_availabilities"),
             byPath({"degree_school_id"}, Paging::Never));
    api.on("GET", QStringLiteral("/academic-structure/course-study-hours/config"), [&api, setting](const DemoRequest& req) {
        const qint64 degree = api.idOf(QStringLiteral("degrees"), req.query.value(QStringLiteral("degree_id")));
        return DemoApi::ok(setting(QStringLiteral("study_hours_configs"), {{"degree_id", degree}}, {{"hours_per_max_ten", 1.0}, {"confirmed", true}}));
    });
    api.on("PUT", QStringLiteral("/academic-structure/course-study-hours/config"), [&api, saveSetting](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const qint64 degree = api.idOf(QStringLiteral("degrees"), req.field("degree_id"));
        return DemoApi::ok(saveSetting(QStringLiteral("study_hours_configs"), {{"degree_id", degree}}, *req.json));
    });
    api.list(QStringLiteral("/academic-structure/course-study-hours/overrides"), QStringLiteral("course_study_hours_overrides"),
             byPath({}, Paging::Never));
    api.on("PUT", QStringLiteral("/academic-structure/course-study-hours/overrides"), [](const DemoRequest& req) {
        return DemoApi::ok(req.json ? Json(*req.json) : Json(JsonObject()));
    });

    api.resource(QStringLiteral("/attendance-sessions"), QStringLiteral("attendance_sessions"), byPath({}, Paging::Never),
                 needs({{"class_room_id", "classe"}}));

    // --- communication ---------------------------------------------------------------------------
    api.resource(QStringLiteral("/announcements"), QStringLiteral("announcements"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/announcements/class-room/*"), QStringLiteral("announcements"));
    api.list(QStringLiteral("/announcements/student/*"), QStringLiteral("announcements"));
    api.resource(QStringLiteral("/school-year-events"), QStringLiteral("school_year_events"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/activities"), QStringLiteral("school_year_events"));
    // a section's activity feed is one list (the app reads no paginator there)
    api.list(QStringLiteral("/activities/degree-school/*"), QStringLiteral("school_year_events"),
             byPath({"degree_school_id"}, Paging::Never));

    // A user's notifications are their own.
    api.on("GET", QStringLiteral("/notifications"), [&api](const DemoRequest& req) {
        DemoApi::ListOptions o;
        o.where.insert(QStringLiteral("user_id"), QString::number(DemoJson::id(*req.user)));
        return api.listAnswer(QStringLiteral("notifications"), api.filtered(QStringLiteral("notifications"), req, o), req, o);
    });
    api.on("GET", QStringLiteral("/notifications/*"), [&store](const DemoRequest& req) {
        const auto n = store.find(QStringLiteral("notifications"), req.param(0));
        if (!n || DemoJson::id(*n, "user_id") != DemoJson::id(*req.user)) return DemoApi::notFound();
        return DemoApi::ok(*n);
    });
    api.on("POST", QStringLiteral("/notifications/*/read"), [&store](const DemoRequest& req) {
        const auto n = store.find(QStringLiteral("notifications"), req.param(0));
        if (!n || DemoJson::id(*n, "user_id") != DemoJson::id(*req.user)) return DemoApi::notFound();
        JsonObject change;
        change["read_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        return DemoApi::ok(*store.update(QStringLiteral("notifications"), req.param(0), change));
    });
    api.on("POST", QStringLiteral("/notifications/read-all"), [&store](const DemoRequest& req) {
        const qint64 user = DemoJson::id(*req.user);
        JsonObject change;
        change["read_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        for (const JsonObject& n : store.select(QStringLiteral("notifications"), [&](const JsonObject& r) { return DemoJson::id(r, "user_id") == user; }))
            store.update(QStringLiteral("notifications"), QString::number(DemoJson::id(n)), change);
        return DemoApi::ok(Json(nullptr));
    });
}

}  // namespace DemoRoutes
