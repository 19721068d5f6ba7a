// A signed-in student's own timetable: the week of the student's class, read from the student's
// own timetable context, with the teacher of each lesson when the course holders can be read.
// Pull to reload; nothing to print.
//
// Children: "studentMyScheduleLoading", "studentMyScheduleError" ("Erreur: " + the text),
// "studentMyScheduleRetry", "studentMyScheduleTable" (ScheduleTable), "studentMyScheduleEmpty".
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class ScheduleTable;

class StudentMySchedulePage : public QWidget {
    Q_OBJECT
public:
    explicit StudentMySchedulePage(QWidget* parent = nullptr);
    ~StudentMySchedulePage() override;

    bool isLoading() const { return m_load.loading; }
    const std::optional<QString>& error() const { return m_load.error; }
    const std::optional<ClassRoomModel>& classRoom() const { return m_classRoom; }
    const QList<ScheduleModel>& schedules() const { return m_schedules; }
    const QList<StudyDayModel>& studyDays() const { return m_studyDays; }
    const QList<StudyHourModel>& studyHours() const { return m_studyHours; }
    const std::optional<ScheduleTeacherOccupancy>& teacherLookup() const { return m_occupancy; }

    QCoro::Task<> loadData();

    // Level (abbreviation, else title), option (likewise) and class title, joined by blanks.
    static QString formatClassRoomDisplay(const ClassRoomModel& classRoom);

private:
    void refresh();

    LoadState m_load;
    std::optional<ClassRoomModel> m_classRoom;
    QList<ScheduleModel> m_schedules;
    QList<StudyDayModel> m_studyDays;
    QList<StudyHourModel> m_studyHours;
    std::optional<ScheduleTeacherOccupancy> m_occupancy;

    QStackedWidget* m_stack;
    QLabel* m_errorText;
    ScheduleTable* m_table;
    QWidget* m_empty;
};
