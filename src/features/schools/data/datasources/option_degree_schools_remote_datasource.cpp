/*
 * Reads, creates and deletes organised options through ApiClient and turns the replies into
 * OptionDegreeSchoolModel records. Each call normalises the ids it puts in the path, waits for the
 * reply, lets ApiEnvelope::dataOrThrow unwrap it or throw, and then checks the JSON shape before
 * parsing. The two plain lists share readRows(), while the paginated one leaves page handling to
 * PaginationHelper. The only state is the client, so calls do not depend on one another.
 */
#include "features/schools/data/datasources/option_degree_schools_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <stdexcept>

namespace {

constexpr StaticText kFetchFailed = u"Erreur lors de la récupération";
constexpr StaticText kUnexpectedShape = u"Format de réponse inattendu";

// Reads a list of records; a row that is not an object or does not read fails the whole call.
QList<OptionDegreeSchoolModel> readRows(const JsonArray& rows) {
    QList<OptionDegreeSchoolModel> out;
    out.reserve(qsizetype(rows.size()));
    for (const Json& row : rows) {
        // Checked before get_object() below, so a stray value gives a readable message naming the
        // type received. There is no partial result: for [{…}, 5] the first row is parsed, the
        // second throws, and the caller gets no list.
        if (!row.is_object())
            throw ApiException(QStringLiteral("Donnée invalide : option organisée attendue, %1 reçu.")
                                   .arg(QString::fromUtf8(JsonFields::frenchTypeName(row))));
        try {
            out.append(OptionDegreeSchoolModel::fromJson(row.get_object()));
        } catch (const std::invalid_argument& e) {
            // The model reports a malformed nested record with std::invalid_argument; it is
            // converted here because callers are promised ApiException.
            throw ApiException(QString::fromUtf8(e.what()));
        }
    }
    return out;
}

}  // namespace

QCoro::Task<QList<OptionDegreeSchoolModel>> OptionDegreeSchoolsRemoteDataSource::getByDegreeSchool(
    QString degreeSchoolId, std::optional<QString> withRelations) const {
    ApiQuery query;
    // Without relations the query stays empty, so no "with" parameter is sent at all.
    if (withRelations) query.add(QStringLiteral("with"), *withRelations);
    const QString url = ApiEndpoints::optionDegreeSchoolsByDegreeSchool(ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await m_client.get(url, query);
    const JsonArray* rows = ApiEnvelope::dataOrThrow(response.data, kFetchFailed).if_array();
    if (!rows) throw ApiException(kUnexpectedShape);
    co_return readRows(*rows);
}

QCoro::Task<PaginatedResult<OptionDegreeSchoolModel>> OptionDegreeSchoolsRemoteDataSource::getByDegreeSchoolPaginated(
    QString degreeSchoolId, int page, int perPage, std::optional<QString> search) const {
    const ApiQuery query = PaginationHelper::paginatedQuery(page, perPage, search,
                                                            QStringLiteral("option.degree,degreeSchool,schoolYear"));
    const QString url = ApiEndpoints::optionDegreeSchoolsByDegreeSchool(ApiId::normalize(degreeSchoolId));
    const ApiResponse response = co_await m_client.get(url, query);
    co_return PaginationHelper::parseList<OptionDegreeSchoolModel>(
        ApiEnvelope::dataOrThrow(response.data, kFetchFailed),
        [](const JsonObject& row) { return OptionDegreeSchoolModel::fromJson(row); });
}

QCoro::Task<QList<OptionDegreeSchoolModel>> OptionDegreeSchoolsRemoteDataSource::getAll() const {
    ApiQuery query;
    query.add(QStringLiteral("with"), QStringLiteral("degree_school"));
    const ApiResponse response = co_await m_client.get(ApiEndpoints::optionDegreeSchools(), query);
    const Json& data = ApiEnvelope::dataOrThrow(response.data, kFetchFailed);
    const JsonArray* rows = data.if_array();
    // Two shapes are accepted: a bare array, or a page object whose "data" holds the array. For
    // {"data": […]} the first if_array() gives null and this step finds the rows; an object
    // without "data" leaves rows null and ends in the exception below.
    if (const JsonObject* page = data.if_object(); page && page->contains("data"))
        rows = JsonParse::field(*page, "data").if_array();
    if (!rows) throw ApiException(kUnexpectedShape);
    co_return readRows(*rows);
}

QCoro::Task<OptionDegreeSchoolModel> OptionDegreeSchoolsRemoteDataSource::createOptionDegreeSchool(
    QString degreeSchoolId, QString optionId, QString schoolYearId) const {
    JsonObject body;
    // The uuid is made on the client for each call, so calling twice with the same three ids sends
    // two different uuids.
    body["uuid"] = JsonValue::fromQString(UuidHelper::v4());
    body["degree_school_id"] = JsonValue::fromQString(degreeSchoolId);
    body["school_year_id"] = JsonValue::fromQString(schoolYearId);
    body["option_id"] = JsonValue::fromQString(optionId);
    // The ids are put in the body as given and normalised together here, so the raw body must not
    // be posted in place of payload.
    const Json payload = ApiId::normalizePayload(body);
    const ApiResponse response = co_await m_client.post(ApiEndpoints::optionDegreeSchools(), payload);
    const JsonObject* created =
        ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la création")).if_object();
    if (!created) throw ApiException(kUnexpectedShape);
    try {
        co_return OptionDegreeSchoolModel::fromJson(*created);
    } catch (const std::invalid_argument& e) {
        throw ApiException(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> OptionDegreeSchoolsRemoteDataSource::deleteOptionDegreeSchool(QString id) const {
    const ApiResponse response = co_await m_client.del(ApiEndpoints::optionDegreeSchoolDetail(ApiId::normalize(id)));
    // Called only for its exception: a refused deletion throws here, and the data of an accepted
    // one is ignored.
    ApiEnvelope::dataOrThrow(response.data, QStringLiteral("Erreur lors de la suppression"));
}
