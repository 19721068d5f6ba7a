// What the student's own timetable and a student's timetable tab show alike: the week of one class
// with each lesson's teacher when the course holders can be read, in a grid as tall as its rows.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ApiClient;
class ScheduleTable;

namespace StudentWeekTable {

// Who teaches the class's courses this school year, from its active holders; none when they cannot
// be read (the grid then shows no teacher names).
QCoro::Task<std::optional<ScheduleTeacherOccupancy>> loadOccupancy(ApiClient client, ClassRoomModel classRoom,
                                                                   std::optional<QString> schoolYearId,
                                                                   QList<ScheduleModel> schedules);

struct Week {
    ClassRoomModel classRoom;
    QList<ScheduleModel> schedules;
    QList<StudyDayModel> studyDays;
    QList<StudyHourModel> studyHours;
    std::optional<ScheduleTeacherOccupancy> occupancy;
};

// Shows the week in `table`, which then gets the height of its rows: the page scrolls (and pulls to
// reload) as one, without a scroll bar of the grid's own.
void show(ScheduleTable* table, const Week& week, std::function<QString(const ClassRoomModel&)> formatClassRoom);

}  // namespace StudentWeekTable
