// The proposal planner's state holder: one draft per class, the lists the screen and the class
// grids read, the server's analysis and generation, saving, and the editing actions. No widget:
// the screen reads the getters, calls the actions, shows the messages it emits and answers the
// questions through PlannerPrompts.
//
// Every asynchronous step checks, after each wait, that the holder still lives. Analyses are
// numbered: only the newest answer applies, and an answer built before the latest edit brings
// its anomalies and results only (a new analysis then starts). Remote work is counted, so the
// first of two overlapping requests to finish does not clear the busy flag. Drops and clears are
// refused while a save runs.
#pragma once

#include "features/timetable_planner/domain/class_proposal_state.h"
#include "features/timetable_planner/presentation/state/planner_prompts.h"

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/data/models/schedule_proposal_model.h"
#include "features/timetable/data/models/timetable_generation_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TimetableGenerationController;
class SchedulesRemoteDataSource;
class ScheduleSlotBatch;

// What the timetable page hands to the planner; a new one on every page rebuild.
struct ScheduleProposalPlannerConfig {
    QString degreeSchoolId;
    std::optional<QString> levelApiId;   // none: every class of the section
    std::optional<QString> optionApiId;  // none: every class of the section
    ScheduleProposalView initialView;
    QList<ClassRoomModel> classRooms;  // sorted by short class label
    QString scopeLabel;                // "Toutes les classes" or the level and option
    QList<CourseModel> courses;
    QList<StudyDayModel> studyDays;
    QList<StudyHourModel> studyHours;
    QList<ScheduleModel> existingSchedules;
    ScheduleTeacherOccupancy occupancy;

    // After a save: none when every class was saved (then the page closes the planner), else
    // once per saved class.
    std::function<void(std::optional<ClassRoomModel>)> onSaved;
    std::function<void()> onClose;
    std::function<void()> onOpenTeacherWeeklyHours;
    std::function<void()> onOpenTeacherPriority;
    std::function<void()> onOpenUnassignedCourses;
    std::function<void()> onOpenTroncCommun;

    // Raised by the page when the matching view over the planner saved or changed something.
    int priorityRevision = 0;
    int unassignedRevision = 0;
    int troncRevision = 0;
    // The scope had no saved slot when the planner opened.
    bool autoGenerate = false;
};

enum class PlannerMessageKind { info, success, error };

class ScheduleProposalPlannerState : public QObject {
    Q_OBJECT
public:
    // `prompts` must outlive the holder (the screen owns both). `controller` defaults to the app's.
    ScheduleProposalPlannerState(ScheduleProposalPlannerConfig config, PlannerPrompts* prompts,
                                 TimetableGenerationController* controller = nullptr, QObject* parent = nullptr);
    ~ScheduleProposalPlannerState() override;

    // --- configuration and lifecycle -------------------------------------------------------
    const ScheduleProposalPlannerConfig& config() const { return m_config; }
    // The page rebuilt the planner: only the three revision counters trigger work.
    void updateConfig(ScheduleProposalPlannerConfig config);
    // After the screen's first frame: resumes the section's job, or starts the first generation.
    QCoro::Task<> restoreOrAutoGenerate();

