// What every tab of a class's workspace shares: the class as the opener gave it and as the server
// sends it back with its relations (one page of its registrations), the user's rights and teacher
// scope, and the current school year. Tabs read it and listen to its signals; the loads that
// several tabs start (class detail, school year) live here, each guarded against stale answers.
#pragma once

#include "features/academic/data/models/school_year_model.h"
#include "features/class_workspace/presentation/utils/class_students_filter.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/presentation/utils/teacher_course_scope.h"

#include "shell/agent_permissions.h"

#include "core/state/shared_load.h"
#include "core/utils/json.h"
#include "core/utils/pagination_meta.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class ClassWorkspaceState : public QObject {
    Q_OBJECT
public:
    explicit ClassWorkspaceState(ClassRoomModel classRoom, QObject* parent = nullptr);

    const ClassRoomModel& givenClassRoom() const { return m_classRoom; }
    // The class detail when loaded, else the class given by the opener.
    const ClassRoomModel& displayedClassRoom() const { return m_detail ? *m_detail : m_classRoom; }
    const std::optional<ClassRoomModel>& classRoomDetail() const { return m_detail; }
    // Replaces the detail (a save returned the class); the tab list is not recomputed for it. The
    // pages and counts of the detail shown stay when the saved class comes without them, and a load
    // asked before the save keeps the saved class's own fields (only its pages and counts are taken).
    void setClassRoomDetail(ClassRoomModel detail);
    // Another class for the same workspace (courses-only mode): everything of the old one goes.
    void resetClassRoom(ClassRoomModel classRoom);

    bool isLoadingClassRoomDetail() const { return m_loadingDetail; }
    bool classRoomDetailLoaded() const { return m_detailLoaded; }
    const std::optional<QString>& classRoomDetailError() const { return m_detailError; }

    const QList<JsonObject>& registrations() const { return m_registrations; }
    // Moves each time the registration rows are replaced (a page arrived, another class).
    int registrationsVersion() const { return m_registrationsVersion; }
    int registrationsPage() const { return m_page; }
    int registrationsPerPage() const { return m_perPage; }
    std::optional<PaginationMeta> registrationsMeta() const;

    // GET /class-rooms/{id} with its relations and one page of registrations; without arguments
    // the current page and size. Page and size change only when the answer arrives, so a failed
    // change leaves both as they were.
    QCoro::Task<> loadClassRoomDetail(std::optional<int> page = std::nullopt,
                                      std::optional<int> perPage = std::nullopt);

    // Every active registration of the class, all pages together: the class's counters and its
    // printed list cover the whole class, not the page on screen. Taken from the page when it holds
    // the whole class, else read again after each load that is not a mere page change (a reload, an
    // abandonment, another page size) and whenever the class's total moves. None until known.
    const std::optional<QList<JsonObject>>& allRegistrations() const { return m_allRegistrations; }
    // The rows above, read first when they are not known; fails with the load's error.
    QCoro::Task<QList<JsonObject>> ensureAllRegistrations();
    bool isLoadingAllRegistrations() const { return m_loadingAll; }

    const std::optional<SchoolYearModel>& currentSchoolYear() const { return m_schoolYear; }
    void setCurrentSchoolYear(SchoolYearModel year);
    // GET /school-years/current. While one runs, a second call starts none: it ends with the
    // first, so every tab that asked finds the year (or its absence) when its call returns.
    QCoro::Task<> loadCurrentSchoolYear();
    bool isLoadingSchoolYear() const { return m_yearLoad.isRunning(); }
    // Only when no year is held yet.
    QCoro::Task<> ensureSchoolYearLoaded();

    // Rights and scope, once read.
    void applyPermissions(const AgentPermissions& permissions, bool menuVisibilityToo = true);
    const std::optional<AgentPermissions>& permissions() const { return m_permissions; }
    void setTeacherScope(TeacherCourseScope scope) { m_scope = std::move(scope); }
    const TeacherCourseScope& teacherScope() const { return m_scope; }
    bool canAssignTeachers() const { return m_canAssignTeachers; }
    bool canManageRegistrations() const { return m_canManageRegistrations; }
    bool canEditCourseMax() const { return m_canEditCourseMax; }
    bool announcementsMenuVisible() const { return m_announcementsMenuVisible; }
    bool isTitularOfThisClassForTabs() const { return m_scope.isTitularOf(displayedClassRoom()); }
    bool isTitularOfViewedClass() const {
        return m_scope.restricted && m_scope.matchesClassRoomTitular(displayedClassRoom());
    }
    bool recoveryOnlyMode() const;

    // The titular's route id: the titular map's uuid or id, else the class's user id.
    static std::optional<QString> teacherRouteIdFromClassRoom(const ClassRoomModel& classRoom);

    // The search, filters and sort of the students tab: the report-cards tab lists the same rows,
    // and a search typed in either tab shows in both.
    const ClassStudentsFilter& studentFilter() const { return m_studentFilter; }
    void setStudentFilter(const ClassStudentsFilter& filter);
    const QString& studentSearchText() const { return m_studentFilter.search; }
    void setStudentSearchText(const QString& text);

    // Asks the workspace to show a student's detail (the row's "student" map).
    void openStudent(const JsonObject& student);

signals:
    // The class detail, its loading flag or its error changed.
    void classRoomDetailChanged();
    // A class-detail load succeeded (after classRoomDetailChanged): it may show who the titular is.
    void classRoomDetailArrived();
    // A save returned the class (after classRoomDetailChanged): what the opener lists changed.
    void classRoomSaved();
    void schoolYearChanged();
    // allRegistrations() became known or was dropped.
    void allRegistrationsChanged();
    void allRegistrationsLoadEnded();
    void permissionsChanged();
    void studentRequested(const JsonObject& student);
    void studentFilterChanged();

private:
    ClassRoomModel m_classRoom;
    std::optional<ClassRoomModel> m_detail;
    bool m_loadingDetail = false;
    bool m_detailLoaded = false;
    std::optional<QString> m_detailError;
    QList<JsonObject> m_registrations;
    int m_registrationsVersion = 0;
    int m_page = 1;
    int m_perPage = 15;
    int m_detailRequest = 0;
    int m_detailSaves = 0;  // moves with each setClassRoomDetail
    std::optional<QList<JsonObject>> m_allRegistrations;
    bool m_loadingAll = false;
    int m_allRequest = 0;
    std::optional<QString> m_allError;
    SharedLoad m_allLoad;
    void startAllRegistrationsRead();
    QCoro::Task<> loadAllRegistrations();
    std::optional<SchoolYearModel> m_schoolYear;
    SharedLoad m_yearLoad;
    QCoro::Task<> readCurrentSchoolYear();
    std::optional<AgentPermissions> m_permissions;
    TeacherCourseScope m_scope;
    bool m_canAssignTeachers = false;
    bool m_canManageRegistrations = false;
    bool m_canEditCourseMax = false;
    bool m_announcementsMenuVisible = true;
    ClassStudentsFilter m_studentFilter;
};
