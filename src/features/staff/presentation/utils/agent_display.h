// How the staff screens read an agent out of the role assignments of a degree school: the key
// that merges the entries of one user, the grouping of a page of entries per user, and the texts
// shown for an agent (name, phone, e-mail, sex), all from the agent's first entry.
#pragma once

#include "core/utils/json.h"
#include "core/utils/pagination_meta.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace AgentDisplay {

// One agent: its user key and every entry of that user, in list order.
struct AgentGroup {
    QString key;
    QList<JsonObject> entries;
};

// "user_id" when not empty, else "user.uuid", else "user.id"; none without any.
std::optional<QString> agentUserKey(const JsonObject& entry);
// The entries grouped per user key in the order of each user's first entry; entries without a key
// are left out.
QList<AgentGroup> groupAgentsByUser(const QList<JsonObject>& entries);

// The entry's "user" and "user.person" maps, or none.
const JsonObject* agentUser(const JsonObject& entry);
const JsonObject* agentPerson(const JsonObject& entry);

QString agentName(const JsonObject& entry);
QString agentPhone(const JsonObject& entry);
QString agentEmail(const JsonObject& entry);
// "M", "F", "Autre", else the stored value; "—" without a person.
QString agentGender(const JsonObject& entry);
// The trimmed text, "—" when none or blank.
QString displayValue(const std::optional<QString>& text);

// The agents of pages `from` to `to` of a list of which `pages` (by page number) are loaded: the
// entries of every loaded page grouped per user, each agent on the page of his first entry and
// with his entries of every loaded page. A person whose roles fall on two pages is one agent,
// shown once.
QList<AgentGroup> groupAcrossPages(const QMap<int, QList<JsonObject>>& pages, int from, int to);

// The map handed to the detail: the first entry with "_allAssignments" (every entry) added.
JsonObject agentMap(const AgentGroup& group);

// Roles that make an agent a teacher (trimmed, lower-cased "enseignant" or "teacher").
bool isAgentTeacherRole(const QStringList& roles);

// Entries of the loaded pages that are a further role of a user already counted: what the
// server's total holds more than the number of agents, as far as the loaded pages tell.
int repeatedRoles(const QMap<int, QList<JsonObject>>& pages);

// " agent" / " agents" after the number of agents; a list of several pages gives the whole list's
// number (the server's total less the further roles of the people already seen) and which page
// of how many is shown.
QString countLine(int count, const std::optional<PaginationMeta>& meta = std::nullopt, int repeated = 0);

// The user id in a server answer about an agent: "user.uuid", "user.id", "user_uuid", "user_id",
// then the same inside "data", to any depth; a list gives its first element that has one.
std::optional<QString> extractUserRouteIdFromAgentPayload(const Json& payload);

}  // namespace AgentDisplay
