// The "Horaire" tab of the course workspace, read-only: the course's weekly timetable in the class
// worked on, with the teacher holding the course under each slot.
//
// The workspace feeds it:
//     tab->setContext(context);                                    // course, classes, class worked on
//     tab->setSchedules(schedules, studyDays, studyHours, loading, error);
//     tab->setHolders(allCourseHolders, classCourseHolders);
// and listens to classRoomChosen() (the class picked here: the workspace switches to it as its
// header does, so every tab follows, and loads its timetable) and reloadRequested() ("Réessayer").
//
// Children: "scheduleClassLoading", "scheduleNoClass", "scheduleClassTitle", "scheduleClassCombo",
// "scheduleLoading", "scheduleError", "scheduleRetry", "scheduleSelectClass", "scheduleNone", and
// the grid "scheduleTable" (ScheduleTable).
#pragma once

#include "features/course_workspace_tabs/domain/course_workspace_context.h"

#include "core/utils/qt_fwd.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/timetable/data/models/schedule_model.h"

#include <QWidget>

class ScheduleTable;

class CourseScheduleTab : public QWidget {
    Q_OBJECT
public:
    explicit CourseScheduleTab(QWidget* parent = nullptr);
    ~CourseScheduleTab() override;

    void setContext(const CourseWorkspaceContext& context);
    void setSchedules(QList<ScheduleModel> schedules, QList<StudyDayModel> studyDays, QList<StudyHourModel> studyHours,
                      bool loading, std::optional<QString> error);
    void setHolders(QList<CourseHolderModel> allCourseHolders, QList<CourseHolderModel> classCourseHolders);

    // The hour and minute of a time or date-time text ("2024-09-02 07:30:00" -> "07:30"); "8h" stays.
    static QString formatTime(const QString& text);
    // The teacher named under a slot: the active holder of the slot's class, else any active holder.
    QString teacherLine(const ScheduleModel& slot) const;
    // What a tap on a slot says: "<class> - <day> <hour>".
    static QString slotSummary(const ScheduleModel& slot);

signals:
    void classRoomChosen(const ClassRoomModel& classRoom);
    void reloadRequested();

private:
    void refresh();

    CourseWorkspaceContext m_context;
    QList<ScheduleModel> m_schedules;
    QList<StudyDayModel> m_studyDays;
    QList<StudyHourModel> m_studyHours;
    bool m_loading = false;
    std::optional<QString> m_error;
    QList<CourseHolderModel> m_allHolders;
    QList<CourseHolderModel> m_classHolders;

    QStackedWidget* m_classLine;
    QLabel* m_classTitle;
    QComboBox* m_classCombo;
    QStackedWidget* m_body;
    QLabel* m_errorText;
    ScheduleTable* m_table;
};
