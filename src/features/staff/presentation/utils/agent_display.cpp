/*
 * Turns role-assignment JSON into per-agent groups and display texts. The grouping and counting
 * functions identify a person through agentUserKey, so groupAcrossPages and repeatedRoles agree on
 * which entries belong together. The text functions reach the nested maps through agentUser and
 * agentPerson and end in a dash when nothing usable is found. Separately, fromValue and fromMap
 * call each other to dig a user id out of a server answer. No state is kept between calls.
 */
#include "features/staff/presentation/utils/agent_display.h"

#include "core/utils/json_parse.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace AgentDisplay {

namespace {

QString textOf(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(map, key).value_or(QString()).trimmed();
}

}  // namespace

// Keys are compared as stored, without trimming. An entry that carries only "user_id" and another
// of the same person that carries only "user.uuid" get different keys and so form two groups.
std::optional<QString> agentUserKey(const JsonObject& entry) {
    if (const auto id = JsonParse::asText(entry, "user_id"); id && !id->isEmpty()) return *id;
    if (const JsonObject* user = agentUser(entry)) {
        if (const auto uuid = JsonParse::asText(*user, "uuid"); uuid && !uuid->isEmpty()) return *uuid;
        if (const auto id = JsonParse::asText(*user, "id"); id && !id->isEmpty()) return *id;
    }
    return std::nullopt;
}

QList<AgentGroup> groupAgentsByUser(const QList<JsonObject>& entries) {
    QList<AgentGroup> groups;
    // Maps a key to its position in groups. Positions stay valid when the list grows and
    // reallocates, which pointers to the groups would not.
    QHash<QString, qsizetype> index;
    for (const JsonObject& entry : entries) {
        const std::optional<QString> key = agentUserKey(entry);
        if (!key) continue;
        const auto it = index.constFind(*key);
        if (it == index.constEnd()) {
            // The size is read before the append, so it is the index the new group is about to
            // take.
            index.insert(*key, groups.size());
            groups << AgentGroup{*key, {entry}};
        } else {
            groups[*it].entries << entry;
        }
    }
    return groups;
}

QList<AgentGroup> groupAcrossPages(const QMap<int, QList<JsonObject>>& pages, int from, int to) {
    QList<JsonObject> entries;
    QList<int> pageOf;  // the page of each entry
    // QMap iterates by ascending page number whatever order the pages were loaded in, so the first
    // entry met for a user lies on his lowest loaded page. entries and pageOf grow in step and
    // share indexes.
    for (auto it = pages.cbegin(); it != pages.cend(); ++it)
        for (const JsonObject& entry : it.value()) {
            entries << entry;
            pageOf << it.key();
        }
    QHash<QString, int> firstPage;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (const std::optional<QString> key = agentUserKey(entries[i]); key && !firstPage.contains(*key))
            firstPage.insert(*key, pageOf[i]);
    QList<AgentGroup> shown;
    for (AgentGroup& group : groupAgentsByUser(entries)) {
        // Each group key came from agentUserKey over these same entries, so it is present in
        // firstPage. With user A on pages 1 and 2, asking for page 2 alone leaves A out, while
        // asking for page 1 gives A with both entries.
        const int page = firstPage.value(group.key);
        if (page >= from && page <= to) shown << std::move(group);
    }
    return shown;
}

// The pointer refers to data inside entry, so entry must outlive its use.
const JsonObject* agentUser(const JsonObject& entry) { return JsonParse::field(entry, "user").if_object(); }

const JsonObject* agentPerson(const JsonObject& entry) {
    const JsonObject* user = agentUser(entry);
    return user ? JsonParse::field(*user, "person").if_object() : nullptr;
}

QString displayValue(const std::optional<QString>& text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QStringLiteral("—") : trimmed;
}

QString agentName(const JsonObject& entry) {
    const JsonObject* person = agentPerson(entry);
    const JsonObject* user = agentUser(entry);
    if (person) {
        if (const QString full = textOf(*person, "full_name"); !full.isEmpty()) return full.toUpper();
        const QString first = textOf(*person, "first_name");
        const QString last = textOf(*person, "last_name");
        // A middle name alone does not count as a name: without a first or last name the search
        // goes on to the user's "name" and "email".
        if (!first.isEmpty() || !last.isEmpty()) {
            QStringList parts;
            // Last name comes first and blank parts are dropped before joining, so no double
            // spaces appear: "Marie", "Kala" and no middle name give "KALA MARIE".
            for (const QString& part : {last, first, textOf(*person, "middle_name")})
                if (!part.isEmpty()) parts << part;
            return parts.join(QLatin1Char(' ')).toUpper();
        }
    }
    if (user) {
        if (const QString name = textOf(*user, "name"); !name.isEmpty()) return name.toUpper();
        // The e-mail keeps its case, unlike the names above.
        if (const QString email = textOf(*user, "email"); !email.isEmpty()) return email;
    }
    return QStringLiteral("—");
}

