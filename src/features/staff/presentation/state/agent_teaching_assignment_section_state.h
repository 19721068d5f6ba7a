// What the teaching-assignment block of an agent holds: what the degree school offers (classes,
// courses valid for them, the courses a class does not take), what other teachers hold, and the
// edited teacher's titular classes and course-class pairs as edited. Edits stay in memory until
// applyForUser, which writes only the difference and never touches what another teacher holds.
//
// The section widget draws it (changed()) and the hosts show the open picker in place of their
// content (pickerOpenChanged()).
#pragma once

#include "features/staff/domain/course_class_matching.h"

#include "features/academic/data/models/school_year_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/courses/data/models/max_courses_context_model.h"
#include "features/teacher_loads/data/models/tronc_commun_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct CourseHolderModel;

// One course given by the edited teacher in one class.
struct AgentCourseClassAssignment {
    ClassRoomModel classRoom;
    CourseModel course;
    std::optional<QString> holderId;  // none for a pair added here and not saved yet

    // "<class route key>::<course route key>": two assignments with the same key are one pair.
    QString key() const;
};

struct OccupiedBy {
    QString teacherName;
};

enum class AssignmentPickerKind { None, Titular, Courses };

class AgentTeachingAssignmentSectionState : public QObject {
    Q_OBJECT
public:
    AgentTeachingAssignmentSectionState(QString degreeSchoolId, std::optional<QString> userRouteId, bool editable,
                                        QObject* parent = nullptr);
    ~AgentTeachingAssignmentSectionState() override;

    // A new degree school or user reloads; the same ones change nothing.
    void setScope(const QString& degreeSchoolId, const std::optional<QString>& userRouteId);
    void setEditable(bool editable);

    QCoro::Task<> load(bool force = false);
    // Writes the difference with what was loaded for that user; the reports of the writes that did
    // not go through, one per line, or none. Fails only when no school year can be read.
    QCoro::Task<std::optional<QString>> applyForUser(QString userRouteId);
    // Whether the edits differ from what was loaded (or last saved).
    bool hasChanges() const;
    // The writes of the last save that the server refused (the pairs left alone for another
    // teacher are not counted): a retry sends only those.
    int lastSaveFailureCount() const { return m_lastSaveFailures; }

    // Main view.
    void removeAssignment(const QString& key);
    void setTitularClasses(const QList<ClassRoomModel>& classes);
    void clearTitularClasses();

    // Pickers.
    void openTitularClassPicker();
    void openCourseAssignmentPicker();
    void closeOpenPicker();
    void confirmTitularPicker(bool clear);
    QCoro::Task<> confirmCoursePicker();
    void setPickerShowFilters(bool shown);
    void setPickerShowSearch(bool shown);
    void setPickerSearchText(const QString& text);
    void choosePickerLevel(const std::optional<QString>& levelKey);
    void choosePickerOption(const std::optional<QString>& optionKey);
    void choosePickerClass(const std::optional<QString>& classId);
    void setPickerTitularTicked(const QString& classKey, bool ticked);
    void setPickerCourseTicked(const QString& assignmentKey, bool ticked);
    bool matchesPickerSearch(const QString& title) const;
    QCoro::Task<> refreshCourseMetas();

    // Rules read by the views and the save.
    std::optional<OccupiedBy> occupiedByOther(const ClassRoomModel& classRoom, const CourseModel& course) const;
    bool isAlreadyAssignedToCurrent(const ClassRoomModel& classRoom, const CourseModel& course) const;
    bool courseIsValidForClass(const CourseModel& course, const ClassRoomModel& classRoom) const;
    bool matchesCurrentUser(const QList<std::optional<QString>>& candidates) const;
    std::optional<QString> classTeacherRouteId(const ClassRoomModel& classRoom) const;
    std::optional<QString> otherClassTitularName(const ClassRoomModel& classRoom) const;
    bool isTitular(const ClassRoomModel& classRoom) const;
    QList<AgentCourseClassAssignment> visibleCourseAssignments() const;
    // The candidate class of the course picker that is the chosen one, else none.
    std::optional<ClassRoomModel> effectivePickerClass() const;
    QList<CourseModel> visiblePickerCourses() const;

    // Weekly hours.
    struct CourseMeta {
        double weeklyHours = 0.0;
        double referenceMax = 0.0;
    };
    struct TroncAssignmentGroup {
        TroncCommunSavedGroup group;
        QList<AgentCourseClassAssignment> assignments;
    };
    std::optional<CourseMeta> metaForAssignment(const AgentCourseClassAssignment& assignment) const;
    std::optional<TroncCommunSavedGroup> troncGroupFor(const AgentCourseClassAssignment& assignment) const;
    QList<TroncAssignmentGroup> troncCommunAssignments() const;
    double totalAssignedHours() const;

