/*
 * Picks one display name for an account by trying its sources in turn and returning the first that
 * is not blank.
 */
#include "core/utils/person_names.h"

#include "core/utils/json_parse.h"

#include <QStringList>

namespace {

// No value, blanks and "n/a" in either case all come out empty, so callers need only isEmpty() to
// move on to the next source.
QString trimmed(const JsonObject& map, std::string_view key) {
    const QString value = JsonParse::asText(map, key).value_or(QString()).trimmed();
    return value.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0 ? QString() : value;
}

}  // namespace

namespace PersonNames {

QString userDisplayName(const JsonObject& user, bool withEmail) {
    if (const QString name = trimmed(user, "name"); !name.isEmpty()) return name;
    if (const JsonObject* person = JsonParse::asObjectMapOrNull(JsonParse::field(user, "person"))) {
        QStringList parts;
        // Empty parts are skipped, so "A", "", "B" gives "A B" with a single blank.
        for (const char* key : {"first_name", "middle_name", "last_name"})
            if (const QString part = trimmed(*person, key); !part.isEmpty()) parts << part;
        if (!parts.isEmpty()) return parts.join(u' ');
        for (const char* key : {"full_name", "name"})
            if (const QString name = trimmed(*person, key); !name.isEmpty()) return name;
    }
    return withEmail ? trimmed(user, "email") : QString();
}

}  // namespace PersonNames
