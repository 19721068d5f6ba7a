// The envelope of the REST answers: {"success", "message", "data"}. Data sources test it with
// these helpers so that every refusal is read the same way.
#pragma once

#include "core/network/api_exception.h"
#include "core/utils/json.h"

#include <QString>

namespace ApiEnvelope {

// "success" is exactly the boolean true.
bool isSuccess(const Json& answer);
// Also the number 1, the text "true" in any case and the text "1".
bool isLenientSuccess(const Json& answer);
// The answer's "data", or null when the answer is not an object or has none.
const Json& data(const Json& answer);
// The answer's "message" as text when it is not empty, else `fallback`.
QString message(const Json& answer, const QString& fallback);
// The ApiException of a refused answer: its message, else `fallback`; no field errors, no status.
ApiException refusal(const Json& answer, const QString& fallback);

}  // namespace ApiEnvelope
