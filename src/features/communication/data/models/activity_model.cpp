#include "features/communication/data/models/activity_model.h"

#include "core/utils/date_time_format.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QHash>

#include <stdexcept>

namespace {

// The entry's id: a number's integer part, 0 for nothing, an integer text, else the text's
// derived id (entries without a numeric id).
qint64 entryId(const Json& value) {
    if (value.is_number()) return JsonParse::asInt(value).value_or(0);
    const QString text = JsonParse::asText(value).value_or(QString()).trimmed();
    if (text.isEmpty()) return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? n : JsonParse::derivedId(text);
}

std::optional<qint64> optionalInt(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number()) return JsonParse::asInt(value);
    const QString text = JsonParse::asText(value).value_or(QString()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<JsonObject> mapOf(const JsonObject& json, std::string_view key) {
    if (const JsonObject* o = JsonParse::field(json, key).if_object()) return *o;
    return std::nullopt;
}

}  // namespace

ActivityModel ActivityModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

ActivityModel ActivityModel::fromJson(const JsonObject& json) {
    ActivityModel m;
    m.id = entryId(JsonParse::field(json, "id"));
    m.logName = JsonFields::strictText(json, "log_name").value_or(QString());
    m.description = JsonFields::strictText(json, "description").value_or(QString());
    m.subject = mapOf(json, "subject");
    m.causer = mapOf(json, "causer");
    m.subjectType = JsonFields::strictText(json, "subject_type");
    if (!m.subjectType && m.subject) m.subjectType = JsonParse::asText(*m.subject, "type");
    m.subjectId = optionalInt(JsonParse::field(json, "subject_id"));
    if (!m.subjectId && m.subject) m.subjectId = optionalInt(JsonParse::field(*m.subject, "id"));
    m.event = JsonFields::strictText(json, "event").value_or(QString());
    m.causerType = JsonFields::strictText(json, "causer_type");
    m.causerId = optionalInt(JsonParse::field(json, "causer_id"));
    if (!m.causerId && m.causer) m.causerId = optionalInt(JsonParse::field(*m.causer, "id"));
    m.properties = mapOf(json, "properties");
    const std::optional<QString> created = JsonFields::strictText(json, "created_at");
    const std::optional<QDateTime> parsed = DateTimeFormat::toLocal(created);
    if (!parsed) {
        throw std::invalid_argument(
            created ? QStringLiteral("Date invalide pour « created_at » : %1").arg(*created).toStdString()
                    : std::string("Date manquante pour « created_at »."));
    }
    m.createdAt = *parsed;
    m.school = mapOf(json, "school");
    m.degreeSchool = mapOf(json, "degree_school");
    return m;
}

JsonObject ActivityModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["log_name"] = JsonFields::text(logName);
    o["description"] = JsonFields::text(description);
    o["subject_type"] = JsonFields::text(subjectType);
    o["subject_id"] = JsonFields::integer(subjectId);
    o["event"] = JsonFields::text(event);
    o["causer_type"] = JsonFields::text(causerType);
    o["causer_id"] = JsonFields::integer(causerId);
    o["properties"] = JsonFields::object(properties);
    o["created_at"] = JsonFields::text(createdAt.toUTC().toString(Qt::ISODateWithMs));
    o["subject"] = JsonFields::object(subject);
    o["causer"] = JsonFields::object(causer);
    o["school"] = JsonFields::object(school);
    o["degree_school"] = JsonFields::object(degreeSchool);
    return o;
}

QString ActivityModel::causerName() const {
    if (!causer) return QStringLiteral("Utilisateur inconnu");
    if (auto name = JsonParse::asText(*causer, "name")) return *name;
    if (auto email = JsonParse::asText(*causer, "email")) return *email;
    return QStringLiteral("Utilisateur #") + (causerId ? QString::number(*causerId) : QString());
}

QString ActivityModel::subjectName() const {
    if (!subject) return QStringLiteral("Ressource");
    const JsonObject* map = &*subject;
    if (const JsonObject* inner = JsonParse::field(*map, "data").if_object()) map = inner;
    if (map->contains("first_name") && map->contains("last_name")) {
        return JsonParse::asText(*map, "first_name").value_or(QString()) + u' ' +
               JsonParse::asText(*map, "last_name").value_or(QString());
    }
    for (const char* key : {"name", "title", "full_name"}) {
        if (!map->contains(key)) continue;
        return JsonParse::asText(*map, key).value_or(QStringLiteral("Ressource"));
    }
    return QStringLiteral("Ressource #") + QString::number(subjectId.value_or(id));
}

QString ActivityModel::activityDescription() const {
    if (event == QLatin1String("created")) return QStringLiteral("Création de ") + resourceTypeName();
    if (event == QLatin1String("updated")) return QStringLiteral("Modification de ") + resourceTypeName();
    if (event == QLatin1String("deleted")) return QStringLiteral("Suppression de ") + resourceTypeName();
    if (event == QLatin1String("restored")) return QStringLiteral("Restauration de ") + resourceTypeName();
    return description;
}

QString ActivityModel::resourceTypeName() const {
    static const QHash<QString, QString> names{
        {QStringLiteral("student"), QStringLiteral("l'élève")},
        {QStringLiteral("course"), QStringLiteral("le cours")},
        {QStringLiteral("payment"), QStringLiteral("le paiement")},
        {QStringLiteral("registration"), QStringLiteral("l'inscription")},
        {QStringLiteral("evaluation"), QStringLiteral("l'évaluation")},
        {QStringLiteral("announcement"), QStringLiteral("l'annonce")},
        {QStringLiteral("schedule"), QStringLiteral("l'horaire")},
        {QStringLiteral("user"), QStringLiteral("l'utilisateur")},
        {QStringLiteral("degree"), QStringLiteral("la section")},
    };
    return names.value(logName, QStringLiteral("la ressource"));
}
