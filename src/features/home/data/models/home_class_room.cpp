/*
 * Reads a class from JSON of varying shape and derives its key, label and titular from what was
 * found. fromJson keeps the titular both as "user_id" and as the raw teacher record, since an
 * answer may carry either; teacherDisplayName reads only the record, while titularKeys draws on
 * both.
 */
#include "features/home/data/models/home_class_room.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

QString trimmedText(const JsonObject& map, std::string_view key) {
    return JsonParse::asText(map, key).value_or(QString()).trimmed();
}

// Looks for the total on the page itself, then under "meta".
std::optional<qint64> pageTotal(const JsonObject& page) {
    if (auto total = JsonParse::asInt(JsonParse::field(page, "total"))) return total;
    if (const JsonObject* meta = JsonParse::asObjectMapOrNull(JsonParse::field(page, "meta")))
        if (auto total = JsonParse::asInt(JsonParse::field(*meta, "total"))) return total;
    return std::nullopt;
}

}  // namespace

HomeClassRoom HomeClassRoom::fromJson(const JsonObject& json) {
    HomeClassRoom c;
    c.id = JsonParse::modelId(JsonParse::field(json, "id"));
    const QString rawUuid = trimmedText(json, "uuid");
    if (!rawUuid.isEmpty())
        c.uuid = rawUuid;
    else if (const QString rawId = trimmedText(json, "id"); JsonParse::isUuid(rawId))
        c.uuid = rawId;
    c.title = JsonParse::asText(json, "title").value_or(QString());
    c.code = JsonParse::asText(json, "code").value_or(QString());
    if (const JsonObject* teacher = JsonParse::asObjectMapOrNull(JsonParse::field(json, "teacher")))
        c.teacher = *teacher;
    // The value is kept as text and as a number, because titularKeys offers both forms for
    // matching.
    const Json& user = JsonParse::field(json, "user_id");
    c.userRef = JsonParse::asText(user);
    c.userId = JsonParse::modelId(user);

    // The first readable count wins, even 0: "registrations_count" 0 with "students_count" 25
    // gives 0.
    if (auto n = JsonParse::asInt(JsonParse::field(json, "registrations_count")))
        c.registrationsCount = n;
    else if (auto s = JsonParse::asInt(JsonParse::field(json, "students_count")))
        c.registrationsCount = s;
    else if (const Json& regs = JsonParse::field(json, "registrations"); regs.is_object())
        c.registrationsCount = pageTotal(regs.get_object());
    else if (regs.is_array())
        c.registrationsCount = qint64(regs.get_array().size());
    return c;
}

QString HomeClassRoom::key() const {
    if (uuid && !uuid->isEmpty()) return *uuid;
    // Id 0 means no id, so it gives an empty key and never "0".
    return id != 0 ? QString::number(id) : QString();
}

QString HomeClassRoom::classTitleLabel() const {
    if (const QString t = title.trimmed(); !t.isEmpty()) return t;
    if (const QString c = code.trimmed(); !c.isEmpty()) return c;
    return QStringLiteral("-");
}

std::optional<QString> HomeClassRoom::teacherDisplayName() const {
    if (!teacher) return std::nullopt;
    if (const JsonObject* person = JsonParse::asObjectMapOrNull(JsonParse::field(*teacher, "person"))) {
        QStringList parts;
        for (const char* key : {"first_name", "middle_name", "last_name"})
            if (const QString part = trimmedText(*person, key); !part.isEmpty()) parts << part;
        // Blank parts were skipped, so a missing middle name leaves no double space.
        if (!parts.isEmpty()) return parts.join(u' ');
        for (const char* key : {"full_name", "name"})
            if (const QString name = trimmedText(*person, key); !name.isEmpty()) return name;
    }
    const QString name = trimmedText(*teacher, "name");
    if (!name.isEmpty() && name.compare(QLatin1String("N/A"), Qt::CaseInsensitive) != 0) return name;
    return std::nullopt;
}

// Duplicates are kept, so the list suits a search for a match, not a count of distinct keys.
QStringList HomeClassRoom::titularKeys() const {
    QStringList keys;
    auto add = [&keys](const std::optional<QString>& text) {
        if (!text) return;
        if (const QString t = text->trimmed(); !t.isEmpty()) keys << t;
    };
    add(userRef);
    if (userId > 0) add(QString::number(userId));
    if (teacher) {
        add(JsonParse::asText(*teacher, "uuid"));
        add(JsonParse::asText(*teacher, "id"));
    }
    return keys;
}
