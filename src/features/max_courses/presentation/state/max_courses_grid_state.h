// The state of the maximum-points grid and everything it does: the start-up lists, the choice of
// level and option, the grid load with its in-memory cache, the saved-record lookup, the taught
// and report-card flags of the pair's classes, the pending maxima and their save, and printing.
// The page draws it; a table model reads it.
#pragma once

#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/level_model.h"
#include "features/academic/data/models/option_model.h"
#include "features/auth/data/models/degree_school_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/data/models/max_courses_context_model.h"
#include "features/courses/domain/course_class_filter_options.h"
#include "features/courses/presentation/utils/teacher_course_scope.h"
#include "features/max_courses/domain/max_courses_grid.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DegreeSchoolCubit;
class SectionCubit;

struct MaxCoursesConfig {
    std::optional<DegreeModel> degree;
    std::optional<OptionModel> option;  // a fixed option: the only one offered
    bool readOnly = false;
    bool embedded = false;
    std::optional<QString> degreeSchoolId;
    std::optional<DegreeSchoolModel> degreeSchool;
    // Opens a course from its title: the course, the teacher's class, the level and option refs.
    std::function<void(const CourseModel& course, const std::optional<ClassRoomModel>& classRoom,
                       const QString& levelId, const QString& optionId)>
        onOpenCourse;
    // A grid built anew in place of one the user worked in opens on the level and option chosen
    // there, when the new lists still hold them.
    std::optional<qint64> initialLevelId;
    std::optional<qint64> initialOptionId;
};

// One typed maximum not yet saved. Everything the save needs is taken when the value is typed,
// so a save never looks the cell up in the lists of another level and option.
struct MaxCoursesPendingEdit {
    qint64 value = 0;
    QString pairKey;  // "<level id>|<option id>" the cell was typed in
    MaxColumnType type = MaxColumnType::period;
    QString courseRef;                 // the course's uuid, else its id
    QString columnRef;                 // the period's or exam's uuid, else its id
    QString schoolYearRef;             // the school year's uuid, else its id
    std::optional<QString> recordRef;  // the saved record to update (apiUuid, else routeId)
    std::optional<QString> recordDegreeSchoolId;
    QString createUuid;  // one per cell, so a retried creation is the same record
    QString courseTitle;
    // The saved maximum the value replaces, and the course's records of that column: a value
    // below it is asked about first when marks stand under those records.
    std::optional<qint64> savedMax;
    qint64 columnId = 0;
    QString columnTitle;
    QStringList recordKeys;
};

// One course's weekly hours typed and not yet saved, with what their save sends, taken when typed
// (the level, option and school year of the grid they were typed in).
struct MaxCoursesPendingStudyHours {
    double hours = 0.0;
    QString pairKey;
    qint64 courseId = 0;
    QString courseApiId;  // apiUuid, else uuid, else the id in decimal
    QString courseTitle;
    QString levelRef;  // apiUuid, else routeId
    QString optionRef;
    QString schoolYearRef;  // routeId; empty when no school year was loaded
};

struct MaxCoursesSnapshot {
    std::shared_ptr<const MaxCoursesLoadedState> state;
    std::shared_ptr<const MaxCoursesContextModel> context;
};

