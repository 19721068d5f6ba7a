// An independent check of a weekly timetable, for tests: it shares no code with the app's engine,
// occupancy or id readers, so a fault there cannot hide itself here. Ids are texts compared trimmed
// and without regard to case. Each check returns its violations as French lines (empty: none),
// which a test prints.
#pragma once

#include "core/utils/json.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

class TimetableChecker {
public:
    // One lesson: a course of a class in one (day, hour) cell.
    struct Lesson {
        QString classRoomId;
        QString courseId;
        QString dayId;
        QString hourId;
    };
    // Who gives a course in a class and how many lessons a week it needs.
    struct Assignment {
        QString classRoomId;
        QString courseId;
        QString teacherId;
        int requiredSlots = 0;
    };
    struct School {
        QList<Assignment> assignments;
        // Teacher → "dayId|hourId" keys where the teacher can teach; a teacher not listed is free all week.
        QHash<QString, QSet<QString>> availabilities;
        QSet<QString> breakHourIds;  // hours listed as breaks
        // Each group: the (class, course) pairs one teacher gives together in one slot.
        QList<QList<std::pair<QString, QString>>> commonCoreGroups;
    };
    struct Rules {
        bool weeklyHours = true;  // every course placed exactly its required count
    };

    explicit TimetableChecker(School school);

    // Every rule at once: teachers, class cells, weekly hours (when asked), availabilities, breaks.
    QStringList violations(const QList<Lesson>& lessons, Rules rules) const;
    QStringList violations(const QList<Lesson>& lessons) const { return violations(lessons, Rules{}); }

    // No teacher in two classes at one day and hour, unless all of them are one common-core group.
    QStringList teacherClashes(const QList<Lesson>& lessons) const;
    // At most one lesson per class cell.
    QStringList classCellClashes(const QList<Lesson>& lessons) const;
    // Placed count = required count, per class and course (courses with a requirement or a lesson).
    QStringList weeklyHours(const QList<Lesson>& lessons) const;
    // Every lesson inside its teacher's availability, when the teacher has one configured.
    QStringList availability(const QList<Lesson>& lessons) const;
    // No lesson in an hour listed as a break.
    QStringList breakHours(const QList<Lesson>& lessons) const;
    // The same lessons per class and course before and after (nothing lost, nothing added).
    static QStringList lessonsPreserved(const QList<Lesson>& before, const QList<Lesson>& after);

    // Lessons read from the wire: a list of {class_room_id, placements | schedules: [{course_id,
    // study_day_id, study_hour_id}]} (a proposal's classes, a drafts payload, a bulk save's class_rooms),
    // or an object {class id: [placements]} (a solution's placements_by_class).
    static QList<Lesson> lessonsFromJson(const Json& classes);

private:
    QString teacherOf(const QString& classRoomId, const QString& courseId) const;
    bool oneCommonCoreGroup(const QList<std::pair<QString, QString>>& pairs) const;

    School m_school;
    QHash<QString, QString> m_teacherByPair;  // "class|course" (normalised) → teacher
};
