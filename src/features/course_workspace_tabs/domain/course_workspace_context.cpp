/*
 * Derives the ids that requests carry and the fullest copy of the selected class from records that
 * may be incomplete.
 */
#include "features/course_workspace_tabs/domain/course_workspace_context.h"

QString CourseWorkspaceContext::courseIdForApi() const {
    if (!courseApiId.trimmed().isEmpty()) return courseApiId.trimmed();
    if (const auto uuid = course.apiUuid()) return *uuid;
    return course.uuid && !course.uuid->isEmpty() ? *course.uuid : QString::number(course.id);
}

QString CourseWorkspaceContext::degreeSchoolIdForApi() const {
    if (!degreeSchool) return {};
    return degreeSchool->apiUuid().value_or(degreeSchool->routeId());
}

std::optional<ClassRoomModel> CourseWorkspaceContext::resolvedSelectedClassRoom() const {
    if (!selectedClassRoom) return std::nullopt;
    for (const ClassRoomModel& c : classRooms) {
        // Id and route id must both agree; a class absent from the list comes back as it was
        // selected.
        if (c.id == selectedClassRoom->id && c.routeId() == selectedClassRoom->routeId()) return c;
    }
    return selectedClassRoom;
}