struct MaxCoursesGridData {
    QList<LevelModel> levels;
    QList<OptionModel> options;
    QList<StudyDomainModel> studyDomains;
    std::optional<qint64> selectedLevelId;
    std::optional<qint64> selectedOptionId;
    std::optional<CourseClassFilterOption> selectedClassOption;
    QList<CourseModel> courses;
    QList<CourseModel> allCourses;
    QList<PeriodModel> periods;
    QList<ExamModel> exams;
    QList<MaxPeriodModel> maxPeriods;
    QList<MaxExamModel> maxExams;
    QList<MaxCoursesColumn> columns;
    std::optional<SchoolYearModel> schoolYear;
    std::optional<QList<ClassCombinationModel>> classCombinations;
    TeacherCourseScope teacherScope;
    bool restrictToTeacherCombos = false;
    QSet<QString> teacherComboKeys;
    QList<ClassRoomModel> teacherClassRooms;
    std::optional<ClassRoomModel> selectedTeacherClassRoom;
    bool loadingTeacherScope = true;
    QList<ClassRoomModel> scopeClassRooms;
    QList<CourseHolderModel> scopeCourseHolders;
    QHash<QString, QSet<qint64>> untaughtCourseIdsByClass;
    QHash<QString, QSet<qint64>> hiddenCourseIdsByClass;
    // The server's own lists per class, kept whole so a change adds or removes one course only.
    QHash<QString, QStringList> serverUntaughtByClass;
    QHash<QString, QStringList> serverHiddenByClass;
    bool savingTeachingFlags = false;
    bool loadingInitialData = false;
    bool loading = false;
    bool saving = false;
    bool canCreateCourses = false;
    bool canEditSchoolCourseMax = false;
    bool canOverseeSchoolSchedules = false;
    bool isSuperAdmin = false;
    std::optional<QString> errorMessage;
    // The school course form at the top of the grid (editingCourse none: it adds), and the
    // school courses being deleted.
    bool showCourseForm = false;
    std::optional<CourseModel> editingCourse;
    QSet<qint64> deletingCourseIds;
    MaxCoursesIndex index;
    // Pending maxima by cell key, in the order first typed.
    QStringList pendingOrder;
    QHash<QString, MaxCoursesPendingEdit> pendingChanges;
    double hoursPerMaxTen = 1.0;
    bool studyHoursConfigConfirmed = false;
    QHash<qint64, double> studyHoursByCourse;
    bool savingStudyHoursConfig = false;
    // Weekly hours typed and not saved, by "<pair key>#<course id>", in the order typed.
    QStringList pendingStudyHoursOrder;
    QHash<QString, MaxCoursesPendingStudyHours> pendingStudyHours;
    QSet<QString> savingStudyHoursKeys;
};

class MaxCoursesGridState : public QObject {
    Q_OBJECT
public:
    static constexpr int kCacheSize = 16;
    static constexpr int kMaxConcurrentWrites = 6;

    explicit MaxCoursesGridState(MaxCoursesConfig config, QObject* parent = nullptr);
    ~MaxCoursesGridState() override;

    const MaxCoursesConfig& config() const { return m_config; }
    const MaxCoursesGridData& data() const { return m_data; }

    // The app's holders, found by the page in its view tree (either may be null).
    void attach(SectionCubit* sections, DegreeSchoolCubit* degreeSchools);
    // Rights and user, then the start-up lists.
    QCoro::Task<> start();
    QCoro::Task<> loadInitialData();
    QCoro::Task<> loadData(bool forceRefresh = false);

    std::optional<DegreeModel> activeDegree() const;
    bool usesDegreeSchoolContext() const;
    bool usesFixedContext() const;
    QList<LevelModel> filteredLevels() const;
    QList<OptionModel> filteredOptions() const;
    QList<CourseClassFilterOption> classFilterOptions() const;
    QList<LevelModel> levelsForFilter() const;
    QList<OptionModel> optionsForSelectedLevel() const;
    std::optional<QString> selectedClassKey() const;
    std::optional<QString> maxContextDegreeSchoolId() const;
    std::optional<QString> resolveDegreeSchoolId() const;
    QString cacheKey() const;
    int cachedGrids() const { return int(m_cacheOrder.size()); }

    // Teacher scope: the restricted teacher's classes for the selected pair, and a class chosen.
    QList<ClassRoomModel> teacherClassRoomsForCurrentCombo() const;
    bool isTitularOfRoom(const ClassRoomModel& classRoom) const;
    bool selectedTeacherClassIsTitular() const;
    void onTeacherClassRoomSelected(const ClassRoomModel& classRoom);
    QCoro::Task<> loadTitularClassScope();

