/*
 * Reduces raw assignment objects to one entry per agent, ordered for display.
 * deduplicateAgentAssignments takes the id that decides which rows survive and the name that gives
 * the sort key from the two readers above it, then hands back the assignment objects themselves.
 * No state is kept between calls.
 */
#include "features/treasury/presentation/utils/treasury_agent_utils.h"

#include "core/utils/json_parse.h"

#include <QSet>

#include <algorithm>

namespace TreasuryAgentUtils {

namespace {

const JsonObject* mapAt(const JsonObject& json, std::string_view key) {
    // Null when the field holds no object, so callers skip the whole nested branch instead of
    // reading from it.
    return JsonParse::field(json, key).if_object();
}

QString trimmedText(const JsonObject& json, std::string_view key) {
    return JsonParse::asText(json, key).value_or(QString()).trimmed();
}

}  // namespace

std::optional<QString> agentRouteIdFromAssignment(const JsonObject& assignment) {
    if (const JsonObject* user = mapAt(assignment, "user")) {
        if (QString uuid = trimmedText(*user, "uuid"); !uuid.isEmpty()) return uuid;
        if (QString id = trimmedText(*user, "id"); !id.isEmpty()) return id;
    }
    if (QString userId = trimmedText(assignment, "user_id"); !userId.isEmpty()) return userId;
    return std::nullopt;
}

QString agentDisplayName(const JsonObject& assignment) {
    if (const JsonObject* user = mapAt(assignment, "user")) {
        if (const JsonObject* person = mapAt(*user, "person")) {
            if (QString full = trimmedText(*person, "full_name"); !full.isEmpty()) return full;
            // With only a last name the join gives " Diallo", trimmed to "Diallo"; with neither
            // name it is a lone space, trimmed to nothing, and the user's name is tried next.
            const QString joined =
                (trimmedText(*person, "first_name") + QLatin1Char(' ') + trimmedText(*person, "last_name")).trimmed();
            if (!joined.isEmpty()) return joined;
        }
        if (QString name = trimmedText(*user, "name"); !name.isEmpty()) return name;
    }
    if (std::optional<QString> userId = JsonParse::asText(assignment, "user_id")) return *userId;
    return QStringLiteral("Agent");
}

QList<JsonObject> deduplicateAgentAssignments(const QList<JsonObject>& assignments) {
    struct Keyed {
        QString name;
        JsonObject assignment;
    };
    QList<Keyed> kept;
    QSet<QString> seen;
    for (const JsonObject& a : assignments) {
        const std::optional<QString> id = agentRouteIdFromAssignment(a);
        if (!id || seen.contains(*id)) continue;
        seen.insert(*id);
        // The lower-cased name is computed once per row, so the sort does not read the JSON at
        // each comparison.
        kept.append({agentDisplayName(a).toLower(), a});
    }
    // Stable, so agents with equal names stay in the order they were received.
    std::stable_sort(kept.begin(), kept.end(), [](const Keyed& x, const Keyed& y) { return x.name < y.name; });
    QList<JsonObject> out;
    out.reserve(kept.size());
    for (Keyed& k : kept) out.append(std::move(k.assignment));
    return out;
}

}  // namespace TreasuryAgentUtils
