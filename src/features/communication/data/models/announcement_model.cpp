#include "features/communication/data/models/announcement_model.h"

#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include <QSet>

#include <algorithm>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::invalid_argument(std::string("Annonce illisible : ") + what);
}

Json orNull(const std::optional<QString>& text) { return text ? Json(JsonValue::fromQString(*text)) : Json(); }
Json orNull(const std::optional<qint64>& value) { return value ? Json(*value) : Json(); }

QString requiredText(const JsonObject& json, std::string_view key, const char* error) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return QString();
    if (!value.is_string()) fail(error);
    return JsonValue::toQString(value.get_string());
}

const JsonObject* optionalObject(const JsonObject& json, std::string_view key, const char* error) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return nullptr;
    if (!value.is_object()) fail(error);
    return &value.get_object();
}

std::optional<qint64> optionalCount(const JsonObject& json, std::string_view key, const char* error) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_number()) fail(error);
    return JsonParse::asInt(value);
}

std::optional<qint64> optionalModelId(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return std::nullopt;
    return JsonParse::modelId(value);
}

QString trimmedText(const JsonObject& json, std::string_view key) {
    return JsonParse::asText(json, key).value_or(QString()).trimmed();
}

QString recipientTypeKey(const QString& type) {
    if (type == QLatin1String("App\\Models\\Student")) return QStringLiteral("student");
    if (type == QLatin1String("App\\Models\\ClassRoom")) return QStringLiteral("class_room");
    if (type == QLatin1String("App\\Models\\Option")) return QStringLiteral("option");
    if (type == QLatin1String("App\\Models\\DegreeSchool")) return QStringLiteral("degree_school");
    if (type == QLatin1String("App\\Models\\User")) return QStringLiteral("user");
    return QString();
}

QString recipientTypeFallback(const QString& type) {
    const QString key = recipientTypeKey(type);
    if (key == QLatin1String("student")) return QStringLiteral("Élève");
    if (key == QLatin1String("class_room")) return QStringLiteral("Classe");
    if (key == QLatin1String("option")) return QStringLiteral("Section");
    if (key == QLatin1String("degree_school")) return QStringLiteral("Programme");
    if (key == QLatin1String("user")) return QStringLiteral("Personnel");
    return QString();
}

std::optional<QString> nestedTitle(const Json& value) {
    const JsonObject* object = value.if_object();
    if (!object) return std::nullopt;
    if (QString title = trimmedText(*object, "title"); !title.isEmpty()) return title;
    if (QString abbreviation = trimmedText(*object, "abbreviation"); !abbreviation.isEmpty()) return abbreviation;
    return std::nullopt;
}

QString prefixed(const QString& word, const QString& name) { return name.isEmpty() ? word : word + u' ' + name; }

}  // namespace

AnnouncementModel AnnouncementModel::fromJson(const Json& json) {
    const JsonObject* object = json.if_object();
    if (!object) fail("objet JSON attendu");
    return fromJson(*object);
}

AnnouncementModel AnnouncementModel::fromJson(const JsonObject& json) {
    AnnouncementModel a;
    a.uuid = JsonParse::uuid(json);
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        a.id = *id;
    else if (a.uuid && !a.uuid->isEmpty())
        a.id = JsonParse::derivedId(*a.uuid);
    a.title = requiredText(json, "title", "le titre n'est pas un texte");
    a.content = requiredText(json, "content", "le contenu n'est pas un texte");
    a.parentId = optionalModelId(json, "parent_id");
    a.degreeSchoolId = JsonParse::modelId(JsonParse::field(json, "degree_school_id"));
    a.senderType = JsonParse::asText(json, "sender_type");
    a.senderId = optionalModelId(json, "sender_id");
    a.createdAt = JsonParse::asText(json, "created_at");
    a.updatedAt = JsonParse::asText(json, "updated_at");
    if (const JsonObject* school = optionalObject(json, "degree_school", "la section n'est pas un objet"))
        a.degreeSchool = DegreeSchoolModel::fromJson(*school);
    if (const JsonObject* sender = optionalObject(json, "sender", "l'expéditeur n'est pas un objet"))
        a.sender = *sender;
    if (const JsonObject* parent = optionalObject(json, "parent", "l'annonce parente n'est pas un objet"))
        a.parent = std::make_shared<const AnnouncementModel>(fromJson(*parent));
    a.repliesCount = optionalCount(json, "replies_count", "le nombre de réponses n'est pas un nombre");
    a.recipientsCount = optionalCount(json, "recipients_count", "le nombre de destinataires n'est pas un nombre");
    if (const JsonArray* replies = JsonParse::asListOrNull(JsonParse::field(json, "replies"))) {
        QList<AnnouncementModel> list;
        for (const Json& item : *replies) {
            if (!item.is_object()) fail("une réponse n'est pas un objet");
            list << fromJson(item.get_object());
        }
        a.replies = std::move(list);
    }
    if (const JsonArray* recipients = JsonParse::asListOrNull(JsonParse::field(json, "recipients"))) {
        QList<JsonObject> list;
        for (const Json& item : *recipients) {
            if (!item.is_object()) fail("un destinataire n'est pas un objet");
            list << item.get_object();
        }
        a.recipients = std::move(list);
    }
    return a;
}

