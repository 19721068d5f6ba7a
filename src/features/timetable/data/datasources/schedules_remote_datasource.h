// The client of the timetable routes: slots, one slot's creation and deletion, and the server's
// timetable documents. Failures reach the caller as the client's ApiException, or as an
// ApiException with the French text of the call when the answer refuses; a document route the
// server lacks raises one of the two marker exceptions so that the screen builds the sheet itself.
#pragma once

#include "features/teacher_loads/data/models/tronc_commun_model.h"
#include "features/timetable/data/models/schedule_model.h"

#include "core/network/api_client.h"
#include "core/network/binary_download.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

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
    // POST /schedules with a new uuid; "allow_conflicts" only when asked.
    QCoro::Task<ScheduleModel> createSchedule(std::optional<QString> classRoomId, QString courseId,
                                              QString studyDayId, QString studyHourId,
                                              bool allowConflicts = false) const;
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
    QCoro::Task<TroncCommunOverview> getTroncCommun(QString degreeSchoolId, std::optional<QString> levelId = std::nullopt,
                                                    std::optional<QString> optionId = std::nullopt,
                                                    std::optional<QString> classRoomId = std::nullopt) const;

    // Status 404 or 405, or a message naming a missing method or endpoint.
    static bool isMissingRoute(const ApiException& error);

private:
    QCoro::Task<BinaryDownload> sheetPdf(QString url, Json body) const;
    ApiClient m_client;
};
