/*
 * Builds the set of identifiers a teacher is known by and tests other records' keys against it.
 * Both public matchers pass through matchesAny.
 */
#include "features/home/presentation/utils/teacher_home_scope.h"

#include "core/utils/json_parse.h"

TeacherHomeScope TeacherHomeScope::fromUser(bool restricted, const std::optional<JsonObject>& user) {
    if (!user) return {};
    const QString uuid = JsonParse::asText(*user, "uuid").value_or(QString()).trimmed();
    const QString id = JsonParse::asText(*user, "id").value_or(QString()).trimmed();
    TeacherHomeScope scope;
    if (!uuid.isEmpty()) scope.userKeys << uuid;
    // A uuid and an id with the same text are stored once.
    if (!id.isEmpty() && !scope.userKeys.contains(id)) scope.userKeys << id;
    if (scope.userKeys.isEmpty()) return {};
    scope.restricted = restricted;
    scope.preferredUserId = uuid.isEmpty() ? id : uuid;
    return scope;
}

// An unrestricted scope answers false too, so false alone does not mean that the record belongs to
// someone else. The comparison is exact and case-sensitive.
bool TeacherHomeScope::matchesAny(const QStringList& candidates) const {
    if (!restricted || userKeys.isEmpty()) return false;
    for (const QString& c : candidates)
        if (userKeys.contains(c)) return true;
    return false;
}

bool TeacherHomeScope::matchesHolder(const HomeCourseHolder& holder) const { return matchesAny(holder.teacherKeys()); }

bool TeacherHomeScope::matchesClassRoomTitular(const HomeClassRoom& classRoom) const {
    return matchesAny(classRoom.titularKeys());
}
