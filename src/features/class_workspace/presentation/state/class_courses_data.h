// The courses of the class shown in a workspace, shared by its courses, grading and timetable tabs:
// the programme courses of the class's level and option with their study domains, the period and
// exam columns, the maximum points per course, the weekly hours, the class's untaught and hidden
// flags (kept as the server sent them, so a change adds or removes one course only), the course
// holders of the class, and every edit the courses grid sends (maxima, weekly hours, the two
// switches, the holder). One instance per workspace (`of`), loaded once; a class change clears it
// and drops the answers still travelling for the old class.
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic/data/models/max_exam_model.h"
#include "features/academic/data/models/max_period_model.h"
#include "features/academic/data/models/period_model.h"
#include "features/academic/data/models/study_domain_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_holder_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/max_courses/domain/max_courses_grid.h"

#include "core/utils/course_api_id.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class ClassRoomDetailContent;
class ClassWorkspaceState;
struct MaxCoursesContextModel;

class ClassCoursesData : public QObject {
    Q_OBJECT
public:
    // The instance of a workspace, made on first use as its child.
    static ClassCoursesData* of(ClassRoomDetailContent& workspace);

    ClassCoursesData(ClassWorkspaceState* state, bool coursesOnly, QWidget* anchor, QObject* parent);

    // Why a typed value was kept without being sent.
    static inline const QString kNoYearForMaximum =
        QStringLiteral("Année scolaire indisponible : le maximum n'est pas encore enregistré.");
    static inline const QString kMissingContextForHours = QStringLiteral(
        "Heures non enregistrées : l'année scolaire, le niveau, l'option ou la section de la classe manque.");

    // Loading.
    QCoro::Task<> loadCourses();
    bool isLoadingCourses() const { return m_loadingCourses; }
    bool coursesLoaded() const { return m_coursesLoaded; }
    const std::optional<QString>& coursesError() const { return m_coursesError; }
    QCoro::Task<> loadUntaughtCourses();
    QCoro::Task<> loadClassCourseHolders();
    // Spreads a max-courses answer over the courses, columns, maxima and weekly hours (the load's
    // own step, also what a benchmark feeds); forgets every unsaved value.
    void applyMaxCoursesContext(const MaxCoursesContextModel& context);

    // What was loaded.
    const QList<CourseModel>& allCourses() const { return m_allCourses; }
    const QList<CourseModel>& courses() const { return m_courses; }
    const QList<CourseModel>& filteredCourses() const { return m_filteredCourses; }
    const QList<StudyDomainModel>& studyDomains() const { return m_studyDomains; }
    const QList<PeriodModel>& periods() const { return m_periods; }
    const QList<ExamModel>& exams() const { return m_exams; }
    const QList<MaxCoursesColumn>& columns() const { return m_columns; }
    const QHash<qint64, QList<MaxPeriodModel>>& maxPeriodsByCourse() const { return m_maxPeriodsByCourse; }
    const QHash<qint64, QList<MaxExamModel>>& maxExamsByCourse() const { return m_maxExamsByCourse; }
    const QHash<qint64, double>& weeklyHoursByCourse() const { return m_weeklyHours; }
    const QSet<qint64>& untaughtCourseIds() const { return m_untaught; }
    const QSet<qint64>& bulletinHiddenCourseIds() const { return m_hidden; }
    bool flagsLoaded() const { return m_flagsLoaded; }
    const std::optional<QString>& flagsError() const { return m_flagsError; }
    const QList<CourseHolderModel>& classCourseHolders() const { return m_holders; }
    bool isLoadingClassCourseHolders() const { return m_loadingHolders; }
    // Why the class's course holders could not be read (none once they were).
    const std::optional<QString>& holdersError() const { return m_holdersError; }
    CourseApiId::Cache courseApiUuidCache() const { return m_uuidCache; }
    ClassWorkspaceState* workspaceState() const { return m_state; }
    // The class the courses belong to: the reloaded class of the courses-only mode, else the
    // workspace's displayed class.
    const ClassRoomModel& classRoom() const;

    void setCourseSearch(const QString& text);

    // Lookups.
    bool isCourseStudiedInClass(const CourseModel& course) const { return !m_untaught.contains(course.id); }
    bool isCourseShownOnBulletin(const CourseModel& course) const { return !m_hidden.contains(course.id); }
    std::optional<CourseHolderModel> holderForCourseInThisClass(const CourseModel& course) const;
    static QString holderTeacherName(const CourseHolderModel& holder);
    std::optional<CourseModel> courseByLocalId(qint64 id) const;
    // Locked for a titular teacher of restricted scope: a colleague's course, or one without holder.
    bool isInactiveColleagueCourse(const CourseModel& course) const;
    // The section the requests name: the selected degree school, else the class's.
    std::optional<QString> selectedDegreeSchoolId() const;

