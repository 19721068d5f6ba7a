// What the fee structure data sources share: the trace of request and answer bodies (off unless
// the "veltra.fees.api" category is switched on: they carry names and amounts), and the guard
// that turns a misshapen answer into an ApiException.
#pragma once

#include "core/network/api_request.h"
#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <type_traits>

namespace FeeApiSupport {

void trace(const char* label, const QString& value);
void trace(const char* label, const Json& value);
void trace(const char* label, const ApiQuery& query);

Json text(const QString& value);

// Call from a catch (...): an ApiException goes on unchanged; any other error is logged as
// "Exception: …" and rethrown as an ApiException carrying its text.
[[noreturn]] void rethrowAsApiException();

// "<label> API Request:" with the URL, then the body ("Data:") or, for a GET, the query ("Query
// Params:"); after the answer, "<label> API Response:" with its body.
void traceRequest(const QString& label, const ApiRequest& request);
void traceResponse(const QString& label, const Json& body);

// A traced request whose answer `read` turns into the result; failures as rethrowAsApiException.
template <typename Read>
QCoro::Task<std::invoke_result_t<Read&, const Json&>> tracedCall(ApiClient client, QString label, ApiRequest request,
                                                                 Read read) {
    try {
        traceRequest(label, request);
        const ApiResponse response = co_await sendApiRequest(client, request);
        traceResponse(label, response.data);
        co_return read(response.data);
    } catch (...) {
        rethrowAsApiException();
    }
}

}  // namespace FeeApiSupport
