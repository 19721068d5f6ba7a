/*
 * Turns currency calls into HTTP requests and their answers into CurrencyModel records. A call
 * builds its url, query and body, awaits the client, checks that the answer is an object, lets
 * ApiEnvelope unwrap "data", then parses it. Create and update meet in writeCurrency, which does
 * the sending and reading for both. Errors leave through rethrowPlain, except in the paged list,
 * which has no try block. The client is the one member, and it is copied before the first wait, so
 * a running call no longer needs this object.
 */
#include "features/treasury/data/datasources/currencies_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/api_request.h"
#include "core/utils/api_id.h"
#include "core/utils/json_records.h"
#include "core/utils/log.h"
#include "core/utils/pagination_helper.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <QLoggingCategory>

#include <stdexcept>

namespace {

// Request and answer bodies carry names and amounts: they are traced only when this category is
// switched on (QT_LOGGING_RULES="veltra.treasury.api.debug=true").
Q_LOGGING_CATEGORY(lcCurrenciesApi, "veltra.treasury.api", QtWarningMsg)

void trace(const QString& label, const QString& value) { qCDebug(lcCurrenciesApi).noquote() << "📡" << label << value; }
void trace(const QString& label, const Json& value) { trace(label, JsonText::toString(value)); }

// For the trace alone: nothing is URL-encoded, and one entry gives "{degree_school_id=7}", an
// empty query "{}".
QString queryText(const ApiQuery& query) {
    QStringList parts;
    for (const auto& [key, value] : query.items()) parts << key + QLatin1Char('=') + value;
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

Json textJson(const QString& text) { return Json(JsonValue::fromQString(text)); }

// The guard of every call but the paged list: one console line, then a plain ApiException with
// the same text.
[[noreturn]] void rethrowPlain() {
    QString message;
    try {
        // Throws again the exception being handled, to sort it by type below. This must therefore
        // run inside a catch block: with no exception in flight, a bare throw ends the program.
        throw;
    } catch (const ApiException& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    Log::error(QStringLiteral("Exception: ") + message);
    throw ApiException(message);
}

// Gives back the very reference it was given, so that it can be nested in dataOrThrow; the result
// lives no longer than the response that holds the body.
const Json& requireObjectBody(const Json& body) {
    if (!body.is_object()) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    return body;
}

// A currency created or updated, traced as `label`: the server's record.
QCoro::Task<CurrencyModel> writeCurrency(ApiClient client, QString label, ApiRequest request, QString fallback) {
    try {
        trace(label + QStringLiteral(" API Request:"), request.url);
        // A request without a body is traced as JSON null.
        trace(QStringLiteral("Data:"), request.body.value_or(Json()));
        const ApiResponse response = co_await sendApiRequest(client, request);
        trace(label + QStringLiteral(" API Response:"), response.data);
        // `data` is held by reference, so `response` must stay alive until fromJson has read it.
        // Parsing stays inside the try so that a misshapen record fails in the same way as a
        // refused request.
        const Json& data =
            ApiEnvelope::dataOrThrow(requireObjectBody(response.data), fallback, ApiEnvelope::Need::Object);
        co_return CurrencyModel::fromJson(data);
    } catch (...) {
        rethrowPlain();
    }
}

}  // namespace

QCoro::Task<QList<CurrencyModel>> CurrenciesRemoteDataSource::getCurrencies(QString degreeSchoolId) const {
    // Copied into the coroutine's own frame: after the wait below nothing is read through `this`,
    // so the data source may be gone by the time the answer arrives.
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::currencies();
    ApiQuery query;
    query.add(QStringLiteral("degree_school_id"), ApiId::normalize(degreeSchoolId));
    try {
        trace("Currencies API Request:", url);
        trace("Query Params:", queryText(query));
        const ApiResponse response = co_await client.get(url, query);
        trace("Currencies API Response:", response.data);
        // No shape is demanded here, unlike in getCurrenciesByDegreeSchool, because "data" may be
        // a plain list or a paginator object.
        const Json& data = ApiEnvelope::dataOrThrow(requireObjectBody(response.data), kListError);
        // A paginator object holds the rows under its own "data"; its paging block is not needed.
        co_return PaginationHelper::parseRecords<CurrencyModel>(data);
    } catch (...) {
        rethrowPlain();
    }
}

QCoro::Task<QList<CurrencyModel>> CurrenciesRemoteDataSource::getCurrenciesByDegreeSchool(
    QString degreeSchoolId) const {
    const ApiClient client = m_client;
    const QString url = ApiEndpoints::currenciesByDegreeSchool(ApiId::normalize(degreeSchoolId));
    try {
        const ApiResponse response = co_await client.get(url);
        // This endpoint must answer with a list, so the shape is demanded before the rows are
        // parsed.
        const Json& data =
            ApiEnvelope::dataOrThrow(requireObjectBody(response.data), kListError, ApiEnvelope::Need::List);
        co_return JsonRecords::strictList<CurrencyModel>(data, "data");
    } catch (...) {
        rethrowPlain();
    }
}

QCoro::Task<PaginatedResult<CurrencyModel>> CurrenciesRemoteDataSource::getCurrenciesPaginated(
    std::optional<QString> degreeSchoolId, int page, int perPage, std::optional<QString> search) const {
    const ApiClient client = m_client;
    ApiQuery extra;
    // Without a school the key is left out altogether, rather than sent empty.
    if (degreeSchoolId) extra.add(QStringLiteral("degree_school_id"), ApiId::normalize(*degreeSchoolId));
    const ApiQuery query =
        PaginationHelper::paginatedQuery(page, perPage, search, QStringLiteral("degreeSchool"), extra);
    const QString url = ApiEndpoints::currencies();
    const ApiResponse response = co_await client.get(url, query);
    const Json& data = ApiEnvelope::dataOrThrow(requireObjectBody(response.data), kListError);
    co_return PaginationHelper::parseList<CurrencyModel>(
        data, [](const JsonObject& row) { return CurrencyModel::fromJson(row); });
}

QCoro::Task<CurrencyModel> CurrenciesRemoteDataSource::createCurrency(QString code, QString title,
                                                                      QString degreeSchoolId, bool isDefault,
                                                                      std::optional<QString> symbol) const {
    JsonObject body;
    // A new uuid is drawn on each call, so calling again after a failure sends a different one.
    body["uuid"] = textJson(UuidHelper::v4());
    body["code"] = textJson(code);
    body["title"] = textJson(title);
    body["degree_school_id"] = textJson(degreeSchoolId);
    body["is_default"] = isDefault;
    if (symbol && !symbol->isEmpty()) body["symbol"] = textJson(*symbol);
    // The school id was put in as given; normalizePayload handles the ids of the whole body in one
    // pass.
    Json payload(ApiId::normalizePayload(body));
    const ApiQuery query{{QStringLiteral("with"), QStringLiteral("degreeSchool")}};
    // Not a coroutine itself: it returns writeCurrency's task, which keeps its own copies of the
    // client and the request.
    return writeCurrency(m_client, QStringLiteral("Create Currency"),
                         {ApiVerb::Post, ApiEndpoints::currencies(), std::move(payload), query}, kCreateError);
}

// Holds neither school nor uuid, so this body names nothing but the currency's own fields. No
// symbol gives code, title and is_default; a symbol of "" adds "symbol": "" to them.
JsonObject CurrenciesRemoteDataSource::updateBody(const QString& code, const QString& title, bool isDefault,
                                                  const std::optional<QString>& symbol) {
    JsonObject body;
    body["code"] = textJson(code);
    body["title"] = textJson(title);
    if (symbol) body["symbol"] = textJson(*symbol);
    body["is_default"] = isDefault;
    return body;
}

QCoro::Task<CurrencyModel> CurrenciesRemoteDataSource::updateCurrency(QString id, QString code, QString title,
                                                                      bool isDefault,
                                                                      std::optional<QString> symbol) const {
    return updateCurrency(std::move(id), updateBody(code, title, isDefault, symbol));
}

// The body may hold any subset of the fields; no key is added or required here. The overload above
// ends here too, with a full body.
QCoro::Task<CurrencyModel> CurrenciesRemoteDataSource::updateCurrency(QString id, JsonObject body) const {
    Json payload(ApiId::normalizePayload(body));
    const ApiQuery query{{QStringLiteral("with"), QStringLiteral("degreeSchool")}};
    return writeCurrency(m_client, QStringLiteral("Update Currency"),
                         {ApiVerb::Put, ApiEndpoints::updateCurrency(ApiId::normalize(id)), std::move(payload), query},
                         kUpdateError);
}

QCoro::Task<> CurrenciesRemoteDataSource::deleteCurrency(QString id) const {
    const ApiClient client = m_client;
    // Deletion uses the same url as the update; the verb tells them apart.
    const QString url = ApiEndpoints::updateCurrency(ApiId::normalize(id));
    try {
        trace("Delete Currency API Request:", url);
        const ApiResponse response = co_await client.del(url);
        trace("Delete Currency API Response:", response.data);
        // Called for its check alone: a refusal throws, and the data of a successful answer is
        // dropped.
        ApiEnvelope::dataOrThrow(requireObjectBody(response.data), kDeleteError);
    } catch (...) {
        rethrowPlain();
    }
}
