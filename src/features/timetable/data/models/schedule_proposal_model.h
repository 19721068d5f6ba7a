// A timetable proposal or analysis as the server computes it, turned into records keyed by the
// app's local ids, and the payloads the planner sends back (drafts, whole class timetables).
// Readers never throw on a missing or mistyped value: what cannot be tied to a known class,
// course, day or hour is dropped at the smallest level.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/courses/data/models/course_model.h"
#include "features/teacher_loads/data/models/tronc_commun_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/domain/schedule_teacher_occupancy.h"
#include "features/timetable_rules/data/models/study_day_model.h"
#include "features/timetable_rules/data/models/study_hour_model.h"

#include "core/utils/json.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// One course in one cell of one class's week, in local ids.
struct ScheduleProposalPlacement {
    qint64 courseId = 0;
    qint64 studyDayId = 0;
    qint64 studyHourId = 0;
    bool operator==(const ScheduleProposalPlacement&) const = default;
};

struct ScheduleProposalResult {
    QHash<qint64, int> requiredSlotsByCourse;
    QHash<qint64, int> assignedSlotsByCourse;
    QList<qint64> overflowCourseIds;
    int totalAvailableSlots = 0;
    int totalRequiredSlots = 0;
    bool hasOverflow() const { return !overflowCourseIds.isEmpty(); }
};

struct ScheduleProposalClassView {
    qint64 classRoomId = 0;
    QList<ScheduleProposalPlacement> placements;
    ScheduleProposalResult result;
};

struct ScheduleProposalAnomaly {
    QString type;
    QString teacherName = QStringLiteral("Enseignant");
    qint64 studyDayId = 0;
    qint64 studyHourId = 0;
    QList<qint64> classRoomIds;
    QList<qint64> courseIds;
    QString message;
    QStringList restDays;
    QStringList unavailableHours;
    QString severity;
    std::optional<qint64> suggestedStudyDayId;
    std::optional<qint64> suggestedStudyHourId;

    bool isError() const;
    bool isResolvable() const;
    bool needsEngineResolve() const { return isError() && !isResolvable(); }
    bool matchesPlacement(qint64 classRoomId, const ScheduleProposalPlacement& placement) const;
};

// An hour the server proposes to open in a teacher's weekly availability (API ids).
struct ScheduleProposedAvailability {
    QString userId;
    QString teacherName = QStringLiteral("Enseignant");
    QString studyDayId;
    QString studyHourId;
    QString studyDayLabel;
    QString studyHourLabel;

    static ScheduleProposedAvailability fromJson(const JsonObject& json);
    bool isPersistable() const { return !userId.isEmpty() && !studyDayId.isEmpty() && !studyHourId.isEmpty(); }
};

// A course of a class that no teacher holds (API ids).
struct ScheduleProposalUnassignedCourse {
    QString courseId;
    QString courseTitle = QStringLiteral("Cours");
    QString classRoomId;
    QString classRoomTitle = QStringLiteral("Classe");
    double studyHours = 0;
    bool isValid = true;

    static ScheduleProposalUnassignedCourse fromJson(const JsonObject& json);
    QString pairKey() const { return courseId + u'|' + classRoomId; }
};

struct ScheduleProposalImplication {
    QString message;
    static ScheduleProposalImplication fromJson(const JsonObject& json);
};

struct ScheduleProposalQuality {
    QString label;
    static ScheduleProposalQuality fromJson(const Json& json);
};

struct ScheduleProposalResolution {
    QString summary;
    QList<ScheduleProposalImplication> implications;
    std::optional<ScheduleProposalQuality> quality;
    int done = 0;
    int total = 0;
    bool stopped = false;
    QString stoppedLabel;

    static ScheduleProposalResolution fromJson(const Json& json);
};

struct ScheduleProposalTroncItem {
    QString courseId;
    QString classRoomId;
    static ScheduleProposalTroncItem fromJson(const JsonObject& json);
};

// One teacher giving one course to several classes in the same slot.
struct ScheduleProposalTroncGroup {
    QString id;
    QString teacherId;
    int colorIndex = 0;
    QString label;
    QList<ScheduleProposalTroncItem> items;

    static ScheduleProposalTroncGroup fromJson(const JsonObject& json);
    static ScheduleProposalTroncGroup fromSaved(const TroncCommunSavedGroup& saved);
};

struct ScheduleProposalAlternative {
    int rank = 0;
    bool selected = false;
    QString tieBreak;
    QString label;
    int conflicts = 0;
    QMap<qint64, QList<ScheduleProposalPlacement>> placementsByClass;
};

struct ScheduleProposalView {
    QList<ClassRoomModel> classRooms;
    QList<ClassRoomModel> filterClassRooms;
    QList<CourseModel> courses;
    QList<StudyDayModel> studyDays;
    QList<StudyHourModel> studyHours;
    QList<ScheduleModel> schedules;
    QList<ScheduleProposalClassView> classes;
    QList<ScheduleProposalAnomaly> anomalies;
    ScheduleTeacherOccupancy teacherOccupancy;
    QHash<qint64, QHash<qint64, double>> weeklyHoursByClass;
    QList<ScheduleProposalUnassignedCourse> unassignedCourses;
    QList<ScheduleProposedAvailability> proposedAvailabilities;
    ScheduleProposalResolution resolution;
    QList<ScheduleProposalTroncGroup> troncGroups;
    QList<ScheduleProposalAlternative> alternatives;

    // `json` is the answer's "data" object; the lists are the caller's own records, used when the
    // answer lacks them and to resolve its references. Throws std::invalid_argument only for a
    // slot of "schedules" that its reader refuses.
    static ScheduleProposalView fromJson(const JsonObject& json, const QList<ClassRoomModel>& classRooms = {},
                                         const QList<CourseModel>& courses = {},
                                         const QList<StudyDayModel>& studyDays = {},
                                         const QList<StudyHourModel>& studyHours = {});
};

// Payloads the planner builds with API ids.
struct ScheduleProposalPlacementPayload {
    QString courseId;
    QString studyDayId;
    QString studyHourId;
    JsonObject toJson() const;
};

struct ScheduleProposalClassPayload {
    QString classRoomId;
    QList<ScheduleProposalPlacementPayload> placements;
    JsonObject toJson() const;
};

struct ScheduleSlotSyncPayload {
    QString studyDayId;
    QString studyHourId;
    QString courseId;
    // A fresh version-4 "uuid" at every call.
    JsonObject toJson() const;
};

struct ScheduleClassRoomSyncPayload {
    QString classRoomId;
    QList<ScheduleSlotSyncPayload> schedules;
    JsonObject toJson() const;
};

// The server has no bulk route (status 404 or 405): the planner saves class by class.
class ScheduleBulkSyncNotAvailableException : public std::exception {
public:
    const char* what() const noexcept override { return "ScheduleBulkSyncNotAvailableException"; }
    QString toString() const { return QStringLiteral("ScheduleBulkSyncNotAvailableException"); }
};
