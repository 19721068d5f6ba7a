// The section's agent assignments as the credit form offers them: one per agent, by name.
#pragma once

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace TreasuryAgentUtils {

// The user's "uuid", else its "id", else the assignment's "user_id" (each trimmed, not empty).
std::optional<QString> agentRouteIdFromAssignment(const JsonObject& assignment);
// The person's full name, else first and last names, else the user's name, else "user_id" as
// text, else "Agent". Never empty.
QString agentDisplayName(const JsonObject& assignment);
// Assignments with an id, the first of each id kept, sorted by lower-cased name (code order).
QList<JsonObject> deduplicateAgentAssignments(const QList<JsonObject>& assignments);

}  // namespace TreasuryAgentUtils