QString agentPhone(const JsonObject& entry) {
    const JsonObject* user = agentUser(entry);
    return user ? displayValue(JsonParse::asText(*user, "phone")) : QStringLiteral("—");
}

QString agentEmail(const JsonObject& entry) {
    const JsonObject* user = agentUser(entry);
    return user ? displayValue(JsonParse::asText(*user, "email")) : QStringLiteral("—");
}

QString agentGender(const JsonObject& entry) {
    const JsonObject* person = agentPerson(entry);
    if (!person) return QStringLiteral("—");
    const std::optional<QString> gender = JsonParse::asText(*person, "gender");
    const QString value = gender.value_or(QString());
    // The comparisons are exact in case and spacing. "male" becomes "M", but "Male" matches
    // nothing and is shown as it is by displayValue.
    if (value == QLatin1String("M") || value == QLatin1String("male")) return QStringLiteral("M");
    if (value == QLatin1String("F") || value == QLatin1String("female")) return QStringLiteral("F");
    if (value == QLatin1String("other")) return QStringLiteral("Autre");
    return displayValue(gender);
}

JsonObject agentMap(const AgentGroup& group) {
    JsonObject map = group.entries.isEmpty() ? JsonObject() : group.entries.first();
    JsonArray all;
    // Copies are taken from the group and not from map, so the first entry inside the array does
    // not itself contain "_allAssignments". An empty group gives a map with just an empty array.
    for (const JsonObject& entry : group.entries) all.push_back(entry);
    map["_allAssignments"] = std::move(all);
    return map;
}

bool isAgentTeacherRole(const QStringList& roles) {
    for (const QString& role : roles) {
        const QString name = role.trimmed().toLower();
        if (name == QLatin1String("enseignant") || name == QLatin1String("teacher")) return true;
    }
    return false;
}

int repeatedRoles(const QMap<int, QList<JsonObject>>& pages) {
    QSet<QString> users;
    int repeated = 0;
    for (const QList<JsonObject>& entries : pages)
        for (const JsonObject& entry : entries)
            if (const std::optional<QString> key = agentUserKey(entry)) {
                // The first entry of a user is recorded and each later one counted: pages holding
                // A, B and A, C give 1. Entries without a key count for nothing.
                if (users.contains(*key))
                    ++repeated;
                else
                    users.insert(*key);
            }
    return repeated;
}

QString countLine(int count, const std::optional<PaginationMeta>& meta, int repeated) {
    const bool paged = meta && meta->lastPage > 1;
    // The page holds a part: the number said is the list's, as the table's footer and the phone's
    // whole list say it, not the page's.
    const int n = paged ? std::max(count, meta->total - repeated) : count;
    // French takes the singular for zero too: "0 agent", "1 agent", "2 agents".
    QString line = QString::number(n) + QStringLiteral(" agent") + (n >= 2 ? QStringLiteral("s") : QString());
    if (paged)
        line += QStringLiteral(" · page ") + QString::number(meta->currentPage) + QStringLiteral(" sur ") +
                QString::number(meta->lastPage);
    return line;
}

namespace {

// Declared ahead because fromValue and fromMap are mutually recursive.
std::optional<QString> fromMap(const JsonObject& map);

std::optional<QString> fromValue(const Json& value) {
    if (const JsonArray* list = value.if_array()) {
        // Elements that are not objects are skipped, including lists nested directly in a list.
        for (const Json& element : *list)
            if (const JsonObject* map = element.if_object())
                if (auto id = fromMap(*map)) return id;
        return std::nullopt;
    }
    if (const JsonObject* map = value.if_object()) return fromMap(*map);
    return std::nullopt;
}

std::optional<QString> nonEmpty(const JsonObject& map, std::string_view key) {
    const std::optional<QString> text = JsonParse::asText(map, key);
    if (text && !text->isEmpty()) return text;
    return std::nullopt;
}

// The order differs from agentUserKey, which puts "user_id" first. An entry with "user_id" 7 and
// "user.uuid" ab has ab as its route id, so the two results are not interchangeable.
std::optional<QString> fromMap(const JsonObject& map) {
    if (const JsonObject* user = JsonParse::field(map, "user").if_object()) {
        if (auto uuid = nonEmpty(*user, "uuid")) return uuid;
        if (auto id = nonEmpty(*user, "id")) return id;
    }
    if (auto uuid = nonEmpty(map, "user_uuid")) return uuid;
    if (auto id = nonEmpty(map, "user_id")) return id;
    // "data" is opened only when this level has no id of its own, so an outer id wins over an
    // inner one.
    if (const auto it = map.find("data"); it != map.end()) return fromValue(it->value());
    return std::nullopt;
}

}  // namespace

std::optional<QString> extractUserRouteIdFromAgentPayload(const Json& payload) { return fromValue(payload); }

}  // namespace AgentDisplay
