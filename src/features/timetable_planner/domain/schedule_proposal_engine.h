// The planner's operations on one class's placements that need no server: the key of a slot, a
// move by drag and drop (a swap when the target is taken), saved slots turned into placements,
// and the packing of each day's lessons into its earliest hours. Static and pure: no operation
// changes its inputs, and none ever loses a placement (as many placements come out as went in).
#pragma once

#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/data/models/schedule_proposal_model.h"

#include <QList>
#include <QString>

#include <optional>

class ScheduleProposalEngine {
public:
    ScheduleProposalEngine() = delete;

    // "day_hour" in decimal: day 1 hour 23 and day 12 hour 3 never collide.
    static QString slotKey(qint64 studyDayId, qint64 studyHourId);

    // Moves the dragged placement to (targetDayId, targetHourId) as course `courseId`. Every
    // placement already in the target slot moves to the dragged one's former slot (a swap; none is
    // lost). Only the dragged placement leaves its slot, never another lesson sharing it. None when
    // nothing changes: the target is the dragged placement's own slot, or the list no longer holds
    // the dragged placement (a chip of an older draft).
    static std::optional<QList<ScheduleProposalPlacement>> movePlacement(
        const QList<ScheduleProposalPlacement>& placements, qint64 courseId, const ScheduleProposalPlacement& dragged,
        qint64 targetDayId, qint64 targetHourId);

    // The class's saved slots as placements, compacted per day. Slots whose day, hour or course
    // cannot be resolved are left out; no days or no hours give an empty list.
    static QList<ScheduleProposalPlacement> fromExistingSchedules(const QList<CourseModel>& courses,
                                                                  const QList<ScheduleModel>& schedules,
                                                                  const QList<StudyDayModel>& days,
                                                                  const QList<StudyHourModel>& hours);

    // Packs each day's placements into its first teaching hours in start-time order (breaks are
    // never filled), keeping their order: by former hour rank (unknown hours last), then by course
    // id. A day with more placements than teaching hours keeps its extras at their own hour; they
    // are appended to `extras` when given. Days keep the order of their first appearance and no
    // placement changes day. Empty placements or hours: the placements as given.
    static QList<ScheduleProposalPlacement> compactPlacementsPerDay(
        const QList<ScheduleProposalPlacement>& placements, const QList<StudyHourModel>& hours,
        QList<ScheduleProposalPlacement>* extras = nullptr);

    // The study hours sorted by start time (a copy).
    static QList<StudyHourModel> sortedHours(const QList<StudyHourModel>& hours);
    // The local id of the class's course a saved slot names, or none.
    static std::optional<qint64> localCourseIdForSchedule(const ScheduleModel& slot, const QList<CourseModel>& courses);
};
