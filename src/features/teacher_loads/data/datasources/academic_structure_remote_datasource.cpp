#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <chrono>

namespace {

// The "data" object of an accepted answer; the refusal's ApiException otherwise.
const JsonObject& acceptedData(const Json& answer, const QString& refused) {
    JsonParse::asObjectMap(answer);  // an answer that is not an object is a type error
    return JsonParse::asObjectMap(ApiEnvelope::dataOrThrow(answer, refused));
}

// The class whose maximum points are read or printed: its level and option, in a section and a
// school year when given.
ApiQuery maxCoursesQuery(const QString& levelId, const QString& optionId, const std::optional<QString>& degreeSchoolId,
                         const std::optional<QString>& schoolYearId) {
    ApiQuery query;
    query.add(QStringLiteral("level_id"), ApiId::normalize(levelId));
    query.add(QStringLiteral("option_id"), ApiId::normalize(optionId));
    if (degreeSchoolId) query.add(QStringLiteral("degree_school_id"), ApiId::normalize(*degreeSchoolId));
    if (schoolYearId) query.add(QStringLiteral("school_year_id"), ApiId::normalize(*schoolYearId));
    return query;
}

}  // namespace

QCoro::Task<FiltersContextModel> AcademicStructureRemoteDataSource::getFiltersContext(QString degreeSchoolId) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await m_client.get(ApiEndpoints::filtersContext(), query);
    co_return FiltersContextModel::fromJson(acceptedData(response.data, kFiltersContextError));
}

QCoro::Task<FiltersContextModel> AcademicStructureRemoteDataSource::getClassCombinations(QString degreeId) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_id"), ApiId::normalize(degreeId));
    const ApiResponse response = co_await m_client.get(ApiEndpoints::classCombinations(), query);
    co_return FiltersContextModel::fromJson(acceptedData(response.data, kClassCombinationsError));
}

QCoro::Task<ClassRoomsContextModel> AcademicStructureRemoteDataSource::getClassRoomsContext(
    QString degreeSchoolId, std::optional<QString> levelId, std::optional<QString> optionId) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    if (levelId) query.add(QStringLiteral("level_id"), ApiId::normalize(*levelId));
    if (optionId) query.add(QStringLiteral("option_id"), ApiId::normalize(*optionId));
    const ApiResponse response = co_await m_client.get(ApiEndpoints::classRoomsContext(), query);
    co_return ClassRoomsContextModel::fromJson(acceptedData(response.data, kClassRoomsContextError));
}

QCoro::Task<TeachersWeeklyHoursResponse> AcademicStructureRemoteDataSource::getTeachersWeeklyHours(
    QString degreeSchoolId, std::optional<QString> schoolYearId, QStringList classRoomIds) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    if (schoolYearId) query.add(QStringLiteral("school_year_id"), ApiId::normalize(*schoolYearId));
    if (!classRoomIds.isEmpty()) {
        QStringList ids;
        for (const QString& id : classRoomIds) ids << ApiId::normalize(id);
        query.add(QStringLiteral("class_room_ids"), ids.join(u','));
    }
    ApiRequestOptions options;
    options.receiveTimeout = std::chrono::seconds(90);
    options.connectTimeout = std::chrono::seconds(30);
    const ApiResponse response = co_await m_client.get(ApiEndpoints::teachersWeeklyHours(), query, options);
    co_return TeachersWeeklyHoursResponse::fromJson(acceptedData(response.data, kTeachersWeeklyHoursError));
}

QCoro::Task<DashboardContextModel> AcademicStructureRemoteDataSource::getDashboardContext(
    QString degreeSchoolId, std::optional<QString> schoolYearId) const {
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    if (schoolYearId) query.add(QStringLiteral("school_year_id"), ApiId::normalize(*schoolYearId));
    const ApiResponse response = co_await m_client.get(ApiEndpoints::dashboardContext(), query);
    const JsonObject* data = ApiEnvelope::dataOrThrow(response.data, kDashboardContextError).if_object();
    if (!data) throw ApiException(kDashboardContextError);
    co_return DashboardContextModel::fromJson(*data);
}

QCoro::Task<MaxCoursesContextModel> AcademicStructureRemoteDataSource::getMaxCoursesContext(
    std::optional<QString> degreeSchoolId, QString levelId, QString optionId, std::optional<QString> schoolYearId,
    std::optional<QString> teacherId, std::optional<QString> classRoomId) const {
    const ApiClient client = m_client;
    ApiQuery query = maxCoursesQuery(levelId, optionId, degreeSchoolId, schoolYearId);
    if (teacherId) query.add(QStringLiteral("teacher_id"), ApiId::normalize(*teacherId));
    if (classRoomId) query.add(QStringLiteral("class_room_id"), ApiId::normalize(*classRoomId));
    const QString url = ApiEndpoints::maxCoursesContext();
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return MaxCoursesContextModel::fromJson(acceptedData(response.data, kMaxCoursesContextError));
}

QCoro::Task<QByteArray> AcademicStructureRemoteDataSource::downloadMaxCoursesPdf(
    QString levelId, QString optionId, std::optional<QString> degreeSchoolId,
    std::optional<QString> schoolYearId) const {
    const ApiClient client = m_client;
    ApiQuery query = maxCoursesQuery(levelId, optionId, degreeSchoolId, schoolYearId);
    const QString url = ApiEndpoints::maxCoursesPdf();
    QByteArray bytes = co_await client.getBytes(url, std::move(query));
    co_return bytes;
}
