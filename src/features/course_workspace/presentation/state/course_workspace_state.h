// The data of one course workspace (one course in one class of the current school year), shared
// by every tab: what was loaded, what is loading or failed, the rights of the signed-in user and
// the marks typed but not saved. Each load writes only its own fields and then says `changed`.
//
// Every load is tied to the class it was asked for: choosing another class makes the answers of
// the previous one stale, and a stale answer is dropped, so the screen always ends on the
// selected class's students, scores and rights.
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/academic/domain/max_points_choice.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/course_workspace/domain/course_workspace_rules.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/evaluations/data/models/exam_evaluation_model.h"
#include "features/evaluations/data/models/period_evaluation_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/state/shared_load.h"
#include "core/utils/course_api_id.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class CourseWorkspaceState : public QObject {
    Q_OBJECT
public:
    struct Options {
        CourseModel course;
        std::optional<ClassRoomModel> initialClassRoom;
        bool lockClassRoom = false;
        std::optional<QString> fallbackLevelId;
        std::optional<QString> fallbackOptionId;
        // The working degree school, read at each load (none without a selection).
        std::function<std::optional<DegreeSchoolModel>()> degreeSchool;
    };

    explicit CourseWorkspaceState(Options options, QObject* parent = nullptr);
    ~CourseWorkspaceState() override;

    static constexpr int kScheduleTab = 9;

    // --- what the opener gave
    const CourseModel& openerCourse() const { return m_options.course; }
    const std::optional<ClassRoomModel>& initialClassRoom() const { return m_options.initialClassRoom; }
    bool lockClassRoom() const { return m_options.lockClassRoom; }
    // The course as reloaded from the server, else as the opener gave it.
    const CourseModel& course() const { return m_courseDetail ? *m_courseDetail : m_options.course; }
    std::optional<DegreeSchoolModel> degreeSchool() const;

    // --- whole screen
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<CourseModel>& courseDetail() const { return m_courseDetail; }
    const std::optional<SchoolYearModel>& currentSchoolYear() const { return m_currentSchoolYear; }

    // --- classes
    const QList<ClassRoomModel>& classRooms() const { return m_classRooms; }
    const std::optional<ClassRoomModel>& selectedClassRoom() const { return m_selectedClassRoom; }
    bool isLoadingClassRooms() const { return m_isLoadingClassRooms; }
    std::optional<ClassRoomModel> resolveSelectedClassRoom() const;
    // Grows on every class choice; loads compare it to drop answers for another class.
    int classGeneration() const { return m_classGeneration; }

    // --- rights
    bool canManageCourseHolders() const { return m_canManageCourseHolders; }
    bool canManageCourseMaterials() const { return m_canManageCourseMaterials; }
    bool canModifyLockedScores() const { return m_canModifyLockedScores; }
    const QSet<QString>& currentUserKeys() const { return m_currentUserKeys; }
    bool canGradeCourse() const;
    bool canEditGradeSheet() const { return canGradeCourse() || m_canModifyLockedScores; }

    // --- holders
    const QList<CourseHolderModel>& courseHolders() const { return m_courseHolders; }
    const QList<CourseHolderModel>& allCourseHolders() const { return m_allCourseHolders; }
    bool isLoadingCourseHolders() const { return m_isLoadingCourseHolders; }
    const std::optional<QString>& courseHoldersError() const { return m_courseHoldersError; }

    // --- max points, periods, exams
    const QList<MaxPeriodModel>& maxPeriods() const { return m_maxPeriods; }
    bool isLoadingMaxPeriods() const { return m_isLoadingMaxPeriods; }
    const std::optional<QString>& maxPeriodsError() const { return m_maxPeriodsError; }
    const QList<MaxExamModel>& maxExams() const { return m_maxExams; }
    bool isLoadingMaxExams() const { return m_isLoadingMaxExams; }
    const std::optional<QString>& maxExamsError() const { return m_maxExamsError; }
    const QList<PeriodModel>& allPeriods() const { return m_allPeriods; }
    const QList<ExamModel>& allExams() const { return m_allExams; }

    // --- evaluations, students, scores
    const QList<PeriodEvaluationModel>& periodEvaluations() const { return m_periodEvaluations; }
    const QList<ExamEvaluationModel>& examEvaluations() const { return m_examEvaluations; }
    bool isLoadingEvaluations() const { return m_isLoadingEvaluations; }
    const std::optional<QString>& evaluationsError() const { return m_evaluationsError; }
    const QList<WorkspaceStudentRow>& students() const { return m_students; }
    bool isLoadingStudents() const { return m_isLoadingStudents; }
    // Students, evaluations or scores of the selected class are on their way: saving waits.
    bool isLoadingClassData() const { return m_isLoadingStudents || m_isLoadingEvaluations; }
    const QMap<qint64, QList<WorkspaceEvaluationRow>>& periodEvaluationBuckets() const { return m_periodBuckets; }
    const QMap<qint64, QList<WorkspaceEvaluationRow>>& examEvaluationBuckets() const { return m_examBuckets; }
    const QHash<QString, std::optional<double>>& studentScores() const { return m_studentScores; }
    const QSet<QString>& lockedScoreKeys() const { return m_lockedScoreKeys; }
    // Evaluations whose scores could not be read: their cells would look empty and unlocked.
    const QSet<qint64>& failedScoreEvaluations(bool isExam) const {
        return isExam ? m_failedExamScores : m_failedPeriodScores;
    }
    std::optional<double> storedScore(const QString& key) const;
    bool isSavingScores() const { return m_isSavingScores; }
    void setSavingScores(bool saving);

    // What a cell shows: the text typed since the last load, else the stored score.
    QString cellText(const QString& key) const;
    bool isCellEdited(const QString& key) const { return m_typed.contains(key); }
    void setCellText(const QString& key, const QString& text);
    // The typed cells with the stored score each was typed over: what a save checks the server's
    // scores against, so that it never overwrites a mark saved meanwhile by someone else.
    QHash<QString, std::optional<double>> typedBases() const;
    // After a save: the rows are stored and locked, their cells follow the stored value again.
    void applySavedScores(const QList<CourseWorkspaceRules::ScoreRow>& rows, bool isExam,
                          const QStringList& restoredKeys);
    // The server's scores of the selected class for the evaluations shown, read now (never the
    // device's copy), by score key. Throws when they cannot be read (offline: the text that
    // saving needs a connection).
    QCoro::Task<QHash<QString, double>> currentServerScores(bool isExam);

    // Typed marks whose cell another person saved since: shown in the cell until the user keeps
    // his mark (sent at the next save) or takes the other one.
    const QHash<QString, CourseWorkspaceRules::ScoreConflict>& scoreConflicts() const { return m_conflicts; }
    std::optional<CourseWorkspaceRules::ScoreConflict> scoreConflict(const QString& key) const;
    void addScoreConflicts(const QList<CourseWorkspaceRules::ScoreConflict>& conflicts);
    // Keeping one's mark over a mark saved by someone else changes a saved mark: only for a user
    // who may change saved marks, or when the other person's save left the cell empty.
    bool mayKeepMyScore(const QString& key) const;
    void keepMyScore(const QString& key);
    void takeTheirScore(const QString& key);

    // --- evaluations tab filter
    std::optional<qint64> filterPeriodId() const { return m_filterPeriodId; }
    std::optional<qint64> filterExamId() const { return m_filterExamId; }
    void setFilterPeriodId(std::optional<qint64> id);
    void setFilterExamId(std::optional<qint64> id);

    // --- schedules
    const QList<ScheduleModel>& schedules() const { return m_schedules; }
    const QList<StudyDayModel>& studyDays() const { return m_studyDays; }
    const QList<StudyHourModel>& studyHours() const { return m_studyHours; }
    bool isLoadingSchedules() const { return m_isLoadingSchedules; }
    const std::optional<QString>& schedulesError() const { return m_schedulesError; }
    bool schedulesLoaded() const { return m_schedulesLoaded; }
    void markSchedulesStale();

    // --- derived structures
    QList<MaxPeriodModel> maxPeriodsForCotationDisplay() const;
    QList<MaxExamModel> maxExamsForCotationDisplay() const;
    std::optional<MaxPeriodModel> maxPeriodForEvaluation(const PeriodEvaluationModel& evaluation) const;
    std::optional<MaxExamModel> maxExamForEvaluation(const ExamEvaluationModel& evaluation) const;
    qint64 periodTabKeyForEvaluation(const PeriodEvaluationModel& evaluation) const;
    qint64 examTabKeyForEvaluation(const ExamEvaluationModel& evaluation) const;
    static qint64 cotationBucketKey(const MaxPeriodModel& maxPeriod);
    static qint64 cotationBucketKeyExam(const MaxExamModel& maxExam);
    static bool sameMaxPeriod(const MaxPeriodModel& a, const MaxPeriodModel& b);
    static bool sameMaxExam(const MaxExamModel& a, const MaxExamModel& b);
    std::optional<MaxPeriodModel> findMaxPeriodForPeriodId(qint64 periodId) const;
    std::optional<MaxExamModel> findMaxExamForExamId(qint64 examId) const;
    qint64 localStudentIdForScore(qint64 studentId, const std::optional<QString>& studentRef) const;

    // --- loads: each ends with its data in the state or its failure recorded, never throws
    QCoro::Task<> initialize();
    // The course's API UUID once a load resolved it.
    const std::optional<QString>& resolvedCourseApiId() const { return m_courseApiId; }
    // The course's API UUID; throws when it cannot be resolved.
    QCoro::Task<QString> courseApiIdForApi();
    QCoro::Task<> loadCourseDetail(bool updateLoadingFlag = true);
    // GET /school-years/current. Loads asking while it runs wait for that one read.
    QCoro::Task<> loadCurrentSchoolYear();
    QCoro::Task<> loadAvailableClassRooms();
    QCoro::Task<> loadStudents();
    QCoro::Task<> loadEvaluations();
    QCoro::Task<> loadMaxPeriods();
    QCoro::Task<> loadMaxExams();
    QCoro::Task<> loadAllPeriods();
    QCoro::Task<> loadAllExams();
    QCoro::Task<> loadCourseHolders();
    QCoro::Task<> loadSchedules();
    // The whole-screen error's "Réessayer".
    QCoro::Task<> retryCourseDetail();
    // The header's class choice (also the class choices of other tabs): reloads what depends on it.
    QCoro::Task<> selectClassRoom(ClassRoomModel classRoom);
    // The main tab shown; "Horaire" loads the schedules once per class.
    void setMainTabIndex(int index);
    int mainTabIndex() const { return m_mainTabIndex; }

