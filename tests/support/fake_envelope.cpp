#include "support/fake_envelope.h"

#include <boost/json.hpp>

namespace FakeEnvelope {

FakeResponse answer(const Json& data, const QString& message, int status) {
    JsonObject out;
    out["success"] = true;
    out["message"] = JsonValue::fromQString(message);
    out["data"] = data;
    FakeResponse response = FakeApiServer::json(JsonText::toBytes(out), status);
    // With its charset, the server library sends it as it is: it would otherwise compress a list
    // of thousands of records at its slowest setting, seconds that no real back end spends.
    response.contentType = QStringLiteral("application/json; charset=utf-8");
    return response;
}

FakeResponse refusal(const QString& message, int status) {
    JsonObject out;
    out["success"] = false;
    out["message"] = JsonValue::fromQString(message);
    return FakeApiServer::json(JsonText::toBytes(out), status);
}

}  // namespace FakeEnvelope
