/*
 * Works out which teacher holds each course in each class and answers questions about timetable
 * slots from that. fromHolders resolves the active holders to local course and class ids and fills
 * four shared tables: teacher by pair, name by key, key by alias, and the list of options.
 * fromAssignments fills the same tables from pairs that are already resolved. The lookups only
 * read them. Since pairs are stored under local ids, a slot has to be brought to local ids before
 * it is looked up, as teacherNameForSchedule and schedulesForTeacher do.
 */
#include "features/timetable/domain/schedule_teacher_occupancy.h"

#include "features/timetable/domain/schedule_entity_match.h"

#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"

#include <boost/json.hpp>

#include <algorithm>
#include <limits>

namespace {

constexpr StaticText kTeacher = u"Enseignant";

QString idText(qint64 id) { return QString::number(id); }

// A course's API key: its valid UUID, else its uuid, else its id as text.
QString courseApiKey(const CourseModel& c) { return c.apiUuid().value_or(c.uuid.value_or(idText(c.id))); }
// A uuid that is present but empty is returned as it is; FirstIndex skips empty keys, so it does
// not get into the index.
QString courseUuidOrId(const CourseModel& c) { return c.uuid.value_or(idText(c.id)); }

QString classApiKey(const ClassRoomModel& k) { return k.apiUuid().value_or(k.routeId()); }
QString classUuidOrId(const ClassRoomModel& k) { return k.uuid.value_or(idText(k.id)); }

// Blank text counts as absent, so the caller moves on to its next source. Other text is returned
// untrimmed.
std::optional<QString> teacherText(const JsonObject& teacher, std::string_view key) {
    std::optional<QString> value = JsonParse::asText(teacher, key);
    if (value && value->trimmed().isEmpty()) return std::nullopt;
    return value;
}

}  // namespace

// The separator keeps pairs apart: course 1 with class 23 gives "1_23", course 12 with class 3
// gives "12_3". The course comes first here, while teacherKeyFor takes the class first.
QString ScheduleTeacherOccupancy::pairKey(qint64 courseId, qint64 classRoomId) {
    return idText(courseId) + u'_' + idText(classRoomId);
}

// The first source that has a value decides the key: the raw user reference, the numeric user id,
// then the nested teacher's uuid and id. Without any of them the holder cannot be tied to a
// teacher, and fromHolders skips it.
std::optional<QString> ScheduleTeacherOccupancy::teacherKeyFromHolder(const CourseHolderModel& holder) {
    if (holder.userRef) {
        const QString raw = holder.userRef->trimmed();
        if (!raw.isEmpty()) return raw;
    }
    if (holder.userId != 0) return idText(holder.userId);
    if (holder.teacher) {
        if (auto uuid = teacherText(*holder.teacher, "uuid")) return *uuid;
        if (auto id = teacherText(*holder.teacher, "id")) return *id;
    }
    return std::nullopt;
}

// Falls back from the name to the email and then to the generic label, so the result is never
// blank.
QString ScheduleTeacherOccupancy::teacherNameFromHolder(const CourseHolderModel& holder) {
    if (!holder.teacher) return kTeacher;
    if (auto name = JsonParse::asText(*holder.teacher, "name"); name && !name->trimmed().isEmpty())
        return name->trimmed();
    if (auto email = JsonParse::asText(*holder.teacher, "email"); email && !email->trimmed().isEmpty())
        return email->trimmed();
    return kTeacher;
}

namespace {

// First position of each key among a list's records, so that "the first record that passes one
// of the tests" is the smallest position any test finds: a lookup per test instead of a scan.
class FirstIndex {
public:
    // Keeps the position that was added first. That is the smallest one only because RecordIndex
    // adds its records in ascending order.
    void add(const QString& key, qsizetype position) {
        if (!key.isEmpty() && !m_positions.contains(key)) m_positions.insert(key, position);
    }
    void add(qint64 id, qsizetype position) {
        if (!m_ids.contains(id)) m_ids.insert(id, position);
    }
    qsizetype find(const QString& key) const { return m_positions.value(key, kNone); }
    qsizetype find(qint64 id) const { return m_ids.value(id, kNone); }
    // The largest possible position, so a failed lookup loses every std::min against a real one
    // and needs no separate test.
    static constexpr qsizetype kNone = std::numeric_limits<qsizetype>::max();

private:
    QHash<QString, qsizetype> m_positions;
    QHash<qint64, qsizetype> m_ids;
};

}  // namespace

