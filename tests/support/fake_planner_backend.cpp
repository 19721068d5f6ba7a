/*
 * Plays a school timetable back end on top of a FakeApiServer. A school is built from a seed, and
 * the routes read and change saved slots, teacher availabilities and generation jobs that live in
 * one shared state. A request is first logged, then delayed or failed by the switches a test has
 * set, and otherwise handed to its handler under the state's mutex. Handlers turn the school ids
 * they are sent into the school's own spelling, because later comparisons are exact. A generation
 * runs in order: start a job, read it until its scripted step says completed, then ask for its
 * solutions.
 */
#include "support/fake_planner_backend.h"

#include "support/fake_envelope.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QThread>
#include <QUuid>

#include <mutex>

namespace {

using School = FakePlannerSchool;
using Slot = FakePlannerSchool::Slot;

Json text(const QString& s) { return Json(JsonValue::fromQString(s)); }

// Joins the two ids into the key of an availability set. weekJson() and anomalies() cut such keys
// again at "|", so an id must not contain that character; the generated uuids have none.
QString slotKey(const QString& dayId, const QString& hourId) { return dayId + u'|' + hourId; }

// Ids stable across runs: the same seed and name give the same uuid.
QString stableUuid(quint32 seed, const QString& name) {
    // The ids of a generated school derive from this namespace, so changing the string changes
    // them all.
    static const QUuid kNamespace = QUuid::createUuidV5(QUuid(), QStringLiteral("veltra-fake-planner"));
    // The "/" keeps seed and name apart: seed 1 with name "2" gives "1/2", not the "12" that seed
    // 12 with an empty name would share.
    return QUuid::createUuidV5(kNamespace, QString::number(seed) + u'/' + name).toString(QUuid::WithoutBraces);
}

// A small generator of its own, so that a seed gives the same school with every standard library.
struct Dice {
    quint64 state;
    // Mixing the seed with a constant keeps seed 0 from starting at a zero state.
    explicit Dice(quint32 seed) : state(0x9E3779B97F4A7C15ull ^ seed) {}
    quint32 next() {
        // The product overflows on purpose: unsigned arithmetic wraps modulo 2^64, the same on
        // each platform.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The high bits are taken because the low bits of such a generator repeat after short
        // periods. 31 bits remain, so the result is below 2^31.
        return quint32(state >> 33);
    }
    // Both ends are included: range(2, 5) adds next() % 4, which is 0 to 3, to 2. When the range
    // is empty or holds one value, from comes back without a draw, so the later numbers of the
    // sequence do not shift.
    int range(int from, int to) { return to <= from ? from : from + int(next() % quint32(to - from + 1)); }
};

using FakeEnvelope::answer;
using FakeEnvelope::refusal;

// A body that does not parse, or is not an object, becomes an empty object. Handlers then see
// missing fields and need no error path of their own for bad JSON.
JsonObject bodyOf(const RecordedRequest& req) {
    const std::optional<Json> parsed = JsonText::parse(req.body);
    if (!parsed || !parsed->is_object()) return {};
    return parsed->as_object();
}

// A missing field and a blank one both give an empty string, so callers test isEmpty() for either
// case.
QString textOf(const JsonObject& json, std::string_view key) {
    return JsonParse::asText(json, key).value_or(QString()).trimmed();
}

// Returns an empty list when the field is not a list, and skips entries that are not objects, so
// one malformed entry does not fail the request.
QList<JsonObject> objectsOf(const JsonObject& json, std::string_view key) {
    QList<JsonObject> out;
    if (const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(json, key)))
        for (const Json& item : *list)
            if (item.is_object()) out << item.as_object();
    return out;
}

// Holds for the JSON value true alone; the string "true" or the number 1 counts as false.
bool flag(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    return value.is_bool() && value.get_bool();
}

JsonArray array(const QList<JsonObject>& rows) {
    JsonArray out;
    for (const JsonObject& r : rows) out.push_back(r);
    return out;
}

// "/schedules/*" against "/schedules/abc": segment by segment, "*" matching any one.
bool matches(const QString& pattern, const QString& path) {
    // Empty parts are dropped, so a leading, trailing or doubled slash makes no difference.
    const QStringList a = pattern.split(u'/', Qt::SkipEmptyParts);
    const QStringList b = path.split(u'/', Qt::SkipEmptyParts);
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != QLatin1String("*") && a[i] != b[i]) return false;
    return true;
}

// One lesson of a class as proposals carry it. The class is not stored here but travels beside the
// list, as the first half of a pair.
struct Placement {
    QString courseId;
    QString dayId;
    QString hourId;
};

}  // namespace

// --- the school ------------------------------------------------------------------------------

