/*
 * Turns a server proposal into records that refer to each other by local id, and builds the
 * payloads sent back. ScheduleProposalView::fromJson settles the record lists first, indexes them
 * by text key, then resolves the references in assignments, classes, anomalies and alternatives
 * through those indexes, so the indexes must be full before any of these are read. Proposed
 * availabilities, unassigned courses and tronc groups skip the indexes and keep their ids as text.
 * The payload writers work from text ids too, trimming each one on the way out.
 */
#include "features/timetable/data/models/schedule_proposal_model.h"

#include "features/timetable/data/models/schedule_context_model.h"

#include "core/utils/api_id.h"
#include "core/utils/json_list.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

QString textOr(const JsonObject& json, std::string_view key, const QString& fallback = {}) {
    return JsonParse::asText(json, key).value_or(fallback);
}
int intOr(const JsonObject& json, std::string_view key) {
    return int(JsonParse::asIntOr(JsonParse::field(json, key), 0));
}
bool isTrue(const JsonObject& json, std::string_view key) {
    const Json& v = JsonParse::field(json, key);
    return v.is_bool() && v.get_bool();
}
// Not the opposite of isTrue: a missing key, a null or the text "false" makes both return false,
// so callers can tell an explicit false from no answer.
bool isFalse(const JsonObject& json, std::string_view key) {
    const Json& v = JsonParse::field(json, key);
    return v.is_bool() && !v.get_bool();
}

// Order and duplicates are kept, while nulls and blank texts go: ["Lundi ", null, "", "Lundi"]
// gives "Lundi" twice. Anything but an array gives an empty list.
QStringList stringList(const Json& value) {
    QStringList out;
    if (const JsonArray* items = value.if_array())
        for (const Json& item : *items) {
            if (item.is_null()) continue;
            const QString text = JsonParse::asText(item).value_or(QString()).trimmed();
            if (!text.isEmpty()) out << text;
        }
    return out;
}

Json text(const QString& value) { return Json(JsonValue::fromQString(value.trimmed())); }

// Text key → local id, for one kind of record; keys stored as given and lower-cased.
class IdIndex {
public:
    // A record with a uuid is filed under that uuid only, not under its number; one without is
    // filed under its decimal id. With uuid "AB-1" and id 7, both "AB-1" and "ab-1" lead to 7.
    // Inserting replaces, so when two records share a key the last one added wins.
    template <typename T>
    void add(const QList<T>& models) {
        for (const T& m : models) {
            const QString key = (m.uuid ? *m.uuid : QString::number(m.id)).trimmed();
            if (key.isEmpty()) continue;
            m_ids.insert(key, m.id);
            m_ids.insert(key.toLower(), m.id);
        }
    }
    // Trying the key as given and then lower-cased makes the match ignore case: "Ab-1" misses at
    // first, then finds the "ab-1" stored for "AB-1". No value means unknown, which callers must
    // keep apart from a local id of 0.
    std::optional<qint64> lookup(const Json& value) const {
        if (value.is_null()) return std::nullopt;
        const QString key = JsonParse::asText(value).value_or(QString()).trimmed();
        if (key.isEmpty()) return std::nullopt;
        if (auto it = m_ids.constFind(key); it != m_ids.cend()) return *it;
        if (auto it = m_ids.constFind(key.toLower()); it != m_ids.cend()) return *it;
        return std::nullopt;
    }
    std::optional<qint64> lookup(const JsonObject& json, std::string_view key) const {
        return lookup(JsonParse::field(json, key));
    }
    // Unknown ids are left out, so the result can be shorter than the input and positions do not
    // correspond.
    QList<qint64> lookupAll(const Json& value) const {
        QList<qint64> out;
        for (const QString& entry : stringList(value))
            if (auto id = lookup(Json(JsonValue::fromQString(entry)))) out << *id;
        return out;
    }

private:
    QHash<QString, qint64> m_ids;
};

// One index per kind, because records of different kinds can share a key: a course and a study day
// without uuid may both be filed under "3".
struct Indexes {
    IdIndex classRooms, courses, days, hours;
};

