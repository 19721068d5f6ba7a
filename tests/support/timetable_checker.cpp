/*
 * Reduces ids to compound text keys, then checks lessons by grouping, counting or looking up those
 * keys. The constructor builds the lookup from class and course to teacher, which the clash and
 * availability checks share; the other checks read the school's data or the lessons alone.
 * violations() runs the checks in turn and joins their lines, and nothing is kept between calls.
 * lessonsFromJson() gives the same Lesson values from wire data, and lessonsPreserved() compares
 * two such lists without a school.
 */
#include "support/timetable_checker.h"

#include <boost/json.hpp>

#include <QMap>

#include <algorithm>

namespace {

using Lesson = TimetableChecker::Lesson;

QString norm(const QString& id) { return id.trimmed().toLower(); }

// Both halves are normalised: " 6A " and "Math" give "6a|math", the same key as "6a" and "MATH".
QString pairKey(const QString& a, const QString& b) { return norm(a) + u'|' + norm(b); }

QString cellKey(const Lesson& l) { return norm(l.dayId) + u'|' + norm(l.hourId); }

QString where(const Lesson& l) { return QStringLiteral("jour %1, heure %2").arg(l.dayId, l.hourId); }

// Its own reading of a wire id: a text as it is, a number written out.
QString idText(const boost::json::value* v) {
    // An absent field and a value of another kind (null, boolean, object) both give an empty id,
    // so the lesson is still read and counted.
    if (!v) return {};
    if (v->is_string()) return QString::fromUtf8(v->get_string().data(), qsizetype(v->get_string().size())).trimmed();
    if (v->is_int64()) return QString::number(v->get_int64());
    if (v->is_uint64()) return QString::number(v->get_uint64());
    return {};
}

// Goes down through nested "data" objects to the list: {"data": {"data": [...]}} gives the inner
// array. An object without "data" ends the descent with null, which readPlacements() takes as no
// lessons.
const boost::json::array* listIn(const boost::json::value* v) {
    while (v && v->is_object()) v = v->as_object().if_contains("data");
    return v && v->is_array() ? &v->get_array() : nullptr;
}

void readPlacements(const QString& room, const boost::json::value* list, QList<Lesson>& out) {
    if (const boost::json::array* items = listIn(list))
        for (const boost::json::value& p : *items)
            if (const boost::json::object* o = p.if_object())
                out << Lesson{room, idText(o->if_contains("course_id")), idText(o->if_contains("study_day_id")),
                              idText(o->if_contains("study_hour_id"))};
}

}  // namespace

TimetableChecker::TimetableChecker(School school) : m_school(std::move(school)) {
    // When two assignments name the same class and course, the teacher of the later one is kept.
    for (const Assignment& a : m_school.assignments)
        m_teacherByPair.insert(pairKey(a.classRoomId, a.courseId), norm(a.teacherId));
}

QString TimetableChecker::teacherOf(const QString& classRoomId, const QString& courseId) const {
    return m_teacherByPair.value(pairKey(classRoomId, courseId));
}

// All the pairs must sit in one and the same group; pairs spread over two groups do not qualify.
bool TimetableChecker::oneCommonCoreGroup(const QList<std::pair<QString, QString>>& pairs) const {
    for (const auto& group : m_school.commonCoreGroups) {
        QSet<QString> members;
        for (const auto& [room, course] : group) members.insert(pairKey(room, course));
        if (std::all_of(pairs.cbegin(), pairs.cend(),
                        [&](const auto& p) { return members.contains(pairKey(p.first, p.second)); }))
            return true;
    }
    return false;
}

QStringList TimetableChecker::violations(const QList<Lesson>& lessons, Rules rules) const {
    QStringList out = teacherClashes(lessons);
    out << classCellClashes(lessons);
    if (rules.weeklyHours) out << weeklyHours(lessons);
    out << availability(lessons) << breakHours(lessons);
    return out;
}

QStringList TimetableChecker::teacherClashes(const QList<Lesson>& lessons) const {
    QMap<QString, QList<Lesson>> byTeacherCell;
    for (const Lesson& l : lessons) {
        const QString teacher = teacherOf(l.classRoomId, l.courseId);
        // A lesson whose class and course have no known teacher takes no part in this check;
        // weeklyHours() reports it when nothing requires it.
        if (!teacher.isEmpty()) byTeacherCell[teacher + u'@' + cellKey(l)] << l;
    }
    QStringList out;
    for (auto it = byTeacherCell.cbegin(); it != byTeacherCell.cend(); ++it) {
        QSet<QString> rooms;
        QList<std::pair<QString, QString>> pairs;
        for (const Lesson& l : it.value()) {
            rooms.insert(norm(l.classRoomId));
            pairs.append({l.classRoomId, l.courseId});
        }
        // Distinct classes are counted, not lessons: two lessons of one class in a cell are left
        // to classCellClashes().
        if (rooms.size() < 2 || oneCommonCoreGroup(pairs)) continue;
        QStringList names(rooms.cbegin(), rooms.cend());
        // A QSet has no fixed order; sorting keeps the message the same from run to run.
        names.sort();
        out << QStringLiteral("Enseignant %1 dans %2 classes à la fois (%3) : %4")
                   .arg(it.key().section(u'@', 0, 0))
                   .arg(rooms.size())
                   .arg(where(it.value().first()), names.join(QStringLiteral(", ")));
    }
    return out;
}

QStringList TimetableChecker::classCellClashes(const QList<Lesson>& lessons) const {
    QMap<QString, int> count;
    QMap<QString, Lesson> first;
    for (const Lesson& l : lessons) {
        const QString key = norm(l.classRoomId) + u'@' + cellKey(l);
        // The first lesson of a cell is kept for the message, which shows its ids as they were
        // given.
        if (++count[key] == 1) first.insert(key, l);
    }
    QStringList out;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > 1)
            out << QStringLiteral("Classe %1 : %2 cours dans une même case (%3)")
                       .arg(first[it.key()].classRoomId)
                       .arg(it.value())
                       .arg(where(first[it.key()]));
    return out;
}

