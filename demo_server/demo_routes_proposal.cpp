// The timetable planner's routes: the scope's proposal (its saved slots, or lessons placed by a
// placer below), the analysis of the planner's drafts (teachers in two classes at once, in this
// section or another),
// the bulk save of whole class timetables, the application of proposed availabilities, and the
// generation job, whose one solution is placed by the same placer. The placer never puts a
// teacher in two classes at one day and hour, nor where she teaches in another section then, keeps to the section's days and teaching hours and
// to the teachers' stored weeks, and gives a class all its lessons whenever its free cells allow
// it; a lesson it cannot place is left out and shows as missing in its class's counts.
#include "demo_server/demo_api.h"
#include "demo_server/demo_routes.h"
#include "demo_server/demo_timetable.h"

#include <QHash>
#include <QSet>

#include <boost/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace DemoRoutes {

namespace {

using DemoJson::str;

// Ids in the planner's answers go through this function, so a row that carries no uuid is still
// named, by its number. A row with id 7 and no uuid is sent as "7".
QString uuidOf(const JsonObject& row) {
    const QString uuid = DemoJson::text(row, "uuid");
    return uuid.isEmpty() ? QString::number(DemoJson::id(row)) : uuid;
}

// This text is the common key of the class grid, the stored weeks and the lookup of times, with
// the day always first: day 3 and hour 7 give "3|7". place() splits it back into its two ids, so
// the format cannot change here alone.
QString cell(qint64 day, qint64 hour) { return QString::number(day) + u'|' + QString::number(hour); }

// Breaks stay in the section's hours and are sent to the planner, but they are left out when
// lessons are placed and when teaching slots are counted.
bool isBreak(const JsonObject& hour) { return DemoJson::text(hour, "slot_kind") == QLatin1String("break"); }

// An absent key and a value of another kind both give null, so callers treat them alike. The
// pointer leads into the body itself, which has to stay alive and unchanged while it is used.
const JsonArray* listOf(const JsonObject& body, const char* key) {
    const Json* value = body.if_contains(key);
    return value && value->is_array() ? &value->get_array() : nullptr;
}

// The teacher is not part of a lesson; it is looked up from the class and course when needed. A
// change of holder therefore applies at once to lessons saved earlier.
struct Lesson {
    qint64 room = 0;
    qint64 course = 0;
    qint64 day = 0;
    qint64 hour = 0;
};

// One course of one class: who gives it and how many lessons a week it needs.
struct Need {
    qint64 room = 0;
    qint64 course = 0;
    qint64 teacher = 0;  // 0: no teacher holds it
    int lessons = 0;
};

// A lesson of the school's other sections: its teacher is busy then.
struct Elsewhere {
    qint64 teacher = 0;
    qint64 room = 0;
    qint64 course = 0;
    // Another section has its own day and hour records, so ids cannot be compared across sections.
    // The time in the week is what tells whether two lessons overlap.
    DemoTimetable::When when;
};

// A section's timetable as the planner sees it: its classes in scope, their courses, days, hours
// and teachers, and the common-core groups that may share a teacher's slot.
class Section {
public:
    // The order of the steps matters. The section id comes first, because the selections use it;
    // days and hours must be loaded before the times are derived from them; and the pairs'
    // teachers must be known before the other sections' lessons and the needs are built. What is
    // loaded here is a picture of the store at construction, not a live view.
    Section(DemoApi& api, const DemoRequest& req, const JsonObject& body) : m_api(api), m_store(api.store()) {
        // The body is looked at before the query. A string in the body settles the matter even
        // when it is empty, so an empty "level_id" there means no level filter although the query
        // may name one.
        const auto field = [&](const char* key) {
            const Json* v = body.if_contains(key);
            if (v && v->is_string()) return JsonValue::toQString(v->get_string()).trimmed();
            if (v && v->is_int64()) return QString::number(v->get_int64());
            return req.query.value(QString::fromLatin1(key)).trimmed();
        };
        ds = api.idOf(QStringLiteral("degree_schools"), field("degree_school_id"));
        // The header's section serves when none is named and also when the named one resolves to
        // 0.
        if (!ds) ds = DemoApi::degreeSchoolId(req);
        const qint64 level = api.idOf(QStringLiteral("levels"), field("level_id"));
        const qint64 option = api.idOf(QStringLiteral("options"), field("option_id"));
        const qint64 room = api.idOf(QStringLiteral("class_rooms"), field("class_room_id"));
        const auto bySection = [this](const JsonObject& r) { return DemoJson::id(r, "degree_school_id") == ds; };
        // The filters narrow the classes alone; a filter of 0 is off. Days, hours, stored weeks
        // and common-core groups are loaded for the whole section whatever the scope.
        rooms = m_store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
            return DemoJson::id(r, "degree_school_id") == ds && (!level || DemoJson::id(r, "level_id") == level) &&
                   (!option || DemoJson::id(r, "option_id") == option) && (!room || DemoJson::id(r) == room);
        });
        days = m_store.select(QStringLiteral("study_days"), bySection);
        // place() walks the days in this order when it spreads a course over the week. A stable
        // sort leaves days with equal order numbers as the store returned them.
        std::stable_sort(days.begin(), days.end(), [](const JsonObject& a, const JsonObject& b) {
            return DemoJson::number(a, "order") < DemoJson::number(b, "order");
        });
        hours = m_store.select(QStringLiteral("study_hours"), bySection);
        // Start times are compared as text, which matches the order of the day for zero-padded
        // times: "08:00" comes before "10:30". The placer tries the hours of a day in this order.
        std::stable_sort(hours.begin(), hours.end(), [](const JsonObject& a, const JsonObject& b) {
            return DemoJson::text(a, "start_time") < DemoJson::text(b, "start_time");
        });
        // The time of every day and hour combination is worked out once, breaks included, so that
        // whenAt() is a plain lookup afterwards.
        for (const JsonObject& d : days)
            for (const JsonObject& h : hours) m_when.insert(cell(DemoJson::id(d), DemoJson::id(h)), DemoTimetable::whenOf(d, h));
        // Who teaches what in every class of the school: the classes outside the scope keep their
        // teachers busy too, and so do the lessons of the school's other sections.
        const auto section = m_store.findById(QStringLiteral("degree_schools"), ds);
        // When the section's record or its school is not found, no other section is searched and
        // the check across sections has nothing to compare.
        const qint64 school = section ? DemoJson::id(*section, "school_id") : 0;
        QSet<qint64> otherSections;
        if (school)
            for (const JsonObject& other : m_store.select(QStringLiteral("degree_schools"), [&](const JsonObject& d) {
                     return DemoJson::id(d, "school_id") == school && DemoJson::id(d) != ds;
                 }))
                otherSections.insert(DemoJson::id(other));
        // These collections cover the classes of the whole school, not just the scope: the set
        // limits which holders are read, and the map tells which section a saved lesson belongs to
        // through its class.
        QSet<qint64> schoolRooms;
        QHash<qint64, qint64> sectionOfRoom;
        for (const JsonObject& r : m_store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
                 return DemoJson::id(r, "degree_school_id") == ds || otherSections.contains(DemoJson::id(r, "degree_school_id"));
             })) {
            schoolRooms.insert(DemoJson::id(r));
            sectionOfRoom.insert(DemoJson::id(r), DemoJson::id(r, "degree_school_id"));
        }
        // Holders with any status other than "inactive" count, including those without a status.
        // The table keeps one teacher per class and course, so if several holders share a pair the
        // last one read is used everywhere below.
        for (const JsonObject& h : m_store.select(QStringLiteral("course_holders"), [&](const JsonObject& h) {
                 return schoolRooms.contains(DemoJson::id(h, "class_room_id")) &&
                        DemoJson::text(h, "status") != QLatin1String("inactive");
             }))
            m_teacherByPair.insert(pairKey(DemoJson::id(h, "class_room_id"), DemoJson::id(h, "course_id")),
                                   DemoJson::id(h, "user_id"));
        if (!otherSections.isEmpty()) {
            const auto inOthers = [&](const JsonObject& r) { return otherSections.contains(DemoJson::id(r, "degree_school_id")); };
            QHash<qint64, JsonObject> otherDays, otherHours;
            for (const JsonObject& d : m_store.select(QStringLiteral("study_days"), inOthers)) otherDays.insert(DemoJson::id(d), d);
            for (const JsonObject& h : m_store.select(QStringLiteral("study_hours"), inOthers)) otherHours.insert(DemoJson::id(h), h);
            for (const JsonObject& s : m_store.select(QStringLiteral("schedules"), [&](const JsonObject& s) {
                     return otherSections.contains(sectionOfRoom.value(DemoJson::id(s, "class_room_id")));
                 })) {
                const qint64 room = DemoJson::id(s, "class_room_id"), course = DemoJson::id(s, "course_id");
                // The present holder of the course goes first, and the teacher saved with the
                // lesson serves only when there is none. A course that changed hands thus keeps
                // its new teacher busy, not the former one.
                qint64 teacher = teacherOf(room, course);
                if (!teacher) teacher = DemoJson::id(s, "user_id");
                const auto day = otherDays.constFind(DemoJson::id(s, "study_day_id"));
                const auto hour = otherHours.constFind(DemoJson::id(s, "study_hour_id"));
                // Without a teacher nobody is kept busy, and without both the day and the hour
                // record there is no time to compare, so the lesson is left out.
                if (!teacher || day == otherDays.cend() || hour == otherHours.cend()) continue;
                elsewhere.push_back({teacher, room, course, DemoTimetable::whenOf(*day, *hour)});
            }
        }
        // Courses belong to a class through its level and option, not through a holder. That is
        // why a course nobody teaches still becomes a need, with teacher 0, and can be reported as
        // unassigned. Classes of one level and option share the course record, while each gets its
        // own needs.
        for (const JsonObject& r : rooms)
            for (const JsonObject& c : m_store.select(QStringLiteral("courses"), [&](const JsonObject& c) {
                     return DemoJson::id(c, "level_id") == DemoJson::id(r, "level_id") &&
                            DemoJson::id(c, "option_id") == DemoJson::id(r, "option_id");
                 })) {
                courses.insert(DemoJson::id(c), c);
                const double weekly = DemoJson::number(c, "weekly_hours");
                // Weekly hours become a whole number of lessons by rounding to the nearest, halves
                // upwards: 2.4 gives 2 lessons and 2.5 gives 3.
                needs.push_back({DemoJson::id(r), DemoJson::id(c), teacherOf(DemoJson::id(r), DemoJson::id(c)),
                                 int(std::lround(weekly))});
            }
        for (const JsonObject& week : m_store.select(QStringLiteral("teacher_availabilities"), bySection)) {
            const JsonArray* held = listOf(week, "slots");
            // There is a difference between no entry and an empty one. A record without a slot
            // list adds no entry, and its teacher may be placed at any hour; a record with an
            // empty list adds an empty set, and its teacher can be placed nowhere.
            if (!held) continue;
            // The slots go into the teacher's set, so several records for one teacher in this
            // section are merged instead of replacing each other.
            QSet<QString>& open = availability[DemoJson::id(week, "user_id")];
            for (const Json& s : *held)
                if (const JsonObject* o = s.if_object())
                    open.insert(cell(idOf("study_days", *o, "study_day_id"), idOf("study_hours", *o, "study_hour_id")));
        }
        for (const JsonObject& g : m_store.select(QStringLiteral("tronc_commun_groups"), bySection)) {
            // Items are keyed with the room first, as in pairKey() below and in the conflict check
            // that looks them up. The common-core routes build their own keys the other way round,
            // so the two kinds must not be mixed.
            QSet<QString> items;
            if (const JsonArray* list = listOf(g, "items"))
                for (const Json& item : *list)
                    if (const JsonObject* o = item.if_object())
                        items.insert(QString::number(idOf("class_rooms", *o, "class_room_id")) + u'|' +
                                     QString::number(idOf("courses", *o, "course_id")));
            groups.push_back({DemoJson::id(g, "user_id"), items});
        }
    }

    // Both strings and integers are accepted as ids. An absent key, an empty text or another kind
    // of value gives 0, which callers test as "not resolved".
    qint64 idOf(const char* collection, const JsonObject& o, const char* key) const {
        const Json* v = o.if_contains(key);
        if (!v) return 0;
        const QString text = v->is_string()  ? JsonValue::toQString(v->get_string()).trimmed()
                             : v->is_int64() ? QString::number(v->get_int64())
                                             : QString();
        return text.isEmpty() ? 0 : m_api.idOf(QString::fromLatin1(collection), text);
    }

    // Room 3 and course 12 give "3|12". Holder lookups and common-core items depend on this order.
    static QString pairKey(qint64 room, qint64 course) {
        return QString::number(room) + u'|' + QString::number(course);
    }
    // The result is 0 when no active holder is known, because value() returns a default for an
    // absent key.
    qint64 teacherOf(qint64 room, qint64 course) const { return m_teacherByPair.value(pairKey(room, course)); }

    // The saved slots are read from the store at the time of the call, unlike the lists loaded by
    // the constructor. The predicate receives a class id and decides which timetables are wanted.
    std::vector<Lesson> savedLessons(const std::function<bool(qint64)>& keepRoom) const {
        std::vector<Lesson> out;
        for (const JsonObject& s : m_store.select(QStringLiteral("schedules"), [&](const JsonObject& s) {
                 return keepRoom(DemoJson::id(s, "class_room_id"));
             }))
            out.push_back({DemoJson::id(s, "class_room_id"), DemoJson::id(s, "course_id"),
                           DemoJson::id(s, "study_day_id"), DemoJson::id(s, "study_hour_id")});
        return out;
    }
    bool inScope(qint64 room) const {
        return std::any_of(rooms.cbegin(), rooms.cend(), [&](const JsonObject& r) { return DemoJson::id(r) == room; });
    }
    // The section's classes outside `placed`: their saved lessons keep their teachers busy.
    std::vector<Lesson> lessonsOutside(const QSet<qint64>& placed) const {
        // The section's classes are selected afresh because `rooms` holds the filtered scope;
        // using it here would miss the very classes whose teachers must be kept busy.
        QSet<qint64> section;
        for (const JsonObject& r : m_store.select(QStringLiteral("class_rooms"), [&](const JsonObject& r) {
                 return DemoJson::id(r, "degree_school_id") == ds;
             }))
            section.insert(DemoJson::id(r));
        return savedLessons([&](qint64 room) { return section.contains(room) && !placed.contains(room); });
    }

    // Places the lessons of `toPlace` around `fixed` (lessons that stay), class by class. A cell
    // suits a lesson when the class is free there, its teacher teaches nowhere else then (in no
    // other class, and in no other section of the school at an hour that overlaps) and is available. Lesson i of a course prefers day
    // (i + course rank), then the next days, each from its first teaching hour; when a lesson finds
    // no cell left, lessons placed before it move to other cells that suit them (an augmenting
    // path), so a class gets all its lessons whenever its cells allow it: a course is never left
    // short while its teacher is free at an hour another course of the class could leave.
    std::vector<Lesson> place(const QList<qint64>& toPlace, const std::vector<Lesson>& fixed) const {
        // The two sides are tracked differently. A class is busy in a cell of its own section, so
        // ids are enough; a teacher can also be busy in another section with other hours, so her
        // side is kept as times.
        QSet<QString> classBusy;
        DemoTimetable::Busy teacherBusy;
        const auto mark = [&](const Lesson& l) {
            classBusy.insert(QString::number(l.room) + u'@' + cell(l.day, l.hour));
            teacherBusy.take(teacherOf(l.room, l.course), whenAt(l.day, l.hour));
        };
        for (const Lesson& l : fixed) mark(l);
        // The other sections' lessons are entered before any candidate cell is worked out, for a
        // cell is tested once and not looked at again.
        for (const Elsewhere& e : elsewhere) teacherBusy.take(e.teacher, e.when);
        std::vector<Lesson> out;
        // Without study days there is no cell to offer, so the result is empty and every course
        // shows as missing in the counts.
        if (days.empty()) return out;
        std::vector<qint64> teachingHours;
        for (const JsonObject& h : hours)
            if (!isBreak(h)) teachingHours.push_back(DemoJson::id(h));
        for (const qint64 room : toPlace) {
            // There is one entry per lesson, not per course. The lessons of a course share the
            // same suitable cells but list them from different starting days, which spreads them
            // over the week.
            struct Wanted {
                qint64 course = 0;
                std::vector<std::pair<qint64, qint64>> cells;  // (day, hour) that suit it, preferred first
            };
            std::vector<Wanted> wanted;
            int rank = 0;
            for (const Need& n : needs) {
                if (n.room != room) continue;
                // The rank grows before courses without a teacher are skipped, so giving such a
                // course a teacher later does not shift the preferred days of the courses after
                // it.
                ++rank;
                if (!n.teacher) continue;
                // A teacher without a stored week has no entry here, and the availability test
                // below then lets any hour through.
                const auto open = availability.constFind(n.teacher);
                for (int i = 0; i < n.lessons; ++i) {
                    Wanted w{n.course, {}};
                    for (size_t d = 0; d < days.size(); ++d) {
                        // With five days, the second course of a class has rank 2: its first
                        // lesson starts the search at index 2, the next at index 3, and its fourth
                        // wraps round to index 0. From its starting day each lesson then goes
                        // through all the days once.
                        const qint64 day = DemoJson::id(days[(size_t(i + rank) + d) % days.size()]);
                        for (const qint64 hour : teachingHours) {
                            // Candidates reflect the fixed lessons and the classes placed so far,
                            // not the other lessons of this class. Two lessons may therefore list
                            // the same cell, and sharing the cells out among them is left to
                            // placeLessons(), which sees all the lists together.
                            if (classBusy.contains(QString::number(room) + u'@' + cell(day, hour))) continue;
                            if (!teacherBusy.isFree(n.teacher, whenAt(day, hour))) continue;
                            if (open != availability.cend() && !open->contains(cell(day, hour))) continue;
                            w.cells.emplace_back(day, hour);
                        }
                    }
                    wanted.push_back(std::move(w));
                }
            }
            // suitable, wanted and cellOf run in parallel: entry l in each concerns the same
            // lesson. Skipping an entry while building one of them would give lessons the cells of
            // others.
            std::vector<std::vector<QString>> suitable;
            for (const Wanted& w : wanted) {
                suitable.emplace_back();
                for (const auto& [day, hour] : w.cells) suitable.back().push_back(cell(day, hour));
            }
            const std::vector<QString> cellOf = DemoTimetable::placeLessons(suitable);
            for (size_t l = 0; l < wanted.size(); ++l) {
                if (cellOf[l].isEmpty()) continue;  // no cell suits it: missing in the class's counts
                // The chosen cell comes back as text, and "3|7" is split again into day 3 and hour
                // 7.
                const Lesson placed{room, wanted[l].course, cellOf[l].section(u'|', 0, 0).toLongLong(),
                                    cellOf[l].section(u'|', 1, 1).toLongLong()};
                // The lesson is marked before the next class is looked at, which is what keeps a
                // shared teacher from being placed twice. It also means that classes early in
                // `toPlace` have first choice of the teachers' hours; a class is not reopened once
                // it is done.
                mark(placed);
                out.push_back(placed);
            }
        }
        return out;
    }

    // Teachers in two classes at one day and hour, outside one common-core group of theirs, or
    // teaching in another section of the school then; only the clashes that involve one of
    // `lessons` (those of `others` among themselves are not asked).
    JsonArray conflicts(const std::vector<Lesson>& lessons, const std::vector<Lesson>& others) const {
        // Lessons are gathered per teacher and cell under keys such as "5@3|7", so each gathering
        // is one possible clash. Lessons whose course has no teacher cannot clash and are left
        // out.
        QMap<QString, std::vector<Lesson>> byCell;
        QSet<QString> asked;
        for (const Lesson& l : lessons)
            if (const qint64 t = teacherOf(l.room, l.course)) {
                byCell[QString::number(t) + u'@' + cell(l.day, l.hour)].push_back(l);
                asked.insert(QString::number(t) + u'@' + cell(l.day, l.hour));
            }
        // Lessons of `others` join a cell only where `lessons` already has one. As those were
        // pushed first, the front of each list is one of `lessons`.
        for (const Lesson& l : others)
            if (const qint64 t = teacherOf(l.room, l.course);
                t && asked.contains(QString::number(t) + u'@' + cell(l.day, l.hour)))
                byCell[QString::number(t) + u'@' + cell(l.day, l.hour)].push_back(l);
        JsonArray out;
        for (auto it = byCell.cbegin(); it != byCell.cend(); ++it) {
            const qint64 teacher = it.key().section(u'@', 0, 0).toLongLong();
            const Lesson& first = it.value().front();
            // Classes are counted once each: two lessons of one class in the same cell do not by
            // themselves make a teacher clash.
            QSet<qint64> roomSet;
            QSet<QString> pairs;
            for (const Lesson& l : it.value()) {
                roomSet.insert(l.room);
                pairs.insert(QString::number(l.room) + u'|' + QString::number(l.course));
            }
            // Her lessons of the other sections at that time.
            std::vector<const Elsewhere*> away;
            // Every lesson in this list shares the same day and hour, so the time of the first
            // stands for all of them.
            const DemoTimetable::When when = whenAt(first.day, first.hour);
            for (const Elsewhere& e : elsewhere)
                if (e.teacher == teacher && e.when.meets(when)) away.push_back(&e);
            // One class here and one lesson elsewhere at an overlapping time make 2, which is a
            // clash; a single class with nothing elsewhere makes 1 and is passed over.
            if (roomSet.size() + away.size() < 2) continue;
            // Teaching several classes together is accepted when one group of this teacher
            // contains all the pairs found. With a group of A and B, lessons of A and B together
            // pass, but A, B and C are reported. Nothing is excused when she also teaches in
            // another section then, since groups belong to this section.
            const bool grouped = away.empty() && std::any_of(groups.cbegin(), groups.cend(), [&](const auto& g) {
                return g.first == teacher && std::all_of(pairs.cbegin(), pairs.cend(),
                                                         [&](const QString& p) { return g.second.contains(p); });
            });
            if (grouped) continue;
            const auto user = m_store.findById(QStringLiteral("users"), teacher);
            const QString name = user ? DemoJson::text(*user, "name") : QStringLiteral("Enseignant");
            JsonArray roomIds, courseIds;
            for (const Lesson& l : it.value()) {
                if (const auto r = m_store.findById(QStringLiteral("class_rooms"), l.room))
                    roomIds.push_back(str(uuidOf(*r)));
                courseIds.push_back(str(uuidOf(courses.value(l.course))));
            }
            // The labels are collected apart from the ids so that a class met through two
            // overlapping lessons is named once in the message, while its id is added for each
            // lesson.
            QStringList awayClasses;
            for (const Elsewhere* e : away) {
                const auto r = m_store.findById(QStringLiteral("class_rooms"), e->room);
                if (!r) continue;
                roomIds.push_back(str(uuidOf(*r)));
                if (const auto c = m_store.findById(QStringLiteral("courses"), e->course)) courseIds.push_back(str(uuidOf(*c)));
                const auto section = m_store.findById(QStringLiteral("degree_schools"), DemoJson::id(*r, "degree_school_id"));
                const QString label = DemoJson::text(*r, "title") +
                                      (section ? QStringLiteral(" (%1)").arg(DemoJson::text(*section, "title")) : QString());
                if (!awayClasses.contains(label)) awayClasses << label;
            }
            // The message has up to two sentences. The first is written when at least two classes
            // of this section are involved, the second when a class elsewhere is; a clash with one
            // class on each side has the second alone.
            QString message =
                roomSet.size() >= 2
                    ? QStringLiteral("%1 est placé dans %2 classes au même créneau.").arg(name).arg(roomSet.size())
                    : QString();
            // The two-argument form of arg() fills both places in one pass, so a percent sign
            // followed by a digit inside a name is not taken for a placeholder.
            if (!awayClasses.isEmpty())
                message += (message.isEmpty() ? QString() : QStringLiteral(" ")) +
                           QStringLiteral("%1 donne déjà cours à cette heure en %2.").arg(name, awayClasses.join(QStringLiteral(", ")));
            out.push_back(JsonObject{
                {"type", "teacher_conflict"},
                {"severity", "error"},
                {"teacher_id", str(user ? uuidOf(*user) : QString())},
                {"teacher_name", str(name)},
                {"study_day_id", str(uuidOf(dayRow(first.day)))},
                {"study_hour_id", str(uuidOf(hourRow(first.hour)))},
                {"class_room_ids", roomIds},
                {"course_ids", courseIds},
                {"message", str(message)}});
        }
        return out;
    }

    // An unknown id gives an empty object, so callers need no null test. The scan covers the
    // section's few days, and hourRow() works alike for its hours.
    JsonObject dayRow(qint64 id) const {
        for (const JsonObject& d : days)
            if (DemoJson::id(d) == id) return d;
        return {};
    }
    JsonObject hourRow(qint64 id) const {
        for (const JsonObject& h : hours)
            if (DemoJson::id(h) == id) return h;
        return {};
    }
    // This is the weekly capacity of a single class: five days with six teaching hours and one
    // break give 30. Teachers' availability and lessons already placed do not lower it.
    int teachingSlots() const {
        return int(days.size()) *
               int(std::count_if(hours.cbegin(), hours.cend(), [](const JsonObject& h) { return !isBreak(h); }));
    }

    // Lessons hold numeric ids internally and are turned into public ids here, for the proposals
    // and for the stored solution of a generation alike. The class is left out because placements
    // are listed under it.
    JsonObject placementJson(const Lesson& l) const {
        return JsonObject{{"course_id", str(uuidOf(courses.value(l.course)))},
                          {"study_day_id", str(uuidOf(dayRow(l.day)))},
                          {"study_hour_id", str(uuidOf(hourRow(l.hour)))}};
    }

    // The answer of a proposal or an analysis: the scope's records, who teaches what, and each
    // class's placements with its counts, and the teachers' conflicts over `lessons`.
    JsonObject proposal(const std::vector<Lesson>& lessons, const std::vector<Lesson>& others) const {
        // The lessons may be saved, placed or drafted; this method does not distinguish them.
        // `others` serves the conflict check alone and is not counted in any class, so a caller
        // must not put lessons of the scope there.
        JsonObject data;
        data["class_rooms"] = m_api.presentAll(QStringLiteral("class_rooms"), rooms, 1);
        std::vector<JsonObject> courseRows;
        for (const JsonObject& c : courses) courseRows.push_back(c);
        data["courses"] = m_api.presentAll(QStringLiteral("courses"), courseRows, 0);
        data["study_days"] = m_api.presentAll(QStringLiteral("study_days"), days, 0);
        data["study_hours"] = m_api.presentAll(QStringLiteral("study_hours"), hours, 0);
        JsonArray assignments, unassigned, teachers;
        QSet<qint64> seenTeachers;
        // Each need goes to one of two lists: without a teacher it is reported as unassigned and
        // the loop moves on, otherwise it becomes an assignment and its teacher is listed once.
        for (const Need& n : needs) {
            const auto room = m_store.findById(QStringLiteral("class_rooms"), n.room);
            // In a const method QMap's operator[] returns a copy and inserts nothing; binding it
            // to a const reference keeps that copy alive until the end of the iteration.
            const JsonObject& course = courses[n.course];
            if (!n.teacher) {
                unassigned.push_back(JsonObject{{"course_id", str(uuidOf(course))},
                                                {"course_title", course.at("title")},
                                                {"class_room_id", str(room ? uuidOf(*room) : QString())},
                                                {"class_room_title", room ? room->at("title") : Json(nullptr)},
                                                {"study_hours", n.lessons}});
                continue;
            }
            const auto user = m_store.findById(QStringLiteral("users"), n.teacher);
            assignments.push_back(JsonObject{{"class_room_id", str(room ? uuidOf(*room) : QString())},
                                             {"course_id", str(uuidOf(course))},
                                             {"teacher_id", str(user ? uuidOf(*user) : QString::number(n.teacher))},
                                             {"study_hours", n.lessons}});
            // A teacher whose user record is missing still has her assignment, named by number,
            // but gets no row here because there is no name or email to show.
            if (user && !seenTeachers.contains(n.teacher)) {
                seenTeachers.insert(n.teacher);
                teachers.push_back(
                    JsonObject{{"id", str(uuidOf(*user))}, {"name", user->at("name")}, {"email", user->at("email")}});
            }
        }
        data["teacher_assignments"] = assignments;
        data["teachers"] = teachers;
        JsonArray classes;
        for (const JsonObject& r : rooms) {
            const qint64 room = DemoJson::id(r);
            // The counts start anew for each class, so a course taught in two classes is judged
            // separately in each.
            QHash<qint64, int> placed;
            JsonArray placements;
            for (const Lesson& l : lessons)
                if (l.room == room) {
                    ++placed[l.course];
                    placements.push_back(placementJson(l));
                }
            JsonObject required, assigned;
            JsonArray overflow;
            int total = 0;
            // Courses without a teacher are included. They need lessons but the placer gives them
            // none, so they raise the total and end up among the incomplete courses. A course that
            // needs 5 and has 3 placed gives required 5 and assigned 3, and is listed too.
            for (const Need& n : needs) {
                if (n.room != room) continue;
                const std::string key = uuidOf(courses[n.course]).toStdString();
                required[key] = n.lessons;
                assigned[key] = placed.value(n.course);
                total += n.lessons;
                // A course placed fewer times than its weekly hours is incomplete (the planner's
                // "0/5 h" or "1/5 h").
                if (placed.value(n.course) < n.lessons) overflow.push_back(str(uuidOf(courses[n.course])));
            }
            classes.push_back(JsonObject{{"class_room_id", str(uuidOf(r))},
                                         {"placements", placements},
                                         {"required_slots_by_course", required},
                                         {"assigned_slots_by_course", assigned},
                                         {"overflow_course_ids", overflow},
                                         {"total_available_slots", teachingSlots()},
                                         {"total_required_slots", total}});
        }
        data["classes"] = classes;
        // The clashes are worked out from the same lessons as the counts above, so both describe
        // one timetable.
        data["anomalies"] = conflicts(lessons, others);
        data["unassigned_courses"] = unassigned;
        data["proposed_availabilities"] = JsonArray();
        data["tronc_groups"] = JsonArray();
        data["resolution"] = JsonObject{{"summary", ""}, {"implications", JsonArray()}};
        return data;
    }

    // The drafts of a body ({class_room_id, placements}), only their lessons whose ids all resolve.
    std::vector<Lesson> drafts(const JsonObject& body, QSet<qint64>* rooms = nullptr) const {
        std::vector<Lesson> out;
        if (const JsonArray* list = listOf(body, "classes"))
            for (const Json& c : *list) {
                const JsonObject* o = c.if_object();
                const qint64 room = o ? idOf("class_rooms", *o, "class_room_id") : 0;
                // An entry that is not an object also gives 0 here, so the pointer is not null
                // when it is used below.
                if (!room) continue;
                // The class is recorded before its placements are read. A class drafted with no
                // lesson at all thus counts as drafted, and its saved lessons are not brought back
                // by lessonsOutside().
                if (rooms) rooms->insert(room);
                if (const JsonArray* placements = listOf(*o, "placements"))
                    for (const Json& p : *placements)
                        if (const JsonObject* po = p.if_object()) {
                            const Lesson l{room, idOf("courses", *po, "course_id"),
                                           idOf("study_days", *po, "study_day_id"),
                                           idOf("study_hours", *po, "study_hour_id")};
                            // A placement with one unresolved id has no place in the grid or no
                            // course to count, so it is dropped and the rest of the class is kept.
                            if (l.course && l.day && l.hour) out.push_back(l);
                        }
            }
        return out;
    }

    DemoTimetable::When whenAt(qint64 day, qint64 hour) const { return m_when.value(cell(day, hour)); }

    qint64 ds = 0;
    std::vector<JsonObject> rooms;
    std::vector<JsonObject> days;
    std::vector<JsonObject> hours;
    QMap<qint64, JsonObject> courses;
    std::vector<Need> needs;
    QHash<qint64, QSet<QString>> availability;             // teacher → "day|hour" cells of a stored week
    std::vector<std::pair<qint64, QSet<QString>>> groups;  // teacher, "room|course" items
    std::vector<Elsewhere> elsewhere;                      // the lessons of the school's other sections

