/*
 * Fetches audit log entries over HTTP and turns them into ActivityModel values, tracing the
 * exchange in the log. Both public calls take the same path: loggedGet sends the request,
 * acceptedData checks the envelope, and readEntries converts the rows. Whatever fails on the way
 * ends in the caller's catch block, where logged() turns it into the ApiException that is thrown.
 * A refused answer therefore leaves two log lines, an "Error" from acceptedData and an "Exception"
 * from logged().
 */
#include "features/communication/data/datasources/activities_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"
#include "core/utils/static_text.h"

#include <boost/json.hpp>

#include <QUrlQuery>

#include <stdexcept>

namespace {

constexpr StaticText kRefused = u"Erreur lors de la récupération des activités";
constexpr StaticText kUnexpectedShape = u"Format de réponse inattendu";
constexpr qsizetype kMaxLoggedChars = 2000;  // an answer of 100 entries would flood the console

// Serves the log only: keys and values are joined as they stand, without percent-encoding, so key
// "days" with value "7" reads "days=7".
QString queryText(const ApiQuery& query) {
    QStringList parts;
    for (const auto& [key, value] : query.items()) parts << key + u'=' + value;
    return parts.join(u'&');
}

// A text of exactly 2000 characters is logged whole; one of 2001 is cut to its first 2000 and gets
// the ellipsis.
QString answerText(const Json& answer) {
    const QString text = JsonText::toString(answer);
    return text.size() > kMaxLoggedChars ? text.left(kMaxLoggedChars) + QStringLiteral("…") : text;
}

// All or nothing: one bad row throws and the rows already read are dropped, so a caller never gets
// a partial list.
QList<ActivityModel> readEntries(const JsonArray& rows) {
    QList<ActivityModel> out;
    out.reserve(qsizetype(rows.size()));
    for (const Json& row : rows) {
        if (!row.is_object())
            throw ApiException(QStringLiteral("Donnée invalide : activité attendue, %1 reçu.")
                                   .arg(QString::fromUtf8(JsonFields::frenchTypeName(row))));
        // ActivityModel reports an unreadable entry, such as one without a date, as
        // std::invalid_argument; it becomes an ApiException here with the same text.
        try {
            out.append(ActivityModel::fromJson(row.get_object()));
        } catch (const std::invalid_argument& e) {
            throw ApiException(QString::fromUtf8(e.what()));
        }
    }
    return out;
}

// Logs the failure with the data source's tag and hands back the ApiException to throw.
ApiException logged(const QString& tag, const std::exception& e) {
    // An ApiException is copied as it is, so its details survive; another exception keeps only its
    // what() text, read as UTF-8.
    const auto* api = dynamic_cast<const ApiException*>(&e);
    const QString text = api ? api->message() : QString::fromUtf8(e.what());
    Log::error(tag + QStringLiteral(" Exception: ") + text);
    return api ? *api : ApiException(text);
}

// The answer's data; a refusal is logged under `tag` before it is thrown.
const Json& acceptedData(const QString& tag, const Json& answer, const QString& refused) {
    try {
        return ApiEnvelope::dataOrThrow(answer, refused);
    } catch (const ApiException& refusal) {
        Log::error(QStringLiteral("%1 Error: %2").arg(tag, refusal.message()));
        // The bare throw passes on the same exception object, so nothing the envelope put in it is
        // lost.
        throw;
    }
}

// The GET of `url`, with the request, its query and the answer logged under `tag`.
QCoro::Task<ApiResponse> loggedGet(ApiClient client, QString tag, QString url, ApiQuery query) {
    // The parameters are taken by value because the coroutine still uses `tag` after the co_await,
    // when a caller's temporary could be gone.
    Log::info(QStringLiteral("📡 %1 Request: %2").arg(tag, url));
    Log::info(QStringLiteral("📡 Query Params: ") + queryText(query));
    ApiResponse response = co_await client.get(url, query);
    Log::info(QStringLiteral("📡 %1 Response: %2").arg(tag, answerText(response.data)));
    co_return response;
}

}  // namespace

QCoro::Task<ActivitiesResult> ActivitiesRemoteDataSource::getActivities(int days) const {
    const QString tag = QStringLiteral("Activities API");
    const QString url = ApiEndpoints::activities();
    ApiQuery query;
    query.add(QStringLiteral("with"), QStringLiteral("subject,causer"));
    query.add(QStringLiteral("per_page"), kPageSize);
    query.add(QStringLiteral("page"), 1);
    query.add(QStringLiteral("days"), days);
    try {
        const ApiResponse response = co_await loggedGet(m_client, tag, url, query);
        // `data` is a reference obtained from `response.data`, so `response` has to stay a named
        // local until the rows are read.
        const Json& data = acceptedData(tag, response.data, kRefused);
        ActivitiesResult result;
        // Two shapes are accepted: a page object whose own "data" holds the rows, or the rows
        // directly as a list. Only the first fills `meta`, which is read from the top of the
        // answer and not from the page object; with a plain list it stays null.
        if (const JsonObject* page = data.if_object(); page && page->contains("data")) {
            const JsonArray* rows = JsonParse::field(*page, "data").if_array();
            if (!rows) throw ApiException(kUnexpectedShape);
            result.data = readEntries(*rows);
            result.meta = JsonParse::field(response.data.get_object(), "meta");
        } else if (const JsonArray* rows = data.if_array()) {
            result.data = readEntries(*rows);
        } else {
            throw ApiException(kUnexpectedShape);
        }
        co_return result;
    } catch (const std::exception& e) {
        throw logged(tag, e);
    }
}

QCoro::Task<QList<ActivityModel>> ActivitiesRemoteDataSource::getActivitiesByDegreeSchool(QString degreeSchoolId,
                                                                                          int days) const {
    const QString tag = QStringLiteral("Activities By DegreeSchool API");
    const QString url = ApiEndpoints::activitiesByDegreeSchool(degreeSchoolId);
    ApiQuery query;
    query.add(QStringLiteral("with"), QStringLiteral("subject,causer"));
    query.add(QStringLiteral("days"), days);
    query.add(QStringLiteral("per_page"), kPageSize);
    try {
        const ApiResponse response = co_await loggedGet(m_client, tag, url, query);
        // Only a plain list is accepted here; a page object, which getActivities would read, is
        // refused as an unexpected shape.
        const JsonArray* rows = acceptedData(tag, response.data, kRefused).if_array();
        if (!rows) throw ApiException(kUnexpectedShape);
        co_return readEntries(*rows);
    } catch (const std::exception& e) {
        throw logged(tag, e);
    }
}
