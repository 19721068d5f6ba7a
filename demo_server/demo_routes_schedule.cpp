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

    api.resource(QStringLiteral("/attendance-sessions"), QStringLiteral("attendance_sessions"), byPath({}, Paging::Never),
                 needs({{"class_room_id", "classe"}}));

    // --- communication ---------------------------------------------------------------------------
    api.resource(QStringLiteral("/announcements"), QStringLiteral("announcements"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/announcements/class-room/*"), QStringLiteral("announcements"));
    api.list(QStringLiteral("/announcements/student/*"), QStringLiteral("announcements"));
    api.resource(QStringLiteral("/school-year-events"), QStringLiteral("school_year_events"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/activities"), QStringLiteral("school_year_events"));
    api.list(QStringLiteral("/activities/degree-school/*"), QStringLiteral("school_year_events"), byPath({"degree_school_id"}));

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
