// Whether a timetable slot, a class room or a course names a given record of a list. Slots reach
// the app from several routes and name their day, hour, course and class by a numeric id, a UUID,
// an id held as text or only a nested record; every timetable view decides here, so that they all
// agree. Stateless; every operation scans its lists.
//
// "Numeric form" of a text is JsonParse::modelId of it (the local id of a UUID). Class-room, level
// and option references compare exactly; only the positions of days and hours fold case.
#pragma once

#include "features/timetable/data/models/schedule_model.h"

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class ScheduleEntityMatch {
public:
    ScheduleEntityMatch() = delete;

    static std::optional<ClassRoomModel> classRoomForSchedule(const ScheduleModel& slot,
                                                              const QList<ClassRoomModel>& classRooms);
    // The position of the slot's day (hour) in the grid's axis, in display order.
    static std::optional<int> dayIndexIn(const ScheduleModel& slot, const QList<StudyDayModel>& days);
    static std::optional<int> hourIndexIn(const ScheduleModel& slot, const QList<StudyHourModel>& hours);

    static bool matchesStudyDay(const ScheduleModel& slot, qint64 dayId, const QList<StudyDayModel>& days);
    static bool matchesStudyHour(const ScheduleModel& slot, qint64 hourId, const QList<StudyHourModel>& hours);
    static bool matchesClassRoom(const ScheduleModel& slot, qint64 classRoomId,
                                 const QList<ClassRoomModel>& classRooms);
    static bool matchesCourse(const ScheduleModel& slot, qint64 courseId, const QList<CourseModel>& courses);
    // No wanted id: true. Else the local id equals it (and is not 0), or the raw reference's numeric form does.
    static bool matchesLocalId(qint64 localId, const std::optional<QString>& rawRef, std::optional<qint64> wanted);

    static bool matchesLevel(const ClassRoomModel& classRoom, qint64 levelId, const QList<LevelModel>& levels);
    static bool matchesOption(const ClassRoomModel& classRoom, qint64 optionId, const QList<OptionModel>& options);
    static bool matchesCourseLevel(const CourseModel& course, qint64 levelId, const QList<LevelModel>& levels);
    static bool matchesCourseOption(const CourseModel& course, qint64 optionId, const QList<OptionModel>& options);

    // An empty set admits every slot and every class room.
    static bool scheduleInAvailableClassRooms(const ScheduleModel& slot, const QSet<qint64>& available);
    static bool isAvailableClassRoom(const ClassRoomModel& classRoom, const QSet<qint64>& available);
    static void addScheduleClassRoomKeys(QSet<qint64>& keys, const ScheduleModel& slot);
    static void addClassRoomKeys(QSet<qint64>& keys, const ClassRoomModel& classRoom);

    // The id the API expects for a local day (hour) id, or none.
    static std::optional<QString> apiRouteIdForStudyDay(qint64 dayId, const QList<StudyDayModel>& days);
    static std::optional<QString> apiRouteIdForStudyHour(qint64 hourId, const QList<StudyHourModel>& hours);
    // The local id of the listed day (hour) the slot is on, else the slot's own reference's.
    static std::optional<qint64> localStudyDayId(const ScheduleModel& slot, const QList<StudyDayModel>& days);
    static std::optional<qint64> localStudyHourId(const ScheduleModel& slot, const QList<StudyHourModel>& hours);
};
