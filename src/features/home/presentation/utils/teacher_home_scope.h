// Who the teacher is for the teacher's home: whether the user is limited to their own courses
// and classes, the identifiers other records name them by, and the id to filter requests with.
#pragma once

#include "features/home/data/models/home_class_room.h"
#include "features/home/data/models/home_course_holder.h"

#include "core/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>

struct TeacherHomeScope {
    bool restricted = false;
    QStringList userKeys;  // the user's uuid and id, trimmed, in that order
    std::optional<QString> preferredUserId;

    // The scope of the cached signed-in user; unrestricted and empty without a user or without
    // any identifier, whatever `restricted` says.
    static TeacherHomeScope fromUser(bool restricted, const std::optional<JsonObject>& user);

    // True only for a restricted scope with keys, when one of the holder's teacher keys is the user's.
    bool matchesHolder(const HomeCourseHolder& holder) const;
    // Likewise for the titular keys of a class.
    bool matchesClassRoomTitular(const HomeClassRoom& classRoom) const;

private:
    bool matchesAny(const QStringList& candidates) const;
};
