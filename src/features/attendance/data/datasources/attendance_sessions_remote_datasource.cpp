/*
 * Turns each roll call request into one HTTP exchange: the arguments become a query or a JSON
 * body, the client is awaited, and the data of the answer is unwrapped and parsed into a model.
 * createSession and updateSession share sessionOf for their answers, while getContext unwraps its
 * own because it yields a different model. The methods keep no state between calls.
 */
#include "features/attendance/data/datasources/attendance_sessions_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

namespace {

AttendanceSessionModel sessionOf(const Json& answer, const QString& fallback) {
    const Json& data = ApiEnvelope::dataOrThrow(answer, fallback, ApiEnvelope::Need::Present);
    return AttendanceSessionModel::fromJson(JsonParse::asObjectMap(data));
}

}  // namespace

QCoro::Task<AttendanceSessionContextModel> AttendanceSessionsRemoteDataSource::getContext(
    QDate attendanceDate, QString classRoomId, std::optional<QString> courseId, QDate fromDate,
    std::optional<QString> schoolYearId, QDate toDate) const {
    // The copy lives in the coroutine's frame, so nothing after the await reads a member, even if
    // the data source is destroyed while the request runs.
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("class_room_id"), ApiId::normalize(classRoomId));
    query.add(QStringLiteral("attendance_date"), AttendanceDates::apiDate(attendanceDate));
    query.add(QStringLiteral("from_date"), AttendanceDates::apiDate(fromDate));
    query.add(QStringLiteral("to_date"), AttendanceDates::apiDate(toDate));
    // An unset option leaves its key out of the query instead of sending an empty value.
    if (schoolYearId) query.add(QStringLiteral("school_year_id"), ApiId::normalize(*schoolYearId));
    if (courseId) query.add(QStringLiteral("course_id"), ApiId::normalize(*courseId));
    const QString url = ApiEndpoints::attendanceSessionsContext();
    const ApiResponse response = co_await client.get(url, query);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kContextError, ApiEnvelope::Need::Present);
    co_return AttendanceSessionContextModel::fromJson(JsonParse::asObjectMap(data));
}

QCoro::Task<AttendanceSessionModel> AttendanceSessionsRemoteDataSource::createSession(
    QDate attendanceDate, QString classRoomId, std::optional<QString> courseId, JsonArray records,
    QString schoolYearId, std::optional<AttendanceLesson> lesson) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["class_room_id"] = JsonValue::fromQString(ApiId::normalize(classRoomId));
    body["school_year_id"] = JsonValue::fromQString(ApiId::normalize(schoolYearId));
    body["attendance_date"] = JsonValue::fromQString(AttendanceDates::apiDate(attendanceDate));
    body["records"] = std::move(records);
    if (courseId) body["course_id"] = JsonValue::fromQString(ApiId::normalize(*courseId));
    // The study hour and the start time are tested separately, so a lesson that has only "08:00"
    // still sends its start_time without a study_hour_id.
    if (lesson && !lesson->studyHourId.isEmpty())
        body["study_hour_id"] = JsonValue::fromQString(ApiId::normalize(lesson->studyHourId));
    if (lesson && !lesson->startTime.isEmpty()) body["start_time"] = JsonValue::fromQString(lesson->startTime);
    // Named locals keep the payload and the URL alive until the awaited request has finished.
    const Json payload = std::move(body);
    const QString url = ApiEndpoints::attendanceSessions();
    const ApiResponse response = co_await client.post(url, payload);
    co_return sessionOf(response.data, kCreateError);
}

// The body holds the records alone, so date, class, course and lesson are not sent again;
// `records` is taken by value and moved.
QCoro::Task<AttendanceSessionModel> AttendanceSessionsRemoteDataSource::updateSession(JsonArray records,
                                                                                      QString sessionUuid) const {
    const ApiClient client = m_client;
    JsonObject body;
    body["records"] = std::move(records);
    const Json payload = std::move(body);
    const QString url = ApiEndpoints::attendanceSessionDetail(sessionUuid);
    const ApiResponse response = co_await client.put(url, payload);
    co_return sessionOf(response.data, kUpdateError);
}
