/*
 * Turns the verb of a request value into the matching ApiClient call and hands back that call's
 * response.
 */
#include "core/network/api_request.h"

QCoro::Task<ApiResponse> sendApiRequest(ApiClient client, ApiRequest request) {
    // Each argument is a named local: GCC 12 mis-destroys temporaries inside a co_await expression.
    const QString url = request.url;
    const ApiQuery query = request.query;
    const std::optional<Json> body = request.body;
    switch (request.verb) {
        case ApiVerb::Get:
            co_return co_await client.get(url, query);
        case ApiVerb::Post:
            co_return co_await client.post(url, body, query);
        case ApiVerb::PostRead: {
            const ApiRequestOptions options{.readOnly = true};
            co_return co_await client.post(url, body, query, options);
        }
        case ApiVerb::Put: {
            // The client's put gets a plain Json, not an optional, so an absent body has to become
            // a value here.
            const Json payload = body ? *body : Json();
            co_return co_await client.put(url, payload, query);
        }
        case ApiVerb::Delete:
            co_return co_await client.del(url, body, query);
    }
    // Every listed verb returns above; this is reached only if verb holds a value outside the
    // enum.
    co_return ApiResponse{};
}
