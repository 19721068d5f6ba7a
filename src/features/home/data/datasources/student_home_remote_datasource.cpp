/*
 * Fetches the signed-in student's data and turns the answers into models. The three context reads
 * go through myContext, where a refusal becomes an empty optional; the other reads unwrap with
 * dataOrThrow or delegate, so a failure there is an exception. Reads that take a student id expect
 * it from the caller, who can get it from getCurrentStudentRouteId or, without a request, from
 * studentRouteIdOf. No state is kept here besides the client.
 */
#include "features/home/data/datasources/student_home_remote_datasource.h"

#include "features/communication/data/datasources/announcements_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/session_answers.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

// The url is taken by value so that the coroutine owns it across its suspension.
QCoro::Task<std::optional<JsonObject>> StudentHomeRemoteDataSource::myContext(QString url) const {
    const ApiResponse response = co_await m_client.get(url);
    const JsonObject* data = ApiEnvelope::data(response.data).if_object();
    if (!ApiEnvelope::isSuccess(response.data) || !data) co_return std::nullopt;
    // The object is copied because data points into response, which is destroyed when this
    // coroutine ends.
    co_return JsonObject(*data);
}

// None covers both a refused context and an accepted one without a "class_room" object, so a
// caller cannot tell the two apart.
QCoro::Task<std::optional<ClassRoomModel>> StudentHomeRemoteDataSource::getMyClass() const {
    const std::optional<JsonObject> data = co_await myContext(ApiEndpoints::studentMyClass());
    if (!data) co_return std::nullopt;
    const JsonObject* room = JsonParse::asObjectMapOrNull(JsonParse::field(*data, "class_room"));
    if (!room) co_return std::nullopt;
    JsonObject merged = *room;
    // Only non-null values are laid over the class. With a "level" inside "class_room" and a null
    // "level" beside it, the inner one stays; when both are set, the outer one wins.
    for (const char* key : {"level", "option", "degree_school"})
        if (const Json& value = JsonParse::field(*data, key); !value.is_null()) merged[key] = value;
    co_return ClassRoomModel::fromJson(merged);
}

QCoro::Task<std::optional<StudentSchedulesContextModel>> StudentHomeRemoteDataSource::getMySchedulesContext() const {
    const std::optional<JsonObject> data = co_await myContext(ApiEndpoints::studentMySchedulesContext());
    if (!data) co_return std::nullopt;
    co_return StudentSchedulesContextModel::fromJson(Json(*data));
}

QCoro::Task<std::optional<StudentPaymentContextModel>> StudentHomeRemoteDataSource::getMyPaymentsContext() const {
    const std::optional<JsonObject> data = co_await myContext(ApiEndpoints::studentMyPaymentsContext());
    if (!data) co_return std::nullopt;
    co_return StudentPaymentContextModel::fromJson(*data);
}

QCoro::Task<QString> StudentHomeRemoteDataSource::getCurrentStudentRouteId() const {
    // The student's own record, read once per session ("Ma situation" reads the same answer).
    const QString url = ApiEndpoints::studentMe();
    const ApiResponse response = co_await SessionAnswers::get(m_client, url);
    // Need::Object goes with the get_object() below, which does not check the kind itself. The
    // pointer refers into response, so response has to outlive every use of student.
    const JsonObject* student = &ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Étudiant non trouvé"),
                                                          ApiEnvelope::Need::Object, ApiEnvelope::Refusal::FallbackOnly)
                                     .get_object();
    const QString uuid = JsonParse::asText(*student, "uuid").value_or(QString()).trimmed();
    if (!uuid.isEmpty()) co_return uuid;
    co_return QString::number(JsonParse::modelId(JsonParse::field(*student, "id")));
}

// Tries the nested "student" record first, uuid before numeric id, and then the flat "student_id".
// A record with a blank uuid and id 0 does not end the search: with "student_id" " 42 " the result
// is "42".
std::optional<QString> StudentHomeRemoteDataSource::studentRouteIdOf(const std::optional<JsonObject>& user) {
    if (!user) return std::nullopt;
    if (const JsonObject* student = JsonParse::asObjectMapOrNull(JsonParse::field(*user, "student"))) {
        const QString uuid = JsonParse::asText(*student, "uuid").value_or(QString()).trimmed();
        if (!uuid.isEmpty()) return uuid;
        if (const qint64 id = JsonParse::modelId(JsonParse::field(*student, "id")); id != 0) return QString::number(id);
    }
    const QString studentId = JsonParse::asText(*user, "student_id").value_or(QString()).trimmed();
    // "0" is treated like a missing id, matching the id != 0 test on the nested record.
    if (!studentId.isEmpty() && studentId != QLatin1String("0")) return studentId;
    return std::nullopt;
}

QCoro::Task<StudentAttendanceSummaryModel> StudentHomeRemoteDataSource::getAttendanceSummary(QString studentId,
                                                                                             QDate from,
                                                                                             QDate to) const {
    ApiQuery query;
    // The dates are not checked here: an invalid QDate formats as empty text, and from is not
    // compared with to.
    query.add(QStringLiteral("from_date"), from.toString(QStringLiteral("yyyy-MM-dd")));
    query.add(QStringLiteral("to_date"), to.toString(QStringLiteral("yyyy-MM-dd")));
    const ApiResponse response =
        co_await m_client.get(ApiEndpoints::studentAttendanceContext(ApiId::normalize(studentId)), query);
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Impossible de récupérer les présences de l'élève"), ApiEnvelope::Need::Object);
    // data is a reference into response, so the summary is built before the coroutine returns and
    // response goes away.
    co_return StudentAttendanceSummaryModel::fromContext(data.get_object());
}

QCoro::Task<StudentEvaluationsResponseModel> StudentHomeRemoteDataSource::getEvaluations(QString studentId) const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::studentEvaluations(ApiId::normalize(studentId)));
    const Json& data =
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Impossible de récupérer les évaluations de l'étudiant"),
                                 ApiEnvelope::Need::Object);
    co_return StudentEvaluationsResponseModel::fromJson(data.get_object());
}

QCoro::Task<QList<AnnouncementModel>> StudentHomeRemoteDataSource::getAnnouncementsByStudent(QString studentId,
                                                                                            int perPage) const {
    // The temporary data source lives until the end of this full expression, so it stays valid
    // while the awaited request is suspended.
    const AnnouncementsListResult page =
        co_await AnnouncementsRemoteDataSource(m_client).getAnnouncementsByStudent(studentId, perPage);
    co_return page.announcements;
}
