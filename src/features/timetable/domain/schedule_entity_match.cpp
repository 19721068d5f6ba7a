/*
 * Resolves the different ways a slot, class room or course can point at a record of a list. The
 * day, hour and class-room matchers gather the texts that name the wanted record into a key set,
 * then test the slot's own references against it and, failing that, the record nested in the slot.
 * The position lookups run those matchers first and turn to looser comparisons only when the whole
 * list gave nothing. Separate helpers collect the numeric forms of class rooms into a set and test
 * slots and class rooms against such a set. Nothing is kept between calls.
 */
#include "features/timetable/domain/schedule_entity_match.h"

#include "core/utils/json_parse.h"
#include "core/utils/time_format.h"

namespace {

// Empty text gives 0 without reaching JsonParse::modelId, so callers that must tell a missing
// reference from a real one test for empty text first.
qint64 numericForm(const QString& text) {
    if (text.isEmpty()) return 0;
    return JsonParse::modelId(Json(JsonValue::fromQString(text)));
}

QString orEmpty(const std::optional<QString>& text) { return text.value_or(QString()); }

// An empty uuid counts as absent here, so the result is never empty: it falls back to the digits
// of the id.
QString uuidOrId(const std::optional<QString>& uuid, qint64 id) {
    return uuid && !uuid->isEmpty() ? *uuid : QString::number(id);
}

QString classRoomApiKey(const ClassRoomModel& c) { return c.apiUuid().value_or(c.routeId()); }
QString courseUuidOrId(const CourseModel& c) { return uuidOrId(c.uuid, c.id); }
QString courseApiKey(const CourseModel& c) { return c.apiUuid().value_or(courseUuidOrId(c)); }

void addKey(QSet<QString>& set, const QString& text) {
    if (!text.isEmpty()) set.insert(text);
}

// The key set of the listed record with local id `wanted`.
template <typename Record, typename ApiKey>
QSet<QString> selectionKeys(qint64 wanted, const QList<Record>& list, ApiKey apiKey) {
    QSet<QString> keys;
    // The id's own digits go in even when the list has no such record, so a slot that carries the
    // plain number still matches while the list is empty or incomplete.
    if (wanted != 0) keys.insert(QString::number(wanted));
    for (const Record& r : list) {
        if (r.id != wanted) continue;
        addKey(keys, orEmpty(r.uuid));
        addKey(keys, r.routeId());
        addKey(keys, apiKey(r));
        // The first record with the id supplies the keys; a later one with the same id adds
        // nothing.
        break;
    }
    return keys;
}

// Tests from the most direct to the most derived form: the numeric id, then each text as it
// stands, then the numeric form of ref. With keys {"42"} and a ref that is a UUID whose numeric
// form is 42, the first two tests fail and the last succeeds. A value of 0 and empty texts are
// passed over, because they stand for a missing reference.
bool refsMatch(const QSet<QString>& keys, std::optional<qint64> value, const QString& ref, const QString& uuid,
               const QString& routeId, const QString& apiRouteId) {
    if (value && *value != 0 && keys.contains(QString::number(*value))) return true;
    for (const QString* t : {&ref, &uuid, &routeId, &apiRouteId})
        if (!t->isEmpty() && keys.contains(*t)) return true;
    return !ref.isEmpty() && keys.contains(QString::number(numericForm(ref)));
}

QString hourRouteId(const StudyHourModel& h) { return uuidOrId(h.uuid, h.id); }

// Two empty texts are not equal here; otherwise two records that both lack a uuid would pass for
// the same one.
bool equalIgnoringCase(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// The loosest comparison of the file: a shared title or abbreviation is enough, even when ids and
// uuids differ. It must therefore stay behind the key-based matching, as dayIndexIn and
// hourIndexIn have it.
template <typename Record>
bool sameByNestedIdentity(const Record& listed, const Record& nested) {
    return equalIgnoringCase(orEmpty(listed.uuid), orEmpty(nested.uuid)) ||
           equalIgnoringCase(uuidOrId(listed.uuid, listed.id), uuidOrId(nested.uuid, nested.id)) ||
           equalIgnoringCase(listed.apiRouteId(), nested.apiRouteId()) ||
           equalIgnoringCase(listed.title.trimmed(), nested.title.trimmed()) ||
           (listed.abbreviation && nested.abbreviation &&
            equalIgnoringCase(listed.abbreviation->trimmed(), nested.abbreviation->trimmed()));
}

template <typename Record>
bool sameByRawRef(const Record& listed, const QString& ref) {
    return !ref.isEmpty() &&
           (equalIgnoringCase(orEmpty(listed.uuid), ref) || equalIgnoringCase(uuidOrId(listed.uuid, listed.id), ref) ||
            equalIgnoringCase(listed.apiRouteId(), ref) || numericForm(ref) == listed.id);
}

// Compares the parsed times rather than their text. A time that does not parse on either side
// makes the answer false, so two hours with unreadable times are not taken as equal.
bool sameTimes(const StudyHourModel& a, const StudyHourModel& b) {
    const auto as = TimeFormat::parse(a.startTime), bs = TimeFormat::parse(b.startTime);
    const auto ae = TimeFormat::parse(a.endTime), be = TimeFormat::parse(b.endTime);
    return as && bs && ae && be && *as == *bs && *ae == *be;
}

// Trusts the local id only when exactly one record has it. When none or several do, the first
// record whose own key has that numeric form is taken: if two records share id 5 and only the
// second has a uuid with numeric form 5, the second one's uuid is returned.
template <typename Record>
std::optional<QString> apiRouteIdFor(qint64 wanted, const QList<Record>& list) {
    if (wanted == 0) return std::nullopt;
    int count = 0;
    const Record* only = nullptr;
    for (const Record& r : list)
        if (r.id == wanted) {
            ++count;
            // Holds the last match, but is read only when the count is 1, when it is the sole
            // match.
            only = &r;
        }
    if (count == 1) return only->uuid && !only->uuid->isEmpty() ? *only->uuid : only->apiRouteId();
    for (const Record& r : list) {
        const QString key = uuidOrId(r.uuid, r.id);
        if (!key.isEmpty() && numericForm(key) == wanted)
            return r.uuid && !r.uuid->isEmpty() ? *r.uuid : r.apiRouteId();
    }
    return std::nullopt;
}

// Shared by the level and option tests of class rooms and courses. It goes from the owner's
// numeric id to the nested record's id, then to the texts of the listed record, and last to the
// numeric form of the raw reference. The steps after the first two need the wanted record to be in
// the list.
template <typename Related>
bool matchesRelation(qint64 wanted, qint64 ownerNumeric, const std::optional<QString>& ownerRaw,
                     const std::optional<Related>& nested, bool useNestedId, const QList<Related>& list) {
    if (wanted != 0 && ownerNumeric == wanted) return true;
    // The course tests switch this comparison off, so a course's nested record can match only
    // through the listed record's keys.
    if (useNestedId && nested && nested->id == wanted) return true;
    const Related* listed = nullptr;
    for (const Related& r : list)
        if (r.id == wanted) {
            listed = &r;
            break;
        }
    if (!listed) return false;
    QSet<QString> keys;
    addKey(keys, listed->routeId());
    addKey(keys, orEmpty(listed->uuid));
    keys.insert(QString::number(listed->id));
    if (ownerRaw && keys.contains(*ownerRaw)) return true;
    if (nested && (keys.contains(nested->routeId()) || (nested->uuid && keys.contains(*nested->uuid)))) return true;
    return ownerRaw && numericForm(*ownerRaw) == wanted;
}

}  // namespace

// Prefers the list's copy of the class room over the one nested in the slot, and returns the
// nested one only when no listed record fits. The result may therefore be a class room that is not
// in the list. With a nested record present, slot.classRoomId is not consulted.
std::optional<ClassRoomModel> ScheduleEntityMatch::classRoomForSchedule(const ScheduleModel& slot,
                                                                        const QList<ClassRoomModel>& classRooms) {
    const QString raw = orEmpty(slot.classRoomRef);
    if (const auto& nested = slot.classRoom) {
        // The tests run record by record, so the earliest record that passes any of them wins,
        // even if a later one would match by id.
        for (const ClassRoomModel& c : classRooms) {
            if (c.id == nested->id) return c;
            if (c.uuid && nested->uuid && !c.uuid->isEmpty() && *c.uuid == *nested->uuid) return c;
            if (!raw.isEmpty() && (raw == orEmpty(c.uuid) || raw == c.routeId() || raw == classRoomApiKey(c))) return c;
        }
        return nested;
    }
    // Without a nested record the numeric id is tried over the whole list before the raw reference
    // is looked at.
    if (slot.classRoomId) {
        for (const ClassRoomModel& c : classRooms)
            if (c.id == *slot.classRoomId) return c;
    }
    if (!raw.isEmpty()) {
        const qint64 numeric = numericForm(raw);
        for (const ClassRoomModel& c : classRooms)
            if (raw == orEmpty(c.uuid) || raw == c.routeId() || raw == classRoomApiKey(c) || c.id == numeric) return c;
    }
    return std::nullopt;
}

// The slot's own id and reference are tested before the nested day, which can still match when
// they are absent or do not fit.
bool ScheduleEntityMatch::matchesStudyDay(const ScheduleModel& slot, qint64 dayId, const QList<StudyDayModel>& days) {
    if (dayId == 0) return false;
    const QSet<QString> keys = selectionKeys(dayId, days, [](const StudyDayModel& d) { return d.apiRouteId(); });
    if (refsMatch(keys, slot.studyDayId, orEmpty(slot.studyDayRef), {}, {}, {})) return true;
    if (!slot.studyDay) return false;
    const StudyDayModel& n = *slot.studyDay;
    return refsMatch(keys, n.id, {}, orEmpty(n.uuid), n.routeId(), n.apiRouteId());
}

// Follows the same steps as matchesStudyDay, but builds the key set by hand, because the hour's
// uuid-or-id text comes from hourRouteId instead of a routeId member.
bool ScheduleEntityMatch::matchesStudyHour(const ScheduleModel& slot, qint64 hourId,
                                           const QList<StudyHourModel>& hours) {
    if (hourId == 0) return false;
    QSet<QString> keys;
    keys.insert(QString::number(hourId));
    for (const StudyHourModel& h : hours) {
        if (h.id != hourId) continue;
        addKey(keys, orEmpty(h.uuid));
        addKey(keys, hourRouteId(h));
        addKey(keys, h.apiRouteId());
        break;
    }
    if (refsMatch(keys, slot.studyHourId, orEmpty(slot.studyHourRef), {}, {}, {})) return true;
    if (!slot.studyHour) return false;
    const StudyHourModel& n = *slot.studyHour;
    return refsMatch(keys, n.id, {}, orEmpty(n.uuid), hourRouteId(n), n.apiRouteId());
}

// Two passes, so that a loose match early in the list cannot beat a firm one further on. If the
// nested day shares its title with days[0] but its id with days[2], the first pass returns 2,
// whereas a single mixed pass would stop at 0.
std::optional<int> ScheduleEntityMatch::dayIndexIn(const ScheduleModel& slot, const QList<StudyDayModel>& days) {
    if (days.isEmpty()) return std::nullopt;
    for (int i = 0; i < days.size(); ++i)
        if (matchesStudyDay(slot, days[i].id, days)) return i;
    const QString raw = orEmpty(slot.studyDayRef);
    for (int i = 0; i < days.size(); ++i) {
        const StudyDayModel& d = days[i];
        if (slot.studyDay && sameByNestedIdentity(d, *slot.studyDay)) return i;
        if (sameByRawRef(d, raw)) return i;
        if (slot.studyDayId != 0 && slot.studyDayId == d.id) return i;
    }
    return std::nullopt;
}

std::optional<int> ScheduleEntityMatch::hourIndexIn(const ScheduleModel& slot, const QList<StudyHourModel>& hours) {
    if (hours.isEmpty()) return std::nullopt;
    for (int i = 0; i < hours.size(); ++i)
        if (matchesStudyHour(slot, hours[i].id, hours)) return i;
    const QString raw = orEmpty(slot.studyHourRef);
    for (int i = 0; i < hours.size(); ++i) {
        const StudyHourModel& h = hours[i];
        // Hours have one more loose test than days: equal start and end times identify the hour
        // even when its ids and titles differ.
        if (slot.studyHour && (sameByNestedIdentity(h, *slot.studyHour) || sameTimes(h, *slot.studyHour))) return i;
        if (sameByRawRef(h, raw)) return i;
        if (slot.studyHourId != 0 && slot.studyHourId == h.id) return i;
    }
    return std::nullopt;
}

bool ScheduleEntityMatch::matchesClassRoom(const ScheduleModel& slot, qint64 classRoomId,
                                           const QList<ClassRoomModel>& classRooms) {
    if (classRoomId == 0) return false;
    const QSet<QString> keys = selectionKeys(classRoomId, classRooms, classRoomApiKey);
    if (refsMatch(keys, slot.classRoomId, orEmpty(slot.classRoomRef), {}, {}, {})) return true;
    // Without a nested class room the slot's references are resolved through the list, so the keys
    // of the class room found there get a chance to match as well.
    const auto room = slot.classRoom ? slot.classRoom : classRoomForSchedule(slot, classRooms);
    if (!room) return false;
    return refsMatch(keys, room->id, {}, orEmpty(room->uuid), room->routeId(), classRoomApiKey(*room));
}

// A wanted id of 0 is not the same as no wanted id: the local id is then ignored, and only a
// non-empty reference whose numeric form is 0 matches.
bool ScheduleEntityMatch::matchesLocalId(qint64 localId, const std::optional<QString>& rawRef,
                                         std::optional<qint64> wanted) {
    if (!wanted) return true;
    if (*wanted != 0 && localId == *wanted) return true;
    return rawRef && !rawRef->isEmpty() && numericForm(*rawRef) == *wanted;
}

bool ScheduleEntityMatch::matchesCourse(const ScheduleModel& slot, qint64 courseId, const QList<CourseModel>& courses) {
    if (courseId == 0) return false;
    // courseId always arrives as a present value, so the branch of matchesLocalId that accepts
    // anything is not reached from here.
    if (matchesLocalId(slot.courseId, slot.courseRef, courseId)) return true;
    if (slot.course && slot.course->id == courseId) return true;
    const CourseModel* listed = nullptr;
    for (const CourseModel& c : courses)
        if (c.id == courseId) {
            listed = &c;
            break;
        }
    // With the wanted course missing from the list there are no keys to compare, which leaves the
    // numeric forms of the nested course's own texts.
    if (!listed) {
        if (!slot.course) return false;
        return numericForm(courseApiKey(*slot.course)) == courseId ||
               numericForm(courseUuidOrId(*slot.course)) == courseId;
    }
    QSet<QString> keys;
    addKey(keys, courseApiKey(*listed));
    addKey(keys, courseUuidOrId(*listed));
    keys.insert(QString::number(listed->id));
    addKey(keys, orEmpty(listed->uuid));
    const QString raw = orEmpty(slot.courseRef);
    if (!raw.isEmpty() && keys.contains(raw)) return true;
    if (slot.course && (keys.contains(courseApiKey(*slot.course)) || keys.contains(courseUuidOrId(*slot.course)) ||
                        (slot.course->uuid && keys.contains(*slot.course->uuid))))
        return true;
    if (!raw.isEmpty() && numericForm(raw) == courseId) return true;
    // Covers a slot whose courseId was derived from the UUID while the list uses another number:
    // for a listed course with id 5 and an API key of numeric form 900, a slot with courseId 900
    // matches the wanted id 5.
    return slot.courseId == numericForm(courseApiKey(*listed));
}

bool ScheduleEntityMatch::matchesLevel(const ClassRoomModel& classRoom, qint64 levelId,
                                       const QList<LevelModel>& levels) {
    return matchesRelation<LevelModel>(levelId, classRoom.levelId, classRoom.levelRef, classRoom.level, true, levels);
}

bool ScheduleEntityMatch::matchesOption(const ClassRoomModel& classRoom, qint64 optionId,
                                        const QList<OptionModel>& options) {
    return matchesRelation<OptionModel>(optionId, classRoom.optionId, classRoom.optionRef, classRoom.option, true,
                                        options);
}

bool ScheduleEntityMatch::matchesCourseLevel(const CourseModel& course, qint64 levelId,
                                             const QList<LevelModel>& levels) {
    return matchesRelation<LevelModel>(levelId, course.levelId, course.levelRef, course.level, false, levels);
}

bool ScheduleEntityMatch::matchesCourseOption(const CourseModel& course, qint64 optionId,
                                              const QList<OptionModel>& options) {
    return matchesRelation<OptionModel>(optionId, course.optionId, course.optionRef, course.option, false, options);
}

// Inserts the same three forms that isAvailableClassRoom looks up; change both together. A class
// with id 12 whose uuid has numeric form 900, and whose API key is that uuid, adds 12 and 900, so
// a slot that carries either number is found.
void ScheduleEntityMatch::addClassRoomKeys(QSet<qint64>& keys, const ClassRoomModel& classRoom) {
    keys.insert(classRoom.id);
    if (classRoom.uuid && !classRoom.uuid->isEmpty()) keys.insert(numericForm(*classRoom.uuid));
    keys.insert(numericForm(classRoomApiKey(classRoom)));
}

void ScheduleEntityMatch::addScheduleClassRoomKeys(QSet<qint64>& keys, const ScheduleModel& slot) {
    if (slot.classRoomId) keys.insert(*slot.classRoomId);
    if (slot.classRoomRef && !slot.classRoomRef->isEmpty()) keys.insert(numericForm(*slot.classRoomRef));
    if (slot.classRoom) addClassRoomKeys(keys, *slot.classRoom);
}

bool ScheduleEntityMatch::isAvailableClassRoom(const ClassRoomModel& classRoom, const QSet<qint64>& available) {
    // Because empty means no restriction, a caller that wants to admit no class at all cannot
    // express it with an empty set.
    if (available.isEmpty()) return true;
    if (available.contains(classRoom.id)) return true;
    if (classRoom.uuid && !classRoom.uuid->isEmpty() && available.contains(numericForm(*classRoom.uuid))) return true;
    return available.contains(numericForm(classRoomApiKey(classRoom)));
}

bool ScheduleEntityMatch::scheduleInAvailableClassRooms(const ScheduleModel& slot, const QSet<qint64>& available) {
    if (available.isEmpty()) return true;
    if (slot.classRoomId && available.contains(*slot.classRoomId)) return true;
    if (slot.classRoomRef && !slot.classRoomRef->isEmpty() && available.contains(numericForm(*slot.classRoomRef)))
        return true;
    // The nested class room comes last and is tested in each of its forms, so it can admit a slot
    // whose own id and reference are both outside the set.
    return slot.classRoom && isAvailableClassRoom(*slot.classRoom, available);
}

std::optional<QString> ScheduleEntityMatch::apiRouteIdForStudyDay(qint64 dayId, const QList<StudyDayModel>& days) {
    return apiRouteIdFor(dayId, days);
}

std::optional<QString> ScheduleEntityMatch::apiRouteIdForStudyHour(qint64 hourId, const QList<StudyHourModel>& hours) {
    return apiRouteIdFor(hourId, hours);
}

// A listed day wins because its id is the one the list's other users know. The fallbacks come from
// the slot itself and may name a day that is not in the list.
std::optional<qint64> ScheduleEntityMatch::localStudyDayId(const ScheduleModel& slot,
                                                           const QList<StudyDayModel>& days) {
    for (const StudyDayModel& d : days)
        if (matchesStudyDay(slot, d.id, days)) return d.id;
    if (slot.studyDayId != 0) return slot.studyDayId;
    if (slot.studyDayRef && !slot.studyDayRef->isEmpty()) return numericForm(*slot.studyDayRef);
    return std::nullopt;
}

// Same order as localStudyDayId: a listed hour, then the slot's numeric id, then the numeric form
// of its reference.
std::optional<qint64> ScheduleEntityMatch::localStudyHourId(const ScheduleModel& slot,
                                                            const QList<StudyHourModel>& hours) {
    for (const StudyHourModel& h : hours)
        if (matchesStudyHour(slot, h.id, hours)) return h.id;
    if (slot.studyHourId != 0) return slot.studyHourId;
    if (slot.studyHourRef && !slot.studyHourRef->isEmpty()) return numericForm(*slot.studyHourRef);
    return std::nullopt;
}