    void onLevelChanged(std::optional<qint64> levelId);
    void onOptionChanged(std::optional<qint64> optionId);

    // Cells.
    bool canEditMaxValues() const;
    qint64 cellDisplayValue(const CourseModel& course, const MaxCoursesColumn& column) const;
    bool isPending(const CourseModel& course, const MaxCoursesColumn& column) const;
    double courseReferencePeriodMax(const CourseModel& course) const;
    double studyHoursDisplay(const CourseModel& course) const;
    // Records a typed value; the first period column fills the whole row (exams twice the value).
    void commitCellValue(const CourseModel& course, const MaxCoursesColumn& column, qint64 value);
    bool hasUnsavedChanges() const;
    int pendingCount() const { return int(m_data.pendingOrder.size()); }
    QCoro::Task<> savePendingChanges();
    // Asked before a save that lowers maxima under which marks stand (title, text); true sends
    // it. The page shows the question; without it the save goes on.
    std::function<QCoro::Task<bool>(QString title, QString text)> askBeforeSaving;

    // Weekly hours: typed by a school (degree-school context) as an override saved at once; the
    // scale itself is set by a super admin working without a degree school.
    bool canEditStudyHours() const;
    bool hasPendingStudyHours(const CourseModel& course) const;
    bool isSavingStudyHours(const CourseModel& course) const;
    int pendingStudyHoursCount() const { return int(m_data.pendingStudyHoursOrder.size()); }
    // The text of an hours cell: ignored unless it reads as 0 or more, else pending and saved.
    void submitStudyHoursInput(const CourseModel& course, const QString& text);
    QCoro::Task<bool> saveStudyHoursForCourse(CourseModel course, double hours);
    // Every pending value in turn; throws ApiException naming the first course that failed.
    QCoro::Task<> savePendingStudyHours();
    bool showsStudyHoursConfigCard() const;
    QCoro::Task<> saveStudyHoursConfig(double hoursPerMaxTen);

    // What the last change touched: the rows of these courses only, or everything (none).
    quint64 changeRevision() const { return m_changeRevision; }
    const std::optional<QSet<qint64>>& lastChangedCourses() const { return m_lastChangedCourses; }

    // Teaching flags.
    bool isCourseStudiedInAllScopeRooms(const CourseModel& course) const;
    bool isCourseShownOnBulletinInAllScopeRooms(const CourseModel& course) const;
    bool isInactiveColleagueCourse(const CourseModel& course) const;
    QCoro::Task<> setCourseStudiedInScope(CourseModel course, bool taught);
    QCoro::Task<> setCourseShownOnBulletinInScope(CourseModel course, bool shown);

    // Courses the degree school added itself: edited and deleted from their title cell; other
    // titles open the course when the screen can.
    bool canManageSchoolCourse(const CourseModel& course) const;
    bool isLinkedCourse(const CourseModel& course) const;
    void openCourse(const CourseModel& course) const;
    bool canShowAddCourseButton() const;
    void toggleAddCourseForm();
    void cancelCourseForm();
    // After the course form saved: the grid of the level and option it saved under (the pair
    // chosen in the form, when the grid showed another or none), else its own, asked again.
    void showSavedCourses(std::optional<qint64> levelId, std::optional<qint64> optionId);
    void startEditSchoolCourse(const CourseModel& course);
    // The delete itself, once the user confirmed it; the grid is reloaded after it.
    QCoro::Task<> deleteConfirmedSchoolCourse(CourseModel course);

    // The server's PDF of the selected class's maxima; empty bytes when nothing was printed.
    struct PrintJob {
        QString fileName;
        QByteArray bytes;
    };
    QCoro::Task<std::optional<PrintJob>> printMaxCourses();
    static QString printFileName(const QString& levelTitle, const QString& optionTitle);