signals:
    void changed();
    // Only the text of one cell changed (typing): nothing else needs to redraw.
    void cellTextChanged(const QString& key);

private:
    // A score as read: its student is matched to a row of the class when the scores are keyed, so
    // the scores and the students may arrive in either order.
    struct RawScore {
        qint64 studentId = 0;
        std::optional<QString> studentRef;
        qint64 evaluationId = 0;
        double value = 0;
    };
    // One kind of scores (period or exam, see the .cpp) hung on their evaluations.
    struct KindScores {
        QList<RawScore> scores;
        QSet<qint64> failed;
    };
    // `classScores` is the class's read of that kind, none when it failed: then the scores are
    // asked evaluation by evaluation. None once the state is gone.
    template <class Kind>
    QCoro::Task<std::optional<KindScores>> matchKindScores(QList<typename Kind::Evaluation> evaluations,
                                                           std::optional<QList<typename Kind::Score>> classScores);
    void applyClassList(QList<ClassRoomModel> list, std::optional<ClassRoomModel> preferred);
    void rebuildEvaluationBuckets();
    // Keys the raw scores with the current students and tab keys; a stored mark locks its cell.
    void rekeyScores();
    QHash<QString, std::optional<double>> keyScores(const QList<RawScore>& period, const QList<RawScore>& exam) const;
    // After a load: a typed cell whose stored score moved away from the one it was typed over was
    // saved meanwhile by someone else; it becomes a conflict (or plain saved, when it holds the
    // typed mark).
    void reconcileTypedScores();
    // The course's level and option as the opener's course gives them (the class list's filter).
    bool openerCourseNamesLevelAndOption() const;
    QCoro::Task<QString> courseDegreeApiId() const;
    template <typename Model, typename Fetch, typename HasTarget>
    QCoro::Task<> loadMaxima(int& loads, bool& loading, std::optional<QString>& error, QList<Model>& target,
                             QList<MaxPointsChoice::Replaced<Model>>& replaced, Fetch fetch, HasTarget hasTarget,
                             QString failureLog);
    // The selected class's students and evaluations (with their scores), asked together.
    QCoro::Task<> loadClassData();
    // Evaluations that name a maximum the school's own replaced hang on the latter.
    void retargetEvaluations();
    template <typename Model, typename Fetch>
    QCoro::Task<> loadDegreeTerms(QList<Model>& target, Fetch fetch, QString failureLog);
    QCoro::Task<> readCurrentSchoolYear();
    // A load that needs the year and finds none reads it again (a failed read at the opening is
    // not final), sharing the read with every other load asking meanwhile.
    QCoro::Task<> ensureSchoolYear();
    void setSelectedClass(std::optional<ClassRoomModel> classRoom);
    CourseRef courseRef() const;
    void emitChanged() { emit changed(); }

    Options m_options;
    bool m_isLoading = true;
    std::optional<QString> m_error;
    std::optional<CourseModel> m_courseDetail;
    std::optional<QString> m_courseApiId;
    CourseApiId::Cache m_courseIdCache;
    QList<CourseHolderModel> m_courseHolders;
    QList<CourseHolderModel> m_allCourseHolders;
    bool m_isLoadingCourseHolders = false;
    std::optional<QString> m_courseHoldersError;
    QList<MaxPeriodModel> m_maxPeriods;
    bool m_isLoadingMaxPeriods = false;
    std::optional<QString> m_maxPeriodsError;
    QList<MaxExamModel> m_maxExams;
    QList<MaxPointsChoice::Replaced<MaxPeriodModel>> m_replacedMaxPeriods;
    QList<MaxPointsChoice::Replaced<MaxExamModel>> m_replacedMaxExams;
    bool m_isLoadingMaxExams = false;
    std::optional<QString> m_maxExamsError;
    bool m_canManageCourseHolders = false;
    bool m_canManageCourseMaterials = false;
    bool m_canModifyLockedScores = false;
    bool m_isSavingScores = false;
    QSet<QString> m_lockedScoreKeys;
    QSet<QString> m_currentUserKeys;
    QList<PeriodModel> m_allPeriods;
    QList<ExamModel> m_allExams;
    QList<PeriodEvaluationModel> m_periodEvaluations;
    QList<ExamEvaluationModel> m_examEvaluations;
    bool m_isLoadingEvaluations = false;
    std::optional<QString> m_evaluationsError;
    std::optional<qint64> m_filterPeriodId;
    std::optional<qint64> m_filterExamId;
    std::optional<SchoolYearModel> m_currentSchoolYear;
    SharedLoad m_yearLoad;
    QList<WorkspaceStudentRow> m_students;
    bool m_isLoadingStudents = false;
    QMap<qint64, QList<WorkspaceEvaluationRow>> m_periodBuckets;
    QMap<qint64, QList<WorkspaceEvaluationRow>> m_examBuckets;
    QList<RawScore> m_rawPeriodScores;
    QList<RawScore> m_rawExamScores;
    QSet<qint64> m_failedPeriodScores;
    QSet<qint64> m_failedExamScores;
    QHash<QString, std::optional<double>> m_studentScores;
    // A cell typed since the last load: its text and the stored score it was typed over.
    struct TypedScore {
        QString text;
        std::optional<double> base;
    };
    QHash<QString, TypedScore> m_typed;
    QHash<QString, CourseWorkspaceRules::ScoreConflict> m_conflicts;
    QList<ClassRoomModel> m_classRooms;
    std::optional<ClassRoomModel> m_selectedClassRoom;
    bool m_isLoadingClassRooms = true;
    QList<ScheduleModel> m_schedules;
    QList<StudyDayModel> m_studyDays;
    QList<StudyHourModel> m_studyHours;
    bool m_isLoadingSchedules = false;
    std::optional<QString> m_schedulesError;
    bool m_schedulesLoaded = false;
    int m_mainTabIndex = 0;

    int m_classGeneration = 0;
    int m_studentLoads = 0;
    int m_evaluationLoads = 0;
    int m_holderLoads = 0;
    int m_scheduleLoads = 0;
    int m_maxPeriodLoads = 0;
    int m_maxExamLoads = 0;
    int m_classRoomLoads = 0;
    int m_courseLoads = 0;
};
