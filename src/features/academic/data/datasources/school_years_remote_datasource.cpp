/*
 * Turns school year calls into HTTP requests and the answers into models. The two reads are
 * coroutines: they build a query, await the client, pass the answer through
 * ApiEnvelope::dataOrThrow and parse what it returns. Create, update and delete are plain
 * functions that prepare the path and body, then hand back the task made by AcademicReplies. The
 * object holds no state but its client, so calls need no particular order.
 */
#include "features/academic/data/datasources/school_years_remote_datasource.h"

#include "features/academic/data/datasources/academic_replies.h"

#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

namespace {

constexpr StaticText kReadFailure = u"Erreur lors de la récupération des années scolaires";

// Formats a date as ISO text with padded parts, so 5 March ends in "-03-05". An invalid QDate
// gives an empty string, which is sent as "" without an error here.
boost::json::string day(const QDate& date) { return JsonValue::fromQString(date.toString(Qt::ISODate)); }

}  // namespace

QCoro::Task<QList<SchoolYearModel>> SchoolYearsRemoteDataSource::getSchoolYears() const {
    // The client is copied into the coroutine frame before the first suspension, so nothing after
    // the co_await reads this object through "this".
    const ApiClient client = m_client;
    ApiQuery query;
    query.add(QStringLiteral("paginate"), QStringLiteral("false"));
    const QString url = ApiEndpoints::schoolYears();
    const ApiResponse response = co_await client.get(url, std::move(query));
    co_return AcademicReplies::strictListOf<SchoolYearModel>(ApiEnvelope::dataOrThrow(response.data, kReadFailure));
}

QCoro::Task<PaginatedResult<SchoolYearModel>> SchoolYearsRemoteDataSource::getSchoolYearsPaginated(
    int page, int perPage, std::optional<QString> search, QString sortBy, bool ascending) const {
    const ApiClient client = m_client;
    ApiQuery extra;
    // Sorting travels in the extra query, which paginatedQuery combines with the page, size and
    // search values.
    extra.add(QStringLiteral("sort_by"), sortBy);
    extra.add(QStringLiteral("ascending"), ascending ? QStringLiteral("true") : QStringLiteral("false"));
    ApiQuery query = PaginationHelper::paginatedQuery(page, perPage, search, std::nullopt, extra);
    const QString url = ApiEndpoints::schoolYears();
    const ApiResponse response = co_await client.get(url, std::move(query));
    // data refers into the answer, so response must stay a named local until the rows are parsed.
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kReadFailure);
    co_return PaginationHelper::parseList<SchoolYearModel>(
        data, [](const JsonObject& row) { return SchoolYearModel::fromJson(row); });
}

QCoro::Task<SchoolYearModel> SchoolYearsRemoteDataSource::createSchoolYear(QString title, QDate startDate,
                                                                           QDate endDate,
                                                                           std::optional<QString> clientUuid) const {
    JsonObject body;
    // The key is set whether or not the caller gave a uuid; UuidHelper decides the value from the
    // optional.
    body["uuid"] = JsonValue::fromQString(UuidHelper::forApiCreate(clientUuid));
    body["title"] = JsonValue::fromQString(title);
    body["start_date"] = day(startDate);
    body["end_date"] = day(endDate);
    return AcademicReplies::postRecord<SchoolYearModel>(
        m_client, ApiEndpoints::schoolYears(), std::move(body),
        QStringLiteral("Erreur lors de la création de l'année scolaire"), ApiEnvelope::Need::Present);
}

// Holds just the editable fields: "uuid" is added by createSchoolYear alone.
JsonObject SchoolYearsRemoteDataSource::schoolYearBody(const QString& title, const QDate& startDate,
                                                       const QDate& endDate) {
    JsonObject body;
    body["title"] = JsonValue::fromQString(title);
    body["start_date"] = day(startDate);
    body["end_date"] = day(endDate);
    return body;
}

QCoro::Task<SchoolYearModel> SchoolYearsRemoteDataSource::updateSchoolYear(QString id, QString title, QDate startDate,
                                                                           QDate endDate) const {
    return updateSchoolYear(std::move(id), schoolYearBody(title, startDate, endDate));
}

QCoro::Task<SchoolYearModel> SchoolYearsRemoteDataSource::updateSchoolYear(QString id, JsonObject body) const {
    // The body goes out as the caller built it, so a key left out is simply not sent. Only the id
    // is normalized, before it enters the path.
    return AcademicReplies::putRecord<SchoolYearModel>(
        m_client, ApiEndpoints::updateSchoolYear(ApiId::normalize(id)), std::move(body),
        QStringLiteral("Erreur lors de la mise à jour de l'année scolaire"), ApiEnvelope::Need::Present);
}

QCoro::Task<> SchoolYearsRemoteDataSource::deleteSchoolYear(QString id) const {
    // Deletion uses the same path as the update; only the request made by deleteAt differs.
    return AcademicReplies::deleteAt(m_client, ApiEndpoints::updateSchoolYear(ApiId::normalize(id)),
                                     QStringLiteral("Erreur lors de la suppression de l'année scolaire"));
}
