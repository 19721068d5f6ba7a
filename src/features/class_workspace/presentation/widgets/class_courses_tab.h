// The "Cours" tab of a class's workspace (and the whole courses-only screen): the class's courses
// grouped by study domain with their switches, maxima, weekly hours and holder, the print button
// of the class's courses list, and the holder dialog.
//
// Children: "coursesNoSection", "coursesLoading", "coursesError", "coursesRetry", "coursesEmpty",
// "coursesTitle", "printCoursesButton", "coursesHint", "coursesProgress", "coursesFlagsError",
// "coursesFlagsRetry", "classCoursesTable"; the holder dialog "courseHolderDialog" with
// "courseHolderTeacher", "courseHolderCancel", "courseHolderAssign".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/class_workspace/presentation/pages/class_workspace_tab.h"
#include "features/courses/data/models/course_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

class ClassCoursesData;
class ClassCoursesTableModel;
class ClassRoomDetailContent;
class CourseGroupedTable;
class StudyHoursCellDelegate;

class ClassCoursesTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    ClassCoursesTab(ClassRoomDetailContent& workspace, QWidget* parent);

    void tabShown() override;
    ClassCoursesData* data() const { return m_data; }
    ClassCoursesTableModel* model() const { return m_model; }
    QTableView* table() const;

    // The teachers the holder dialog offers: {"id", "name"}, once each, by name.
    static QList<QMap<QString, QString>> teacherChoices(const QList<JsonObject>& assignments);
    QCoro::Task<> showAssignCourseHolderDialog(CourseModel course);
    QCoro::Task<> printClassCoursesList();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void applyWidths();
    void onCellClicked(const QModelIndex& index);
    QCoro::Task<QList<QMap<QString, QString>>> loadTeachers();

    ClassRoomDetailContent& m_workspace;
    ClassCoursesData* m_data;
    QStackedWidget* m_stack;
    QWidget* m_noSection;
    QWidget* m_loading;
    QWidget* m_errorPage;
    QLabel* m_errorText;
    QWidget* m_emptyPage;
    QLabel* m_emptyText;
    QWidget* m_content;
    QLabel* m_hint;
    QProgressBar* m_progress;
    QWidget* m_flagsErrorRow;
    QLabel* m_flagsError;
    QWidget* m_holdersErrorRow;
    QLabel* m_holdersError;
    CourseGroupedTable* m_table;
    ClassCoursesTableModel* m_model;
    StudyHoursCellDelegate* m_hoursDelegate;
    bool m_printing = false;
};