// A list's records by each name a holder may give one of them: its numeric id, a raw reference
// (the API key, the uuid-or-id or the uuid), or a nested record's id, uuid or API key.
template <typename Record, QString (*apiKey)(const Record&), QString (*uuidOrId)(const Record&)>
struct RecordIndex {
    // The index keeps a reference to the list and hands out positions in it, so the list must
    // outlive the index and stay unchanged.
    explicit RecordIndex(const QList<Record>& list) : records(list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Record& r = list[i];
            byId.add(r.id, i);
            // A raw reference may be any of these texts, so they share one table. Nested records
            // are looked up in byUuid and byApiKey instead, which compare a uuid with uuids and an
            // API key with API keys.
            byRawRef.add(apiKey(r), i);
            byRawRef.add(uuidOrId(r), i);
            if (r.uuid) byRawRef.add(*r.uuid, i);
            if (r.uuid) byUuid.add(*r.uuid, i);
            byApiKey.add(apiKey(r), i);
        }
    }
    // The first position the nested record `n` names, FirstIndex::kNone when none.
    qsizetype findNested(const Record& n) const {
        // The earliest position wins, whichever name found it: an id found at 4 and a uuid found
        // at 2 give 2.
        qsizetype first = byId.find(n.id);
        if (n.uuid) first = std::min(first, byUuid.find(*n.uuid));
        return std::min(first, byApiKey.find(apiKey(n)));
    }
    const QList<Record>& records;
    FirstIndex byId, byRawRef, byUuid, byApiKey;
};

struct ScheduleTeacherOccupancy::CourseIndex : RecordIndex<CourseModel, courseApiKey, courseUuidOrId> {
    using RecordIndex::RecordIndex;
};

struct ScheduleTeacherOccupancy::ClassRoomIndex : RecordIndex<ClassRoomModel, classApiKey, classUuidOrId> {
    using RecordIndex::RecordIndex;
};

// The id returned is that of the listed record, which can differ from what the holder carries: a
// holder with courseId 0 and a reference found at position 3 gets the id of record 3. If nothing
// is listed, a non-zero courseId is passed on as it is.
std::optional<qint64> ScheduleTeacherOccupancy::resolveCourseLocalId(const CourseHolderModel& holder,
                                                                     const CourseIndex& index) {
    qsizetype first = FirstIndex::kNone;
    if (holder.courseId != 0) first = std::min(first, index.byId.find(holder.courseId));
    if (holder.courseRef) first = std::min(first, index.byRawRef.find(*holder.courseRef));
    if (holder.course) first = std::min(first, index.findNested(*holder.course));
    if (first != FirstIndex::kNone) return index.records[first].id;
    if (holder.courseId != 0) return holder.courseId;
    return std::nullopt;
}

std::optional<qint64> ScheduleTeacherOccupancy::resolveClassRoomLocalId(const CourseHolderModel& holder,
                                                                        const ClassRoomIndex& index) {
    const bool rawGiven = holder.classRoomRef && !holder.classRoomRef->isEmpty();
    // With no id, no reference text and no nested class there is nothing to resolve. The caller
    // reads the missing value as a holder of the whole level and option.
    if (!holder.classRoomId && !rawGiven && !holder.classRoom) return std::nullopt;
    qsizetype first = FirstIndex::kNone;
    if (holder.classRoomId) first = std::min(first, index.byId.find(*holder.classRoomId));
    if (rawGiven) first = std::min(first, index.byRawRef.find(*holder.classRoomRef));
    if (holder.classRoom) first = std::min(first, index.findNested(*holder.classRoom));
    if (first != FirstIndex::kNone) return index.records[first].id;
    return holder.classRoomId;
}

// Ignores case, and the stable sort leaves teachers with equal names in the order they were added.
void ScheduleTeacherOccupancy::sortOptions() {
    std::stable_sort(m_options.begin(), m_options.end(),
                     [](const ScheduleTeacherOption& a, const ScheduleTeacherOption& b) {
                         return a.name.toLower() < b.name.toLower();
                     });
}

