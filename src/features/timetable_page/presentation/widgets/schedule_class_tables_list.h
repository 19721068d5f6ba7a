// One card per class with that class's weekly grid: classes without any slot first (marked
// "Sans horaire", with "Générer" in the class view), then the others, each group by short label.
// Draws no grid itself: each card holds a ScheduleTable.
//
// Children: "scheduleClassTablesEmpty", one "scheduleClassCard" per class (its property "classRoomId"
// is the class's local id), in each a ScheduleTableTitle and a ScheduleTable or the text
// "scheduleClassNoSlot" with "timetableGenerateButton".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class ScheduleTable;
struct ScheduleTableInput;

struct ScheduleClassTablesInput {
    QList<ClassRoomModel> classRooms;
    QList<ScheduleModel> schedules;
    QList<StudyDayModel> studyDays;
    QList<StudyHourModel> studyHours;
    QList<ClassRoomModel> allClassRooms;
    QList<CourseModel> courses;
    QSet<qint64> availableClassRoomIds;
    std::function<QString(const ClassRoomModel&)> formatClassRoom;
    std::function<void(const ClassRoomModel&)> onPrintClassRoom;
    // When set, a class's grid offers the print only where it answers true.
    std::function<bool(const ClassRoomModel&)> canPrintClassRoom;
    std::function<void()> onGenerate;  // class view, with the right to generate
    std::optional<ScheduleTeacherOccupancy> teacherOccupancy;
};

class ScheduleClassTablesList : public QWidget {
    Q_OBJECT
public:
    explicit ScheduleClassTablesList(QWidget* parent = nullptr);

    void setInput(ScheduleClassTablesInput input);

    // Classes without slot first, then by short label.
    static QList<ClassRoomModel> orderedClassRooms(const ScheduleClassTablesInput& input);
    static bool classHasSchedules(const ClassRoomModel& classRoom, const ScheduleClassTablesInput& input);

    QList<QWidget*> cards() const { return m_cards; }

private:
    QWidget* buildCard(const ClassRoomModel& classRoom, const QList<ScheduleModel>& slotList);
    ScheduleTableInput tableInput(const ClassRoomModel& classRoom, const QList<ScheduleModel>& slotList) const;

    ScheduleClassTablesInput m_input;
    QVBoxLayout* m_column;
    QLabel* m_empty;
    QList<QWidget*> m_cards;
    // The cards as laid out (class, label, with slots) and their grids: the same classes again (the
    // teachers arriving after the slots) update the grids in place.
    QStringList m_layoutKey;
    QList<QPointer<ScheduleTable>> m_tables;
};
