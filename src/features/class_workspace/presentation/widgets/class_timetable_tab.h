// The "Horaire" tab of a class's workspace: the class's weekly timetable from the section's
// timetable context, without the slots of courses the class does not study, narrowed by a course
// filter, each cell naming the course and its holder in the class; printed as one landscape page.
//
// Children: "timetableLoading", "timetableError", "timetableRetry", "timetableEmpty",
// "timetableTitle", "timetableFilterButton", "printTimetableButton", "timetableChips",
// "timetableNoMatch", "classScheduleTable"; the dialog "timetableFilterDialog" with
// "timetableFilterCourse_<id>", "timetableFilterClear", "timetableFilterCancel",
// "timetableFilterApply", "timetableFilterClose".
#pragma once

#include "features/class_workspace/presentation/pages/class_workspace_tab.h"
#include "features/courses/data/models/course_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <optional>

class ClassCoursesData;
class ClassRoomDetailContent;
class RefreshScrollArea;
class ScheduleTable;

class ClassTimetableTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    ClassTimetableTab(ClassRoomDetailContent& workspace, QWidget* parent);

    void tabShown() override;
    QCoro::Task<> loadSchedules();
    QCoro::Task<> printSchedule();
    QCoro::Task<> showScheduleFilterDialog();

    const QList<ScheduleModel>& schedules() const { return m_schedules; }
    const QList<ScheduleModel>& filteredSchedules() const { return m_filteredSchedules; }
    const QList<StudyDayModel>& studyDays() const { return m_studyDays; }
    const QList<StudyHourModel>& studyHours() const { return m_studyHours; }
    // The courses offered by the filter and naming the slots: the class's studied courses, else
    // (courses never loaded) the timetable context's own.
    QList<CourseModel> studiedCoursesForSchedule() const;
    void setSelectedCourseIds(QList<qint64> ids);
    ScheduleTable* table() const { return m_table; }

    static void mergeStudyDaysAndHours(const QList<ScheduleModel>& placed, QList<StudyDayModel>& days,
                                       QList<StudyHourModel>& hours);

private:
    void applyScheduleFilters();
    bool isScheduleCourseUntaught(const ScheduleModel& slot) const;
    QString teacherLine(const ScheduleModel& slot) const;
    void refresh();

    ClassRoomDetailContent& m_workspace;
    ClassCoursesData* m_courses;
    QList<ScheduleModel> m_schedules;
    QList<ScheduleModel> m_filteredSchedules;
    QList<StudyDayModel> m_studyDays;
    QList<StudyHourModel> m_studyHours;
    QList<CourseModel> m_contextCourses;  // the timetable context's, only for naming and the filter
    QList<qint64> m_selected;
    bool m_requested = false;
    LoadState m_load{.loading = false};
    bool m_loaded = false;
    bool m_printing = false;

    QStackedWidget* m_stack;
    QWidget* m_loadingPage;
    QWidget* m_errorPage;
    QLabel* m_errorText;
    RefreshScrollArea* m_emptyPage;
    QWidget* m_content;
    RefreshScrollArea* m_contentPage;
    QLabel* m_title;
    QToolButton* m_filterButton;
    QToolButton* m_printButton;
    QWidget* m_chips;
    QLabel* m_noMatch;
    ScheduleTable* m_table;
};
