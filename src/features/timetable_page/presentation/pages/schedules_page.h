// "Horaires": the school's timetable desk. A scope (level and option, maybe one class; or one
// teacher) chooses what is loaded; the page shows one grid per class, the classes without a
// timetable, and prints or downloads the timetable documents. The views of the teachers' weekly
// hours, the priority, the weekly check, the rules, the courses without teacher and the common
// core replace the grids inside the page (the home shell and its menu stay).
//
// Loads are numbered: a scope change, a view switch or another section drops every late answer,
// so the page never mixes two scopes' or two sections' data.
//
// Children: "schedulesContent" (the grids' scroll area), "schedulesActionBar" with its buttons
// ("schedulesFilters", "schedulesWeeklyHours", "schedulesPriority", "schedulesWeeklyCheck",
// "schedulesRules", "schedulesUnassigned", "schedulesTronc", "schedulesMissing",
// "schedulesPrintAttributions", "schedulesDownloadInstitution", "schedulesPrintClass",
// "schedulesPrintTeacher", "schedulesMore"), the scope box ("schedulesModeClass",
// "schedulesModeTeacher", "schedulesLevel", "schedulesOption", "schedulesClassRoom",
// "schedulesTeacher", "schedulesTeacherHint"), the body ("schedulesLoading", "schedulesError",
// "schedulesRetry", "schedulesNoDays", "schedulesPlaceholderTitle", "schedulesMissingBanner",
// "schedulesAllClear", "schedulesTeacherHeading", "schedulesTeacherEmpty", ScheduleClassTablesList).
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"
#include "features/timetable/data/models/schedule_context_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"
#include "features/timetable_page/domain/timetable_sheet_pdf.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "shell/timetable_page_views.h"

#include "core/network/api_client.h"
#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class NestedBackScope;
class ScheduleClassTablesList;
struct ScheduleClassTablesInput;
class SchedulesCubit;
class CircularSpinner;
class BadgedIconButton;
class TimetableGenerateButton;

class SchedulesPage : public QWidget {
    Q_OBJECT
public:
    explicit SchedulesPage(QWidget* parent = nullptr);
    ~SchedulesPage() override;

    // Asks the page to open the teachers' weekly-hours view, now when it is shown, else as soon as
    // it has loaded its rights and filters.
    static void requestOpenTeacherWeeklyHours();

    // The page's on-screen class label and its clock text ("8:05:00" → "08:05").
    static QString formatTime(const QString& text);

    // What the tests read.
    SchedulesCubit* cubit() const { return m_cubit; }
    bool isClassView() const { return m_isClassView; }
    bool isLoading() const { return m_isLoading; }
    bool filtersLoaded() const { return m_filtersLoaded; }
    std::optional<qint64> filterLevelId() const { return m_filterLevelId; }
    std::optional<qint64> filterOptionId() const { return m_filterOptionId; }
    std::optional<qint64> filterClassRoomId() const { return m_filterClassRoomId; }
    std::optional<QString> selectedTeacherId() const { return m_selectedTeacherId; }
    const QList<ClassRoomModel>& classRooms() const { return m_classRooms; }
    const std::optional<ScheduleTeacherOccupancy>& teacherOccupancy() const { return m_teacherOccupancy; }
    int unassignedCount() const { return m_unassignedCount; }
    int troncGroupCount() const { return m_troncGroupCount; }
    int priorityCount() const { return m_priorityCount; }
    QWidget* currentEmbeddedView() const;
    bool isScopeSet() const;

    // The scope operations of the controls (tests drive them through the controls too).
    void onViewModeChanged(bool toClassView);
    void onInlineLevelChanged(std::optional<qint64> id);
    void onInlineOptionChanged(std::optional<qint64> id);
    void onInlineClassRoomChanged(std::optional<qint64> id);
    void selectTeacher(const std::optional<QString>& teacherId);

    QList<ClassRoomModel> classRoomsWithoutSchedule(const QList<ScheduleModel>& slotList,
                                                    std::optional<QList<ClassRoomModel>> rooms = std::nullopt) const;
    QList<ClassRoomModel> classRoomsForTableDisplay() const;

