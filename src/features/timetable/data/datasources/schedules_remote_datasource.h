// The client of every timetable route: slots, a section's timetable context, one slot's creation
// and deletion, the server's timetable documents, and what planning needs (proposals and their
// analysis, generation jobs, the weekly availability check, teacher priority, common-core groups,
// proposed availabilities, whole class timetables, courses without teacher). Failures reach the
// caller as the client's ApiException, or as an ApiException with the French text of the call
// when the answer refuses; a document route the server lacks raises one of the two marker
// exceptions so that the screen builds the sheet itself.
#pragma once

#include "features/teacher_loads/data/models/teacher_weekly_hours_model.h"
#include "features/teacher_loads/data/models/tronc_commun_model.h"
#include "features/timetable/data/models/schedule_context_model.h"
#include "features/timetable/data/models/schedule_model.h"
#include "features/timetable/data/models/schedule_proposal_model.h"
#include "features/timetable/data/models/timetable_generation_model.h"
#include "features/timetable/data/models/unassigned_courses_bundle.h"
#include "features/timetable_rules/data/models/recovery_check_result.h"
#include "features/timetable_rules/data/models/teacher_availability_model.h"

#include "core/network/api_client.h"
#include "core/network/binary_download.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

class ApiException;

// The server has no route for the class or teacher timetable document.
class TimetableSheetPdfUnavailableException : public std::exception {
public:
    const char* what() const noexcept override { return "TimetableSheetPdfUnavailableException"; }
    QString toString() const { return QStringLiteral("TimetableSheetPdfUnavailableException"); }
};

// The server has neither route for the course-attribution document.
class CourseAttributionsPdfUnavailableException : public std::exception {
public:
    const char* what() const noexcept override { return "CourseAttributionsPdfUnavailableException"; }
    QString toString() const { return QStringLiteral("CourseAttributionsPdfUnavailableException"); }
};

class SchedulesRemoteDataSource {
public:
    explicit SchedulesRemoteDataSource(ApiClient client = {}) : m_client(std::move(client)) {}

    static inline const QString kScheduleRelations =
        QStringLiteral("course,classRoom.level,classRoom.option,studyHour,studyDay");

    // GET /schedules: the first page of at most 200 slots, with their relations.
    QCoro::Task<QList<ScheduleModel>> getSchedules() const;
    // GET the section's timetable context, narrowed to what is given; 90 s to answer.
    QCoro::Task<ScheduleContextModel> getSchedulesContext(QString degreeSchoolId,
                                                          std::optional<QString> levelId = std::nullopt,
                                                          std::optional<QString> optionId = std::nullopt,
                                                          std::optional<QString> classRoomId = std::nullopt,
                                                          std::optional<QString> teacherId = std::nullopt) const;
    // POST /schedules; "allow_conflicts" only when asked. `uuid` is the client's id of the new slot:
    // a retry with the same one names the same slot on the server. A fresh one when none is given.
    QCoro::Task<ScheduleModel> createSchedule(std::optional<QString> classRoomId, QString courseId, QString studyDayId,
                                              QString studyHourId, bool allowConflicts = false,
                                              std::optional<QString> uuid = std::nullopt) const;
    // DELETE /schedules/{id}; callers pass the slot's apiRouteId.
    QCoro::Task<> deleteSchedule(QString id) const;

    QCoro::Task<BinaryDownload> downloadClassSchedulePdf(QStringList classRoomIds, QString degreeSchoolId) const;
    QCoro::Task<BinaryDownload> downloadTeacherSchedulePdf(QString degreeSchoolId, QStringList teacherIds) const;
    // No fallback: every failure reaches the caller.
    QCoro::Task<BinaryDownload> downloadInstitutionSchedulePdf(QStringList classRoomIds, QString degreeSchoolId,
                                                               QString pageFormat) const;
    // The weekly-hours document route first, then the older attributions route.
    QCoro::Task<BinaryDownload> downloadCourseAttributionsPdf(QString degreeSchoolId, QStringList teacherIds) const;

    // GET /schedules/tronc-commun: the degree school's common-core overview, narrowed to a level,
    // an option or a class when given. A "data" that is not an object refuses like a failed answer.
    QCoro::Task<TroncCommunOverview> getTroncCommun(QString degreeSchoolId,
                                                    std::optional<QString> levelId = std::nullopt,
                                                    std::optional<QString> optionId = std::nullopt,
                                                    std::optional<QString> classRoomId = std::nullopt) const;

    // POST a common-core group of one teacher; `groupId` names an existing group to replace.
    QCoro::Task<> saveTroncCommun(QString degreeSchoolId, std::optional<QString> groupId,
                                  QList<std::pair<QString, QString>> classRoomCoursePairs, QString teacherUserId) const;
    QCoro::Task<> deleteTroncCommun(QString degreeSchoolId, QString groupId) const;

