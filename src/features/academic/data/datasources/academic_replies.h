// How the academic data sources send a record and read the data of an accepted answer. Included
// by their .cpp files only.
#pragma once

#include "core/network/api_client.h"
#include "core/network/api_envelope.h"
#include "core/network/api_exception.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <optional>

#include <stdexcept>

namespace AcademicReplies {

inline const QString kUnexpectedFormat = QStringLiteral("Format de réponse inattendu");

// The query of a read that may ask for the records' relations ("with"); empty without them.
inline ApiQuery relationsQuery(const std::optional<QString>& withRelations) {
    ApiQuery query;
    if (withRelations) query.add(QStringLiteral("with"), *withRelations);
    return query;
}

// Every item of a list through T::fromJson; a value that is not a list (null included) fails with
// `notAList`, an item that is not an object with JsonRecords' type error (neither an ApiException).
template <typename T>
QList<T> listOf(const Json& data, const char* notAList = "la réponse n'est pas une liste") {
    if (!data.is_array()) throw std::invalid_argument(notAList);
    return JsonRecords::strictList<T>(data, "data");
}

// A list only; anything else fails with "Format de réponse inattendu".
template <typename T>
QList<T> strictListOf(const Json& data) {
    if (!data.is_array()) throw ApiException(kUnexpectedFormat);
    return listOf<T>(data);
}

// One record from an object; anything else fails with a type error.
template <typename T>
T recordOf(const Json& data) {
    return T::fromJson(JsonParse::asObjectMap(data));
}

// A deletion is refused only by an answer object whose "success" is not true (with its message,
// else `fallback`); an empty answer (204) or any other body counts as done.
inline void requireDeleted(const Json& answer, const QString& fallback) {
    if (answer.is_object() && !ApiEnvelope::isSuccess(answer)) throw ApiEnvelope::refusal(answer, fallback);
}

// The record of the accepted answer to a POST (or PUT) of `body` to `url`, refused as
// ApiEnvelope::dataOrThrow says with `fallback` and `need`.
template <typename T>
QCoro::Task<T> postRecord(ApiClient client, QString url, Json body, QString fallback,
                          ApiEnvelope::Need need = ApiEnvelope::Need::Any) {
    const std::optional<Json> payload = std::move(body);
    const ApiResponse response = co_await client.post(url, payload);
    co_return recordOf<T>(ApiEnvelope::dataOrThrow(response.data, fallback, need));
}
template <typename T>
QCoro::Task<T> putRecord(ApiClient client, QString url, Json body, QString fallback,
                         ApiEnvelope::Need need = ApiEnvelope::Need::Any) {
    const ApiResponse response = co_await client.put(url, body);
    co_return recordOf<T>(ApiEnvelope::dataOrThrow(response.data, fallback, need));
}

// DELETEs `url`, refused as requireDeleted says.
QCoro::Task<> deleteAt(ApiClient client, QString url, QString fallback);

}  // namespace AcademicReplies
