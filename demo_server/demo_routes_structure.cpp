// Schools and the structure of the year: sections, years, degrees, levels, options, terms,
// periods, exams, study days and hours, domains, geography, and the academic contexts.
#include "demo_server/demo_api.h"
#include "demo_server/demo_route_options.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_teaching.h"

#include <QSet>

#include <QDateTime>

#include <boost/json.hpp>

namespace DemoRoutes {

namespace {

using Paging = DemoApi::ListOptions::Paging;
using DemoJson::str;

// This area's writes are not scoped to a degree school unless told so.
DemoApi::WriteOptions needs(std::initializer_list<std::pair<const char*, const char*>> fields, bool scoped = false) { return writeNeeds(fields, scoped); }

// The degree school a context read is about: "degree_school_id" of the query, else the header's.
qint64 contextDegreeSchool(const DemoApi& api, const DemoRequest& req) {
    const QString asked = req.query.value(QStringLiteral("degree_school_id"));
    if (!asked.isEmpty())
        if (const qint64 id = api.idOf(QStringLiteral("degree_schools"), asked)) return id;
    return DemoApi::degreeSchoolId(req);
}

qint64 degreeOf(DemoStore& store, qint64 degreeSchool) {
    const auto ds = store.findById(QStringLiteral("degree_schools"), degreeSchool);
    return ds ? DemoJson::id(*ds, "degree_id") : 0;
}

bool idIs(const JsonObject& row, const char* key, qint64 id) { return DemoJson::id(row, key) == id; }

}  // namespace

void registerStructure(DemoApi& api) {
    DemoStore& store = api.store();

    // Schools (the platform administrator's pages as well as the owner's).
    api.resource(QStringLiteral("/schools"), QStringLiteral("schools"), {}, needs({{"name", "nom"}}));
    api.list(QStringLiteral("/schools/pending"), QStringLiteral("schools"), [] {
        DemoApi::ListOptions o;
        o.where.insert(QStringLiteral("registration_status"), QStringLiteral("pending"));
        return o;
    }());
    for (const char* action : {"approve", "reject"}) {
        const QString status = QString::fromLatin1(action) == QLatin1String("approve") ? QStringLiteral("approved")
                                                                                        : QStringLiteral("rejected");
        api.on("POST", QStringLiteral("/schools/*/") + QString::fromLatin1(action), [&api, &store, status](const DemoRequest& req) {
            JsonObject change;
            change["registration_status"] = str(status);
            const auto row = store.update(QStringLiteral("schools"), req.param(0), change);
            if (!row) return DemoApi::notFound();
            return DemoApi::ok(api.present(QStringLiteral("schools"), *row));
        });
    }
    api.on("GET", QStringLiteral("/schools/*/local-connection"), [](const DemoRequest&) {
        return DemoApi::ok(JsonObject{{"local_mode_enabled", false}, {"local_server_kind", "lan"}});
    });

    // Sections of a school.
    api.create(QStringLiteral("/degree-schools"), QStringLiteral("degree_schools"), needs({{"title", "nom de la section"}}));
    api.show(QStringLiteral("/degree-schools/*"), QStringLiteral("degree_schools"));
    api.update(QStringLiteral("/degree-schools/*"), QStringLiteral("degree_schools"));
    api.remove(QStringLiteral("/degree-schools/*"), QStringLiteral("degree_schools"));
    api.on("GET", QStringLiteral("/degree-schools/*/logo"), [](const DemoRequest&) {
        return DemoApi::notFound(QStringLiteral("Aucun logo"));
    });

    api.resource(QStringLiteral("/degrees"), QStringLiteral("degrees"), {}, needs({{"title", "titre"}}));
    api.resource(QStringLiteral("/school-years"), QStringLiteral("school_years"), {},
                 needs({{"title", "titre"}, {"start_date", "date de début"}, {"end_date", "date de fin"}}));
    api.resource(QStringLiteral("/levels"), QStringLiteral("levels"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/levels/degree/*"), QStringLiteral("levels"), byPath({"degree_id"}));
    api.on("PUT", QStringLiteral("/levels/*/options"), [&api, &store](const DemoRequest& req) {
        JsonObject change;
        if (req.json) change["option_ids"] = req.json->contains("option_ids") ? req.json->at("option_ids") : Json(JsonArray());
        const auto row = store.update(QStringLiteral("levels"), req.param(0), change);
        if (!row) return DemoApi::notFound();
        return DemoApi::ok(api.present(QStringLiteral("levels"), *row));
    });
    api.resource(QStringLiteral("/options"), QStringLiteral("options"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/options/degree/*"), QStringLiteral("options"), byPath({"degree_id"}));
    api.relate(QStringLiteral("terms"), {{"degree_id", "degree", "degrees"},
                                        {"term_id", "periods", "periods", true},
                                        {"term_id", "exams", "exams", true}});
    api.resource(QStringLiteral("/terms"), QStringLiteral("terms"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/terms/degree/*"), QStringLiteral("terms"), byPath({"degree_id"}));
    api.resource(QStringLiteral("/periods"), QStringLiteral("periods"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/periods/degree/*"), QStringLiteral("periods"), byPath({"degree_id"}));
    api.list(QStringLiteral("/periods/term/*"), QStringLiteral("periods"), byPath({"term_id"}));
    api.resource(QStringLiteral("/exams"), QStringLiteral("exams"), {}, needs({{"name", "nom"}}));
    api.list(QStringLiteral("/exams/degree/*"), QStringLiteral("exams"), byPath({"degree_id"}));
    api.list(QStringLiteral("/exams/term/*"), QStringLiteral("exams"), byPath({"term_id"}));
    api.resource(QStringLiteral("/regimes"), QStringLiteral("regimes"), {}, needs({{"title", "titre"}}));
    api.list(QStringLiteral("/regimes/active"), QStringLiteral("regimes"));

    api.resource(QStringLiteral("/option-degree-schools"), QStringLiteral("option_degree_schools"), {},
                 needs({{"option_id", "option"}}, true));
    api.list(QStringLiteral("/option-degree-schools/degree-school/*"), QStringLiteral("option_degree_schools"),
             byPath({"degree_school_id"}, Paging::Never));
    api.list(QStringLiteral("/option-degree-schools/school-year/*"), QStringLiteral("option_degree_schools"),
             byPath({"school_year_id"}, Paging::Never));

    api.resource(QStringLiteral("/study-hours"), QStringLiteral("study_hours"), {}, needs({{"title", "titre"}}, true));
    api.list(QStringLiteral("/study-hours/degree-school/*"), QStringLiteral("study_hours"), byPath({"degree_school_id"}, Paging::Never));
    api.resource(QStringLiteral("/study-days"), QStringLiteral("study_days"), {}, needs({{"title", "titre"}}, true));
    // The week of a section: the catalogue of days, the ones it keeps (all until it chooses) and
    // those its timetable already uses, named by their uuids.
    const auto uuidOf = [](const JsonObject& row) {
        const QString uuid = DemoJson::text(row, "uuid");
        return uuid.isEmpty() ? QString::number(DemoJson::id(row)) : uuid;
    };
    const auto sectionDays = [&api, &store, uuidOf](qint64 ds) {
        const auto days = store.select(QStringLiteral("study_days"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); });
        const auto chosen = store.select(QStringLiteral("study_day_selections"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); });
        QSet<QString> kept;
        if (!chosen.empty())
            if (const Json* ids = chosen.front().if_contains("study_day_ids"); ids && ids->is_array())
                for (const Json& id : ids->get_array())
                    if (id.is_string()) kept.insert(QString::fromUtf8(id.get_string().data(), qsizetype(id.get_string().size())));
        QSet<qint64> used;
        for (const JsonObject& slot : store.select(QStringLiteral("schedules"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); }))
            used.insert(DemoJson::id(slot, "study_day_id"));
        std::vector<JsonObject> keptDays;
        JsonArray selected, locked;
        for (const JsonObject& day : days) {
            const QString id = uuidOf(day);
            if (chosen.empty() || kept.contains(id) || used.contains(DemoJson::id(day))) {
                keptDays.push_back(day);
                selected.push_back(DemoJson::str(id));
            }
            if (used.contains(DemoJson::id(day))) locked.push_back(DemoJson::str(id));
        }
        JsonObject data;
        data["catalog"] = api.presentAll(QStringLiteral("study_days"), days);
        data["study_days"] = api.presentAll(QStringLiteral("study_days"), keptDays);
        data["selected_ids"] = selected;
        data["locked_ids"] = locked;
        return data;
    };
    api.on("GET", QStringLiteral("/study-days/degree-school/*"), [&api, sectionDays](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        if (!ds) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        return DemoApi::ok(sectionDays(ds));
    });
    api.on("PUT", QStringLiteral("/study-days/degree-school/*"), [&api, &store, sectionDays](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        if (!ds) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        const Json* ids = req.json ? req.json->if_contains("study_day_ids") : nullptr;
        if (!ids || !ids->is_array())
            return DemoApi::invalid({{QStringLiteral("study_day_ids"), QStringLiteral("La liste des jours d'étude est requise.")}});
        JsonObject row{{"degree_school_id", ds}, {"study_day_ids", *ids}};
        const auto held = store.select(QStringLiteral("study_day_selections"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); });
        if (held.empty()) store.insert(QStringLiteral("study_day_selections"), row);
        else store.update(QStringLiteral("study_day_selections"), QString::number(DemoJson::id(held.front())), row);
        return DemoApi::ok(sectionDays(ds), QStringLiteral("Jours d'étude enregistrés"));
    });

    api.relate(QStringLiteral("study_domains"), {{"study_domain_id", "study_sub_domains", "study_sub_domains", true}});
    api.create(QStringLiteral("/study-domains"), QStringLiteral("study_domains"), needs({{"title", "titre"}}));
    api.show(QStringLiteral("/study-domains/*"), QStringLiteral("study_domains"));
    api.update(QStringLiteral("/study-domains/*"), QStringLiteral("study_domains"));
    api.remove(QStringLiteral("/study-domains/*"), QStringLiteral("study_domains"));
    api.list(QStringLiteral("/study-domains/level/*/option/*"), QStringLiteral("study_domains"), byPath({}, Paging::Never));
    api.create(QStringLiteral("/study-domains/with-sub-domains"), QStringLiteral("study_domains"), needs({{"title", "titre"}}));
    api.create(QStringLiteral("/study-sub-domains"), QStringLiteral("study_sub_domains"), needs({{"title", "titre"}}));
    api.update(QStringLiteral("/study-sub-domains/*"), QStringLiteral("study_sub_domains"));
    api.remove(QStringLiteral("/study-sub-domains/*"), QStringLiteral("study_sub_domains"));
    api.list(QStringLiteral("/study-sub-domains/level/*/option/*"), QStringLiteral("study_sub_domains"), byPath({}, Paging::Never));

    api.resource(QStringLiteral("/countries"), QStringLiteral("countries"), {}, needs({{"name", "nom"}}));
    api.resource(QStringLiteral("/provinces"), QStringLiteral("provinces"), {}, needs({{"name", "nom"}}));
    api.resource(QStringLiteral("/cities"), QStringLiteral("cities"), {}, needs({{"name", "nom"}}));
    api.resource(QStringLiteral("/currencies"), QStringLiteral("currencies"), {}, needs({{"code", "code"}}));
    api.list(QStringLiteral("/currencies/degree-school/*"), QStringLiteral("currencies"), byPath({}, Paging::Never));
    // The support contacts: one record, kept once written.
    api.on("GET", QStringLiteral("/customer-support"), [&store](const DemoRequest&) {
        const auto held = store.select(QStringLiteral("customer_support_settings"));
        if (held.empty())
            return DemoApi::ok(JsonObject{{"phone", "+243810000000"}, {"email", "support@ecole-demo.test"}, {"whatsapp", "+243810000000"},
                                          {"ai_available", false}, {"ai_message", nullptr}});
        return DemoApi::ok(held.front());
    });
    api.on("PUT", QStringLiteral("/customer-support"), [&store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        JsonObject changes;
        for (const char* key : {"whatsapp", "phone", "email", "ai_available", "ai_message"})
            if (const Json* v = req.json->if_contains(key)) changes[key] = *v;
        changes["updated_at"] = DemoJson::str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        const auto held = store.select(QStringLiteral("customer_support_settings"));
        const JsonObject saved = held.empty() ? store.insert(QStringLiteral("customer_support_settings"), changes).record
                                              : *store.update(QStringLiteral("customer_support_settings"),
                                                              QString::number(DemoJson::id(held.front())), changes);
        return DemoApi::ok(saved, QStringLiteral("Configuration enregistrée avec succès"));
    });
    // The addresses told of each new school registration, listed under "items".
    api.on("GET", QStringLiteral("/registration-alert-emails"), [&store](const DemoRequest&) {
        JsonArray items;
        for (const JsonObject& row : store.select(QStringLiteral("registration_alert_emails"))) items.push_back(row);
        return DemoApi::ok(JsonObject{{"items", items}});
    });
    api.create(QStringLiteral("/registration-alert-emails"), QStringLiteral("registration_alert_emails"));
    api.update(QStringLiteral("/registration-alert-emails/*"), QStringLiteral("registration_alert_emails"));
    api.remove(QStringLiteral("/registration-alert-emails/*"), QStringLiteral("registration_alert_emails"));

    // --- academic contexts ---------------------------------------------------------------------
    api.on("GET", QStringLiteral("/academic-structure/dashboard-context"), [&api, &store](const DemoRequest& req) {
        const qint64 ds = contextDegreeSchool(api, req);
        QSet<qint64> rooms;
        QSet<qint64> levelOptions;
        for (const JsonObject& c : store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); })) {
            rooms.insert(DemoJson::id(c));
        }
        const int students = store.count(QStringLiteral("registrations"), [&](const JsonObject& r) {
            return rooms.contains(DemoJson::id(r, "class_room_id")) && DemoJson::text(r, "status") == QLatin1String("active");
        });
        QSet<qint64> teachers;
        for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& r) {
                 return rooms.contains(DemoJson::id(r, "class_room_id")) && DemoTeaching::holderIsActive(r);
             }))
            teachers.insert(DemoJson::id(h, "user_id"));
        QSet<qint64> courses;
        for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& r) {
                 return rooms.contains(DemoJson::id(r, "class_room_id")) && DemoTeaching::holderIsActive(r);
             }))
            courses.insert(DemoJson::id(h, "course_id"));
        double paid = 0;
        for (const JsonObject& p : store.select(QStringLiteral("payments"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); }))
            paid += DemoJson::number(p, "amount");
        JsonObject data;
        data["total_students"] = students;
        data["total_teachers"] = teachers.size();
        data["total_classes"] = rooms.size();
        data["total_courses"] = courses.size();
        data["total_paid_fees"] = paid;
        data["total_organized_options"] = store.count(QStringLiteral("option_degree_schools"), [&](const JsonObject& r) { return idIs(r, "degree_school_id", ds); });
        Q_UNUSED(levelOptions);
        return DemoApi::ok(data);
    });

    // Levels, options and the level/option pairs that have classes, for the filters.
    const auto filters = [&api, &store](qint64 degreeSchool, qint64 degree) {
        const auto rooms = store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
            return degreeSchool ? idIs(r, "degree_school_id", degreeSchool) : true;
        });
        QSet<qint64> levelIds, optionIds;
        JsonArray combinations;
        QSet<QPair<qint64, qint64>> seen;
        for (const JsonObject& r : rooms) {
            const qint64 level = DemoJson::id(r, "level_id"), option = DemoJson::id(r, "option_id");
            levelIds.insert(level);
            optionIds.insert(option);
            if (seen.contains({level, option})) continue;
            seen.insert({level, option});
            const auto l = store.findById(QStringLiteral("levels"), level);
            const auto o = store.findById(QStringLiteral("options"), option);
            JsonObject combo;
            combo["level_id"] = level;
            combo["option_id"] = option;
            if (l) combo["level"] = *l;
            if (o) combo["option"] = *o;
            combinations.push_back(combo);
        }
        const auto levels = store.select(QStringLiteral("levels"), [&](const JsonObject& r) {
            return levelIds.contains(DemoJson::id(r)) || (degree && idIs(r, "degree_id", degree));
        });
        const auto options = store.select(QStringLiteral("options"), [&](const JsonObject& r) {
            return optionIds.contains(DemoJson::id(r)) || (degree && idIs(r, "degree_id", degree));
        });
        JsonObject data;
        data["levels"] = api.presentAll(QStringLiteral("levels"), levels, 1);
        data["options"] = api.presentAll(QStringLiteral("options"), options, 1);
        data["option_degree_schools"] = api.presentAll(
            QStringLiteral("option_degree_schools"),
            store.select(QStringLiteral("option_degree_schools"), [&](const JsonObject& r) { return !degreeSchool || idIs(r, "degree_school_id", degreeSchool); }), 1);
        data["class_combinations"] = combinations;
        data["class_rooms"] = api.presentAll(QStringLiteral("class_rooms"), rooms, 1);
        return data;
    };
    api.on("GET", QStringLiteral("/academic-structure/filters-context"), [&api, &store, filters](const DemoRequest& req) {
        const qint64 ds = contextDegreeSchool(api, req);
        return DemoApi::ok(filters(ds, degreeOf(store, ds)));
    });
    api.on("GET", QStringLiteral("/academic-structure/class-combinations"), [&api, &store, filters](const DemoRequest& req) {
        qint64 degree = api.idOf(QStringLiteral("degrees"), req.query.value(QStringLiteral("degree_id")));
        qint64 ds = DemoApi::degreeSchoolId(req);
        if (degree && degreeOf(store, ds) != degree) ds = 0;
        return DemoApi::ok(filters(ds, degree));
    });
    api.on("GET", QStringLiteral("/academic-structure/class-rooms-context"), [&api, &store](const DemoRequest& req) {
        const qint64 ds = contextDegreeSchool(api, req);
        const qint64 level = api.idOf(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")));
        const qint64 option = api.idOf(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")));
        const auto rooms = store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
            return idIs(r, "degree_school_id", ds) && (!level || idIs(r, "level_id", level)) && (!option || idIs(r, "option_id", option));
        });
        JsonArray presented = api.presentAll(QStringLiteral("class_rooms"), rooms, 1);
        // Each class with the number of its students (the deliberation lists only classes that hold some).
        for (Json& room : presented)
            if (JsonObject* r = room.if_object()) (*r)["registrations_count"] = enrolledCount(store, DemoJson::id(*r));
        JsonObject data;
        data["class_rooms"] = std::move(presented);
        return DemoApi::ok(data);
    });
}

}  // namespace DemoRoutes