    // --- drafts and what the grids read ------------------------------------------------------
    // Displayed classes' local ids, in display order; each has a draft.
    QList<qint64> classIds() const { return m_classOrder; }
    const ClassProposalState* classState(qint64 classId) const;
    QList<ClassProposalState> classStates() const;
    const QList<ClassRoomModel>& displayedClassRooms() const { return m_displayedClassRooms; }
    const QList<ClassRoomModel>& filterClassRooms() const { return m_filterClassRooms; }
    const QList<ScheduleModel>& existingSchedules() const { return m_existingSchedules; }
    const QList<ScheduleProposalAnomaly>& anomalies() const { return m_anomalies; }
    QList<ScheduleProposalAnomaly> errorAnomalies() const;
    QList<ScheduleProposalAnomaly> warningAnomalies() const;
    const QList<ScheduleProposalTroncGroup>& configuredTroncGroups() const { return m_configuredTroncGroups; }
    const QList<ScheduleProposalTroncGroup>& troncGroups() const { return m_troncGroups; }
    const QList<ScheduleProposedAvailability>& proposedAvailabilities() const { return m_proposedAvailabilities; }
    const QList<ScheduleProposalUnassignedCourse>& unassignedCourses() const { return m_unassignedCourses; }
    const QHash<qint64, QHash<qint64, double>>& weeklyHoursByClass() const { return m_weeklyHoursByClass; }
    const std::optional<ScheduleProposalResolution>& resolution() const { return m_resolution; }
    const QList<ScheduleProposalAlternative>& alternatives() const { return m_alternatives; }
    int alternativeIndex() const { return m_alternativeIndex; }
    bool hasNextCachedAlternative() const { return m_alternativeIndex + 1 < m_alternatives.size(); }
    QList<StudyDayModel> sortedDays() const;
    QList<StudyHourModel> sortedHours() const;
    const ScheduleTeacherOccupancy& occupancy() const;
    QList<ScheduleTeacherOption> filterTeachers() const;
    int priorityCount() const { return m_priorityCount; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    // --- busy flags -------------------------------------------------------------------------
    bool isSavingAll() const { return m_savingAll; }
    const QSet<qint64>& savingClassIds() const { return m_savingClassIds; }
    bool isSaving() const { return m_savingAll || !m_savingClassIds.isEmpty(); }
    bool isRemoteBusy() const { return m_remoteBusy > 0; }
    bool isBusy() const { return isSaving() || isRemoteBusy(); }
    bool isApplyingCompletedGeneration() const { return m_applyingCompletedGeneration; }
    const std::optional<QString>& lastAppliedGenerationId() const { return m_lastAppliedGenerationId; }
    // A finished job's solutions could not be read: retryCompletedGeneration reads them again.
    bool canRetryCompletedGeneration() const { return m_retryGeneration.has_value(); }

    // --- filters and small screen state -------------------------------------------------------
    std::optional<qint64> filterClassId() const { return m_filterClassId; }
    const std::optional<QString>& filterTeacherId() const { return m_filterTeacherId; }
    std::optional<QString> filterClassApiId() const;
    // The class filter changed: the remote analysis follows (skipped while busy).
    QCoro::Task<> setFilterClassId(std::optional<qint64> classId);
    // The teacher filter changes what is shown only; nothing is sent.
    void setFilterTeacherId(std::optional<QString> teacherKey);
    // "Réinitialiser": both filters cleared, then the remote analysis.
    QCoro::Task<> resetFilters();
    bool troncLegendExpanded() const { return m_troncLegendExpanded; }
    void setTroncLegendExpanded(bool expanded);
    bool classListScrolled() const { return m_classListScrolled; }
    // The class list's scroll offset (attached: the list exists).
    void onClassListScroll(bool attached, double offset);

    // Visible classes: every displayed class, or with a teacher filter those the teacher teaches.
    QList<ClassRoomModel> visibleClassRooms() const;
    bool teacherTeachesInClass(const ClassRoomModel& classRoom, const QString& teacherKey) const;

    // --- checks behind the save button ------------------------------------------------------
    bool hasOverflowProblems() const;
    bool hasTeacherConflicts() const;
    bool hasDayHoles() const;
    std::optional<QString> conflictWarningMessage() const;

    // --- course lookups ---------------------------------------------------------------------
    static std::optional<QString> courseApiId(const CourseModel& course);
    QList<CourseModel> coursesMatchingClass(const ClassRoomModel& classRoom) const;
    QList<CourseModel> assignableCoursesForClass(const ClassRoomModel& classRoom) const;
    bool courseHasTeacher(const ClassRoomModel& classRoom, qint64 courseId) const;
    bool courseHasStudyHours(const ClassRoomModel& classRoom, qint64 courseId) const;
    std::optional<CourseModel> courseById(const ClassRoomModel& classRoom, qint64 courseId) const;

    // --- proposals and payloads -------------------------------------------------------------
    void applyProposal(const ScheduleProposalView& view);
    void rememberDrafts();
    QList<ScheduleProposalClassPayload> currentClassesPayload() const;
    QList<ScheduleProposalClassPayload> allDraftsPayload();
    const QMap<QString, ScheduleProposalClassPayload>& draftsByClassApiId() const { return m_draftsByClassApiId; }
    void mergeTroncGroups(const QList<ScheduleProposalTroncGroup>& groups);

    // --- analysis and generation ------------------------------------------------------------
    QCoro::Task<> analyzeRemote();
    QCoro::Task<> applyRemoteFilters();
    // `regenerateClassIds`: class API ids of a reshuffle of some classes; none for a full run.
    QCoro::Task<> generateAsyncTimetable(bool fromResolve = false,
                                         std::optional<QStringList> regenerateClassIds = std::nullopt);
    void applyGeneratedSolution(const TimetableSolutionView& solution,
                                const std::optional<QSet<QString>>& onlyClassApiIds = std::nullopt);
    QCoro::Task<> applyCompletedGeneration(TimetableGenerationStatus status);
    QCoro::Task<> retryCompletedGeneration();

    // --- saving -----------------------------------------------------------------------------
    QCoro::Task<> validateAndSave();
    QCoro::Task<> saveClasses(QList<qint64> classIds, bool closeAfter);
    QCoro::Task<> saveClass(qint64 classId);
    // The draft's (day, hour, course) keys differ from those of its class's saved slots.
    bool classScheduleChanged(const ClassProposalState& draft) const;
    static QString placementKey(const ScheduleProposalPlacement& placement);

    // --- editing ----------------------------------------------------------------------------
    // A lesson dragged from `payloadClassId`'s grid dropped on a cell of `classId`'s grid.
    // Returns whether the draft changed.
    bool onDrop(qint64 classId, qint64 payloadClassId, qint64 courseId, const ScheduleProposalPlacement& dragged,
                qint64 studyDayId, qint64 studyHourId);
    // Empties a cell ("day_hour" slot key); returns whether the draft changed.
    bool clearSlot(qint64 classId, const QString& slotKey);
    QCoro::Task<> resetAllSchedules();
    QCoro::Task<> shuffleClass(qint64 classId);
    QCoro::Task<> shuffleAllClasses();
    bool applyNextCachedAlternative();
    void applyAlternative(const ScheduleProposalAlternative& alternative);
    QHash<QString, SlotTint> slotTintsForClass(qint64 classId,
                                               const QList<ScheduleProposalPlacement>& placements) const;
    QSet<qint64> editableCourseIdsFor(const ClassRoomModel& classRoom) const;

    // --- anomalies and proposed availabilities ----------------------------------------------
    QStringList reasonsForPlacement(const ClassRoomModel& classRoom, const ScheduleProposalPlacement& placement) const;
    QCoro::Task<> resolveProblems();
    QCoro::Task<> applyProposedHebdos();
    // "Hebdo proposés (les existants restent) : …" for the banner.
    QString proposedAvailabilityBannerText() const;

    // --- common-core groups -----------------------------------------------------------------
    std::optional<QColor> troncColorFor(const ClassRoomModel& classRoom, const CourseModel& course) const;
    std::optional<QString> troncGroupId(const ClassRoomModel& classRoom, const CourseModel& course) const;
    static QSet<QString> entityKeys(const QString& mainKey, qint64 localId, const QString& routeId,
                                    const std::optional<QString>& uuid);
    static bool idHits(const QSet<QString>& keys, const QString& rawId);
    QCoro::Task<> resolveTroncSplit(ScheduleProposalAnomaly anomaly);

    // --- texts ------------------------------------------------------------------------------
    static inline const QString kOverflowWarning = QStringLiteral("Des matières restent incomplètes (0/x ou n/x).");
    static inline const QString kConflictWarning =
        QStringLiteral("Un enseignant est sur deux classes au même moment, ou un créneau est en conflit.");
    static inline const QString kDayHoleWarning = QStringLiteral("Un trou existe dans une journée.");
    static inline const QString kTeacherFilterRefusal =
        QStringLiteral("Ce cours n'appartient pas à l'enseignant filtré.");

signals:
    // Anything the screen shows may have changed.
    void changed();
    // One class's draft changed (a drop, a clear, a split moved): only its grid needs a refresh.
    void classStateChanged(qint64 classId);
    // A message for a snack bar of 4 s.
    void message(const QString& text, PlannerMessageKind kind);
    // A finished job's solutions could not be read; the screen offers "Réessayer"
    // (retryCompletedGeneration).
    void completedGenerationFailed(const QString& text);

private:
    friend class PlannerStateAccess;  // tests

    struct LegacyRun;

    void rebuild() { emit changed(); }
    void showMessage(const QString& text, PlannerMessageKind kind) { emit message(text, kind); }
    ClassProposalState* mutableState(qint64 classId);
    void replacePlacements(qint64 classId, QList<ScheduleProposalPlacement> placements);
    void markDraftsEdited();

    // Loads at creation and after a revision change; failures are ignored.
    QCoro::Task<> reloadUnassigned();
    QCoro::Task<> loadPriorityCount();
    QCoro::Task<> loadConfiguredTronc();
    void onGenerationChanged();
    void showAlreadyGenerating();
    bool controllerJobIsOurs(bool forApplication) const;
    QCoro::Task<bool> confirmRegeneration();
    // Placements on a day or hour that has no API id (never sent), by class; their names in `names`.
    QHash<qint64, QList<ScheduleProposalPlacement>> placementsWithoutApiIds(QStringList* names = nullptr) const;

    // Saving.
    QCoro::Task<bool> confirmSaveDespiteConflicts(QString warning);
    QCoro::Task<> syncClasses(SchedulesRemoteDataSource dataSource, QList<qint64> classIds);
    QSet<QString> placementKeysForExisting(const QList<ScheduleModel>& slotList, const ClassRoomModel& classRoom) const;
    QList<ScheduleModel> savedSlotsOf(const ClassRoomModel& classRoom) const;
    QList<ScheduleSlotSyncPayload> buildSyncSlots(const ClassProposalState& draft) const;
    void applySyncedSchedules(const QHash<qint64, QList<ScheduleProposalPlacement>>& sent,
                              const QList<ScheduleModel>& returned);
    QCoro::Task<> persistClassScheduleLegacy(SchedulesRemoteDataSource dataSource, qint64 classId);
    void absorbLegacyRun(LegacyRun& run);
    // The key of a saved slot as the grid would hold it; none when its day or hour is unknown.
    std::optional<QString> savedSlotKey(const ScheduleModel& slot, const QList<CourseModel>& candidates,
                                        const QList<StudyDayModel>& days, const QList<StudyHourModel>& hours) const;
    QList<CourseModel> candidateCourses(const ClassRoomModel& classRoom) const;

    ScheduleProposalPlannerConfig m_config;
    PlannerPrompts* m_prompts;
    QPointer<TimetableGenerationController> m_controller;

    QHash<qint64, ClassProposalState> m_statesByClassId;
    QList<qint64> m_classOrder;
    QList<ScheduleModel> m_existingSchedules;
    QList<ClassRoomModel> m_displayedClassRooms;
    QList<ClassRoomModel> m_filterClassRooms;
    QList<ScheduleProposalAnomaly> m_anomalies;
    QList<ScheduleProposalTroncGroup> m_configuredTroncGroups;
    QList<ScheduleProposalTroncGroup> m_troncGroups;
    QList<ScheduleProposedAvailability> m_proposedAvailabilities;
    QList<ScheduleProposalUnassignedCourse> m_unassignedCourses;
    std::optional<ScheduleTeacherOccupancy> m_proposalOccupancy;
    QHash<qint64, QHash<qint64, double>> m_weeklyHoursByClass;
    QList<StudyDayModel> m_studyDays;
    QList<StudyHourModel> m_studyHours;
    // Keyed by class API id; keeps first-insertion order through m_draftOrder.
    QMap<QString, ScheduleProposalClassPayload> m_draftsByClassApiId;
    QStringList m_draftOrder;
    QSet<qint64> m_savingClassIds;
    bool m_savingAll = false;
    int m_remoteBusy = 0;
    std::optional<QString> m_errorMessage;
    std::optional<ScheduleProposalResolution> m_resolution;
    QList<ScheduleProposalAlternative> m_alternatives;
    int m_alternativeIndex = 0;
    std::optional<qint64> m_filterClassId;
    std::optional<QString> m_filterTeacherId;
    int m_priorityCount = 0;
    bool m_troncLegendExpanded = false;
    bool m_autoGenerateStarted = false;
    bool m_classListScrolled = false;
    bool m_applyingCompletedGeneration = false;
    std::optional<QString> m_lastAppliedGenerationId;
    std::optional<TimetableGenerationStatus> m_retryGeneration;

    // Raised by every edit of a draft; an analysis answer built before the latest edit brings
    // its anomalies and results only.
    quint64 m_draftRevision = 0;
    int m_analysisCounter = 0;
    int m_troncLoadCounter = 0;
    int m_unassignedLoadCounter = 0;
    // One legacy batch per class API id, kept across retries so that a create keeps its uuid
    // and what succeeded is not sent again; dropped once the class is saved or its draft changes.
    struct LegacyRun {
        std::shared_ptr<ScheduleSlotBatch> batch;
        QList<ScheduleProposalPlacement> draft;
        QSet<QString> appliedDeletions;  // slot ids already removed from m_existingSchedules
        QSet<QString> appliedCreations;  // client uuids already added to it
    };
    QHash<QString, LegacyRun> m_legacyRuns;
};