// A placement needs its course, day and hour all resolved; if one is unknown, that placement alone
// is dropped and the rest of the class is kept.
QList<ScheduleProposalPlacement> readPlacements(const JsonObject& json, const Indexes& ix) {
    QList<ScheduleProposalPlacement> out;
    for (const JsonObject* p : JsonRecords::lenientDataList<const JsonObject*>(json, "placements")) {
        const auto course = ix.courses.lookup(*p, "course_id");
        const auto day = ix.days.lookup(*p, "study_day_id");
        const auto hour = ix.hours.lookup(*p, "study_hour_id");
        if (course && day && hour) out << ScheduleProposalPlacement{*course, *day, *hour};
    }
    return out;
}

// The object's keys are course ids and its values are counts. With only course 12 known, {"12": 4,
// "99": 2} gives 12 → 4. If two keys resolve to the same course, the later one replaces the
// earlier.
QHash<qint64, int> readCourseCounts(const Json& value, const IdIndex& courses) {
    QHash<qint64, int> out;
    if (const JsonObject* object = value.if_object())
        for (const auto& entry : *object) {
            const auto course = courses.lookup(Json(entry.key()));
            const auto count = JsonParse::asInt(entry.value());
            if (course && count) out.insert(*course, int(*count));
        }
    return out;
}

}  // namespace

// The type alone can make an error, whatever the severity says: a "tronc_split" sent with severity
// "warning" still counts.
bool ScheduleProposalAnomaly::isError() const {
    return severity == QLatin1String("error") || type == QLatin1String("unavailable") ||
           type == QLatin1String("teacher_conflict") || type == QLatin1String("tronc_split");
}

// Each resolvable anomaly is also an error, since "tronc_split" is in isError's list;
// needsEngineResolve relies on this split to pick the remaining errors. The suggested ids are
// tested for presence, not for being non-zero.
bool ScheduleProposalAnomaly::isResolvable() const {
    return type == QLatin1String("tronc_split") && suggestedStudyDayId && suggestedStudyHourId &&
           !classRoomIds.isEmpty() && !courseIds.isEmpty();
}

// An empty class or course list places no limit, but day and hour must be equal. An anomaly on day
// 2, hour 5 with no classes and courses {12} matches course 12 in that cell for any class, and no
// other course there.
bool ScheduleProposalAnomaly::matchesPlacement(qint64 classRoomId, const ScheduleProposalPlacement& placement) const {
    return studyDayId == placement.studyDayId && studyHourId == placement.studyHourId &&
           (classRoomIds.isEmpty() || classRoomIds.contains(classRoomId)) &&
           (courseIds.isEmpty() || courseIds.contains(placement.courseId));
}

ScheduleProposedAvailability ScheduleProposedAvailability::fromJson(const JsonObject& json) {
    ScheduleProposedAvailability a;
    a.userId = textOr(json, "user_id");
    // The member's own default serves as the fallback, so the wording stays defined once, in the
    // struct.
    a.teacherName = textOr(json, "teacher_name", a.teacherName);
    a.studyDayId = textOr(json, "study_day_id");
    a.studyHourId = textOr(json, "study_hour_id");
    a.studyDayLabel = textOr(json, "study_day_label");
    a.studyHourLabel = textOr(json, "study_hour_label");
    return a;
}

ScheduleProposalUnassignedCourse ScheduleProposalUnassignedCourse::fromJson(const JsonObject& json) {
    ScheduleProposalUnassignedCourse c;
    c.courseId = textOr(json, "course_id");
    c.courseTitle = textOr(json, "course_title", c.courseTitle);
    c.classRoomId = textOr(json, "class_room_id");
    c.classRoomTitle = textOr(json, "class_room_title", c.classRoomTitle);
    c.studyHours = JsonParse::asDoubleOr(JsonParse::field(json, "study_hours"), 0);
    // One negative flag is enough, even against a positive one: {"is_taught": true, "untaught":
    // true} gives false. With none of the six keys present the course stays valid.
    c.isValid = !(isTrue(json, "untaught") || isTrue(json, "is_untaught") || isFalse(json, "is_taught") ||
                  isFalse(json, "taught") || isFalse(json, "valid") || isFalse(json, "is_valid"));
    return c;
}

ScheduleProposalImplication ScheduleProposalImplication::fromJson(const JsonObject& json) {
    return {textOr(json, "message")};
}

