/*
 * Builds one teacher's load record from JSON and orders such records for display. Reading a
 * teacher reads the assignments first, each filling its own gaps from its nested course and class
 * objects; the totals are then taken from the answer or summed from those assignments, so a change
 * in how an assignment reads its hours also changes the fallback totals. Sorting works on a copy,
 * through a three-way comparison by rank, load and name.
 */
#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"

#include "features/teacher_loads/data/models/weekly_hours_json.h"

#include "core/utils/json_records.h"

#include <QRegularExpression>

#include <algorithm>

using namespace WeeklyHoursJson;

namespace {

// The nested record's first present key of `keys`, as trimmed text.
std::optional<QString> firstTrimmed(const JsonObject& json, std::initializer_list<std::string_view> keys) {
    // A present but blank value ends the search and comes back as empty text, which is why the
    // caller still tests for emptiness.
    for (std::string_view key : keys)
        if (const std::optional<QString> value = text(json, key)) return value->trimmed();
    return std::nullopt;
}

// A relation id of the class: its own "<relation>_id", else the nested relation's uuid, else id.
std::optional<QString> classRelationId(const JsonObject& classRoom, std::string_view idKey, std::string_view relation) {
    if (std::optional<QString> id = text(classRoom, idKey)) return id;
    if (const JsonObject* nested = object(classRoom, relation)) {
        if (std::optional<QString> uuid = text(*nested, "uuid")) return uuid;
        return text(*nested, "id");
    }
    return std::nullopt;
}

}  // namespace

TeacherWeeklyHoursAssignmentModel TeacherWeeklyHoursAssignmentModel::fromJson(const JsonObject& json) {
    TeacherWeeklyHoursAssignmentModel m;
    const JsonObject* course = object(json, "course");
    const JsonObject* classRoom = object(json, "class_room");

    // A blank title counts as missing, so the nested course is asked for its title, then its name.
    m.courseTitle = text(json, "course_title").value_or(QString());
    if (m.courseTitle.trimmed().isEmpty() && course)
        m.courseTitle = text(*course, "title").value_or(text(*course, "name").value_or(QString()));

    m.classRoomLabel = text(json, "class_room_label");
    if (const std::optional<QString> title = text(json, "class_room_title"); title && !title->trimmed().isEmpty())
        m.classRoomTitle = title->trimmed();
    // The nested class name replaces even a label sent with the assignment, but only fills a title
    // that is still missing: with class_room_title "6A" and a nested title "Sixth A", the title
    // stays "6A" and the label becomes "Sixth A".
    if (classRoom) {
        if (const std::optional<QString> name = firstTrimmed(*classRoom, {"title", "code", "name"});
            name && !name->isEmpty()) {
            m.classRoomLabel = *name;
            if (!m.classRoomTitle) m.classRoomTitle = *name;
        }
    }

    m.levelId = text(json, "level_id");
    // An empty id is treated like a missing one; the nested lookup overwrites it, so the field
    // ends up unset when the class names no level either.
    if ((!m.levelId || m.levelId->isEmpty()) && classRoom) m.levelId = classRelationId(*classRoom, "level_id", "level");
    m.optionId = text(json, "option_id");
    if ((!m.optionId || m.optionId->isEmpty()) && classRoom)
        m.optionId = classRelationId(*classRoom, "option_id", "option");

    // The course's numeric id before its uuid, but the class's uuid before its id: as the server
    // names them in the other lists.
    std::optional<QString> courseId = text(json, "course_id");
    if (!courseId && course) courseId = text(*course, "id").has_value() ? text(*course, "id") : text(*course, "uuid");
    m.courseId = courseId.value_or(QString());
    m.classRoomId = text(json, "class_room_id");
    if (!m.classRoomId && classRoom)
        m.classRoomId = text(*classRoom, "uuid").has_value() ? text(*classRoom, "uuid") : text(*classRoom, "id");

    m.studyHours = number(json, "study_hours").value_or(0);
    m.isOverride = flag(json, "is_override");
    // Must follow the study hours, its fallback: study_hours 4 without counted_hours counts 4,
    // while a sent counted_hours of 0 stays 0.
    m.countedHours = number(json, "counted_hours").value_or(m.studyHours);
    m.troncCommunId = text(json, "tronc_commun_id");
    m.troncCommunLabel = text(json, "tronc_commun_label");
    return m;
}

bool TeacherWeeklyHoursAssignmentModel::isTroncCommun() const {
    return troncCommunId && !troncCommunId->trimmed().isEmpty();
}