private:
    // Both are references, so a Section must not outlive the api; the routes below build a new one
    // for each request.
    DemoApi& m_api;
    DemoStore& m_store;
    QHash<QString, qint64> m_teacherByPair;  // "room|course" → teacher, over the whole school
    QHash<QString, DemoTimetable::When> m_when;  // "day|hour" of the section → its time in the week
};

// The order of the rows is kept, and it matters: passed to place(), it decides which class gets
// its teachers' hours first.
QList<qint64> roomIds(const std::vector<JsonObject>& rooms) {
    QList<qint64> out;
    for (const JsonObject& r : rooms) out << DemoJson::id(r);
    return out;
}

}  // namespace

void registerProposal(DemoApi& api) {
    DemoStore& store = api.store();

    // The scope's saved slots as its proposal (a built one for a scope without any), or, when
    // the saved ones are not asked for, a built proposal around the section's other classes.
    api.on("POST", QStringLiteral("/schedules/proposal"), [&api, &store](const DemoRequest& req) {
        const JsonObject body = req.json.value_or(JsonObject());
        const Section section(api, req, body);
        // A flag counts when it is the JSON value true; the text "true" or the number 1 leaves it
        // off.
        const auto flag = [&](const char* key) {
            const Json* v = body.if_contains(key);
            return v && v->is_bool() && v->get_bool();
        };
        const QList<qint64> rooms = roomIds(section.rooms);
        const QSet<qint64> scope(rooms.cbegin(), rooms.cend());
        std::vector<Lesson> lessons;
        // Either flag asks for the saved slots of the scope. If there are none, the list stays
        // empty and the placer takes over below.
        if (flag("load_only") || flag("prefer_existing"))
            lessons = section.savedLessons([&](qint64 room) { return scope.contains(room); });
        // These lessons serve twice: the placer works around them, and the conflict check compares
        // the result with them.
        const std::vector<Lesson> others = section.lessonsOutside(scope);
        const bool fromSaved = !lessons.empty();
        if (!fromSaved) lessons = section.place(rooms, others);
        JsonObject data = section.proposal(lessons, others);
        // A proposal read from the saved timetable carries those slots: the planner compares its
        // drafts with them, and starts a generation only for a scope that has none.
        if (fromSaved)
            data["schedules"] = api.presentAll(
                QStringLiteral("schedules"),
                store.select(QStringLiteral("schedules"),
                             [&](const JsonObject& s) { return scope.contains(DemoJson::id(s, "class_room_id")); }),
                1);
        return DemoApi::ok(data);
    });

    // The planner's drafts checked against each other and the section's other saved classes.
    api.on("POST", QStringLiteral("/schedules/proposal/analyze"), [&api](const DemoRequest& req) {
        const JsonObject body = req.json.value_or(JsonObject());
        const Section section(api, req, body);
        QSet<qint64> drafted;
        std::vector<Lesson> lessons = section.drafts(body, &drafted);
        // When the body names no class that resolves, the scope's saved timetable is analysed
        // instead. `drafted` must then hold the whole scope, or the same saved lessons would also
        // be returned as lessons of other classes.
        if (drafted.isEmpty()) {
            const QList<qint64> rooms = roomIds(section.rooms);
            drafted = QSet<qint64>(rooms.cbegin(), rooms.cend());
            lessons = section.savedLessons([&](qint64 room) { return drafted.contains(room); });
        }
        // Drafted classes are left out of the saved lessons, so a draft is compared with its
        // neighbours and not with its own former version.
        return DemoApi::ok(section.proposal(lessons, section.lessonsOutside(drafted)));
    });

    // Whole class timetables: every listed class is checked, then all are replaced in one
    // transaction, so a refused save changes nothing.
    api.on("POST", QStringLiteral("/schedules/bulk-sync"), [&api, &store](const DemoRequest& req) {
        const JsonObject body = req.json.value_or(JsonObject());
        const JsonArray* classes = listOf(body, "class_rooms");
        if (!classes)
            return DemoApi::invalid(
                {{QStringLiteral("class_rooms"), QStringLiteral("La liste des classes est requise.")}});
        const Section section(api, req, body);
        struct Incoming {
            qint64 room;
            std::vector<JsonObject> rows;
        };
        // Everything is collected here first and nothing is written until all the classes have
        // passed, so the early returns in this loop need no undoing.
        std::vector<Incoming> incoming;
        for (const Json& c : *classes) {
            const JsonObject* o = c.if_object();
            const qint64 roomId = o ? section.idOf("class_rooms", *o, "class_room_id") : 0;
            const auto room = roomId ? store.findById(QStringLiteral("class_rooms"), roomId) : std::nullopt;
            // An unresolved id and a missing record end the same way: the whole request is
            // refused, not just this class.
            if (!room)
                return DemoApi::invalid(
                    {{QStringLiteral("class_room_id"), QStringLiteral("La classe est introuvable.")}});
            Incoming in{roomId, {}};
            // The set is local to one class, so a repeated cell is refused within a class while
            // two classes may use the same cell.
            QSet<QString> cells;
            if (const JsonArray* rows = listOf(*o, "schedules"))
                for (const Json& s : *rows) {
                    const JsonObject* so = s.if_object();
                    if (!so) continue;
                    const qint64 day = section.idOf("study_days", *so, "study_day_id");
                    const qint64 hour = section.idOf("study_hours", *so, "study_hour_id");
                    const qint64 course = section.idOf("courses", *so, "course_id");
                    // Unlike the drafts of an analysis, which drop such lessons, a save refuses
                    // them: dropping one silently would lose a lesson the user believes saved.
                    if (!day || !hour || !course)
                        return DemoApi::invalid(
                            {{QStringLiteral("schedules"),
                              QStringLiteral("Un créneau cite un jour, une heure ou un cours inconnu.")}});
                    if (cells.contains(cell(day, hour)))
                        return DemoApi::invalid({{QStringLiteral("schedules"),
                                                  QStringLiteral("Deux cours au même créneau pour la classe %1.")
                                                      .arg(DemoJson::text(*room, "title"))}});
                    cells.insert(cell(day, hour));
                    const auto dayRow = store.findById(QStringLiteral("study_days"), day);
                    const auto hourRow = store.findById(QStringLiteral("study_hours"), hour);
                    // The row stores numeric ids together with copies of the day's title and the
                    // hour's times, so a later change to those records does not reach slots saved
                    // before. The section is taken from the class itself, not from the request.
                    JsonObject row{{"class_room_id", roomId},
                                   {"course_id", course},
                                   {"study_day_id", day},
                                   {"study_hour_id", hour},
                                   {"degree_school_id", DemoJson::id(*room, "degree_school_id")}};
                    // The field is left out, not set to 0, when nobody holds the course.
                    if (const qint64 teacher = section.teacherOf(roomId, course)) row["user_id"] = teacher;
                    if (dayRow) row["day"] = dayRow->at("title");
                    if (hourRow) {
                        row["start_time"] = hourRow->at("start_time");
                        row["end_time"] = hourRow->at("end_time");
                    }
                    // A uuid sent with the slot is passed on to the insertion, so that the slot
                    // can keep its public identity although its old record is deleted.
                    if (const Json* uuid = so->if_contains("uuid"); uuid && uuid->is_string()) row["uuid"] = *uuid;
                    in.rows.push_back(std::move(row));
                }
            incoming.push_back(std::move(in));
        }
        std::vector<JsonObject> saved;
        store.batch([&](DemoStore::Batch& batch) {
            for (const Incoming& in : incoming) {
                // The old slots of the class go before the new ones are inserted; the other way
                // round, the selection would also find and delete the new rows. A class sent with
                // no slots is emptied.
                for (const JsonObject& old : batch.select(QStringLiteral("schedules"), [&](const JsonObject& s) {
                         return DemoJson::id(s, "class_room_id") == in.room;
                     }))
                    batch.remove(QStringLiteral("schedules"), QString::number(DemoJson::id(old)));
                for (const JsonObject& row : in.rows) saved.push_back(batch.insert(QStringLiteral("schedules"), row));
            }
        });
        return DemoApi::ok(api.presentAll(QStringLiteral("schedules"), saved, 1),
                           QStringLiteral("Horaires enregistrés"));
    });

    // Opens the proposed hours in the teachers' stored weeks (a week is created when missing).
    api.on("POST", QStringLiteral("/schedules/proposal/apply-availabilities"), [&api, &store](const DemoRequest& req) {
        const JsonObject body = req.json.value_or(JsonObject());
        const Section section(api, req, body);
        const JsonArray* items = listOf(body, "items");
        if (!items || items->empty())
            return DemoApi::invalid(
                {{QStringLiteral("items"), QStringLiteral("Aucune proposition hebdo à enregistrer.")}});
        // Slots are first gathered by teacher, so each week is read and written once however many
        // items concern it.
        QMap<qint64, JsonArray> added;
        for (const Json& item : *items)
            if (const JsonObject* o = item.if_object()) {
                const qint64 user = section.idOf("users", *o, "user_id");
                if (!user) continue;
                // The day and hour are kept in the form they were sent; the Section constructor
                // resolves them when it reads the week. A missing one is stored as null.
                added[user].push_back(JsonObject{
                    {"study_day_id", o->contains("study_day_id") ? o->at("study_day_id") : Json(nullptr)},
                    {"study_hour_id", o->contains("study_hour_id") ? o->at("study_hour_id") : Json(nullptr)}});
            }
        for (auto it = added.cbegin(); it != added.cend(); ++it) {
            const auto held = store.select(QStringLiteral("teacher_availabilities"), [&](const JsonObject& r) {
                return DemoJson::id(r, "user_id") == it.key() && DemoJson::id(r, "degree_school_id") == section.ds;
            });
            // The new week starts from a copy of the stored one, so hours are added and none is
            // closed. With three slots held and two sent, one of them already there, the result
            // has four. The emptiness test comes first because front() needs an element.
            JsonArray week =
                held.empty() || !listOf(held.front(), "slots") ? JsonArray() : *listOf(held.front(), "slots");
            for (const Json& s : it.value())
                if (std::find(week.begin(), week.end(), s) == week.end()) week.push_back(s);
            if (held.empty())
                store.insert(QStringLiteral("teacher_availabilities"),
                             JsonObject{{"user_id", it.key()}, {"degree_school_id", section.ds}, {"slots", week}});
            else
                store.update(QStringLiteral("teacher_availabilities"), QString::number(DemoJson::id(held.front())),
                             JsonObject{{"slots", week}});
        }
        return DemoApi::ok(Json(nullptr), QStringLiteral("Disponibilités enregistrées"));
    });

    // The weekly check of the section's saved timetable against the teachers' weeks as drafted in
    // the request (their stored weeks for the others): valid only while every teacher keeps a slot,
    // every lesson stands in a slot of its teacher's week, no teacher is in two classes at once
    // (in this section or another) and every course of a class has all its
    // weekly hours placed ("Mathématiques 1/5 h" is not a valid week).
    api.on("POST", QStringLiteral("/timetables/recovery-check"), [&api, &store](const DemoRequest& req) {
        const JsonObject body = req.json.value_or(JsonObject());
        // This Section is not const: the drafted weeks are written over its stored ones below, in
        // memory only, and the checks then read a single source.
        Section section(api, req, body);
        QStringList errors;
        bool emptyWeek = false;
        if (const JsonArray* weeks = listOf(body, "teacher_availabilities"))
            for (const Json& week : *weeks) {
                const JsonObject* o = week.if_object();
                if (!o) continue;
                const JsonArray* held = listOf(*o, "slots");
                // The mark is set before the teacher is resolved, so an empty week counts even
                // when its user is unknown. However many there are, they give one message.
                if (!held || held->empty()) emptyWeek = true;
                const qint64 teacher = section.idOf("users", *o, "user_id");
                if (!teacher) continue;
                // The stored week is cleared before the drafted slots go in, so hours the draft
                // closed do not survive. Creating the entry also matters: a teacher sent without
                // slots is then available nowhere, whereas one without an entry would be free at
                // any hour.
                QSet<QString>& open = section.availability[teacher];
                open.clear();
                if (held)
                    for (const Json& slot : *held)
                        if (const JsonObject* so = slot.if_object())
                            open.insert(cell(section.idOf("study_days", *so, "study_day_id"),
                                             section.idOf("study_hours", *so, "study_hour_id")));
            }
        if (emptyWeek) errors << QStringLiteral("Certains enseignants n’ont aucun créneau.");
        // The lessons checked are the saved ones of the scope; the request supplies the teachers'
        // weeks and not the timetable.
        const std::vector<Lesson> saved = section.savedLessons([&](qint64 room) { return section.inScope(room); });
        QHash<QString, int> placed;
        for (const Lesson& l : saved) {
            // The count comes before the tests that may skip the rest of the iteration, because
            // the weekly hours are checked for every lesson, available teacher or not.
            ++placed[QString::number(l.room) + u'|' + QString::number(l.course)];
            const qint64 teacher = section.teacherOf(l.room, l.course);
            const auto open = section.availability.constFind(teacher);
            // Nothing is reported without a teacher, for a teacher with no known week, or when the
            // slot is open. The end test must precede the use of the iterator.
            if (!teacher || open == section.availability.cend() || open->contains(cell(l.day, l.hour))) continue;
            const auto user = store.findById(QStringLiteral("users"), teacher);
            const auto room = store.findById(QStringLiteral("class_rooms"), l.room);
            errors << QStringLiteral("%1 n’est pas disponible pour %2 (%3).")
                          .arg(user ? DemoJson::text(*user, "name") : QStringLiteral("Enseignant"),
                               DemoJson::text(section.courses.value(l.course), "title"),
                               room ? DemoJson::text(*room, "title") : QStringLiteral("Classe"));
        }
        // A teacher in two classes at once, in this section or another, is no week a school can run.
        const QList<qint64> scopeRooms = roomIds(section.rooms);
        const QSet<qint64> scope(scopeRooms.cbegin(), scopeRooms.cend());
        for (const Json& conflict : section.conflicts(saved, section.lessonsOutside(scope)))
            errors << DemoJson::text(conflict.as_object(), "message");
        for (const Need& n : section.needs) {
            if (!n.teacher) continue;  // a course without teacher is listed by the unassigned courses
            // A pair with no saved lesson is absent from the counts and gives 0, so a course never
            // placed is reported as "0/5 h" and not overlooked.
            const int count = placed.value(QString::number(n.room) + u'|' + QString::number(n.course));
            if (count >= n.lessons) continue;
            const auto room = store.findById(QStringLiteral("class_rooms"), n.room);
            errors << QStringLiteral("%1 %2/%3 h (%4)")
                          .arg(DemoJson::text(section.courses.value(n.course), "title"))
                          .arg(count)
                          .arg(n.lessons)
                          .arg(room ? DemoJson::text(*room, "title") : QStringLiteral("Classe"));
        }
        const bool feasible = errors.isEmpty();
        JsonArray errorList;
        // The list is cut at eight and the message at three, but the number in the message is the
        // full count: ten errors give eight entries, three quoted and "(10 problèmes)".
        // Feasibility was settled before the cut.
        for (const QString& e : errors.mid(0, 8)) errorList.push_back(str(e));
        return DemoApi::ok(JsonObject{
            {"feasible", feasible},
            {"message",
             str(feasible
                     ? QStringLiteral("Horaire possible.")
                     : QStringLiteral("Horaire non valide : ") + errors.mid(0, 3).join(QStringLiteral(" ; ")) +
                           (errors.size() > 3 ? QStringLiteral(" … (%1 problèmes)").arg(errors.size()) : QString()) +
                           u'.')},
            {"suggestions", JsonArray()},
            {"errors", errorList}});
    });

    // The generation job: its one solution is placed when it is asked for (the classes to
    // regenerate around the drafts of the others, else the whole scope around the section's
    // other classes); the job is done at the first look.
    api.on("POST", QStringLiteral("/timetables/generate"), [&api, &store](const DemoRequest& req) {
        const JsonObject body = req.json.value_or(JsonObject());
        const Section section(api, req, body);
        QList<qint64> regenerate;
        if (const JsonArray* ids = listOf(body, "regenerate_class_ids"))
            for (const Json& id : *ids) {
                const QString key = id.is_string()  ? JsonValue::toQString(id.get_string()).trimmed()
                                    : id.is_int64() ? QString::number(id.get_int64())
                                                    : QString();
                // Ids that resolve to 0 are left out. If none remains, the request is treated like
                // one that lists no class and the whole scope is placed.
                if (const qint64 room = api.idOf(QStringLiteral("class_rooms"), key)) regenerate << room;
            }
        if (regenerate.isEmpty()) regenerate = roomIds(section.rooms);
        // `placed` names the classes to be filled, before any lesson has been placed. The fixed
        // lessons must not contain any of these classes, or their old lessons would block the
        // cells they need.
        const QSet<qint64> placed(regenerate.cbegin(), regenerate.cend());
        QSet<qint64> drafted;
        std::vector<Lesson> fixed;
        // The call also fills `drafted` with every class the body names, including those about to
        // be regenerated, whose drafted lessons are ignored here.
        for (const Lesson& l : section.drafts(body, &drafted))
            if (!placed.contains(l.room)) fixed.push_back(l);
        // Both sets are excluded: the regenerated classes because they start empty, the drafted
        // ones because their drafts replace what is saved. Without the second, a drafted class
        // would keep its teachers busy at its old hours as well.
        for (const Lesson& l : section.lessonsOutside(placed + drafted)) fixed.push_back(l);
        const std::vector<Lesson> lessons = section.place(regenerate, fixed);
        // Courses without a teacher are not counted, since place() passes them over; counting them
        // would make full success impossible for a scope that has one.
        int wanted = 0;
        for (const Need& n : section.needs)
            if (placed.contains(n.room) && n.teacher) wanted += n.lessons;
        JsonObject byClass;
        // Each class found gets an entry, with an empty list when none of its lessons could be
        // placed.
        for (const qint64 room : regenerate) {
            JsonArray list;
            for (const Lesson& l : lessons)
                if (l.room == room) list.push_back(section.placementJson(l));
            if (const auto row = store.findById(QStringLiteral("class_rooms"), room))
                byClass[uuidOf(*row).toStdString()] = list;
        }
        JsonObject job;
        if (const Json* uuid = body.if_contains("uuid")) job["uuid"] = *uuid;
        // Waiting in the queue: still computing for whoever follows it, as "running" is.
        job["status"] = "pending";
        job["step"] = "queued";
        job["progress"] = 0;
        job["kind"] = "generate";
        job["degree_school_id"] = section.ds;
        // The solution is stored with the job when it is created, and the later routes only read
        // it. Timetable changes made in between do not alter it.
        job["placements_by_class"] = byClass;
        job["valid"] = int(lessons.size()) == wanted;  // every lesson found a cell
        // The share of the lessons placed: a solution that leaves some out scores below 100.
        job["score"] = wanted > 0 ? int(std::lround(100.0 * double(lessons.size()) / wanted)) : 100;
        // The record is a copy: the fields erased below vanish from the answer alone and stay in
        // the store, where the solutions route finds them.
        JsonObject record = store.insert(QStringLiteral("timetable_generations"), job).record;
        record["generation_id"] = str(uuidOf(record));
        record.erase("placements_by_class");
        record.erase("valid");
        record.erase("score");
        return DemoApi::created(record, QStringLiteral("Génération lancée"));
    });
    // The job is taken by value so that fields can be erased without touching the stored one. The
    // handlers capture this function by copy, because it is a local that ends with
    // registerProposal() while they live on.
    const auto jobAnswer = [](JsonObject job) {
        job["generation_id"] = str(uuidOf(job));
        job.erase("placements_by_class");
        job.erase("valid");
        job.erase("score");
        return job;
    };
    api.on("GET", QStringLiteral("/timetables/generations/*"), [&store, jobAnswer](const DemoRequest& req) {
        const auto job = store.find(QStringLiteral("timetable_generations"), req.param(0));
        if (!job) return DemoApi::notFound(QStringLiteral("Génération introuvable"));
        // The first request for a pending job completes it; no work runs in the background. A
        // completed or cancelled job is returned unchanged, so a cancelled one is not revived by
        // polling.
        if (DemoJson::text(*job, "status") == QLatin1String("pending")) {
            const JsonObject done{{"status", "completed"},
                                  {"step", "done"},
                                  {"progress", 100},
                                  {"solutions_found", 1},
                                  {"diagnostics", JsonObject{{"reason", "SOLUTION_FOUND"}}}};
            // The job was found just above under the same key, which is what the dereferenced
            // update relies on.
            return DemoApi::ok(jobAnswer(*store.update(QStringLiteral("timetable_generations"), req.param(0), done)));
        }
        return DemoApi::ok(jobAnswer(*job));
    });
    api.on("POST", QStringLiteral("/timetables/generations/*/cancel"), [&store, jobAnswer](const DemoRequest& req) {
        const auto held = store.find(QStringLiteral("timetable_generations"), req.param(0));
        if (!held) return DemoApi::notFound(QStringLiteral("Génération introuvable"));
        // A completed job stays completed, so its solution remains readable; cancelling has an
        // effect only before the first look at the job.
        if (DemoJson::text(*held, "status") == QLatin1String("completed")) return DemoApi::ok(jobAnswer(*held));
        const auto job = store.update(QStringLiteral("timetable_generations"), req.param(0),
                                      JsonObject{{"status", "cancelled"}, {"step", "cancelled"}});
        return DemoApi::ok(jobAnswer(*job));
    });
    api.on("GET", QStringLiteral("/timetables/generations/*/solutions"), [&store](const DemoRequest& req) {
        const auto job = store.find(QStringLiteral("timetable_generations"), req.param(0));
        if (!job) return DemoApi::notFound(QStringLiteral("Génération introuvable"));
        JsonArray solutions;
        // The client has to ask for the job's state first, since that request is what completes
        // it. For a pending or cancelled job the answer is an empty list, not an error.
        if (DemoJson::text(*job, "status") == QLatin1String("completed"))
            solutions.push_back(
                JsonObject{{"id", str(uuidOf(*job) + QStringLiteral("-1"))},
                           {"rank", 1},
                           {"score", job->contains("score") ? job->at("score") : Json(100)},
                           {"valid", job->contains("valid") ? job->at("valid") : Json(false)},
                           {"engine", "demo"},
                           {"placements_by_class", job->contains("placements_by_class") ? job->at("placements_by_class")
                                                                                        : Json(JsonObject())}});
        return DemoApi::ok(JsonObject{{"solutions", solutions}});
    });
}

}  // namespace DemoRoutes
