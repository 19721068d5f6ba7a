// Classes, students and their enrolment, and the staff of a section.
#include "demo_server/demo_api.h"
#include "demo_server/demo_auth.h"
#include "demo_server/demo_route_options.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_rules.h"
#include "demo_server/demo_seed.h"
#include "demo_server/demo_teaching.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <boost/json.hpp>

#include <algorithm>

namespace DemoRoutes {

namespace {

using Paging = DemoApi::ListOptions::Paging;
using DemoJson::str;

// The two collections these handlers reach for repeatedly are named once; the others are spelled
// out where they are used.
const QString kStudents = QStringLiteral("students");
const QString kRooms = QStringLiteral("class_rooms");

// Gives the id of a school year whose is_current is the boolean true, or 0 when there is none; a
// flag that is missing or stored as a number or text does not count. Callers write the result
// straight into school_year_id, so with no current year a new class, student or enrolment is
// stored with 0 there.
qint64 currentYear(DemoStore& store) {
    const auto years = store.select(QStringLiteral("school_years"), [](const JsonObject& y) {
        const Json* c = y.if_contains("is_current");
        return c && c->is_bool() && c->get_bool();
    });
    // If several years carry the flag, the last one the store returned wins. The empty test has to
    // come first because back() on an empty vector is undefined.
    return years.empty() ? 0 : DemoJson::id(years.back());
}

// A student as the lists and the detail read them: the enrolments nested with their class.
JsonObject studentAnswer(const DemoApi& api, DemoStore& store, const JsonObject& student) {
    JsonObject out = api.present(kStudents, student, 1);
    const qint64 id = DemoJson::id(student);
    // Every enrolment of the student is read whatever its status or year, so the list and its
    // count include the inactive ones.
    const auto registrations = store.select(QStringLiteral("registrations"), [&](const JsonObject& r) {
        return DemoJson::id(r, "student_id") == id;
    });
    JsonArray list;
    for (const JsonObject& r : registrations) {
        JsonObject item = api.present(QStringLiteral("registrations"), r, 2);
        // The enrolment sits inside the student it belongs to, so its own student key is dropped;
        // keeping it would repeat the student once for each enrolment.
        item.erase("student");
        list.push_back(item);
    }
    out["registrations"] = list;
    out["registrations_count"] = list.size();
    // Counts payment records over all school years, not amounts. The payments context further down
    // narrows to one year, so the two can differ.
    out["payments_count"] = store.count(QStringLiteral("payments"), [&](const JsonObject& p) { return DemoJson::id(p, "student_id") == id; });
    if (!registrations.empty()) {
        // The last enrolment in the order the store gives them is taken as the current one; its
        // status is not looked at. The class comes from that enrolment rather than from the
        // student's class_room_id, and when the class no longer exists current_class_room is
        // simply left out while current_registration is still set.
        const JsonObject& last = registrations.back();
        if (const auto room = store.findById(kRooms, DemoJson::id(last, "class_room_id")))
            out["current_class_room"] = api.present(kRooms, *room, 1);
        out["current_registration"] = last;
    }
    return out;
}

// "male" or "female" for the spellings a gender comes in (M, F, male, Female…), else as given.
QString genderKey(const QString& text) {
    // Trimming and lower-casing come first, so " M " and "m" both give "male". Unrecognised text
    // comes back in that reduced form, and empty text stays empty, which studentRows takes to mean
    // no gender filter.
    const QString g = text.trimmed().toLower();
    if (g == QLatin1String("m") || g == QLatin1String("male") || g == QLatin1String("masculin")) return QStringLiteral("male");
    if (g == QLatin1String("f") || g == QLatin1String("female") || g == QLatin1String("féminin")) return QStringLiteral("female");
    return g;
}

// Students of a list: the query's class, level, option, gender and search, through their enrolment.
std::vector<JsonObject> studentRows(const DemoApi& api, DemoStore& store, const DemoRequest& req) {
    // Each reference from the query is turned into an id, and an id of 0 switches its filter off
    // below. The filters that remain are combined, so a student has to pass all of them.
    const qint64 room = api.idOf(kRooms, req.query.value(QStringLiteral("class_room_id")));
    const qint64 level = api.idOf(QStringLiteral("levels"), req.query.value(QStringLiteral("level_id")));
    const qint64 option = api.idOf(QStringLiteral("options"), req.query.value(QStringLiteral("option_id")));
    const qint64 scope = DemoApi::degreeSchoolId(req);
    const QString search = req.query.value(QStringLiteral("search")).trimmed();
    const QString gender = genderKey(req.query.value(QStringLiteral("gender")));
    // The classes are indexed by id once, because the level and option filters read them from the
    // student's class and not from the student. Without the index each student tested would cost a
    // lookup in the store.
    QHash<qint64, JsonObject> rooms;
    for (const JsonObject& r : store.select(kRooms)) rooms.insert(DemoJson::id(r), r);
    return store.select(kStudents, [&](const JsonObject& s) {
        if (scope && DemoJson::id(s, "degree_school_id") != scope) return false;
        // For a class id that is not in the index, operator[] adds and returns an empty object, so
        // the reference stays usable for a student without a known class.
        const JsonObject& r = rooms[DemoJson::id(s, "class_room_id")];
        if (room && DemoJson::id(s, "class_room_id") != room) return false;
        if (level && DemoJson::id(r, "level_id") != level) return false;
        if (option && DemoJson::id(r, "option_id") != option) return false;
        // The person may be missing or not an object, which leaves p null. Such a student fails
        // any gender filter but can still be found by his registration number.
        const JsonObject* p = s.if_contains("person") ? s.at("person").if_object() : nullptr;
        if (!gender.isEmpty() && (!p || genderKey(DemoJson::text(*p, "gender")) != gender)) return false;
        if (!search.isEmpty()) {
            // Name and number are joined with a space so that a match cannot run from the end of
            // one straight into the start of the other: with "Jane" and "X12", a search for "ex1"
            // finds nothing.
            const QString hay = (p ? DemoJson::text(*p, "full_name") : QString()) + u' ' + DemoJson::text(s, "registration_number");
            if (!hay.contains(search, Qt::CaseInsensitive)) return false;
        }
        return true;
    });
}

// "Prénom Nom", as the accounts are named.
QString accountName(const JsonObject& person) {
    // simplified() trims the ends and collapses inner spaces, so a person with only a first name
    // gives "Jane" and not "Jane ".
    return (DemoJson::text(person, "first_name") + u' ' + DemoJson::text(person, "last_name")).simplified();
}

// These are the only keys copied between the two records. Anything else a copy holds, such as an
// address or a phone, stays with that copy alone.
const char* const kPersonKeys[] = {"first_name", "last_name", "middle_name", "full_name", "gender"};

// A student's person is kept twice, in the student's record and in his account: what one is
// written the other is given, and the account's name follows the names.
void keepAccountPerson(DemoStore& store, qint64 userId, const JsonObject& person) {
    // An id of 0 means that no account is linked to the student, which is an ordinary case and
    // ends here.
    if (userId <= 0) return;
    store.modify(QStringLiteral("users"), QString::number(userId), [&person](JsonObject& user) {
        // The merge starts from the person already held, so keys outside kPersonKeys survive; a
        // user whose person is missing or not an object starts from an empty one.
        JsonObject held = DemoJson::object(user, "person") ? user.at("person").get_object() : JsonObject();
        // A key absent from the incoming person leaves the held value as it was, while a key
        // present with null overwrites it with null.
        for (const char* key : kPersonKeys)
            if (const Json* v = person.if_contains(key)) held[key] = *v;
        user["person"] = std::move(held);
        // The name is built from the incoming person and not from the merged one, so callers have
        // to pass a person with both names, as the student update does by handing over the whole
        // stored person.
        user["name"] = str(accountName(person));
    });
}

// The same merge in the other direction, from an agent's sheet to the student record linked to his
// account. Only the person is touched; unlike the account, no separate name is rebuilt here.
void keepStudentPerson(DemoStore& store, qint64 studentId, const JsonObject& person) {
    if (studentId <= 0) return;
    store.modify(kStudents, QString::number(studentId), [&person](JsonObject& student) {
        JsonObject held = DemoJson::object(student, "person") ? student.at("person").get_object() : JsonObject();
        for (const char* key : kPersonKeys)
            if (const Json* v = person.if_contains(key)) held[key] = *v;
        student["person"] = std::move(held);
    });
}

// An agent's account signs in with the e-mail and password the form gave it.
void keepPassword(DemoStore& store, qint64 userId, const DemoRequest& req) {
    const QString email = req.field("email");
    const QString password = req.json ? DemoJson::text(*req.json, "password") : QString();
    // A form saved without an e-mail or with a blank password leaves the existing credential
    // alone. A password under 8 characters is passed over in the same way, with no error to the
    // caller: 7 is ignored, 8 is stored.
    if (userId <= 0 || email.isEmpty() || password.size() < 8) return;
    // The salt that goes into the hash has to be the one stored beside it, or the password could
    // not be checked later; a new one is made at each change.
    const QByteArray salt = DemoAuth::newSalt();
    store.setCredential(email, userId, salt, DemoAuth::hashPassword(password, salt));
}

// What the agents search looks in: the account's name, e-mail and phone, the person's names and
// the role.
QString agentSearchText(const JsonObject& assignment, const JsonObject* user) {
    // The parts end up in one string that is searched as a whole, so a search can match any single
    // part. Without an account only the role's name and title are searched.
    QStringList parts;
    if (const JsonObject* role = DemoJson::object(assignment, "role"))
        parts << DemoJson::text(*role, "name") << DemoJson::text(*role, "title");
    if (user) {
        // The account's name gives the first name before the last, while a full name built by
        // personOf runs last, middle, first, so a search typed in either order has something to
        // match.
        parts << DemoJson::text(*user, "name") << DemoJson::text(*user, "email") << DemoJson::text(*user, "phone");
        if (const JsonObject* person = DemoJson::object(*user, "person"))
            for (const char* key : {"last_name", "middle_name", "first_name", "full_name"}) parts << DemoJson::text(*person, key);
    }
    return parts.join(u' ');
}

}  // namespace

// Any enrolment not marked "inactive" counts, including one with no status: of three with
// "active", "inactive" and none, two are counted. The class list and the class detail both use
// this, so their numbers agree. It stands outside the unnamed namespace, which lets other source
// files link to it.
qint64 enrolledCount(const DemoStore& store, qint64 classRoomId) {
    return store.count(QStringLiteral("registrations"), [&](const JsonObject& g) {
        return DemoJson::id(g, "class_room_id") == classRoomId && DemoJson::text(g, "status") != QLatin1String("inactive");
    });
}

// This function only registers routes; the lambdas run later, when requests arrive. They hold api
// and store by reference, so both must outlive the routes, whereas local helpers such as
// placement, rolesOf or assignRoles are captured by value because they are gone once this function
// returns.
void registerPeople(DemoApi& api) {
    DemoStore& store = api.store();

    // --- classes -------------------------------------------------------------------------------
    api.relate(kRooms, {{"degree_school_id", "degree_school", "degree_schools"},
                        {"level_id", "level", "levels"},
                        {"option_id", "option", "options"},
                        {"user_id", "teacher", "users"}});
    // These options serve twice: the generic resource gets them, and the handler for new classes
    // below captures a copy to check the same required fields.
    DemoApi::WriteOptions room;
    room.required = {{QStringLiteral("code"), QStringLiteral("code")}, {QStringLiteral("level_id"), QStringLiteral("niveau")},
                     {QStringLiteral("option_id"), QStringLiteral("option")}};
    room.scopeToDegreeSchool = true;
    api.resource(QStringLiteral("/class-rooms"), kRooms, {}, room);
    // A new class belongs to the current school year and holds the usual number of pupils unless
    // the body says otherwise (its name is checked by the unique keys of the data model).
    api.on("POST", QStringLiteral("/class-rooms"), [&api, &store, room](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        if (auto refused = DemoApi::missing(req, room.required)) return *refused;
        JsonObject row = api.normalizeKeys(kRooms, *req.json);
        // A section named in the body wins over the one the request works in. With neither, the
        // key stays absent.
        if (!row.contains("degree_school_id") && req.degreeSchool) row["degree_school_id"] = DemoJson::id(*req.degreeSchool);
        if (!DemoJson::id(row, "school_year_id")) row["school_year_id"] = currentYear(store);
        // A capacity sent as null is treated like a missing one, but a 0 is kept as sent.
        // contains() has to come first because at() throws on an absent key.
        if (!row.contains("capacity") || row.at("capacity").is_null()) row["capacity"] = DemoSeed::kClassCapacity;
        return DemoApi::created(api.present(kRooms, store.insert(kRooms, std::move(row)).record));
    });
    api.list(QStringLiteral("/class-rooms/degree-school/*"), kRooms, byPath({"degree_school_id"}));
    // Each class says how many students it holds.
    api.on("GET", QStringLiteral("/class-rooms"), [&api, &store](const DemoRequest& req) {
        DemoApi::ListOptions o;
        auto rows = api.filtered(kRooms, req, o);
        // The counts are added to the rows left by the filter, before listAnswer builds the
        // answer. Each class costs one count over the registrations, and both keys carry the same
        // number.
        for (JsonObject& r : rows) {
            const qint64 id = DemoJson::id(r);
            r["registrations_count"] = enrolledCount(store, id);
            r["students_count"] = r["registrations_count"];
        }
        return api.listAnswer(kRooms, std::move(rows), req, o);
    });

    // One class with one page of its registrations when asked ("with"/"include" naming them):
    // the active ones by name, or with registrations_status "inactive" the leavers, newest first.
    // Each registration carries its student with the person; "search" looks in names and matricules.
    api.on("GET", QStringLiteral("/class-rooms/*"), [&api, &store](const DemoRequest& req) {
        const auto room = store.find(kRooms, req.param(0));
        if (!room) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
        JsonObject out = api.present(kRooms, *room, 2);
        // The path's text goes to find(), which is also given uuids elsewhere here, so the numeric
        // id that the comparisons below need is read from the record found and not from the path.
        const qint64 id = DemoJson::id(*room);
        // This stays the number of enrolments that are not inactive even when the leavers are
        // listed, so it can differ from the total of the page below.
        out["registrations_count"] = enrolledCount(store, id);
        // The two parameters are joined so that either may name the registrations among other
        // things, as in "level,registrations". Without that word the answer stops at the class and
        // its count.
        const QString asked = req.query.value(QStringLiteral("with")) + u',' + req.query.value(QStringLiteral("include"));
        if (!asked.contains(QLatin1String("registrations"))) return DemoApi::ok(out);

        // Only the exact value "inactive" asks for the leavers; a missing or different value lists
        // the others.
        const bool leavers = req.query.value(QStringLiteral("registrations_status")) == QLatin1String("inactive");
        const QString search = req.query.value(QStringLiteral("search")).trimmed();
        // Holds the students whose record points at this class, which covers those still in it
        // with a single read. A leaver who has moved on is not among them and is fetched one by
        // one in the loop.
        QHash<qint64, JsonObject> students;
        for (const JsonObject& st : store.select(kStudents, [&](const JsonObject& st) { return DemoJson::id(st, "class_room_id") == id; }))
            students.insert(DemoJson::id(st), st);
        struct Row {
            JsonObject registration;
            QString name;
        };
        std::vector<Row> rows;
        for (const JsonObject& g : store.select(QStringLiteral("registrations"), [&](const JsonObject& g) {
                 // The status test is compared with leavers so that one condition serves both
                 // lists. With leavers false, an "active" row gives false == false and is kept,
                 // while an "inactive" one gives true == false and is dropped.
                 return DemoJson::id(g, "class_room_id") == id &&
                        (DemoJson::text(g, "status") == QLatin1String("inactive")) == leavers;
             })) {
            // value() gives an empty object for a student outside the index, and the store is then
            // asked for him. If he is not there either and there is no search, the row still
            // appears, with an empty student and an empty name.
            JsonObject student = students.value(DemoJson::id(g, "student_id"));
            if (student.empty())
                if (const auto found = store.findById(kStudents, DemoJson::id(g, "student_id"))) student = *found;
            const JsonObject* person = student.if_contains("person") ? student.at("person").if_object() : nullptr;
            const QString name = person ? DemoJson::text(*person, "full_name") : QString();
            if (!search.isEmpty() && !(name + u' ' + DemoJson::text(student, "registration_number")).contains(search, Qt::CaseInsensitive))
                continue;
            JsonObject registration = g;
            // Any enrolments the student record carries are removed before it is nested, so that
            // an enrolment does not hold a list of enrolments through its student.
            student.erase("registrations");
            registration["student"] = student;
            // The name travels beside the JSON so that the sort below does not have to dig it out
            // at every comparison.
            rows.push_back({std::move(registration), name});
        }
        // The order depends on sort_by alone and not on the status asked: leavers requested
        // without sort_by set to deactivated_at come by name. In the date order, any sort_order
        // other than "asc" means newest first.
        if (req.query.value(QStringLiteral("sort_by")) == QLatin1String("deactivated_at")) {
            const bool desc = req.query.value(QStringLiteral("sort_order")) != QLatin1String("asc");
            // The dates are compared as text, which matches time order because deactivation writes
            // them in UTC as ISO text, with the largest unit first and zero-padded: month 09 sorts
            // before month 11. A row without a date has empty text and comes last when descending,
            // first when ascending.
            std::stable_sort(rows.begin(), rows.end(), [desc](const Row& a, const Row& b) {
                const QString x = DemoJson::text(a.registration, "deactivated_at");
                const QString y = DemoJson::text(b.registration, "deactivated_at");
                return desc ? x > y : x < y;
            });
        } else {
            // The comparison ignores case but follows character codes and not a language's
            // alphabet, so a name starting with "É" comes after one starting with "Z". Equal names
            // keep the store's order.
            std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
        }
        const int total = int(rows.size());
        // Text that is not a number converts to 0 and is then raised to 1, so a malformed size
        // gives pages of one row and not the default of 15, which applies only when the parameter
        // is absent.
        const int perPage = std::clamp(req.query.value(QStringLiteral("registrations_per_page"), QStringLiteral("15")).toInt(), 1, 1000);
        // The division rounds up: 31 rows at 15 per page give (31 + 14) / 15 = 3 pages. An empty
        // class gives 0, raised to 1, so there is at least one page and the clamp on the next line
        // has a valid range.
        const int last = std::max(1, (total + perPage - 1) / perPage);
        // A page past the end answers the last one and not an empty list: page 9 of 3 becomes 3.
        const int page = std::clamp(req.query.value(QStringLiteral("registrations_page"), QStringLiteral("1")).toInt(), 1, last);
        JsonArray data;
        // The upper bound stops at the total because the last page may be short. On page 3 of 31
        // rows at 15 per page the loop runs for index 30 alone.
        for (int i = (page - 1) * perPage; i < std::min(total, page * perPage); ++i) data.push_back(rows[size_t(i)].registration);
        JsonObject paged;
        paged["current_page"] = page;
        paged["data"] = std::move(data);
        // "from" and "to" count rows from 1: page 2 of 31 rows at 15 per page goes from 16 to 30.
        // With no rows both are 0.
        paged["from"] = total ? (page - 1) * perPage + 1 : 0;
        paged["last_page"] = last;
        paged["per_page"] = perPage;
        paged["to"] = std::min(total, page * perPage);
        paged["total"] = total;
        // Here the registrations key holds a page object with its data inside, whereas the answer
        // for a student has a plain array under the same key.
        out["registrations"] = std::move(paged);
        return DemoApi::ok(out);
    });

    // --- students ------------------------------------------------------------------------------
    api.on("GET", QStringLiteral("/students"), [&api, &store](const DemoRequest& req) {
        // The work is split in two: studentRows applies the filters to the stored records, and
        // listAnswer receives those records together with studentAnswer as the way to shape each
        // row.
        DemoApi::ListOptions o;
        o.paging = Paging::Always;
        // Lists carry the same student shape as the detail.
        return api.listAnswer(kStudents, studentRows(api, store, req), req, o,
                              [&api, &store](const JsonObject& row) { return studentAnswer(api, store, row); });
    });
    api.on("GET", QStringLiteral("/students/*"), [&api, &store](const DemoRequest& req) {
        const auto s = store.find(kStudents, req.param(0));
        if (!s) return DemoApi::notFound(QStringLiteral("Élève introuvable"));
        return DemoApi::ok(studentAnswer(api, store, *s));
    });
    api.on("GET", QStringLiteral("/students/registration-number/*"), [&api, &store](const DemoRequest& req) {
        // The whole number has to match, whatever its case: "ab12" finds "AB12" but not "AB123".
        // If several students match, the first in the store's order is answered.
        const auto found = store.select(kStudents, [&](const JsonObject& s) {
            return DemoJson::text(s, "registration_number").compare(req.param(0), Qt::CaseInsensitive) == 0;
        });
        if (found.empty()) return DemoApi::notFound(QStringLiteral("Aucun élève avec ce matricule"));
        return DemoApi::ok(studentAnswer(api, store, found.front()));
    });
    // A new student: the record, its enrolment in the class named, and a matricule.
    api.on("POST", QStringLiteral("/students"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // Errors are gathered and answered together, so a form lacking both names and the class
        // hears about all three at once.
        QMap<QString, QString> errors;
        const JsonObject& body = *req.json;
        // The names may come inside a person object or at the top level. When the body has a
        // person object, the two required names are checked in it alone.
        const JsonObject* personIn = body.if_contains("person") ? body.at("person").if_object() : nullptr;
        const QString last = personIn ? DemoJson::text(*personIn, "last_name") : req.field("last_name");
        const QString first = personIn ? DemoJson::text(*personIn, "first_name") : req.field("first_name");
        if (last.trimmed().isEmpty()) errors.insert(QStringLiteral("last_name"), QStringLiteral("Le champ nom est obligatoire."));
        if (first.trimmed().isEmpty()) errors.insert(QStringLiteral("first_name"), QStringLiteral("Le champ prénom est obligatoire."));
        const qint64 room = api.idOf(kRooms, req.field("class_room_id"));
        if (!room) errors.insert(QStringLiteral("class_room_id"), QStringLiteral("Le champ classe est obligatoire."));
        // The checks run before the test for a replay, so a repeated create has to be as complete
        // as the first one. Nothing has been written at this point.
        if (!errors.isEmpty()) return DemoApi::invalid(errors);

        // A replayed create answers the student it made.
        if (const QString uuid = req.field("uuid"); !uuid.isEmpty())
            if (const auto held = store.find(kStudents, uuid)) return DemoApi::created(studentAnswer(api, store, *held));

        // The record starts as a copy of the body, so keys not handled here are stored as they
        // were sent; the lines below then overwrite those the server decides.
        JsonObject row = body;
        JsonObject person = personIn ? *personIn : JsonObject();
        // Names sent at the top level only fill gaps: a key the person already has is left alone,
        // even when the body repeats it with another value.
        for (const char* key : {"first_name", "last_name", "middle_name", "post_name", "gender"})
            if (!person.contains(key) && body.contains(key)) person[key] = body.at(key);
        // The full name runs last, middle, first, the reverse of an account's name. simplified()
        // removes the double space left by a missing middle name, so "Doe", "" and "Jane" give
        // "Doe Jane".
        person["full_name"] = str((last + u' ' + DemoJson::text(person, "middle_name") + u' ' + first).simplified());
        row["person"] = person;
        const auto roomRow = store.findById(kRooms, room);
        row["class_room_id"] = room;
        // The section follows from the class and replaces whatever the body said, so a student
        // cannot be placed in a class of one section and recorded under another.
        row["degree_school_id"] = roomRow ? DemoJson::id(*roomRow, "degree_school_id") : 0;
        // A new student goes into the current year even when the body names a different one.
        row["school_year_id"] = currentYear(store);
        // (A matricule the form left empty was given by the students' sequence.)
        row["student_id"] = JsonObject{{"registration_number", row["registration_number"]}};
        // The insert has to come before the enrolment, which needs the id of the stored student.
        const DemoStore::Inserted put = store.insert(kStudents, row);
        // Only a record that was really created is enrolled. When the insert reports that it made
        // nothing new, no second enrolment is added and the answer is built from the record it
        // returned.
        if (put.created) {
            // The enrolment repeats the student's class, section and year, so the lists that read
            // the student and those that read the registrations agree from the start.
            JsonObject registration{{"school_year_id", currentYear(store)}, {"student_id", DemoJson::id(put.record)},
                                    {"class_room_id", room}, {"degree_school_id", row["degree_school_id"]}, {"status", "active"}};
            // the uuid the app made for the enrolment names it
            if (const Json* uuid = body.if_contains("registration_uuid"); uuid && uuid->is_string()) registration["uuid"] = *uuid;
            store.insert(QStringLiteral("registrations"), std::move(registration));
        }
        // The answer is built after the enrolment is stored because studentAnswer reads the
        // registrations back; built earlier, it would show a student without a class.
        return DemoApi::created(studentAnswer(api, store, put.record), QStringLiteral("Élève inscrit avec succès"));
    });
    api.on("PUT", QStringLiteral("/students/*"), [&api, &store](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const auto row = api.updateRecord(kStudents, req.param(0), *req.json);
        if (!row) return DemoApi::notFound(QStringLiteral("Élève introuvable"));
        // The person is taken from the updated record and not from the body, so a change to the
        // first name alone still passes on the last name that the account's name needs. A student
        // without an account has no user id and is skipped inside.
        if (const JsonObject* person = DemoJson::object(*row, "person")) keepAccountPerson(store, DemoJson::id(*row, "user_id"), *person);
        return DemoApi::ok(studentAnswer(api, store, *row), QStringLiteral("Élève mis à jour avec succès"));
    });
    api.on("GET", QStringLiteral("/students/*/schooling"), [&api, &store](const DemoRequest& req) {
        const auto s = store.find(kStudents, req.param(0));
        if (!s) return DemoApi::notFound(QStringLiteral("Élève introuvable"));
        const qint64 id = DemoJson::id(*s);
        JsonObject data;
        data["student"] = studentAnswer(api, store, *s);
        // The enrolments appear twice in this answer: inside the student, where their student key
        // has been dropped, and here on their own, where it is not removed.
        data["registrations"] = api.presentAll(QStringLiteral("registrations"), store.select(QStringLiteral("registrations"), [&](const JsonObject& r) {
            return DemoJson::id(r, "student_id") == id;
        }), 2);
        return DemoApi::ok(data);
    });
    api.on("POST", QStringLiteral("/registrations/*/deactivate"), [&api, &store](const DemoRequest& req) {
        JsonObject change;
        change["status"] = "inactive";
        // The body is optional, so a registration can be deactivated without a motive. In each
        // loop the long name is visited second and wins when both spellings are sent; both are
        // stored under the long one.
        if (req.json) {
            // The app sends "deactivation_motif" and "deactivation_note"; the short names are kept too.
            for (const char* key : {"motif", "deactivation_motif"})
                if (const Json* v = req.json->if_contains(key)) change["deactivation_motif"] = *v;
            for (const char* key : {"note", "deactivation_note"})
                if (const Json* v = req.json->if_contains(key)) change["deactivation_note"] = *v;
        }
        // UTC and ISO text keep these values comparable as plain strings, which the class detail
        // relies on when it sorts by this key.
        change["deactivated_at"] = str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        const auto row = store.update(QStringLiteral("registrations"), req.param(0), change);
        if (!row) return DemoApi::notFound();
        return DemoApi::ok(api.present(QStringLiteral("registrations"), *row));
    });
    // The registration a re-enrolment made, by the uuid the app gave it.
    api.show(QStringLiteral("/registrations/existing-student/*"), QStringLiteral("registrations"));
    api.on("POST", QStringLiteral("/registrations/existing-student"), [&api, &store](const DemoRequest& req) {
        // Both references are required and are checked before the body is copied. They are
        // resolved to records further down, where an unknown student or class is answered with a
        // 404 before anything is written.
        if (auto refused = DemoApi::missing(req, {{QStringLiteral("student_id"), QStringLiteral("élève")},
                                                  {QStringLiteral("class_room_id"), QStringLiteral("classe")}}))
            return *refused;
        // A student enrolled in another class leaves the one he was in (the motive the app sends
        // says why), and his record follows him to the new class and its section.
        JsonObject row = *req.json;
        const qint64 student = api.idOf(kStudents, req.field("student_id"));
        const qint64 room = api.idOf(kRooms, req.field("class_room_id"));
        if (!student) return DemoApi::notFound(QStringLiteral("Élève introuvable"));
        if (!room) return DemoApi::notFound(QStringLiteral("Classe introuvable"));
        const auto roomRow = store.findById(kRooms, room);
        const qint64 ds = roomRow ? DemoJson::id(*roomRow, "degree_school_id") : 0;
        // The year is optional: when it is absent or resolves to 0, the current one is used.
        const qint64 year = api.idOf(QStringLiteral("school_years"), req.field("school_year_id"));
        const QString motif = req.field("previous_registration_deactivation_motif");
        // The motive concerns the enrolments being closed and not the new one, so it is read first
        // and then taken out of the row, which would otherwise store it.
        row.erase("previous_registration_deactivation_motif");
        row["student_id"] = student;
        row["class_room_id"] = room;
        row["school_year_id"] = year ? year : currentYear(store);
        row["degree_school_id"] = ds;
        row["status"] = "active";
        // A replay has to be caught before the batch. Run again, the batch would close the very
        // enrolment that the first call made and then try to insert it once more.
        if (const QString uuid = req.field("uuid"); !uuid.isEmpty())
            if (const auto held = store.find(QStringLiteral("registrations"), uuid))
                return DemoApi::created(api.present(QStringLiteral("registrations"), *held));
        JsonObject put;
        // Closing the old enrolments, adding the new one and moving the student are three parts of
        // one change and go through one batch. put is declared outside so that the new record can
        // be answered after the batch is done.
        store.batch([&](DemoStore::Batch& batch) {
            // The select comes before the insert because it matches every enrolment of the student
            // that is not inactive; in the other order it would close the new one as well. The
            // class is not compared, so an open enrolment in the same class is closed too.
            for (const JsonObject& g : batch.select(QStringLiteral("registrations"), [&](const JsonObject& g) {
                     return DemoJson::id(g, "student_id") == student && DemoJson::text(g, "status") != QLatin1String("inactive");
                 })) {
                JsonObject change{{"status", "inactive"},
                                  {"deactivated_at", str(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))}};
                // Without a motive the key is left out and not written as empty text.
                if (!motif.isEmpty()) change["deactivation_motif"] = str(motif);
                batch.update(QStringLiteral("registrations"), QString::number(DemoJson::id(g)), change);
            }
            put = batch.insert(QStringLiteral("registrations"), row);
            // The student's record holds its own copy of the class and section, which the student
            // lists and placement read. If it were not updated here, they would go on showing him
            // in the class he left.
            batch.update(kStudents, QString::number(student), {{"class_room_id", room}, {"degree_school_id", ds}});
        });
        return DemoApi::created(api.present(QStringLiteral("registrations"), put));
    });