std::optional<QString> TeacherWeeklyHoursAssignmentModel::classTitleDisplay() const {
    if (classRoomTitle) {
        const QString title = classRoomTitle->trimmed();
        if (!title.isEmpty()) return title;
    }
    // Reached only without a usable title. The label "Primaire 6 A" shows as "A", while the single
    // word "6A" is shown whole.
    if (classRoomLabel) {
        const QString label = classRoomLabel->trimmed();
        if (!label.isEmpty()) {
            static const QRegularExpression kSpaces(QStringLiteral("\\s+"));
            const QStringList words = label.split(kSpaces, Qt::SkipEmptyParts);
            return words.size() <= 1 ? label : words.last();
        }
    }
    return std::nullopt;
}

TeacherTroncCommunLoad TeacherTroncCommunLoad::fromJson(const JsonObject& json) {
    // The values are positional and must follow the struct's field order; both hours are doubles,
    // so a swap would still compile.
    return {text(json, "id").value_or(QString()), number(json, "hours").value_or(0),
            number(json, "gross_hours").value_or(0), flag(json, "hours_differ")};
}

TeacherWeeklyHoursModel TeacherWeeklyHoursModel::fromJson(const JsonObject& json) {
    TeacherWeeklyHoursModel m;
    m.id = text(json, "user_id").value_or(text(json, "id").value_or(QString()));
    m.name = text(json, "name").value_or(QStringLiteral("Enseignant"));
    m.email = text(json, "email");
    // The assignments first: the totals fall back on them.
    m.assignments = JsonRecords::lenientList<TeacherWeeklyHoursAssignmentModel>(json, "assignments");
    m.troncCommunGroups = JsonRecords::lenientList<TeacherTroncCommunLoad>(json, "tronc_commun_groups");

    m.totalWeeklyHours = number(json, "total_weekly_hours").value_or(0);
    // A missing, zero or negative total is rebuilt from the counted hours, and the reset keeps a
    // negative value out of the sum: -1 with assignments counting 4 and 2 gives 6.
    if (m.totalWeeklyHours <= 0 && !m.assignments.isEmpty()) {
        m.totalWeeklyHours = 0;
        for (const auto& a : m.assignments) m.totalWeeklyHours += a.countedHours;
    }
    // Unlike the total, a gross figure sent as 0 is kept. The fallback sums study hours, not
    // counted ones, so each assignment weighs in full.
    if (const std::optional<double> gross = number(json, "gross_weekly_hours")) {
        m.grossWeeklyHours = *gross;
    } else {
        for (const auto& a : m.assignments) m.grossWeeklyHours += a.studyHours;
    }
    m.coursesCount = integer(json, "courses_count").value_or(m.assignments.size());
    m.schedulePriority = integer(json, "schedule_priority");
    return m;
}

int TeacherWeeklyHoursModel::compareForDisplay(const TeacherWeeklyHoursModel& a, const TeacherWeeklyHoursModel& b) {
    // A priority below 1 gives no rank, so 0 sorts with the unranked teachers and not ahead of
    // rank 1.
    const auto rank = [](const TeacherWeeklyHoursModel& t) -> std::optional<qint64> {
        if (t.schedulePriority && *t.schedulePriority >= 1) return t.schedulePriority;
        return std::nullopt;
    };
    const std::optional<qint64> ra = rank(a);
    const std::optional<qint64> rb = rank(b);
    // Equal ranks fall through to the load, as do two unranked teachers: 20 hours come before 18,
    // and equal loads are settled by name.
    if (ra && rb && *ra != *rb) return *ra < *rb ? -1 : 1;
    if (ra && !rb) return -1;
    if (!ra && rb) return 1;
    if (a.totalWeeklyHours != b.totalWeeklyHours) return a.totalWeeklyHours > b.totalWeeklyHours ? -1 : 1;
    return a.name.compare(b.name, Qt::CaseInsensitive);
}

QList<TeacherWeeklyHoursModel> TeacherWeeklyHoursModel::sortedForDisplay(const QList<TeacherWeeklyHoursModel>& teachers) {
    QList<TeacherWeeklyHoursModel> sorted = teachers;
    // Teachers that compare as equal keep their incoming order; the test must stay strictly below
    // zero, as the sort needs a strict ordering.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return compareForDisplay(a, b) < 0; });
    return sorted;
}

TeacherWeeklyHoursModel TeacherWeeklyHoursModel::withSchedulePriority(std::optional<qint64> priority) const {
    TeacherWeeklyHoursModel copy = *this;
    copy.schedulePriority = priority;
    return copy;
}
