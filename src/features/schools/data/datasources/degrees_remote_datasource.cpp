/*
 * Reads and writes degrees over the API and keeps the raw JSON of successful answers in
 * DegreesCache. Reads ask the server first and turn to the cache only when the request itself
 * throws an ApiException; an answer that arrives but is refused or malformed is reported as an
 * error. Creating and updating share one body builder and one step that parses the returned
 * degree, then stores it. A list is stored and looked up under a key made from the same parameters
 * that are sent, so each search has its own entry.
 */
#include "features/schools/data/datasources/degrees_remote_datasource.h"

#include "features/schools/data/datasources/degrees_cache.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/network/session_answers.h"
#include "core/utils/api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"
#include "core/utils/uuid_helper.h"

#include <boost/json.hpp>

#include <exception>

namespace {

constexpr StaticText kNotFound = u"Section non trouvée";

ApiQuery toQuery(const QMap<QString, QString>& params) {
    ApiQuery query;
    for (auto it = params.cbegin(); it != params.cend(); ++it) query.add(it.key(), it.value());
    return query;
}

QList<DegreeModel> readDegrees(const QList<JsonObject>& objects) {
    QList<DegreeModel> degrees;
    degrees.reserve(objects.size());
    for (const JsonObject& object : objects) degrees.append(DegreeModel::fromJson(object));
    return degrees;
}

// The raw list of a successful answer: "data" itself, or the "data" list of a page object.
std::optional<QList<JsonObject>> rawList(const Json& data) {
    // Both [{...}] and {"data": [{...}]} end up at the same array; an object without "data" gives
    // nullopt, which the caller reports as an unexpected format.
    const Json* list = &data;
    if (const JsonObject* page = data.if_object()) {
        if (!page->contains("data")) return std::nullopt;
        list = &JsonParse::field(*page, "data");
    }
    const JsonArray* array = list->if_array();
    if (!array) return std::nullopt;
    QList<JsonObject> out;
    out.reserve(qsizetype(array->size()));
    for (const Json& item : *array) {
        const JsonObject* object = item.if_object();
        // One item that is not an object rejects the whole list, so a partial list is neither
        // shown nor cached. An empty array is still a valid, empty result.
        if (!object) return std::nullopt;
        out.append(*object);
    }
    return out;
}

// A degree read from an answer's "data" object and kept under its detail key.
QCoro::Task<DegreeModel> readAndCacheDetail(Json data, QString logName) {
    const JsonObject* object = data.if_object();
    if (!object) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    const JsonObject copy = *object;
    DegreeModel degree;
    try {
        degree = DegreeModel::fromJson(copy);
    } catch (const std::exception& e) {
        // An empty log name keeps the failure out of the log, as the plain detail read does; the
        // exception is passed on in both cases.
        if (!logName.isEmpty()) {
            Log::error(QStringLiteral("[DegreesRemoteDataSource] ") + logName +
                       QStringLiteral(": erreur parsing DegreeModel (client): ") + QString::fromUtf8(e.what()));
            Log::error(QStringLiteral("[DegreesRemoteDataSource] ") + logName + QStringLiteral(": data brute = ") +
                       JsonText::toString(Json(copy)));
        }
        throw;
    }
    // Storing comes after parsing, so JSON the model cannot read does not replace a good entry.
    // The key comes from the parsed degree, since a newly created one has no id known beforehand.
    co_await DegreesCache::put(DegreesCache::degreeDetailKey(degree.routeId()), Json(copy));
    co_return degree;
}

// Builds the body for both writes. Creation adds a fresh UUID and leaves out an empty code or
// term; an update carries no UUID and omits these two only when they are unset. With code "" and
// no term, creation sends neither, while an update sends "code": "".
JsonObject degreeBody(const DegreeInput& input, bool forUpdate) {
    JsonObject body;
    const auto text = [](const QString& s) { return Json(JsonValue::fromQString(s)); };
    if (!forUpdate) body["uuid"] = text(UuidHelper::v4());
    body["title"] = text(input.title);
    if (!forUpdate) body["order"] = input.order;
    if (forUpdate) {
        if (input.code) body["code"] = text(*input.code);  // an empty code is sent: it clears the code
        if (input.term) body["term"] = text(*input.term);
    } else {
        if (input.code && !input.code->isEmpty()) body["code"] = text(*input.code);
        if (input.term && !input.term->isEmpty()) body["term"] = text(*input.term);
    }
    // These test whether a value is present, not its size, so a count of 0 is sent while an unset
    // one is left out.
    if (input.periodsCount) body["periods_count"] = *input.periodsCount;
    if (input.examsCount) body["exams_count"] = *input.examsCount;
    if (input.maxStudentsPerClass) body["max_students_per_class"] = *input.maxStudentsPerClass;
    if (forUpdate) body["order"] = input.order;
    return body;
}

bool isNotFoundStatus(const ApiException& e) { return e.statusCode() == 404; }

}  // namespace

// An empty search is treated like no search, so both give the same request and share one cache
// entry.
QMap<QString, QString> DegreesRemoteDataSource::degreesListQueryParams(const std::optional<QString>& search) {
    QMap<QString, QString> params{{QStringLiteral("paginate"), QStringLiteral("false")}};
    if (search && !search->isEmpty()) params.insert(QStringLiteral("search"), *search);
    return params;
}

