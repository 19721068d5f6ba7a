// Timetables (with the generation job's states), attendance, and communication.
#include "demo_server/demo_api.h"
#include "demo_server/demo_rights.h"
#include "demo_server/demo_route_options.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_teaching.h"

#include "core/utils/pagination_slice.h"

#include <QDateTime>
#include <QSet>

#include <boost/json.hpp>

#include <algorithm>

namespace DemoRoutes {

namespace {

using Paging = DemoApi::ListOptions::Paging;
using DemoJson::str;

// This area's writes all take the degree school of the request.
DemoApi::WriteOptions needs(std::initializer_list<std::pair<const char*, const char*>> fields) { return writeNeeds(fields, true); }

}  // namespace

// Registers the timetable, attendance, announcement, activity and notification routes on the api.
// The handlers outlive this call, so the local helper lambdas (setting, saveSetting, rulesScope
// and the like) are captured by value, while api and store are captured by reference and must stay
// alive as long as requests are served. A new handler that captured a local helper by reference
// would use it after it is gone.
void registerSchedule(DemoApi& api) {
    DemoStore& store = api.store();

    api.resource(QStringLiteral("/schedules"), QStringLiteral("schedules"), byPath({}, Paging::Never), needs({{"class_room_id", "classe"}}));

    // A section's timetable context: its classes (narrowed to a level and an option, or to one
    // class, when asked), their courses, the section's study days and hours and the slots of those
    // classes, or of one teacher's courses when a teacher is named.
    api.on("GET", QStringLiteral("/academic-structure/schedules-context"), [&api, &store](const DemoRequest& req) {
        // idOf turns the id text of the query into a store id, and 0 stands for "no such record or
        // not asked". The section named in the query wins; without one the degree school of the
        // request is used.
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        const qint64 level = api.idOf(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")));
        const qint64 option = api.idOf(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")));
        const qint64 teacher = api.idOf(QStringLiteral("users"), req.query.value(QStringLiteral("teacher_id")));
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")));
        // The section must match, while a filter whose id is 0 is skipped. With level 3 and no
        // option or class, each class of level 3 in the section passes, whatever its option.
        const auto rooms = store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
            return DemoJson::id(r, "degree_school_id") == ds && (!level || DemoJson::id(r, "level_id") == level) &&
                   (!option || DemoJson::id(r, "option_id") == option) && (!room || DemoJson::id(r) == room);
        });
        // Gathered from the classes already narrowed, so the courses and slots below follow the
        // same filters without repeating them.
        QSet<qint64> roomIds, levels, options;
        for (const JsonObject& r : rooms) {
            roomIds.insert(DemoJson::id(r));
            levels.insert(DemoJson::id(r, "level_id"));
            options.insert(DemoJson::id(r, "option_id"));
        }
        // The pair is needed because a course can be held by different teachers in different
        // classes. The bar keeps the ids apart: course 1 in class 23 gives "1|23" and course 12 in
        // class 3 gives "12|3".
        QSet<QString> taught;  // "course|class" pairs of the teacher
        // Without a teacher the set stays empty, and the slot filter below then doesn't consult
        // it. With a teacher who holds nothing it is empty too, and no slot passes.
        if (teacher)
            for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& r) {
                     return DemoJson::id(r, "user_id") == teacher && DemoTeaching::holderIsActive(r);
                 }))
                taught.insert(QString::number(DemoJson::id(h, "course_id")) + u'|' +
                              QString::number(DemoJson::id(h, "class_room_id")));
        JsonObject data;
        data["class_rooms"] = api.presentAll(QStringLiteral("class_rooms"), rooms, 1);
        data["courses"] = api.presentAll(QStringLiteral("courses"),
                                         store.select(QStringLiteral("courses"),
                                                      [&](const JsonObject& c) {
                                                          return levels.contains(DemoJson::id(c, "level_id")) &&
                                                                 options.contains(DemoJson::id(c, "option_id"));
                                                      }),
                                         1);
        // Study days and hours belong to the section as a whole, so the level, option, class and
        // teacher filters leave them untouched.
        data["study_days"] =
            api.presentAll(QStringLiteral("study_days"),
                           store.select(QStringLiteral("study_days"),
                                        [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; }),
                           0);
        data["study_hours"] =
            api.presentAll(QStringLiteral("study_hours"),
                           store.select(QStringLiteral("study_hours"),
                                        [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; }),
                           0);
        data["schedules"] = api.presentAll(
            QStringLiteral("schedules"),
            store.select(QStringLiteral("schedules"),
                         [&](const JsonObject& r) {
                             // The class test comes first and applies with or without a teacher. A
                             // slot of the teacher's course in a class outside the narrowed list
                             // is therefore left out.
                             if (!roomIds.contains(DemoJson::id(r, "class_room_id"))) return false;
                             return !teacher || taught.contains(QString::number(DemoJson::id(r, "course_id")) + u'|' +
                                                                QString::number(DemoJson::id(r, "class_room_id")));
                         }),
            1);
        return DemoApi::ok(data);
    });
    // The section's courses that no active holder teaches in their class, with the section's teachers.
    api.on("GET", QStringLiteral("/schedules/unassigned-courses"), [&api, &store](const DemoRequest& req) {
        // Same resolution of section and filters as in the timetable context, so both routes
        // select the same classes for the same query.
        qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        const qint64 level = api.idOf(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")));
        const qint64 option = api.idOf(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")));
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")));
        const auto rooms = store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
            return DemoJson::id(r, "degree_school_id") == ds && (!level || DemoJson::id(r, "level_id") == level) &&
                   (!option || DemoJson::id(r, "option_id") == option) && (!room || DemoJson::id(r) == room);
        });
        // Two results come out of one pass over the holders: the pairs "course|class" already
        // taken, and the weekly load of each teacher of the section.
        QSet<QString> held;
        // Keyed by user id, with the summed weekly hours and the number of courses held. The map
        // is ordered, so the teachers are answered by ascending store id.
        QMap<qint64, std::pair<double, int>> loads;
        for (const JsonObject& h : store.select(QStringLiteral("course_holders"), [&](const JsonObject& r) {
                 return DemoJson::text(r, "status") != QLatin1String("inactive");
             })) {
            // Recorded before the section test that follows, so a pair counts as held whatever
            // section its holder record names.
            held.insert(QString::number(DemoJson::id(h, "course_id")) + u'|' +
                        QString::number(DemoJson::id(h, "class_room_id")));
            // From here on only this section's holders count: a teacher's hours in another section
            // are not part of the load answered.
            if (DemoJson::id(h, "degree_school_id") != ds) continue;
            const auto course = store.findById(QStringLiteral("courses"), DemoJson::id(h, "course_id"));
            // The first access creates the entry at 0 hours and 0 courses, so no separate
            // initialization is needed.
            auto& load = loads[DemoJson::id(h, "user_id")];
            // A holder whose course record is gone adds no hours but still counts as a course. Two
            // holders with courses of 4 and 2 weekly hours give a load of 6 hours and 2 courses.
            load.first += course ? DemoJson::number(*course, "weekly_hours") : 0;
            load.second += 1;
        }
        JsonArray unassigned;
        // Each class is matched with the courses of its own level and option, so a course that
        // lacks a holder in two classes is listed twice, once for each class.
        for (const JsonObject& r : rooms)
            for (const JsonObject& c : store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
                     return DemoJson::id(c, "level_id") == DemoJson::id(r, "level_id") &&
                            DemoJson::id(c, "option_id") == DemoJson::id(r, "option_id");
                 })) {
                // The key has to be built in the same order as in the held set, course first and
                // class second, or no pair would ever match.
                if (held.contains(QString::number(DemoJson::id(c)) + u'|' + QString::number(DemoJson::id(r)))) continue;
                // at() throws when the key is absent, so the course and class records must carry a
                // uuid and a title.
                unassigned.push_back(JsonObject{{"course_id", c.at("uuid")},
                                                {"course_title", c.at("title")},
                                                {"class_room_id", r.at("uuid")},
                                                {"class_room_title", r.at("title")},
                                                {"study_hours", DemoJson::number(c, "weekly_hours")}});
            }
        JsonArray teachers;
        // The teachers come from the loads, so a user with no active holder in the section is not
        // listed, and a holder whose user record no longer exists is passed over.
        for (auto it = loads.cbegin(); it != loads.cend(); ++it)
            if (const auto user = store.findById(QStringLiteral("users"), it.key()))
                teachers.push_back(JsonObject{{"id", user->at("uuid")},
                                              {"name", user->at("name")},
                                              {"email", user->at("email")},
                                              {"total_weekly_hours", it.value().first},
                                              {"courses_count", it.value().second}});
        JsonObject data;
        data["unassigned_courses"] = unassigned;
        data["class_rooms"] = api.presentAll(QStringLiteral("class_rooms"), rooms, 1);
        data["teachers"] = teachers;
        // The year is looked up in the condition itself. When no year is current, the answer
        // simply has no school_year_id, rather than a null one.
        if (const auto year = store.select(QStringLiteral("school_years"),
                                           [](const JsonObject& y) {
                                               // is_bool is tested before as_bool, which throws on
                                               // any other kind of value. Only a real JSON true
                                               // marks the current year; a 1 or a "true" doesn't.
                                               return y.contains("is_current") && y.at("is_current").is_bool() &&
                                                      y.at("is_current").as_bool();
                                           });
            !year.empty())
            data["school_year_id"] = year.front().at("uuid");
        return DemoApi::ok(data);
    });
    api.on("POST", QStringLiteral("/timetables/solutions/*/publish"), [](const DemoRequest&) {
        return DemoApi::ok(Json(nullptr), QStringLiteral("Horaire publié"));
    });

    // --- timetable rules and availabilities: one record per section (or per teacher of a section),
    // a default until it is written.
    const auto setting = [&api, &store](const QString& collection, const JsonObject& key, JsonObject defaults) {
        // A record matches when each field of the key has the same text in it. With the two-field
        // key of an availability, both the teacher and the section must agree.
        const auto held = store.select(collection, [&](const JsonObject& r) {
            // The key of a JSON object is a string view, which is not guaranteed to end in a null
            // character. Copying it into a std::string gives text() a proper C string, and the
            // temporary lives until the call is over.
            for (const auto& k : key)
                if (!DemoJson::sameText(r.if_contains(k.key()), DemoJson::text(key, std::string(k.key()).c_str()))) return false;
            return true;
        });
        // The first match is answered. Reading writes nothing: when no record exists, the defaults
        // go back without being inserted, so they carry no id or uuid from the store.
        if (!held.empty()) return api.present(collection, held.front());
        // The key fields are added to the defaults, so the caller can tell whose setting it is
        // even before one has been written. They replace a default of the same name.
        for (const auto& k : key) defaults[k.key()] = k.value();
        return defaults;
    };
    // The writing side of setting. It looks for the record with the same comparison, so what is
    // saved under a key is what the next read of that key finds, and a second save updates the
    // record instead of adding another.
    const auto saveSetting = [&store](const QString& collection, const JsonObject& key, const JsonObject& body) {
        const auto held = store.select(collection, [&](const JsonObject& r) {
            for (const auto& k : key)
                if (!DemoJson::sameText(r.if_contains(k.key()), DemoJson::text(key, std::string(k.key()).c_str()))) return false;
            return true;
        });
        // The body goes in first and the key over it. A body that names section 9 in a request for
        // section 4 is thus stored under section 4.
        JsonObject row = body;
        for (const auto& k : key) row[k.key()] = k.value();
        // The record was found just above, so update is expected to answer one and its result is
        // dereferenced without a test. The row is addressed by its store id written as text.
        if (!held.empty()) return *store.update(collection, QString::number(DemoJson::id(held.front())), row);
        return store.insert(collection, row).record;
    };
    // A section's rules: its settings as last written (defaults until then), with the study days it
    // keeps, its study hours and its classes, as the rules card reads them.
    const auto uuidOf = [](const JsonObject& row) {
        // A record without a uuid is named by its store id, so that rows always have an id to send
        // back.
        const QString uuid = DemoJson::text(row, "uuid");
        return uuid.isEmpty() ? QString::number(DemoJson::id(row)) : uuid;
    };
    const auto sectionClasses = [&store](qint64 ds) {
        return store.select(QStringLiteral("class_rooms"),
                            [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; });
    };
    // The path names a section of a school (a degree school) or, for the super administrator, who
    // works in no school, a section of the catalogue (a degree): its rules are kept apart, under
    // the degree, with the study days and hours its schools use (one of each title).
    struct RulesScope {
        // An id of 0 means "not this kind". rulesScope fills at most one of the two, and both stay
        // 0 when the path names nothing known.
        qint64 degreeSchool = 0;
        qint64 degree = 0;
        // The rules of a school's section are stored under degree_school_id and those of a
        // catalogue section under degree_id, so equal numbers in the two collections can't
        // collide. Callers refuse a scope with both ids at 0 first; otherwise the key would be a
        // degree_id of 0.
        JsonObject key() const {
            return degreeSchool ? JsonObject{{"degree_school_id", degreeSchool}} : JsonObject{{"degree_id", degree}};
        }
    };
    // The degree school is tried first, so an id that fits both a degree school and a degree means
    // the degree school.
    const auto rulesScope = [&api](const QString& id) {
        RulesScope scope;
        scope.degreeSchool = api.idOf(QStringLiteral("degree_schools"), id);
        if (!scope.degreeSchool) scope.degree = api.idOf(QStringLiteral("degrees"), id);
        return scope;
    };
    // Rows of a study day or hour collection for either kind of scope. A degree school has its
    // rows directly; a degree reaches them through the degree schools that point to it.
    const auto scopeRows = [&store](const QString& collection, const RulesScope& scope) {
        if (scope.degreeSchool)
            return store.select(collection, [&](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == scope.degreeSchool; });
        // First step for a degree: the ids of the degree schools that teach it. When there are
        // none the set is empty and the answer has no rows.
        QSet<qint64> schools;
        for (const JsonObject& ds : store.select(QStringLiteral("degree_schools"),
                                                 [&](const JsonObject& r) { return DemoJson::id(r, "degree_id") == scope.degree; }))
            schools.insert(DemoJson::id(ds));
        // The titles met so far live outside the filter, which changes them as it runs. The result
        // therefore depends on the filter being called once for each record, and the first row
        // with a title is the one kept.
        QSet<QString> titles;
        return store.select(collection, [&](const JsonObject& r) {
            if (!schools.contains(DemoJson::id(r, "degree_school_id"))) return false;
            const QString title = DemoJson::text(r, "title");
            // If two schools both have a day titled "Lundi", the first passes and the second is
            // dropped. Titles are compared exactly, so a different case or spelling counts as
            // another title.
            if (titles.contains(title)) return false;
            titles.insert(title);
            return true;
        });
    };
    api.on("GET", QStringLiteral("/degree-schools/*/timetable-rules"), [&api, setting, uuidOf, sectionClasses, rulesScope, scopeRows](const DemoRequest& req) {
        const RulesScope scope = rulesScope(req.param(0));
        // Must come before scope.key(), which assumes that one of the two ids is set.
        if (!scope.degreeSchool && !scope.degree) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        // The defaults are empty here. Until rules are written the object holds just the key
        // field, which the next step removes, so the settings come out as an empty object.
        JsonObject settings = setting(QStringLiteral("timetable_rules"), scope.key(), {});
        // Identity, ownership and time stamps belong to the stored record, not to the rules.
        // Erasing a key that isn't there does nothing, so the same list serves both kinds of scope
        // and the unwritten default.
        for (const char* own : {"id", "uuid", "degree_school_id", "degree_id", "created_at", "updated_at"}) settings.erase(own);
        // Stays an empty list for a catalogue section, which has no classes of its own.
        JsonArray classes;
        if (scope.degreeSchool)
            for (const JsonObject& room : sectionClasses(scope.degreeSchool))
                classes.push_back(JsonObject{{"id", DemoJson::str(uuidOf(room))}, {"title", room.at("title")}});
        JsonObject data;
        data["settings"] = settings;
        // scopeRows hides the kind of scope, so study hours and study days are read the same way
        // for a school and for the catalogue.
        data["study_hours"] = api.presentAll(QStringLiteral("study_hours"), scopeRows(QStringLiteral("study_hours"), scope), 0);
        data["study_days"] = api.presentAll(QStringLiteral("study_days"), scopeRows(QStringLiteral("study_days"), scope), 0);
        data["detected_breaks"] = JsonArray();
        data["classes"] = classes;
        return DemoApi::ok(data);
    });
    api.on("PUT", QStringLiteral("/degree-schools/*/timetable-rules"), [saveSetting, rulesScope](const DemoRequest& req) {
        const RulesScope scope = rulesScope(req.param(0));
        // The checks come before the write, so an unknown section or a body that isn't JSON leaves
        // the store as it was.
        if (!scope.degreeSchool && !scope.degree) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // The body is stored as sent, apart from the key field, which comes from the path.
        JsonObject saved = saveSetting(QStringLiteral("timetable_rules"), scope.key(), *req.json);
        // The same fields are removed as when reading, so the answer to a save has the form of the
        // "settings" block of the GET.
        for (const char* own : {"id", "uuid", "degree_school_id", "degree_id", "created_at", "updated_at"}) saved.erase(own);
        return DemoApi::ok(saved, QStringLiteral("Règles enregistrées"));
    });
    // Each course a class of the section takes, with its timing ("all" until one is written), its
    // class's title and the course's; searched over both titles, 15 to a page.
    const auto timingRows = [&api, &store, uuidOf, sectionClasses](const DemoRequest& req, qint64 ds) {
        // Filters come from the query, with 0 meaning all classes of the section. The bulk update
        // relies on this: it places its own filters in the query of a copied request.
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")));
        // Lowered once here and compared with lowered titles, so the search ignores case. An empty
        // or blank search lets each row through.
        const QString search = req.query.value(QStringLiteral("search")).trimmed().toLower();
        std::vector<JsonObject> rows;
        for (const JsonObject& klass : sectionClasses(ds)) {
            if (room && DemoJson::id(klass) != room) continue;
            // Rows start from the active holders of the class, not from the list of courses, so a
            // course that nobody holds in the class does not appear.
            const auto holders = store.select(QStringLiteral("course_holders"), [&](const JsonObject& h) {
                return DemoJson::id(h, "class_room_id") == DemoJson::id(klass) && DemoTeaching::holderIsActive(h);
            });
            for (const JsonObject& holder : holders) {
                const auto course = store.findById(QStringLiteral("courses"), DemoJson::id(holder, "course_id"));
                // A holder can point to a course that no longer exists; it gives no row.
                if (!course) continue;
                const QString title = DemoJson::text(*course, "title");
                const QString label = DemoJson::text(klass, "title");
                // One of the two titles is enough: a search for "math" keeps a course titled
                // "Mathématiques" in whatever class, and also each course of a class with "math"
                // in its own title.
                if (!search.isEmpty() && !title.toLower().contains(search) && !label.toLower().contains(search)) continue;
                // Looked up by the store ids of the course and the class, the form in which
                // writeTiming saves them.
                const auto timing = store.select(QStringLiteral("course_timings"), [&](const JsonObject& t) {
                    return DemoJson::id(t, "course_id") == DemoJson::id(*course) && DemoJson::id(t, "class_room_id") == DemoJson::id(klass);
                });
                // Starts as the unwritten timing: every period allowed by the preset "all", no
                // chosen hours, no daily maximum. "inherited" tells the client whether a timing of
                // its own exists for this pair.
                JsonObject row{{"course_id", DemoJson::str(uuidOf(*course))},
                               {"class_room_id", DemoJson::str(uuidOf(klass))},
                               {"title", DemoJson::str(title)},
                               {"class_label", DemoJson::str(label)},
                               {"inherited", timing.empty()},
                               {"preset", "all"},
                               {"study_hour_ids", JsonArray()},
                               {"max_periods_per_day", nullptr}};
                // A written timing replaces the defaults field by field, and a field it lacks
                // keeps its default. "last_n" has no default, so it appears only in rows whose
                // timing holds it.
                if (!timing.empty())
                    for (const char* key : {"preset", "last_n", "study_hour_ids", "max_periods_per_day"})
                        if (const Json* value = timing.front().if_contains(key)) row[key] = *value;
                rows.push_back(std::move(row));
            }
        }
        return rows;
    };
    // Writes one course's timing in one class, keyed by their store ids; answers it with the ids sent.
    const auto writeTiming = [&api, saveSetting](const QString& courseKey, const QString& classKey, const JsonObject& body) {
        // Both keys are resolved before anything is written. An unknown course or class gives an
        // empty optional, which the single route answers as not found and the bulk route leaves
        // out of its count.
        const qint64 course = api.idOf(QStringLiteral("courses"), courseKey);
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), classKey);
        // Both returns spell out std::optional<JsonObject>, because the lambda's return type is
        // deduced and has to be the same in each of them.
        if (!course || !room) return std::optional<JsonObject>();
        JsonObject timing;
        // Only the timing fields are taken from the body. In a bulk request the same body also
        // carries the selection and the filters, which must not end up in the stored timing.
        for (const char* key : {"preset", "last_n", "study_hour_ids", "max_periods_per_day"})
            if (const Json* value = body.if_contains(key)) timing[key] = *value;
        // Written as null when the body leaves it out, so a switch to a preset that sends no
        // last_n doesn't leave the earlier number in the record.
        if (!body.contains("last_n")) timing["last_n"] = nullptr;
        JsonObject saved = saveSetting(QStringLiteral("course_timings"), {{"course_id", course}, {"class_room_id", room}}, timing);
        // The record is stored with numeric ids; the caller gets back the ids it used, so it can
        // match the answer to its own row.
        saved["course_id"] = DemoJson::str(courseKey);
        saved["class_room_id"] = DemoJson::str(classKey);
        return std::optional<JsonObject>(saved);
    };
    api.on("GET", QStringLiteral("/degree-schools/*/timetable-rules/courses"), [timingRows, rulesScope](const DemoRequest& req) {
        const RulesScope scope = rulesScope(req.param(0));
        if (!scope.degreeSchool && !scope.degree) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        // A section of the catalogue has no classes, hence no course of its own.
        const std::vector<JsonObject> rows = scope.degreeSchool ? timingRows(req, scope.degreeSchool) : std::vector<JsonObject>();
        // The default of 15 applies when the parameter is absent. Text that is not a number
        // becomes 0 and is raised to 1, which also keeps the division below from dividing by zero.
        const int perPage = std::max(1, req.query.value(QStringLiteral("per_page"), QStringLiteral("15")).toInt());
        const int total = int(rows.size());
        // Rounds up: 31 rows at 15 a page give 45 / 15 = 3 pages, and 30 rows give 44 / 15 = 2. No
        // rows give 0, raised to 1, because the clamp below needs an upper bound no smaller than
        // its lower one.
        const int lastPage = std::max(1, (total + perPage - 1) / perPage);
        // A page out of range is brought to the nearest one: page 9 of 3 answers page 3, and 0 or
        // unreadable text answers page 1. The corrected number is the one sent back.
        const int page = std::clamp(req.query.value(QStringLiteral("page"), QStringLiteral("1")).toInt(), 1, lastPage);
        JsonArray data;
        // For page 3 of 31 rows, i runs from 30 to below min(31, 45), which gives one row. An
        // empty list gives no pass at all.
        for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(rows[size_t(i)]);
        return DemoApi::ok(JsonObject{{"data", data}, {"current_page", page}, {"last_page", lastPage}, {"per_page", perPage}, {"total", total}});
    });
    // The selection's pairs, or every course the class filter and the search select.
    api.on("PUT", QStringLiteral("/degree-schools/*/timetable-rules/courses/bulk"), [&api, timingRows, writeTiming](const DemoRequest& req) {
        // Only a degree school is accepted here, since a catalogue section has no classes and so
        // no course timings to change.
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0));
        if (!ds) return DemoApi::notFound(QStringLiteral("Section introuvable"));
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        QList<QPair<QString, QString>> pairs;
        // apply_to_filtered has priority: when it is true the items are not read. It has to be a
        // JSON true; any other value falls through to the items.
        const Json* all = req.json->if_contains("apply_to_filtered");
        if (all && all->is_bool() && all->get_bool()) {
            // timingRows reads its filters from the query, while this request carries them in the
            // body. A copy is adjusted because the request itself is const, and the rows written
            // are then those the listing shows for the same filters, over all its pages.
            DemoRequest filters = req;
            filters.query.insert(QStringLiteral("class_room_id"), req.field("class_room_id"));
            filters.query.insert(QStringLiteral("search"), req.field("search"));
            for (const JsonObject& row : timingRows(filters, ds)) pairs.append({DemoJson::text(row, "course_id"), DemoJson::text(row, "class_room_id")});
        } else if (const Json* items = req.json->if_contains("items"); items && items->is_array()) {
            // Entries that are not objects are passed over. An incomplete pair is still added, and
            // writeTiming decides whether its ids lead to a record.
            for (const Json& item : items->get_array())
                if (item.is_object())
                    pairs.append({DemoJson::text(item.get_object(), "course_id"), DemoJson::text(item.get_object(), "class_room_id")});
        }
        // Counts the writes that succeeded, not the pairs asked. Three pairs of which one names an
        // unknown class give 2.
        int updated = 0;
        // The whole selection receives the same timing, read from the top level of the body and
        // not from the individual items.
        for (const auto& [course, klass] : pairs)
            if (writeTiming(course, klass, *req.json)) ++updated;
        return DemoApi::ok(JsonObject{{"updated", updated}}, QStringLiteral("Cours mis à jour"));
    });
    api.on("PUT", QStringLiteral("/degree-schools/*/timetable-rules/courses/*"), [writeTiming](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // The first wildcard of the path is the section and the second the course, hence param(1).
        // The class comes from the body, since a timing belongs to a course in one class.
        const auto saved = writeTiming(req.param(1), req.field("class_room_id"), *req.json);
        if (!saved) return DemoApi::notFound(QStringLiteral("Cours ou classe introuvable"));
        return DemoApi::ok(*saved, QStringLiteral("Heures du cours enregistrées"));
    });
    api.on("GET", QStringLiteral("/teacher-availabilities"), [&api, &store, setting](const DemoRequest& req) {
        const qint64 user = api.idOf(QStringLiteral("users"), req.query.value(QStringLiteral("user_id")));
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.query.value(QStringLiteral("degree_school_id")));
        // Until a week is written the answer is an empty list of slots with the two key fields, so
        // the client can show a blank week without a special case.
        JsonObject week = setting(QStringLiteral("teacher_availabilities"),
                                  {{"user_id", user}, {"degree_school_id", ds}}, {{"slots", JsonArray()}});
        // The teacher by uuid, as the weekly loads name them.
        if (const auto row = store.findById(QStringLiteral("users"), user)) week["user_id"] = row->at("uuid");
        return DemoApi::ok(week);
    });
    api.on("PUT", QStringLiteral("/teacher-availabilities"), [&api, saveSetting](const DemoRequest& req) {
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("user_id"), QStringLiteral("enseignant")}})) return *refused;
        // The teacher and section pair is the same key as in the GET above, which makes this one
        // week for each teacher in each section. Saving again updates that week.
        const qint64 user = api.idOf(QStringLiteral("users"), req.field("user_id"));
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.field("degree_school_id"));
        return DemoApi::ok(saveSetting(QStringLiteral("teacher_availabilities"), {{"user_id", user}, {"degree_school_id", ds}}, *req.json),
                           QStringLiteral("Disponibilités enregistrées"));
    });
    api.list(QStringLiteral("/teacher-availabilities/degree-school/*"), QStringLiteral("teacher_availabilities"),
             byPath({"degree_school_id"}, Paging::Never));
    api.on("GET", QStringLiteral("/academic-structure/course-study-hours/config"), [&api, setting](const DemoRequest& req) {
        const qint64 degree = api.idOf(QStringLiteral("degrees"), req.query.value(QStringLiteral("degree_id")));
        // The default stands until a configuration is written for the degree: a factor of 1.0,
        // already confirmed. Both values give way to the stored record once it exists.
        return DemoApi::ok(setting(QStringLiteral("study_hours_configs"), {{"degree_id", degree}}, {{"hours_per_max_ten", 1.0}, {"confirmed", true}}));
    });
    api.on("PUT", QStringLiteral("/academic-structure/course-study-hours/config"), [&api, saveSetting](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // The degree is named in the body when writing and in the query when reading; both lead to
        // the same store id, and so to the same record.
        const qint64 degree = api.idOf(QStringLiteral("degrees"), req.field("degree_id"));
        return DemoApi::ok(saveSetting(QStringLiteral("study_hours_configs"), {{"degree_id", degree}}, *req.json));
    });
    // A course's weekly hours are its "weekly_hours": the overrides of a level and option read
    // them, and writing one changes the course itself, so every load and timetable counts it.
    api.on("GET", QStringLiteral("/academic-structure/course-study-hours/overrides"),
           [&api, &store](const DemoRequest& req) {
               // Level and option are independent filters, and each is skipped at 0. Without
               // either, all the courses of the store are listed.
               const qint64 level = api.idOf(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")));
               const qint64 option = api.idOf(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")));
               JsonArray rows;
               for (const JsonObject& c : store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
                        return (!level || DemoJson::id(c, "level_id") == level) &&
                               (!option || DemoJson::id(c, "option_id") == option);
                    }))
                   rows.push_back(JsonObject{{"course_id", c.at("uuid")},
                                             {"study_hours", DemoJson::number(c, "weekly_hours")},
                                             {"is_override", true}});
               return DemoApi::ok(rows);
           });
    api.on("PUT", QStringLiteral("/academic-structure/course-study-hours/overrides"),
           [&api, &store](const DemoRequest& req) {
               if (!req.json)
                   return DemoApi::invalid(
                       {{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
               // A body without an items list changes nothing and is still answered as saved.
               if (const Json* items = req.json->if_contains("items"); items && items->is_array())
                   for (const Json& item : items->get_array()) {
                       // if_object gives null for anything that isn't an object, and such an entry
                       // is skipped without stopping the others.
                       const JsonObject* o = item.if_object();
                       if (!o) continue;
                       const qint64 course = api.idOf(QStringLiteral("courses"), DemoJson::text(*o, "course_id"));
                       // The presence of the field is tested, not its value, so an explicit 0 is
                       // written as 0 hours. An entry without study_hours leaves its course
                       // unchanged.
                       if (course && o->contains("study_hours"))
                           store.update(QStringLiteral("courses"), QString::number(course),
                                        JsonObject{{"weekly_hours", DemoJson::number(*o, "study_hours")},
                                                   {"study_hours", DemoJson::number(*o, "study_hours")}});
                   }
               // Answers the body as it was sent, including entries that were skipped; it is not
               // read back from the courses.
               return DemoApi::ok(*req.json, QStringLiteral("Heures d'étude enregistrées"));
           });

    api.resource(QStringLiteral("/attendance-sessions"), QStringLiteral("attendance_sessions"), byPath({}, Paging::Never),
                 needs({{"class_room_id", "classe"}}));
    // A class's roll calls as its attendance tab reads them: the current year, the class's
    // students and the roll calls from from_date to to_date (the week on screen), else of the day asked.
    api.on("GET", QStringLiteral("/attendance-sessions/context"), [&api, &store](const DemoRequest& req) {
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), req.query.value(QStringLiteral("class_room_id")));
        // The class is the one required filter. Without this check a room of 0 would go on into
        // the comparisons below.
        if (!room) return DemoApi::invalid({{QStringLiteral("class_room_id"), QStringLiteral("Le champ classe est obligatoire.")}});
        JsonObject data;
        const auto years = store.select(QStringLiteral("school_years"), [](const JsonObject& y) {
            const Json* c = y.if_contains("is_current");
            return c && c->is_bool() && c->get_bool();
        });
        // Null when no year is current, so the key is present either way. If several were marked,
        // the last one selected is answered.
        data["school_year"] = years.empty() ? Json(nullptr) : Json(years.back());
        // The students enrolled in the class now (a leaver's registration is inactive).
        QSet<qint64> enrolled;
        // The ids go into a set, so a student with two active registrations in the class is listed
        // once.
        for (const JsonObject& g : store.select(QStringLiteral("registrations"), [&](const JsonObject& g) {
                 return DemoJson::id(g, "class_room_id") == room && DemoJson::text(g, "status") != QLatin1String("inactive");
             }))
            enrolled.insert(DemoJson::id(g, "student_id"));
        data["students"] = api.presentAll(QStringLiteral("students"), store.select(QStringLiteral("students"), [&](const JsonObject& st) {
            return enrolled.contains(DemoJson::id(st));
        }), 1);
        const QString day = req.query.value(QStringLiteral("attendance_date"));
        // The bounds may be given alone: with from_date only, the list runs from that day on; with
        // to_date only, it runs up to and including that day.
        const QString from = req.query.value(QStringLiteral("from_date"));
        const QString to = req.query.value(QStringLiteral("to_date"));
        data["sessions"] = api.presentAll(QStringLiteral("attendance_sessions"), store.select(QStringLiteral("attendance_sessions"), [&](const JsonObject& a) {
            if (DemoJson::id(a, "class_room_id") != room) return false;
            // The first ten characters hold the year, month and day, which removes a time that may
            // follow. In that form the order of the text is the order of the days, so plain string
            // comparison is enough for the bounds.
            const QString date = DemoJson::text(a, "attendance_date").left(10);
            // A week asked with its bounds lists every roll call of the week; the day alone
            // (without bounds) that day's.
            if (!from.isEmpty() || !to.isEmpty()) return (from.isEmpty() || date >= from) && (to.isEmpty() || date <= to);
            // Reached only without bounds. If no day is asked either, all the roll calls of the
            // class are listed.
            return day.isEmpty() || date == day;
        }), 1);
        return DemoApi::ok(data);
    });

    // --- communication ---------------------------------------------------------------------------
    api.resource(QStringLiteral("/announcements"), QStringLiteral("announcements"), {}, needs({{"title", "titre"}}));
    // A created announcement names its recipients with their records, as the back end answers them.
    api.on("POST", QStringLiteral("/announcements"), [&api, &store](const DemoRequest& req) {
        // The body is checked before the title, because the title is read through *req.json.
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // Trimmed first, so a title made of spaces is refused like an empty one.
        if (DemoJson::text(*req.json, "title").trimmed().isEmpty())
            return DemoApi::invalid({{QStringLiteral("title"), QStringLiteral("Le champ titre est obligatoire.")}});
        // Matched against the end of recipient_type, so a type with a namespace before the class
        // name is recognized too. No name in the list is the ending of another, so their order has
        // no effect on the match.
        static const QList<QPair<QString, QString>> kinds{{QStringLiteral("ClassRoom"), QStringLiteral("class_rooms")},
                                                          {QStringLiteral("Student"), QStringLiteral("students")},
                                                          {QStringLiteral("User"), QStringLiteral("users")},
                                                          {QStringLiteral("Option"), QStringLiteral("options")},
                                                          {QStringLiteral("DegreeSchool"), QStringLiteral("degree_schools")}};
        // The short type name shown in the recipient's record. Each collection in kinds needs an
        // entry here, otherwise value() gives an empty type.
        static const QMap<QString, QString> typeNames{{QStringLiteral("class_rooms"), QStringLiteral("class_room")},
                                                      {QStringLiteral("students"), QStringLiteral("student")},
                                                      {QStringLiteral("users"), QStringLiteral("user")},
                                                      {QStringLiteral("options"), QStringLiteral("option")},
                                                      {QStringLiteral("degree_schools"), QStringLiteral("degree_school")}};
        // The announcement keeps the fields of the body; the recipients, the counters and, if
        // absent, the section are then set over them.
        JsonObject row = *req.json;
        JsonArray recipients;
        if (const Json* list = req.json->if_contains("recipients"); list && list->is_array()) {
            for (const Json& item : list->as_array()) {
                // An entry that isn't an object is dropped, and so is not counted among the
                // recipients either.
                if (!item.is_object()) continue;
                JsonObject entry = item.as_object();
                const QString type = DemoJson::text(entry, "recipient_type");
                for (const auto& [suffix, collection] : kinds) {
                    if (!type.endsWith(suffix)) continue;
                    // An id that leads to no record leaves the entry as it was sent, without a
                    // "recipient" block. The search stops after the first matching type whether or
                    // not the record was found.
                    if (const auto record = store.find(collection, DemoJson::text(entry, "recipient_id"))) {
                        JsonObject shown = api.present(collection, *record, 1);
                        shown["type"] = str(typeNames.value(collection));
                        // For records that keep the name in a nested person, the full name is
                        // lifted to the top, so the client can read "name" for each kind of
                        // recipient. A name already there is not replaced.
                        if (const Json* p = shown.if_contains("person"); p && p->is_object() && !shown.contains("name"))
                            shown["name"] = str(DemoJson::text(p->as_object(), "full_name"));
                        entry["recipient"] = shown;
                    }
                    break;
                }
                // Outside the search over the kinds, so an entry of an unknown type is kept as
                // sent.
                recipients.push_back(entry);
            }
        }
        row["recipients"] = recipients;
        // Counted from the entries kept, not from a number in the body: a list of two objects and
        // one plain string gives 2. Without a list, the recipients are an empty array and the
        // count is 0.
        row["recipients_count"] = qint64(recipients.size());
        row["replies_count"] = 0;
        // The section of the body wins over the one of the request, which may be absent. The class
        // route below selects on this field, so an announcement stored without it would not be
        // listed there.
        if (!row.contains("degree_school_id") && req.degreeSchool) row["degree_school_id"] = DemoJson::id(*req.degreeSchool);
        const DemoStore::Inserted inserted =
            store.insert(QStringLiteral("announcements"), api.normalizeKeys(QStringLiteral("announcements"), row));
        return DemoApi::created(api.present(QStringLiteral("announcements"), inserted.record), QStringLiteral("Annonce créée avec succès"));
    });
    // A class's announcements: those of its section, newest first, 20 a page with the paging
    // block beside the data ("meta"), as the back end answers this route.
    api.on("GET", QStringLiteral("/announcements/class-room/*"), [&api, &store](const DemoRequest& req) {
        const auto room = store.find(QStringLiteral("class_rooms"), req.param(0));
        if (!room) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
        // The class serves to find its section; the recipients of an announcement are not looked
        // at on this route.
        const qint64 section = DemoJson::id(*room, "degree_school_id");
        std::vector<JsonObject> rows = store.select(QStringLiteral("announcements"), [&](const JsonObject& a) {
            return DemoJson::id(a, "degree_school_id") == section;
        });
        // Newest first follows from the order of the store, not from a date: it holds as long as
        // select gives the records in the order they were added.
        std::reverse(rows.begin(), rows.end());
        // An absent or unreadable page becomes 0 and is raised to 1. The page size is kept between
        // 1 and 100, so 500 gives 100.
        const PaginationMeta meta = PaginationSlice::forPage(int(rows.size()), std::max(1, req.query.value(QStringLiteral("page")).toInt()),
                                                            std::clamp(req.query.value(QStringLiteral("per_page"), QStringLiteral("20")).toInt(), 1, 100));
        std::vector<JsonObject> pageRows;
        // The start and the number of rows both come from the same meta, computed from the size of
        // this list. The list must not change between the two, or the index could run past its
        // end.
        const int first = PaginationSlice::firstIndex(meta);
        for (int i = first; i < first + PaginationSlice::rowCount(meta); ++i) pageRows.push_back(rows[size_t(i)]);
        JsonObject body{{"success", true}, {"message", "Liste récupérée avec succès"}};
        body["data"] = api.presentAll(QStringLiteral("announcements"), pageRows);
        body["meta"] = meta.toJson();
        // The envelope is written by hand, with "meta" at the same level as "data", so success and
        // message have to be set here too.
        DemoResponse answer;
        answer.body = QByteArray::fromStdString(boost::json::serialize(body));
        return answer;
    });
    // A student's announcements: those addressed to the student, to one of its classes, to the
    // classes' options or to its section, in the order they were published (oldest first, as the
    // back end answers this route).
    api.on("GET", QStringLiteral("/announcements/student/*"), [&api, &store](const DemoRequest& req) {
        const auto student = store.find(QStringLiteral("students"), req.param(0));
        if (!student) return DemoApi::notFound(QStringLiteral("Étudiant introuvable"));
        const qint64 studentId = DemoJson::id(*student);
        // The possible recipients are worked out once for the student, before the selection, and
        // each announcement is then tested against that set.
        const QSet<QString> recipients = DemoRights::recipientsOf(store, studentId);
        std::vector<JsonObject> rows = store.select(QStringLiteral("announcements"), [&](const JsonObject& a) {
            return DemoRights::addressedTo(store, a, recipients);
        });
        return DemoApi::ok(api.presentAll(QStringLiteral("announcements"), rows));
    });
    // The audit log: the first page of the last days for every section, or one section's entries.
    api.list(QStringLiteral("/activities"), QStringLiteral("activities"), byPath({}, Paging::Always));
    api.list(QStringLiteral("/activities/degree-school/*"), QStringLiteral("activities"), byPath({"degree_school_id"}, Paging::Never));

    // A user's notifications are their own: newest first, 20 a page, with the user's unread count
    // in the page's "meta".
    api.on("GET", QStringLiteral("/notifications"), [&store](const DemoRequest& req) {
        // The user is dereferenced directly, so the notification routes need a request that
        // already has its signed-in user.
        const qint64 user = DemoJson::id(*req.user);
        std::vector<JsonObject> rows = store.select(
            QStringLiteral("notifications"), [&](const JsonObject& r) { return DemoJson::id(r, "user_id") == user; });
        // Sorts on the text of created_at, which follows time as long as the stamps share one ISO
        // format and time zone. Equal stamps are settled by the higher id: of 8 and 9 created at
        // the same moment, 9 comes first, so pages keep a stable order.
        std::stable_sort(rows.begin(), rows.end(), [](const JsonObject& a, const JsonObject& b) {
            const QString ca = DemoJson::text(a, "created_at");
            const QString cb = DemoJson::text(b, "created_at");
            return ca != cb ? ca > cb : DemoJson::id(a) > DemoJson::id(b);
        });
        // Counted over all the user's notifications before the page is cut, so the number is the
        // same on each page. A missing read_at and a null one both mean unread.
        const qint64 unread = std::count_if(rows.begin(), rows.end(), [](const JsonObject& r) {
            const Json* read = r.if_contains("read_at");
            return !read || read->is_null();
        });
        constexpr int kPerPage = 20;
        // Rounds up: 45 notifications give 64 / 20 = 3 pages. With none the division gives 0,
        // which is raised to 1 so that the clamp keeps a valid range.
        const int last = std::max(1, int((rows.size() + kPerPage - 1) / kPerPage));
        const int page = std::clamp(req.query.value(QStringLiteral("page"), QStringLiteral("1")).toInt(), 1, last);
        JsonArray items;
        // For page 3 of 45 rows, i goes from 40 to 44: the end of the list stops it before the end
        // of the page. The cast comes before the product, so the index is computed in size_t like
        // rows.size().
        for (size_t i = size_t(page - 1) * kPerPage; i < rows.size() && i < size_t(page) * kPerPage; ++i)
            items.push_back(rows[i]);
        JsonObject meta{{"current_page", page},
                        {"last_page", last},
                        {"per_page", kPerPage},
                        {"total", qint64(rows.size())},
                        {"unread_count", unread}};
        return DemoApi::ok(JsonObject{{"items", std::move(items)}, {"meta", std::move(meta)}});
    });
    api.on("GET", QStringLiteral("/notifications/*"), [&store](const DemoRequest& req) {
        const auto n = store.find(QStringLiteral("notifications"), req.param(0));
        // A notification of another user gets the same answer as one that doesn't exist, so the
        // caller can't tell the two apart.
        if (!n || DemoJson::id(*n, "user_id") != DemoJson::id(*req.user)) return DemoApi::notFound();
        return DemoApi::ok(*n);
    });
    api.on("POST", QStringLiteral("/notifications/*/read"), [&store](const DemoRequest& req) {
        const auto n = store.find(QStringLiteral("notifications"), req.param(0));
        // The owner is checked before the update, so a user can mark only their own notification
        // as read.
        if (!n || DemoJson::id(*n, "user_id") != DemoJson::id(*req.user)) return DemoApi::notFound();
        JsonObject change;
        // The moment is taken in UTC and written as ISO text. A value here that is not null is
        // what takes the notification out of the unread count.
        change["read_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        return DemoApi::ok(*store.update(QStringLiteral("notifications"), req.param(0), change));
    });
    api.on("POST", QStringLiteral("/notifications/read-all"), [&store](const DemoRequest& req) {
        const qint64 user = DemoJson::id(*req.user);
        JsonObject change;
        // Taken once before the loop, so all the notifications marked by one request carry the
        // same moment.
        change["read_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        for (const JsonObject& n : store.select(QStringLiteral("notifications"), [&](const JsonObject& r) { return DemoJson::id(r, "user_id") == user; }))
            store.update(QStringLiteral("notifications"), QString::number(DemoJson::id(n)), change);
        return DemoApi::ok(Json(nullptr));
    });
}

}  // namespace DemoRoutes
