// One teacher's weekly load as the server computes it: course by course and class by class, with
// the common-core groups that count once. The readers are tolerant (numbers may come as text,
// identifiers are kept as text) and fill a missing total from the assignments.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

// One course the teacher gives in one class.
struct TeacherWeeklyHoursAssignmentModel {
    QString courseId;
    QString courseTitle;
    std::optional<QString> classRoomId;
    std::optional<QString> classRoomLabel;
    std::optional<QString> classRoomTitle;
    std::optional<QString> levelId;
    std::optional<QString> optionId;
    double studyHours = 0;
    bool isOverride = false;  // the hours come from a class-specific override
    double countedHours = 0;  // what counts in the load (a common-core group counts once)
    std::optional<QString> troncCommunId;
    std::optional<QString> troncCommunLabel;

    // Falls back on the nested "course" and "class_room" objects where its own keys are missing.
    static TeacherWeeklyHoursAssignmentModel fromJson(const JsonObject& json);

    bool isTroncCommun() const;
    // The class name to show: the title, else the label (its last word when it has several).
    std::optional<QString> classTitleDisplay() const;

    bool operator==(const TeacherWeeklyHoursAssignmentModel&) const = default;
};

// One common-core group of the teacher: a course given to several classes together.
struct TeacherTroncCommunLoad {
    QString id;
    double hours = 0;       // what the group counts in the load
    double grossHours = 0;  // what its classes would count if taught separately
    bool hoursDiffer = false;

    static TeacherTroncCommunLoad fromJson(const JsonObject& json);

    bool operator==(const TeacherTroncCommunLoad&) const = default;
};

struct TeacherWeeklyHoursModel {
    QString id;  // "user_id", else "id"
    QString name;
    std::optional<QString> email;
    double totalWeeklyHours = 0;
    double grossWeeklyHours = 0;
    qint64 coursesCount = 0;
    std::optional<qint64> schedulePriority;  // a rank only when 1 or more
    QList<TeacherWeeklyHoursAssignmentModel> assignments;
    QList<TeacherTroncCommunLoad> troncCommunGroups;

    static TeacherWeeklyHoursModel fromJson(const JsonObject& json);

    // The same teacher with another scheduling priority (none clears it); every other field kept.
    TeacherWeeklyHoursModel withSchedulePriority(std::optional<qint64> priority) const;

    bool hasTroncCommun() const { return !troncCommunGroups.isEmpty(); }

    // Prioritised teachers first (smaller rank first), then the larger load, then the name in
    // lower case. Negative, zero or positive.
    static int compareForDisplay(const TeacherWeeklyHoursModel& a, const TeacherWeeklyHoursModel& b);
    static QList<TeacherWeeklyHoursModel> sortedForDisplay(const QList<TeacherWeeklyHoursModel>& teachers);

    bool operator==(const TeacherWeeklyHoursModel&) const = default;
};
