// The planning aids of the timetable page: the teachers' scheduling priority, the common-core
// groups of a section and the weekly availability check. Registered after the timetable routes, so
// that these answers win over the older stand-ins.
#include "demo_server/demo_api.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_teaching.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace DemoRoutes {

namespace {

using DemoJson::str;

// The section a request names by "degree_school_id" (query or body), else its header's.
qint64 sectionOf(const DemoApi& api, const DemoRequest& req) {
    // The query string is read first and the body only when the query gives nothing. A key that
    // resolves to 0 falls back to the request's own section, just as a request without any key
    // does, so callers get no sign that the id they sent was unknown.
    QString key = req.query.value(QStringLiteral("degree_school_id"));
    if (key.isEmpty()) key = req.field("degree_school_id");
    const qint64 ds = key.isEmpty() ? 0 : api.idOf(QStringLiteral("degree_schools"), key);
    return ds ? ds : DemoApi::degreeSchoolId(req);
}

// Both the priority list and the common-core answer start from this selection, so a teacher whose
// holdings in the section are all inactive appears in neither. The match is on the holder's own
// section id, not on that of its class.
std::vector<JsonObject> holdersOf(const DemoStore& store, qint64 ds) {
    return store.select(QStringLiteral("course_holders"), [&](const JsonObject& r) {
        return DemoJson::id(r, "degree_school_id") == ds && DemoTeaching::holderIsActive(r);
    });
}

// The stored order of a section's prioritised teachers (user ids).
QList<qint64> priorityOrder(const DemoStore& store, qint64 ds) {
    // An empty list means that nothing is stored for the section. The first matching record alone
    // is read, which fits the PUT route below: it updates that same record instead of adding a
    // second one.
    QList<qint64> order;
    const auto held = store.select(QStringLiteral("teacher_priorities"),
                                   [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; });
    if (held.empty()) return order;
    if (const Json* ids = held.front().if_contains("teacher_ids"); ids && ids->is_array())
        for (const Json& id : ids->get_array()) {
            // The position in the list is the rank, so the ids are appended in stored order.
            // Integers are taken as they are and strings are parsed as decimal numbers; any other
            // kind of value is skipped and takes no position.
            if (id.is_int64())
                order << id.get_int64();
            else if (id.is_string())
                order << QString::fromUtf8(id.get_string().c_str()).toLongLong();
        }
    return order;
}

// The section's teachers with their weekly hours, courses and rank (1 for the first prioritised).
JsonArray priorityTeachers(const DemoStore& store, qint64 ds) {
    // Both maps are keyed by user id, so the rows come out in ascending user id and not in rank
    // order; a reader who wants the ranking has to sort on schedule_priority.
    QMap<qint64, double> hours;
    QMap<qint64, QSet<qint64>> courses;
    for (const JsonObject& h : holdersOf(store, ds)) {
        const auto course = store.findById(QStringLiteral("courses"), DemoJson::id(h, "course_id"));
        // Hours add up per holding while courses are kept as a set. A teacher who gives one 4-hour
        // course in two classes gets 8 weekly hours and a courses_count of 1. A holding whose
        // course is no longer stored adds 0 hours, but its course id is still counted.
        hours[DemoJson::id(h, "user_id")] += course ? DemoJson::number(*course, "weekly_hours") : 0;
        courses[DemoJson::id(h, "user_id")].insert(DemoJson::id(h, "course_id"));
    }
    const QList<qint64> order = priorityOrder(store, ds);
    JsonArray teachers;
    for (auto it = hours.cbegin(); it != hours.cend(); ++it) {
        const auto user = store.findById(QStringLiteral("users"), it.key());
        // A holding can outlive its user; such a teacher is left out, since the row needs the
        // user's uuid, name and email.
        if (!user) continue;
        JsonObject row{{"user_id", user->at("uuid")},      {"uuid", user->at("uuid")},
                       {"name", user->at("name")},         {"email", user->at("email")},
                       {"total_weekly_hours", it.value()}, {"courses_count", courses.value(it.key()).size()}};
        // indexOf counts from 0 and gives -1 when the teacher is not listed. With a stored order
        // of 8, 5, user 5 is at index 1 and gets priority 2, and user 9 gets null.
        const int rank = int(order.indexOf(it.key()));
        row["schedule_priority"] = rank >= 0 ? Json(rank + 1) : Json(nullptr);
        teachers.push_back(std::move(row));
    }
    return teachers;
}

// The course comes first and the room second, so course 12 in room 3 gives "12|3". The separator
// keeps pairs such as (1, 23) and (12, 3) apart. Writers and readers of these keys must keep the
// same order of arguments.
QString pairKey(qint64 course, qint64 room) {
    return QString::number(course) + QLatin1Char('|') + QString::number(room);
}

// Each stored group's pairs, keyed "course|class".
QMap<QString, qint64> groupedPairs(const std::vector<JsonObject>& groups) {
    // A pair maps to one group. Should two stored groups hold the same pair, the one read last
    // wins; the POST route keeps this from arising by taking the pairs of a saved group out of the
    // section's other groups.
    QMap<QString, qint64> out;
    for (const JsonObject& g : groups)
        if (const Json* items = g.if_contains("items"); items && items->is_array())
            for (const Json& item : items->get_array())
                if (item.is_object())
                    out[pairKey(DemoJson::id(item.get_object(), "course_id"),
                                DemoJson::id(item.get_object(), "class_room_id"))] = DemoJson::id(g);
    return out;
}

std::vector<JsonObject> groupsOf(const DemoStore& store, qint64 ds) {
    return store.select(QStringLiteral("tronc_commun_groups"),
                        [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; });
}

// The holdings that pass the filters are turned into items first, and the stored groups are then
// shown through those items. A group therefore displays just the pairs that an active teacher
// still holds and that the filters let through.
JsonObject troncCommun(const DemoApi& api, const DemoStore& store, qint64 ds, const DemoRequest& req) {
    // For this filter and the two after it, 0 means "no filter": it results from an absent
    // parameter, and an id that resolves to 0 has the same effect.
    const qint64 level = req.query.contains(QStringLiteral("level_id"))
                             ? api.idOf(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")))
                             : 0;
    const qint64 option = req.query.contains(QStringLiteral("option_id"))
                              ? api.idOf(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")))
                              : 0;
    const qint64 onlyRoom =
        req.query.contains(QStringLiteral("class_room_id"))
            ? api.idOf(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")))
            : 0;
    const std::vector<JsonObject> groups = groupsOf(store, ds);
    // This must be ready before the holders are walked, because each item states whether its pair
    // already belongs to a group and to which one.
    const QMap<QString, qint64> grouped = groupedPairs(groups);
    QMap<qint64, JsonArray> coursesByTeacher;
    QMap<QString, JsonObject> pairItems;
    QMap<qint64, JsonObject> rooms;
    for (const JsonObject& h : holdersOf(store, ds)) {
        const auto course = store.findById(QStringLiteral("courses"), DemoJson::id(h, "course_id"));
        const auto room = store.findById(QStringLiteral("class_rooms"), DemoJson::id(h, "class_room_id"));
        // An item copies the titles of both records, so a holding that lacks either of them cannot
        // be shown.
        if (!course || !room) continue;
        // Level and option are compared on the class, not on the course.
        if (level && DemoJson::id(*room, "level_id") != level) continue;
        if (option && DemoJson::id(*room, "option_id") != option) continue;
        if (onlyRoom && DemoJson::id(*room) != onlyRoom) continue;
        const QString key = pairKey(DemoJson::id(*course), DemoJson::id(*room));
        JsonObject item{{"course_id", DemoJson::id(*course)},
                        {"course_title", course->at("title")},
                        {"class_room_id", DemoJson::id(*room)},
                        {"class_room_title", room->at("title")},
                        {"study_hours", DemoJson::number(*course, "weekly_hours")},
                        {"in_group", grouped.contains(key)}};
        item["group_id"] = grouped.contains(key) ? Json(grouped.value(key)) : Json(nullptr);
        // The item is stored twice: by pair, for the groups further down, and under its teacher.
        // If two active holders share a pair, both teachers list it while pairItems keeps a single
        // entry.
        pairItems[key] = item;
        coursesByTeacher[DemoJson::id(h, "user_id")].push_back(item);
        // Keying by room id lists a class once, however many courses are held in it.
        rooms[DemoJson::id(*room)] = api.present(QStringLiteral("class_rooms"), *room, 1);
    }
    JsonArray teachers;
    for (auto it = coursesByTeacher.cbegin(); it != coursesByTeacher.cend(); ++it) {
        const auto user = store.findById(QStringLiteral("users"), it.key());
        if (!user) continue;
        teachers.push_back(JsonObject{{"id", it.key()}, {"name", user->at("name")}, {"courses", it.value()}});
    }
    JsonArray groupList;
    int index = 0;
    for (const JsonObject& g : groups) {
        const auto user = store.findById(QStringLiteral("users"), DemoJson::id(g, "user_id"));
        JsonArray classes;
        QString title;
        if (const Json* items = g.if_contains("items"); items && items->is_array())
            for (const Json& item : items->get_array()) {
                if (!item.is_object()) continue;
                const QString key = pairKey(DemoJson::id(item.get_object(), "course_id"),
                                            DemoJson::id(item.get_object(), "class_room_id"));
                // The stored item carries ids alone; titles and hours come from pairItems. A pair
                // missing there was filtered out or has no active holder any more, and it is
                // passed over without changing the stored group.
                if (!pairItems.contains(key)) continue;
                classes.push_back(pairItems.value(key));
                // The group is titled after its first displayed pair that has a course title, so a
                // filter that hides that pair can change the title.
                if (title.isEmpty()) title = DemoJson::text(pairItems.value(key), "course_title");
            }
        if (classes.empty()) continue;  // outside the filters
        // The index advances for displayed groups alone, which keeps the colours consecutive. With
        // three groups of which the second is filtered out, the first and third get 0 and 1, so a
        // group's colour index is not a lasting property of it.
        groupList.push_back(JsonObject{{"id", DemoJson::id(g)},
                                       {"teacher_id", DemoJson::id(g, "user_id")},
                                       {"teacher_name", user ? user->at("name") : Json("")},
                                       {"course_title", str(title)},
                                       {"color_index", index++},
                                       {"classes", classes}});
    }
    JsonArray roomList;
    // as_const makes the loop use the const iterators, so the shared Qt container is not detached
    // and copied.
    for (const JsonObject& r : std::as_const(rooms)) roomList.push_back(r);
    return JsonObject{{"teachers", teachers}, {"groups", groupList}, {"class_rooms", roomList}};
}

}  // namespace

// The handlers keep references to the api and its store, so both must outlive the registered
// routes.
void registerPlanning(DemoApi& api) {
    DemoStore& store = api.store();

    api.on("GET", QStringLiteral("/schedules/proposal/teacher-priority"), [&api, &store](const DemoRequest& req) {
        return DemoApi::ok(priorityTeachers(store, sectionOf(api, req)));
    });
    api.on("PUT", QStringLiteral("/schedules/proposal/teacher-priority"), [&api, &store](const DemoRequest& req) {
        if (!req.json)
            return DemoApi::invalid(
                {{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const qint64 ds = sectionOf(api, req);
        // The ids are resolved to numeric user ids before storage, which is the form priorityOrder
        // compares with the holders' user ids. The list replaces the former order as a whole: a
        // missing or non-array "teacher_ids" stores an empty list and so clears the section's
        // ranks.
        JsonArray ids;
        if (const Json* list = req.json->if_contains("teacher_ids"); list && list->is_array())
            for (const Json& id : list->get_array())
                if (id.is_string() || id.is_int64())
                    ids.push_back(api.idOf(QStringLiteral("users"), id.is_string()
                                                                        ? QString::fromUtf8(id.get_string().c_str())
                                                                        : QString::number(id.get_int64())));
        const auto held = store.select(QStringLiteral("teacher_priorities"),
                                       [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; });
        // A section has one record, inserted on the first save and updated afterwards. The update
        // names the list alone and leaves the section id out.
        if (held.empty())
            store.insert(QStringLiteral("teacher_priorities"),
                         JsonObject{{"degree_school_id", ds}, {"teacher_ids", ids}});
        else
            store.update(QStringLiteral("teacher_priorities"), QString::number(DemoJson::id(held.front())),
                         JsonObject{{"teacher_ids", ids}});
        // The answer is read back from the store after the write, so it already carries the new
        // ranks.
        return DemoApi::ok(priorityTeachers(store, ds), QStringLiteral("Priorité enregistrée"));
    });

    api.on("GET", QStringLiteral("/schedules/tronc-commun"), [&api, &store](const DemoRequest& req) {
        return DemoApi::ok(troncCommun(api, store, sectionOf(api, req), req));
    });
    // A group's pairs leave any other group they were in; with "group_id" the group is replaced.
    api.on("POST", QStringLiteral("/schedules/tronc-commun"), [&api, &store](const DemoRequest& req) {
        if (!req.json)
            return DemoApi::invalid(
                {{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("user_id"), QStringLiteral("enseignant")}}))
            return *refused;
        const qint64 ds = sectionOf(api, req);
        // The accepted pairs are kept in two forms: items is what gets stored, and keys is what
        // the other groups are searched with below.
        JsonArray items;
        QSet<QString> keys;
        if (const Json* list = req.json->if_contains("items"); list && list->is_array())
            for (const Json& item : list->get_array()) {
                if (!item.is_object()) continue;
                const qint64 course =
                    api.idOf(QStringLiteral("courses"), DemoJson::text(item.get_object(), "course_id"));
                const qint64 room =
                    api.idOf(QStringLiteral("class_rooms"), DemoJson::text(item.get_object(), "class_room_id"));
                // Pairs whose course or class does not resolve are dropped before the count is
                // checked. Three pairs sent with one unknown class still make a group of two; two
                // sent with one unknown are refused.
                if (!course || !room) continue;
                keys.insert(pairKey(course, room));
                items.push_back(JsonObject{{"course_id", course}, {"class_room_id", room}});
            }
        if (items.size() < 2)
            return DemoApi::invalid({{QStringLiteral("items"), QStringLiteral("Sélectionnez au moins 2 classes.")}});
        const QString groupKey = req.field("group_id");
        // 0 stands for a new group. Text that is not a number also parses to 0 and so creates a
        // group instead of editing one.
        const qint64 editedId = groupKey.isEmpty() ? 0 : groupKey.toLongLong();
        // This check comes before the loop that rewrites the other groups, so a request for an
        // unknown group leaves the store as it was.
        if (editedId && !store.findById(QStringLiteral("tronc_commun_groups"), editedId))
            return DemoApi::notFound(QStringLiteral("Tronc commun introuvable"));
        // groupsOf returns its own vector, which allows records to be removed and updated while it
        // is being walked.
        for (const JsonObject& g : groupsOf(store, ds)) {
            // The edited group is skipped because its items are replaced as a whole further down;
            // stripping it here could even remove the record that the later update relies on.
            if (DemoJson::id(g) == editedId) continue;
            JsonArray kept;
            if (const Json* list = g.if_contains("items"); list && list->is_array())
                for (const Json& item : list->get_array())
                    if (item.is_object() && !keys.contains(pairKey(DemoJson::id(item.get_object(), "course_id"),
                                                                   DemoJson::id(item.get_object(), "class_room_id"))))
                        kept.push_back(item);
            const QString id = QString::number(DemoJson::id(g));
            // A group needs two pairs to mean anything. One holding A, B and C that loses A is
            // updated to B and C; one holding A and B that loses A is removed.
            if (kept.size() < 2)
                store.remove(QStringLiteral("tronc_commun_groups"), id);
            else
                store.update(QStringLiteral("tronc_commun_groups"), id, JsonObject{{"items", kept}});
        }
        const qint64 teacher = api.idOf(QStringLiteral("users"), req.field("user_id"));
        JsonObject group{{"degree_school_id", ds}, {"user_id", teacher}, {"items", items}};
        // The update result is dereferenced without a test: the record was found above and the
        // loop did not touch it.
        const JsonObject saved =
            editedId ? *store.update(QStringLiteral("tronc_commun_groups"), QString::number(editedId), group)
                     : store.insert(QStringLiteral("tronc_commun_groups"), group).record;
        return DemoApi::ok(saved, QStringLiteral("Tronc commun enregistré"));
    });
    api.on("DELETE", QStringLiteral("/schedules/tronc-commun/*"), [&store](const DemoRequest& req) {
        if (!store.remove(QStringLiteral("tronc_commun_groups"), req.param(0)))
            return DemoApi::notFound(QStringLiteral("Tronc commun introuvable"));
        return DemoApi::ok(Json(nullptr), QStringLiteral("Tronc commun supprimé"));
    });

    // A section's stored weeks: a teacher with a stored week has configured it.
    api.on("GET", QStringLiteral("/teacher-availabilities/degree-school/*"), [&api, &store](const DemoRequest& req) {
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        JsonArray weeks;
        // The loop takes each week by value, since it is altered for the answer; the stored record
        // keeps its numeric user id. When the user is not found, that numeric id is what gets
        // sent.
        for (JsonObject week : store.select(QStringLiteral("teacher_availabilities"), [&](const JsonObject& r) {
                 return DemoJson::id(r, "degree_school_id") == ds;
             })) {
            week["configured"] = true;
            // The teacher by uuid, as the weekly loads name them.
            if (const auto user = store.findById(QStringLiteral("users"), DemoJson::id(week, "user_id")))
                week["user_id"] = user->at("uuid");
            weeks.push_back(std::move(week));
        }
        return DemoApi::ok(weeks);
    });
}

}  // namespace DemoRoutes
