/*
 * Counts the rows of four lists for the dashboard by fetching each list and measuring it here, not
 * by reading a total from the server. The requests are independent and share only the client. Each
 * one hands its answer to countRows, which unwraps the envelope, finds the rows and throws when
 * the answer is refused or has no list.
 */
#include "features/home/data/datasources/dashboard_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/session_answers.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"

#include <boost/json.hpp>

namespace {

// The rows of a list answer's data: a list, or a page whose "data" is a list.
const JsonArray* listRows(const Json& data) {
    // An empty list still returns a pointer, so it counts as 0; null is kept for data that has
    // neither shape.
    if (data.is_array()) return &data.get_array();
    if (const JsonObject* page = data.if_object())
        if (const JsonArray* rows = JsonParse::asListOrNull(JsonParse::field(*page, "data"))) return rows;
    return nullptr;
}

int countRows(const Json& answer, const QString& refused, const QString& badShape) {
    // The refusal is checked before the shape, so badShape is thrown only for an accepted answer
    // without rows.
    const JsonArray* rows = listRows(ApiEnvelope::dataOrThrow(answer, refused));
    if (!rows) throw ApiException(badShape);
    return int(rows->size());
}

constexpr StaticText kUnexpectedFormat = u"Format de réponse inattendu";

}  // namespace

QCoro::Task<int> DashboardRemoteDataSource::countSchools() const {
    ApiQuery query;
    // Asks for the whole list, because countRows counts the rows received and ignores a page's
    // total.
    query.add(QStringLiteral("paginate"), QStringLiteral("false"));
    const ApiResponse response = co_await m_client.get(ApiEndpoints::schools(), query);
    co_return countRows(response.data, QStringLiteral("Erreur lors du chargement des écoles"),
                        QStringLiteral("Format de réponse inattendu pour les écoles"));
}

QCoro::Task<int> DashboardRemoteDataSource::countSections() const {
    ApiQuery query;
    query.add(QStringLiteral("paginate"), QStringLiteral("false"));
    // The degrees are kept for the session: the sign-in reads them at the same moment.
    const QString url = ApiEndpoints::createDegree();
    // The query is moved because nothing here uses it after the call.
    const ApiResponse response = co_await SessionAnswers::get(m_client, url, std::move(query));
    co_return countRows(response.data, QStringLiteral("Erreur lors de la récupération des sections"),
                        kUnexpectedFormat);
}

QCoro::Task<int> DashboardRemoteDataSource::countLevels() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::levels());
    co_return countRows(response.data, QStringLiteral("Erreur lors de la récupération des niveaux"), kUnexpectedFormat);
}

QCoro::Task<int> DashboardRemoteDataSource::countClassRooms() const {
    const ApiResponse response = co_await m_client.get(ApiEndpoints::classRooms());
    co_return countRows(response.data, QStringLiteral("Erreur lors de la récupération des classes"), kUnexpectedFormat);
}