ScheduleProposalQuality ScheduleProposalQuality::fromJson(const Json& json) {
    const JsonObject* object = json.if_object();
    return object ? ScheduleProposalQuality{textOr(*object, "label")} : ScheduleProposalQuality{};
}

ScheduleProposalResolution ScheduleProposalResolution::fromJson(const Json& json) {
    ScheduleProposalResolution r;
    const JsonObject* object = json.if_object();
    if (!object) return r;
    r.summary = textOr(*object, "summary");
    if (const JsonArray* items = JsonParse::field(*object, "implications").if_array())
        for (const Json& item : *items)
            if (const JsonObject* o = item.if_object()) r.implications << ScheduleProposalImplication::fromJson(*o);
    // Set only for an object, so an absent quality stays distinct from one that came with an empty
    // label.
    if (JsonParse::field(*object, "quality").is_object())
        r.quality = ScheduleProposalQuality::fromJson(JsonParse::field(*object, "quality"));
    if (const JsonObject* progress = JsonParse::field(*object, "generation_progress").if_object()) {
        r.done = intOr(*progress, "done");
        r.total = intOr(*progress, "total");
        r.stopped = isTrue(*progress, "stopped");
        r.stoppedLabel = textOr(*progress, "stopped_label");
    }
    return r;
}

ScheduleProposalTroncItem ScheduleProposalTroncItem::fromJson(const JsonObject& json) {
    return {textOr(json, "course_id"), textOr(json, "class_room_id")};
}

ScheduleProposalTroncGroup ScheduleProposalTroncGroup::fromJson(const JsonObject& json) {
    ScheduleProposalTroncGroup g;
    g.id = textOr(json, "id");
    // "user_id" comes first; "teacher_id" is read as its replacement only when the former yields
    // no text.
    g.teacherId = JsonParse::asText(json, "user_id").value_or(textOr(json, "teacher_id"));
    g.colorIndex = intOr(json, "color_index");
    g.label = JsonParse::asText(json, "label").value_or(textOr(json, "course_title"));
    const Json& items = JsonParse::field(json, "items");
    // "classes" stands in only when "items" is missing or null. An "items" that is an empty array
    // is taken as is and leaves the group without items.
    const Json& source = items.is_null() ? JsonParse::field(json, "classes") : items;
    if (const JsonArray* list = source.if_array())
        for (const Json& item : *list)
            if (const JsonObject* o = item.if_object()) g.items << ScheduleProposalTroncItem::fromJson(*o);
    return g;
}

// Gives a saved group the same shape as one read from the server, so both can be handled alike.
// The two-class minimum applied in ScheduleProposalView::fromJson is not checked here.
ScheduleProposalTroncGroup ScheduleProposalTroncGroup::fromSaved(const TroncCommunSavedGroup& saved) {
    ScheduleProposalTroncGroup g;
    g.id = saved.id;
    g.teacherId = saved.teacherId;
    g.colorIndex = saved.colorIndex;
    g.label = saved.courseTitle.trimmed();
    for (const TroncCommunClassItem& item : saved.classes)
        g.items << ScheduleProposalTroncItem{item.courseId, item.classRoomId};
    return g;
}

