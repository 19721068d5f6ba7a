// The courses of a section that no teacher holds yet, with the classes and the teachers that can
// be chosen for them; `withoutInvalid` keeps only the courses a class really teaches.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/timetable/data/models/schedule_proposal_model.h"

#include "core/utils/json.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct UnassignedTeacherOption {
    QString id;
    QString name = QStringLiteral("Enseignant");
    std::optional<QString> email;
    double totalWeeklyHours = 0;
    int coursesCount = 0;

    static UnassignedTeacherOption fromJson(const JsonObject& json);
};

struct UnassignedCoursesBundle {
    std::optional<QString> schoolYearId;
    QList<ScheduleProposalUnassignedCourse> courses;
    QList<ClassRoomModel> classRooms;
    QList<UnassignedTeacherOption> teachers;

    static UnassignedCoursesBundle fromJson(const JsonObject& json);
    // The valid courses with both ids that their class teaches. `untaughtByClass` maps any text
    // form of a class's identity to the ids of the courses it does not teach.
    UnassignedCoursesBundle withoutInvalid(const QHash<QString, QStringList>& untaughtByClass = {}) const;
};