    // --- a student's own reads and the detail's tabs ---------------------------------------------
    const auto own = [&store](const DemoRequest& req) -> std::optional<JsonObject> {
        // The student comes from the signed-in account and not from the path, so req.user has to
        // be set when this runs. An account with no student behind it finds nothing, and the route
        // answers 404.
        return store.findById(kStudents, DemoJson::id(*req.user, "student_id"));
    };
    const auto named = [&store](const DemoRequest& req) { return store.find(kStudents, req.param(0)); };
    using Context = std::function<JsonObject(const JsonObject&)>;
    // Registers one or two GET routes that share the same answer and differ only in how the
    // student is found: ownStudent goes by the account, namedStudent by the path. Sharing build
    // keeps what a student sees of himself the same as what the staff see of him.
    const auto route = [&api](const QString& mine, const QString& theirs, auto ownStudent, auto namedStudent, Context build) {
        api.on("GET", mine, [ownStudent, build](const DemoRequest& req) {
            const auto s = ownStudent(req);
            if (!s) return DemoApi::notFound(QStringLiteral("Étudiant non trouvé"));
            return DemoApi::ok(build(*s));
        });
        // An empty second path means there is no route by name, as for my-class.
        if (!theirs.isEmpty())
            api.on("GET", theirs, [namedStudent, build](const DemoRequest& req) {
                const auto s = namedStudent(req);
                if (!s) return DemoApi::notFound(QStringLiteral("Élève introuvable"));
                return DemoApi::ok(build(*s));
            });
    };
    // Where a student is this year: class, level, option, section with its school, year.
    const auto placement = [&api, &store](const JsonObject& s) {
        JsonObject data;
        const auto room = store.findById(kRooms, DemoJson::id(s, "class_room_id"));
        // Without a class the result is an empty object and not an error. The contexts built on
        // top of this one still add their own keys to it.
        if (!room) return data;
        data["class_room"] = api.present(kRooms, *room, 1);
        // Level, option and section are read from the class and not from the student. Each tuple
        // gives the key on the class, the name in the answer and the collection to look in; a
        // reference that finds nothing is left out.
        for (const auto& [key, nested, collection] : {std::tuple{"level_id", "level", "levels"}, std::tuple{"option_id", "option", "options"},
                                                      std::tuple{"degree_school_id", "degree_school", "degree_schools"}})
            if (const auto r = store.findById(QString::fromLatin1(collection), DemoJson::id(*room, key)))
                data[nested] = api.present(QString::fromLatin1(collection), *r, 1);
        // The year is the one on the student's own record, which need not be the year marked
        // current.
        if (const auto y = store.findById(QStringLiteral("school_years"), DemoJson::id(s, "school_year_id"))) data["school_year"] = *y;
        return data;
    };
    api.on("GET", QStringLiteral("/students/me"), [&api, &store, own](const DemoRequest& req) {
        const auto s = own(req);
        if (!s) return DemoApi::notFound(QStringLiteral("Étudiant non trouvé"));
        return DemoApi::ok(studentAnswer(api, store, *s));
    });
    route(QStringLiteral("/students/my-class"), {}, own, named, placement);
    const Context payments = [&api, &store, placement](const JsonObject& s) {
        JsonObject data = placement(s);
        const auto room = store.findById(kRooms, DemoJson::id(s, "class_room_id"));
        // Installments are set per level and option and not per class, so two classes sharing both
        // get the same ones. A student without a class looks for 0 in both.
        const qint64 level = room ? DemoJson::id(*room, "level_id") : 0, option = room ? DemoJson::id(*room, "option_id") : 0;
        JsonArray installments;
        for (const JsonObject& ci : store.select(QStringLiteral("class_installments"), [&](const JsonObject& r) {
                 return DemoJson::id(r, "level_id") == level && DemoJson::id(r, "option_id") == option;
             })) {
            JsonObject item = api.present(QStringLiteral("class_installments"), ci, 3);
            // The due date belongs to the nested payment_installment and is copied up so that a
            // reader finds it on the item itself. The type test is needed because at() with a key
            // throws on anything but an object; end_date has to be there once the object is.
            if (item.contains("payment_installment") && item.at("payment_installment").is_object())
                item["due_date"] = item.at("payment_installment").at("end_date");
            installments.push_back(item);
        }
        data["installments"] = installments;
        // What the student has paid this year, which the installments' balances are made of.
        const qint64 student = DemoJson::id(s), year = DemoJson::id(s, "school_year_id");
        // Payments are limited to the school year on the student's record; those of earlier years
        // are left out here though payments_count includes them.
        data["payments"] = api.presentAll(QStringLiteral("payments"), store.select(QStringLiteral("payments"), [&](const JsonObject& p) {
            return DemoJson::id(p, "student_id") == student && DemoJson::id(p, "school_year_id") == year;
        }), 1);
        data["currencies"] = api.presentAll(QStringLiteral("currencies"), store.select(QStringLiteral("currencies")));
        return data;
    };
    route(QStringLiteral("/students/my-payments-context"), QStringLiteral("/students/*/payments-context"), own, named, payments);
    const Context schedules = [&api, &store, placement](const JsonObject& s) {
        JsonObject data = placement(s);
        const qint64 room = DemoJson::id(s, "class_room_id");
        // The section is read from the student's own record, where placement reads it from the
        // class. The routes that enrol a student write the class's section onto him, which keeps
        // the two equal.
        const qint64 ds = DemoJson::id(s, "degree_school_id");
        data["schedules"] = api.presentAll(QStringLiteral("schedules"), store.select(QStringLiteral("schedules"), [&](const JsonObject& r) {
            return DemoJson::id(r, "class_room_id") == room;
        }), 1);
        data["study_days"] = api.presentAll(QStringLiteral("study_days"), store.select(QStringLiteral("study_days"), [&](const JsonObject& r) {
            return DemoJson::id(r, "degree_school_id") == ds;
        }), 0);
        data["study_hours"] = api.presentAll(QStringLiteral("study_hours"), store.select(QStringLiteral("study_hours"), [&](const JsonObject& r) {
            return DemoJson::id(r, "degree_school_id") == ds;
        }), 0);
        return data;
    };
    route(QStringLiteral("/students/my-schedules-context"), QStringLiteral("/students/*/schedules-context"), own, named, schedules);
    const Context attendance = [&store, placement](const JsonObject& s) {
        JsonObject data = placement(s);
        const qint64 id = DemoJson::id(s);
        int present = 0, absent = 0;
        JsonArray records;
        for (const JsonObject& r : store.select(QStringLiteral("attendance_records"), [&](const JsonObject& r) { return DemoJson::id(r, "student_id") == id; })) {
            // Only the boolean true counts as present; a record with false or without the key is
            // counted as absent. contains() guards at(), which throws on a missing key.
            const bool here = r.contains("is_present") && r.at("is_present") == true;
            (here ? present : absent)++;
            records.push_back(r);
        }
        // Each record falls on one side or the other, so present and absent add up to the total:
        // 12 records with 10 marked present give 10 and 2. Sickness is not told apart from the
        // records, and its count is a constant 0.
        data["summary"] = JsonObject{{"total_records", records.size()}, {"present_count", present}, {"absent_count", absent}, {"sick_count", 0}};
        data["records"] = records;
        return data;
    };
    // This context has no route for the student himself, so it is registered directly and not
    // through route, which needs a path of that kind.
    api.on("GET", QStringLiteral("/students/*/attendance-context"), [attendance, named](const DemoRequest& req) {
        const auto s = named(req);
        if (!s) return DemoApi::notFound(QStringLiteral("Élève introuvable"));
        return DemoApi::ok(attendance(*s));
    });
    // A student's results: terms, their periods and exam, each course with its evaluations and
    // the student's score in each.
    api.on("GET", QStringLiteral("/students/*/evaluations"), [&store, placement, named](const DemoRequest& req) {
        const auto s = named(req);
        if (!s) return DemoApi::notFound(QStringLiteral("Élève introuvable"));
        // The placement is the base of the answer here too, so a student without a class still
        // gets the three keys added below.
        JsonObject data = placement(*s);
        data["student_id"] = DemoJson::id(*s);
        data["uses_proclamations"] = false;
        data["terms"] = DemoTeaching::studentTerms(store, *s);
        return DemoApi::ok(data);
    });

