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

// What a data source needs of "data" besides "success" being true; when it is not met the answer
// is refused the same way.
enum class Need { Any, Present, Object, List };
// Which text a refused answer carries: the server's message (else `fallback`), or `fallback` only
// where a screen reports the failure by its own sentence.
enum class Refusal { ServerMessage, FallbackOnly };

// The answer's "data" when "success" is true and `need` holds, else throws the refusal.
const Json& dataOrThrow(const Json& answer, const QString& fallback, Need need = Need::Any,
                        Refusal text = Refusal::ServerMessage);

}  // namespace ApiEnvelope