ScheduleTeacherOccupancy ScheduleTeacherOccupancy::fromHolders(const QList<ClassRoomModel>& classRooms,
                                                               const QList<CourseModel>& courses,
                                                               const QList<CourseHolderModel>& holders) {
    ScheduleTeacherOccupancy o;
    const CourseIndex courseIndex(courses);
    const ClassRoomIndex classIndex(classRooms);
    QHash<QString, qsizetype> optionIndex;
    for (const CourseHolderModel& holder : holders) {
        // An empty status counts as active; any other text has to be exactly "active".
        if (!holder.status.isEmpty() && holder.status != QLatin1String("active")) continue;
        const std::optional<QString> key = teacherKeyFromHolder(holder);
        if (!key) continue;
        const QString name = teacherNameFromHolder(holder);
        o.m_names.insert(*key, name);
        // Collects the forms by which this teacher may be asked for later, so that teacherKeyForId
        // can lead each of them back to the one key used in the pair table. An alias that already
        // belongs to an earlier key stays with it.
        QStringList aliases{*key};
        if (holder.userRef) aliases << holder.userRef->trimmed();
        if (holder.userId != 0) aliases << idText(holder.userId);
        if (holder.teacher)
            for (const char* field : {"uuid", "id"})
                if (auto value = teacherText(*holder.teacher, field)) aliases << value->trimmed();
        for (const QString& alias : std::as_const(aliases))
            if (!alias.isEmpty() && !o.m_keyByAlias.contains(alias)) o.m_keyByAlias.insert(alias, *key);
        // Done before the course is resolved, so a teacher whose course cannot be found is still
        // offered as an option, and only once however many holders name them.
        if (!optionIndex.contains(*key)) {
            std::optional<QString> email;
            if (holder.teacher) email = JsonParse::asText(*holder.teacher, "email");
            optionIndex.insert(*key, o.m_options.size());
            o.m_options << ScheduleTeacherOption{*key, name, email};
        }
        const std::optional<qint64> courseId = resolveCourseLocalId(holder, courseIndex);
        if (!courseId || *courseId == 0) continue;
        const std::optional<qint64> classId = resolveClassRoomLocalId(holder, classIndex);
        if (classId && *classId != 0) {
            // Overwrites, while the level-wide branch below only fills gaps, so a class holder
            // wins in either order. If T1 holds course 5 for the whole level and T2 holds it for
            // class 12, "5_12" ends up with T2 whichever comes first.
            o.m_teacherByPair.insert(pairKey(*courseId, *classId), *key);
            continue;
        }
        if (classId) continue;  // a class id of 0 names no class
        // A holder of the whole level and option: every listed class of that level and option,
        // unless a class holder already took the pair.
        for (const CourseModel& course : courses) {
            if (course.id != *courseId) continue;
            for (const ClassRoomModel& k : classRooms) {
                if (k.levelId != course.levelId || k.optionId != course.optionId) continue;
                const QString pair = pairKey(course.id, k.id);
                if (!o.m_teacherByPair.contains(pair)) o.m_teacherByPair.insert(pair, *key);
            }
        }
    }
    o.sortOptions();
    return o;
}

// Each option's id serves as its key and its sole alias. A teacherKey in the assignments is not
// checked against the options; one without an option is shown under the generic label. When a pair
// occurs twice, the later assignment stays.
ScheduleTeacherOccupancy ScheduleTeacherOccupancy::fromAssignments(const QList<Assignment>& assignments,
                                                                   const QList<ScheduleTeacherOption>& options) {
    ScheduleTeacherOccupancy o;
    for (const ScheduleTeacherOption& option : options) {
        o.m_names.insert(option.id, option.name);
        o.m_keyByAlias.insert(option.id, option.id);
    }
    for (const Assignment& a : assignments) o.m_teacherByPair.insert(pairKey(a.courseId, a.classRoomId), a.teacherKey);
    o.m_options = options;
    // Sorting comes last, on this object's own list, so the caller's options keep their order.
    o.sortOptions();
    return o;
}

std::optional<QString> ScheduleTeacherOccupancy::teacherKeyFor(qint64 classRoomId, qint64 courseId) const {
    const auto it = m_teacherByPair.constFind(pairKey(courseId, classRoomId));
    if (it == m_teacherByPair.cend()) return std::nullopt;
    return *it;
}