    // Loaders, shared with the tests.
    static CourseClassMatching::UntaughtIndex indexInvalidCoursesByClass(const QList<ClassRoomModel>& classes,
                                                                         const QHash<QString, QStringList>& answer);
    static std::optional<ClassRoomModel> findClassRoom(const QList<ClassRoomModel>& classes, const QString& idText,
                                                       qint64 numericId);
    static std::optional<CourseModel> findCourse(const QList<CourseModel>& courses, const QString& idText,
                                                 qint64 numericId);
    static QString holderTeacherName(const CourseHolderModel& holder);

    // State.
    const QString& degreeSchoolId() const { return m_degreeSchoolId; }
    const std::optional<QString>& userRouteId() const { return m_userRouteId; }
    bool editable() const { return m_editable; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const QList<ClassRoomModel>& classRooms() const { return m_classRooms; }
    const QList<CourseModel>& courses() const { return m_courses; }
    const CourseClassMatching::UntaughtIndex& invalidCourseIdsByClass() const { return m_invalidCourseIdsByClass; }
    const QList<ClassRoomModel>& titularClasses() const { return m_titularClasses; }
    const QList<AgentCourseClassAssignment>& assignments() const { return m_assignments; }
    const QHash<QString, OccupiedBy>& occupied() const { return m_occupied; }
    bool isLoadingCourseMetas() const { return m_loadingCourseMetas; }
    AssignmentPickerKind pickerKind() const { return m_pickerKind; }
    const std::optional<QString>& pickerLevelKey() const { return m_pickerLevelKey; }
    const std::optional<QString>& pickerOptionKey() const { return m_pickerOptionKey; }
    const QSet<QString>& pickerTitularSelection() const { return m_pickerTitularSelection; }
    const QSet<QString>& pickerCourseSelection() const { return m_pickerCourseSelection; }
    bool pickerShowFilters() const { return m_pickerShowFilters; }
    bool pickerShowSearch() const { return m_pickerShowSearch; }
    const QString& pickerSearchText() const { return m_pickerSearchText; }

signals:
    void changed();
    void pickerOpenChanged(bool open);
    // A line the section shows in a snack bar (a class refused as titular).
    void notice(const QString& text);

private:
    QString scopeKey() const;
    void setPickerKind(AssignmentPickerKind kind);
    void notifyPicker();
    void resetPickerInputs();
    bool holderBelongsToCurrentUser(const CourseHolderModel& holder) const;
    QCoro::Task<> refreshTroncCommun();

    QString m_degreeSchoolId;
    std::optional<QString> m_userRouteId;
    bool m_editable = false;

    bool m_loading = true;
    std::optional<QString> m_error;
    std::optional<QString> m_loadedScopeKey;
    int m_loadGeneration = 0;
    std::optional<SchoolYearModel> m_schoolYear;
    QList<ClassRoomModel> m_classRooms;
    QList<CourseModel> m_courses;
    CourseClassMatching::UntaughtIndex m_invalidCourseIdsByClass;
    QList<ClassRoomModel> m_titularClasses;
    QList<ClassRoomModel> m_initialTitularClasses;
    std::optional<QString> m_titularLevelKey;
    std::optional<QString> m_titularOptionKey;
    QList<AgentCourseClassAssignment> m_assignments;
    QList<AgentCourseClassAssignment> m_initialAssignments;
    QHash<QString, OccupiedBy> m_occupied;
    QHash<QString, MaxCoursesContextModel> m_courseMetaContexts;
    QSet<QString> m_courseMetaAsked;  // level-option keys on their way: a refresh meanwhile does not ask again
    int m_courseMetaRuns = 0;
    bool m_loadingCourseMetas = false;
    QHash<QString, TroncCommunSavedGroup> m_troncGroups;

    AssignmentPickerKind m_pickerKind = AssignmentPickerKind::None;
    std::optional<QString> m_pickerLevelKey;
    std::optional<QString> m_pickerOptionKey;
    std::optional<ClassRoomModel> m_pickerClassRoom;
    QSet<QString> m_pickerTitularSelection;
    QSet<QString> m_pickerCourseSelection;
    bool m_pickerShowFilters = false;
    bool m_pickerShowSearch = false;
    QString m_pickerSearchText;
    // The client uuid of each holder being created, by pair key, kept until the server has it: a
    // retry after a lost answer is the same holder.
    QHash<QString, QString> m_pendingHolderUuids;
    int m_lastSaveFailures = 0;
};
