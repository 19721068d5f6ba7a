// One REST call described as a value (verb, URL, body, query), so that a data source whose calls
// differ only in those and in how the answer is read writes each call as one statement:
//
//     return fetchApi(m_client, {ApiVerb::Post, ApiEndpoints::approveLoan(id)}, readRecord<LoanModel>,
//                     QStringLiteral("Erreur validation"));
//
// The client and the request are taken by value, so the caller (a page, a data source) may be gone
// when the answer comes; `read` runs on the answer's body and its result is the task's.
#pragma once

#include "core/network/api_client.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>

// `PostRead`: a POST that only reads (ApiRequestOptions::readOnly).
enum class ApiVerb { Get, Post, PostRead, Put, Delete };

struct ApiRequest {
    ApiVerb verb = ApiVerb::Get;
    QString url;
    std::optional<Json> body;  // PUT without a body sends null
    ApiQuery query;
};

// The request sent through `client`, its response awaited.
QCoro::Task<ApiResponse> sendApiRequest(ApiClient client, ApiRequest request);

template <typename Read>
QCoro::Task<std::invoke_result_t<Read&, const Json&>> fetchApi(ApiClient client, ApiRequest request, Read read) {
    const ApiResponse response = co_await sendApiRequest(std::move(client), std::move(request));
    co_return read(response.data);
}

// The same with a reader of the body and `fallback`, the call's French text for a refusal that
// carries no message of its own.
template <typename Read>
auto fetchApi(ApiClient client, ApiRequest request, Read read, QString fallback) {
    return fetchApi(std::move(client), std::move(request),
                    [read, fallback = std::move(fallback)](const Json& body) { return read(body, fallback); });
}