    // --- staff ---------------------------------------------------------------------------------
    // The roles held in a section, one user's together (a page never splits a person with two
    // roles when it can help it), in the order the users came; "search" finds a person by any
    // of his names, his e-mail, his phone or a role.
    DemoApi::ListOptions staff = byPath({"degree_school_id"});
    api.on("GET", QStringLiteral("/user-degree-assignments/degree-school/*"), [&api, &store, staff](const DemoRequest& req) {
        // The request is const, so a copy is made whose path and query can be changed before the
        // shared filter and list functions see them.
        DemoRequest scoped = req;
        // The path may name the section by something other than its number. The resolved id
        // replaces it so that the filter on degree_school_id has a number to work with; a section
        // that cannot be resolved leaves the path as it came.
        if (const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(0))) scoped.params = {QString::number(ds)};
        // Taking the search out of the query keeps the shared list code from applying one of its
        // own to the assignments. The search is done here instead, because most of what it looks
        // in belongs to the account.
        const QString search = scoped.query.take(QStringLiteral("search")).trimmed();
        scoped.query.remove(QStringLiteral("q"));
        std::vector<JsonObject> rows = api.filtered(QStringLiteral("degree_assignments"), scoped, staff);
        if (!search.isEmpty()) {
            // Remembers each account for the length of this search, including those not found,
            // which are kept as an empty optional. Someone with three roles in the section costs
            // one lookup and not three.
            QHash<qint64, std::optional<JsonObject>> users;
            std::erase_if(rows, [&](const JsonObject& a) {
                const qint64 id = DemoJson::id(a, "user_id");
                auto it = users.find(id);
                if (it == users.end()) it = users.insert(id, store.findById(QStringLiteral("users"), id));
                // The double dereference goes from the iterator to the optional and then to the
                // object, whose address is passed on; a missing account becomes a null pointer and
                // only the role is searched.
                return !agentSearchText(a, it->has_value() ? &**it : nullptr).contains(search, Qt::CaseInsensitive);
            });
        }
        // Sorting by user id puts one person's roles next to each other, and the stable sort keeps
        // those roles in the order they already had. It has to happen before listAnswer, which
        // cuts the pages.
        std::stable_sort(rows.begin(), rows.end(), [](const JsonObject& a, const JsonObject& b) {
            return DemoJson::id(a, "user_id") < DemoJson::id(b, "user_id");
        });
        return api.listAnswer(QStringLiteral("degree_assignments"), std::move(rows), scoped, staff);
    });
    // The account with this e-mail (else this phone), as the user map the form copies from, with
    // its current assignments; a null data when nobody has it.
    api.on("GET", QStringLiteral("/user-degree-assignments/lookup-contact"), [&api, &store](const DemoRequest& req) {
        const QString email = req.query.value(QStringLiteral("email")).trimmed();
        const QString phone = req.query.value(QStringLiteral("phone")).trimmed();
        // An empty e-mail or phone is never compared, since it would match every account lacking
        // one; with both empty nobody is found. The e-mail ignores case, the phone has to match
        // exactly, and either is enough.
        const auto found = store.select(QStringLiteral("users"), [&](const JsonObject& u) {
            return (!email.isEmpty() && DemoJson::text(u, "email").compare(email, Qt::CaseInsensitive) == 0) ||
                   (!phone.isEmpty() && DemoJson::text(u, "phone") == phone);
        });
        // Finding nobody is an ordinary result of a lookup, so it is answered as a success with
        // null data and not as a 404.
        if (found.empty()) return DemoApi::ok(Json(nullptr), QStringLiteral("Aucun compte avec ce contact"));
        JsonObject user = api.present(QStringLiteral("users"), found.front());
        const qint64 id = DemoJson::id(found.front());
        JsonArray assignments;
        for (const JsonObject& a : store.select(QStringLiteral("degree_assignments"), [&](const JsonObject& a) { return DemoJson::id(a, "user_id") == id; })) {
            JsonObject shown = api.present(QStringLiteral("degree_assignments"), a, 1);
            // The role is an object inside the assignment; its name and title are copied up as
            // flat keys, and an assignment without one simply lacks them.
            if (const Json* role = a.if_contains("role"); role && role->is_object()) {
                shown["role_name"] = str(DemoJson::text(role->as_object(), "name"));
                shown["role_title"] = str(DemoJson::text(role->as_object(), "title"));
            }
            // Which school and section: the names the agent form's cards show.
            if (const auto ds = store.findById(QStringLiteral("degree_schools"), DemoJson::id(a, "degree_school_id"))) {
                // The section already nested in the presented row is extended when there is one,
                // so its own keys are kept beside the names added below; otherwise an empty object
                // is filled.
                JsonObject section = shown.contains("degree_school") && shown.at("degree_school").is_object()
                                         ? shown.at("degree_school").as_object()
                                         : JsonObject{};
                // School and degree are looked up independently, so if one is missing the other's
                // name is still shown.
                if (const auto school = store.findById(QStringLiteral("schools"), DemoJson::id(*ds, "school_id"))) {
                    shown["school"] = JsonObject{{"id", DemoJson::id(*school)}, {"name", str(DemoJson::text(*school, "name"))}};
                    section["school_name"] = str(DemoJson::text(*school, "name"));
                }
                if (const auto degree = store.findById(QStringLiteral("degrees"), DemoJson::id(*ds, "degree_id")))
                    section["degree_title"] = str(DemoJson::text(*degree, "title"));
                shown["degree_school"] = section;
            }
            assignments.push_back(shown);
        }
        user["existing_assignments"] = assignments;
        return DemoApi::ok(user);
    });
    // The roles a request names: "role_names" as the app sends them, else one "role".
    const auto rolesOf = [](const DemoRequest& req) {
        // Entries that are blank or not strings are skipped and the rest are trimmed: [" dd ", "",
        // 3] gives just "dd". An empty result means that no role was named, which the callers
        // refuse or take as nothing to change.
        QStringList roles;
        if (const Json* list = req.json ? req.json->if_contains("role_names") : nullptr; list && list->is_array())
            for (const Json& r : list->as_array())
                if (r.is_string() && !QString::fromStdString(std::string(r.as_string())).trimmed().isEmpty())
                    roles << QString::fromStdString(std::string(r.as_string())).trimmed();
        // The single "role" is looked at only when the list gave nothing, so the two forms are not
        // mixed.
        if (roles.isEmpty() && !req.field("role").isEmpty()) roles << req.field("role");
        return roles;
    };
    // One assignment per role of the user in the section, each under the uuid the app made for it.
    // A role's title as a school writes it (the role names the app sends).
    const auto roleTitle = [](const QString& role) {
        // Being static, the table is built on the first call and then shared by all later ones.
        static const QHash<QString, QString> titles{
            {QStringLiteral("enseignant"), QStringLiteral("Enseignant")},
            {QStringLiteral("caissier"), QStringLiteral("Caissier")},
            {QStringLiteral("agent"), QStringLiteral("Agent (personnel)")},
            {QStringLiteral("visiteur"), QStringLiteral("Visiteur")},
            {QStringLiteral("charge_inscription_eleve"), QStringLiteral("Chargé d'inscription élève")},
            {QStringLiteral("charge_recouvrement_paiement_eleve"), QStringLiteral("Chargé de recouvrement paiement élève")},
            {QStringLiteral("charge_rh"), QStringLiteral("Chargé de RH")},
            {QStringLiteral("dd"), QStringLiteral("Directeur de discipline (DD)")},
            {QStringLiteral("proviseur"), QStringLiteral("Proviseur")},
            {QStringLiteral("prefet"), QStringLiteral("Préfet")},
            {QStringLiteral("promoteur"), QStringLiteral("Promoteur")},
            {QStringLiteral("secretaire_receptioniste"), QStringLiteral("Secrétaire / Réceptionniste")},
        };
        // A role that is not in the table is shown under its own name, so an unknown role still
        // gets a title.
        return titles.value(role, role);
    };
    const auto assignRoles = [&store, roleTitle](qint64 user, qint64 ds, const QStringList& roles, const JsonObject& body) {
        // The uuids are paired with the roles by position: the first uuid goes to the first role,
        // and so on. A body without them is fine.
        const Json* uuids = body.if_contains("user_degree_assignment_uuids");
        for (int i = 0; i < roles.size(); ++i) {
            JsonObject row{{"user_id", user}, {"degree_school_id", ds},
                           {"role", {{"name", str(roles[i])}, {"title", str(roleTitle(roles[i]))}}}, {"is_active", true}};
            // With more roles than uuids, the extra rows are inserted without one; the size test
            // keeps the index inside the array.
            if (uuids && uuids->is_array() && size_t(i) < uuids->as_array().size()) row["uuid"] = uuids->as_array()[size_t(i)];
            store.insert(QStringLiteral("degree_assignments"), row);
        }
    };
    // The names of a person: inside "person" as the app sends them, else at the top level.
    const auto personOf = [](const JsonObject& body, JsonObject person) {
        // The person parameter is what the result starts from. A key in the nested object wins
        // over the same key at the top level, and a key found in neither keeps its starting value,
        // so an update that sends only some names does not lose the others.
        const JsonObject* nested = body.if_contains("person") ? body.at("person").if_object() : nullptr;
        for (const char* key : {"first_name", "last_name", "middle_name", "gender", "birth", "address"}) {
            if (nested && nested->contains(key)) person[key] = nested->at(key);
            else if (body.contains(key)) person[key] = body.at(key);
        }
        // The full name is rebuilt from the merged names at each call, so it follows when only one
        // of them changes: "Doe" already held and a new first name "Jane" give "Doe Jane".
        person["full_name"] = str((DemoJson::text(person, "last_name") + u' ' + DemoJson::text(person, "middle_name") + u' ' +
                                   DemoJson::text(person, "first_name")).simplified());
        return person;
    };
    // A new agent: the user with their person, and their assignments to the section.
    const auto createAgent = [&api, &store, rolesOf, assignRoles, personOf](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        const JsonObject& body = *req.json;
        // The start is the whole person sent, so keys that personOf does not list are kept as
        // well.
        const JsonObject person = personOf(body, body.if_contains("person") && body.at("person").is_object()
                                                     ? body.at("person").get_object() : JsonObject());
        QMap<QString, QString> errors;
        if (DemoJson::text(person, "last_name").trimmed().isEmpty()) errors.insert(QStringLiteral("person.last_name"), QStringLiteral("Le champ nom est obligatoire."));
        if (DemoJson::text(person, "first_name").trimmed().isEmpty()) errors.insert(QStringLiteral("person.first_name"), QStringLiteral("Le champ prénom est obligatoire."));
        const QStringList roles = rolesOf(req);
        if (roles.isEmpty()) errors.insert(QStringLiteral("role_names"), QStringLiteral("Le champ rôles est obligatoire."));
        if (!errors.isEmpty()) return DemoApi::invalid(errors);
        // A replayed create answers the user it made.
        if (const QString uuid = req.field("user_uuid"); !uuid.isEmpty())
            if (const auto held = store.find(QStringLiteral("users"), uuid)) return DemoApi::created(api.present(QStringLiteral("users"), *held));
        JsonObject user;
        // The uuid stored here is what the replay check above looks for; without it a repeated
        // create could not be recognised.
        if (body.contains("user_uuid")) user["uuid"] = body.at("user_uuid");
        user["name"] = str(DemoJson::text(person, "first_name") + u' ' + DemoJson::text(person, "last_name"));
        user["email"] = str(req.field("email"));
        user["phone"] = str(req.field("phone"));
        // The checked person is const, so a copy takes its uuid and phone. The phone is therefore
        // held both on the account and on the person.
        JsonObject stored = person;
        if (body.contains("person_uuid")) stored["uuid"] = body.at("person_uuid");
        if (!req.field("phone").isEmpty()) stored["phone"] = str(req.field("phone"));
        user["person"] = stored;
        JsonArray roleList;
        // The account lists its roles by name only; their titles and the section they apply to are
        // in the assignments.
        for (const QString& r : roles) roleList.push_back(JsonObject{{"name", str(r)}});
        user["roles"] = roleList;
        user["is_student"] = false;
        const auto put = store.insert(QStringLiteral("users"), user);
        // The section the body names (the app may add to another section than the one it works in).
        const qint64 named = api.idOf(QStringLiteral("degree_schools"), req.field("degree_school_id"));
        // The section named in the body comes first, and the one the request works in is used when
        // the body names none or one that resolves to 0.
        const qint64 ds = named ? named : DemoApi::degreeSchoolId(req);
        assignRoles(DemoJson::id(put.record), ds, roles, body);
        // The credential points at the account's id, so it can be set only after the insert.
        keepPassword(store, DemoJson::id(put.record), req);
        return DemoApi::created(api.present(QStringLiteral("users"), put.record), QStringLiteral("Agent créé avec succès"));
    };
    api.on("POST", QStringLiteral("/user-degree-assignments/create-with-person"), createAgent);
    // An account that exists elsewhere takes the roles asked in this section, without a new user.
    api.on("POST", QStringLiteral("/user-degree-assignments/assign-existing"), [&api, &store, rolesOf, assignRoles](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // Either reference is accepted, with the uuid preferred when both are sent. One missing
        // from the request is a validation error, while one that resolves to no account is a 404.
        QString ref = req.field("user_uuid");
        if (ref.isEmpty()) ref = req.field("user_id");
        if (ref.isEmpty()) return DemoApi::invalid({{QStringLiteral("user_uuid"), QStringLiteral("Le champ agent est obligatoire.")}});
        const QStringList roles = rolesOf(req);
        if (roles.isEmpty()) return DemoApi::invalid({{QStringLiteral("role_names"), QStringLiteral("Le champ rôles est obligatoire.")}});
        const qint64 user = api.idOf(QStringLiteral("users"), ref);
        if (!user) return DemoApi::notFound(QStringLiteral("Agent introuvable"));
        // The section the body names (the app may add to another section than the one it works in).
        const qint64 named = api.idOf(QStringLiteral("degree_schools"), req.field("degree_school_id"));
        const qint64 ds = named ? named : DemoApi::degreeSchoolId(req);
        assignRoles(user, ds, roles, *req.json);
        const auto record = store.findById(QStringLiteral("users"), user);
        // Both branches are wrapped in Json because the conditional operator needs one common type
        // for the object and the null.
        JsonObject data{{"user", record ? Json(api.present(QStringLiteral("users"), *record)) : Json(nullptr)}, {"user_id", user}};
        return DemoApi::created(data, QStringLiteral("Agent affecté à la section"));
    });
    // An agent's sheet saved: the person and the account's name, the contact, the password, and
    // the roles of the section named (those ticked are held, those unticked are given up).
    const auto updateAgent = [&api, &store, personOf, rolesOf, assignRoles](const DemoRequest& req) {
        if (!req.json) return DemoApi::invalid({{QStringLiteral("body"), QStringLiteral("Le corps de la requête doit être un objet JSON.")}});
        // This copy of the account is read before the update and stays as it was, which lets the
        // old e-mail be compared with the new one further down.
        const auto user = store.find(QStringLiteral("users"), req.param(0));
        if (!user) return DemoApi::notFound(QStringLiteral("Agent introuvable"));
        JsonObject change;
        const JsonObject held = user->contains("person") && user->at("person").is_object() ? user->at("person").get_object() : JsonObject();
        // The stored person is the starting point, so whatever the form does not send is kept, and
        // the name two lines below is built from a complete person.
        const JsonObject person = personOf(*req.json, held);
        change["person"] = person;
        change["name"] = str(accountName(person));
        // Only the contact keys present in the body are changed: a form without a phone leaves the
        // one on record, while an empty one sent replaces it.
        for (const char* key : {"email", "phone"})
            if (req.json->contains(key)) change[key] = req.json->at(key);
        const auto row = store.update(QStringLiteral("users"), req.param(0), change);
        const qint64 userId = DemoJson::id(*row);
        keepStudentPerson(store, DemoJson::id(*row, "student_id"), person);
        // A new e-mail signs in with the password the account had, until a new one is given.
        const QString before = DemoJson::text(*user, "email"), after = DemoJson::text(*row, "email");
        // Credentials are looked up by e-mail, so the salt and hash are copied under the new
        // address; the password itself is not needed for that. A change of letter case alone does
        // not count as a new e-mail, and an account that had no credential gets none.
        if (!after.isEmpty() && after.compare(before, Qt::CaseInsensitive) != 0)
            if (const auto held = store.credential(before)) store.setCredential(after, held->userId, held->salt, held->hash);
        // This runs after the copy above so that a new password in the same form replaces the one
        // carried over; in the other order the old hash would overwrite it.
        keepPassword(store, userId, req);
        const QStringList roles = rolesOf(req);
        const qint64 named = api.idOf(QStringLiteral("degree_schools"), req.field("degree_school_id"));
        const qint64 ds = named ? named : DemoApi::degreeSchoolId(req);
        // A form that names no role leaves the assignments as they are and does not strip them.
        // The id test keeps the comparison below from running without a section.
        if (!roles.isEmpty() && ds > 0) {
            // Starts as all the roles asked for; those already held are crossed off in the loop,
            // and what remains has to be added.
            QStringList missing = roles;
            for (const JsonObject& a : store.select(QStringLiteral("degree_assignments"), [&](const JsonObject& a) {
                     return DemoJson::id(a, "user_id") == userId && DemoJson::id(a, "degree_school_id") == ds;
                 })) {
                const JsonObject* role = DemoJson::object(a, "role");
                const QString name = role ? DemoJson::text(*role, "name") : QString();
                // removeAll gives the number of entries it took out, so 0 means this held role was
                // not asked for and its assignment goes. Holding "dd" and "agent" and asking for
                // "agent" and "caissier" removes "dd", keeps "agent" and leaves "caissier" to add.
                // A second assignment with the same role also gives 0, as the first has used up
                // the name, and is removed.
                if (missing.removeAll(name) == 0) store.remove(QStringLiteral("degree_assignments"), QString::number(DemoJson::id(a)));
            }
            // The empty body means the new assignments take no uuids from the request; the
            // positions in missing no longer match those of the roles sent.
            assignRoles(userId, ds, missing, JsonObject());
        }
        return DemoApi::ok(api.present(QStringLiteral("users"), *row), QStringLiteral("Agent mis à jour avec succès"));
    };
    // The same handler answers PUT and POST, so a sheet can be saved with either method.
    api.on("PUT", QStringLiteral("/user-degree-assignments/update-with-person/*"), updateAgent);
    api.on("POST", QStringLiteral("/user-degree-assignments/update-with-person/*"), updateAgent);
    api.on("DELETE", QStringLiteral("/user-degree-assignments/user/*/degree-school/*"), [&api, &store](const DemoRequest& req) {
        const qint64 user = api.idOf(QStringLiteral("users"), req.param(0));
        const qint64 ds = api.idOf(QStringLiteral("degree_schools"), req.param(1));
        // One user may hold several roles in the section, each in its own assignment, and all of
        // them are selected: leaving a section ends every role held there. Assignments in other
        // sections are not touched.
        const auto rows = store.select(QStringLiteral("degree_assignments"), [&](const JsonObject& a) {
            return DemoJson::id(a, "user_id") == user && DemoJson::id(a, "degree_school_id") == ds;
        });
        if (rows.empty()) return DemoApi::notFound(QStringLiteral("Affectation introuvable"));
        // The rows were read beforehand, so the batch only has to remove them by id, and the 404
        // for an empty selection has already been given.
        store.batch([&](DemoStore::Batch& batch) {
            for (const JsonObject& a : rows) batch.remove(QStringLiteral("degree_assignments"), QString::number(DemoJson::id(a)));
        });
        // Someone no longer on the staff holds nothing of the section any more: his courses are
        // free to be given to another teacher (the history keeps his holders, inactive) and his
        // classes have no titular until one is named.
        DemoRules::leaveSection(store, user, ds);
        return DemoApi::ok(Json(nullptr), QStringLiteral("Agent retiré de la section"));
    });
}

}  // namespace DemoRoutes