QStringList TimetableChecker::weeklyHours(const QList<Lesson>& lessons) const {
    QMap<QString, int> required, placed;
    QMap<QString, std::pair<QString, QString>> names;
    for (const Assignment& a : m_school.assignments) {
        // Requirements add up: two assignments of 2 and 3 slots for the same class and course ask
        // for 5 lessons.
        required[pairKey(a.classRoomId, a.courseId)] += a.requiredSlots;
        names.insert(pairKey(a.classRoomId, a.courseId), {a.classRoomId, a.courseId});
    }
    for (const Lesson& l : lessons) {
        ++placed[pairKey(l.classRoomId, l.courseId)];
        // A lesson nobody assigned gets an entry too. Its requirement then reads as 0, so a single
        // placed lesson is reported as 1 for 0.
        if (!names.contains(pairKey(l.classRoomId, l.courseId)))
            names.insert(pairKey(l.classRoomId, l.courseId), {l.classRoomId, l.courseId});
    }
    QStringList out;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        const int need = required.value(it.key()), got = placed.value(it.key());
        // Too many lessons are a violation as much as too few.
        if (need != got)
            out << QStringLiteral("Classe %1, cours %2 : %3 leçon(s) placée(s) pour %4 demandée(s)")
                       .arg(it.value().first, it.value().second)
                       .arg(got)
                       .arg(need);
    }
    return out;
}

QStringList TimetableChecker::availability(const QList<Lesson>& lessons) const {
    QHash<QString, QSet<QString>> open;
    for (auto it = m_school.availabilities.cbegin(); it != m_school.availabilities.cend(); ++it) {
        // Teacher ids that differ only by case or outer spaces share one set, so their cells are
        // merged.
        QSet<QString>& keys = open[norm(it.key())];
        // The key is split at its first bar and rebuilt by pairKey(), so "Mon| 3" becomes "mon|3",
        // the form cellKey() gives for a lesson.
        for (const QString& k : it.value()) keys.insert(pairKey(k.section(u'|', 0, 0), k.section(u'|', 1)));
    }
    QStringList out;
    for (const Lesson& l : lessons) {
        const QString teacher = teacherOf(l.classRoomId, l.courseId);
        const auto found = open.constFind(teacher);
        // A teacher without an entry is free, but one listed with an empty set is unavailable in
        // every cell.
        if (found != open.cend() && !found->contains(cellKey(l)))
            out << QStringLiteral("Enseignant %1 indisponible (%2) : classe %3, cours %4")
                       .arg(teacher, where(l), l.classRoomId, l.courseId);
    }
    return out;
}

QStringList TimetableChecker::breakHours(const QList<Lesson>& lessons) const {
    QSet<QString> breaks;
    for (const QString& h : m_school.breakHourIds) breaks.insert(norm(h));
    QStringList out;
    for (const Lesson& l : lessons)
        if (breaks.contains(norm(l.hourId)))
            out << QStringLiteral("Classe %1, cours %2 placé pendant une pause (%3)")
                       .arg(l.classRoomId, l.courseId, where(l));
    return out;
}

// Only counts per class and course are compared, so a lesson moved to another day or hour is not
// reported.
QStringList TimetableChecker::lessonsPreserved(const QList<Lesson>& before, const QList<Lesson>& after) {
    QMap<QString, int> a, b;
    for (const Lesson& l : before) ++a[pairKey(l.classRoomId, l.courseId)];
    for (const Lesson& l : after) ++b[pairKey(l.classRoomId, l.courseId)];
    // The keys of both sides are joined, so that a pair found on one side alone is compared with 0
    // on the other.
    QSet<QString> keys(a.keyBegin(), a.keyEnd());
    for (auto it = b.keyBegin(); it != b.keyEnd(); ++it) keys.insert(*it);
    QStringList sorted(keys.cbegin(), keys.cend());
    sorted.sort();
    QStringList out;
    for (const QString& k : sorted)
        if (a.value(k) != b.value(k))
            out << QStringLiteral("Classe %1, cours %2 : %3 leçon(s) avant, %4 après")
                       .arg(k.section(u'|', 0, 0), k.section(u'|', 1))
                       .arg(a.value(k))
                       .arg(b.value(k));
    // This total comes on top of the lines per pair: losing one of 10 lessons gives a line for its
    // pair and then 10 against 9. Swapping one course for another leaves the total equal and gives
    // pair lines only.
    if (before.size() != after.size())
        out << QStringLiteral("%1 leçon(s) avant, %2 après").arg(before.size()).arg(after.size());
    return out;
}

QList<TimetableChecker::Lesson> TimetableChecker::lessonsFromJson(const Json& classes) {
    QList<Lesson> out;
    // An object without "data" is read as the map from class id to placements; an object with it
    // goes on to the list form below.
    if (const boost::json::object* byClass = classes.if_object(); byClass && !byClass->contains("data")) {
        for (const auto& entry : *byClass)
            readPlacements(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())).trimmed(),
                           &entry.value(), out);
        return out;
    }
    if (const boost::json::array* list = listIn(&classes))
        for (const boost::json::value& c : *list)
            if (const boost::json::object* o = c.if_object()) {
                const QString room = idText(o->if_contains("class_room_id"));
                // "placements" wins whenever the key is present, even with a null value;
                // "schedules" is read only when it is absent.
                readPlacements(
                    room, o->contains("placements") ? o->if_contains("placements") : o->if_contains("schedules"), out);
            }
    return out;
}