// Tries the exact alias first, which is a single hash lookup, and scans the table without regard
// to case only on a miss. A UUID written in the other letter case is still found that way.
std::optional<QString> ScheduleTeacherOccupancy::teacherKeyForId(const QString& id) const {
    const QString trimmed = id.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (const auto it = m_keyByAlias.constFind(trimmed); it != m_keyByAlias.cend()) return *it;
    for (auto it = m_keyByAlias.cbegin(); it != m_keyByAlias.cend(); ++it)
        if (it.key().compare(trimmed, Qt::CaseInsensitive) == 0) return *it;
    return std::nullopt;
}

QString ScheduleTeacherOccupancy::teacherName(const QString& teacherKey) const {
    return m_names.value(teacherKey, kTeacher);
}

// No teacher for the pair gives no value, whereas a teacher whose name is unknown gives the
// generic label. Callers can thus tell a free course from a held one.
std::optional<QString> ScheduleTeacherOccupancy::teacherNameForCourseClass(qint64 classRoomId, qint64 courseId) const {
    const std::optional<QString> key = teacherKeyFor(classRoomId, courseId);
    if (!key) return std::nullopt;
    const QString name = teacherName(*key).trimmed();
    if (name.isEmpty()) return std::nullopt;
    return name;
}

std::optional<QString> ScheduleTeacherOccupancy::teacherNameForSchedule(const ScheduleModel& slot,
                                                                        const QList<ClassRoomModel>& classRooms) const {
    // The nested course's id takes precedence over the slot's own courseId. Ids of 0 or below are
    // treated as no course.
    const qint64 courseId = slot.course ? slot.course->id : slot.courseId;
    if (courseId <= 0) return std::nullopt;
    std::optional<ClassRoomModel> classRoom = ScheduleEntityMatch::classRoomForSchedule(slot, classRooms);
    if (!classRoom) classRoom = slot.classRoom;
    // A slot whose class cannot be resolved to a record can still be looked up by its bare numeric
    // id.
    const std::optional<qint64> classId = classRoom ? std::optional<qint64>(classRoom->id) : slot.classRoomId;
    if (!classId || *classId <= 0) return std::nullopt;
    return teacherNameForCourseClass(*classId, courseId);
}

// Tries a listed course first and falls back to the slot's own number, so the id returned need not
// be in the list.
std::optional<qint64> ScheduleTeacherOccupancy::localCourseId(const ScheduleModel& slot,
                                                              const QList<CourseModel>& courses) {
    if (slot.courseId != 0) {
        // With no list to check against, the slot's id is accepted as it stands.
        if (courses.isEmpty()) return slot.courseId;
        for (const CourseModel& c : courses)
            if (c.id == slot.courseId) return c.id;
    }
    if (!slot.course) {
        if (slot.courseRef && !slot.courseRef->isEmpty())
            for (const CourseModel& c : courses)
                if (*slot.courseRef == courseApiKey(c) || *slot.courseRef == courseUuidOrId(c) ||
                    slot.courseRef == c.uuid)
                    return c.id;
        if (slot.courseId != 0) return slot.courseId;
        return std::nullopt;
    }
    const CourseModel& n = *slot.course;
    // The check on n.uuid matters: two empty optionals compare equal, so without it a nested
    // course lacking a uuid would match the first listed course that lacks one too.
    for (const CourseModel& c : courses)
        if (c.id == n.id || (n.uuid && n.uuid == c.uuid) || courseApiKey(c) == courseApiKey(n)) return c.id;
    // A nested course that is not listed keeps its own id, even if the slot carries another
    // courseId.
    return n.id;
}

QList<ScheduleModel> ScheduleTeacherOccupancy::schedulesForTeacher(const QList<ClassRoomModel>& classRooms,
                                                                   const QList<CourseModel>& courses,
                                                                   const QList<ScheduleModel>& schedules,
                                                                   const QString& teacherKey) const {
    QList<ScheduleModel> out;
    for (const ScheduleModel& slot : schedules) {
        const std::optional<ClassRoomModel> classRoom = ScheduleEntityMatch::classRoomForSchedule(slot, classRooms);
        // A slot whose class or course cannot be determined belongs to no pair and is left out for
        // every teacher.
        if (!classRoom) continue;
        const std::optional<qint64> courseId = localCourseId(slot, courses);
        if (!courseId) continue;
        // A pair without a teacher yields an empty optional, which equals no key, not even an
        // empty one, so unheld slots are never returned.
        if (teacherKeyFor(classRoom->id, *courseId) == teacherKey) out << slot;
    }
    return out;
}
