/*
 * Traces requests and answers under one logging category and converts exceptions for the data
 * sources. tracedCall runs traceRequest, the request, then traceResponse, and ends in
 * rethrowAsApiException on failure.
 */
#include "features/fees/data/datasources/fee_api_support.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/utils/log.h"

#include <boost/json.hpp>

#include <QLoggingCategory>
#include <QStringList>

#include <exception>

namespace {
// The threshold is warning, so the debug lines below stay silent until the category is enabled.
Q_LOGGING_CATEGORY(lcFeesApi, "veltra.fees.api", QtWarningMsg)
}  // namespace

void FeeApiSupport::trace(const char* label, const QString& value) {
    qCDebug(lcFeesApi).noquote() << "📡" << label << value;
}

// Tested before the call because the JSON would otherwise be turned into text even when nothing is
// printed.
void FeeApiSupport::trace(const char* label, const Json& value) {
    if (lcFeesApi().isDebugEnabled()) trace(label, JsonText::toString(value));
}

void FeeApiSupport::trace(const char* label, const ApiQuery& query) {
    if (!lcFeesApi().isDebugEnabled()) return;
    QStringList parts;
    // Items page=2 and per_page=50 print as {page=2, per_page=50}.
    for (const auto& [key, value] : query.items()) parts << key + QLatin1Char('=') + value;
    trace(label, QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}'));
}

void FeeApiSupport::traceRequest(const QString& label, const ApiRequest& request) {
    if (!lcFeesApi().isDebugEnabled()) return;
    // Kept in a named variable because constData points into it.
    const QByteArray name = (label + QStringLiteral(" API Request:")).toUtf8();
    trace(name.constData(), request.url);
    if (request.body)
        trace("Data:", *request.body);
    else if (request.verb == ApiVerb::Get)
        trace("Query Params:", request.query);
}

void FeeApiSupport::traceResponse(const QString& label, const Json& body) {
    if (!lcFeesApi().isDebugEnabled()) return;
    const QByteArray name = (label + QStringLiteral(" API Response:")).toUtf8();
    trace(name.constData(), body);
}

Json FeeApiSupport::text(const QString& value) { return Json(JsonValue::fromQString(value)); }

// The bare `throw` needs an exception in flight; called outside a handler it ends the program.
void FeeApiSupport::rethrowAsApiException() {
    try {
        throw;
    } catch (const ApiException&) {
        throw;
    } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        Log::error(QStringLiteral("Exception: ") + message);
        throw ApiException(message);
    }
}