    // Cells of the maximum points.
    qint64 cellDisplayValue(const CourseModel& course, const MaxCoursesColumn& column) const;
    bool isCellPending(const CourseModel& course, const MaxCoursesColumn& column) const;
    qint64 firstPeriodMax(const CourseModel& course) const;
    QList<CourseModel> sortedByFirstPeriod(const QList<CourseModel>& courses) const;
    bool lessByFirstPeriod(const CourseModel& a, const CourseModel& b) const;

    // Editing (nothing without the right to edit maxima; the switches need loaded flags).
    void commitCellValue(const CourseModel& course, const MaxCoursesColumn& column, qint64 value);
    double studyHoursShown(const CourseModel& course) const;
    bool hasPendingStudyHours(const CourseModel& course) const { return m_pendingHours.contains(course.id); }
    bool isSavingStudyHours(const CourseModel& course) const { return m_savingHours.contains(course.id); }
    // The text typed in an hours cell; ignored unless it reads as 0 or more.
    void submitStudyHoursInput(const CourseModel& course, const QString& text);
    QCoro::Task<bool> saveStudyHoursForCourse(CourseModel course, double hours);
    bool isSavingCourseTeachingFlags() const { return m_savingFlags; }
    bool switchesEnabled(const CourseModel& course) const;
    QCoro::Task<> setCourseStudiedInClass(CourseModel course, bool taught);
    QCoro::Task<> setCourseShownOnBulletin(CourseModel course, bool shown);
    // Creates the chosen teacher's holder first, then deactivates the other active holders.
    QCoro::Task<bool> assignCourseHolder(CourseModel course, QString teacherId, QString teacherName);

    // What the last change touched: these courses only, or everything (none).
    const std::optional<QSet<qint64>>& lastChangedCourses() const { return m_lastChanged; }

    int untaughtCoursesCount() const { return int(m_untaught.size()); }
    // The course's API UUID through the workspace's cache (fetched once when the course lacks one).
    QCoro::Task<QString> resolveCourseUuid(CourseModel course);

signals:
    void changed();

private:
    struct CellSave {
        qint64 latest = 0;
        bool running = false;
        QString createUuid;  // kept until the cell's record is created
    };
    struct FlagsChange {
        QSet<qint64> untaught;
        QSet<qint64> hidden;
        QString message;
    };

    void resetForClass();
    QList<CourseModel> enrichCoursesStudyDomains(const QList<CourseModel>& courses) const;
    void applyOwnTaughtCoursesFilter();
    void applyCourseFilters();
    bool isTitularOfViewedClass() const;
    void emitChanged();
    void emitCoursesChanged(const QSet<qint64>& ids);
    QCoro::Task<> resolveCourseUuids(QList<CourseModel> courses);
    QCoro::Task<> saveCell(QString key, CourseModel course, MaxCoursesColumn column);
    QCoro::Task<> persistCourseTeachingFlags(CourseModel course, FlagsChange change, bool untaughtChanged,
                                             bool hiddenChanged);

    ClassWorkspaceState* m_state;
    bool m_coursesOnly;
    QPointer<QWidget> m_anchor;
    QString m_classKey;
    int m_generation = 0;
    bool m_loadingCourses = false;
    bool m_coursesLoaded = false;
    std::optional<QString> m_coursesError;
    std::optional<ClassRoomModel> m_reloadedClass;
    QList<CourseModel> m_allCourses;
    QList<CourseModel> m_courses;
    QList<CourseModel> m_filteredCourses;
    QString m_search;
    QList<StudyDomainModel> m_studyDomains;
    QList<PeriodModel> m_periods;
    QList<ExamModel> m_exams;
    QList<MaxCoursesColumn> m_columns;
    QHash<qint64, QList<MaxPeriodModel>> m_maxPeriodsByCourse;
    QHash<qint64, QList<MaxExamModel>> m_maxExamsByCourse;
    QHash<qint64, double> m_weeklyHours;
    QSet<qint64> m_untaught;
    QSet<qint64> m_hidden;
    QStringList m_serverUntaught;  // the server's lists as received
    QStringList m_serverHidden;
    bool m_flagsLoaded = false;
    std::optional<QString> m_flagsError;
    int m_flagsRequest = 0;
    bool m_savingFlags = false;
    QList<CourseModel> m_flagCourses;  // the courses the flag ids were matched against
    QList<CourseHolderModel> m_holders;
    bool m_loadingHolders = false;
    std::optional<QString> m_holdersError;
    int m_holdersRequest = 0;
    CourseApiId::Cache m_uuidCache;
    // Unsaved maxima by cell key, in the order first typed.
    QStringList m_pendingOrder;
    QHash<QString, qint64> m_pending;
    QHash<QString, CellSave> m_cellSaves;
    QHash<qint64, double> m_pendingHours;
    QSet<qint64> m_savingHours;
    QHash<qint64, QString> m_holderCreateUuid;  // one per course until its holder is created
    std::optional<QSet<qint64>> m_lastChanged;
};
