// What the fee structure data sources share: the trace of request and answer bodies (off unless
// the "veltra.fees.api" category is switched on: they carry names and amounts), and the guard
// that turns a misshapen answer into an ApiException.
#pragma once

#include "core/utils/json.h"

#include <QString>

class ApiQuery;

namespace FeeApiSupport {

void trace(const char* label, const QString& value);
void trace(const char* label, const Json& value);
void trace(const char* label, const ApiQuery& query);

Json text(const QString& value);

// Call from a catch (...): an ApiException goes on unchanged; any other error is logged as
// "Exception: …" and rethrown as an ApiException carrying its text.
[[noreturn]] void rethrowAsApiException();

}  // namespace FeeApiSupport