    // GET the section's courses without teacher, without the invalid ones and those a class does
    // not teach (left unfiltered by teaching when that list cannot be read).
    QCoro::Task<UnassignedCoursesBundle> getUnassignedCourses(QString degreeSchoolId, std::optional<QString> levelId,
                                                              std::optional<QString> optionId,
                                                              std::optional<QString> classRoomId = std::nullopt) const;

    // The scope's current placements as a proposal (existing slots preferred, load only).
    QCoro::Task<ScheduleProposalView> proposeSchedules(QString degreeSchoolId, QString levelId, QString optionId) const;
    // The planner's drafts, for the server to list anomalies; the lists fill in what the answer lacks.
    QCoro::Task<ScheduleProposalView> analyzeScheduleProposal(
        std::optional<QString> classRoomId, QList<ClassRoomModel> classRooms,
        QList<ScheduleProposalClassPayload> drafts, QList<CourseModel> courses, QString degreeSchoolId, QString levelId,
        QString optionId, QList<StudyDayModel> studyDays, QList<StudyHourModel> studyHours) const;

    QCoro::Task<TimetableGenerationStatus> startTimetableGeneration(
        std::optional<QList<ScheduleProposalClassPayload>> drafts, QString degreeSchoolId,
        std::optional<QString> levelId, std::optional<QString> optionId, std::optional<QStringList> regenerateClassIds,
        std::optional<QString> schoolYearId, QStringList teacherPriorityIds) const;
    QCoro::Task<TimetableGenerationStatus> getTimetableGeneration(QString generationId) const;
    QCoro::Task<QList<TimetableSolutionView>> getTimetableSolutions(QString generationId) const;
    QCoro::Task<TimetableGenerationStatus> cancelTimetableGeneration(QString generationId) const;

    // The weekly availability check ("Vérifier", or "Proposer" with `propose`). A check the server
    // is still computing is waited for (up to 360 s); a proposal still computing comes back pending.
    QCoro::Task<RecoveryCheckResult> recoveryCheck(QString degreeSchoolId, QStringList excludeKeys, bool propose,
                                                   QList<TeacherAvailabilityModel> teacherAvailabilities,
                                                   QStringList teacherPriorityIds) const;

    // The teachers with their scheduling priority; the device's stored order stands in when the
    // server gives none. Only the weekly-hours fallback can fail.
    QCoro::Task<QList<TeacherWeeklyHoursModel>> getTeacherPriority(QString degreeSchoolId) const;
    QCoro::Task<QList<TeacherWeeklyHoursModel>> saveTeacherPriority(QString degreeSchoolId,
                                                                    QStringList teacherIds) const;

    // What the planner's availability proposals open in the teachers' weekly availability. Returns
    // the user ids of the teachers left unchanged (no availability record, or not configured).
    QCoro::Task<QStringList> applyProposedAvailabilities(QString degreeSchoolId,
                                                         QList<ScheduleProposedAvailability> proposals) const;

    // POST whole class timetables at once; ScheduleBulkSyncNotAvailableException when the server
    // has no such route.
    QCoro::Task<QList<ScheduleModel>> syncSchedulesBulk(QList<ScheduleClassRoomSyncPayload> classes) const;

    // Status 404 or 405, or a message naming a missing method or endpoint.
    static bool isMissingRoute(const ApiException& error);
    // The teachers with the stored order applied as their priority (rank = position + 1).
    static QList<TeacherWeeklyHoursModel> applyLocalPriority(const QList<TeacherWeeklyHoursModel>& teachers,
                                                             const QStringList& orderedIds);

    // Tests stand for the school's own server (its addresses need a fixed port); none: the real mode.
    static void setSchoolServerModeForTests(std::optional<bool> local);
    // How long a check is waited for, and the pause between two reads of its job (360 s and 1 s).
    static void setRecoveryCheckTimingForTests(std::chrono::milliseconds wait, std::chrono::milliseconds pause);

private:
    QCoro::Task<BinaryDownload> sheetPdf(QString url, Json body) const;
    QCoro::Task<ScheduleProposalView> postProposal(QString url, JsonObject body, QList<ClassRoomModel> classRooms,
                                                   QList<CourseModel> courses, QList<StudyDayModel> studyDays,
                                                   QList<StudyHourModel> studyHours) const;
    QCoro::Task<RecoveryCheckResult> pollRecoveryCheck(QString generationId, QString label) const;
    QCoro::Task<QList<TeacherWeeklyHoursModel>> teachersWithLocalPriority(QString degreeSchoolId) const;
    QCoro::Task<QStringList> applyProposedAvailabilitiesViaExistingApi(
        QString degreeSchoolId, QList<ScheduleProposedAvailability> proposals) const;
    ApiClient m_client;
};