FakePlannerSchool FakePlannerSchool::generate(const Options& o) {
    static const char* const kDays[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
    static const char* const kCourses[] = {"Mathématiques", "Français", "Anglais",    "Histoire",
                                           "Géographie",    "Physique", "Chimie",     "Biologie",
                                           "Informatique",  "Dessin",   "Arts & Musique", "Éducation physique",
                                           "Religion",      "Latin",    "Philosophie"};
    static const char* const kNames[] = {"Amani",   "Bisimwa",  "Chance",  "Dorcas", "Espoir", "Furaha",
                                         "Grâce",   "Héritier", "Imani",   "Josué",  "Kavira", "Lumière",
                                         "Malaika", "Neema",    "Olivier", "Prince"};
    School s;
    // The one source of chance in the school. Its draws are the hours of each course, the teacher
    // to start from and the extra open slots; adding, removing or reordering a draw changes the
    // school that a given seed produces.
    Dice dice(o.seed);
    const quint32 seed = o.seed;
    s.degreeSchoolId = stableUuid(seed, QStringLiteral("section"));
    s.levelId = stableUuid(seed, QStringLiteral("level"));
    s.optionId = stableUuid(seed, QStringLiteral("option"));
    // Past the seventh day the names run out and the titles become "Jour 8", "Jour 9". The order
    // field starts at 1.
    for (int d = 0; d < o.dayCount; ++d)
        s.studyDays << StudyDay{stableUuid(seed, QStringLiteral("day-%1").arg(d)),
                                d < 7 ? QString::fromUtf8(kDays[d]) : QStringLiteral("Jour %1").arg(d + 1), d + 1};
    // The day starts at 07:30, held as 450 minutes after midnight.
    int minutes = 7 * 60 + 30;
    const auto clock = [](int m) {
        return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
    };
    // The loop counts taught hours while h counts rows, the break included. With 6 hours and a
    // break after 3 there are 7 rows: the break takes the id of index 3, and the row of index 4 is
    // titled "4H".
    for (int h = 0, taught = 0; taught < o.hourCount; ++h) {
        // The break does not advance taught, so the next turn would meet the same count again; the
        // test for an existing break is what lets the loop go on. A breakAfter equal to or above
        // hourCount gives no break, since the loop ends first.
        const bool isBreak =
            o.breakAfter > 0 && taught == o.breakAfter &&
            (s.studyHours.isEmpty() || !s.studyHours.constLast().isBreak) &&
            std::none_of(s.studyHours.cbegin(), s.studyHours.cend(), [](const StudyHour& x) { return x.isBreak; });
        // With a break after 3 lessons, those run from 07:30 to 10:00, the break until 10:20, and
        // the fourth lesson starts there.
        const int length = isBreak ? 20 : 50;
        s.studyHours << StudyHour{stableUuid(seed, QStringLiteral("hour-%1").arg(h)),
                                  isBreak ? QStringLiteral("Récréation") : QStringLiteral("%1H").arg(taught + 1),
                                  clock(minutes), clock(minutes + length), isBreak};
        minutes += length;
        if (!isBreak) ++taught;
    }
    for (int c = 0; c < o.coursesPerClass; ++c) {
        const int n = int(std::size(kCourses));
        // Titles start over with a number once the names are used up: with 15 names, index 15
        // gives "Mathématiques 2".
        const QString title = c < n ? QString::fromUtf8(kCourses[c])
                                    : QStringLiteral("%1 %2").arg(QString::fromUtf8(kCourses[c % n])).arg(c / n + 1);
        s.courses << Course{stableUuid(seed, QStringLiteral("course-%1").arg(c)), title};
    }
    // Used for the initial pool and for teachers added later. Everything derives from the index,
    // so a teacher added at index t is the same one a larger pool would have held there.
    const auto makeTeacher = [&](int t) {
        const int n = int(std::size(kNames));
        const QString name = QStringLiteral("%1 %2").arg(QString::fromUtf8(kNames[t % n])).arg(t / n + 1);
        return Teacher{stableUuid(seed, QStringLiteral("teacher-%1").arg(t)), name,
                       QStringLiteral("enseignant%1@ecole.test").arg(t + 1)};
    };
    for (int t = 0; t < o.teacherCount; ++t) s.teachers << makeTeacher(t);

    // Needs the days and hours filled above. From here on a slot is an index into this list, which
    // makes overlap a matter of comparing sets of integers.
    const QList<std::pair<QString, QString>> week = s.lessonSlots();
    const int slotCount = int(week.size());
    // Runs parallel to s.teachers: whoever appends a teacher must append a set here too, or
    // busy[t] goes out of range.
    QList<QSet<int>> busy(s.teachers.size());  // lesson slot indices taken, per teacher
    // Indices of the teachers already giving a course, in the order they were first chosen.
    QHash<QString, QList<int>> teachersOfCourse;
    for (int c = 0; c < o.classCount; ++c) {
        const ClassRoom room{stableUuid(seed, QStringLiteral("class-%1").arg(c)),
                             QStringLiteral("Classe %1").arg(c + 1)};
        s.classRooms << room;
        QList<int> hours;
        int total = 0;
        // emplace_back returns a reference to the new element, so the same expression stores the
        // hours and adds them to the total.
        for (int k = 0; k < o.coursesPerClass; ++k) total += hours.emplace_back(dice.range(o.minHours, o.maxHours));
        // Takes one hour at a time from the largest course, so the cut is spread: hours 5, 4, 4 in
        // a week of 12 slots become 4, 4, 4.
        while (total > slotCount) {  // the class must fit its week
            const auto largest = std::max_element(hours.begin(), hours.end());
            if (*largest == 0) break;
            --*largest;
            --total;
        }
        // Offset of the next course within the class's lessons, so courses follow one another
        // without sharing a slot.
        int lesson = 0;
        for (int k = 0; k < o.coursesPerClass; ++k) {
            QSet<int> taken;
            // Class c starts c slots into the week and wraps at its end: in a week of 30 slots,
            // class 2 with a first course of 4 hours takes slots 2 to 5, and the next course
            // starts at 6. constructedSlots() must keep the same formula, or the teachers found
            // free here would clash there. qMax keeps the modulus above zero for an empty week.
            for (int i = 0; i < hours[k]; ++i) taken.insert((c + lesson + i) % qMax(1, slotCount));
            lesson += hours[k];
            // A course cut to no hours gets neither a teacher nor an assignment, and uses no draw.
            if (hours[k] == 0) continue;
            const QString courseId = s.courses[k].id;
            // Prefer a teacher of this course in other classes, then any teacher free at these slots.
            QList<int> order = teachersOfCourse.value(courseId);
            // The pool is walked from a random start, which spreads the lessons over it: with 5
            // teachers and start 3 the order is 3, 4, 0, 1, 2. Teachers of the course may appear
            // twice in order, which changes nothing since the first free one wins.
            const int start = s.teachers.isEmpty() ? 0 : dice.range(0, int(s.teachers.size()) - 1);
            for (int i = 0; i < s.teachers.size(); ++i) order << (start + i) % int(s.teachers.size());
            int chosen = -1;
            for (int t : order)
                if (!busy[t].intersects(taken)) {
                    chosen = t;
                    break;
                }
            // Adding a teacher rather than accepting an overlap keeps the generated school free of
            // teacher clashes. The school can therefore end with more teachers than teacherCount.
            if (chosen < 0) {  // the pool is full at these slots: one more teacher
                chosen = int(s.teachers.size());
                s.teachers << makeTeacher(chosen);
                // Keeps busy in step with the teacher just added.
                busy << QSet<int>();
            }
            // Marks the slots before the next course is handled, so that later choices see them as
            // taken.
            busy[chosen].unite(taken);
            if (!teachersOfCourse[courseId].contains(chosen)) teachersOfCourse[courseId] << chosen;
            s.assignments << Assignment{room.id, courseId, s.teachers[chosen].id, hours[k]};
        }
    }
    // Runs after all classes are placed, when busy is final and the teachers added on the way are
    // known too.
    if (o.availabilities)
        for (int t = 0; t < s.teachers.size(); ++t) {
            QSet<QString>& open = s.availabilities[s.teachers[t].id];
            // A teacher is open at each slot taught, so the constructed timetable raises no
            // "unavailable" anomaly for the school as generated.
            for (int slot : busy[t]) open.insert(slotKey(week[slot].first, week[slot].second));
            // Up to three more slots: a draw may hit a slot that is already open, and the set then
            // keeps one entry.
            for (int extra = 0; extra < 3 && slotCount > 0; ++extra) {
                const auto& [day, hour] = week[dice.range(0, slotCount - 1)];
                open.insert(slotKey(day, hour));
            }
        }
    return s;
}

// Lists the week day by day with breaks left out; the order is what slot indices mean. With 6
// lesson hours a day, index 7 is the second lesson of the second day.
QList<std::pair<QString, QString>> FakePlannerSchool::lessonSlots() const {
    QList<std::pair<QString, QString>> out;
    for (const StudyDay& day : studyDays)
        for (const StudyHour& hour : studyHours)
            if (!hour.isBreak) out.append({day.id, hour.id});
    return out;
}

// Keeps the order of the assignments list, on which the layout in constructedSlots() depends.
QList<FakePlannerSchool::Assignment> FakePlannerSchool::assignmentsOf(const QString& classRoomId) const {
    QList<Assignment> out;
    for (const Assignment& a : assignments)
        if (a.classRoomId == classRoomId) out << a;
    return out;
}

// Gives the first match, or nothing when the class does not take the course.
std::optional<FakePlannerSchool::Assignment> FakePlannerSchool::assignment(const QString& classRoomId,
                                                                           const QString& courseId) const {
    for (const Assignment& a : assignments)
        if (a.classRoomId == classRoomId && a.courseId == courseId) return a;
    return std::nullopt;
}

int FakePlannerSchool::classIndex(const QString& classRoomId) const {
    for (int i = 0; i < classRooms.size(); ++i)
        if (classRooms[i].id == classRoomId) return i;
    return -1;
}

// Counts the hours of assignments without a teacher as well, although constructedSlots() places no
// lesson for those.
int FakePlannerSchool::totalLessons() const {
    int total = 0;
    for (const Assignment& a : assignments) total += a.weeklyHours;
    return total;
}

// Lays the assignments out as generate() did when it chose the teachers. An empty list of ids
// means the whole school. The result is computed anew on each call and nothing is saved.
QList<FakePlannerSchool::Slot> FakePlannerSchool::constructedSlots(const QList<QString>& classRoomIds) const {
    const QList<std::pair<QString, QString>> week = lessonSlots();
    QList<Slot> out;
    // Without this the modulo below would divide by zero.
    if (week.isEmpty()) return out;
    // c stays the class's index in the whole school even when classes are filtered out, so a class
    // gets the same slots whether it is asked for alone or with others.
    for (int c = 0; c < classRooms.size(); ++c) {
        const QString& roomId = classRooms[c].id;
        if (!classRoomIds.isEmpty() && !classRoomIds.contains(roomId)) continue;
        int lesson = 0;
        for (const Assignment& a : assignmentsOf(roomId)) {
            // An assignment without a teacher takes no slots, and lesson does not move: the
            // courses after it slide forward into its place.
            if (a.teacherId.isEmpty()) continue;
            // Stops after one full week, so a class does not use a slot twice even if its hours
            // were raised beyond the week.
            for (int i = 0; i < a.weeklyHours && lesson < week.size(); ++i, ++lesson) {
                // In a week of 30 slots, lesson 29 of class 1 wraps round to slot 0.
                const auto& [day, hour] = week[(c + lesson) % week.size()];
                // The id depends on class, day and hour but not on the course, so it stays the
                // same when another course lands in that place.
                out << Slot{stableUuid(0, QStringLiteral("slot/%1/%2/%3").arg(roomId, day, hour)), roomId, day, hour,
                            a.courseId};
            }
        }
    }
    return out;
}

// Classes have no code of their own, so the title serves for both. Level, option and section are
// the same for the whole school.
JsonObject FakePlannerSchool::classRoomJson(const ClassRoom& room) const {
    return JsonObject{{"uuid", text(room.id)},       {"title", text(room.title)},
                      {"code", text(room.title)},    {"level_id", text(levelId)},
                      {"option_id", text(optionId)}, {"degree_school_id", text(degreeSchoolId)}};
}

JsonObject FakePlannerSchool::courseJson(const Course& course) const {
    return JsonObject{{"uuid", text(course.id)},
                      {"title", text(course.title)},
                      {"level_id", text(levelId)},
                      {"option_id", text(optionId)},
                      {"is_school_course", false}};
}

// The abbreviation is the first three characters, "Lun" for "Lundi".
JsonObject FakePlannerSchool::studyDayJson(const StudyDay& day) const {
    return JsonObject{{"uuid", text(day.id)},
                      {"title", text(day.title)},
                      {"abbreviation", text(day.title.left(3))},
                      {"order", day.order},
                      {"degree_school_id", text(degreeSchoolId)}};
}

JsonObject FakePlannerSchool::studyHourJson(const StudyHour& hour) const {
    return JsonObject{{"uuid", text(hour.id)},
                      {"title", text(hour.title)},
                      {"start_time", text(hour.start)},
                      {"end_time", text(hour.end)},
                      {"slot_kind", hour.isBreak ? "break" : "instruction"},
                      {"degree_school_id", text(degreeSchoolId)}};
}

// Sends the ids together with the objects they refer to. An id that the school does not hold
// leaves its nested object out, while the id itself is still sent.
JsonObject FakePlannerSchool::slotJson(const Slot& slot) const {
    JsonObject out{{"uuid", text(slot.id)},
                   {"study_day_id", text(slot.studyDayId)},
                   {"study_hour_id", text(slot.studyHourId)},
                   {"course_id", text(slot.courseId)},
                   {"class_room_id", text(slot.classRoomId)}};
    for (const StudyDay& d : studyDays)
        if (d.id == slot.studyDayId) out["study_day"] = studyDayJson(d);
    for (const StudyHour& h : studyHours)
        if (h.id == slot.studyHourId) out["study_hour"] = studyHourJson(h);
    for (const Course& c : courses)
        if (c.id == slot.courseId) out["course"] = courseJson(c);
    for (const ClassRoom& r : classRooms)
        if (r.id == slot.classRoomId) out["class_room"] = classRoomJson(r);
    return out;
}

QList<JsonObject> FakePlannerSchool::classRoomsJson() const {
    QList<JsonObject> out;
    for (const ClassRoom& r : classRooms) out << classRoomJson(r);
    return out;
}

QList<JsonObject> FakePlannerSchool::coursesJson() const {
    QList<JsonObject> out;
    for (const Course& c : courses) out << courseJson(c);
    return out;
}

QList<JsonObject> FakePlannerSchool::studyDaysJson() const {
    QList<JsonObject> out;
    for (const StudyDay& d : studyDays) out << studyDayJson(d);
    return out;
}

// Breaks are included here, unlike in lessonSlots(); slot_kind tells them apart.
QList<JsonObject> FakePlannerSchool::studyHoursJson() const {
    QList<JsonObject> out;
    for (const StudyHour& h : studyHours) out << studyHourJson(h);
    return out;
}

// --- the back end ----------------------------------------------------------------------------

struct FakePlannerBackend::Impl {
    // A rule set by a test for one method and path pattern. An nthCall of 0 applies to each
    // matching call, otherwise the rule applies to that one call, counted from 1.
    struct Switch {
        QString method;
        QString path;
        int status = 0;
        int nthCall = 0;
    };
    // Delay for a single call, kept apart from the route delays because it is added on top of
    // them.
    struct CallDelay {
        QString method;
        QString path;
        int nthCall = 0;
        int ms = 0;
    };
    // State of one generation. No work runs in the background: the job moves one step forward each
    // time its status is read.
    struct Job {
        QList<QString> classRoomIds;
        // Copied when the job starts, so a script changed later affects later jobs only.
        QList<GenerationStep> steps;
        // Number of status reads answered before any cancel; it picks the next step, and tells
        // solutions() which step was shown last.
        int reads = 0;
        bool cancelled = false;
    };

    School school;
    // Guards the fields below. The methods of this struct do not lock it themselves but expect the
    // caller to hold it; the mutex is not recursive, so locking it inside them would deadlock.
    mutable std::mutex mutex;
    QList<Slot> saved;
    // Searched to the end, so the last matching rule wins.
    QList<Switch> failures;
    QList<Switch> delays;  // status holds the delay in ms
    QList<CallDelay> callDelays;
    QList<std::pair<QString, QString>> calls;  // (method, relative path) of every request seen
    // Objects set by a test and appended as they are to the computed anomalies.
    QList<JsonObject> extraAnomalies;
    QList<JsonObject> proposedAvailabilities;
    // By default the first read shows a job running at 50 and the second shows it completed.
    QList<GenerationStep> generationSteps{{QStringLiteral("running"), QStringLiteral("csp"), 50, {}},
                                          {QStringLiteral("completed"), QStringLiteral("done"), 100, {}}};
    // Slots that solutions are built from; when empty, the constructed timetable is used.
    QList<Slot> solutionSlots;
    // Open slot keys per teacher. A teacher without an entry has no configured week and counts as
    // free everywhere, whereas an entry with an empty set means free nowhere.
    QHash<QString, QSet<QString>> availabilities;
    QHash<QString, Job> jobs;
    // The counters only go up, so a generated id is not handed out twice.
    int nextJob = 1;
    int nextSlot = 1;

    int countCalls(const QString& method, const QString& path) const {
        int n = 0;
        for (const auto& [m, p] : calls)
            if (m == method && matches(path, p)) ++n;
        return n;
    }

    // --- reading the school -----------------------------------------------------------------
    const School::Teacher* teacher(const QString& id) const {
        for (const School::Teacher& t : school.teachers)
            if (t.id.compare(id, Qt::CaseInsensitive) == 0) return &t;
        return nullptr;
    }
    // Ignores case and outer spaces but returns the school's own spelling, which the exact
    // comparisons elsewhere rely on. An unknown or empty id gives an empty string.
    QString find(const QString& id, const QStringList& known) const {
        for (const QString& k : known)
            if (k.compare(id.trimmed(), Qt::CaseInsensitive) == 0) return k;
        return {};
    }
    QStringList classIds() const {
        QStringList out;
        for (const auto& r : school.classRooms) out << r.id;
        return out;
    }
    QStringList courseIds() const {
        QStringList out;
        for (const auto& c : school.courses) out << c.id;
        return out;
    }
    QStringList dayIds() const {
        QStringList out;
        for (const auto& d : school.studyDays) out << d.id;
        return out;
    }
    // Breaks are included, so a request that names one still resolves.
    QStringList hourIds() const {
        QStringList out;
        for (const auto& h : school.studyHours) out << h.id;
        return out;
    }

    // The scope of a request: one class when named, else every class.
    QList<QString> scope(const JsonObject& body) const {
        // An id that does not resolve looks the same as a missing one, so it too widens the scope
        // to the whole school.
        const QString room = find(textOf(body, "class_room_id"), classIds());
        if (!room.isEmpty()) return {room};
        return classIds();
    }

    // (class id → placements) of the drafts of a body, only those whose ids all resolve.
    QList<std::pair<QString, QList<Placement>>> drafts(const JsonObject& body) const {
        QList<std::pair<QString, QList<Placement>>> out;
        for (const JsonObject& cls : objectsOf(body, "classes")) {
            const QString room = find(textOf(cls, "class_room_id"), classIds());
            if (room.isEmpty()) continue;
            QList<Placement> placements;
            for (const JsonObject& p : objectsOf(cls, "placements")) {
                Placement placement{find(textOf(p, "course_id"), courseIds()),
                                    find(textOf(p, "study_day_id"), dayIds()),
                                    find(textOf(p, "study_hour_id"), hourIds())};
                if (!placement.courseId.isEmpty() && !placement.dayId.isEmpty() && !placement.hourId.isEmpty())
                    placements << placement;
            }
            // A class is kept even when none of its placements resolved. analyze() needs this: a
            // class sent empty is analysed as empty, not replaced by its saved slots.
            out.append({room, placements});
        }
        return out;
    }

    QList<Placement> placementsOf(const QList<Slot>& from, const QString& room) const {
        QList<Placement> out;
        for (const Slot& s : from)
            if (s.classRoomId == room) out << Placement{s.courseId, s.studyDayId, s.studyHourId};
        return out;
    }

    // One group must cover all the pairs. Two groups of the same teacher that each cover a part do
    // not excuse the overlap.
    bool inOneTroncGroup(const QString& teacherId, const QList<std::pair<QString, QString>>& pairs) const {
        for (const School::TroncGroup& g : school.troncGroups) {
            if (g.teacherId != teacherId) continue;
            const bool all =
                std::all_of(pairs.cbegin(), pairs.cend(), [&](const auto& p) { return g.items.contains(p); });
            if (all) return true;
        }
        return false;
    }

    // --- answers ----------------------------------------------------------------------------
    JsonObject classResult(const QString& room, const QList<Placement>& placements) const {
        JsonObject required, assigned;
        // Lessons placed per course, to set against the weekly hours.
        QHash<QString, int> counts;
        for (const Placement& p : placements) ++counts[p.courseId];
        JsonArray overflow;
        int totalRequired = 0;
        // Goes through the class's assignments, so a course placed without one appears in the
        // placements but not in the counts or the overflow.
        for (const School::Assignment& a : school.assignmentsOf(room)) {
            required[a.courseId.toStdString()] = a.weeklyHours;
            assigned[a.courseId.toStdString()] = counts.value(a.courseId);
            totalRequired += a.weeklyHours;
            // With 4 weekly hours, 4 lessons are fine and a fifth puts the course on the overflow
            // list.
            if (counts.value(a.courseId) > a.weeklyHours) overflow.push_back(text(a.courseId));
        }
        JsonArray list;
        for (const Placement& p : placements)
            list.push_back(JsonObject{
                {"course_id", text(p.courseId)}, {"study_day_id", text(p.dayId)}, {"study_hour_id", text(p.hourId)}});
        // total_available_slots is the size of the school's lesson week, whatever the class
        // already uses.
        return JsonObject{
            {"class_room_id", text(room)},          {"placements", list},
            {"required_slots_by_course", required}, {"assigned_slots_by_course", assigned},
            {"overflow_course_ids", overflow},      {"total_available_slots", int(school.lessonSlots().size())},
            {"total_required_slots", totalRequired}};
    }

    // Teachers in two classes at one slot (outside one common-core group), and lessons outside a
    // teacher's configured week.
    JsonArray anomalies(const QList<std::pair<QString, QList<Placement>>>& classes) const {
        // Two passes: the first reports lessons outside a configured week and gathers who teaches
        // where, the second reports teachers gathered in several classes at one slot.
        JsonArray out;
        struct Seat {
            QString room;
            QString course;
        };
        QMap<QString, QList<Seat>> seats;  // "teacher|day|hour", in key order for a stable answer
        for (const auto& [room, placements] : classes)
            for (const Placement& p : placements) {
                // A lesson with no assignment, or whose assignment has no teacher, cannot clash
                // with anyone and is left out of both checks.
                const std::optional<School::Assignment> a = school.assignment(room, p.courseId);
                if (!a || a->teacherId.isEmpty()) continue;
                seats[a->teacherId + u'|' + slotKey(p.dayId, p.hourId)] << Seat{room, p.courseId};
                // constFind leaves the hash untouched. An inserted entry would turn a teacher
                // without a configured week into one who is free nowhere.
                const auto open = availabilities.constFind(a->teacherId);
                if (open != availabilities.cend() && !open->contains(slotKey(p.dayId, p.hourId))) {
                    const School::Teacher* t = teacher(a->teacherId);
                    out.push_back(
                        JsonObject{{"type", "unavailable"},
                                   {"severity", "error"},
                                   {"teacher_id", text(a->teacherId)},
                                   {"teacher_name", text(t ? t->name : QString())},
                                   {"study_day_id", text(p.dayId)},
                                   {"study_hour_id", text(p.hourId)},
                                   {"class_room_ids", JsonArray{text(room)}},
                                   {"course_ids", JsonArray{text(p.courseId)}},
                                   {"message", text(QStringLiteral("%1 n’est pas disponible à ce créneau.")
                                                        .arg(t ? t->name : QStringLiteral("L’enseignant")))}});
                }
            }
        for (auto it = seats.cbegin(); it != seats.cend(); ++it) {
            QSet<QString> rooms;
            QList<std::pair<QString, QString>> pairs;
            for (const Seat& s : it.value()) {
                rooms.insert(s.room);
                pairs.append({s.room, s.course});
            }
            // Counts distinct classes, so two lessons of the same class at one slot are not a
            // teacher conflict.
            if (rooms.size() < 2) continue;
            // Takes the key apart again into teacher, day and hour, in that order.
            const QStringList key = it.key().split(u'|');
            if (inOneTroncGroup(key[0], pairs)) continue;
            // Both lists get one entry per lesson, so the same position in each belongs to the
            // same lesson. A class can thus occur twice here, while the message counts distinct
            // classes.
            JsonArray roomIds, courseIds;
            for (const Seat& s : it.value()) {
                roomIds.push_back(text(s.room));
                courseIds.push_back(text(s.course));
            }
            const School::Teacher* t = teacher(key[0]);
            const QString name = t ? t->name : QStringLiteral("Enseignant");
            out.push_back(JsonObject{
                {"type", "teacher_conflict"},
                {"severity", "error"},
                {"teacher_id", text(key[0])},
                {"teacher_name", text(name)},
                {"study_day_id", text(key[1])},
                {"study_hour_id", text(key[2])},
                {"class_room_ids", roomIds},
                {"course_ids", courseIds},
                {"message",
                 text(QStringLiteral("%1 est placé dans %2 classes au même créneau.").arg(name).arg(rooms.size()))}});
        }
        for (const JsonObject& extra : extraAnomalies) out.push_back(extra);
        return out;
    }

    // Builds the answer shared by proposals and analyses. Class rooms, assignments and results
    // follow the given classes; courses, days, hours, teachers and groups are sent for the whole
    // school.
    JsonObject proposalData(const QList<std::pair<QString, QList<Placement>>>& classes) const {
        JsonObject data;
        QList<JsonObject> rooms;
        for (const auto& [room, placements] : classes)
            for (const School::ClassRoom& r : school.classRooms)
                if (r.id == room) rooms << school.classRoomJson(r);
        data["class_rooms"] = array(rooms);
        data["courses"] = array(school.coursesJson());
        data["study_days"] = array(school.studyDaysJson());
        data["study_hours"] = array(school.studyHoursJson());
        JsonArray assignments, teachers, unassigned;
        for (const auto& [room, placements] : classes)
            for (const School::Assignment& a : school.assignmentsOf(room)) {
                // A course without a teacher goes to unassigned_courses instead of
                // teacher_assignments, so it appears in one list or the other.
                if (a.teacherId.isEmpty()) {
                    unassigned.push_back(JsonObject{{"course_id", text(a.courseId)},
                                                    {"class_room_id", text(a.classRoomId)},
                                                    {"study_hours", a.weeklyHours}});
                    continue;
                }
                assignments.push_back(JsonObject{{"class_room_id", text(a.classRoomId)},
                                                 {"course_id", text(a.courseId)},
                                                 {"teacher_id", text(a.teacherId)},
                                                 {"study_hours", a.weeklyHours}});
            }
        for (const School::Teacher& t : school.teachers)
            teachers.push_back(JsonObject{{"id", text(t.id)}, {"name", text(t.name)}, {"email", text(t.email)}});
        data["teacher_assignments"] = assignments;
        data["teachers"] = teachers;
        JsonArray list;
        for (const auto& [room, placements] : classes) list.push_back(classResult(room, placements));
        data["classes"] = list;
        data["anomalies"] = anomalies(classes);
        data["unassigned_courses"] = unassigned;
        data["proposed_availabilities"] = array(proposedAvailabilities);
        JsonArray groups;
        for (const School::TroncGroup& g : school.troncGroups) {
            JsonArray items;
            for (const auto& [room, course] : g.items)
                items.push_back(JsonObject{{"class_room_id", text(room)}, {"course_id", text(course)}});
            groups.push_back(JsonObject{{"id", text(g.id)},
                                        {"user_id", text(g.teacherId)},
                                        {"color_index", g.colorIndex},
                                        {"label", text(g.courseTitle)},
                                        {"items", items}});
        }
        data["tronc_groups"] = groups;
        data["resolution"] = JsonObject{{"summary", ""}, {"implications", JsonArray()}};
        return data;
    }

    // --- routes -----------------------------------------------------------------------------
    FakeResponse context(const RecordedRequest& req) const {
        // A missing or unknown class id gives an empty room, which lets the saved slots of the
        // whole school through.
        const QString room = find(req.query.value(QStringLiteral("class_room_id")), classIds());
        JsonObject data;
        data["class_rooms"] = array(school.classRoomsJson());
        data["courses"] = array(school.coursesJson());
        data["study_days"] = array(school.studyDaysJson());
        data["study_hours"] = array(school.studyHoursJson());
        JsonArray list;
        for (const Slot& s : saved)
            if (room.isEmpty() || s.classRoomId == room) list.push_back(school.slotJson(s));
        data["schedules"] = list;
        return answer(data);
    }

    FakeResponse listSlots(const RecordedRequest& req) const {
        const QString room = find(req.query.value(QStringLiteral("class_room_id")), classIds());
        JsonArray list;
        for (const Slot& s : saved)
            if (room.isEmpty() || s.classRoomId == room) list.push_back(school.slotJson(s));
        return answer(list);
    }

    // Relies on slotFrom(), where find() leaves an empty id for whatever it could not resolve. The
    // first missing part decides the message.
    std::optional<QString> refuseSlot(const Slot& slot) const {
        if (slot.classRoomId.isEmpty()) return QStringLiteral("La classe est introuvable.");
        if (slot.courseId.isEmpty()) return QStringLiteral("Le cours est introuvable.");
        if (slot.studyDayId.isEmpty() || slot.studyHourId.isEmpty())
            return QStringLiteral("Le créneau est introuvable.");
        return std::nullopt;
    }

    // Keeps the uuid that was sent and makes one from the counter when there is none. The number
    // is used up even if the slot is then refused.
    Slot slotFrom(const JsonObject& json, const QString& room) {
        Slot slot{textOf(json, "uuid"), room, find(textOf(json, "study_day_id"), dayIds()),
                  find(textOf(json, "study_hour_id"), hourIds()), find(textOf(json, "course_id"), courseIds())};
        if (slot.id.isEmpty()) slot.id = stableUuid(0, QStringLiteral("created-%1").arg(nextSlot++));
        return slot;
    }

    FakeResponse createSlot(const RecordedRequest& req) {
        const JsonObject body = bodyOf(req);
        const Slot slot = slotFrom(body, find(textOf(body, "class_room_id"), classIds()));
        // A repeated request with the same uuid gets the held slot back with status 200 and
        // changes nothing. This must come before the checks: a retry would otherwise find its own
        // slot occupied and be refused.
        for (const Slot& held : saved)
            if (held.id == slot.id) return answer(school.slotJson(held), QStringLiteral("Horaire créé"), 200);
        if (const std::optional<QString> refused = refuseSlot(slot)) return refusal(*refused, 422);
        // Looks at the class alone. A teacher placed in two classes is accepted here and shows up
        // as an anomaly in a proposal or analysis.
        if (!flag(body, "allow_conflicts"))
            for (const Slot& held : saved)
                if (held.classRoomId == slot.classRoomId && held.studyDayId == slot.studyDayId &&
                    held.studyHourId == slot.studyHourId)
                    return refusal(QStringLiteral("Ce créneau est déjà occupé pour cette classe."), 422);
        saved << slot;
        return answer(school.slotJson(slot), QStringLiteral("Horaire créé"), 201);
    }

    FakeResponse deleteSlot(const RecordedRequest& req) {
        // The id is the last segment of the path.
        const QString id = req.relativePath.section(u'/', -1);
        for (qsizetype i = 0; i < saved.size(); ++i)
            if (saved[i].id.compare(id, Qt::CaseInsensitive) == 0) {
                saved.removeAt(i);
                return answer(Json(nullptr), QStringLiteral("Horaire supprimé"));
            }
        return refusal(QStringLiteral("Horaire introuvable"), 404);
    }

    // Every listed class is checked before any is replaced: a refused save changes nothing.
    FakeResponse bulkSync(const RecordedRequest& req) {
        const JsonObject body = bodyOf(req);
        // Holds the checked slots until the whole body has passed; saved is not touched before
        // that.
        QList<std::pair<QString, QList<Slot>>> incoming;
        for (const JsonObject& cls : objectsOf(body, "class_rooms")) {
            const QString room = find(textOf(cls, "class_room_id"), classIds());
            if (room.isEmpty()) return refusal(QStringLiteral("La classe est introuvable."), 422);
            QList<Slot> list;
            for (const JsonObject& s : objectsOf(cls, "schedules")) {
                const Slot slot = slotFrom(s, room);
                if (const std::optional<QString> refused = refuseSlot(slot)) return refusal(*refused, 422);
                // Compares with the slots of this request, not with the saved ones, which are
                // about to be replaced.
                for (const Slot& other : list)
                    if (other.studyDayId == slot.studyDayId && other.studyHourId == slot.studyHourId)
                        return refusal(QStringLiteral("Deux cours au même créneau pour une classe."), 422);
                list << slot;
            }
            incoming.append({room, list});
        }
        JsonArray answered;
        for (const auto& [room, list] : incoming) {
            // Classes that the body does not list keep their slots, and a class sent with an empty
            // list ends up with none.
            saved.removeIf([&](const Slot& s) { return s.classRoomId == room; });
            saved << list;
            for (const Slot& s : list) answered.push_back(school.slotJson(s));
        }
        return answer(answered, QStringLiteral("Horaires synchronisés"));
    }

    FakeResponse proposal(const RecordedRequest& req) const {
        const JsonObject body = bodyOf(req);
        const QList<QString> rooms = scope(body);
        const bool fromSaved = flag(body, "load_only") || flag(body, "prefer_existing");
        // One saved slot anywhere in the scope is enough. If two classes are asked for and one has
        // saved slots, both are read from saved and the other comes back empty; if neither has
        // any, the timetable is constructed even with load_only.
        const bool scopeHasSlots =
            std::any_of(saved.cbegin(), saved.cend(), [&](const Slot& s) { return rooms.contains(s.classRoomId); });
        const QList<Slot> source = fromSaved && scopeHasSlots ? saved : school.constructedSlots(rooms);
        QList<std::pair<QString, QList<Placement>>> classes;
        // Each class of the scope gets an entry, even without placements, so the answer covers the
        // whole scope.
        for (const QString& room : rooms) classes.append({room, placementsOf(source, room)});
        JsonObject data = proposalData(classes);
        // The scope's saved slots come with a proposal read from them, as the server sends them.
        if (fromSaved && scopeHasSlots) {
            JsonArray list;
            for (const Slot& s : saved)
                if (rooms.contains(s.classRoomId)) list.push_back(school.slotJson(s));
            data["schedules"] = list;
        }
        return answer(data);
    }

    FakeResponse analyze(const RecordedRequest& req) const {
        const JsonObject body = bodyOf(req);
        QList<std::pair<QString, QList<Placement>>> classes = drafts(body);
        // Falls back to the saved timetable when the body holds no class that resolves.
        if (classes.isEmpty())
            for (const QString& room : scope(body)) classes.append({room, placementsOf(saved, room)});
        return answer(proposalData(classes));
    }

    FakeResponse applyAvailabilities(const RecordedRequest& req) {
        const JsonObject body = bodyOf(req);
        int added = 0;
        for (const JsonObject& item : objectsOf(body, "items")) {
            const QString user = textOf(item, "user_id");
            const QString day = find(textOf(item, "study_day_id"), dayIds());
            const QString hour = find(textOf(item, "study_hour_id"), hourIds());
            // Incomplete items are skipped without an error; the answer's count tells how many
            // were taken.
            if (user.isEmpty() || day.isEmpty() || hour.isEmpty()) continue;
            // Adds to the week and removes nothing. For a teacher without an entry this creates
            // one, who from then on counts as free at the added slots alone.
            availabilities[user].insert(slotKey(day, hour));
            ++added;
        }
        return answer(JsonObject{{"applied", added}}, QStringLiteral("Disponibilités enregistrées"));
    }

    JsonObject weekJson(const QString& user, const QSet<QString>& keys) const {
        // A QSet has no fixed order and may differ from run to run, so the keys are sorted for a
        // stable answer.
        QStringList sorted(keys.cbegin(), keys.cend());
        sorted.sort();
        JsonArray list;
        for (const QString& k : sorted)
            list.push_back(
                JsonObject{{"study_day_id", text(k.section(u'|', 0, 0))}, {"study_hour_id", text(k.section(u'|', 1))}});
        return JsonObject{{"user_id", text(user)},
                          {"degree_school_id", text(school.degreeSchoolId)},
                          {"configured", true},
                          {"slots", list}};
    }

    // Follows the order of the school's teachers and leaves out those without a configured week,
    // instead of sending them an empty one.
    FakeResponse availabilityWeeks() const {
        JsonArray list;
        for (const School::Teacher& t : school.teachers)
            if (const auto it = availabilities.constFind(t.id); it != availabilities.cend())
                list.push_back(weekJson(t.id, *it));
        return answer(list);
    }

    FakeResponse saveAvailabilityWeek(const RecordedRequest& req) {
        const JsonObject body = bodyOf(req);
        const QString user = textOf(body, "user_id");
        if (user.isEmpty()) return refusal(QStringLiteral("L’enseignant est requis."), 422);
        QSet<QString> keys;
        for (const JsonObject& s : objectsOf(body, "slots")) {
            const QString day = find(textOf(s, "study_day_id"), dayIds()),
                          hour = find(textOf(s, "study_hour_id"), hourIds());
            if (!day.isEmpty() && !hour.isEmpty()) keys.insert(slotKey(day, hour));
        }
        // Replaces the whole week, unlike applyAvailabilities(). Sending no slots leaves the
        // teacher configured and free nowhere.
        availabilities[user] = keys;
        return answer(weekJson(user, keys), QStringLiteral("Disponibilités enregistrées"));
    }

    FakeResponse unassignedCourses() const {
        JsonArray list;
        for (const School::Assignment& a : school.assignments) {
            if (!a.teacherId.isEmpty()) continue;
            // Stay empty when the school does not hold the course or the class; the entry is sent
            // all the same.
            QString course, room;
            for (const auto& c : school.courses)
                if (c.id == a.courseId) course = c.title;
            for (const auto& r : school.classRooms)
                if (r.id == a.classRoomId) room = r.title;
            list.push_back(JsonObject{{"course_id", text(a.courseId)},
                                      {"course_title", text(course)},
                                      {"class_room_id", text(a.classRoomId)},
                                      {"class_room_title", text(room)},
                                      {"study_hours", a.weeklyHours}});
        }
        JsonArray teachers;
        for (const School::Teacher& t : school.teachers)
            teachers.push_back(JsonObject{{"id", text(t.id)}, {"name", text(t.name)}, {"email", text(t.email)}});
        return answer(JsonObject{
            {"unassigned_courses", list}, {"class_rooms", array(school.classRoomsJson())}, {"teachers", teachers}});
    }

    // Sends the same groups as proposalData() but under other field names, such as teacher_id for
    // user_id and classes for items, so a change to a group's data has to be made in both.
    FakeResponse troncCommun() const {
        JsonArray groups;
        for (const School::TroncGroup& g : school.troncGroups) {
            JsonArray classes;
            for (const auto& [room, course] : g.items)
                classes.push_back(
                    JsonObject{{"class_room_id", text(room)}, {"course_id", text(course)}, {"group_id", text(g.id)}});
            const School::Teacher* t = teacher(g.teacherId);
            groups.push_back(JsonObject{{"id", text(g.id)},
                                        {"teacher_id", text(g.teacherId)},
                                        {"teacher_name", text(t ? t->name : QString())},
                                        {"course_title", text(g.courseTitle)},
                                        {"color_index", g.colorIndex},
                                        {"classes", classes}});
        }
        return answer(JsonObject{{"class_rooms", JsonArray()}, {"teachers", JsonArray()}, {"groups", groups}});
    }

    // Status, step and progress come from the step given, not from the job, so the caller decides
    // which moment is described.
    JsonObject jobJson(const QString& id, const Job& job, const GenerationStep& step) const {
        JsonObject out{{"generation_id", text(id)},
                       {"id", text(id)},
                       {"status", text(step.status)},
                       {"step", text(step.step)},
                       {"progress", step.progress},
                       {"kind", "generate"},
                       {"solutions_found", step.status == QLatin1String("completed") ? 1 : 0}};
        JsonObject diagnostics;
        if (step.status == QLatin1String("completed")) {
            diagnostics["reason"] = "SOLUTION_FOUND";
            int hours = 0;
            // Sums the weekly hours of the job's classes, including courses without a teacher.
            for (const QString& room : job.classRoomIds)
                for (const School::Assignment& a : school.assignmentsOf(room)) hours += a.weeklyHours;
            diagnostics["total_expected_hours"] = hours;
        }
        out["diagnostics"] = diagnostics;
        if (!step.errorMessage.isEmpty()) out["error_message"] = text(step.errorMessage);
        return out;
    }

    FakeResponse startGeneration(const RecordedRequest& req) {
        const JsonObject body = bodyOf(req);
        Job job;
        if (const JsonArray* ids = JsonParse::asListOrNull(JsonParse::field(body, "regenerate_class_ids")))
            for (const Json& id : *ids) {
                const QString room = find(JsonParse::asText(id).value_or(QString()), classIds());
                if (!room.isEmpty()) job.classRoomIds << room;
            }
        // Ids that do not resolve were dropped above. If none is left, the job covers the class
        // named in class_room_id, or else the whole school.
        if (job.classRoomIds.isEmpty()) job.classRoomIds = scope(body);
        job.steps = generationSteps;
        const QString id = stableUuid(0, QStringLiteral("generation-%1").arg(nextJob++));
        jobs.insert(id, job);
        // This first answer is not a step of the script and does not count as a read, so the first
        // status request still gets the first step.
        const GenerationStep queued{QStringLiteral("pending"), QStringLiteral("queued"), 0, {}};
        return answer(jobJson(id, job, queued), QStringLiteral("Génération lancée"), 201);
    }

    FakeResponse readGeneration(const RecordedRequest& req, int fromEnd) {
        // Counts segments from the end of the path: 0 takes the last one, 1 the one before it.
        const QString id = req.relativePath.section(u'/', -1 - fromEnd, -1 - fromEnd);
        const auto it = jobs.find(id);
        if (it == jobs.end()) return refusal(QStringLiteral("Génération introuvable"), 404);
        Job& job = it.value();
        // Comes before the script, so a cancelled job stays cancelled and reads no longer advance.
        if (job.cancelled)
            return answer(
                jobJson(id, job, {QStringLiteral("cancelled"), QStringLiteral("cancelled"), job.reads ? 50 : 0, {}}));
        // The last step repeats for good. With the two default steps, reads 0, 1 and 2 pick index
        // 0, 1 and 1. An empty script counts as completed at once.
        const GenerationStep step = job.steps.isEmpty()
                                        ? GenerationStep{QStringLiteral("completed"), QStringLiteral("done"), 100, {}}
                                        : job.steps[qMin(job.reads, int(job.steps.size()) - 1)];
        // Raised after the step is picked, so reads - 1 is the index of the step just shown.
        ++job.reads;
        return answer(jobJson(id, job, step));
    }

    FakeResponse solutions(const RecordedRequest& req) const {
        const QString id = req.relativePath.section(u'/', -2, -2);
        const auto it = jobs.constFind(id);
        if (it == jobs.cend()) return refusal(QStringLiteral("Génération introuvable"), 404);
        const Job& job = it.value();
        // A solution exists once the last step shown to the client was completed. With the default
        // script, one read gives index 0, still running, and two reads give index 1, completed.
        // Before that the request succeeds with an empty list.
        const bool done =
            !job.cancelled &&
            (job.steps.isEmpty() || (job.reads > 0 && job.steps[qMin(job.reads, int(job.steps.size())) - 1].status ==
                                                          QLatin1String("completed")));
        JsonArray list;
        if (done) {
            // Slots set by a test replace the constructed ones, but the loop below still takes
            // those of the job's classes alone.
            const QList<Slot> placed =
                solutionSlots.isEmpty() ? school.constructedSlots(job.classRoomIds) : solutionSlots;
            JsonObject byClass;
            for (const QString& room : job.classRoomIds) {
                JsonArray placements;
                for (const Slot& s : placed)
                    if (s.classRoomId == room)
                        placements.push_back(JsonObject{{"course_id", text(s.courseId)},
                                                        {"study_day_id", text(s.studyDayId)},
                                                        {"study_hour_id", text(s.studyHourId)}});
                // A class without slots still gets its key, with an empty list.
                byClass[room.toStdString()] = placements;
            }
            list.push_back(JsonObject{{"id", text(id + QStringLiteral("-1"))},
                                      {"rank", 1},
                                      {"score", 100},
                                      {"valid", true},
                                      {"engine", "construction"},
                                      {"placements_by_class", byClass}});
        }
        return answer(JsonObject{{"solutions", list}});
    }

    FakeResponse cancelGeneration(const RecordedRequest& req) {
        const QString id = req.relativePath.section(u'/', -2, -2);
        const auto it = jobs.find(id);
        if (it == jobs.end()) return refusal(QStringLiteral("Génération introuvable"), 404);
        // Applies at any stage: a job that had completed loses its solution too, since solutions()
        // tests this flag.
        it->cancelled = true;
        return answer(jobJson(id, *it, {QStringLiteral("cancelled"), QStringLiteral("cancelled"), 0, {}}));
    }
};

FakePlannerBackend::FakePlannerBackend(FakeApiServer& server, FakePlannerSchool school) : d(std::make_shared<Impl>()) {
    d->school = std::move(school);
    // Working copy that requests change; the school keeps the availabilities it was built with.
    d->availabilities = d->school.availabilities;
    using Handle = std::function<FakeResponse(Impl&, const RecordedRequest&)>;
    // The handler holds its own shared pointer to the state, so the state outlives this object for
    // as long as the server keeps the route. The server reference is used only during
    // construction.
    const auto route = [&server, impl = d](const QString& method, const QString& path, Handle handle) {
        server.on(method, path, [impl, method, handle](const RecordedRequest& req) {
            int delay = 0;
            std::optional<int> failStatus;
            {
                // This first lock covers logging and choosing the switches. It ends before the
                // wait, so a slow route does not block other requests or the test's own calls.
                std::lock_guard lock(impl->mutex);
                // Logged before the switches are examined, so the current request counts itself:
                // nthCall 1 is the first call. Calls that are then failed count as well.
                impl->calls.append({method, req.relativePath});
                // Among several matching route delays the last one applies, while the call delays
                // below add to it.
                for (const Impl::Switch& s : impl->delays)
                    if (s.method == method && matches(s.path, req.relativePath)) delay = s.status;
                for (const Impl::CallDelay& c : impl->callDelays)
                    if (c.method == method && matches(c.path, req.relativePath) &&
                        impl->countCalls(method, c.path) == c.nthCall)
                        delay += c.ms;
                for (const Impl::Switch& s : impl->failures)
                    if (s.method == method && matches(s.path, req.relativePath) &&
                        (s.nthCall == 0 || impl->countCalls(method, s.path) == s.nthCall))
                        failStatus = s.status;
            }
            // The wait precedes the failure, so a route can be both slow and failing.
            if (delay > 0) QThread::msleep(ulong(delay));
            // A forced failure returns before the handler runs and leaves the timetable,
            // availabilities and jobs as they were.
            if (failStatus)
                return refusal(*failStatus == 404 || *failStatus == 405 ? QStringLiteral("Endpoint introuvable")
                                                                        : QStringLiteral("Erreur interne du serveur"),
                               *failStatus);
            // Held for the whole handler, so handlers run one at a time and see no half-made
            // change.
            std::lock_guard lock(impl->mutex);
            return handle(*impl, req);
        });
    };
    route(QStringLiteral("GET"), QStringLiteral("/academic-structure/schedules-context"),
          [](Impl& i, const RecordedRequest& r) { return i.context(r); });
    route(QStringLiteral("GET"), QStringLiteral("/schedules"),
          [](Impl& i, const RecordedRequest& r) { return i.listSlots(r); });
    route(QStringLiteral("POST"), QStringLiteral("/schedules"),
          [](Impl& i, const RecordedRequest& r) { return i.createSlot(r); });
    route(QStringLiteral("DELETE"), QStringLiteral("/schedules/*"),
          [](Impl& i, const RecordedRequest& r) { return i.deleteSlot(r); });
    route(QStringLiteral("POST"), QStringLiteral("/schedules/bulk-sync"),
          [](Impl& i, const RecordedRequest& r) { return i.bulkSync(r); });
    route(QStringLiteral("POST"), QStringLiteral("/schedules/proposal"),
          [](Impl& i, const RecordedRequest& r) { return i.proposal(r); });
    route(QStringLiteral("POST"), QStringLiteral("/schedules/proposal/analyze"),
          [](Impl& i, const RecordedRequest& r) { return i.analyze(r); });
    route(QStringLiteral("POST"), QStringLiteral("/schedules/proposal/apply-availabilities"),
          [](Impl& i, const RecordedRequest& r) { return i.applyAvailabilities(r); });
    // The section id in the path is accepted but not used, since the school has just one section.
    route(QStringLiteral("GET"), QStringLiteral("/teacher-availabilities/degree-school/*"),
          [](Impl& i, const RecordedRequest&) { return i.availabilityWeeks(); });
    route(QStringLiteral("PUT"), QStringLiteral("/teacher-availabilities"),
          [](Impl& i, const RecordedRequest& r) { return i.saveAvailabilityWeek(r); });
    route(QStringLiteral("GET"), QStringLiteral("/schedules/unassigned-courses"),
          [](Impl& i, const RecordedRequest&) { return i.unassignedCourses(); });
    route(QStringLiteral("GET"), QStringLiteral("/schedules/tronc-commun"),
          [](Impl& i, const RecordedRequest&) { return i.troncCommun(); });
    route(QStringLiteral("POST"), QStringLiteral("/timetables/generate"),
          [](Impl& i, const RecordedRequest& r) { return i.startGeneration(r); });
    route(QStringLiteral("GET"), QStringLiteral("/timetables/generations/*"),
          [](Impl& i, const RecordedRequest& r) { return i.readGeneration(r, 0); });
    route(QStringLiteral("GET"), QStringLiteral("/timetables/generations/*/solutions"),
          [](Impl& i, const RecordedRequest& r) { return i.solutions(r); });
    route(QStringLiteral("POST"), QStringLiteral("/timetables/generations/*/cancel"),
          [](Impl& i, const RecordedRequest& r) { return i.cancelGeneration(r); });
}

FakePlannerBackend::~FakePlannerBackend() = default;

// Returns a reference without locking, which works because the school is not written after the
// constructor.
const FakePlannerSchool& FakePlannerBackend::school() const { return d->school; }

// Returns a copy made under the lock, so a test can go through it while requests continue.
QList<FakePlannerBackend::Slot> FakePlannerBackend::savedSlots() const {
    std::lock_guard lock(d->mutex);
    return d->saved;
}

QList<FakePlannerBackend::Slot> FakePlannerBackend::slotsOf(const QString& classRoomId) const {
    std::lock_guard lock(d->mutex);
    QList<Slot> out;
    for (const Slot& s : d->saved)
        if (s.classRoomId == classRoomId) out << s;
    return out;
}

// Stores the slots unchecked, so a test can set up overlaps or unknown ids that the routes would
// refuse.
void FakePlannerBackend::setSavedSlots(QList<Slot> saved) {
    std::lock_guard lock(d->mutex);
    d->saved = std::move(saved);
}

// Takes no lock of its own: setSavedSlots() locks the mutex, and locking it twice would deadlock.
void FakePlannerBackend::saveConstructedTimetable() { setSavedSlots(d->school.constructedSlots()); }

void FakePlannerBackend::failRoute(const QString& method, const QString& path, int status, int nthCall) {
    std::lock_guard lock(d->mutex);
    // Replaces the rule with the same method, path and nthCall, and keeps the others. A 500 for
    // each call followed by a 503 for call 2 therefore answers 503 on the second call; set in the
    // reverse order, the 500 would win there too.
    d->failures.removeIf(
        [&](const Impl::Switch& s) { return s.method == method && s.path == path && s.nthCall == nthCall; });
    d->failures << Impl::Switch{method, path, status, nthCall};
}

void FakePlannerBackend::delayRoute(const QString& method, const QString& path, int ms) {
    std::lock_guard lock(d->mutex);
    d->delays.removeIf([&](const Impl::Switch& s) { return s.method == method && s.path == path; });
    // A delay of zero or less just removes the earlier one.
    if (ms > 0) d->delays << Impl::Switch{method, path, ms, 0};
}

void FakePlannerBackend::delayCall(const QString& method, const QString& path, int nthCall, int ms) {
    std::lock_guard lock(d->mutex);
    // Adds without replacing, so two delays for the same call sum up. Calls are counted from the
    // creation of the back end, not from this point.
    d->callDelays << Impl::CallDelay{method, path, nthCall, ms};
}

// Keeps the call log, so a switch set afterwards must still count the earlier calls in its
// nthCall.
void FakePlannerBackend::clearSwitches() {
    std::lock_guard lock(d->mutex);
    d->failures.clear();
    d->delays.clear();
    d->callDelays.clear();
}

// Takes a pattern, and includes calls that were failed or are still waiting out their delay.
int FakePlannerBackend::calls(const QString& method, const QString& path) const {
    std::lock_guard lock(d->mutex);
    return d->countCalls(method, path);
}

void FakePlannerBackend::setExtraAnomalies(QList<JsonObject> anomalies) {
    std::lock_guard lock(d->mutex);
    d->extraAnomalies = std::move(anomalies);
}

void FakePlannerBackend::setProposedAvailabilities(QList<JsonObject> proposals) {
    std::lock_guard lock(d->mutex);
    d->proposedAvailabilities = std::move(proposals);
}

void FakePlannerBackend::setGenerationSteps(QList<GenerationStep> steps) {
    std::lock_guard lock(d->mutex);
    // Jobs already started keep their own script. An empty list makes later jobs complete at their
    // first read.
    d->generationSteps = std::move(steps);
}

void FakePlannerBackend::setSolutionSlots(QList<Slot> saved) {
    std::lock_guard lock(d->mutex);
    // Read when solutions are requested, so it also affects jobs already started. An empty list
    // brings the constructed timetable back.
    d->solutionSlots = std::move(saved);
}

// Gives the current weeks, including what requests have saved or applied, whereas
// school().availabilities stays as generated.
QHash<QString, QSet<QString>> FakePlannerBackend::availabilities() const {
    std::lock_guard lock(d->mutex);
    return d->availabilities;
}