JsonObject AnnouncementModel::toJson() const {
    JsonObject out;
    out["id"] = id;
    out["uuid"] = orNull(uuid);
    out["title"] = JsonValue::fromQString(title);
    out["content"] = JsonValue::fromQString(content);
    out["parent_id"] = orNull(parentId);
    out["degree_school_id"] = degreeSchoolId;
    out["sender_type"] = orNull(senderType);
    out["sender_id"] = orNull(senderId);
    out["created_at"] = orNull(createdAt);
    out["updated_at"] = orNull(updatedAt);
    out["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    out["sender"] = sender ? Json(*sender) : Json();
    out["parent"] = parent ? Json(parent->toJson()) : Json();
    out["replies_count"] = orNull(repliesCount);
    out["recipients_count"] = orNull(recipientsCount);
    if (replies) {
        JsonArray list;
        for (const AnnouncementModel& reply : *replies) list.emplace_back(reply.toJson());
        out["replies"] = std::move(list);
    } else {
        out["replies"] = nullptr;
    }
    if (recipients) {
        JsonArray list;
        for (const JsonObject& entry : *recipients) list.emplace_back(entry);
        out["recipients"] = std::move(list);
    } else {
        out["recipients"] = nullptr;
    }
    return out;
}

QString AnnouncementModel::formatClassRoomRecipientLabel(const QString& classTitle, const QString& levelTitle,
                                                         const QString& optionTitle) {
    QStringList parts;
    for (const QString& part : {levelTitle.trimmed(), optionTitle.trimmed(), classTitle.trimmed()})
        if (!part.isEmpty()) parts << part;
    return parts.isEmpty() ? QStringLiteral("Classe") : parts.join(u' ');
}

QString AnnouncementModel::formatRecipientLabel(const JsonObject& entry) {
    const QString type = JsonParse::asText(entry, "recipient_type").value_or(QString());
    const JsonObject* recipient = JsonParse::asObjectMapOrNull(JsonParse::field(entry, "recipient"));
    const std::optional<QString> ownType = recipient ? JsonParse::asText(*recipient, "type") : std::nullopt;
    const QString kind = ownType ? *ownType : recipientTypeKey(type);
    if (recipient) {
        if (kind == QLatin1String("student")) {
            QString name = trimmedText(*recipient, "name");
            if (name.isEmpty()) name = JsonParse::asText(*recipient, "registration_number").value_or(QString());
            return prefixed(QStringLiteral("Élève"), name);
        }
        if (kind == QLatin1String("class_room"))
            return formatClassRoomRecipientLabel(trimmedText(*recipient, "title"),
                                                 nestedTitle(JsonParse::field(*recipient, "level")).value_or(QString()),
                                                 nestedTitle(JsonParse::field(*recipient, "option")).value_or(QString()));
        if (kind == QLatin1String("option")) {
            QString name = trimmedText(*recipient, "title");
            if (name.isEmpty()) name = trimmedText(*recipient, "abbreviation");
            return prefixed(QStringLiteral("Section"), name);
        }
        if (kind == QLatin1String("degree_school"))
            return prefixed(QStringLiteral("Programme"), trimmedText(*recipient, "title"));
        if (kind == QLatin1String("user")) return prefixed(QStringLiteral("Personnel"), trimmedText(*recipient, "name"));
    }
    return recipientTypeFallback(type);
}

QStringList AnnouncementModel::recipientDisplayLabels() const {
    QStringList labels;
    if (!recipients) return labels;
    QSet<QString> seen;
    for (const JsonObject& entry : *recipients) {
        const QString label = formatRecipientLabel(entry);
        if (label.isEmpty() || seen.contains(label)) continue;
        seen.insert(label);
        labels << label;
    }
    return labels;
}

QString AnnouncementModel::recipientsSummary() const {
    const QStringList labels = recipientDisplayLabels();
    const qsizetype n = labels.size();
    if (n == 0) {
        std::optional<qint64> count = recipientsCount;
        if (!count && recipients) count = recipients->size();
        if (!count || *count <= 0) return QStringLiteral("Destinataires non précisés");
        return QString::number(*count) + QStringLiteral(" destinataire(s)");
    }
    if (n == 1) return labels.first();
    const QString student = QStringLiteral("Élève ");
    const bool allStudents =
        std::all_of(labels.cbegin(), labels.cend(), [&](const QString& l) { return l.startsWith(student); });
    if (allStudents && n >= 3)
        return QStringLiteral("Élèves : ") + labels[0].mid(student.size()) + QStringLiteral(", ") +
               labels[1].mid(student.size()) + QStringLiteral(" et ") + QString::number(n - 2) +
               QStringLiteral(" autres");
    if (n == 2) return labels[0] + QStringLiteral(" et ") + labels[1];
    return labels[0] + QStringLiteral(", ") + labels[1] + QStringLiteral(" et ") + QString::number(n - 2) +
           QStringLiteral(" autre(s)");
}

QString AnnouncementModel::recipientsFullList() const {
    const QStringList labels = recipientDisplayLabels();
    return labels.isEmpty() ? recipientsSummary() : labels.join(QStringLiteral(", "));
}

QString AnnouncementModel::formattedDate() const {
    const QString date = DateTimeFormat::formatDate(createdAt);
    return date.isEmpty() ? createdAt.value_or(QString()).trimmed() : date;
}

QString AnnouncementModel::formattedDateTime() const {
    const QString date = DateTimeFormat::format(createdAt);
    return date.isEmpty() ? createdAt.value_or(QString()).trimmed() : date;
}

QString AnnouncementModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> AnnouncementModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString AnnouncementModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