    // The documents (each checks the oversight right and the section itself).
    QCoro::Task<> printOneClassSchedule();
    QCoro::Task<> printOneTeacherSchedule();
    QCoro::Task<> downloadInstitutionSchedule();
    QCoro::Task<> printCourseAttributions();
    QCoro::Task<> openClassSchedulePdf(QList<ClassRoomModel> classRooms, QList<ScheduleModel> slotList,
                                       std::optional<QString> degreeSchoolRouteId = std::nullopt);
    QCoro::Task<> printSchedules(QList<ScheduleModel> slotList, QList<ClassRoomModel> classRooms,
                                 QList<ScheduleTeacherOption> teachers);
    QCoro::Task<> showClassesWithoutScheduleDialog();

    void openTeacherWeeklyHours();
    void openUnassignedCourses();
    void openTimetableRules();
    void openView(TimetablePageView view);

signals:
    // A document is about to open in the preview (title, file name, bytes).
    void documentReady(const QString& title, const QString& fileName, const QByteArray& bytes);
    // After each state change the screen shows.
    void refreshed();

private:
    enum class Shown { content, agent, weeklyHours, availability, priority, rules, unassigned, tronc, planner };

    // Loading.
    void loadPermissions();
    QCoro::Task<> start();
    QCoro::Task<> loadInitialContext();
    QCoro::Task<> loadSchedulesForScope();
    QCoro::Task<> loadSchedulesForTeacherMode();
    QCoro::Task<> loadSchedulesContext(bool teacherMode);
    QCoro::Task<> ensureTeacherOccupancy(QString routeId);
    // The section's active holders of the current year, none when they cannot be read.
    static QCoro::Task<std::optional<QList<CourseHolderModel>>> occupancyHolders(QString routeId);
    void applyOccupancy(const std::optional<QList<CourseHolderModel>>& holders);
    // The filters, and for a teacher-only user the teacher view, together.
    QCoro::Task<> loadContextAndTeacherView();
    QCoro::Task<> loadActionCounts();
    QCoro::Task<> loadFilterData();
    QCoro::Task<QString> resolveRouteId();
    void onDegreeSchoolChanged();
    void consumePendingActions();
    void clearFilters();
    void emptyLoadedData();
    void applyContext(const ScheduleContextModel& context, std::optional<QString> teacherId);
    void mergeStudyDaysAndHoursFromSchedules(const QList<ScheduleModel>& slotList);
    void showFilterDialog();

    // Scope helpers.
    std::optional<QString> degreeSchoolKey() const;
    QString degreeSchoolTitle() const;
    bool isCurrentUserTeacher() const;
    std::optional<QString> currentUserTeacherKey() const;
    std::optional<QString> teacherApiIdForContext() const;
    std::optional<QString> filterApiLevelId() const;
    std::optional<QString> filterApiOptionId() const;
    std::optional<QString> apiIdForLevel(std::optional<qint64> levelId) const;
    std::optional<QString> apiIdForOption(std::optional<qint64> optionId) const;
    std::optional<QString> filterApiClassRoomId() const;
    std::optional<QString> unassignedDegreeSchoolId() const;
    QList<LevelModel> levelsForFilter() const;
    QList<OptionModel> optionsForLevelId(std::optional<qint64> levelId) const;
    QList<ClassRoomModel> classRoomsForScopePicker() const;
    std::optional<qint64> levelIdForFilter(const ClassRoomModel& room) const;
    std::optional<qint64> optionIdForFilter(const ClassRoomModel& room) const;
    QList<ScheduleModel> schedulesForSelectedTeacher(const QList<ScheduleModel>& slotList) const;
    bool classRoomHasSchedules(const ClassRoomModel& room, const QList<ScheduleModel>& slotList,
                               const QList<ClassRoomModel>& rooms) const;
    void focusClassRoomWithoutSchedule(const ClassRoomModel& room);
    TimetableSheetPdf::Context sheetContext() const;

