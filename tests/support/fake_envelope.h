// The back end's answer envelope, as the stateful fakes of journeys send it: {"success": true,
// "message", "data"} for an answer, {"success": false, "message"} with its status for a refusal.
#pragma once

#include "support/fake_api_server.h"

#include "core/utils/json.h"

#include <QString>

namespace FakeEnvelope {

FakeResponse answer(const Json& data, const QString& message = QStringLiteral("OK"), int status = 200);
FakeResponse refusal(const QString& message, int status);

}  // namespace FakeEnvelope
