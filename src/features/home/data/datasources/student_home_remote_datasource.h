// The signed-in student's own requests behind the student's home: the class, the timetable and
// finance contexts, the student record, and per student the week's attendance, the grades and
// the latest announcements.
//
// Failed requests reach the caller as the client's ApiException. The three "my-" contexts give
// none for an answer that does not report success with a "data" object; the others throw an
// ApiException with the server's message or their French text, and a payload that does not read
// throws std::invalid_argument.
#pragma once

#include "features/communication/data/models/announcement_model.h"
#include "features/classes/data/models/class_room_model.h"
#include "features/fees/data/models/student_payment_context_model.h"
#include "features/students/data/models/student_attendance_context_model.h"
#include "features/students/data/models/student_evaluations_response_model.h"
#include "features/students/data/models/student_schedules_context_model.h"

#include "core/network/api_client.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class StudentHomeRemoteDataSource {
public:
    explicit StudentHomeRemoteDataSource(ApiClient client = ApiClient()) : m_client(client) {}

    // GET /students/my-class: "data.class_room" with the top-level "level", "option" and
    // "degree_school" of "data" laid over it; a class that does not read throws std::invalid_argument.
    QCoro::Task<std::optional<ClassRoomModel>> getMyClass() const;
    // GET /students/my-schedules-context.
    QCoro::Task<std::optional<StudentSchedulesContextModel>> getMySchedulesContext() const;
    // GET /students/my-payments-context.
    QCoro::Task<std::optional<StudentPaymentContextModel>> getMyPaymentsContext() const;
    // GET /students/me: the student's route id (uuid, else numeric id); "Étudiant non trouvé"
    // when the answer carries no student.
    QCoro::Task<QString> getCurrentStudentRouteId() const;
    // The same route id read from the signed-in user's profile (its "student" record, else its
    // "student_id"), so that the student's reads need not wait for /students/me; none when the
    // profile does not name a student.
    static std::optional<QString> studentRouteIdOf(const std::optional<JsonObject>& user);
    // GET /students/{id}/attendance-context with "from_date" and "to_date" ("yyyy-MM-dd"): the
    // summary of that period (all counts 0 when the answer has none).
    QCoro::Task<StudentAttendanceSummaryModel> getAttendanceSummary(QString studentId, QDate from, QDate to) const;
    // GET /students/{id}/evaluations.
    QCoro::Task<StudentEvaluationsResponseModel> getEvaluations(QString studentId) const;
    // GET /announcements/student/{id} with the relations, "per_page" and "paginate" "false".
    QCoro::Task<QList<AnnouncementModel>> getAnnouncementsByStudent(QString studentId, int perPage) const;

private:
    QCoro::Task<std::optional<JsonObject>> myContext(QString url) const;
    ApiClient m_client;
};