    // Views.
    bool requireSection(bool orPlannerSection = false);
    void showSectionView(bool SchedulesPage::*view, bool keepTeacherWeeklyHours = false);
    void openTeacherPriority();
    void openAvailabilityCheck();
    void openTroncCommun();
    void openProposalPlanner();
    // The planner's scope: a level and an option (local ids), or neither for all classes.
    struct ProposalScope {
        QString label;
        std::optional<qint64> levelId;
        std::optional<qint64> optionId;
    };
    QCoro::Task<> openProposalPlannerFlow();
    QCoro::Task<std::optional<ProposalScope>> askProposalLevelOption();
    // The page's grids were left on the scope before the planner: they are read again for the
    // planner's scope unless the caller reloads them itself or the opening failed.
    void closeProposalPlanner(bool reloadScope = true);
    void onProposalPlannerSaved(bool allClasses, const QString& classLabel);
    // Every view of the page shown over the grids or the planner is closed (no refresh).
    void hideSectionViews();
    void pushRevisions();
    void openAgentFromTeacherHours(const QByteArray& row);
    void closeAll(Shown which);
    bool handleBack();
    Shown shownView() const;
    QWidget* ensureView(Shown which);
    void dropView(Shown which);
    TimetablePageViewRequest viewRequest() const;

    // Screen.
    void buildContent();
    void refresh();
    void refreshActionBar();
    void refreshScopeBox();
    void refreshBody();
    void refreshViews();
    void buildActionBar();
    BadgedIconButton* badgedButton(const QString& objectName, const QString& icon, const QString& tooltip, bool danger,
                                   std::function<void()> action);
    QToolButton* plainButton(const QString& objectName, const QString& icon, const QString& tooltip,
                             std::function<void()> action);
    void showMoreMenu(QToolButton* anchor);
    QWidget* buildTeacherView(const QList<ScheduleModel>& slotList);
    // The class tables of `rooms` over `schedules`, with the page's days, hours, courses and
    // teacher occupancy; the caller adds its own actions.
    ScheduleClassTablesInput classTablesInput(QList<ClassRoomModel> rooms, QList<ScheduleModel> schedules) const;
    void refreshBanner(const QList<ScheduleModel>& slotList);

    // Documents.
    struct Run;
    // `allowed`: the user may run this document (by default, overseeing the school's timetables).
    QCoro::Task<std::optional<Run>> beginRun(QString logPrefix, QString messagePrefix, bool resolve = true,
                                             std::optional<bool> allowed = std::nullopt);
    // Who may print which timetable: overseeing the school's timetables, any; a teacher, her own
    // and those of the classes she teaches.
    bool teachesClassRoom(const ClassRoomModel& room) const;
    bool mayPrintClassRooms(const QList<ClassRoomModel>& rooms) const;
    bool mayPrintTeachers(const QList<ScheduleTeacherOption>& teachers) const;
    void failRun(const Run& run, const std::exception& error);
    void openBusy();
    void closeBusy();
    void fillPageLists(const ScheduleContextModel& context);
    // An empty `degreeSchoolId` is resolved first (the teacher printing her own timetable).
    QCoro::Task<> openTeacherSchedulePdf(QString degreeSchoolId, QList<ScheduleModel> slotList,
                                         QList<ScheduleTeacherOption> teachers);
    // The server's sheet of the classes, or else of the teachers; where it has none, the app lays out
    // its own from `slotList`.
    QCoro::Task<> previewScheduleSheet(Run run, QList<ScheduleModel> slotList, QList<ClassRoomModel> classRooms,
                                       QList<ScheduleTeacherOption> teachers);
    QCoro::Task<QByteArray> buildCourseAttributionsPdfLocally(ApiClient client, QString degreeSchoolId,
                                                              QList<TeacherWeeklyHoursModel> teachers);
    QCoro::Task<> showPreview(QString fileName, QByteArray bytes, QString title);

