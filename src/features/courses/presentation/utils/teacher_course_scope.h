// Whether the signed-in user is limited to the courses and classes that are theirs (a plain
// teacher), and whether a given holder or class is theirs. Computed once when a screen loads.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <optional>

class AgentPermissions;
struct CourseHolderFilters;

struct TeacherCourseScope {
    bool restricted = false;
    QStringList userKeys;  // the user's uuid and id, trimmed, in that order, none empty
    std::optional<QString> preferredUserId;  // the "user_id" filter of holder queries

    // Not restricted, no keys: everything is visible and nothing is "theirs".
    static const TeacherCourseScope& empty();

    // From the signed-in user's permissions and cached record.
    static QCoro::Task<TeacherCourseScope> load();
    // Restricted for a teacher-only user without owner or class-management rights; the empty
    // scope without a user or without any identifier.
    static TeacherCourseScope from(const AgentPermissions& permissions, const std::optional<JsonObject>& user);

    // Only a restricted scope matches: does the holder name the user as its teacher?
    bool matchesHolder(const CourseHolderModel& holder) const;
    // Only a restricted scope matches: is the user the class's titular?
    bool matchesClassRoomTitular(const ClassRoomModel& classRoom) const;
    // Is the user the class's titular, restricted or not?
    bool isTitularOf(const ClassRoomModel& classRoom) const;

    // The query of the courses the user holds now in a degree school and school year: the active
    // holders of preferredUserId, 300 at most, with `relations`.
    CourseHolderFilters activeHoldersQuery(std::optional<QString> degreeSchoolId, std::optional<QString> schoolYearId,
                                           QString relations) const;

    bool operator==(const TeacherCourseScope&) const = default;

private:
    bool matchesAny(std::initializer_list<std::optional<QString>> candidates) const;
};