    static inline const QString kSaveErrorPrefix = QStringLiteral("Erreur lors de la sauvegarde: ");
    static inline const QString kPrintErrorPrefix = QStringLiteral("Erreur lors de l'impression: ");

signals:
    void changed();
    // A message for the snack bar: kind 0 info, 1 success, 2 warning, 3 error.
    void notify(const QString& text, int kind, int durationMs);
    // The print request started (the page shows its progress box) or ended.
    void printing(bool running);

private:
    QCoro::Task<> loadClassCombinations();
    QCoro::Task<> loadCourseHoldersForScope(CourseClassFilterOption pair, int generation);
    QCoro::Task<> loadUntaughtCoursesForScope(int generation);
    QCoro::Task<> persistScopeTeachingFlags(CourseModel course, bool addUntaught, bool removeUntaught, bool addHidden,
                                            bool removeHidden, QHash<QString, QSet<qint64>> hidden,
                                            QHash<QString, QSet<qint64>> untaught, QString message);
    QCoro::Task<QString> courseApiId(CourseModel course);
    // The question about lowered maxima with marks under them; true when the save may go on.
    QCoro::Task<bool> confirmLoweredMaxima();
    void onSectionChanged();
    void clearCourseData(bool loading);
    // The scope's class rooms, their holders and their teaching flags.
    void clearScope();
    // No class chosen any more: the grid empties and a load under way is no longer wanted.
    void dropSelectedClass();
    void restoreInitialChoice();
    void applyLoadedSnapshot(const CourseClassFilterOption& pair, const MaxCoursesSnapshot& snapshot);
    void applyStudyHoursContext(const MaxCoursesContextModel& context);
    void storeCache(const QString& key, MaxCoursesSnapshot snapshot);
    void rebuildCaches();
    void syncSelectedClassFromFilters();
    void syncTeacherClassRoomForCombo();
    void applyClassRoomToFilters(const ClassRoomModel& classRoom);
    void applyTitularClassScopeToSelection();
    void applyOwnTaughtCoursesFilter();
    bool classRoomMatchesPair(const ClassRoomModel& classRoom, const CourseClassFilterOption& pair) const;
    std::optional<std::pair<LevelModel, OptionModel>> resolveLevelOptionFromClassRoom(const ClassRoomModel& c) const;
    bool isOwnTaughtCourse(const CourseModel& course) const;
    QString pairKeyOf(const CourseClassFilterOption& pair) const;
    void emitChanged() {
        ++m_changeRevision;
        m_lastChangedCourses.reset();
        emit changed();
    }
    void emitCoursesChanged(const QSet<qint64>& courseIds) {
        ++m_changeRevision;
        m_lastChangedCourses = courseIds;
        emit changed();
    }
    QCoro::Task<bool> saveStudyHoursEntry(QString key);
    QCoro::Task<> loadStudyHoursConfigIfNeeded(DegreeModel degree);
    std::optional<CourseClassFilterOption> studyHoursPair() const;
    std::optional<QString> studyHoursPairKey() const;
    const MaxCoursesPendingStudyHours* pendingStudyHoursOf(const CourseModel& course) const;

    MaxCoursesConfig m_config;
    MaxCoursesGridData m_data;
    QPointer<SectionCubit> m_sections;
    QPointer<DegreeSchoolCubit> m_degreeSchools;
    int m_loadGeneration = 0;
    int m_flagsGeneration = 0;
    int m_titularGeneration = 0;
    QHash<QString, MaxCoursesSnapshot> m_cache;
    QStringList m_cacheOrder;
    quint64 m_changeRevision = 0;
    std::optional<QSet<qint64>> m_lastChangedCourses;
    int m_studyHoursConfigRequest = 0;
    std::shared_ptr<QHash<qint64, QString>> m_courseApiIds = std::make_shared<QHash<qint64, QString>>();
};