    // State.
    SchedulesCubit* m_cubit;
    std::optional<qint64> m_filterLevelId;
    std::optional<qint64> m_filterOptionId;
    std::optional<qint64> m_filterClassRoomId;
    bool m_isClassView = true;
    std::optional<QString> m_selectedTeacherId;
    QList<LevelModel> m_levels;
    QList<OptionModel> m_options;
    QList<ClassCombinationModel> m_classCombinations;
    bool m_filtersLoaded = false;
    std::optional<QString> m_filtersError;
    QList<ClassRoomModel> m_classRooms;
    QList<CourseModel> m_courses;
    QSet<qint64> m_classRoomKeys;
    QList<StudyDayModel> m_studyDays;
    QList<StudyHourModel> m_studyHours;
    std::optional<ScheduleTeacherOccupancy> m_teacherOccupancy;
    bool m_isLoading = false;
    int m_loadSeq = 0;
    // Raised by every section change: answers of side loads (occupancy, counts) of another
    // section are dropped.
    int m_sectionSeq = 0;
    bool m_started = false;

    bool m_showProposalPlanner = false;
    bool m_showTeacherWeeklyHours = false;
    bool m_showTeacherPriority = false;
    bool m_showAvailabilityCheck = false;
    bool m_showUnassignedCourses = false;
    bool m_showTroncCommun = false;
    bool m_showTimetableRules = false;
    std::optional<JsonObject> m_agentFromTeacherHours;
    int m_unassignedRevision = 0;
    int m_troncRevision = 0;
    int m_priorityRevision = 0;
    int m_priorityCount = 0;
    int m_unassignedCount = 0;
    int m_troncGroupCount = 0;
    std::optional<QString> m_proposalDegreeSchoolId;
    std::optional<QString> m_proposalLevelId;
    std::optional<QString> m_proposalOptionId;
    QString m_proposalScopeLabel;

    bool m_canGenerateSchedules = false;
    bool m_canManageSchedules = false;
    bool m_canViewAllTeacherWeeklyHours = false;
    bool m_canOverseeSchoolSchedules = false;
    bool m_teacherOnlyMode = false;
    bool m_canViewSchoolScheduleOverview = false;

    // Screen.
    QStackedWidget* m_stack;
    QStackedWidget* m_viewHost;
    QHash<int, QPointer<QWidget>> m_views;
    NestedBackScope* m_backScope;
    QWidget* m_actionBar;
    bool m_mobileLayout = false;
    QHBoxLayout* m_actionRow;
    struct ActionBar {
        QToolButton* filters = nullptr;
        TimetableGenerateButton* generate = nullptr;  // none before the planner is registered
        BadgedIconButton* weeklyHours = nullptr;
        BadgedIconButton* priority = nullptr;
        QToolButton* weeklyCheck = nullptr;
        QToolButton* rules = nullptr;
        BadgedIconButton* unassigned = nullptr;
        BadgedIconButton* tronc = nullptr;
        BadgedIconButton* missing = nullptr;
        QToolButton* printAttributions = nullptr;
        QToolButton* downloadInstitution = nullptr;
        QToolButton* printClass = nullptr;
        QToolButton* printTeacher = nullptr;
        BadgedIconButton* more = nullptr;
    } m_bar;
    QWidget* m_scopeBox;
    QToolButton* m_modeClass;
    QToolButton* m_modeTeacher;
    QWidget* m_classFilters;
    QComboBox* m_level;
    QComboBox* m_option;
    QComboBox* m_classRoom;
    QWidget* m_teacherRow;
    QComboBox* m_teacher;
    QLabel* m_teacherHint;
    CircularSpinner* m_teacherSpinner;
    QStackedWidget* m_body;
    QLabel* m_errorText;
    QLabel* m_placeholderTitle;
    QLabel* m_placeholderText;
    QWidget* m_grids;
    QVBoxLayout* m_gridsColumn;
    QWidget* m_banner;
    QLabel* m_bannerTitle;
    QLabel* m_bannerLabels;
    QWidget* m_allClear;
    ScheduleClassTablesList* m_classTables;
    QWidget* m_teacherView = nullptr;
    QPointer<QDialog> m_busy;
    QList<ScheduleModel> m_renderedSlots;
    bool m_bodyDirty = true;
    bool m_updatingControls = false;
};
