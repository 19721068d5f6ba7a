// The server's roll calls of a class: the week context of the class tab, a new roll call, and the
// records of a saved one replaced.
//
// A refused answer throws an ApiException with the server's message, else the call's French text;
// transport and HTTP failures come through as the client's ApiException.
#pragma once

#include "features/attendance/data/models/attendance_lesson.h"
#include "features/attendance/data/models/attendance_session_model.h"

#include "core/network/api_client.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QString>

#include <optional>

class AttendanceSessionsRemoteDataSource {
public:
    explicit AttendanceSessionsRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // GET /attendance-sessions/context?class_room_id&attendance_date&from_date&to_date
    // [&school_year_id][&course_id].
    QCoro::Task<AttendanceSessionContextModel> getContext(QDate attendanceDate, QString classRoomId,
                                                          std::optional<QString> courseId, QDate fromDate,
                                                          std::optional<QString> schoolYearId, QDate toDate) const;
    // POST /attendance-sessions {class_room_id, school_year_id, attendance_date, records[, course_id]
    // [, study_hour_id, start_time]}: the lesson of the day the call is for, when it names one.
    QCoro::Task<AttendanceSessionModel> createSession(QDate attendanceDate, QString classRoomId,
                                                      std::optional<QString> courseId, JsonArray records,
                                                      QString schoolYearId,
                                                      std::optional<AttendanceLesson> lesson = std::nullopt) const;
    // PUT /attendance-sessions/{uuid} {records}.
    QCoro::Task<AttendanceSessionModel> updateSession(JsonArray records, QString sessionUuid) const;

    static inline const QString kContextError = QStringLiteral("Erreur lors du chargement des présences");
    static inline const QString kCreateError = QStringLiteral("Erreur lors de l'enregistrement des présences");
    static inline const QString kUpdateError = QStringLiteral("Erreur lors de la mise à jour des présences");

private:
    ApiClient m_client;
};
