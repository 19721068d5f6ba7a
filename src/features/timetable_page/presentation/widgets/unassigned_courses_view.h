// "Cours sans enseignant": class by class, the courses of a section that no active holder teaches
// in the current school year, and, for a user who may assign teachers, a teacher picker under a
// course that makes the chosen teacher its holder in that class. Read from the server on every
// load; a newer load drops the answer of an older one.
//
// Children: "unassignedBack", "unassignedFiltersToggle", "unassignedSearchToggle", "unassignedRefresh",
// "unassignedLevel", "unassignedOption", "unassignedClassRoom", "unassignedReset", "unassignedSearch",
// "unassignedLoading", "unassignedError", "unassignedRetry", "unassignedAllDone", "unassignedNoResult",
// "unassignedSummary", one "unassignedClassCard" per class, "unassignedAssign" per course row (its
// property "pairKey"), in the open picker "unassignedTeacherSearch", "unassignedTeacherList",
// "unassignedConfirm".
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/domain/level_option_class_filter.h"
#include "features/teacher_loads/presentation/widgets/section_filter_menus.h"
#include "features/timetable/data/models/unassigned_courses_bundle.h"

#include "core/state/load_state.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class UnassignedCoursesView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> degreeSchoolId;
        std::optional<QString> levelId;
        std::optional<QString> optionId;
        std::function<void()> onClose;
        std::function<void()> onAssigned;
        std::function<void(int)> onCountChanged;
    };

    struct ClassGroup {
        QString classRoomId;
        QString classRoomTitle;
        QList<ScheduleProposalUnassignedCourse> courses;
        double totalHours() const;
    };

    explicit UnassignedCoursesView(Options options, QWidget* parent = nullptr);
    ~UnassignedCoursesView() override;

    QCoro::Task<> load(bool initial = false);
    QCoro::Task<> assign(ScheduleProposalUnassignedCourse course, UnassignedTeacherOption teacher);

    QList<ClassGroup> grouped() const;
    QList<UnassignedTeacherOption> filteredTeachers() const;
    void setSearchQuery(const QString& query);
    void toggleAssign(const ScheduleProposalUnassignedCourse& course);
    void selectTeacher(const QString& teacherId);
    void setTeacherQuery(const QString& query);
    // Each filter change reloads the courses.
    void selectLevel(std::optional<qint64> id) { m_filter.setLevel(id); }
    void selectOption(std::optional<qint64> id) { m_filter.setOption(id); }
    void selectClassRoom(std::optional<QString> id) { m_filter.setClassRoom(std::move(id)); }

    const QList<ScheduleProposalUnassignedCourse>& courses() const { return m_courses; }
    std::optional<qint64> selectedLevel() const { return m_filter.level; }
    std::optional<qint64> selectedOption() const { return m_filter.option; }
    bool mayAssign() const { return m_mayAssign; }
    bool isLoading() const { return m_load.busy(); }
    std::optional<QString> openCourseKey() const { return m_openCourseKey; }

    // "classe" for one group, "classes" beyond; "0" for no hours.
    static QString summaryClassesLabel(int count);
    static QString hoursText(double hours);

signals:
    void refreshed();

private:
    void refresh();
    void rebuildList();
    QWidget* buildCourseRow(const ScheduleProposalUnassignedCourse& course, QWidget* parent);
    QWidget* buildPicker(const ScheduleProposalUnassignedCourse& course, QWidget* parent);
    void closePicker();

    Options m_options;
    LoadState m_load;
    bool m_filtersShown = false;
    bool m_searchOpen = false;
    QString m_query;
    QList<ScheduleProposalUnassignedCourse> m_courses;
    QList<UnassignedTeacherOption> m_teachers;
    QList<ClassRoomModel> m_classRooms;
    SectionFilterMenus m_menus;
    LevelOptionClassFilter m_filter;
    std::optional<QString> m_resolvedSectionId;
    std::optional<QString> m_schoolYearId;
    bool m_mayAssign = false;
    std::optional<QString> m_openCourseKey;
    std::optional<QString> m_selectedTeacherId;
    QString m_teacherQuery;
    bool m_assigning = false;
    bool m_focusTeacherSearch = false;
    // One client id per course and teacher being assigned, kept across retries of that assignment.
    QHash<QString, QString> m_assignmentUuids;
    QSet<QString> m_collapsed;

    QToolButton* m_filtersToggle;
    QToolButton* m_searchToggle;
    QToolButton* m_refreshButton;
    QLabel* m_subtitle;
    QWidget* m_filterRow;
    SectionFilterMenus::Boxes m_boxes;
    QProgressBar* m_progress;
    QWidget* m_searchRow;
    QLineEdit* m_search;
    QStackedWidget* m_body;
    QLabel* m_errorText;
    QLabel* m_noResult;
    QWidget* m_list;
    QVBoxLayout* m_listColumn;
};
