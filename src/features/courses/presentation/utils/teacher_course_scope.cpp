#include "features/courses/presentation/utils/teacher_course_scope.h"

#include "features/courses/data/datasources/course_holders_remote_datasource.h"

#include "shell/agent_permissions.h"

#include "core/storage/token_storage.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

std::optional<QString> teacherField(const std::optional<JsonObject>& teacher, std::string_view key) {
    if (!teacher) return std::nullopt;
    return JsonParse::asText(*teacher, key);
}

}  // namespace

const TeacherCourseScope& TeacherCourseScope::empty() {
    static const TeacherCourseScope scope;
    return scope;
}

QCoro::Task<TeacherCourseScope> TeacherCourseScope::load() {
    co_return from(AgentPermissions::load(), TokenStorage::getUserData());
}

TeacherCourseScope TeacherCourseScope::from(const AgentPermissions& permissions, const std::optional<JsonObject>& user) {
    if (!user) return empty();
    const QString uuid = JsonParse::asText(*user, "uuid").value_or(QString()).trimmed();
    const QString id = JsonParse::asText(*user, "id").value_or(QString()).trimmed();
    TeacherCourseScope scope;
    if (!uuid.isEmpty()) scope.userKeys << uuid;
    if (!id.isEmpty() && !scope.userKeys.contains(id)) scope.userKeys << id;
    if (scope.userKeys.isEmpty()) return empty();
    scope.restricted = permissions.isTeacherOnly && !permissions.isSchoolOwnerAdmin && !permissions.canManageClasses;
    scope.preferredUserId = uuid.isEmpty() ? id : uuid;
    return scope;
}

bool TeacherCourseScope::matchesAny(std::initializer_list<std::optional<QString>> candidates) const {
    if (userKeys.isEmpty()) return false;
    for (const std::optional<QString>& c : candidates) {
        if (!c) continue;
        if (const QString t = c->trimmed(); !t.isEmpty() && userKeys.contains(t)) return true;
    }
    return false;
}

bool TeacherCourseScope::matchesHolder(const CourseHolderModel& holder) const {
    if (!restricted) return false;
    return matchesAny({holder.userRef, holder.userApiId(),
                       holder.userId > 0 ? std::optional<QString>(QString::number(holder.userId)) : std::nullopt,
                       teacherField(holder.teacher, "uuid"), teacherField(holder.teacher, "id")});
}

bool TeacherCourseScope::matchesClassRoomTitular(const ClassRoomModel& classRoom) const {
    return restricted && isTitularOf(classRoom);
}

bool TeacherCourseScope::isTitularOf(const ClassRoomModel& classRoom) const {
    const qint64 userId = classRoom.userId.value_or(0);
    return matchesAny({classRoom.userRef, userId > 0 ? std::optional<QString>(QString::number(userId)) : std::nullopt,
                       teacherField(classRoom.teacher, "uuid"), teacherField(classRoom.teacher, "id")});
}

CourseHolderFilters TeacherCourseScope::activeHoldersQuery(std::optional<QString> degreeSchoolId,
                                                           std::optional<QString> schoolYearId,
                                                           QString relations) const {
    CourseHolderFilters filters;
    filters.degreeSchoolId = std::move(degreeSchoolId);
    filters.schoolYearId = std::move(schoolYearId);
    filters.userId = preferredUserId;
    filters.status = QStringLiteral("active");
    filters.withRelations = std::move(relations);
    filters.perPage = 300;
    return filters;
}
