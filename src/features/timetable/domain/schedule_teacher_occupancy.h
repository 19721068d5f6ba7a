// Who teaches a course in a class. A slot names a course and a class, never a teacher: the teacher
// is the holder of that course in that class. Built once per screen load, from the course holders
// or from the teacher assignments of a proposal answer, and never changed afterwards.
//
// Pair key: the course's local id, "_", the class room's local id ("12_7").
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/timetable/data/models/schedule_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// A teacher offered by the timetable screens; `id` is the teacher key.
struct ScheduleTeacherOption {
    QString id;
    QString name;
    std::optional<QString> email;
    bool operator==(const ScheduleTeacherOption&) const = default;
};

class ScheduleTeacherOccupancy {
public:
    // One (class, course) → teacher assignment of a proposal answer, in local ids.
    struct Assignment {
        qint64 classRoomId = 0;
        qint64 courseId = 0;
        QString teacherKey;
    };

    ScheduleTeacherOccupancy() = default;

    // Active holders only (an empty status counts as active). A holder tied to a class always wins
    // over a holder of the whole level and option; among holders of one class, the last wins.
    static ScheduleTeacherOccupancy fromHolders(const QList<ClassRoomModel>& classRooms,
                                                const QList<CourseModel>& courses,
                                                const QList<CourseHolderModel>& holders);
    static ScheduleTeacherOccupancy fromAssignments(const QList<Assignment>& assignments,
                                                    const QList<ScheduleTeacherOption>& options);

    std::optional<QString> teacherKeyFor(qint64 classRoomId, qint64 courseId) const;
    // The stored name, else "Enseignant".
    QString teacherName(const QString& teacherKey) const;
    // The trimmed name of the pair's teacher; none when the pair has no teacher or a blank name.
    std::optional<QString> teacherNameForCourseClass(qint64 classRoomId, qint64 courseId) const;
    std::optional<QString> teacherNameForSchedule(const ScheduleModel& slot,
                                                  const QList<ClassRoomModel>& classRooms) const;
    QList<ScheduleModel> schedulesForTeacher(const QList<ClassRoomModel>& classRooms, const QList<CourseModel>& courses,
                                             const QList<ScheduleModel>& schedules, const QString& teacherKey) const;

    // The teacher key of the teacher a holder names by `id` in any of its forms: the key itself,
    // the raw or numeric user id, or the uuid or id of the nested teacher record. A server may name
    // the signed-in teacher by her uuid and her holders by a numeric id.
    std::optional<QString> teacherKeyForId(const QString& id) const;

    // Sorted by lower-cased name.
    const QList<ScheduleTeacherOption>& teacherOptions() const { return m_options; }
    const QHash<QString, QString>& teacherByPair() const { return m_teacherByPair; }

    static QString pairKey(qint64 courseId, qint64 classRoomId);
    static std::optional<QString> teacherKeyFromHolder(const CourseHolderModel& holder);
    static QString teacherNameFromHolder(const CourseHolderModel& holder);

private:
    struct CourseIndex;
    struct ClassRoomIndex;
    static std::optional<qint64> resolveCourseLocalId(const CourseHolderModel& holder, const CourseIndex& index);
    static std::optional<qint64> resolveClassRoomLocalId(const CourseHolderModel& holder, const ClassRoomIndex& index);
    static std::optional<qint64> localCourseId(const ScheduleModel& slot, const QList<CourseModel>& courses);
    void sortOptions();

    QHash<QString, QString> m_teacherByPair;
    QHash<QString, QString> m_names;
    QHash<QString, QString> m_keyByAlias;  // every id a holder gave its teacher → the teacher key
    QList<ScheduleTeacherOption> m_options;
};
