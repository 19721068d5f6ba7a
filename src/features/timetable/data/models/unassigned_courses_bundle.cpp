/*
 * Reads the courses without a teacher, with the class rooms and teachers to choose from, out of
 * one JSON reply, then filters them. fromJson leaves the courses and class rooms to
 * ScheduleProposalView and parses the teachers itself. withoutInvalid returns a filtered copy and
 * leaves its own bundle untouched; it uses the bundle's class rooms to translate between the
 * different names of one class.
 */
#include "features/timetable/data/models/unassigned_courses_bundle.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QSet>

#include <memory>

namespace {

// Blank text never matches, not even another blank, so two missing ids are not taken for the same
// record.
bool sameId(const QString& a, const QString& b) {
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    return !x.isEmpty() && !y.isEmpty() && x.compare(y, Qt::CaseInsensitive) == 0;
}

}  // namespace

UnassignedTeacherOption UnassignedTeacherOption::fromJson(const JsonObject& json) {
    UnassignedTeacherOption t;
    t.id = JsonParse::asText(json, "id").value_or(QString());
    // A missing name keeps the default that the struct gives the member.
    t.name = JsonParse::asText(json, "name").value_or(t.name);
    t.email = JsonParse::asText(json, "email");
    t.totalWeeklyHours = JsonParse::asDoubleOr(JsonParse::field(json, "total_weekly_hours"), 0);
    t.coursesCount = int(JsonParse::asIntOr(JsonParse::field(json, "courses_count"), 0));
    return t;
}

UnassignedCoursesBundle UnassignedCoursesBundle::fromJson(const JsonObject& json) {
    const ScheduleProposalView view = ScheduleProposalView::fromJson(json);
    UnassignedCoursesBundle b;
    b.courses = view.unassignedCourses;
    b.classRooms = view.classRooms;
    // A pointer into json, not a copy, so that it can be moved to the inner list when the reply
    // wraps the teachers in an object with a data member.
    const Json* teachers = &JsonParse::field(json, "teachers");
    if (const JsonObject* wrapped = teachers->if_object(); wrapped && !JsonParse::field(*wrapped, "data").is_null())
        teachers = &JsonParse::field(*wrapped, "data");  // one level only
    for (const JsonObject* t : JsonParse::asObjectMapListOrNull(*teachers).value_or(QList<const JsonObject*>{})) {
        UnassignedTeacherOption option = UnassignedTeacherOption::fromJson(*t);
        // An entry without an id is dropped; the rest of the list is kept.
        if (!option.id.isEmpty()) b.teachers << option;
    }
    b.schoolYearId = JsonParse::asText(json, "school_year_id");
    return b;
}

UnassignedCoursesBundle UnassignedCoursesBundle::withoutInvalid(
    const QHash<QString, QStringList>& untaughtByClass) const {
    // Every alias of a class points to the whole set of its aliases; the first class to claim one keeps it.
    QHash<QString, std::shared_ptr<const QSet<QString>>> aliasIndex;
    for (const ClassRoomModel& k : classRooms) {
        QSet<QString> keys;
        // One class can be named by its UUID, its route id or its number; the set folds the forms
        // that coincide.
        for (const QString& raw :
             {k.apiUuid().value_or(k.routeId()), k.routeId(), QString::number(k.id), k.uuid.value_or(QString())}) {
            const QString key = raw.trimmed();
            if (!key.isEmpty()) keys.insert(key);
        }
        const auto shared = std::make_shared<const QSet<QString>>(keys);
        for (const QString& key : std::as_const(keys))
            if (!aliasIndex.contains(key.toLower())) aliasIndex.insert(key.toLower(), shared);
    }
    const auto aliasesFor = [&](const QString& ref) -> QSet<QString> {
        const QString trimmed = ref.trimmed();
        if (trimmed.isEmpty()) return {};
        if (auto it = aliasIndex.constFind(trimmed.toLower()); it != aliasIndex.cend()) return **it;
        // A reference to a class that is not listed still stands for itself.
        return {trimmed};
    };
    // Example: untaughtByClass maps "12" to course A, and the course names its class by the UUID
    // of class 12. The direct comparison fails, but "12" is among the aliases of that UUID, so the
    // course counts as untaught and is left out.
    const auto isUntaught = [&](const ScheduleProposalUnassignedCourse& course) {
        const QSet<QString> aliases = aliasesFor(course.classRoomId);
        for (auto it = untaughtByClass.cbegin(); it != untaughtByClass.cend(); ++it) {
            bool classMatches = sameId(it.key(), course.classRoomId);
            for (const QString& alias : aliases) classMatches = classMatches || sameId(alias, it.key());
            if (!classMatches) continue;
            for (const QString& courseId : it.value())
                if (sameId(courseId, course.courseId)) return true;
        }
        return false;
    };
    UnassignedCoursesBundle out;
    out.schoolYearId = schoolYearId;
    out.classRooms = classRooms;
    out.teachers = teachers;
    for (const ScheduleProposalUnassignedCourse& course : courses)
        if (course.isValid && !course.courseId.trimmed().isEmpty() && !course.classRoomId.trimmed().isEmpty() &&
            !isUntaught(course))
            out.courses << course;
    return out;
}