QCoro::Task<QList<DegreeModel>> DegreesRemoteDataSource::getDegrees(std::optional<QString> search) const {
    const QMap<QString, QString> params = degreesListQueryParams(search);
    const QString key = DegreesCache::degreesListKey(params);
    std::optional<ApiResponse> response;
    // co_await is not allowed inside a catch handler, so the exception is kept here and the cache
    // is read after the try block.
    std::exception_ptr failure;
    try {
        const QString url = ApiEndpoints::createDegree();
        ApiQuery query = toQuery(params);
        response = co_await SessionAnswers::get(m_client, url, std::move(query));
    } catch (const ApiException&) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await DegreesCache::open();
        const auto cached = DegreesCache::list(key);
        // An empty cached list counts as no cache: the caller then gets the original request error
        // instead of an empty screen of degrees.
        if (!cached || cached->isEmpty()) std::rethrow_exception(failure);
        Log::info(
            QStringLiteral("[DegreesRemoteDataSource] getDegrees: hors ligne / erreur, relecture cache (%1, %2 items)")
                .arg(key)
                .arg(cached->size()));
        co_return readDegrees(*cached);
    }
    const auto list = rawList(
        ApiEnvelope::dataOrThrow(response->data, QStringLiteral("Erreur lors de la récupération des sections")));
    if (!list) throw ApiException(QStringLiteral("Format de réponse inattendu"));
    // The received objects are stored rather than the models, so a later cache read goes through
    // the same parsing as a live answer.
    JsonArray raw;
    for (const JsonObject& object : *list) raw.emplace_back(object);
    co_await DegreesCache::put(key, Json(std::move(raw)));
    co_return readDegrees(*list);
}

// Reads the cache without any request. nullopt covers both a missing and an empty list, so a
// returned list has at least one degree.
QCoro::Task<std::optional<QList<DegreeModel>>> DegreesRemoteDataSource::readCachedDegreesList(
    std::optional<QString> search) {
    co_await DegreesCache::open();
    const auto cached = DegreesCache::list(DegreesCache::degreesListKey(degreesListQueryParams(search)));
    if (!cached || cached->isEmpty()) co_return std::nullopt;
    co_return readDegrees(*cached);
}

QCoro::Task<DegreeModel> DegreesRemoteDataSource::getDegreeDetail(QString id) const {
    const QString normalized = ApiId::normalize(id);
    std::optional<ApiResponse> response;
    std::exception_ptr failure;
    try {
        response = co_await m_client.get(ApiEndpoints::degreeDetail(normalized));
    } catch (const ApiException& e) {
        // A 404 is a definite answer, so it is thrown at once and a cached copy is not shown for a
        // degree the server no longer finds. Other API failures go on to the cache.
        if (isNotFoundStatus(e)) throw ApiException(kNotFound);
        failure = std::current_exception();
    }
    if (failure) {
        // The detail is written under the degree's routeId and read under the id asked for.
        co_await DegreesCache::open();
        const auto cached = DegreesCache::map(DegreesCache::degreeDetailKey(normalized));
        if (!cached) std::rethrow_exception(failure);
        Log::info(QStringLiteral("[DegreesRemoteDataSource] getDegreeDetail: relecture cache (%1)").arg(normalized));
        co_return DegreeModel::fromJson(*cached);
    }
    const Json& data = ApiEnvelope::dataOrThrow(response->data, kNotFound, ApiEnvelope::Need::Present);
    // `data` refers into `response`; the helper takes its own copy by value, which it keeps across
    // its suspension.
    co_return co_await readAndCacheDetail(Json(data), QString());
}

QCoro::Task<DegreeModel> DegreesRemoteDataSource::createDegree(DegreeInput input) const {
    std::optional<Json> body(Json(degreeBody(input, false)));
    const ApiResponse response = co_await m_client.post(ApiEndpoints::createDegree(), std::move(body));
    const Json& data = ApiEnvelope::dataOrThrow(
        response.data, QStringLiteral("Erreur lors de la création de la section"), ApiEnvelope::Need::Present);
    co_return co_await readAndCacheDetail(Json(data), QStringLiteral("createDegree"));
}

JsonObject DegreesRemoteDataSource::updateBody(const DegreeInput& input) { return degreeBody(input, true); }

// Not a coroutine itself: it builds the body at once and returns the other overload's task, which
// owns its arguments.
QCoro::Task<DegreeModel> DegreesRemoteDataSource::updateDegree(QString id, DegreeInput input) const {
    return updateDegree(std::move(id), degreeBody(input, true));
}

// Sends the given fields as they are, so a caller can update just some of them. Without a cache
// fallback, every failure reaches the caller, with a 404 reworded as not found.
QCoro::Task<DegreeModel> DegreesRemoteDataSource::updateDegree(QString id, JsonObject fields) const {
    const QString normalized = ApiId::normalize(id);
    Json body(std::move(fields));
    std::optional<ApiResponse> response;
    try {
        response = co_await m_client.put(ApiEndpoints::degreeDetail(normalized), std::move(body));
    } catch (const ApiException& e) {
        if (isNotFoundStatus(e)) throw ApiException(kNotFound);
        throw;
    }
    const Json& data = ApiEnvelope::dataOrThrow(
        response->data, QStringLiteral("Erreur lors de la mise à jour de la section"), ApiEnvelope::Need::Present);
    co_return co_await readAndCacheDetail(Json(data), QStringLiteral("updateDegree"));
}

QCoro::Task<> DegreesRemoteDataSource::deleteDegree(QString id) const {
    const QString normalized = ApiId::normalize(id);
    std::optional<ApiResponse> response;
    try {
        response = co_await m_client.del(ApiEndpoints::degreeDetail(normalized));
    } catch (const ApiException& e) {
        if (isNotFoundStatus(e)) throw ApiException(kNotFound);
        throw;
    }
    // Throws on a refused deletion, so the cached detail is erased only once the server has
    // accepted it.
    ApiEnvelope::dataOrThrow(response->data, QStringLiteral("Erreur lors de la suppression de la section"));
    co_await DegreesCache::erase(DegreesCache::degreeDetailKey(normalized));
}