ScheduleProposalView ScheduleProposalView::fromJson(const JsonObject& json, const QList<ClassRoomModel>& classRooms,
                                                    const QList<CourseModel>& courses,
                                                    const QList<StudyDayModel>& studyDays,
                                                    const QList<StudyHourModel>& studyHours) {
    ScheduleProposalView v;
    v.classRooms = JsonRecords::lenientDataList<ClassRoomModel>(json, "class_rooms");
    // Each list falls back on its own, so an answer may bring its courses and still rely on the
    // caller's days. An empty list counts as missing.
    if (v.classRooms.isEmpty()) v.classRooms = classRooms;
    v.filterClassRooms = JsonRecords::lenientDataList<ClassRoomModel>(json, "filter_class_rooms");
    // Must follow the fallback above: it copies the class list already settled, which may be the
    // caller's.
    if (v.filterClassRooms.isEmpty()) v.filterClassRooms = v.classRooms;
    v.courses = JsonRecords::lenientDataList<CourseModel>(json, "courses");
    if (v.courses.isEmpty()) v.courses = courses;
    v.studyDays = JsonRecords::lenientDataList<StudyDayModel>(json, "study_days");
    if (v.studyDays.isEmpty()) v.studyDays = studyDays;
    v.studyHours = JsonRecords::lenientDataList<StudyHourModel>(json, "study_hours");
    if (v.studyHours.isEmpty()) v.studyHours = studyHours;
    v.schedules = JsonRecords::lenientDataList<ScheduleModel>(json, "schedules");

    // The answer's records go in first and the caller's last, so for a shared key the caller's
    // local id wins. If the answer files a key under 7 and the caller under 9, references to that
    // key resolve to 9.
    Indexes ix;
    ix.classRooms.add(v.classRooms);
    ix.classRooms.add(v.filterClassRooms);
    ix.classRooms.add(classRooms);
    ix.courses.add(v.courses);
    ix.courses.add(courses);
    ix.days.add(v.studyDays);
    ix.days.add(studyDays);
    ix.hours.add(v.studyHours);
    ix.hours.add(studyHours);

    QList<ScheduleTeacherOccupancy::Assignment> assignments;
    for (const JsonObject* a : JsonRecords::lenientDataList<const JsonObject*>(json, "teacher_assignments")) {
        const auto course = ix.courses.lookup(*a, "course_id");
        const auto classRoom = ix.classRooms.lookup(*a, "class_room_id");
        const QString teacher = textOr(*a, "teacher_id");
        // A skipped row counts neither for teacher occupancy nor for weekly hours.
        if (!course || !classRoom || teacher.isEmpty()) continue;
        assignments << ScheduleTeacherOccupancy::Assignment{*classRoom, *course, teacher};
        // When several rows name the same class and course, the last one sets the hours, while
        // each row still adds its own assignment above.
        v.weeklyHoursByClass[*classRoom].insert(*course, JsonParse::asDoubleOr(JsonParse::field(*a, "study_hours"), 0));
    }
    QList<ScheduleTeacherOption> teachers;
    for (const JsonObject* t : JsonRecords::lenientDataList<const JsonObject*>(json, "teachers")) {
        ScheduleTeacherOption option{textOr(*t, "id"), textOr(*t, "name", QStringLiteral("Enseignant")),
                                     JsonParse::asText(*t, "email")};
        if (!option.id.isEmpty()) teachers << option;
    }
    v.teacherOccupancy = ScheduleTeacherOccupancy::fromAssignments(assignments, teachers);

    for (const JsonObject* c : JsonRecords::lenientDataList<const JsonObject*>(json, "classes")) {
        const auto classRoom = ix.classRooms.lookup(*c, "class_room_id");
        // Without a known class there is no key to hold the placements, so the whole entry is
        // dropped.
        if (!classRoom) continue;
        ScheduleProposalClassView cv;
        cv.classRoomId = *classRoom;
        cv.placements = readPlacements(*c, ix);
        cv.result.requiredSlotsByCourse =
            readCourseCounts(JsonParse::field(*c, "required_slots_by_course"), ix.courses);
        cv.result.assignedSlotsByCourse =
            readCourseCounts(JsonParse::field(*c, "assigned_slots_by_course"), ix.courses);
        cv.result.overflowCourseIds = ix.courses.lookupAll(JsonParse::field(*c, "overflow_course_ids"));
        cv.result.totalAvailableSlots = intOr(*c, "total_available_slots");
        cv.result.totalRequiredSlots = intOr(*c, "total_required_slots");
        v.classes << cv;
    }

    for (const JsonObject* a : JsonRecords::lenientDataList<const JsonObject*>(json, "anomalies")) {
        ScheduleProposalAnomaly anomaly;
        anomaly.type = textOr(*a, "type");
        anomaly.teacherName = textOr(*a, "teacher_name", anomaly.teacherName);
        // An anomaly is kept even when its references are unknown, so its message is not lost; 0
        // then stands for an unresolved day or hour.
        anomaly.studyDayId = ix.days.lookup(*a, "study_day_id").value_or(0);
        anomaly.studyHourId = ix.hours.lookup(*a, "study_hour_id").value_or(0);
        anomaly.classRoomIds = ix.classRooms.lookupAll(JsonParse::field(*a, "class_room_ids"));
        anomaly.courseIds = ix.courses.lookupAll(JsonParse::field(*a, "course_ids"));
        anomaly.message = textOr(*a, "message");
        anomaly.restDays = stringList(JsonParse::field(*a, "rest_days"));
        anomaly.unavailableHours = stringList(JsonParse::field(*a, "unavailable_hours"));
        anomaly.severity = textOr(*a, "severity");
        // Kept optional, unlike the day and hour above, because isResolvable has to know whether a
        // suggestion was resolved.
        anomaly.suggestedStudyDayId = ix.days.lookup(*a, "suggested_study_day_id");
        anomaly.suggestedStudyHourId = ix.hours.lookup(*a, "suggested_study_hour_id");
        v.anomalies << anomaly;
    }

    for (const JsonObject* p : JsonRecords::lenientDataList<const JsonObject*>(json, "proposed_availabilities"))
        v.proposedAvailabilities << ScheduleProposedAvailability::fromJson(*p);
    for (const JsonObject* u : JsonRecords::lenientDataList<const JsonObject*>(json, "unassigned_courses"))
        v.unassignedCourses << ScheduleProposalUnassignedCourse::fromJson(*u);

    // Works on a copy so that progress sent at the top level can be merged in. Progress already
    // inside "resolution" takes precedence; with no "resolution" at all, a top-level {"done": 3,
    // "total": 10} still gives done 3 and total 10.
    JsonObject resolution;
    if (const JsonObject* given = JsonParse::field(json, "resolution").if_object()) resolution = *given;
    if (const Json& progress = JsonParse::field(json, "generation_progress");
        progress.is_object() && !JsonParse::field(resolution, "generation_progress").is_object())
        resolution["generation_progress"] = progress;
    v.resolution = ScheduleProposalResolution::fromJson(resolution);

    for (const JsonObject* a : JsonRecords::lenientDataList<const JsonObject*>(json, "alternatives")) {
        ScheduleProposalAlternative alt;
        alt.rank = intOr(*a, "rank");
        alt.selected = isTrue(*a, "selected");
        alt.tieBreak = textOr(*a, "tie_break");
        alt.label = textOr(*a, "label");
        alt.conflicts = intOr(*a, "conflicts");
        for (const JsonObject* c : JsonRecords::lenientDataList<const JsonObject*>(*a, "classes"))
            if (const auto classRoom = ix.classRooms.lookup(*c, "class_room_id"))
                alt.placementsByClass[*classRoom] = readPlacements(*c, ix);
        // Dropped only when none of its classes is known; a known class with no usable placement
        // still keeps the alternative.
        if (!alt.placementsByClass.isEmpty()) v.alternatives << alt;
    }

    for (const JsonObject* g : JsonRecords::lenientDataList<const JsonObject*>(json, "tronc_groups")) {
        ScheduleProposalTroncGroup group = ScheduleProposalTroncGroup::fromJson(*g);
        // A group is shared teaching, so it needs at least two items, besides an id. Items are
        // counted as read, without checking their ids against the indexes.
        if (!group.id.isEmpty() && group.items.size() >= 2) v.troncGroups << group;
    }
    return v;
}

JsonObject ScheduleProposalPlacementPayload::toJson() const {
    JsonObject out;
    out["course_id"] = text(courseId);
    out["study_day_id"] = text(studyDayId);
    out["study_hour_id"] = text(studyHourId);
    return ApiId::normalizePayload(out);
}

JsonObject ScheduleProposalClassPayload::toJson() const {
    JsonObject out;
    out["class_room_id"] = text(classRoomId);
    out["placements"] = JsonList::of(placements);
    return out;
}

JsonObject ScheduleSlotSyncPayload::toJson() const {
    JsonObject out;
    // The uuid is drawn inside the call, so writing the same slot twice gives two different
    // bodies. Keep the returned object when the identical body is needed again.
    out["uuid"] = text(UuidHelper::v4());
    out["study_day_id"] = text(studyDayId);
    out["study_hour_id"] = text(studyHourId);
    out["course_id"] = text(courseId);
    return ApiId::normalizePayload(out);
}

JsonObject ScheduleClassRoomSyncPayload::toJson() const {
    JsonObject out;
    out["class_room_id"] = text(classRoomId);
    out["schedules"] = JsonList::of(schedules);
    return out;
}
